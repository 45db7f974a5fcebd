# mvt_program_module(<target>...)
# Compiles every C++ source of the targets with program_module.h forced ahead
# of it, so that a program module's call to the host (other than through the
# machine) or to what makes runs differ fails the build at its line. The
# sources are noted (global property MVT_PROGRAM_SOURCES) for the seam's
# scan, which finds a module's file that no build compiles.
function(mvt_program_module)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/program_module.h>")
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${folder}" NORMALIZE)
      set_property(GLOBAL APPEND PROPERTY MVT_PROGRAM_SOURCES "${source}")
    endforeach()
  endforeach()
endfunction()
