# Fails when a source file of the program modules reaches the host other than
# through the machine: a host header (SDL, termios, POSIX, AdPlug) or the
# standard library's file and console I/O.
#   cmake -DROOT=<tree> -P check_seam.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(forbidden_includes
  "SDL" "termios" "unistd\\.h" "fcntl\\.h" "sys/" "poll\\.h" "signal\\.h" "csignal" "termkey" "vterm"
  "adplug" "binio" "iostream" "fstream" "cstdio" "stdio\\.h" "filesystem" "ostream" "istream")
set(forbidden_calls
  "std::cout" "std::cerr" "std::clog" "std::cin" "printf\\(" "puts\\(" "fopen\\(" "std::ifstream" "std::ofstream"
  "std::fstream" "::write\\(" "::read\\(" "::open\\(" "getenv\\(" "std::filesystem")

set(violations "")
foreach(module appgen textui loader vga)
  file(GLOB_RECURSE sources "${ROOT}/${module}/*.h" "${ROOT}/${module}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)")
        set(header "${CMAKE_MATCH_1}")
        # music/hsc.h is the machine-side player's interface and allowed.
        if(NOT header STREQUAL "music/hsc.h")
          foreach(pattern IN LISTS forbidden_includes)
            if(header MATCHES "${pattern}")
              list(APPEND violations "${source}:${number}: includes ${header}")
            endif()
          endforeach()
        endif()
      elseif(NOT line MATCHES "^[ \t]*//")
        foreach(pattern IN LISTS forbidden_calls)
          if(line MATCHES "${pattern}")
            list(APPEND violations "${source}:${number}: uses ${pattern}")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "The program modules must reach the host through pc/ only:\n  ${text}")
endif()
message(STATUS "seam kept")
