cmake_minimum_required(VERSION 3.25)
# campaignrun with France as the local human: Great Britain's fleet attacks France's in the Channel on turn 1,
# so the turn driver puts the naval encounter's questions and the conflict dialog to the human. campaignrun
# takes the automatic course, or with --battles fights the battle with the computer playing France's fleet:
# the battle line prints with turn 1 and both turns close.
#   RUN: campaignrun; DATA: the sample data folder.
set(ENV{CORVESSA_HEADLESS} 1)

foreach(extra IN ITEMS "" "--battles")
    set(kind automatic)
    if(extra)
        set(kind fought)
    endif()
    execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana_francia.sb --turns 2 ${extra}
                    WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun ${extra} ended with ${rc}:\n${out}\n${log}")
    endif()
    foreach(expected IN ITEMS
            "\nbattle 1 PROV_CANAL_DE_LA_MANCHA result [1-4] attacker JUG_GRAN_BRETANYA defender JUG_FRANCIA ${kind}\n((battle|losses|notice|event) 1 [^\n]+\n)*turn 1 "
            "\nturn 2 [^\n]+\nend turn 3\n")
        if(NOT out MATCHES "${expected}")
            message(FATAL_ERROR "campaignrun ${extra}: no line matching \"${expected}\" in:\n${out}")
        endif()
    endforeach()
endforeach()
