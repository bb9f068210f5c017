cmake_minimum_required(VERSION 3.25)
# campaignrun with the battle set-up: Prussia declares war on Austria and Blucher's army attacks Charles's on
# turn 1; the conflict is resolved automatically and its battle line printed with the turn; three turns in
# all, and two runs print the same lines.
#   RUN: campaignrun; DATA: the sample data folder.
set(ENV{CORVESSA_HEADLESS} 1)

function(play result)
    execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/batalla.sb --turns 3 WORKING_DIRECTORY "${DATA}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun ended with ${rc}:\n${out}\n${log}")
    endif()
    set(${result} "${out}" PARENT_SCOPE)
endfunction()

play(first)
play(second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs differ:\n${first}\n----\n${second}")
endif()
foreach(expected IN ITEMS
        "\norder 3 declare-war ok\norder 4 attack ok\n"
        "\nbattle 1 PROV_BAJA_AUSTRIA result [1-4] attacker JUG_PRUSIA defender JUG_AUSTRIA automatic\n((battle|notice|event) 1 [^\n]+\n)*turn 1 "
        "\nturn 3 [^\n]+\nend turn 4\n")
    if(NOT first MATCHES "${expected}")
        message(FATAL_ERROR "no line matching \"${expected}\" in:\n${first}")
    endif()
endforeach()
