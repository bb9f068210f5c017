# Runs menurun headless in the sample data folder and checks what it printed.
#   MODE runs:  exit code 0 and the standard output matching the regular expression EXPECTED.
#   MODE fails: exit code 1 and the standard output matching the regular expression EXPECTED.
# MENURUN the program, DATA the folder it runs in, ARGS its arguments separated by "|". LOG, when given, is a
# regular expression the log (standard error) must match, UNWANTED one it must not.
# CONFIG, when given, is the folder of the options registry ($XDG_CONFIG_HOME); FRESH_CONFIG empties it first.
# DOCUMENTS, when given, is the documents folder that holds the saved games.
string(REPLACE "|" ";" args "${ARGS}")
set(ENV{CORVESSA_HEADLESS} 1)
if(DEFINED CONFIG)
    if(FRESH_CONFIG)
        file(REMOVE_RECURSE "${CONFIG}")
    endif()
    file(MAKE_DIRECTORY "${CONFIG}")
    set(ENV{XDG_CONFIG_HOME} "${CONFIG}")
endif()
if(DEFINED DOCUMENTS)
    file(MAKE_DIRECTORY "${DOCUMENTS}")
    set(ENV{XDG_DOCUMENTS_DIR} "${DOCUMENTS}")
endif()
execute_process(COMMAND "${MENURUN}" ${args} WORKING_DIRECTORY "${DATA}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
set(wanted 0)
if(MODE STREQUAL "fails")
    set(wanted 1)
endif()
if(NOT rc EQUAL wanted)
    message(FATAL_ERROR "menurun ended with ${rc}, not ${wanted}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "${EXPECTED}")
    message(FATAL_ERROR "menurun printed\n${out}\nwhich does not match \"${EXPECTED}\"\n${err}")
endif()
if(DEFINED LOG AND NOT err MATCHES "${LOG}")
    message(FATAL_ERROR "the log does not match \"${LOG}\":\n${err}")
endif()
if(DEFINED UNWANTED AND err MATCHES "${UNWANTED}")
    message(FATAL_ERROR "the log matches \"${UNWANTED}\":\n${err}")
endif()
