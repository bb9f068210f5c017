cmake_minimum_required(VERSION 3.25)
# campaignrun with France comparing and pointing on the map (Pruebas/mapa_estadisticas.txt): in turn 1 each
# statistic of the statistics mode raises its bars (the stocks and production of Ile de France against the
# map's largest, the score, quests, routes, battles and science), the colourings raise none; in turn 2 a
# right click on Ile de France, on its barracks and on Davout opens the province's, the building's and the
# commander's information dialogs.
#   RUN: campaignrun; DATA: the sample data folder.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
set(ENV{CORVESSA_HEADLESS} 1)

execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA
                        --input Game/GameModes/Gestion/Pruebas/mapa_estadisticas.txt --turns 2
                WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaignrun --input mapa_estadisticas.txt ended with ${rc}:\n${out}\n${log}")
endif()
expect_in_order("${out}"
    "stats 1 BEAR bars 2 PROV_ILE_DE_FRANCE 71% 71% 100% 100%\n"
    "stats 1 BEPR bars 5 PROV_ILE_DE_FRANCE 120 40 300 60\n"
    "stats 1 BEGI bars 1 PROV_ILE_DE_FRANCE 230\n"
    "stats 1 BEQR bars 1 PROV_ILE_DE_FRANCE 0\n"
    "stats 1 BENC bars 2 PROV_ILE_DE_FRANCE 100%\n"
    "stats 1 BEVD bars 2 PROV_ILE_DE_FRANCE 0 0\n"
    "stats 1 BEPC bars 2 PROV_ILE_DE_FRANCE 100%\n"
    "stats 1 BEPM bars 2 " "stats 1 BEMI bars " "stats 1 BEDC bars 2 " "stats 1 BEND bars 2 "
    "stats 1 BEER bars 0 " "stats 1 BEPP bars 0 " "stats 1 BPPM bars 0 " "stats 1 BESP bars 0 "
    "turn 1 "
    "map 2 mapclick PROV_ILE_DE_FRANCE PROV_ILE_DE_FRANCE\n" "info 2 DLIP " "\"PROV_ILE_DE_FRANCE\" money 120/120\n"
    "map 2 mapclick CUARTEL_BASICO PROV_ILE_DE_FRANCE\n"
    "info 2 DLIE " "\"EDIF_CUARTEL_BASICO\" upgrade \"EDIF_CUARTEL_AVANZADO\"\n"
    "map 2 mapclick Davout PROV_ILE_DE_FRANCE\n" "info 2 DLIM " " Davout"
    "end turn 3\n")
