# Run by cpack once the Debian package is made (CPACK_POST_BUILD_SCRIPTS,
# before reproducible_packages.cmake), on the control file cpack wrote:
#
# - A program that needs the C library and a Depends line that names
#   nothing is an error, whatever the reason: dpkg-shlibdeps missing, or
#   present and not runnable (cpack then passes over it), or a Depends
#   line worked out to nothing. The package is not published.
if(NOT DEFINED CPACK_PACKAGE_FILES)
  return()
endif()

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

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(READ ${work}/control control)
  check_depends(${package} "${control}")
endforeach()
