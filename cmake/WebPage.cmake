# The browser build's page: index.html with its JavaScript and WebAssembly, and index.data, the
# packed assets and fonts (cut down to the characters our texts use) in the page's file system.
find_program(ZORVANE_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZORVANE_HOST_PYTHON)
  message(FATAL_ERROR "The browser build needs Debian's python3 with python3-fonttools (scripts/build-web installs it)")
endif()

set(web_fonts ${CMAKE_CURRENT_BINARY_DIR}/web-fonts)
file(GLOB_RECURSE font_inputs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*.json ${PROJECT_SOURCE_DIR}/assets/*.txt
     ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
add_custom_command(
  OUTPUT ${web_fonts}.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${web_fonts}
  COMMAND ${ZORVANE_HOST_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/web/subset-fonts
          ${PROJECT_SOURCE_DIR}/assets ${PROJECT_SOURCE_DIR}/src ${web_fonts}
  COMMAND ${CMAKE_COMMAND} -E touch ${web_fonts}.stamp
  DEPENDS ${font_inputs} ${PROJECT_SOURCE_DIR}/scripts/web/subset-fonts
  COMMENT "Cutting the fonts down to the characters of our texts"
  VERBATIM)
add_custom_target(zorvane_web_fonts DEPENDS ${web_fonts}.stamp)

file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set(shell ${PROJECT_SOURCE_DIR}/src/app/web/shell.html)

# Given to emcc in a response file, so that no shell reads its $ names.
set(link_options
  "-sALLOW_MEMORY_GROWTH=1"
  "-sINITIAL_MEMORY=64MB"
  "-sMINIFY_HTML=0"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall"
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_zorvane_node_rect,_zorvane_node_text,_zorvane_profile_text,_zorvane_back"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
  "-lidbfs.js"
  "--shell-file" "${shell}"
  "--preload-file" "${PROJECT_SOURCE_DIR}/assets@/assets"
  "--preload-file" "${web_fonts}/usr@/usr")
list(JOIN link_options "\n" link_text)
# Rewritten only when it changes, and a change links the page again.
set(link_file ${CMAKE_CURRENT_BINARY_DIR}/web-link.rsp)
file(CONFIGURE OUTPUT ${link_file} CONTENT "${link_text}\n")

add_executable(zorvane app/web_main.cpp)
add_dependencies(zorvane zorvane_web_fonts)
target_link_libraries(zorvane PRIVATE zorvane_app)
target_link_options(zorvane PRIVATE "@${link_file}")
set_target_properties(zorvane PROPERTIES
  OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS "${shell};${link_file};${web_fonts}.stamp;${asset_files}")
