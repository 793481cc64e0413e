# Cross build for 64-bit ARM with Debian's aarch64-linux-gnu compiler and the arm64
# multiarch libraries (scripts/setup --arm64). Test programs run under qemu-aarch64,
# which also lets gtest_discover_tests list the cases at build time.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Headers and libraries come from the arm64 packages under /usr (include/ is shared,
# lib/aarch64-linux-gnu/ holds the arm64 builds); programs always from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkgconf:arm64 installs this wrapper; it searches only the arm64 .pc files.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# Programs run against the multiarch arm64 libraries in /lib/aarch64-linux-gnu, loader
# included. Not -L /usr/aarch64-linux-gnu: that loader comes from the cross compiler's
# own glibc build, and with the multiarch libc.so.6 of another build the first
# pthread_create spins forever (seen with SDL's audio thread and plain std::thread).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
