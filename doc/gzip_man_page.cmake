# Compresses INPUT into OUTPUT with GZIP as Debian compresses manual pages
# and changelogs: best compression, and no file name or time stamp in the
# header.
execute_process(
  COMMAND ${GZIP} -n -9 -c
  INPUT_FILE ${INPUT}
  OUTPUT_FILE ${OUTPUT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip failed on ${INPUT}: ${status}")
endif()
