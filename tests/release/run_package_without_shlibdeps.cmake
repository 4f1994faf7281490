# Runs cpack (CPACK, with the build's CONFIG) for the Debian package where
# dpkg-shlibdeps cannot fill in its Depends line, and expects it to stop
# with a status other than 0 and a message that says so, and to leave no
# package behind. WORK_DIR is emptied first. The cases:
#
# - missing: PATH is empty, so that dpkg-shlibdeps cannot be found;
# - not runnable: PATH holds a dpkg-shlibdeps that can be read but not
#   executed, and file(1) (which cpack needs), and cpack looks on PATH
#   alone, as on a machine where that is the only copy. cpack's own search
#   passes over such a file, while a plain find_program() still accepts it
#   (policy CMP0109), so cpack makes a package with an empty Depends line
#   unless the package itself is checked once made.
#
cmake_policy(VERSION 3.25)  # empty list elements kept

# case | what is on PATH | what cpack must say
set(cases
  "missing||dpkg-shlibdeps was not found on PATH.*dpkg-dev"
  "not runnable|${FILE_PROGRAM}|needs the C library, and its Depends line names nothing")
file(REMOVE_RECURSE ${WORK_DIR})
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 tools)
  list(GET case 2 expected)
  string(REPLACE " " "-" dir ${WORK_DIR}/${name})
  file(MAKE_DIRECTORY ${dir}/path ${dir}/packages)
  set(cpack_options "")
  if(tools)
    file(WRITE ${dir}/path/dpkg-shlibdeps "#!/bin/sh\nexit 0\n")
    file(CHMOD ${dir}/path/dpkg-shlibdeps PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
    file(CREATE_LINK ${tools} ${dir}/path/file SYMBOLIC)
    set(cpack_options -D CMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PATH=${dir}/path
            ${CPACK} ${cpack_options} -G DEB --config ${CONFIG} -B ${dir}/packages
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(status EQUAL 0)
    message(FATAL_ERROR "${name}: cpack made a package without dpkg-shlibdeps:\n${output}")
  endif()
  string(REGEX REPLACE "[ \n]+" " " flat_output "${output}")
  if(NOT flat_output MATCHES "${expected}")
    message(FATAL_ERROR "${name}: cpack failed (status ${status}) without saying "
                        "'${expected}':\n${output}")
  endif()
  file(GLOB_RECURSE debs ${dir}/packages/*.deb)
  if(debs)
    message(FATAL_ERROR "${name}: cpack failed but left ${debs}")
  endif()
endforeach()
