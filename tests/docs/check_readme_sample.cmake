# Checks that the sample session in README (the ```text block after the line
# "<!-- sample session -->") is what PROGRAM shows on a terminal.
#
# The answers are read off the sample: on each line, what follows the first
# ": " (the end of every prompt). They are piped into PROGRAM, and each one,
# with its newline, is put back into the output right after the prompt that
# awaited it, as the terminal echoes it. The result must equal the sample
# byte for byte, and the run must end with status 0. EMULATOR, when given,
# is a command (a list) that runs PROGRAM. A run still going after TIME_LIMIT
# seconds (20 unless told) is stopped as hung.
cmake_minimum_required(VERSION 3.25)

foreach(var PROGRAM README WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_readme_sample.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT DEFINED TIME_LIMIT)
  set(TIME_LIMIT 20)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/readme_block.cmake)
matrix_sum_readme_block(${README} "sample session" text sample)

# The answers, line by line.
set(rest "${sample}")
set(input "")
set(answers 0)
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" newline)
  if(newline EQUAL -1)
    set(line "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${newline} line)
    math(EXPR next "${newline} + 1")
    string(SUBSTRING "${rest}" ${next} -1 rest)
  endif()
  string(FIND "${line}" ": " prompt_end)
  if(NOT prompt_end EQUAL -1)
    math(EXPR answer_start "${prompt_end} + 2")
    string(SUBSTRING "${line}" ${answer_start} -1 answer_${answers})
    string(APPEND input "${answer_${answers}}\n")
    math(EXPR answers "${answers} + 1")
  endif()
endwhile()

file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/readme_sample.in "${input}")
execute_process(
  COMMAND ${EMULATOR} ${PROGRAM}
  INPUT_FILE ${WORK_DIR}/readme_sample.in
  OUTPUT_VARIABLE output
  RESULT_VARIABLE status
  TIMEOUT ${TIME_LIMIT})
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "exit status ${status} on the sample's answers, expected 0")
endif()

# The output with every answer echoed after its prompt.
set(screen "")
set(prompts 0)
while(TRUE)
  string(FIND "${output}" ": " prompt_end)
  if(prompt_end EQUAL -1)
    break()
  endif()
  if(NOT prompts LESS answers)
    message(FATAL_ERROR "the program asks more than the ${answers} questions the sample answers")
  endif()
  math(EXPR cut "${prompt_end} + 2")
  string(SUBSTRING "${output}" 0 ${cut} asked)
  string(SUBSTRING "${output}" ${cut} -1 output)
  string(APPEND screen "${asked}${answer_${prompts}}\n")
  math(EXPR prompts "${prompts} + 1")
endwhile()
string(APPEND screen "${output}")

if(NOT screen STREQUAL sample)
  file(WRITE ${WORK_DIR}/readme_sample.screen "${screen}")
  message(FATAL_ERROR "the sample session in ${README} differs from what the program shows; "
                      "the program's screen is in ${WORK_DIR}/readme_sample.screen")
endif()
