# Runs cpack (CPACK, with the build's CONFIG) for the Debian package with an
# empty PATH, so that dpkg-shlibdeps cannot be found, and expects it to stop
# with a status other than 0, naming dpkg-shlibdeps and the package that
# holds it, and to leave no package behind. WORK_DIR is emptied first.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/empty-path ${WORK_DIR}/packages)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PATH=${WORK_DIR}/empty-path
          ${CPACK} -G DEB --config ${CONFIG} -B ${WORK_DIR}/packages
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "cpack made a package without dpkg-shlibdeps:\n${output}")
endif()
if(NOT output MATCHES "dpkg-shlibdeps was not found on PATH.*dpkg-dev")
  message(FATAL_ERROR "cpack failed (status ${status}) without saying that dpkg-shlibdeps "
                      "(dpkg-dev) is missing:\n${output}")
endif()
file(GLOB debs ${WORK_DIR}/packages/*.deb)
if(debs)
  message(FATAL_ERROR "cpack failed but left ${debs}")
endif()
