# The source archive's name against the commit it holds: in a scratch
# repository (WORK_DIR) of three commits, the second writing NEWS's entry of
# 1.0.0, dist.cmake (DIST) at each case's commit, with or without a tag
# v1.0.0, must write the archive of the name expected, the version alone
# at the release commit only. At a later commit, two runs and a second
# clone must give the same bytes under the same commit-named archive.
cmake_policy(VERSION 3.25)
find_program(GIT git REQUIRED)
file(REMOVE_RECURSE ${WORK_DIR})
set(repository ${WORK_DIR}/repository)
file(MAKE_DIRECTORY ${repository})

function(git)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
                          ${GIT} -c user.name=someone -c user.email=someone@example.org ${ARGN}
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ${ARGN} failed:\n${output}")
  endif()
  set(git_output "${output}" PARENT_SCOPE)
endfunction()

# commit(DATE): everything in the repository committed at DATE (UTC).
function(commit date)
  set(ENV{GIT_AUTHOR_DATE} "${date} +0000")
  set(ENV{GIT_COMMITTER_DATE} "${date} +0000")
  git(-C ${repository} add -A)
  git(-C ${repository} commit -q -m "At ${date}")
  git(-C ${repository} rev-parse HEAD)
  set(commit "${git_output}" PARENT_SCOPE)
endfunction()

git(init -q ${repository})
file(WRITE ${repository}/README "before the release\n")
commit("2026-12-19T10:00:00")
file(WRITE ${repository}/NEWS "matrix_sum 1.0.0 (Sun, 20 Dec 2026 12:00:00 +0000)\n\n  * First.\n")
commit("2026-12-20T12:00:00")
set(release ${commit})
file(WRITE ${repository}/README "after the release, late in the day\n")
commit("2026-12-21T23:30:00")
set(after ${commit})
string(SUBSTRING ${after} 0 7 after_short)
string(SUBSTRING ${release} 0 7 release_short)

# dist(SOURCES COMMIT OUTPUT_DIR): dist.cmake in the repository SOURCES at
# COMMIT; ARCHIVE is what it wrote.
function(dist sources commit output_dir)
  git(-C ${sources} -c advice.detachedHead=false checkout -q ${commit})
  file(MAKE_DIRECTORY ${output_dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${sources} -DOUTPUT_DIR=${output_dir}
                          -DVERSION=1.0.0 -P ${DIST}
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  file(GLOB archives ${output_dir}/*.tar.gz)
  if(NOT status EQUAL 0 OR NOT archives)
    message(FATAL_ERROR "dist.cmake at ${commit} wrote no archive (status ${status}):\n${output}")
  endif()
  set(archive ${archives} PARENT_SCOPE)
endfunction()

# commit | the tag v1.0.0 names | the archive expected
set(cases
  "release||matrix_sum-1.0.0.tar.gz"
  "release|release|matrix_sum-1.0.0.tar.gz"
  "release|after|matrix_sum-1.0.0+git20261220.${release_short}.tar.gz"
  "after|after|matrix_sum-1.0.0+git20261221.${after_short}.tar.gz"
  "after||matrix_sum-1.0.0+git20261221.${after_short}.tar.gz")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 at)
  list(GET case 1 tag)
  list(GET case 2 expected)
  execute_process(COMMAND ${GIT} -C ${repository} tag -d v1.0.0 OUTPUT_QUIET ERROR_QUIET)
  if(NOT tag STREQUAL "")
    git(-C ${repository} tag v1.0.0 ${${tag}})
  endif()
  dist(${repository} ${${at}} ${WORK_DIR}/out.${index})
  math(EXPR index "${index} + 1")
  get_filename_component(name ${archive} NAME)
  if(NOT name STREQUAL expected)
    message(FATAL_ERROR "at the ${at} commit, tag on '${tag}': ${name}, expected ${expected}")
  endif()
endforeach()

# After the release, untagged: twice here, once in a clone made later. The
# packages of the version beside the archive keep their names, and
# SHA256SUMS lists them with it.
execute_process(COMMAND ${GIT} -C ${repository} tag -d v1.0.0 OUTPUT_QUIET ERROR_QUIET)
set(packages matrix_sum-1.0.0-windows-x86_64.zip matrix_sum_1.0.0_amd64.deb)  # in order of name
foreach(package IN LISTS packages)
  file(WRITE ${WORK_DIR}/again/${package} "${package}\n")
endforeach()
dist(${repository} ${after} ${WORK_DIR}/again)
set(archives ${archive})
file(STRINGS ${WORK_DIR}/again/SHA256SUMS sums)
list(TRANSFORM sums REPLACE "^[0-9a-f]+  " "")
if(NOT sums STREQUAL "matrix_sum-1.0.0+git20261221.${after_short}.tar.gz;${packages}")
  message(FATAL_ERROR "SHA256SUMS lists ${sums}")
endif()
git(clone -q ${repository} ${WORK_DIR}/clone)
dist(${WORK_DIR}/clone ${after} ${WORK_DIR}/from-clone)
list(APPEND archives ${archive})
file(SHA256 ${WORK_DIR}/out.4/matrix_sum-1.0.0+git20261221.${after_short}.tar.gz first_sum)
foreach(other IN LISTS archives)
  get_filename_component(name ${other} NAME)
  file(SHA256 ${other} sum)
  if(NOT name STREQUAL "matrix_sum-1.0.0+git20261221.${after_short}.tar.gz" OR NOT sum STREQUAL first_sum)
    message(FATAL_ERROR "${other} (${sum}) is not the archive of the first run (${first_sum})")
  endif()
endforeach()
