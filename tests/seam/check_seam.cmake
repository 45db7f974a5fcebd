# Fails when a source file of the program modules reaches the host other than
# through the machine: a host header (SDL, termios, POSIX, AdPlug) or the
# standard library's file and console I/O; when it reaches for what would
# make one run differ from the next (the host's clock, threads, random
# numbers, ending the process behind the machine's back); or when a layer
# includes one above it (or beside it).
#   cmake -DROOT=<tree> -P check_seam.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(forbidden_includes
  "SDL" "termios" "unistd\\.h" "fcntl\\.h" "sys/" "poll\\.h" "signal\\.h" "csignal" "termkey" "vterm"
  "adplug" "binio" "emscripten" "iostream" "fstream" "cstdio" "stdio\\.h" "filesystem" "ostream" "istream")
set(forbidden_calls
  "std::cout" "std::cerr" "std::clog" "std::cin" "printf\\(" "puts\\(" "fopen\\(" "std::ifstream" "std::ofstream"
  "std::fstream" "::write\\(" "::read\\(" "::open\\(" "getenv\\(" "std::filesystem")
# Time, order and the end of a run are the machine's: its clock, its keys,
# its Exit.
set(hazard_includes "^(chrono|thread|ctime|time\\.h|random)$")
set(hazard_calls "exit\\(" "system\\(" "abort\\(" "rand\\(" "std::chrono" "std::this_thread")

# The music player sits over AdPlug by design: it keeps to the machine's time
# and the layers, not to the host-header rule.
set(host_checked appgen textui loader vga)
set(hazard_checked appgen textui loader vga music)
# What each layer may include of the project: itself and the layers below.
set(project_folders appgen textui loader vga music pc tools)
set(below_appgen appgen textui pc)
set(below_textui textui pc)
set(below_loader loader vga music pc)
set(below_vga vga pc)
set(below_music music pc)
set(below_pc pc)
# The machine's host side (its backends, the pictures, what backends and
# tests call) is not for the program modules.
set(host_side "^pc/(host|detail|backend|trace)\\.h$|^pc/(headless|terminal|window|web|image)/")

set(violations "")
foreach(module appgen textui loader vga music pc)
  file(GLOB_RECURSE sources "${ROOT}/${module}/*.h" "${ROOT}/${module}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)")
        set(header "${CMAKE_MATCH_1}")
        if(header MATCHES "^([^/]+)/")
          set(folder "${CMAKE_MATCH_1}")
          if(folder IN_LIST project_folders AND NOT folder IN_LIST below_${module})
            list(JOIN below_${module} " " layers)
            list(APPEND violations "${source}:${number}: includes ${header}, but ${module}/ builds on ${layers} only")
          endif()
        endif()
        if(module IN_LIST hazard_checked AND header MATCHES "${host_side}")
          list(APPEND violations "${source}:${number}: includes ${header}, the machine's host side")
        endif()
        # music/hsc.h is the machine-side player's interface and allowed.
        if(module IN_LIST host_checked AND NOT header STREQUAL "music/hsc.h")
          foreach(pattern IN LISTS forbidden_includes)
            if(header MATCHES "${pattern}")
              list(APPEND violations "${source}:${number}: includes ${header}")
            endif()
          endforeach()
        endif()
        # The browser is the web backend's alone: the rest of the machine
        # and the programs run the same under node and natively.
        if(header MATCHES "^emscripten" AND NOT source MATCHES "/pc/web/[^/]+$")
          list(APPEND violations "${source}:${number}: includes ${header}, which only pc/web/ may")
        endif()
        if(module IN_LIST hazard_checked AND header MATCHES "${hazard_includes}")
          list(APPEND violations "${source}:${number}: includes ${header}, which makes runs differ")
        endif()
      elseif(NOT line MATCHES "^[ \t]*//")
        if(module IN_LIST host_checked)
          foreach(pattern IN LISTS forbidden_calls)
            if(line MATCHES "${pattern}")
              list(APPEND violations "${source}:${number}: uses ${pattern}")
            endif()
          endforeach()
        endif()
        if(module IN_LIST hazard_checked)
          foreach(pattern IN LISTS hazard_calls)
            # A name of its own, not the end of a longer one (Exit, OnAbort).
            if(line MATCHES "(^|[^A-Za-z0-9_])${pattern}")
              string(REPLACE "\\" "" name "${pattern}")
              list(APPEND violations "${source}:${number}: uses ${name}, which makes runs differ")
            endif()
          endforeach()
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "The program modules must reach the host through pc/ only, and keep to their layers:\n  ${text}")
endif()
message(STATUS "seam kept")
