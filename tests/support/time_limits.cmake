# The tests' limits on a run, in seconds. A limit only stops a hung run: every
# test waits for what it expects. The limits suit the program run on this
# machine as it is; a program run by an emulator (qemu-user, Wine: whatever
# CMAKE_CROSSCOMPILING_EMULATOR names) on a small machine busy with other
# tests can take many times as long (an order of 16384 refused on 32-bit MIPS
# takes 5 s unhindered and took over 20 on two busy cores), so there every
# limit is ten times as long. MATRIX_SUM_TEST_TIME_SCALE sets another factor.
#
# Sets time_scale, and in seconds: run_limit, for one run of the program;
# run_test_limit, for a test of a few runs; test_program_limit, for a test
# program's discovery and each of its tests.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(time_scale_default 10)
else()
  set(time_scale_default 1)
endif()
set(MATRIX_SUM_TEST_TIME_SCALE ${time_scale_default} CACHE STRING
    "How many times its usual limit a test's run may take before it is stopped (a whole number)")
if(NOT MATRIX_SUM_TEST_TIME_SCALE MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "MATRIX_SUM_TEST_TIME_SCALE must be a whole number from 1 up, "
                      "not '${MATRIX_SUM_TEST_TIME_SCALE}'")
endif()
set(time_scale ${MATRIX_SUM_TEST_TIME_SCALE})
math(EXPR run_limit "20 * ${time_scale}")
math(EXPR run_test_limit "30 * ${time_scale}")
math(EXPR test_program_limit "120 * ${time_scale}")
