# Runs PROGRAM under an address-space limit of LIMIT_KIB (none when empty)
# with INPUT (a size the limit cannot hold) and checks that the heap's
# refusal is reported: the whole output must match EXPECTED_REGEX and the
# exit status must be 1. EMULATOR, when given, is a command (a list) that
# runs PROGRAM; it runs under the limit too.
set(limit "")
if(NOT LIMIT_KIB STREQUAL "")
  set(limit "ulimit -v ${LIMIT_KIB} && ")
endif()
execute_process(
  COMMAND sh -c "${limit}printf '%s\\n' '${INPUT}' | exec \"$@\"" sh ${EMULATOR} ${PROGRAM}
  OUTPUT_VARIABLE output
  RESULT_VARIABLE status
  TIMEOUT 20)
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "exit status ${status}, expected 1; output:\n${output}")
endif()
if(NOT output MATCHES "^${EXPECTED_REGEX}$")
  message(FATAL_ERROR "output does not match ${EXPECTED_REGEX}:\n${output}")
endif()
