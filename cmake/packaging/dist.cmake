# The dist target (packaging.cmake): the release's files of this version in
# OUTPUT_DIR.
#
# - matrix_sum-NAME.tar.gz: the commit checked out in SOURCE_DIR (HEAD),
#   under the folder matrix_sum-NAME/, as git archive writes it (every
#   member dated the commit's time, owned by root, the commit's id in its
#   header), compressed by gzip -9n (no name, no time stamp): the same bytes
#   from every build of a commit. Changes not committed are not in it, and
#   a warning says so. NAME tells which tree it holds: VERSION alone for
#   the release commit of VERSION, otherwise VERSION+gitDATE.COMMIT, the
#   commit's date (UTC, YYYYMMDD) and the first 7 digits of its id, say
#   1.0.0+git20261221.560b5b2 (a version Debian sorts after 1.0.0), so that
#   two trees never give two archives of one name.
#
#   The release commit of VERSION is the one that wrote the newest entry's
#   heading of NEWS, "matrix_sum VERSION (DATE)": a release sets its
#   version and that entry in one commit (doc/releasing.md, Releases),
#   and any commit after it ships something else. Where the repository
#   holds the tag vVERSION, it must name that commit too. Both are read
#   from the history, never from the clock, so every clone with the whole
#   history gives the same name; a shallow clone, which cannot tell, is
#   refused.
# - SHA256SUMS, in the format sha256sum -c reads: that archive and this
#   version's Debian packages, Windows ZIP and Linux archives (of the static
#   builds, linux_archive.cmake) that the package steps have
#   written into the folders in PACKAGE_ROOT (the preset build folders,
#   build/*/), or, without PACKAGE_ROOT, into OUTPUT_DIR; each by its file
#   name alone, so that the file is checked where all of them are published
#   side by side.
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

# The newest heading, as HEAD has it, and the commit that wrote it.
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --is-shallow-repository
                OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(shallow STREQUAL "true")
  message(FATAL_ERROR "${SOURCE_DIR} is a shallow clone: its history cannot tell whether "
                      "${commit} is the release commit of ${VERSION} (git fetch --unshallow)")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} show ${commit}:NEWS
                OUTPUT_VARIABLE news RESULT_VARIABLE status ERROR_QUIET)
string(REGEX MATCH "^[^\n]*" heading "${news}")
if(NOT status EQUAL 0 OR NOT heading MATCHES "^matrix_sum ${VERSION} \\(")
  message(FATAL_ERROR "${commit}'s NEWS does not begin with the entry of ${VERSION}: '${heading}'")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --format=%H -S${heading} ${commit} -- NEWS
                OUTPUT_VARIABLE heading_commit OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse -q --verify refs/tags/v${VERSION}^{commit}
                OUTPUT_VARIABLE tagged OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(heading_commit STREQUAL commit AND (tagged STREQUAL "" OR tagged STREQUAL commit))
  set(name matrix_sum-${VERSION})
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0
                          ${GIT} -C ${SOURCE_DIR} log -1 --format=%cd --date=format-local:%Y%m%d ${commit}
                  OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(SUBSTRING ${commit} 0 7 short_commit)
  set(name matrix_sum-${VERSION}+git${date}.${short_commit})
  if(tagged STREQUAL "")
    set(reason "${VERSION}'s release commit is ${heading_commit}, which wrote its NEWS entry")
  else()
    string(CONCAT reason "${VERSION}'s release commit is the one both its NEWS entry and the "
                         "tag v${VERSION} name (${heading_commit}, ${tagged})")
  endif()
  message(STATUS "${commit} is not the release of ${VERSION}: ${reason}")
endif()

set(archive ${OUTPUT_DIR}/${name}.tar.gz)
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} archive --format=tar --prefix=${name}/
                        -o ${OUTPUT_DIR}/${name}.tar ${commit}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${GZIP} -9 -n -c ${OUTPUT_DIR}/${name}.tar
                OUTPUT_FILE ${archive} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${OUTPUT_DIR}/${name}.tar)

if(PACKAGE_ROOT)
  file(GLOB package_dirs LIST_DIRECTORIES true ${PACKAGE_ROOT}/*)
else()
  set(package_dirs ${OUTPUT_DIR})
endif()
set(released ${archive})
foreach(dir IN LISTS package_dirs)
  file(GLOB packages ${dir}/matrix_sum_${VERSION}_*.deb ${dir}/matrix_sum-${VERSION}-windows-x86_64.zip
                     ${dir}/matrix_sum-${VERSION}-linux-*.tar.gz)
  list(APPEND released ${packages})
endforeach()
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
