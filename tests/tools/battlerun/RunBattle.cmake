# Runs battlerun in the sample data folder and checks what it printed.
#   MODE golden:     exit code 0 and the standard output equal to EXPECTED, line for line.
#   MODE fails:      a non-zero exit code and the standard error matching the regular expression EXPECTED.
#   MODE runs:       exit code 0 and the standard output matching the regular expression EXPECTED.
# BATTLERUN the program, DATA the folder it runs in, ARGS its arguments separated by "|".
string(REPLACE "|" ";" args "${ARGS}")
set(ENV{CORVESSA_HEADLESS} 1)
execute_process(COMMAND "${BATTLERUN}" ${args} WORKING_DIRECTORY "${DATA}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(MODE STREQUAL "fails")
    if(rc EQUAL 0)
        message(FATAL_ERROR "battlerun succeeded on bad input:\n${out}")
    endif()
    if(NOT err MATCHES "${EXPECTED}")
        message(FATAL_ERROR "battlerun's complaint does not match \"${EXPECTED}\":\n${err}")
    endif()
    return()
endif()
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "battlerun failed (${rc}):\n${out}\n${err}")
endif()
if(MODE STREQUAL "runs")
    if(NOT out MATCHES "${EXPECTED}")
        message(FATAL_ERROR "battlerun printed\n${out}\nwhich does not match \"${EXPECTED}\"")
    endif()
    return()
endif()
file(READ "${EXPECTED}" expected)
if(NOT out STREQUAL expected)
    message(FATAL_ERROR "battlerun printed\n${out}\nbut ${EXPECTED} holds\n${expected}")
endif()
