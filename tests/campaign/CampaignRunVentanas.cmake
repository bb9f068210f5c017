cmake_minimum_required(VERSION 3.25)
# campaignrun with France played at the campaign map by Pruebas/ventanas.txt: twelve turns ended with the
# next-turn button, then in turn 13 the news window opens, shows its economy page with the global graphs and its
# diplomatic page, and closes through its close button, and the economy window and then the armies
# information window open and close, the quest window opens, shows its first quest and closes, and the
# diplomacy window offers Great Britain an armistice, shows Britain's answer and closes, before the turn
# ends.
#   RUN: campaignrun; DATA: the sample data folder.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
set(ENV{CORVESSA_HEADLESS} 1)

# The check boxes' codes as the events print them.
math(EXPR CBEC "0x43424543")
math(EXPR CBEG "0x43424547")
math(EXPR CBDI "0x43424449")
execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA
                        --input Game/GameModes/Gestion/Pruebas/ventanas.txt --turns 13
                WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaignrun --input ventanas.txt ended with ${rc}:\n${out}\n${log}")
endif()
expect_in_order("${out}" "ui 12 25 BPTU" "turn 12 " "ui 13 25 BBNO 0 0 0 0\n" "news 13 open\n"
                "ui 13 95 G_CB ${CBEC} 0 0 0\n" "ui 13 95 GCBE ${CBEG} 0 0 0\n" "ui 13 95 G_CB ${CBDI} 0 0 0\n"
                "ui 13 25 OPVO 0 0 0 0\n" "news 13 closed\n"
                "ui 13 25 BTEC 0 0 0 0\n" "ui 13 48 V_EC 129 0 0 0\n"
                "ui 13 25 VIEJ 0 0 0 0\n" "armies 13 open " "ui 13 48 V_IE 129 0 0 0\n" "armies 13 closed\n"
                "ui 13 25 PMGQ 0 0 0 0\n" "quests 13 open\n" "ui 13 60 MTQS 1 0 0 0\n"
                "quest 13 shown QUEST_ALIANZA_SAJONA\n" "ui 13 48 V_QS 129 0 0 0\n" "quests 13 closed\n"
                "ui 13 25 PMGD 0 0 0 0\n" "diplomacy 13 open\n" "diplomacy 13 proposal CBAR receivers "
                "ui 13 41 SPOR 100 0 0 0\n" "ui 13 25 BTEN 0 0 0 0\n" "diplomacy 13 box DRMD \"Great Britain "
                "ui 13 48 DRMD 128 0 0 0\n" "diplomacy 13 closed\n"
                "ui 13 25 BPTU" "turn 13 " "end turn 14\n")
