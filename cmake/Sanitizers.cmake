# The one place that turns sanitizers on: -DZORVANE_SANITIZE=address,undefined
if(ZORVANE_SANITIZE)
  message(STATUS "Building with sanitizers: ${ZORVANE_SANITIZE}")
  add_compile_options(-fsanitize=${ZORVANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${ZORVANE_SANITIZE})
endif()
