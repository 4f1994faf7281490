# The Linux processors the program is cross-built for, each by its Debian
# architecture: the GNU triple of Debian's cross compiler for it (package
# g++-<triple>, C library in /usr/<triple>) and the qemu-user emulator that
# runs its programs. Adding a processor is a line here; its presets, named
# after the Debian architecture, are then written again with
#     cmake -P cmake/presets/write_architecture_presets.cmake
# (the test presets.architectures fails until they are).
#
# linux-cross.cmake looks a build's architecture up here. Run as a script
# (cmake -P debian-architectures.cmake) it prints a line for each: the
# Debian architecture, the triple and the command that runs a program, for
# .ci/run.
set(debian_architectures
    # Debian   GNU triple                qemu-user
    "arm64     aarch64-linux-gnu         qemu-aarch64"
    "armhf     arm-linux-gnueabihf       qemu-arm"
    "armel     arm-linux-gnueabi         qemu-arm"
    "i386      i686-linux-gnu            qemu-i386"
    "ppc64el   powerpc64le-linux-gnu     qemu-ppc64le"
    "s390x     s390x-linux-gnu           qemu-s390x"
    "mips64el  mips64el-linux-gnuabi64   qemu-mips64el"
    "mipsel    mipsel-linux-gnu          qemu-mipsel"
    "riscv64   riscv64-linux-gnu         qemu-riscv64")

# The command that runs one of the target's programs: qemu-user finds the
# target's files in /usr/<triple> first (-L), and the target's loader is
# told to take the C library from there too. Without that it would first
# look in this machine's /etc/ld.so.cache, which on an x86-64 machine with
# Debian's 32-bit x86 libraries (libc6-i386) names those for an i386
# program: another build of the C library than the cross loader's, with
# which a forked child hangs.
function(debian_architecture_emulator triple qemu result)
  set(${result} ${qemu} -L /usr/${triple} -E LD_LIBRARY_PATH=/usr/${triple}/lib PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(entry IN LISTS debian_architectures)
    separate_arguments(fields UNIX_COMMAND "${entry}")
    list(GET fields 0 architecture)
    list(GET fields 1 triple)
    list(GET fields 2 qemu)
    debian_architecture_emulator(${triple} ${qemu} emulator)
    list(JOIN emulator " " emulator)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${architecture} ${triple} ${emulator}")
  endforeach()
endif()
