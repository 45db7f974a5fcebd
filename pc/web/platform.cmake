# The web platform's settings, which the root takes in a web build (emcmake)
# before any target, for they apply to every one and change its options.
# A web build has no terminal and no window: the headless backend runs under
# node, the web backend in a page. It has no tests nor benchmarks of its own
# (the native build's tests run its programs against the native ones), and it
# runs the converters of a native build.
set(MVT_TERMINAL OFF CACHE BOOL "Build the terminal backend")
set(MVT_WINDOW OFF CACHE BOOL "Build the window backend")
set(MVT_TESTS OFF CACHE BOOL "" FORCE)
set(MVT_BENCHMARKS OFF CACHE BOOL "" FORCE)
if(NOT MVT_HOST_TOOLS)
  message(FATAL_ERROR "A web build runs the converters of a native build: set MVT_HOST_TOOLS to its tools folder")
endif()
# The code throws; the machine's settings come from the environment that
# environment.js hands to getenv.
add_compile_options(-fexceptions)
add_link_options(-fexceptions "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/environment.js")
# The programs for node and for the page (programs.cmake) set options of the
# programs and link their libraries, which the root makes after the machine:
# they are made at the end of the root's folder.
cmake_language(DEFER CALL include ${CMAKE_SOURCE_DIR}/pc/web/programs.cmake)
