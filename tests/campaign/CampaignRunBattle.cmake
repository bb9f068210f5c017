cmake_minimum_required(VERSION 3.25)
# campaignrun with the battle set-up: Prussia declares war on Austria and Blucher's army attacks Charles's on
# turn 1; the conflict is resolved automatically and its battle line printed with the turn; three turns in
# all, and two runs print the same lines. With BATTLES set the conflict is fought in the battle mode by both
# computer players instead, and the campaign takes the battle's result back and plays on.
#   RUN: campaignrun; DATA: the sample data folder; BATTLES: fight land battles.
set(ENV{CORVESSA_HEADLESS} 1)
set(arguments Game/GameModes/Gestion/Pruebas/batalla.sb --turns 3)
set(kind automatic)
if(BATTLES)
    list(APPEND arguments --battles)
    set(kind fought)
endif()

function(play result log)
    execute_process(COMMAND "${RUN}" ${arguments} WORKING_DIRECTORY "${DATA}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun ended with ${rc}:\n${out}\n${err}")
    endif()
    set(${result} "${out}" PARENT_SCOPE)
    set(${log} "${err}" PARENT_SCOPE)
endfunction()

play(first log)
play(second unused)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs differ:\n${first}\n----\n${second}")
endif()
foreach(expected IN ITEMS
        "\norder 3 declare-war ok\norder 4 attack ok\n"
        "\nbattle 1 PROV_BAJA_AUSTRIA result [1-4] attacker JUG_PRUSIA defender JUG_AUSTRIA ${kind}\n((battle|losses|notice|event) 1 [^\n]+\n)*turn 1 "
        "\nturn 3 [^\n]+\nend turn 4\n")
    if(NOT first MATCHES "${expected}")
        message(FATAL_ERROR "no line matching \"${expected}\" in:\n${first}")
    endif()
endforeach()
# The campaign's automatic combat model loads from the sample without a word.
if(log MATCHES "combat model: ")
    message(FATAL_ERROR "the combat models did not load cleanly:\n${log}")
endif()
if(NOT BATTLES)
    return()
endif()
# The battle mode ran the battle to its end and handed back to the campaign, which recorded the battle's own
# result.
foreach(expected IN ITEMS "switching from 'GEST' to 'BATL'" "battle: outcome written"
                          "switching from 'BATL' to 'GEST'")
    if(NOT log MATCHES "${expected}")
        message(FATAL_ERROR "no log line matching \"${expected}\" in:\n${log}")
    endif()
endforeach()
if(NOT log MATCHES "battle: side [01] wins at step [0-9]+ \\(result ([1-4])")
    message(FATAL_ERROR "the battle did not end with a winner:\n${log}")
endif()
if(NOT first MATCHES "\nbattle 1 PROV_BAJA_AUSTRIA result ${CMAKE_MATCH_1} ")
    message(FATAL_ERROR "the campaign did not record the battle's result ${CMAKE_MATCH_1}:\n${first}")
endif()
