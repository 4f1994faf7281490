# The tree's version, and so the source archive's name, against the commit
# it holds: in a scratch repository (WORK_DIR) of three commits, the second
# writing CHANGES' entry of 1.0.0, dist.cmake (DIST) at each case's commit,
# with a tag v1.0.0 on one commit or none, must write the archive of the
# name expected, the version alone at the tagged commit only; and a
# `git archive` export of that commit, which has no git, must know the same
# version (cmake/build/tree_version.cmake), while a copy without git or an
# archive's stamp knows none. Then SHA256SUMS: of the packages in the build
# folders, it lists only those of this tree's version whose package step
# recorded this commit and their bytes; another version's files are left
# out, and a file of this version without such a record stops the run. At
# a later commit, two runs and a second clone give the same bytes.
cmake_policy(VERSION 3.25)
find_program(GIT git REQUIRED)
get_filename_component(dist_dir ${DIST} DIRECTORY)
get_filename_component(project_dir ${dist_dir}/../.. ABSOLUTE)
include(${project_dir}/cmake/build/tree_version.cmake)
include(${dist_dir}/package_record.cmake)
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

# The project's stamp, as a work tree holds it (the project's own may have
# been filled in, when it is itself an export), and the attribute that has
# git archive fill it in.
git(init -q ${repository})
file(WRITE ${repository}/cmake/build/tree_commit "$Format:${MATRIX_SUM_TREE_COMMIT_FORMAT}$\n")
file(COPY ${project_dir}/.gitattributes DESTINATION ${repository})
file(WRITE ${repository}/README "before the release\n")
commit("2026-12-19T10:00:00")
file(WRITE ${repository}/CHANGES "matrix_sum 1.0.0 (Sun, 20 Dec 2026 12:00:00 +0000)\n\n  * First.\n")
commit("2026-12-20T12:00:00")
set(release ${commit})
file(WRITE ${repository}/README "after the release, late in the day\n")
commit("2026-12-21T23:30:00")
set(after ${commit})
string(SUBSTRING ${after} 0 7 after_short)
string(SUBSTRING ${release} 0 7 release_short)

