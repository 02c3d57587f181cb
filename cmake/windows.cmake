# The Windows programs: marrowkit.exe (cross-compiled with mingw-w64 or built
# with MSVC), the stand-in game and the inspector of the end-to-end tests.

# marrowkit.exe target: defined in cmake/marrowkit_exe.cmake.
if(EXISTS ${CMAKE_SOURCE_DIR}/cmake/marrowkit_exe.cmake)
  include(${CMAKE_SOURCE_DIR}/cmake/marrowkit_exe.cmake)
endif()

# The bare programs and the probe of the Wine benchmarks.
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/wine/CMakeLists.txt)
  add_subdirectory(bench/wine)
endif()

# The stand-in game and the inspector are built with GNU tools only (they use a
# linker script and GCC's calling-convention attributes).
if(NOT MSVC)
  if(EXISTS ${CMAKE_SOURCE_DIR}/standin/CMakeLists.txt)
    add_subdirectory(standin)
  endif()
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/inspector/CMakeLists.txt)
    add_subdirectory(tests/e2e/inspector)
  endif()
endif()
