# matrix_sum_tree_version(SOURCE_DIR VERSION PREFIX): which tree SOURCE_DIR
# holds, and so the version every file made from it carries, the same in the
# configure step (CMakeLists.txt: the packages, the manual pages, README.txt,
# the Windows version resource) and in the dist target (dist.cmake: the
# source archive's name), so that one tree never calls itself two versions.
#
# Sets, in the caller's scope:
#   PREFIX_VERSION      VERSION alone at the release commit of VERSION;
#                       otherwise VERSION+gitDATE.COMMIT, the commit's date
#                       (UTC, YYYYMMDD) and the first 7 digits of its id, say
#                       1.0.0+git20261221.7fe5f2c, a version Debian sorts
#                       after VERSION and before any later release; where
#                       nothing tells the commit, VERSION+unknown.
#   PREFIX_COMMIT       the commit's full id ("" where unknown)
#   PREFIX_COMMIT_TIME  its committer date, in seconds since 1970 ("" where
#                       unknown)
#   PREFIX_FROM         where that was read: git, archive or nothing
#   PREFIX_REASON       a sentence saying why the version is what it is
#   PREFIX_WATCH        files whose change means another commit (the
#                       repository's HEAD log), for CMAKE_CONFIGURE_DEPENDS
#
# The release commit of VERSION is the one the tag vVERSION names (the
# guide's Releases: a release sets its version and CHANGES entry in one commit
# and tags it). The facts are the commit's id, its date and its description
# against the release tags (git describe, exact at a tagged commit): the
# format in the file tree_commit beside this one. They are read
#   - from git, where SOURCE_DIR is the top of a work tree (its own .git, not
#     a repository around it). The repository is trusted even when another
#     user owns it: building runs this tree's own CMake code anyway, so
#     asking its git for a commit's id trusts it with nothing more;
#   - otherwise from tree_commit itself, which `git archive` fills in when it
#     exports a commit (.gitattributes: export-subst), so that an unpacked
#     archive knows its commit and gives every file the bytes a clone gives;
#   - otherwise from nothing: a copy of unknown origin, VERSION+unknown.
# The date and the id come from the commit, never from the clock, so every
# build of one commit, from a clone or from its archive, agrees.
#
# The format is written twice, here and in tree_commit, whose own text git
# archive replaces; the two must agree, which a work tree's stamp shows.
set(MATRIX_SUM_TREE_COMMIT_FORMAT "%H %ct %(describe:tags,match=v[0-9]*,abbrev=40)")

function(matrix_sum_tree_version source_dir version prefix)
  set(stamp_file ${source_dir}/cmake/build/tree_commit)
  set(format "${MATRIX_SUM_TREE_COMMIT_FORMAT}")
  file(READ ${stamp_file} stamp)
  string(STRIP "${stamp}" stamp)
  set(from nothing)
  set(watch "")
  if(stamp MATCHES "^\\$Format:")
    if(NOT stamp STREQUAL "$Format:${format}$")
      message(FATAL_ERROR "${stamp_file} holds '${stamp}', not the format of "
                          "tree_version.cmake, '$Format:${format}$'")
    endif()
    find_program(MATRIX_SUM_GIT git)
    mark_as_advanced(MATRIX_SUM_GIT)
    if(MATRIX_SUM_GIT AND EXISTS ${source_dir}/.git)
      execute_process(COMMAND ${MATRIX_SUM_GIT} -c safe.directory=* -C ${source_dir}
                              log -1 --no-show-signature --format=${format} HEAD
                      OUTPUT_VARIABLE facts ERROR_VARIABLE git_errors RESULT_VARIABLE status
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(status EQUAL 0)
        set(from git)
        execute_process(COMMAND ${MATRIX_SUM_GIT} -c safe.directory=* -C ${source_dir}
                                rev-parse --path-format=absolute --git-path logs/HEAD
                        OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(EXISTS "${head_log}")
          set(watch "${head_log}")
        endif()
      else()
        message(WARNING "git cannot read the commit of ${source_dir}:\n${git_errors}")
      endif()
    endif()
  else()
    set(facts "${stamp}")
    set(from archive)
  endif()

  set(commit "")
  set(commit_time "")
  if(from STREQUAL "nothing")
    set(tree_version "${version}+unknown")
    string(CONCAT reason "neither git nor a git archive's ${stamp_file} tells "
                         "which commit ${source_dir} holds")
  elseif(NOT facts MATCHES "^([0-9a-f]+) ([0-9]+) ?(.*)$")
    message(FATAL_ERROR "the commit's facts '${facts}' (from ${from}) are not 'ID TIME DESCRIPTION'")
  else()
    set(commit ${CMAKE_MATCH_1})
    set(commit_time ${CMAKE_MATCH_2})
    set(described "${CMAKE_MATCH_3}")
    if(described STREQUAL "v${version}")
      set(tree_version "${version}")
      set(reason "${commit} is the release commit of ${version}, tagged v${version}")
    else()
      matrix_sum_format_time(${commit_time} "%Y%m%d" day)
      string(SUBSTRING ${commit} 0 7 short_commit)
      set(tree_version "${version}+git${day}.${short_commit}")
      if(described STREQUAL "")
        set(reason "${commit} is not the release commit of ${version}: no tag v${version} names it")
      else()
        string(CONCAT reason "${commit} is not the release commit of ${version}: git describes "
                             "it as ${described}")
      endif()
    endif()
  endif()
  set(${prefix}_VERSION "${tree_version}" PARENT_SCOPE)
  set(${prefix}_COMMIT "${commit}" PARENT_SCOPE)
  set(${prefix}_COMMIT_TIME "${commit_time}" PARENT_SCOPE)
  set(${prefix}_FROM "${from}" PARENT_SCOPE)
  if(NOT from STREQUAL "nothing")
    string(APPEND reason " (read from ${from})")
  endif()
  set(${prefix}_REASON "${reason}" PARENT_SCOPE)
  set(${prefix}_WATCH "${watch}" PARENT_SCOPE)
endfunction()

# matrix_sum_format_time(SECONDS FORMAT VARIABLE): VARIABLE is the time
# SECONDS (since 1970, UTC) as string(TIMESTAMP FORMAT UTC) writes it, which
# takes SOURCE_DATE_EPOCH's time, where it is set, in place of the clock's.
function(matrix_sum_format_time seconds format variable)
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${seconds})
  string(TIMESTAMP formatted "${format}" UTC)
  if(saved_epoch STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
  endif()
  set(${variable} "${formatted}" PARENT_SCOPE)
endfunction()
