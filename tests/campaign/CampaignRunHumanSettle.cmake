cmake_minimum_required(VERSION 3.25)
# campaignrun --human: the human settles its conflicts from the conflict dialog by its own events. In the
# conflict set-up Austria starts at war with Prussia and drags Charles from Lower Austria through Bohemia
# into Brandenburg, where Prussia's armies stand (Berlin's garrison joined them in Prussia's first turn); the
# dialog shows both sides, and the conflict is resolved automatically (Pruebas/conflicto.txt), fought in the
# land battle, from which Austria retreats and whose result comes back to the campaign (librar.txt), or left
# by the dialog's retreat button (retirada.txt: the attacker's retreat, result 3); the statistics follow. From Lower Austria (the battle
# set-up's attack) Prussia has no province to retreat to: a press on the suspended retreat button is refused.
#   RUN: campaignrun; DATA: the sample data folder; WORK: a folder for the refused events.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
set(ENV{CORVESSA_HEADLESS} 1)
set(pruebas Game/GameModes/Gestion/Pruebas)

function(play setup human input turns expected_rc)
    execute_process(COMMAND "${RUN}" ${pruebas}/${setup} --human ${human} --input ${input} --turns ${turns}
                    WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL ${expected_rc})
        message(FATAL_ERROR "campaignrun --input ${input} ended with ${rc}, not ${expected_rc}:\n${out}\n${log}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(log "${log}" PARENT_SCOPE)
endfunction()

set(ataque "player JUG_AUSTRIA JUGADOR_LOCAL_HUMANO\n" "map 1 mapdrag Charles PROV_BAJA_AUSTRIA\n" "ui 1 6 PCEC "
           "turn 1 " "map 2 mapdrag Charles PROV_BOHEMIA\n" "ui 2 6 PCEC " "ui 2 25 BPTU 0 0 0 0\n"
           "box 2 DG_1\nconflict 2 380 960 cells 1 0 2 retreat yes\n")
set(fin "end turn 3\n")

play(conflicto.sb JUG_AUSTRIA ${pruebas}/conflicto.txt 2 0)
expect_in_order("${out}" ${ataque} "ui 2 48 DG_1 129 0 0 0\n"
                "box 2 DEBT\nstatistics 2 110 16 \"Defeat in Brandenburg\"\n" "ui 2 25 BTOK 0 0 0 0\n"
                "battle 2 PROV_BRANDEBURGO result 2 attacker JUG_AUSTRIA defender JUG_PRUSIA automatic\n" ${fin})

play(conflicto.sb JUG_AUSTRIA ${pruebas}/librar.txt 2 0)
expect_in_order("${out}" ${ataque} "ui 2 48 DG_1 128 0 0 0\n" "battle-ui 2 18 MESC 0 0 0 0\n"
                "battle-ui 2 48 MBDT 128 0 0 0\n" "battle-ui 2 25 RETI 0 0 0 0\n" "battle-ui 2 48 MBRE 128 0 0 0\n"
                "battle-ui 2 48 VRES 128 0 0 0\n" "box 2 DEBT\nstatistics 2 0 0 \"Defeat in Brandenburg\"\n"
                "ui 2 25 BTOK 0 0 0 0\n"
                "battle 2 PROV_BRANDEBURGO result 3 attacker JUG_AUSTRIA defender JUG_PRUSIA fought\n" ${fin})
expect_in_order("${log}" "switching from 'GEST' to 'BATL'" "battle: side 1 retreats"
                "switching from 'BATL' to 'GEST'")

play(conflicto.sb JUG_AUSTRIA ${pruebas}/retirada.txt 2 0)
expect_in_order("${out}" ${ataque} "ui 2 25 BTDC 0 0 0 0\n" "box 2 DEBT\nstatistics 2 0 0 \"Defeat in Brandenburg\"\n"
                "ui 2 25 BTOK 0 0 0 0\n" "battle 2 PROV_BRANDEBURGO result 3 attacker JUG_AUSTRIA defender JUG_PRUSIA "
                ${fin})

# The retreat button of a side that may not retreat cannot be pressed.
file(WRITE "${WORK}/retirada_imposible.txt" "1 3 48 CMBG 1\n1 4 48 CMSB 1\n1 5 25 BPTU\n1 5 25 BTDC\n")
play(batalla.sb JUG_PRUSIA "${WORK}/retirada_imposible.txt" 1 1)
expect_in_order("${out}" "box 1 DG_1\nconflict 1 380 380 cells 1 0 1 retreat no\n")
expect_in_order("${log}" "retirada_imposible.txt:4: BTDC of DG_1 cannot be pressed")
