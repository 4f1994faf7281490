# Read by cpack, through cpack_project_config.cmake, for the Debian package
# of another processor's build; see cross_deb_package.cmake. The Depends
# line is dpkg-shlibdeps' own answer for that architecture
# (DEB_HOST_ARCH), the libraries looked up where Debian's cross packages
# put them (/usr/<triple>/lib, lib64), each with the symbols or shlibs file
# of the package that holds it: libgcc-s1-i386-cross's symbols file, say,
# where __udivdi3@GLIBC_2.0 is 4.2, and libc6-i386-cross's shlibs file,
# which has no symbols file and names its own version. The cross packages
# are that architecture's libraries under another name (libc6:i386 as
# libc6, libgcc-s1-i386-cross as libgcc-s1), which Depends gives as the
# plain one. CPack's own dpkg-shlibdeps run, which knows none of this, is
# turned off.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(scratch ${CPACK_MATRIX_SUM_PROGRAM}-shlibdeps)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch}/debian)
file(WRITE ${scratch}/debian/control "")  # dpkg-shlibdeps reads it, empty or not
set(library_dirs "")
foreach(dir IN ITEMS lib lib64)
  if(IS_DIRECTORY /usr/${CPACK_MATRIX_SUM_TRIPLE}/${dir})
    list(APPEND library_dirs -l/usr/${CPACK_MATRIX_SUM_TRIPLE}/${dir})
  endif()
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
          ${CPACK_MATRIX_SUM_SHLIBDEPS} -O ${library_dirs} ${CPACK_MATRIX_SUM_PROGRAM}
  WORKING_DIRECTORY ${scratch}
  OUTPUT_VARIABLE substvars
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE ${scratch})
if(NOT status EQUAL 0 OR NOT substvars MATCHES "^shlibs:Depends=([^\n]+)$")
  message(FATAL_ERROR "dpkg-shlibdeps gave no Depends line for ${CPACK_MATRIX_SUM_PROGRAM} "
                      "(status ${status}):\n${substvars}\n${errors}")
endif()
set(depends "${CMAKE_MATCH_1}")
string(REPLACE ":${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}" "" depends "${depends}")
string(REPLACE "-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross" "" depends "${depends}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
