cmake_minimum_required(VERSION 3.25)
# campaignrun with France played by the pointer on the map (Pruebas/mapa_mover.txt): in turn 2 Davout is
# dragged from Paris onto Brittany, the drop reaching the controller as the move command from 'PCEC', and in
# turn 3 he stands in Brittany. Pointer lines that do not read, name nothing on the map, or drag in an
# organisation window that is not open, fail with the file and line.
#   RUN: campaignrun; DATA: the sample data folder.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
set(ENV{CORVESSA_HEADLESS} 1)

execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA
                        --input Game/GameModes/Gestion/Pruebas/mapa_mover.txt --turns 3
                WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaignrun --input mapa_mover.txt ended with ${rc}:\n${out}\n${log}")
endif()
expect_in_order("${out}" "turn 1 " "map 2 mapdrag Davout PROV_ILE_DE_FRANCE\n" "ui 2 6 PCEC " "ui 2 25 BPTU"
                "turn 2 " "map 3 mapclick Davout PROV_BRETANYA\n" "turn 3 " "end turn 4\n")
# The drag moves the army and nothing else: no refusal, and no move at the click.
if(out MATCHES "ui 2 119 PCEC" OR out MATCHES "ui 3 6 PCEC")
    message(FATAL_ERROR "the drag was refused or the click moved:\n${out}")
endif()

set(dir "${CMAKE_CURRENT_BINARY_DIR}/CampaignRunMapaMover")
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${dir}/sin_destino.txt" "# a drag without its province\n1 3 mapdrag Davout\n")
file(WRITE "${dir}/boton.txt" "1 3 mapclick Davout left\n")
file(WRITE "${dir}/nadie.txt" "1 3 48 CMBG 1\n1 4 mapclick Nadie\n")
file(WRITE "${dir}/plaza_cero.txt" "# no battalion has place 0\n1 3 orgdrag 0\n")
file(WRITE "${dir}/sin_ventana.txt" "1 3 48 CMBG 1\n1 4 orgdrag 1\n")
foreach(case IN ITEMS "sin_destino.txt|2|a group, a province" "boton.txt|1|maybe \"right\""
                      "nadie.txt|2|Nadie names no army, fleet, building of the player or province"
                      "plaza_cero.txt|2|a battalion's place from 1" "sin_ventana.txt|2|organisation window is not open")
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 line)
    list(GET parts 2 complaint)
    execute_process(COMMAND "${RUN}" Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA
                            --input "${dir}/${name}" --turns 1
                    WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 1 OR NOT log MATCHES "${name}:${line}: [^\n]*${complaint}")
        message(FATAL_ERROR "campaignrun --input ${name} ended with ${rc}:\n${log}")
    endif()
endforeach()
