# Run by cpack once the Debian package is made (CPACK_POST_BUILD_SCRIPTS,
# before reproducible_packages.cmake), on the control file cpack wrote:
#
# - A program that needs the C library and a Depends line that names
#   nothing is an error, whatever the reason: dpkg-shlibdeps missing, or
#   present and not runnable (cpack then passes over it), or a Depends
#   line worked out to nothing. The package is not published.
# - Installed-Size becomes what dpkg-gencontrol counts for the same files:
#   each file and symbolic link its size in KiB, rounded up, and each
#   folder 1, the package's root included. cpack adds up the sizes the
#   file system gives, a folder's included (4 KiB on most, other figures on
#   others), and rounds the sum. The control member is then made again as
#   cpack makes it (GNU tar, owned by root, mode 0644, dated
#   SOURCE_DATE_EPOCH), compressed by gzip -9n, in the package's place.
if(NOT DEFINED CPACK_PACKAGE_FILES)
  return()
endif()

# size_in_kib(PATH VARIABLE): what dpkg-gencontrol counts for PATH.
function(size_in_kib path variable)
  if(IS_SYMLINK ${path})
    file(READ_SYMLINK ${path} target)
    string(LENGTH "${target}" bytes)
  elseif(IS_DIRECTORY ${path})
    set(${variable} 1 PARENT_SCOPE)
    return()
  else()
    file(SIZE ${path} bytes)
  endif()
  math(EXPR kib "(${bytes} + 1023) / 1024")
  set(${variable} ${kib} PARENT_SCOPE)
endfunction()

# The staged package: the installed tree in its folders, and beside them
# cpack's own files (control, md5sums, the member archives).
set(work ${CPACK_TEMPORARY_DIRECTORY})

function(check_depends package control)
  file(GLOB programs ${work}/usr/bin/*)
  foreach(program IN LISTS programs)
    execute_process(COMMAND ${CPACK_MATRIX_SUM_READELF} --dynamic --wide ${program}
                    OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "readelf could not read the package's ${program} (status ${status})")
    endif()
    if(dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[libc\\.so\\.[0-9]+\\]"
       AND NOT control MATCHES "(^|\n)Depends: [^\n]*[a-z]")
      # cpack goes on after a script's error: without its file, it can
      # neither publish the package nor end with status 0.
      file(REMOVE ${package})
      message(FATAL_ERROR
        "the Debian package's ${program} needs the C library, and its Depends line names "
        "nothing: a package that installs without it. dpkg-shlibdeps (Debian's dpkg-dev) "
        "fills that line in: is it installed, and can it be run?")
    endif()
  endforeach()
endfunction()

function(installed_size variable)
  set(total 1)
  file(GLOB tops LIST_DIRECTORIES true ${work}/*)
  foreach(top IN LISTS tops)
    if(NOT IS_DIRECTORY ${top} OR IS_SYMLINK ${top})
      continue()  # one of cpack's own files
    endif()
    file(GLOB_RECURSE members LIST_DIRECTORIES true ${top}/*)
    foreach(path IN ITEMS ${top} ${members})
      size_in_kib(${path} kib)
      math(EXPR total "${total} + ${kib}")
    endforeach()
  endforeach()
  set(${variable} ${total} PARENT_SCOPE)
endfunction()

# replace_control_member(DEB): the package's second member, control.tar.gz,
# made again from the staged control and md5sums.
function(replace_control_member deb)
  if(NOT CPACK_MATRIX_SUM_TAR)
    file(REMOVE ${deb})  # cpack goes on after a script's error (see check_depends)
    message(FATAL_ERROR "tar was not found when the build was configured: the Debian package's "
                        "control member cannot be made again (install Debian's tar and "
                        "configure again)")
  endif()
  file(READ ${deb} magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${deb} is not an ar archive")
  endif()
  set(offsets)
  set(offset 8)
  foreach(member IN ITEMS debian-binary control.tar.gz)
    file(READ ${deb} header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 0 16 name)
    string(STRIP "${name}" name)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    if(NOT name MATCHES "^${member}/?$" OR NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no member ${member} at byte ${offset}")
    endif()
    list(APPEND offsets ${offset})
    set(control_header "${header}")
    math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
  endforeach()
  list(GET offsets 1 control_at)
  set(after_control ${offset})

  set(scratch ${work}/../control-again)
  file(REMOVE_RECURSE ${scratch})
  file(MAKE_DIRECTORY ${scratch})
  execute_process(
    COMMAND ${CPACK_MATRIX_SUM_TAR} --create --format=gnu --owner=root:0 --group=root:0
            --mode=0644 --mtime=@$ENV{SOURCE_DATE_EPOCH} --file=- -C ${work} ./md5sums ./control
    COMMAND ${CPACK_MATRIX_SUM_GZIP} -9 -n -c
    OUTPUT_FILE ${scratch}/control.tar.gz COMMAND_ERROR_IS_FATAL ANY)
  file(SIZE ${scratch}/control.tar.gz size)
  string(SUBSTRING "${control_header}" 0 48 before_size)
  string(SUBSTRING "${control_header}" 58 2 after_size)
  string(LENGTH "${size}" digits)
  math(EXPR blanks "10 - ${digits}")
  string(REPEAT " " ${blanks} padding)
  file(WRITE ${scratch}/header "${before_size}${size}${padding}${after_size}")
  set(pieces ${scratch}/start ${scratch}/header ${scratch}/control.tar.gz)
  if(size MATCHES "[13579]$")
    file(WRITE ${scratch}/pad "\n")
    list(APPEND pieces ${scratch}/pad)
  endif()
  list(APPEND pieces ${scratch}/end)
  math(EXPR end_from "${after_control} + 1")
  execute_process(COMMAND head -c ${control_at} ${deb} OUTPUT_FILE ${scratch}/start
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND tail -c +${end_from} ${deb} OUTPUT_FILE ${scratch}/end
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND cat ${pieces} OUTPUT_FILE ${scratch}/package.deb
                  COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME ${scratch}/package.deb ${deb})
  file(REMOVE_RECURSE ${scratch})
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(READ ${work}/control control)
  check_depends(${package} "${control}")
  installed_size(size)
  if(NOT control MATCHES "\nInstalled-Size: ${size}\n")
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${size}\n" control
           "${control}")
    file(WRITE ${work}/control "${control}")
    replace_control_member(${package})
  endif()
endforeach()
