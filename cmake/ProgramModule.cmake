# mvt_program_module(<target>...)
# Compiles every C++ source of the targets with program_module.h forced ahead
# of it, so that a program module's call to the host (other than through the
# machine) or to what makes runs differ fails the build at its line.
function(mvt_program_module)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/program_module.h>")
  endforeach()
endfunction()
