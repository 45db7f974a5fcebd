# The Windows platform's settings, which the root takes in a build with the
# mingw-w64 toolchain (toolchain.cmake) before any target: they apply to
# every target. Such a build is made by build.sh, which first builds SDL2 and
# libpng for the target (libraries/) and names their prefix in
# CMAKE_PREFIX_PATH; AdPlug is compiled from Debian's sources as the web
# build's is (pc/web/adplug). It runs the converters of a native build and
# has no tests of its own: the native build's tests run its programs under
# Wine against the native ones.
set(MVT_TERMINAL ON CACHE BOOL "Build the terminal backend (on the Windows console)")
set(MVT_WINDOW ON CACHE BOOL "Build the window backend")
set(MVT_TESTS OFF CACHE BOOL "" FORCE)
set(MVT_BENCHMARKS OFF CACHE BOOL "" FORCE)
if(NOT MVT_HOST_TOOLS)
  message(FATAL_ERROR "A Windows build runs the converters of a native build: set MVT_HOST_TOOLS to its tools folder")
endif()

# The resource compiler makes the programs' icon, version and manifest.
enable_language(RC)

# Windows 10 and later; the C and C++ runtimes (libgcc, libstdc++,
# winpthreads) linked into each program, so that only Windows' own DLLs are
# imported and nothing is to be installed beside them.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)
# localtime_r and the like, as POSIX names them.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)
add_link_options(-static)
# Marked for Windows 10: an older Windows says so rather than failing later.
add_link_options(LINKER:--major-os-version,10 LINKER:--minor-os-version,0
                 LINKER:--major-subsystem-version,10 LINKER:--minor-subsystem-version,0)
# GCC 12 sees overlapping copies in libstdc++'s own string code at -O3 that
# cannot happen (a known false alarm of its -Wrestrict).
add_compile_options(-Wno-restrict)

# zlib is Debian's build for the target, linked in; libpng the one built
# from Debian's sources.
set(ZLIB_LIBRARY ${MVT_MINGW_ROOT}/lib/libz.a CACHE FILEPATH "")
find_package(PNG REQUIRED)

# SDL2, static, under the name the window's CMake lists link (the native
# build's pkg-config target). The programs keep their own main().
find_package(SDL2 CONFIG REQUIRED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)

# musl's sin, pow and log10 in every program (maths/), for every caller
# (AdPlug among them): asked for from the start of the link, they are taken
# from that library wherever it stands on the line, before the C library.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/maths ${CMAKE_BINARY_DIR}/maths)
link_libraries(mvt_windows_maths)
add_link_options(LINKER:-u,sin LINKER:-u,pow LINKER:-u,log10)

add_subdirectory(${CMAKE_SOURCE_DIR}/pc/web/adplug ${CMAKE_BINARY_DIR}/adplug)
# libtermkey, for the door's key decoder, from Debian's sources (termkey/).
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/termkey ${CMAKE_BINARY_DIR}/termkey)
target_link_libraries(mvt_adplug INTERFACE web_adplug)
