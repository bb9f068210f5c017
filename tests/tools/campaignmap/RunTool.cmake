# Runs a tool headless in a folder and checks what it printed.
#   MODE fails: exit code 1 and the standard error matching the regular expression EXPECTED.
#   MODE runs:  exit code 0 and the standard output matching the regular expression EXPECTED.
# TOOL the program, DATA the folder it runs in, ARGS its arguments separated by "|".
string(REPLACE "|" ";" args "${ARGS}")
set(ENV{CORVESSA_HEADLESS} 1)
execute_process(COMMAND "${TOOL}" ${args} WORKING_DIRECTORY "${DATA}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(MODE STREQUAL "fails")
    if(NOT rc EQUAL 1)
        message(FATAL_ERROR "expected exit code 1, got ${rc}:\n${out}\n${err}")
    endif()
    if(NOT err MATCHES "${EXPECTED}")
        message(FATAL_ERROR "the complaint does not match \"${EXPECTED}\":\n${err}")
    endif()
    return()
endif()
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "${EXPECTED}")
    message(FATAL_ERROR "printed\n${out}\nwhich does not match \"${EXPECTED}\"")
endif()
