# mvt_kit_copyright(OUT): the kit's copyright file (copyright.in), with the
# copyright of what the programs embed: the console font, with the licence
# console-data's own copyright file gives it. The Debian package and the
# Windows zip carry it.
function(mvt_kit_copyright out)
  set(MVT_CONSOLE_DATA_COPYRIGHT "(console-data's copyright file was not found on the building machine)")
  if(EXISTS /usr/share/doc/console-data/copyright)
    file(READ /usr/share/doc/console-data/copyright MVT_CONSOLE_DATA_COPYRIGHT)
    string(REGEX REPLACE "\n+$" "" MVT_CONSOLE_DATA_COPYRIGHT "${MVT_CONSOLE_DATA_COPYRIGHT}")
    # Quoted, indented by four; blank lines stay blank.
    string(REPLACE "\n" "\n    " MVT_CONSOLE_DATA_COPYRIGHT "    ${MVT_CONSOLE_DATA_COPYRIGHT}")
    string(REGEX REPLACE "\n    \n" "\n\n" MVT_CONSOLE_DATA_COPYRIGHT "${MVT_CONSOLE_DATA_COPYRIGHT}")
    string(REGEX REPLACE "\n    \n" "\n\n" MVT_CONSOLE_DATA_COPYRIGHT "${MVT_CONSOLE_DATA_COPYRIGHT}")
  endif()
  execute_process(COMMAND dpkg-query -W -f=\${Version} console-data
                  OUTPUT_VARIABLE MVT_CONSOLE_DATA_VERSION ERROR_QUIET)
  if(MVT_CONSOLE_DATA_VERSION STREQUAL "")
    set(MVT_CONSOLE_DATA_VERSION "unknown")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/copyright.in ${out} @ONLY)
endfunction()
