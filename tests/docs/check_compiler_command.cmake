# Checks that the README's compiler command, the build without CMake, builds
# the program with COMPILER and that the program shows the sample session.
#
# The command is the ```sh block after the line "<!-- compiler command -->"
# in README.md, run as written by sh in a copy of SOURCE_DIR made in
# WORK_DIR, with `c++` on PATH being COMPILER (a link to it, first on
# PATH). The program is the file its `-o` names; it is then given the
# sample session's answers (check_readme_sample.cmake) and must show the
# sample. BUILD_DIR, the build running this check, is not copied when it
# lies in SOURCE_DIR.
cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_DIR BUILD_DIR WORK_DIR COMPILER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_compiler_command.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/copy_source_tree.cmake)
set(copy ${WORK_DIR}/source)
matrix_sum_copy_source_tree(${SOURCE_DIR} ${BUILD_DIR} ${copy})

include(${CMAKE_CURRENT_LIST_DIR}/readme_block.cmake)
matrix_sum_readme_block(${copy}/README.md "compiler command" sh command)
string(STRIP "${command}" command)
if(NOT command MATCHES "^c\\+\\+ " OR NOT command MATCHES " -o ([^ \n]+)")
  message(FATAL_ERROR "README.md's compiler command, '${command}', is not 'c++ ... -o PROGRAM ...'")
endif()
set(program ${copy}/${CMAKE_MATCH_1})

set(tools ${WORK_DIR}/tools)
file(MAKE_DIRECTORY ${tools})
file(CREATE_LINK ${COMPILER} ${tools}/c++ SYMBOLIC)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS
                        "PATH=${tools}:$ENV{PATH}" sh -c "${command}"
                WORKING_DIRECTORY ${copy}
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
file(WRITE ${WORK_DIR}/compile.log "${log}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "'${command}' fails with c++ being ${COMPILER}:\n${log}")
endif()
if(NOT EXISTS ${program})
  message(FATAL_ERROR "'${command}' with c++ being ${COMPILER} wrote no ${program}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DREADME=${copy}/README.md
                        -DWORK_DIR=${WORK_DIR}/sample
                        -P ${CMAKE_CURRENT_LIST_DIR}/check_readme_sample.cmake
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the program built by '${command}' (c++ being ${COMPILER}) does not show "
                      "the sample session")
endif()
