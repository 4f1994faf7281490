# Reproducible builds: one commit built in two folders, at two times, gives
# the same bytes in the program, the Debian package, the Windows program and
# its ZIP archive.
#
# - Paths: the source and build folders are mapped out of the debug
#   information and of __FILE__ (-ffile-prefix-map), so that neither is
#   written into an object file; the build folder is mapped last, which
#   makes it win over the source folder it usually lies in.
# - Times: the compilers write none. The Windows linker would stamp the PE
#   header with the time of the link; it writes 0 instead. The packages are
#   stamped with SOURCE_DATE_EPOCH: the environment's when it sets one,
#   otherwise the date of the newest entry of the changelog made from CHANGES,
#   as Debian's tools take it (changelog_date.cmake reads it, and
#   cmake/packaging/cpack_project_config.cmake sets it for cpack): the
#   release's entry, or, at a commit that is not the release, the entry of
#   that commit's version, dated as the commit. Neither is the clock's, and
#   the commit is read as tree_version.cmake reads it, so that a copy built
#   outside its repository (an unpacked archive, a folder inside another
#   work tree, a clone git refuses to read) gets the same one.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
# Link-time optimisation compiles again while linking.
add_link_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                 "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
endif()

