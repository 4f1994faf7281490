# Cross-build for 64-bit ARM Linux (Debian's g++-aarch64-linux-gnu); the
# tests run under qemu-aarch64 (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(linux_cross_triple aarch64-linux-gnu)
set(linux_cross_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
