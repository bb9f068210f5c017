cmake_minimum_required(VERSION 3.25)
# A sample campaign of computer players only, played twice from the same seed: the notices the rules post
# and the state each turn leaves (its hash covers the relations) come out the same.
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file; TURNS: the turns to play;
#   optionally ORDERS, an orders file both runs are given, and CHECK, a script that then checks the output
#   held in "first" (and the log in "first_log").
set(ENV{CORVESSA_HEADLESS} 1)
set(orders)
if(DEFINED ORDERS)
    set(orders --orders "${ORDERS}")
endif()

function(play result)
    execute_process(COMMAND "${RUN}" "${SETUP}" --turns ${TURNS} ${orders} WORKING_DIRECTORY "${DATA}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun ended with ${rc}:\n${out}\n${log}")
    endif()
    set(${result} "${out}" PARENT_SCOPE)
    set(${result}_log "${log}" PARENT_SCOPE)
endfunction()

play(first)
play(second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs differ:\n${first}\n----\n${second}")
endif()
math(EXPR last "${TURNS} + 1")
foreach(expected IN ITEMS "\nnotice [0-9]+ JUG_[A-Z_]+ [^\n]+\n" "\nturn ${TURNS} date \"[^\"]+\" hash [0-9A-F]+\n"
                          "\nend turn ${last}\n")
    if(NOT first MATCHES "${expected}")
        message(FATAL_ERROR "no line matching \"${expected}\" in:\n${first}")
    endif()
endforeach()
if(DEFINED CHECK)
    include("${CHECK}")
endif()
