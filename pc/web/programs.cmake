# The web build's programs, made at the end of the root's folder (after the
# programs' libraries and the programs themselves, whose options this sets):
# the same mains as natively, linked for node (the headless backend) with the
# file system of the host under them.
foreach(program appgen loader)
  target_link_options(${program} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
endforeach()

# The same mains again for the page, into the static site in the build's
# site/: the web backend, Asyncify for its wait, an in-memory file system,
# started by the page (at the visitor's first click or key) rather than on
# load.
set(site ${CMAKE_BINARY_DIR}/site)
set(page_options -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sINVOKE_RUN=0
                 -sEXIT_RUNTIME=1 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
                 "-sEXPORTED_RUNTIME_METHODS=[callMain,FS,ENV]"
                 "-sEXPORTED_FUNCTIONS=[_main,_mvt_web_fill_audio,_mvt_web_frames_heard]")
add_executable(appgen_page ${CMAKE_SOURCE_DIR}/appgen/main.cpp)
target_link_libraries(appgen_page PRIVATE appgen_lib pc_run)
add_executable(loader_page ${CMAKE_SOURCE_DIR}/loader/main.cpp)
target_link_libraries(loader_page PRIVATE loader_lib vga music pc_run mvt_warnings)
mvt_program_module(appgen_page loader_page)
# Each program's script defines a factory (mvtAppgen, mvtLoader) that makes
# an instance of its own for every place a page shows it in.
set(appgen_factory mvtAppgen)
set(loader_factory mvtLoader)
foreach(program appgen loader)
  target_link_options(${program}_page PRIVATE ${page_options} -sMODULARIZE=1 -sEXPORT_NAME=${${program}_factory})
  # The settings' script is linked into both builds of each program.
  set_property(TARGET ${program} ${program}_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/environment.js)
  set_target_properties(${program}_page PROPERTIES OUTPUT_NAME ${program} RUNTIME_OUTPUT_DIRECTORY ${site})
endforeach()

# The pages and their script, as they stand.
set(site_files index.html appgen.html loader.html page.js page.css sound.js)
set(site_outputs "")
foreach(file IN LISTS site_files)
  add_custom_command(OUTPUT ${site}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/site/${file} ${site}/${file}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/site/${file}
    VERBATIM)
  list(APPEND site_outputs ${site}/${file})
endforeach()
add_custom_target(site ALL DEPENDS ${site_outputs})
