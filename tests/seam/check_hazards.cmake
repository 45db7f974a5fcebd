# Compiles the hazards fixture as a program module (program_module.h forced
# ahead of it) and fails unless the compiler refuses exactly the lines marked
# "refused", each at its file and line.
#   cmake -DCOMPILER=<c++> -DNO_ERROR_LIMIT=<its flag for that> -DROOT=<source tree> -DFIXTURE=<folder>
#         -P check_hazards.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE files "${FIXTURE}/*")
list(FILTER files INCLUDE REGEX "\\.(cpp|hpp)$")
set(expected "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "// refused$")
      cmake_path(GET file FILENAME name)
      list(APPEND expected "${name}:${number}")
    endif()
  endforeach()
endforeach()

execute_process(
  COMMAND "${COMPILER}" -std=c++20 -fsyntax-only ${NO_ERROR_LIMIT} -include "${ROOT}/cmake/program_module.h"
          -I "${ROOT}" -I "${FIXTURE}" "${FIXTURE}/appgen/hazards.cpp"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "The hazards compiled:\n${output}")
endif()

# Every file:line the compiler names, whether in an error or in the note
# that points a macro's error at its use.
string(REGEX MATCHALL "hazards\\.(cpp|hpp):[0-9]+:[0-9]+: (error|note: in expansion)" reported "${output}")
set(found "")
foreach(place IN LISTS reported)
  string(REGEX REPLACE ":[0-9]+: .*" "" place "${place}")
  list(APPEND found "${place}")
endforeach()
list(REMOVE_DUPLICATES found)
set(missed ${expected})
list(REMOVE_ITEM missed ${found})
set(extra ${found})
list(REMOVE_ITEM extra ${expected})
if(missed OR extra)
  message(FATAL_ERROR "Refused lines expected: ${expected}\nnot refused: ${missed}\nrefused unmarked: ${extra}\n${output}")
endif()
list(LENGTH expected count)
message(STATUS "${count} hazards refused, each at its line")
