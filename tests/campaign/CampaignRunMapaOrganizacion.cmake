cmake_minimum_required(VERSION 3.25)
# campaignrun with Prussia reorganising its two armies in Brandenburg with the pointer
# (Pruebas/mapa_organizacion.txt): in turn 2 a click on Brandenburg shows its era's buildings in the contents
# dialog and one on Blucher his battalions; Blucher dropped on Scharnhorst opens the organisation window
# without moving; a battalion dropped on an empty place of the other army passes over (72) and one dropped on
# the other army's battalion changes place with it (71), the window showing each as the campaign carried it
# out, and the contents dialog following Blucher's army (CampaignRunMapaMover tries organisation lines that
# fail).
#   RUN: campaignrun; DATA: the sample data folder.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
set(ENV{CORVESSA_HEADLESS} 1)

execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_PRUSIA
                        --input Game/GameModes/Gestion/Pruebas/mapa_organizacion.txt --turns 2
                WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaignrun --input mapa_organizacion.txt ended with ${rc}:\n${out}\n${log}")
endif()
expect_in_order("${out}" "turn 1 " "map 2 mapclick PROV_BRANDEBURGO PROV_BRANDEBURGO\n"
    "contents 2 1 PROV_BRANDEBURGO buildings 0/5\n" "map 2 mapclick Blucher PROV_BRANDEBURGO\n"
    "contents 2 4 24632 [6070 44380 3684]\n" "map 2 mapdrag Blucher PROV_BRANDEBURGO\n" "ui 2 6 PCEC "
    "organisation 2 \"General Blucher\" [6070 44380 3684] \"General Scharnhorst\" [18080 17884]\n"
    "map 2 orgdrag 1 free\n" "ui 2 72 VOEJ 24632 6070 60212 0\n"
    "organisation 2 \"General Blucher\" [44380 3684] \"General Scharnhorst\" [18080 17884 6070]\n"
    "contents 2 4 24632 [44380 3684]\n"
    "map 2 orgdrag 1 1\n" "ui 2 71 VOEJ 24632 44380 60212 18080\n"
    "organisation 2 \"General Blucher\" [18080 3684] \"General Scharnhorst\" [44380 17884 6070]\n"
    "contents 2 4 24632 [18080 3684]\n"
    "ui 2 25 BPTU" "turn 2 " "end turn 3\n")
# The drop on an army is no move: the controller neither moves nor refuses.
if(out MATCHES "box 2 170" OR out MATCHES "ui 2 119 PCEC")
    message(FATAL_ERROR "the drop on the other army was taken as a move:\n${out}")
endif()

