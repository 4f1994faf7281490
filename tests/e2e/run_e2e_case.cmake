# Runs PROGRAM with CASE.in as standard input and checks that its standard
# output equals CASE.out byte for byte and its exit status equals CASE.status.
# EMULATOR, when given, is a command (a list) that runs PROGRAM. With
# CRLF_OUTPUT on, every newline of CASE.out is expected as CR LF (a Windows
# program writing in text mode). A run still going after TIME_LIMIT seconds
# (20 unless told) is stopped as hung.
foreach(var PROGRAM CASE ACTUAL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_e2e_case.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT DEFINED TIME_LIMIT)
  set(TIME_LIMIT 20)
endif()

get_filename_component(actual_dir ${ACTUAL} DIRECTORY)
file(MAKE_DIRECTORY ${actual_dir})
execute_process(
  COMMAND ${EMULATOR} ${PROGRAM}
  INPUT_FILE ${CASE}.in
  OUTPUT_FILE ${ACTUAL}
  RESULT_VARIABLE status
  TIMEOUT ${TIME_LIMIT})

set(expected ${CASE}.out)
if(CRLF_OUTPUT)
  set(expected ${ACTUAL}.expected)
  file(READ ${CASE}.out expected_text)
  string(REPLACE "\n" "\r\n" expected_text "${expected_text}")
  file(WRITE ${expected} "${expected_text}")
endif()

file(READ ${CASE}.status expected_status)
string(STRIP "${expected_status}" expected_status)
set(failed FALSE)
if(NOT "${status}" STREQUAL "${expected_status}")
  message(SEND_ERROR "exit status ${status}, expected ${expected_status}")
  set(failed TRUE)
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${expected} ${ACTUAL}
                RESULT_VARIABLE differs)
if(differs)
  file(READ ${expected} expected_bytes HEX)
  file(READ ${ACTUAL} actual_bytes HEX)
  message(SEND_ERROR "standard output differs from ${expected}\n"
                     "expected (hex): ${expected_bytes}\n"
                     "actual   (hex): ${actual_bytes}\n"
                     "actual output kept in ${ACTUAL}")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "case ${CASE} failed")
endif()
