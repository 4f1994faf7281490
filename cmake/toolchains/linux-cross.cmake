# This file sets up a cross-build for another Linux processor with Debian's
# cross compilers (g++-<triple>): its caller sets linux_cross_triple and
# CMAKE_SYSTEM_PROCESSOR, then includes it. The target's C library is
# Debian's cross copy in /usr/<triple>; every test program runs under
# qemu-user (Debian's qemu-user), which finds that library through -L.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${linux_cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${linux_cross_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${linux_cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${linux_cross_qemu} -L /usr/${linux_cross_triple})
