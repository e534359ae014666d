# The browser build's libraries: the archives and headers scripts/build-web made with emcc (in
# ZORVANE_WEB_LIBRARIES), behind the same target names the desktop build finds installed.
# Archives are linked by path: a -lSDL2_mixer would make emcc reach for its own download.
set(ZORVANE_WEB_LIBRARIES "" CACHE PATH "Prefix of the libraries built for the browser (scripts/build-web)")
if(NOT EXISTS "${ZORVANE_WEB_LIBRARIES}/lib/libSDL2.a")
  message(FATAL_ERROR "The browser build needs its libraries: run scripts/build-web, or pass -DZORVANE_WEB_LIBRARIES=PREFIX")
endif()

function(zorvane_web_library target archive)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${ZORVANE_WEB_LIBRARIES}/lib/${archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${ZORVANE_WEB_LIBRARIES}/include/SDL2;${ZORVANE_WEB_LIBRARIES}/include")
  if(ARGN)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()

zorvane_web_library(SDL2::SDL2 libSDL2.a)
zorvane_web_library(zorvane_web_freetype libfreetype.a)
zorvane_web_library(zorvane_web_harfbuzz libharfbuzz.a zorvane_web_freetype)
zorvane_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "zorvane_web_harfbuzz;zorvane_web_freetype;SDL2::SDL2")
zorvane_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
zorvane_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
zorvane_web_library(PkgConfig::SQLITE3 libsqlite3.a)
zorvane_web_library(ZLIB::ZLIB libz.a)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)  # fonts come packed with the page

# The header-only libraries are the host's own (nlohmann-json3-dev, libcli11-dev), seen through a
# folder that holds only them, so no other host header can shadow the toolchain's.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(dir nlohmann CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup-debian")
  endif()
  if(NOT EXISTS ${host_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})

# libc++ 13 lacks a few things both desktop compilers have; this header fills the small ones.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/WebCompat.h>")

# Every object of the game: exceptions are part of its error handling (a broken asset is reported,
# not a crash), caught as on the desktop.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
