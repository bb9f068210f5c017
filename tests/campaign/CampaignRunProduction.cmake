cmake_minimum_required(VERSION 3.25)
# campaignrun gives the sample's production orders as their player's turn opens: research and a battalion are
# taken, a building not yet permitted is refused, an order is cancelled, the battalion is formed in the barracks
# two turns on (its history event, nothing given back), and two runs print the same lines. Every notice prints
# as it is posted, though computer players take theirs as their turn opens: Prussia's research completed, the
# trade office then ordered and completed two turns on, and Britain's level changed, each with its history event.
# Malformed lines and unknown names fail with "file:line: message".
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file; ORDERS: the orders file;
#   WORK: a folder for the bad order files.
set(ENV{CORVESSA_HEADLESS} 1)
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)

function(play orders turns result rc_out log_out)
    execute_process(COMMAND "${RUN}" "${SETUP}" --turns ${turns} --orders "${orders}" WORKING_DIRECTORY "${DATA}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    set(${result} "${out}" PARENT_SCOPE)
    set(${rc_out} "${rc}" PARENT_SCOPE)
    set(${log_out} "${log}" PARENT_SCOPE)
endfunction()

play("${ORDERS}" 12 first rc log)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaignrun --orders ended with ${rc}:\n${first}\n${log}")
endif()
if(log MATCHES "could not be made")
    message(FATAL_ERROR "a finished unit was given back instead of formed:\n${log}")
endif()
play("${ORDERS}" 12 second rc log)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs differ:\n${first}\n-- second run --\n${second}")
endif()
set(expected
    "order 7 research TEC_DIPLOMACIA ok\n" "order 6 research TEC_COMERCIO ok\n"
    "order 8 troop PROV_BRANDEBURGO ok\n" "order 9 building PROV_BRANDEBURGO refused\n" "turn 1 date"
    "order 10 troop PROV_BRANDEBURGO ok\n" "order 11 cancel troop ok\n" "turn 2 date"
    "\nnotice 3 JUG_PRUSIA NG_TEC_INVESTIGADA 0 \"Our scholars have completed Commerce.\"\n"
    "notice 3 JUG_PRUSIA Our scholars have completed Commerce.\n" "event 3 JUG_PRUSIA 1\n"
    "event 3 JUG_PRUSIA 8192\n" "turn 3 date"
    "\nnotice 4 JUG_GRAN_BRETANYA NG_CAMBIO_NIVEL 4 \"A new era opens: Foundations, Army or Economy.\"\n"
    "event 4 JUG_GRAN_BRETANYA 8192\n" "event 4 JUG_GRAN_BRETANYA 128\n" "turn 4 date"
    "order 12 building PROV_BRANDEBURGO ok\n" "turn 7 date"
    "\nnotice 9 JUG_PRUSIA NG_CONST_COMPLETADA 2 \"Trading office has been completed in Brandenburg.\"\n"
    "event 9 JUG_PRUSIA 4\n" "turn 9 date" "turn 12 date" "end turn 13")
expect_in_order("${first}" ${expected})

foreach(case IN ITEMS "0 JUG_PRUSIA research TEC_COMERCIO|1: an order's turn is a number from 1"
                      "1 JUG_PRUSIA invent TEC_COMERCIO|1: unknown production order invent"
                      "1 JUG_PRUSIA troop PROV_BRANDEBURGO|1: troop takes 2 arguments"
                      "1 JUG_NADIE research TEC_COMERCIO|1: no player JUG_NADIE"
                      "1 JUG_PRUSIA research NO_HAY_TAL|1: no research definition NO_HAY_TAL"
                      "1 JUG_PRUSIA troop PROV_MOSCOVIA INFANTERIA|1: the player has no barracks in PROV_MOSCOVIA")
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 line)
    list(GET parts 1 message)
    set(file "${WORK}/produccion_mala.txt")
    file(WRITE "${file}" "${line}\n")
    play("${file}" 1 out rc log)
    if(rc EQUAL 0)
        message(FATAL_ERROR "\"${line}\" was accepted:\n${out}")
    endif()
    string(FIND "${log}" "${file}:${message}" at)
    if(at LESS 0)
        message(FATAL_ERROR "\"${line}\": no \"${file}:${message}\" in:\n${log}")
    endif()
endforeach()
