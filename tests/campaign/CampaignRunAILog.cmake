cmake_minimum_required(VERSION 3.25)
# campaignrun plays the sample with the computer players' AI: two runs write the same decision log, and each
# turn's end line counts the player's provinces and armies as the map has them.
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file.
set(ENV{CORVESSA_HEADLESS} 1)

function(play result)
    execute_process(COMMAND "${RUN}" "${SETUP}" --turns 3 WORKING_DIRECTORY "${DATA}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun ended with ${rc}:\n${out}\n${log}")
    endif()
    # Only the decision log: other log lines may carry what differs between runs.
    string(REGEX MATCHALL "ai T[^\n]*\n" lines "${log}")
    string(JOIN "" ai ${lines})
    set(${result} "${ai}" PARENT_SCOPE)
endfunction()

play(first)
play(second)
if(first STREQUAL "")
    message(FATAL_ERROR "no decision log lines")
endif()
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs differ:\n${first}\n----\n${second}")
endif()
foreach(expected IN ITEMS
        "ai T1 JUG_FRANCIA MINISTER_TECHNOLOGIC TA_INVESTIGAR_TECNOLOGIA [A-Z_0-9]+\n"
        # The map's own counts: France holds Ile de France, Brittany and Provence, Britain England and the
        # Channel; Prussia has two armies.
        "ai T1 JUG_GRAN_BRETANYA end executed [0-9]+ refused [0-9]+ provinces 2 armies 1\n"
        "ai T1 JUG_FRANCIA end executed [0-9]+ refused [0-9]+ provinces 3 armies 1\n"
        "ai T1 JUG_AUSTRIA end executed [0-9]+ refused [0-9]+ provinces 2 armies 1\n"
        "ai T1 JUG_PRUSIA end executed [0-9]+ refused [0-9]+ provinces 2 armies 2\n"
        "ai T1 JUG_RUSIA end executed [0-9]+ refused [0-9]+ provinces 2 armies 1\n"
        "ai T1 JUG_SAJONIA end executed [0-9]+ refused [0-9]+ provinces 1 armies 1\n")
    if(NOT first MATCHES "${expected}")
        message(FATAL_ERROR "no line matching \"${expected}\" in:\n${first}")
    endif()
endforeach()
