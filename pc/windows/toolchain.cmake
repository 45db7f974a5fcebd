# Cross-compiling for 64-bit Windows with Debian's mingw-w64: the -posix
# compilers, whose C++ library has std::thread (through winpthreads).
# Libraries are looked for on the mingw sysroot and under the prefixes the
# build names (CMAKE_PREFIX_PATH: the libraries built for the target), never
# on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)
set(MVT_MINGW_ROOT /usr/${mingw})
set(CMAKE_FIND_ROOT_PATH ${MVT_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The prefixes of CMAKE_PREFIX_PATH lie outside the sysroot: searched as they are.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
