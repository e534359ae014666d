# Warning flags shared by every target of the project.
add_library(zorvane_warnings INTERFACE)
target_compile_options(zorvane_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
