# Runs PROGRAM with INPUT (an order) as its only line under an address-space
# limit of LIMIT_KIB (none when empty) and checks what the heap made of it:
# the whole output must match EXPECTED_REGEX and the exit status must be
# EXPECTED_STATUS (1, a refusal, unless told). EMULATOR, when given, is a
# command (a list) that runs PROGRAM; it runs under the limit too. A run
# still going after TIME_LIMIT seconds (20 unless told) is stopped as hung.
if(NOT DEFINED EXPECTED_STATUS)
  set(EXPECTED_STATUS 1)
endif()
if(NOT DEFINED TIME_LIMIT)
  set(TIME_LIMIT 20)
endif()
set(limit "")
if(NOT LIMIT_KIB STREQUAL "")
  set(limit "ulimit -v ${LIMIT_KIB} && ")
endif()
execute_process(
  COMMAND sh -c "${limit}printf '%s\\n' '${INPUT}' | exec \"$@\"" sh ${EMULATOR} ${PROGRAM}
  OUTPUT_VARIABLE output
  RESULT_VARIABLE status
  TIMEOUT ${TIME_LIMIT})
if(NOT status STREQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}; output:\n${output}")
endif()
if(NOT output MATCHES "^${EXPECTED_REGEX}$")
  message(FATAL_ERROR "output does not match ${EXPECTED_REGEX}:\n${output}")
endif()
