# Read by cpack before it makes each package. Every member of the package is
# stamped with SOURCE_DATE_EPOCH: the environment's, when it sets one;
# otherwise the date of the newest changelog entry, read when the build was
# configured (packaging.cmake, with cmake/build/changelog_date.cmake).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_MATRIX_SUM_SOURCE_DATE_EPOCH}")
endif()

# The Depends line of a Debian package is dpkg-shlibdeps' work (Debian's
# dpkg-dev, which neither the compiler nor CMake pulls in). Without it cpack
# only notes the fact and writes an empty Depends line: a package that
# installs without the C library it needs. No package is better than that.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Looked for on PATH alone, where cpack looks first; whatever is found,
  # the package itself is checked once made (deb_control.cmake).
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
