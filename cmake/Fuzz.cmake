# -DZORVANE_FUZZ=ON: every library is built with libFuzzer's coverage hooks (clang only), under
# address and undefined-behaviour sanitizers unless ZORVANE_SANITIZE names others.
if(ZORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZORVANE_FUZZ needs clang (libFuzzer): configure a new build folder with CC=clang CXX=clang++")
  endif()
  if(NOT ZORVANE_SANITIZE)
    set(ZORVANE_SANITIZE "address,undefined" CACHE STRING "" FORCE)
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
