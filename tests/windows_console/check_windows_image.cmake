# Checks that IMAGE is a 64-bit x86-64 Windows console program that needs no
# MinGW runtime DLL (libstdc++, libgcc, winpthread), reading its headers
# with OBJDUMP -p; and that it carries its resources: a version resource
# that tells VERSION, as numbers and as text, with the product's names and
# copyright, and the application manifest MANIFEST, byte for byte. The
# resources are read from the image's .rsrc section, which OBJCOPY writes
# into WORK_DIR; the copyright and its holders must be LICENSE's, the
# description DESCRIPTION.
foreach(var OBJDUMP OBJCOPY IMAGE VERSION DESCRIPTION LICENSE MANIFEST WORK_DIR)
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

# The resource directory, with a version resource (type 16, RT_VERSION) and
# a manifest (type 24, RT_MANIFEST) under the ID 1 Windows reads at start.
if(NOT headers MATCHES "Entry 2 [0-9a-f]+ 0*[1-9a-f][0-9a-f]* Resource Directory \\[\\.rsrc\\]")
  message(FATAL_ERROR "${IMAGE} has no resource directory, or an empty one:\n${headers}")
endif()
foreach(type 10 18)
  if(NOT headers MATCHES "Entry: ID: 0x0000${type}, Value: [^\n]*\n[^\n]*Name Table[^\n]*\n[^\n]*Entry: ID: 0x000001,")
    message(SEND_ERROR "${IMAGE}: no resource 1 of type 0x${type} in its resource directory")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${IMAGE} lacks its version resource or its manifest:\n${headers}")
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${OBJCOPY} --dump-section .rsrc=${WORK_DIR}/rsrc.bin ${IMAGE} ${WORK_DIR}/copy.exe
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJCOPY} could not copy out the .rsrc section of ${IMAGE} (${status})")
endif()
file(READ ${WORK_DIR}/rsrc.bin resources HEX)

# The UTF-16 (little-endian) form of an ASCII text, in hexadecimal.
function(utf16_hex text result)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
  set(${result} "${hex}" PARENT_SCOPE)
endfunction()
# A 16-bit number in hexadecimal, little-endian.
function(word_hex number result)
  math(EXPR low "${number} % 256" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR high "${number} / 256" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" low "${low}")
  string(REGEX REPLACE "^0x" "" high "${high}")
  string(LENGTH "${low}" length)
  if(length LESS 2)
    set(low "0${low}")
  endif()
  string(LENGTH "${high}" length)
  if(length LESS 2)
    set(high "0${high}")
  endif()
  set(${result} "${low}${high}" PARENT_SCOPE)
endfunction()

# VS_FIXEDFILEINFO: its signature FEEF04BD and structure version 1.0, then
# the file's version and the product's, each as MAJOR.MINOR then PATCH.0.
if(NOT VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)")
  message(FATAL_ERROR "the version '${VERSION}' does not begin with MAJOR.MINOR.PATCH")
endif()
word_hex(${CMAKE_MATCH_1} major)
word_hex(${CMAKE_MATCH_2} minor)
word_hex(${CMAKE_MATCH_3} patch)
set(numbers "${minor}${major}0000${patch}")
if(NOT resources MATCHES "bd04effe00000100${numbers}${numbers}")
  message(SEND_ERROR "${IMAGE}: the version resource's numbers are not those of ${VERSION}")
  set(failed TRUE)
endif()

# Each text of the version resource: its key and its value, each ended by
# a NUL, the value aligned on four bytes. The copyright is LICENSE's.
file(STRINGS ${LICENSE} copyright REGEX "^Copyright \\(c\\) ")
if(NOT copyright MATCHES "^Copyright \\(c\\) [0-9]+ (.+)$")
  message(FATAL_ERROR "${LICENSE} holds no \"Copyright (c) YEAR HOLDERS\" line")
endif()
set(texts
  "ProductName=matrix_sum"
  "FileVersion=${VERSION}"
  "ProductVersion=${VERSION}"
  "OriginalFilename=matrix_sum.exe"
  "InternalName=matrix_sum"
  "LegalCopyright=${copyright}"
  "CompanyName=${CMAKE_MATCH_1}"
  "FileDescription=${DESCRIPTION}")
foreach(text IN LISTS texts)
  string(FIND "${text}" "=" equals)
  string(SUBSTRING "${text}" 0 ${equals} key)
  math(EXPR value_start "${equals} + 1")
  string(SUBSTRING "${text}" ${value_start} -1 value)
  utf16_hex("${key}" key_hex)
  utf16_hex("${value}" value_hex)
  if(NOT resources MATCHES "${key_hex}0000(0000)?${value_hex}0000")
    message(SEND_ERROR "${IMAGE}: the version resource has no ${key} \"${value}\"")
    set(failed TRUE)
  endif()
endforeach()

# The manifest as the build wrote it.
file(READ ${MANIFEST} manifest HEX)
string(FIND "${resources}" "${manifest}" manifest_at)
if(manifest_at LESS 0)
  message(SEND_ERROR "${IMAGE}: its resources do not hold ${MANIFEST}")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "${IMAGE}'s resources are not what the build made")
endif()
message(STATUS "${IMAGE}: version resource of ${VERSION} and the manifest ${MANIFEST}")
