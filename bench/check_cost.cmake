# The cost guard: the instructions of one whole run of the program, counted
# by callgrind, against a budget. A count is the same on every machine for
# the same build, so it guards the fast paths (the word-at-a-time reader, the
# formatter's paths, the in-place writes) where a timed run could not tell.
# The run's output must equal the stdio baseline's, so that a run cut short
# cannot pass for a cheap one.
#
# The budget is the one measured with the compiler that built PROGRAM
# (COMPILER, as <id>_<major>); an empty BUDGET means that compiler has none,
# and then the count is printed and said to be judged by nothing.
#
#   cmake -DPROGRAM=... -DBASELINE=... -DGENERATOR=... -DVALGRIND=... -DN=300
#         -DCOMPILER=GNU_12 -DBUDGET=<instructions or empty> -DWORK=<folder>
#         -P check_cost.cmake
foreach(variable PROGRAM BASELINE GENERATOR N COMPILER BUDGET WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_cost.cmake: ${variable} is not set")
  endif()
endforeach()
if(NOT VALGRIND)
  message(FATAL_ERROR "check_cost.cmake: valgrind is needed (Debian package valgrind)")
endif()

file(MAKE_DIRECTORY ${WORK})
set(answers ${WORK}/n${N}.answers)
execute_process(COMMAND ${GENERATOR} ${N} OUTPUT_FILE ${answers} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the answer generator failed: ${status}")
endif()
execute_process(COMMAND ${BASELINE} INPUT_FILE ${answers} OUTPUT_FILE ${WORK}/n${N}.expected
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the stdio baseline failed: ${status}")
endif()

set(counts ${WORK}/callgrind.out)
execute_process(
  COMMAND ${VALGRIND} --tool=callgrind --callgrind-out-file=${counts} ${PROGRAM}
  INPUT_FILE ${answers} OUTPUT_FILE ${WORK}/n${N}.actual ERROR_FILE ${WORK}/callgrind.log
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the program under callgrind ended with ${status} (see ${WORK}/callgrind.log)")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/n${N}.actual ${WORK}/n${N}.expected
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the program and the stdio baseline differ for n = ${N}")
endif()

file(STRINGS ${counts} summary REGEX "^summary: [0-9]+$")
string(REGEX REPLACE "^summary: " "" instructions "${summary}")
if(NOT instructions MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no instruction count in ${counts}")
endif()
set(report "instructions of a whole run at n = ${N}: ${instructions}")
if(BUDGET STREQUAL "")
  message(STATUS "${report}. NOT JUDGED: no budget was measured with this compiler (${COMPILER}); "
                 "the budgets, each of its own compiler, are MATRIX_SUM_COST_BUDGET_<id>_<major> "
                 "in bench/CMakeLists.txt")
  return()
endif()
math(EXPR per_mille "${instructions} * 1000 / ${BUDGET}")
math(EXPR whole "${per_mille} / 10")
math(EXPR tenth "${per_mille} % 10")
string(APPEND report ", budget ${BUDGET} for ${COMPILER} (${whole}.${tenth} % of it)")
if(instructions GREATER BUDGET)
  message(FATAL_ERROR "${report}: over the budget. If the change is meant to cost more, "
                      "raise MATRIX_SUM_COST_BUDGET_${COMPILER} in bench/CMakeLists.txt "
                      "(see doc/development.md, Performance).")
endif()
message(STATUS "${report}: within it")
