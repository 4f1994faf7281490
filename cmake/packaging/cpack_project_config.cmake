# Read by cpack before it makes each package. Every member of the package is
# stamped with SOURCE_DATE_EPOCH: the environment's, when it sets one;
# otherwise the time of the last commit of the sources; without their git
# history (an unpacked source archive), the time of the last change of
# CMakeLists.txt.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "")
  if(CPACK_MATRIX_SUM_GIT)
    execute_process(
      COMMAND ${CPACK_MATRIX_SUM_GIT} -C ${CPACK_MATRIX_SUM_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE epoch
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP ${CPACK_MATRIX_SUM_SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()

# The Depends line of a Debian package is dpkg-shlibdeps' work (Debian's
# dpkg-dev, which neither the compiler nor CMake pulls in). Without it cpack
# only notes the fact and writes an empty Depends line: a package that
# installs without the C library it needs. No package is better than that.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Looked for where cpack itself looks: on PATH.
  find_program(CPACK_MATRIX_SUM_SHLIBDEPS dpkg-shlibdeps NO_CACHE NO_CMAKE_PATH
               NO_CMAKE_ENVIRONMENT_PATH NO_CMAKE_SYSTEM_PATH)
  if(NOT CPACK_MATRIX_SUM_SHLIBDEPS)
    message(FATAL_ERROR
      "dpkg-shlibdeps was not found on PATH: it fills in the Debian package's "
      "Depends line, which would otherwise be empty. Install Debian's dpkg-dev "
      "(sudo apt-get install dpkg-dev) and package again.")
  endif()
endif()

# The Depends line of another processor's package (cross_deb_package.cmake).
if(CPACK_MATRIX_SUM_CROSS_DEPENDS)
  include(${CPACK_MATRIX_SUM_CROSS_DEPENDS})
endif()
