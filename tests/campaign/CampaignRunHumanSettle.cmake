cmake_minimum_required(VERSION 3.25)
# campaignrun with Prussia played at the campaign map in the battle set-up, its attack on Charles's army
# queued by the set-up's orders: the conflict dialog opens for the human, who settles it by the events of
# Pruebas/conflicto.txt (automatic resolution, then OK on the statistics).
#   RUN: campaignrun; DATA: the sample data folder.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
set(ENV{CORVESSA_HEADLESS} 1)

execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/batalla.sb --human JUG_PRUSIA
                        --input Game/GameModes/Gestion/Pruebas/conflicto.txt --turns 1
                WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaignrun --input conflicto.txt ended with ${rc}:\n${out}\n${log}")
endif()
expect_in_order("${out}" "player JUG_PRUSIA JUGADOR_LOCAL_HUMANO\n" "ui 1 25 BPTU 0 0 0 0\n" "box 1 DG_1\n"
                "ui 1 48 DG_1 129 0 0 0\n" "box 1 DEBT\n" "ui 1 25 BTOK 0 0 0 0\n"
                "battle 1 PROV_BAJA_AUSTRIA result " " attacker JUG_PRUSIA defender JUG_AUSTRIA automatic\n"
                "turn 1 " "end turn 2\n")
