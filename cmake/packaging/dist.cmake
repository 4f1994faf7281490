# The dist target (packaging.cmake): the release's files of this tree in
# OUTPUT_DIR.
#
# - matrix_sum-NAME.tar.gz: the commit checked out in SOURCE_DIR (HEAD),
#   under the folder matrix_sum-NAME/, as git archive writes it (every
#   member dated the commit's time, owned by root, the commit's id in its
#   header, and cmake/build/tree_commit filled in with the commit's id, date
#   and description, so that a build of the archive knows its version),
#   compressed by gzip -9n (no name, no time stamp): the same bytes from
#   every clone of a commit with the same tags. Changes not committed are
#   not in it, and a warning says so. NAME is the tree's version, the one
#   its packages carry (cmake/build/tree_version.cmake): VERSION alone at
#   the commit the tag vVERSION names, otherwise VERSION+gitDATE.COMMIT,
#   say 1.0.0+git20261221.7fe5f2c, so that two trees never give two
#   archives of one name.
# - SHA256SUMS, in the format sha256sum -c reads: that archive and the
#   packages of this tree's version that its package steps have written into
#   the folders in PACKAGE_ROOT (the preset build folders, build/*/), or,
#   without PACKAGE_ROOT, into OUTPUT_DIR; each by its file name alone, so
#   that the file is checked where all of them are published side by side.
#   A package counts only with the record its package step wrote beside it
#   (NAME.provenance, package_record.cmake) naming this commit and its bytes.
foreach(var SOURCE_DIR OUTPUT_DIR VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "dist.cmake needs -D${var}=...")
  endif()
endforeach()

find_program(GIT git)
find_program(GZIP gzip)
if(NOT GIT OR NOT GZIP)
  message(FATAL_ERROR "the dist target needs git and gzip (Debian's git and gzip)")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --verify HEAD^{commit}
                OUTPUT_VARIABLE commit ERROR_VARIABLE git_errors RESULT_VARIABLE status
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the dist target archives a commit of the sources' git repository, "
                      "and git cannot read one in ${SOURCE_DIR}:\n${git_errors}")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
if(NOT changes STREQUAL "")
  message(WARNING "changes not committed are left out of the archive of ${commit}:\n${changes}")
endif()

# The tree's version, as the configure step names it for the packages.
include(${CMAKE_CURRENT_LIST_DIR}/../build/tree_version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/package_record.cmake)
matrix_sum_tree_version(${SOURCE_DIR} ${VERSION} tree)
if(NOT tree_FROM STREQUAL "git" OR NOT tree_COMMIT STREQUAL commit)
  message(FATAL_ERROR "the version of ${commit} could not be read from git: ${tree_REASON}")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} show ${commit}:CHANGES
                OUTPUT_VARIABLE news RESULT_VARIABLE status ERROR_QUIET)
string(REGEX MATCH "^[^\n]*" heading "${news}")
if(NOT status EQUAL 0 OR NOT heading MATCHES "^matrix_sum ${VERSION} \\(")
  message(FATAL_ERROR "${commit}'s CHANGES does not begin with the entry of ${VERSION}: '${heading}'")
endif()
message(STATUS "Version ${tree_VERSION}: ${tree_REASON}")
set(name matrix_sum-${tree_VERSION})

set(archive ${OUTPUT_DIR}/${name}.tar.gz)
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} archive --format=tar --prefix=${name}/
                        -o ${OUTPUT_DIR}/${name}.tar ${commit}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${GZIP} -9 -n -c ${OUTPUT_DIR}/${name}.tar
                OUTPUT_FILE ${archive} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${OUTPUT_DIR}/${name}.tar)

# The packages: those whose name carries this tree's version, each with the
# record its package step wrote beside it (reproducible_packages.cmake),
# naming this commit and the file's SHA-256 as it is now. A file of another
# version (an older build's, say) is left out; one of this version without
# such a record, or whose bytes are no longer those recorded, stops the run:
# nothing tells that this commit made it.
if(PACKAGE_ROOT)
  file(GLOB package_dirs LIST_DIRECTORIES true ${PACKAGE_ROOT}/*)
else()
  set(package_dirs ${OUTPUT_DIR})
endif()
set(released ${archive})
set(left_out "")
foreach(dir IN LISTS package_dirs)
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  file(GLOB candidates ${dir}/*.deb ${dir}/*.zip ${dir}/*.tar.gz ${dir}/*.provenance)
  list(TRANSFORM candidates REPLACE "\\.provenance$" "")
  list(REMOVE_DUPLICATES candidates)
  list(REMOVE_ITEM candidates ${archive})
  foreach(file IN LISTS candidates)
    get_filename_component(file_name ${file} NAME)
    string(FIND "${file_name}" "_${tree_VERSION}_" deb_at)
    string(FIND "${file_name}" "-${tree_VERSION}-" archive_at)
    if(deb_at EQUAL -1 AND archive_at EQUAL -1)
      if(file_name MATCHES "^matrix[-_]sum")
        list(APPEND left_out ${file})
      endif()
      continue()
    endif()
    set(record_file ${file}.provenance)
    set(record "")
    if(EXISTS ${record_file})
      file(READ ${record_file} record)
    endif()
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${record_file} records ${file_name}, which is not there")
    endif()
    matrix_sum_package_record(${file} ${commit} expected)
    if(NOT record STREQUAL expected)
      if(record STREQUAL "")
        set(found "no record of the package step beside it")
      else()
        string(REPLACE "\n" "; " found "${record_file} says '${record}'")
      endif()
      message(FATAL_ERROR "${file} is named as a file of ${tree_VERSION}, but nothing shows "
                          "that the package step made it from ${commit} as it is now: "
                          "${found}. Make it again, or remove it.")
    endif()
    list(APPEND released ${file})
  endforeach()
endforeach()
if(left_out)
  list(JOIN left_out ", " listed)
  message(STATUS "Left out, as not of ${tree_VERSION}: ${listed}")
endif()
set(names "")
foreach(file IN LISTS released)
  get_filename_component(file_name ${file} NAME)
  file(SHA256 ${file} sum)
  if(DEFINED sum_of_${file_name} AND NOT sum_of_${file_name} STREQUAL sum)
    message(FATAL_ERROR "two different files named ${file_name} in ${package_dirs}")
  endif()
  set(sum_of_${file_name} ${sum})
  list(APPEND names ${file_name})
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(sums "")
foreach(file_name IN LISTS names)
  string(APPEND sums "${sum_of_${file_name}}  ${file_name}\n")
endforeach()
file(WRITE ${OUTPUT_DIR}/SHA256SUMS "${sums}")
list(JOIN names ", " listed)
message(STATUS "${archive}, and SHA256SUMS over ${listed}")
