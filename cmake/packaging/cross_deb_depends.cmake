# Read by cpack, through cpack_project_config.cmake, for the Debian package
# of another processor's build; see cross_deb_package.cmake. dpkg-shlibdeps
# runs on the built program with the target's C library as Debian's cross
# packages hold it (/usr/<triple>/lib, package libc6-arm64-cross and the
# like). Those packages' shlibs files name the dependency with its
# architecture, as libc6:arm64 (>= 2.36); in a package of that architecture
# the plain name is meant, so the qualifier is dropped. CPack's own
# dpkg-shlibdeps run, which does not look there, is turned off.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# dpkg-shlibdeps wants to run at the top of a package's sources.
set(work ${CPACK_MATRIX_SUM_DEPENDS_DIR})
file(REMOVE_RECURSE ${work})
file(WRITE ${work}/debian/control "")
execute_process(
  COMMAND dpkg-shlibdeps -l${CPACK_MATRIX_SUM_TARGET_LIBRARIES} -O ${CPACK_MATRIX_SUM_PROGRAM}
  WORKING_DIRECTORY ${work}
  OUTPUT_VARIABLE substitution
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT substitution MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies for ${CPACK_MATRIX_SUM_PROGRAM} "
                      "(status ${status}): ${substitution}\n${errors}")
endif()
string(REPLACE ":${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}" "" CPACK_DEBIAN_PACKAGE_DEPENDS
               "${CMAKE_MATCH_1}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
