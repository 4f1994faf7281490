# Run by cpack twice for each package, so that every build of a commit
# gives the same bytes, whatever the umask, the time zone or the order in
# which the file system lists a folder:
#
# - Once the files are staged (CPACK_PRE_BUILD_SCRIPTS), every staged folder
#   gets the mode rwxr-xr-x; cpack and the installation make them with the
#   modes the umask leaves. The files are installed with modes of their own.
# - Once the package is made (CPACK_POST_BUILD_SCRIPTS, which alone set
#   CPACK_PACKAGE_FILES):
#   - The ZIP is made again from the same staged files with Info-ZIP, at
#     its top (no folder of the ZIP's name: packaging.cmake says why).
#     cpack's own archive lists its members in the order the file system
#     gives them and records their owner and a time converted to the local
#     time zone; this one lists them by name, dates every member
#     SOURCE_DATE_EPOCH in UTC and keeps no owner (zip -X).
#   - The Debian package's three members (debian-binary, control and data)
#     get the mode dpkg-deb gives them, 100644: cpack writes the one their
#     files had, which depends on the umask.
#   - Beside each package in the folder cpack writes it to, NAME.provenance
#     records the commit it was made from and its SHA-256, once its bytes
#     are final: the dist target lists in SHA256SUMS only packages so
#     recorded for the commit it archives (dist.cmake).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "reproducible_packages.cmake: SOURCE_DATE_EPOCH is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/package_record.cmake)

# The staged files, at the archive's top (no folder of the archive's name:
# Explorer's Extract All makes that one, packaging.cmake).
function(remake_zip archive)
  set(staged ${CPACK_TEMPORARY_DIRECTORY})
  file(GLOB_RECURSE members LIST_DIRECTORIES false RELATIVE ${staged} ${staged}/*)
  if(members STREQUAL "")
    message(FATAL_ERROR "nothing staged under ${staged}")
  endif()
  list(SORT members)
  execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${members}
                  WORKING_DIRECTORY ${staged} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${archive})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0
                          ${CPACK_MATRIX_SUM_ZIP} -X -D -q -9 ${archive} ${members}
                  WORKING_DIRECTORY ${staged} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# An ar archive: "!<arch>\n", then each member's 60-byte header (the mode,
# in octal, at 40, 8 bytes; the size, in decimal, at 48, 10 bytes) and its
# data, padded to an even length.
function(set_ar_member_modes archive)
  file(READ ${archive} magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${archive} is not an ar archive")
  endif()
  file(SIZE ${archive} archive_size)
  set(offset 8)
  while(offset LESS archive_size)
    file(READ ${archive} header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${mode}" mode)
    string(STRIP "${size}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${archive}: no member size at byte ${offset}")
    endif()
    if(NOT mode STREQUAL "100644")
      math(EXPR mode_offset "${offset} + 40")
      execute_process(
        COMMAND sh -c "printf '%-8s' 100644 | dd of=\"$1\" bs=1 seek=\"$2\" conv=notrunc status=none"
                sh ${archive} ${mode_offset}
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
  endwhile()
endfunction()

if(NOT DEFINED CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE folders LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
  list(FILTER folders EXCLUDE REGEX "^$")
  set(staged ${CPACK_TEMPORARY_DIRECTORY})
  foreach(path IN LISTS folders)
    if(IS_DIRECTORY ${path} AND NOT IS_SYMLINK ${path})
      list(APPEND staged ${path})
    endif()
  endforeach()
  file(CHMOD ${staged} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  return()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    remake_zip(${package})
  elseif(package MATCHES "\\.deb$")
    set_ar_member_modes(${package})
  endif()
  if(CPACK_MATRIX_SUM_COMMIT STREQUAL "")
    set(CPACK_MATRIX_SUM_COMMIT unknown)
  endif()
  matrix_sum_package_record(${package} ${CPACK_MATRIX_SUM_COMMIT} record)
  get_filename_component(name ${package} NAME)
  file(WRITE ${CPACK_PACKAGE_DIRECTORY}/${name}.provenance "${record}")
endforeach()
