cmake_minimum_required(VERSION 3.25)
# campaignrun with France comparing and pointing on the map (Pruebas/mapa_estadisticas.txt): in turn 1 each
# statistic of the statistics mode raises its bars (the stocks and production of Ile de France against the
# map's largest, the score, quests, routes, battles, science, military strength, technologies and buildings),
# the colourings raise none; in turn 2 a left click on the barracks of Ile de France shows its garrison, and a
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
    # France is the strongest on land and at sea in its own view, and its armies and garrison in Ile de
    # France the strongest of a province; it has researched none of its level's technologies yet,
    # and of the buildings that level allows in its three provinces it uses one political (the palace) of
    # nine, no commercial of seven, and its barracks where the level allows no military one.
    "stats 1 BEPM bars 2 PROV_ILE_DE_FRANCE 100% 100% 100%\n"
    "stats 1 BEMI bars 3 PROV_ILE_DE_FRANCE 100%\n"
    "stats 1 BEDC bars 2 PROV_ILE_DE_FRANCE 0% 0% 0%\n"
    "stats 1 BEND bars 2 PROV_ILE_DE_FRANCE 0% 0% 11% 0%\n"
    "stats 1 BEER bars 0 " "stats 1 BEPP bars 0 " "stats 1 BPPM bars 0 " "stats 1 BESP bars 0 "
    "turn 1 "
    "stats 2 BEDC bars 2 PROV_ILE_DE_FRANCE 0% 0% 0%\n" "stats 2 BEND bars 2 PROV_ILE_DE_FRANCE 0% 0% 11% 0%\n"
    "stats 2 BEPM bars 2 PROV_ILE_DE_FRANCE 100% 0% 100%\n"
    # A left click on the barracks shows its garrison (content kind 2), empty at the start.
    "map 2 mapclick CUARTEL_BASICO PROV_ILE_DE_FRANCE\n" "contents 2 2 "
    "map 2 mapclick PROV_ILE_DE_FRANCE PROV_ILE_DE_FRANCE\n" "info 2 DLIP " "\"Ile-de-France\" money 120/120\n"
    "map 2 mapclick CUARTEL_BASICO PROV_ILE_DE_FRANCE\n"
    "info 2 DLIE " "\"Barracks\" upgrade \"EDIF_CUARTEL_AVANZADO\"\n"
    "map 2 mapclick Davout PROV_ILE_DE_FRANCE\n" "info 2 DLIM " " Davout"
    "end turn 3\n")
