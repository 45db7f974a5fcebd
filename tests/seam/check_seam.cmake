# Fails when a file of the program modules includes what reaches the host
# other than through the machine (an SDL, termios, POSIX or AdPlug header, the
# standard library's file and console I/O), what would make one run differ
# from the next (the host's clock, threads, random numbers), or a layer above
# it (or beside it). What a file calls is the compiler's to check: every
# source of a program module is compiled with cmake/program_module.h ahead;
# with COMPILED (a file listing those sources from ROOT, one a line) it also
# fails on a file of a program module that no build compiles and no file of
# a program module includes, whose calls the compiler would never see.
#   cmake -DROOT=<tree> [-DCOMPILED=<file>] -P check_seam.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(forbidden_includes
  "SDL" "termios" "unistd\\.h" "fcntl\\.h" "sys/" "poll\\.h" "signal\\.h" "csignal" "pthread" "termkey" "vterm"
  "adplug" "binio" "binstr" "emscripten" "iostream" "fstream" "cstdio" "stdio\\.h" "filesystem" "ostream" "istream")
# Time, order and the end of a run are the machine's: its clock, its keys,
# its Exit.
set(hazard_includes "^(chrono|thread|ctime|time\\.h|random|mutex|shared_mutex|condition_variable|future|stop_token|semaphore|latch|barrier)$")
# The music player sits over AdPlug by design.
set(allowed_music "^adplug/|^bin(str|io)\\.h$")

set(program_modules appgen textui loader vga music)
# What each layer may include of the project: itself and the layers below.
set(project_folders appgen textui loader vga music pc tools)
set(below_appgen appgen textui pc)
set(below_textui textui pc)
set(below_loader loader vga music pc)
set(below_vga vga pc)
set(below_music music pc)
set(below_pc pc)
# The machine's host side (what backends and tests call, and every folder of
# pc/: the backends, the pictures, the sound device) is not for the program
# modules.
set(host_side "^pc/(host|detail|backend|backends|module|trace)\\.h$|^pc/[^/]+/")

set(violations "")
set(program_files "")
set(included "")
foreach(module appgen textui loader vga music pc)
  set(globs "")
  foreach(extension cpp cc cxx h hpp hh ipp inl)
    list(APPEND globs "${ROOT}/${module}/*.${extension}")
  endforeach()
  file(GLOB_RECURSE sources ${globs})
  if(module IN_LIST program_modules)
    list(APPEND program_files ${sources})
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      if(module IN_LIST program_modules)
        list(APPEND included "${header}")
      endif()
      if(header MATCHES "^([^/]+)/")
        set(folder "${CMAKE_MATCH_1}")
        if(folder IN_LIST project_folders AND NOT folder IN_LIST below_${module})
          list(JOIN below_${module} " " layers)
          list(APPEND violations "${source}:${number}: includes ${header}, but ${module}/ builds on ${layers} only")
        endif()
      endif()
      # The browser is the web backend's alone: the rest of the machine and
      # the programs run the same under node and natively.
      if(header MATCHES "^emscripten" AND NOT source MATCHES "/pc/web/[^/]+$")
        list(APPEND violations "${source}:${number}: includes ${header}, which only pc/web/ may")
      endif()
      if(NOT module IN_LIST program_modules)
        continue()
      endif()
      if(header MATCHES "${host_side}")
        list(APPEND violations "${source}:${number}: includes ${header}, the machine's host side")
      endif()
      if(NOT (module STREQUAL "music" AND header MATCHES "${allowed_music}"))
        foreach(pattern IN LISTS forbidden_includes)
          if(header MATCHES "${pattern}")
            list(APPEND violations "${source}:${number}: includes ${header}")
            break()
          endif()
        endforeach()
      endif()
      if(header MATCHES "${hazard_includes}")
        list(APPEND violations "${source}:${number}: includes ${header}, which makes runs differ")
      endif()
    endforeach()
  endforeach()
endforeach()

if(COMPILED)
  file(STRINGS "${COMPILED}" compiled)
  foreach(file IN LISTS program_files)
    file(RELATIVE_PATH name "${ROOT}" "${file}")
    if(NOT name IN_LIST compiled AND NOT name IN_LIST included)
      list(APPEND violations "${file}:1: no build compiles it and no program module includes it, so the compiler checks none of its calls")
    endif()
  endforeach()
endif()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "The program modules must reach the host through pc/ only, and keep to their layers:\n  ${text}")
endif()
message(STATUS "seam kept")
