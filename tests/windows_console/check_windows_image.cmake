# Checks that IMAGE is a 64-bit x86-64 Windows console program that needs no
# MinGW runtime DLL (libstdc++, libgcc, winpthread), reading its headers
# with OBJDUMP -p.
foreach(var OBJDUMP IMAGE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_windows_image.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${IMAGE}
                OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${IMAGE} failed (${status})")
endif()

set(failed FALSE)
foreach(check "file format pei-x86-64" "Magic[ \t]+020b[ \t]+\\(PE32\\+\\)"
              "Subsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)")
  if(NOT headers MATCHES "${check}")
    message(SEND_ERROR "${IMAGE}: no \"${check}\" in its headers")
    set(failed TRUE)
  endif()
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]*" imports "${headers}")
if(imports STREQUAL "")
  message(SEND_ERROR "${IMAGE}: no imported DLL found in its headers")
  set(failed TRUE)
endif()
foreach(import IN LISTS imports)
  string(TOLOWER "${import}" import_lower)
  if(import_lower MATCHES "libstdc|libgcc|winpthread")
    message(SEND_ERROR "${IMAGE} needs a MinGW runtime DLL: ${import}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${IMAGE} is not a self-contained 64-bit console program:\n${headers}")
endif()
message(STATUS "${IMAGE}: PE32+ x86-64 console program; ${imports}")
