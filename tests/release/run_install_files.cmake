# The Debian package's own files (its copyright and changelog, its lintian
# override) are in the Debian package alone: a plain installation of the
# build (BUILD_DIR) into a prefix under WORK_DIR installs the program and
# none of them; the package cpack makes (CPACK, with the build's CONFIG)
# holds them all. DPKG_DEB lists the package.
cmake_policy(VERSION 3.25)
set(debian_files share/doc/matrix-sum/changelog.gz share/doc/matrix-sum/copyright
                 share/lintian/overrides/matrix-sum)
file(REMOVE_RECURSE ${WORK_DIR})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (status ${status}):\n${output}")
endif()
file(GLOB_RECURSE installed RELATIVE ${WORK_DIR}/prefix ${WORK_DIR}/prefix/*)
if(NOT "bin/matrix_sum" IN_LIST installed)
  message(FATAL_ERROR "cmake --install installed no bin/matrix_sum: ${installed}")
endif()
foreach(file IN LISTS debian_files)
  if(file IN_LIST installed)
    message(FATAL_ERROR "a plain cmake --install installed the Debian package's ${file}")
  endif()
endforeach()

execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${WORK_DIR}/packages
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
file(GLOB deb ${WORK_DIR}/packages/*.deb)
if(NOT status EQUAL 0 OR NOT deb)
  message(FATAL_ERROR "cpack made no Debian package (status ${status}):\n${output}")
endif()
execute_process(COMMAND ${DPKG_DEB} --contents ${deb} OUTPUT_VARIABLE contents
                COMMAND_ERROR_IS_FATAL ANY)
foreach(file IN LISTS debian_files)
  if(NOT contents MATCHES " \\./usr/${file}\n")
    message(FATAL_ERROR "the Debian package has no usr/${file}:\n${contents}")
  endif()
endforeach()
