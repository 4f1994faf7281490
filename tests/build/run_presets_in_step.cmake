# Checks that cmake/presets/architectures.json, the presets of every other
# processor, is what write_architecture_presets.cmake writes from the table
# of architectures: a processor added to or removed from the table without
# the presets written again fails here, with the command that writes them.
# SOURCE_DIR: the tree; WORK_DIR: where the presets are written to compare.
foreach(var SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_presets_in_step.cmake needs -D${var}=...")
  endif()
endforeach()
set(writer ${SOURCE_DIR}/cmake/presets/write_architecture_presets.cmake)
set(committed ${SOURCE_DIR}/cmake/presets/architectures.json)
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -DOUTPUT=${WORK_DIR}/architectures.json -P ${writer}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${committed} ${WORK_DIR}/architectures.json
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${committed} is not what the table of architectures gives "
                      "(${WORK_DIR}/architectures.json); write it again, in ${SOURCE_DIR}, with\n"
                      "    cmake -P cmake/presets/write_architecture_presets.cmake\n"
                      "and commit it.")
endif()
