# Read by cpack, through cpack_project_config.cmake, for the Debian package
# of another processor's build; see cross_deb_package.cmake. The program
# needs the C library (libc6) and, where the processor has no instruction
# for some of its 64-bit arithmetic (division on 32-bit ARM and x86,
# counting zero bits on 32-bit processors and RISC-V), GCC's support
# library (libgcc-s1); each at the newest of the symbol versions the
# program refers to in it (GLIBC_x.y, GCC_x.y), the version Debian's
# symbols files give those symbols. dpkg-shlibdeps cannot
# work this out here: Debian's cross copy of the C library (libc6-arm64-cross
# and the like) has no symbols file, only a shlibs file naming its own
# version. CPack's own dpkg-shlibdeps run is turned off.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

execute_process(
  COMMAND ${CPACK_MATRIX_SUM_READELF} --dynamic --version-info --wide ${CPACK_MATRIX_SUM_PROGRAM}
  OUTPUT_VARIABLE dynamic
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${CPACK_MATRIX_SUM_PROGRAM} (status ${status})")
endif()

# library | its package | the prefix of its symbol versions
set(known_libraries "libc.so.6|libc6|GLIBC_" "libm.so.6|libc6|GLIBC_"
                    "libgcc_s.so.1|libgcc-s1|GCC_")
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
set(packages "")
foreach(entry IN LISTS needed)
  string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${entry}")
  set(package "")
  foreach(known IN LISTS known_libraries)
    string(REPLACE "|" ";" known "${known}")
    list(GET known 0 known_library)
    if(library STREQUAL known_library)
      list(GET known 1 package)
      list(GET known 2 prefix_of_${package})
    endif()
  endforeach()
  # The dynamic loader is the C library's too. Hardened programs refer to
  # it on processors whose stack protector keeps its guard there
  # (__stack_chk_guard on ARM, MIPS and RISC-V): ld-linux-armhf.so.3,
  # ld-linux-aarch64.so.1, ld.so.1, ld-linux-riscv64-lp64d.so.1...
  if(package STREQUAL "" AND library MATCHES "^ld(-linux[-a-z0-9_]*|64)?\\.so\\.[0-9]+$")
    set(package libc6)
    set(prefix_of_libc6 GLIBC_)
  endif()
  if(package STREQUAL "")
    message(FATAL_ERROR "${CPACK_MATRIX_SUM_PROGRAM} needs ${library}, whose package "
                        "cross_deb_depends.cmake does not know")
  endif()
  # (cpack reads this file with no policy set, and then if() has no IN_LIST)
  list(FIND packages ${package} listed)
  if(listed EQUAL -1)
    list(APPEND packages ${package})
  endif()
endforeach()
list(SORT packages)

set(depends "")
foreach(package IN LISTS packages)
  string(REGEX MATCHALL "Name: ${prefix_of_${package}}[0-9]+(\\.[0-9]+)*" references "${dynamic}")
  set(newest "")
  foreach(reference IN LISTS references)
    string(REPLACE "Name: ${prefix_of_${package}}" "" version "${reference}")
    if(newest STREQUAL "" OR version VERSION_GREATER newest)
      set(newest ${version})
    endif()
  endforeach()
  if(newest STREQUAL "")
    list(APPEND depends ${package})
  else()
    list(APPEND depends "${package} (>= ${newest})")
  endif()
endforeach()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