# dist(SOURCES COMMIT OUTPUT_DIR [PACKAGE_ROOT]): dist.cmake in the
# repository SOURCES at COMMIT; ARCHIVE is what it wrote. With REFUSED set,
# it must fail instead, its message holding every text REFUSED lists.
function(dist sources commit output_dir)
  git(-C ${sources} -c advice.detachedHead=false checkout -q ${commit})
  file(MAKE_DIRECTORY ${output_dir})
  set(root_option "")
  if(ARGC GREATER 3)
    set(root_option -DPACKAGE_ROOT=${ARGV3})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${sources} -DOUTPUT_DIR=${output_dir}
                          -DVERSION=1.0.0 ${root_option} -P ${DIST}
                  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  if(REFUSED)
    string(REGEX REPLACE "[ \n]+" " " flat "${output}")
    foreach(fragment IN LISTS REFUSED)
      string(FIND "${flat}" "${fragment}" found)
      if(status EQUAL 0 OR found EQUAL -1)
        message(FATAL_ERROR "dist.cmake at ${commit} did not refuse with '${fragment}' "
                            "(status ${status}):\n${output}")
      endif()
    endforeach()
    return()
  endif()
  file(GLOB archives ${output_dir}/*.tar.gz)
  if(NOT status EQUAL 0 OR NOT archives)
    message(FATAL_ERROR "dist.cmake at ${commit} wrote no archive (status ${status}):\n${output}")
  endif()
  set(archive ${archives} PARENT_SCOPE)
endfunction()

# export_version(COMMIT DIR): the version a build of COMMIT's git archive,
# unpacked into DIR outside any repository, gives itself.
function(export_version commit dir)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${GIT} -C ${repository} archive --format=tar ${commit}
                  COMMAND tar -x -m -C ${dir} COMMAND_ERROR_IS_FATAL ANY)
  matrix_sum_tree_version(${dir} 1.0.0 exported)
  if(NOT exported_FROM STREQUAL "archive" OR NOT exported_COMMIT STREQUAL commit)
    message(FATAL_ERROR "the export of ${commit} read '${exported_COMMIT}' from ${exported_FROM}")
  endif()
  set(exported_version ${exported_VERSION} PARENT_SCOPE)
endfunction()

# commit | the tag v1.0.0 names (annotated: "-a") | the version expected
set(cases
  "release||1.0.0+git20261220.${release_short}"
  "release|release|1.0.0"
  "release|release -a|1.0.0"
  "release|after|1.0.0+git20261220.${release_short}"
  "after|after|1.0.0"
  "after|release -a|1.0.0+git20261221.${after_short}"
  "after||1.0.0+git20261221.${after_short}")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 at)
  list(GET case 1 tag)
  list(GET case 2 expected)
  execute_process(COMMAND ${GIT} -C ${repository} tag -d v1.0.0 OUTPUT_QUIET ERROR_QUIET)
  if(tag MATCHES "^([a-z]+)( -a)?$")
    if(CMAKE_MATCH_2)
      git(-C ${repository} tag -a -m "matrix_sum 1.0.0" v1.0.0 ${${CMAKE_MATCH_1}})
    else()
      git(-C ${repository} tag v1.0.0 ${${CMAKE_MATCH_1}})
    endif()
  endif()
  dist(${repository} ${${at}} ${WORK_DIR}/out.${index})
  get_filename_component(name ${archive} NAME)
  if(NOT name STREQUAL "matrix_sum-${expected}.tar.gz")
    message(FATAL_ERROR "at the ${at} commit, tag on '${tag}': ${name}, expected ${expected}")
  endif()
  export_version(${${at}} ${WORK_DIR}/export.${index})
  if(NOT exported_version STREQUAL expected)
    message(FATAL_ERROR "at the ${at} commit, tag on '${tag}': its export says ${exported_version}, "
                        "expected ${expected}")
  endif()
  math(EXPR index "${index} + 1")
endforeach()

# A copy that is neither a work tree nor an export does not know its commit.
file(COPY ${repository}/ DESTINATION ${WORK_DIR}/copy PATTERN .git EXCLUDE)
matrix_sum_tree_version(${WORK_DIR}/copy 1.0.0 copied)
if(NOT copied_VERSION STREQUAL "1.0.0+unknown")
  message(FATAL_ERROR "a copy without git or an archive's stamp calls itself ${copied_VERSION}")
endif()

# After the release, tagged on the release: the build folders of a checkout
# (root/<preset>/), holding this tree's packages as their package steps
# record them, a text file planted under a package's name of 1.0.0, and an
# older build's package with its record.
set(version 1.0.0+git20261221.${after_short})
git(-C ${repository} tag -a -m "matrix_sum 1.0.0" v1.0.0 ${release})
set(root ${WORK_DIR}/again/build)
# plant(DIR NAME [COMMIT]): a file NAME in root/DIR, and with COMMIT, its
# package step's record of COMMIT.
function(plant dir name)
  set(file ${root}/${dir}/${name})
  file(WRITE ${file} "${name}\n")
  if(ARGC GREATER 2)
    matrix_sum_package_record(${file} ${ARGV2} record)
    file(WRITE ${file}.provenance "${record}")
  endif()
endfunction()
plant(default matrix-sum_${version}_amd64.deb ${after})
plant(windows matrix_sum-${version}-windows-x86_64.zip ${after})
plant(arm64 matrix_sum_1.0.0_arm64.deb)
plant(arm64 matrix-sum_1.0.0+git20261220.${release_short}_arm64.deb ${release})
dist(${repository} ${after} ${root}/default ${root})
set(archives ${archive})
file(STRINGS ${root}/default/SHA256SUMS sums)
list(TRANSFORM sums REPLACE "^[0-9a-f]+  " "")
set(listed matrix-sum_${version}_amd64.deb matrix_sum-${version}-windows-x86_64.zip
           matrix_sum-${version}.tar.gz)  # in order of name
if(NOT sums STREQUAL "${listed}")
  message(FATAL_ERROR "SHA256SUMS lists ${sums}, not ${listed}")
endif()

# A file of this version that its package step did not record as it is now.
set(stray i386/matrix-sum_${version}_i386.deb)
plant(i386 matrix-sum_${version}_i386.deb)
set(REFUSED "${stray} is named as a file of ${version}" "no record of the package step")
dist(${repository} ${after} ${root}/default ${root})
plant(i386 matrix-sum_${version}_i386.deb ${release})
set(REFUSED "${stray} is named as a file of ${version}" "says 'commit ${release}")
dist(${repository} ${after} ${root}/default ${root})
plant(i386 matrix-sum_${version}_i386.deb ${after})
file(APPEND ${root}/${stray} "changed once recorded\n")
set(REFUSED "${stray} is named as a file of ${version}" "says 'commit ${after}")
dist(${repository} ${after} ${root}/default ${root})
unset(REFUSED)
file(REMOVE ${root}/${stray} ${root}/${stray}.provenance)

# Twice here, once in a clone made later: the same archive, byte for byte.
git(clone -q ${repository} ${WORK_DIR}/clone)
dist(${WORK_DIR}/clone ${after} ${WORK_DIR}/from-clone)
list(APPEND archives ${archive})
dist(${repository} ${after} ${WORK_DIR}/once-more)
list(APPEND archives ${archive})
file(SHA256 ${root}/default/matrix_sum-${version}.tar.gz first_sum)
foreach(other IN LISTS archives)
  get_filename_component(name ${other} NAME)
  file(SHA256 ${other} sum)
  if(NOT name STREQUAL "matrix_sum-${version}.tar.gz" OR NOT sum STREQUAL first_sum)
    message(FATAL_ERROR "${other} (${sum}) is not the archive of the first run (${first_sum})")
  endif()
endforeach()
