cmake_minimum_required(VERSION 3.25)
# campaignrun plays the sample with the computer players' AI for thirty turns: two runs write the same decision
# log, each turn's end line counts the provinces the map gives the player and its armies, every minister acts,
# France declares war on Saxony and takes its lands, and players trade.
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file.
set(ENV{CORVESSA_HEADLESS} 1)

function(play result)
    execute_process(COMMAND "${RUN}" "${SETUP}" --turns 30 WORKING_DIRECTORY "${DATA}"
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
        # The map's own counts: France holds Ile de France, Brittany and Provence with two armies, Saxony
        # Misnia and Switzerland; Prussia has two armies.
        "ai T1 JUG_GRAN_BRETANYA end executed [0-9]+ refused [0-9]+ provinces 1 armies 1\n"
        "ai T1 JUG_FRANCIA end executed [0-9]+ refused [0-9]+ provinces 3 armies 2\n"
        "ai T1 JUG_AUSTRIA end executed [0-9]+ refused [0-9]+ provinces 2 armies 1\n"
        "ai T1 JUG_PRUSIA end executed [0-9]+ refused [0-9]+ provinces 2 armies 2\n"
        "ai T1 JUG_RUSIA end executed [0-9]+ refused [0-9]+ provinces 2 armies 1\n"
        "ai T1 JUG_SAJONIA end executed [0-9]+ refused [0-9]+ provinces 2 armies 1\n"
        # The four ministers: research, production, France's war on Saxony and a trade treaty accepted, and
        # France's armies attacking.
        "ai T[0-9]+ [A-Z_]+ MINISTER_TECHNOLOGIC TA_INVESTIGAR_TECNOLOGIA "
        "ai T[0-9]+ [A-Z_]+ MINISTER_ECONOMIC TA_(CONSTRUIR_EDIFICIO|FORMAR_BATALLON) "
        "ai T[0-9]+ JUG_FRANCIA MINISTER_DIPLOMATIC TA_ENVIAR_MENSAJES_DIPLOMATICOS MD_DECLARACIONGUERRA JUG_[A-Z_]+ answer 0\n"
        "ai T[0-9]+ [A-Z_]+ MINISTER_DIPLOMATIC TA_ENVIAR_MENSAJES_DIPLOMATICOS MD_TRATOCOMERCIALESPECIAL JUG_[A-Z_]+ answer 0\n"
        "ai T[0-9]+ JUG_FRANCIA MINISTER_MILITAR TA_ATACAR [0-9]+ armies [1-9]")
    if(NOT first MATCHES "${expected}")
        message(FATAL_ERROR "no line matching \"${expected}\" in:\n${first}")
    endif()
endforeach()
# France starts stronger than Saxony, its minor neighbour, and ends holding more provinces than it began with.
string(REGEX MATCH "ai T1 JUG_FRANCIA end executed [0-9]+ refused [0-9]+ provinces ([0-9]+)" found "${first}")
set(at_first "${CMAKE_MATCH_1}")
string(REGEX MATCH "ai T30 JUG_FRANCIA end executed [0-9]+ refused [0-9]+ provinces ([0-9]+)" found "${first}")
set(at_last "${CMAKE_MATCH_1}")
if(at_first STREQUAL "" OR at_last STREQUAL "" OR NOT at_last GREATER at_first)
    message(FATAL_ERROR "France's provinces: ${at_first} in turn 1, ${at_last} in turn 30")
endif()
