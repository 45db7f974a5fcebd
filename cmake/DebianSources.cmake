# Debian's source packages of packages installed here, at the versions
# installed (the ones the native build links), for a build that compiles
# them for another target.
#
# debian_sources(<target> DIR <dir> PACKAGES <package>... [BYPRODUCTS <file>...])
#   adds <target>, which fetches at build time the source package of each
#   installed <package> into <dir>/src/<source package>/, once
#   (fetch_debian_sources.sh); BYPRODUCTS names the files of those trees that
#   the build compiles.
# debian_sources(<target> DIR <dir> SOURCES <source package>... [BYPRODUCTS ...])
#   the same for source packages at the newest version the archive holds,
#   for a target that no package installed here matches.
function(debian_sources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" DIR "PACKAGES;SOURCES;BYPRODUCTS")
  set(sources ${arg_SOURCES})
  foreach(package IN LISTS arg_PACKAGES)
    execute_process(COMMAND dpkg-query -W -f=\${source:Package}=\${source:Version} ${package}
                    OUTPUT_VARIABLE source RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${target} takes the sources of ${package} at the version installed here; it is not installed")
    endif()
    list(APPEND sources ${source})
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(JOIN sources ", " named)
  # The scripts beside this file, whichever project includes it.
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  add_custom_command(OUTPUT ${arg_DIR}/fetched BYPRODUCTS ${arg_BYPRODUCTS}
    COMMAND bash ${here}/fetch_debian_sources.sh ${arg_DIR} ${sources}
    DEPENDS ${here}/fetch_debian_sources.sh ${here}/deb_src_list.py
    COMMENT "Fetching Debian's sources: ${named}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${arg_DIR}/fetched)
endfunction()
