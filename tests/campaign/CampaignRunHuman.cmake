cmake_minimum_required(VERSION 3.25)
# campaignrun with France played at the campaign map by the events of Pruebas/humano.txt: the welcome box
# opens in turn 1, its answer opens the first research's box, Davout marches into Brittany (France's own, so
# no warning), in turn 2 his march into Saxon Misnia asks to confirm an invasion and is called off, the
# next-turn button ends each turn while the computer players play, and the turns close; on points, the
# end-of-campaign window opens in its turn. Events that go back in time, or that do not read, fail with
# the file and line; --input needs --human.
#   RUN: campaignrun; DATA: the sample data folder.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
set(ENV{CORVESSA_HEADLESS} 1)

execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA
                        --input Game/GameModes/Gestion/Pruebas/humano.txt --turns 3
                WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaignrun --human ended with ${rc}:\n${out}\n${log}")
endif()
expect_in_order("${out}" "player JUG_FRANCIA JUGADOR_LOCAL_HUMANO\n" "box 1 1\n" "ui 1 48 CMBG 1 0 0 0\n"
                "box 1 146\n" "ui 1 114 PCFO " "ui 1 25 BPTU 0 0 0 0\n" "turn 1 " "ui 2 114 PCFO "
                "box 2 160\n" "ui 2 48 CMSB 131 " "ui 2 25 BPTU" "turn 2 " "ui 3 25 BPTU" "turn 3 " "end turn 4\n")
if(out MATCHES "box 1 170")
    message(FATAL_ERROR "the march into Brittany was refused:\n${out}")
endif()

# The shortest human turn: both opening boxes answered, then the next-turn button.
execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA
                        --input Game/GameModes/Gestion/Pruebas/mapa_turno.txt --turns 1
                WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaignrun --input mapa_turno.txt ended with ${rc}:\n${out}\n${log}")
endif()
expect_in_order("${out}" "box 1 1\n" "ui 1 48 CMBG 1 0 0 0\n" "box 1 146\n" "ui 1 48 CMSB 1 0 0 0\n"
                "ui 1 25 BPTU 0 0 0 0\n" "turn 1 " "end turn 2\n")

# A campaign on points: its set-up's victory mode reaches the game state, and every twelve turns before its
# end (the seventh turn first) the human's turn opens with the end-of-campaign window's standings.
execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana_puntos.sb --human JUG_FRANCIA
                        --input Game/GameModes/Gestion/Pruebas/puntos.txt --turns 7
                WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaignrun on points ended with ${rc}:\n${out}\n${log}")
endif()
expect_in_order("${out}" "box 1 1\n" "turn 6 " "end-window 7 open standings\n" "ui 7 25 BPTU" "turn 7 " "end turn 8\n")
if(out MATCHES "end-window [1-6] open" OR log MATCHES "campaign map controller: end-of-campaign window")
    message(FATAL_ERROR "the end-of-campaign window opened out of its turn or without its interface:\n${out}\n${log}")
endif()

# The cheat that ends a campaign on points by the scores: the first turn opens with the end-of-campaign
# window deciding it, Great Britain's 250 points first, so that France played by the human loses and Great
# Britain played by the human wins; the welcome box waits beneath the window until it closes. A mask that is
# not a number is refused.
foreach(case IN ITEMS "JUG_FRANCIA:lost" "JUG_GRAN_BRETANYA:won")
    string(REPLACE ":" ";" parts "${case}")
    list(GET parts 0 human)
    list(GET parts 1 ending)
    execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana_puntos.sb --human ${human}
                            --input Game/GameModes/Gestion/Pruebas/puntos_fin.txt --turns 1 --cheats 0x1000
                    WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun --human ${human} --cheats 0x1000 ended with ${rc}:\n${out}\n${log}")
    endif()
    expect_in_order("${out}" "end-window 1 open ${ending}\n"
                    "end-window 1 scores JUG_FRANCIA 230 JUG_GRAN_BRETANYA 250 JUG_AUSTRIA 150 JUG_RUSIA 190 JUG_PRUSIA 210\n"
                    "ui 1 48 V_FJ" "box 1 1\n" "end-window 1 closed\n" "box 1 146\n" "ui 1 25 BPTU" "turn 1 "
                    "end turn 2\n")
    string(FIND "${out}" "box 1 1\n" box)
    string(FIND "${out}" "ui 1 48 V_FJ" closing)
    if(box LESS closing)
        message(FATAL_ERROR "the welcome box showed over the end-of-campaign window:\n${out}")
    endif()
endforeach()
execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana_puntos.sb --cheats x1000
                WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT log MATCHES "--cheats needs a mask")
    message(FATAL_ERROR "a bad --cheats mask was taken (${rc}):\n${out}\n${log}")
endif()

set(dir "${CMAKE_CURRENT_BINARY_DIR}/CampaignRunHuman")
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${dir}/atras.txt" "2 5 25 BPTU\n1 5 25 BPTU\n")
file(WRITE "${dir}/mala.txt" "# a comment\n\n1 x 25 BPTU\n")
# A battle's steps run on their own clock, but not backwards either.
file(WRITE "${dir}/atras_batalla.txt" "1 9 25 BPTU\n1 battle 7 18 MESC\n1 battle 3 48 MBDT 128\n")
foreach(case IN ITEMS "atras.txt:2:" "mala.txt:3:" "atras_batalla.txt:3:")
    string(REPLACE ":" ";" parts "${case}")
    list(GET parts 0 name)
    execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA
                            --input "${dir}/${name}" --turns 1
                    WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 1 OR NOT log MATCHES "${name}:[0-9]+: ")
        message(FATAL_ERROR "campaignrun --input ${name} ended with ${rc}:\n${log}")
    endif()
    if(NOT log MATCHES "${case}")
        message(FATAL_ERROR "campaignrun --input ${name} names the wrong line:\n${log}")
    endif()
endforeach()
execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana.sb --input x.txt
                WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
    message(FATAL_ERROR "campaignrun --input without --human ended with ${rc}:\n${log}")
endif()
