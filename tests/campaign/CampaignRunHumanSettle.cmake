cmake_minimum_required(VERSION 3.25)
# campaignrun with Prussia played at the campaign map in the battle set-up, its attack on Charles's army
# queued by the set-up's orders: the conflict dialog opens for the human, who settles it by its own events,
# with automatic resolution (Pruebas/conflicto.txt: Prussia loses, result 2) or by retreating (retirada.txt:
# the attacker's retreat, result 3), then OK on the statistics.
#   RUN: campaignrun; DATA: the sample data folder.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
set(ENV{CORVESSA_HEADLESS} 1)

foreach(case IN ITEMS "conflicto:48 DG_1 129:2" "retirada:25 BTDC 0:3")
    string(REPLACE ":" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 answer)
    list(GET parts 2 result)
    execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/batalla.sb --human JUG_PRUSIA
                            --input Game/GameModes/Gestion/Pruebas/${name}.txt --turns 1
                    WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun --input ${name}.txt ended with ${rc}:\n${out}\n${log}")
    endif()
    expect_in_order("${out}" "player JUG_PRUSIA JUGADOR_LOCAL_HUMANO\n" "ui 1 25 BPTU 0 0 0 0\n" "box 1 DG_1\n"
                    "ui 1 ${answer} 0 0 0\n" "box 1 DEBT\n" "ui 1 25 BTOK 0 0 0 0\n"
                    "battle 1 PROV_BAJA_AUSTRIA result ${result} attacker JUG_PRUSIA defender JUG_AUSTRIA "
                    "turn 1 " "end turn 2\n")
endforeach()
