# Prints a built file's size: cmake -DFILE=<path> -P print_size.cmake
file(SIZE "${FILE}" size)
get_filename_component(name "${FILE}" NAME)
math(EXPR kib "(${size} + 1023) / 1024")
message(STATUS "${name}: ${size} bytes (${kib} KiB)")
