# matrix_sum_copy_source_tree(SOURCE_DIR BUILD_DIR COPY): the tree as a
# fresh clone has it, copied into COPY: everything but the build folders
# and git's own (BUILD_DIR, the build running the check, is left out
# wherever it lies in SOURCE_DIR). For the README's checks, which build
# the program as the README says in a copy of their own.
function(matrix_sum_copy_source_tree source_dir build_dir copy)
  file(GLOB entries LIST_DIRECTORIES true ${source_dir}/* ${source_dir}/.[!.]*)
  foreach(entry IN LISTS entries)
    get_filename_component(name ${entry} NAME)
    string(FIND "${build_dir}/" "${entry}/" build_dir_within)
    if(NOT name MATCHES "^(build|\\.git)$" AND NOT build_dir_within EQUAL 0)
      file(COPY ${entry} DESTINATION ${copy})
    endif()
  endforeach()
endfunction()
