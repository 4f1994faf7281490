# Cross-build for IBM Z Linux (Debian's g++-s390x-linux-gnu), a big-endian
# machine; the tests run under qemu-s390x (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(linux_cross_triple s390x-linux-gnu)
set(linux_cross_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
