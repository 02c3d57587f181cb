# marrowkit.exe: the core, the Win32 front end and the resources.

add_executable(marrowkit WIN32 ${WIN32_SOURCES} ${CMAKE_SOURCE_DIR}/resources/marrowkit.rc)
target_link_libraries(marrowkit PRIVATE marrowkit_core comctl32 advapi32 uxtheme gdi32 user32)
target_compile_definitions(marrowkit PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN
                                             _WIN32_WINNT=0x0601 WINVER=0x0601)
set_target_properties(marrowkit PROPERTIES
  OUTPUT_NAME marrowkit
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The resource file names its files relative to its own folder.
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/marrowkit.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/app/version.h;${CMAKE_SOURCE_DIR}/resources/marrowkit.ico;${CMAKE_SOURCE_DIR}/resources/marrowkit.manifest;${CMAKE_SOURCE_DIR}/resources/beep.wav;${CMAKE_SOURCE_DIR}/resources/clack.wav")

# Manners of a Windows program: ASLR, DEP and terminal-server awareness in the
# PE header (a 64-bit build also takes the whole address space for ASLR).
if(MSVC)
  target_link_options(marrowkit PRIVATE /DYNAMICBASE /NXCOMPAT /TSAWARE)
else()
  target_link_options(marrowkit PRIVATE -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    target_link_options(marrowkit PRIVATE -Wl,--high-entropy-va)
  endif()
endif()

# No exceptions, as in the core (see CMakeLists.txt): nothing here catches one.
if(MSVC)
  target_compile_options(marrowkit PRIVATE /W4 /permissive- /we4530 /Zc:threadSafeInit- /GR-)
  target_compile_options(marrowkit_core PRIVATE /Zc:threadSafeInit- /GR-)
  # The manifest comes from the resource file.
  target_link_options(marrowkit PRIVATE /MANIFEST:NO)
  set_property(TARGET marrowkit PROPERTY MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
else()
  target_compile_options(marrowkit PRIVATE -Wall -Wextra -Wpedantic -fno-exceptions)
endif()

if(MINGW)
  # Only system DLLs at run time; wWinMain as the entry point.
  target_link_options(marrowkit PRIVATE -static -static-libgcc -static-libstdc++ -municode)
  target_compile_options(marrowkit PRIVATE -municode)
  # Small: optimised for size, unused functions and data dropped, stripped.
  # The same bytes from any folder: no link time stamp in the PE header, and
  # source paths (in assertion texts) written relative to the checkout.
  # The program has one thread, so a function's static needs no lock around
  # its first initialisation (the library's lock brings the thread and
  # exception runtime with it). No run-time type information either: nothing
  # asks a type at run time (no dynamic_cast or typeid), and the descriptors
  # of every polymorphic class brought the runtime's type-info classes, with
  # their search code, into the exe (7.5 KB of the i686 one).
  foreach(target marrowkit marrowkit_core)
    target_compile_options(${target} PRIVATE -Os -ffunction-sections -fdata-sections -fno-threadsafe-statics -fno-rtti
                           "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
    # The 32-bit build's unwind tables (.eh_frame) serve only exceptions,
    # which nothing here throws. A 64-bit build keeps its tables: Windows
    # itself walks the stack by them.
    # Nor does anything walk it by frame pointers, which this target keeps by
    # default.
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_compile_options(${target} PRIVATE -fno-asynchronous-unwind-tables -fno-unwind-tables
                             -fomit-frame-pointer)
    endif()
  endforeach()
  # The runtime's prebuilt pieces bring their tables all the same; the linker
  # drops them (see the script).
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(eh_frame_script ${CMAKE_SOURCE_DIR}/cmake/eh_frame_i686.ld)
    target_link_options(marrowkit PRIVATE "-Wl,-T,${eh_frame_script}")
    set_property(TARGET marrowkit APPEND PROPERTY LINK_DEPENDS ${eh_frame_script})
  endif()
  target_link_options(marrowkit PRIVATE -s -Wl,--gc-sections -Wl,--no-insert-timestamp)
  # Every DLL's data is reached as declared imported: without auto-import a
  # reference that is not fails to link, so the start-up has no
  # pseudo-relocations to patch (windows/lean_runtime.cpp).
  target_link_options(marrowkit PRIVATE -Wl,--disable-auto-import)
  # Optimised at link time as one program: the core's functions are inlined
  # into the front end's callers, and what only one caller used goes.
  set_property(TARGET marrowkit marrowkit_core PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  target_link_options(marrowkit PRIVATE -Os)
  # The resource file brings its own manifest; a second one from the
  # toolchain's default-manifest.o would clash with it.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=default-manifest.o
                  OUTPUT_VARIABLE default_manifest OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${default_manifest}" AND EXISTS "${default_manifest}")
    message(FATAL_ERROR "${default_manifest} would add a second manifest to marrowkit.exe")
  endif()
endif()

# Every build says how big the executable came out.
add_custom_command(TARGET marrowkit POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:marrowkit> -P ${CMAKE_SOURCE_DIR}/cmake/print_size.cmake
  VERBATIM)
