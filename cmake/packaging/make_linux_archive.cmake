# Makes the Linux archive of a static build (linux_archive.cmake):
# OUTPUT_DIR/NAME.tar.gz, holding the folder NAME/ with
#
#   LICENSE          LICENSE as it is
#   README           the archive's own README (doc/README.linux.in, filled in)
#   matrix_sum       PROGRAM, stripped by STRIP of its symbols, its debugging
#                    information and the tools' names (.comment), as the
#                    Debian package's program is
#   matrix_sum.1     the manual pages as the build writes them in doc/,
#   matrix_sum.es.1  uncompressed: the archive is compressed as a whole
#
# The same bytes from every build of a commit, whatever the umask, the time
# zone or the order in which the file system lists a folder: the members in
# order of name, with fixed modes (rwxr-xr-x for the folder and the program,
# rw-r--r-- for the rest), owned by 0:0 without names, all dated
# SOURCE_DATE_EPOCH (the environment's when it sets one, otherwise EPOCH, the
# changelog's date), in GNU tar's format (which records no access or change
# time), compressed by gzip -9n (no name, no time stamp).
foreach(var OUTPUT_DIR NAME PROGRAM STRIP README LICENSE MAN_PAGES EPOCH TAR GZIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_linux_archive.cmake needs -D${var}=...")
  endif()
endforeach()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()

set(stage ${OUTPUT_DIR}/linux_archive)
set(top ${stage}/${NAME})
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${top})
execute_process(COMMAND ${STRIP} --strip-all --remove-section=.comment -o ${top}/matrix_sum ${PROGRAM}
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${README} ${top}/README COPYONLY)
configure_file(${LICENSE} ${top}/LICENSE COPYONLY)
string(REPLACE "," ";" MAN_PAGES "${MAN_PAGES}")
foreach(page IN LISTS MAN_PAGES)
  get_filename_component(page_name ${page} NAME)
  configure_file(${page} ${top}/${page_name} COPYONLY)
endforeach()

set(read_write OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(executable ${read_write} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
file(GLOB members ${top}/*)
file(CHMOD ${members} PERMISSIONS ${read_write})
file(CHMOD ${top} ${top}/matrix_sum PERMISSIONS ${executable})

set(archive ${OUTPUT_DIR}/${NAME}.tar.gz)
file(REMOVE ${archive} ${stage}/${NAME}.tar)
execute_process(COMMAND ${TAR} --format=gnu --sort=name --mtime=@${EPOCH} --owner=0 --group=0
                        --numeric-owner -cf ${stage}/${NAME}.tar -C ${stage} ${NAME}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${GZIP} -9 -n -c ${stage}/${NAME}.tar OUTPUT_FILE ${archive}
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${stage})
message(STATUS "${archive}")
