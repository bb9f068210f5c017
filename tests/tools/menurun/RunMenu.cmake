# Runs menurun headless in the sample data folder and checks what it printed.
#   MODE runs:  exit code 0 and the standard output matching the regular expression EXPECTED.
#   MODE fails: exit code 1 and the standard output matching the regular expression EXPECTED.
# MENURUN the program, DATA the folder it runs in, ARGS its arguments separated by "|". LOG, when given, is a
# regular expression the log (standard error) must match, UNWANTED one it must not.
# CONFIG, when given, is the folder of the options registry ($XDG_CONFIG_HOME); FRESH_CONFIG empties it first.
# DOCUMENTS, when given, is the documents folder that holds the saved games; with CAMPAIGNSTATE given as well
# it is emptied and gets three saved campaigns of fixed dates written by that program; DAMAGED, with them,
# names one of them (Austerlitz, the newest) to cut to its first 100 bytes; FRESH_DOCUMENTS only empties it.
# NETWORK, when given, has it host and look for network games on a port claimed for this run (ClaimPort.cmake).
# SHOTS, when given, runs menurun in a window (a display is needed: without one the test prints "no display"
# and is skipped) and has it write the script's shots into that folder, emptied first.
# SCREEN, with SHOTS, is the size and depth of its X server's screen (own-display's OWN_DISPLAY_SCREEN).
string(REPLACE "|" ";" args "${ARGS}")
if(NETWORK)
    include(${CMAKE_CURRENT_LIST_DIR}/ClaimPort.cmake)
    claim_port(port)
    list(APPEND args --port ${port})
endif()
set(ENV{CORVESSA_HEADLESS} 1)
if(DEFINED CONFIG)
    if(FRESH_CONFIG)
        file(REMOVE_RECURSE "${CONFIG}")
    endif()
    file(MAKE_DIRECTORY "${CONFIG}")
    set(ENV{XDG_CONFIG_HOME} "${CONFIG}")
endif()
if(DEFINED DOCUMENTS)
    if(DEFINED CAMPAIGNSTATE OR FRESH_DOCUMENTS)
        file(REMOVE_RECURSE "${DOCUMENTS}")
    endif()
    file(MAKE_DIRECTORY "${DOCUMENTS}")
    set(ENV{XDG_DOCUMENTS_DIR} "${DOCUMENTS}")
endif()
if(DEFINED CAMPAIGNSTATE AND DEFINED DOCUMENTS)
    set(saves "${DOCUMENTS}/Corvessa Savegames")
    file(MAKE_DIRECTORY "${saves}")
    foreach(save "Marengo;FRANCIA;14;6;2025;10;30" "Austerlitz;AUSTRIA;2;12;2025;18;5"
                 "Jena;PRUSIA;14;10;2025;9;0")
        list(POP_FRONT save name country)
        execute_process(COMMAND "${CAMPAIGNSTATE}" new . --human ${country} --out "${saves}/${name}.sav" --date ${save} 0
                        WORKING_DIRECTORY "${DATA}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "campaignstate did not write ${name}.sav:\n${err}")
        endif()
    endforeach()
    if(DEFINED DAMAGED)
        execute_process(COMMAND head -c 100 "${saves}/${DAMAGED}.sav" OUTPUT_FILE "${saves}/${DAMAGED}.cut"
                        RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "${DAMAGED}.sav could not be cut")
        endif()
        file(RENAME "${saves}/${DAMAGED}.cut" "${saves}/${DAMAGED}.sav")
    endif()
endif()
if(DEFINED SHOTS)
    include(${CMAKE_CURRENT_LIST_DIR}/PrepareShots.cmake)
    prepare_shots("${SHOTS}")
    list(APPEND args --window --shots "${SHOTS}")
    unset(ENV{CORVESSA_HEADLESS})
    # The window's OpenGL driver leaves blocks the leak check cannot name.
    set(ENV{ASAN_OPTIONS} "detect_leaks=0")
    # On a display of its own, beside the other window runs.
    set(launcher "${CMAKE_CURRENT_LIST_DIR}/../../support/own-display")
    if(DEFINED SCREEN)
        set(ENV{OWN_DISPLAY_SCREEN} "${SCREEN}")
    endif()
endif()
execute_process(COMMAND ${launcher} "${MENURUN}" ${args} WORKING_DIRECTORY "${DATA}"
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
