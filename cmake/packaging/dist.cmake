# The dist target (packaging.cmake): the release's files of this version in
# OUTPUT_DIR.
#
# - matrix_sum-VERSION.tar.gz: the commit checked out in SOURCE_DIR (HEAD),
#   under the folder matrix_sum-VERSION/, as git archive writes it (every
#   member dated the commit's time, owned by root, the commit's id in its
#   header), compressed by gzip -9n (no name, no time stamp): the same bytes
#   from every build of a commit. Changes not committed are not in it, and
#   a warning says so.
# - SHA256SUMS, in the format sha256sum -c reads: that archive and this
#   version's Debian packages and Windows ZIP that the package steps have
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

set(name matrix_sum-${VERSION})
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
  file(GLOB packages ${dir}/matrix_sum_${VERSION}_*.deb ${dir}/${name}-windows-x86_64.zip)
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
