# Derives the stand-in's linker script from the linker's own default one: the
# same script with a first, uninitialised section .jc2 at image base + 0x1000
# that holds the game's fixed addresses, and .text moved after it.
#
# In: LINKER (the ld the compiler driver uses), OUTPUT (the script to write).

execute_process(COMMAND ${LINKER} --verbose
                OUTPUT_VARIABLE verbose RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${LINKER} --verbose failed (${result})")
endif()

# The default script stands between two lines of '=' signs.
string(REGEX MATCH "\n=+\n(.*)\n=+\n" found "${verbose}")
if(NOT found)
  message(FATAL_ERROR "no default linker script in the output of ${LINKER} --verbose")
endif()
set(script "${CMAKE_MATCH_1}")

set(text_start_pattern "\\.text[ \t]+__image_base__[^\n]*\\)[ \t]*:")
string(REGEX MATCH "${text_start_pattern}" text_start "${script}")
if(NOT text_start)
  message(FATAL_ERROR "the default linker script has no .text placed at __image_base__")
endif()
string(REGEX REPLACE "${text_start_pattern}"
       ".jc2 __image_base__ + 0x1000 : { *(.jc2) }\n  .text ALIGN(__section_alignment__) :"
       script "${script}")

file(WRITE ${OUTPUT} "${script}\n")
