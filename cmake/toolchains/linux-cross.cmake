# This file sets up a cross-build for another Linux processor with Debian's
# cross compiler (g++-<triple>). Its caller sets MATRIX_SUM_DEBIAN_ARCH to
# the processor's Debian architecture (each such preset sets it to its own
# name), which is looked up in debian-architectures.cmake. The target's C library is
# Debian's cross copy in /usr/<triple>; every test program runs under
# qemu-user (Debian's qemu-user), with that library (see
# debian_architecture_emulator).
set(CMAKE_SYSTEM_NAME Linux)

# CMake reads this file again for each of its compiler checks, in projects
# of their own, which see only the cache variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MATRIX_SUM_DEBIAN_ARCH)

include(${CMAKE_CURRENT_LIST_DIR}/debian-architectures.cmake)
set(linux_cross_triple "")
foreach(entry IN LISTS debian_architectures)
  separate_arguments(fields UNIX_COMMAND "${entry}")
  list(GET fields 0 architecture)
  if(architecture STREQUAL "${MATRIX_SUM_DEBIAN_ARCH}")
    list(GET fields 1 linux_cross_triple)
    list(GET fields 2 linux_cross_qemu)
  endif()
endforeach()
if(linux_cross_triple STREQUAL "")
  message(FATAL_ERROR "MATRIX_SUM_DEBIAN_ARCH is '${MATRIX_SUM_DEBIAN_ARCH}', not an architecture "
                      "of ${CMAKE_CURRENT_LIST_DIR}/debian-architectures.cmake")
endif()
# The triple begins with GNU's name for the processor (aarch64, i686, ...).
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${linux_cross_triple})

set(CMAKE_C_COMPILER ${linux_cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${linux_cross_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${linux_cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

debian_architecture_emulator(${linux_cross_triple} ${linux_cross_qemu} CMAKE_CROSSCOMPILING_EMULATOR)
