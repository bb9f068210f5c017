cmake_minimum_required(VERSION 3.25)
# campaignrun with France played at the campaign map by Pruebas/produccion.txt: the construction panel's request
# opens the unit production dialog on Paris's province, two battalions are ordered there (the first in
# production at the level the province's training ground gives, the second queued), and each joins the
# province's garrison when its two turns have passed.
#   RUN: campaignrun; DATA: the sample data folder.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
set(ENV{CORVESSA_HEADLESS} 1)

execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA
                        --input Game/GameModes/Gestion/Pruebas/produccion.txt --turns 5
                WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaignrun --input produccion.txt ended with ${rc}:\n${out}\n${log}")
endif()
expect_in_order("${out}" "ui 1 78 PCON " "production 1 open DPTR PROV_ILE_DE_FRANCE\n" "ui 1 61 VPRO "
                "production 1 queue INFANTERIA level 2\n" "ui 1 61 VPRO "
                "production 1 queue INFANTERIA INFANTERIA level 2\n" "ui 1 25 EXIT 0 0 0 0\n"
                "production 1 closed\n" "turn 1 " "turn 2 " "garrison 3 PROV_ILE_DE_FRANCE INFANTERIA\n"
                "turn 3 " "turn 4 " "garrison 5 PROV_ILE_DE_FRANCE INFANTERIA INFANTERIA\n" "end turn 6\n")
