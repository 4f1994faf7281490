# The Debian package of another processor's Linux build (included by
# packaging.cmake when cross-compiling): its architecture is Debian's name
# for the compiler's target (aarch64-linux-gnu: arm64), and its Depends line
# is worked out at packaging time by cross_deb_depends.cmake, with
# dpkg-shlibdeps and Debian's cross packages of the libraries.
find_program(DPKG_ARCHITECTURE_PROGRAM dpkg-architecture REQUIRED)
execute_process(
  COMMAND ${DPKG_ARCHITECTURE_PROGRAM} -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  COMMAND_ERROR_IS_FATAL ANY)
# GNU's name for it, the folder of its cross libraries (/usr/i686-linux-gnu).
execute_process(
  COMMAND ${DPKG_ARCHITECTURE_PROGRAM} -a ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} -qDEB_HOST_GNU_TYPE
  OUTPUT_VARIABLE CPACK_MATRIX_SUM_TRIPLE
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  COMMAND_ERROR_IS_FATAL ANY)

# Read back by cpack, through cpack_project_config.cmake, with these settings.
set(CPACK_MATRIX_SUM_PROGRAM ${CMAKE_BINARY_DIR}/matrix_sum)
set(CPACK_MATRIX_SUM_CROSS_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/cross_deb_depends.cmake)
