cmake_minimum_required(VERSION 3.25)
# campaignrun --human: the human settles its conflicts from the conflict dialog by its own events. France, at
# war with Austria from the sample's start, drags Davout from Paris through Provence and Switzerland into
# Lower Austria, where Charles's army stands; the dialog shows both sides, and the conflict is resolved
# automatically (Pruebas/conflicto.txt) or fought in the land battle, whose result comes back to the
# campaign (librar.txt); the statistics follow. France may not retreat from there: a press on the suspended
# retreat button is refused. In the retreat set-up Prussia attacks Charles in Bohemia from Brandenburg and
# retreats (retirada.txt: the attacker's retreat, result 3).
#   RUN: campaignrun; DATA: the sample data folder; WORK: a folder for the refused events.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
set(ENV{CORVESSA_HEADLESS} 1)
set(pruebas Game/GameModes/Gestion/Pruebas)

function(play setup player input turns expected_rc)
    execute_process(COMMAND "${RUN}" ${pruebas}/${setup} --human ${player} --input ${input} --turns ${turns}
                    WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL ${expected_rc})
        message(FATAL_ERROR "campaignrun --input ${input} ended with ${rc}, not ${expected_rc}:\n${out}\n${log}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(log "${log}" PARENT_SCOPE)
endfunction()

set(marcha "player JUG_FRANCIA JUGADOR_LOCAL_HUMANO\n" "ui 4 6 PCEC " "ui 4 25 BPTU 0 0 0 0\n"
           "box 4 DG_1\nconflict 4 630 100 cells 1 0 1 retreat no\n")

play(campana.sb JUG_FRANCIA ${pruebas}/conflicto.txt 4 0)
expect_in_order("${out}" ${marcha} "ui 4 48 DG_1 129 0 0 0\n"
                "box 4 DEBT\nstatistics 4 2 40 \"Victory in Lower Austria\"\n" "ui 4 25 BTOK 0 0 0 0\n"
                "battle 4 PROV_BAJA_AUSTRIA result 1 attacker JUG_FRANCIA defender JUG_AUSTRIA automatic\n"
                "end turn 5\n")

play(campana.sb JUG_FRANCIA ${pruebas}/librar.txt 4 0)
expect_in_order("${out}" ${marcha} "ui 4 48 DG_1 128 0 0 0\n" "battle-ui 4 18 MESC 0 0 0 0\n"
                "battle-ui 4 48 MBDT 128 0 0 0\n" "battle-ui 4 48 VRES 128 0 0 0\n"
                "box 4 DEBT\nstatistics 4 4 40 \"Victory in Lower Austria\"\n" "ui 4 25 BTOK 0 0 0 0\n"
                "battle 4 PROV_BAJA_AUSTRIA result 1 attacker JUG_FRANCIA defender JUG_AUSTRIA fought\n"
                "end turn 5\n")
expect_in_order("${log}" "switching from 'GEST' to 'BATL'" "battle: side 1 wins"
                "switching from 'BATL' to 'GEST'")

# The retreat button of a side that may not retreat cannot be pressed.
file(READ "${DATA}/${pruebas}/conflicto.txt" eventos)
string(REPLACE "4 5 48 DG_1 129" "4 5 25 BTDC" eventos "${eventos}")
file(WRITE "${WORK}/retirada_imposible.txt" "${eventos}")
play(campana.sb JUG_FRANCIA "${WORK}/retirada_imposible.txt" 4 1)
expect_in_order("${log}" "retirada_imposible.txt:21: BTDC of DG_1 cannot be pressed")

play(retirada.sb JUG_PRUSIA ${pruebas}/retirada.txt 2 0)
expect_in_order("${out}" "player JUG_PRUSIA JUGADOR_LOCAL_HUMANO\n" "order 4 march ok\n" "ui 2 6 PCEC "
                "box 2 DG_1\nconflict 2 380 380 cells 1 0 1 retreat yes\n" "ui 2 25 BTDC 0 0 0 0\n"
                "box 2 DEBT\nstatistics 2 0 0 \"Defeat in Bohemia\"\n" "ui 2 25 BTOK 0 0 0 0\n"
                "battle 2 PROV_BOHEMIA result 3 attacker JUG_PRUSIA defender JUG_AUSTRIA " "end turn 3\n")
