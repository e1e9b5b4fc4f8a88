# Cross build for a 32-bit big-endian target, the console's byte order and word size.
# Programs run under qemu-mips user emulation, so ctest (and gtest_discover_tests at build
# time) can run the tests just like host programs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(OVI_CROSS_TRIPLE mips-linux-gnu)
set(CMAKE_C_COMPILER ${OVI_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${OVI_CROSS_TRIPLE}-g++)

# Kept beside roots given with -DCMAKE_FIND_ROOT_PATH (where a game finds an installed cross libkiv).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${OVI_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L points the emulator at the target's dynamic loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mips -L /usr/${OVI_CROSS_TRIPLE})
