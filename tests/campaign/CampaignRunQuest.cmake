cmake_minimum_required(VERSION 3.25)
# campaignrun with the sample's quest orders: Austria researches diplomacy, the Saxon alliance is offered two
# turns after it is known, and Austria's claim pays its wealth and raises the rewarded army; a claim of a
# quest the campaign does not hold is bad input; its reward period runs out two turns after the claim's.
# Two runs print the same lines.
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file; ORDERS: the orders file;
#   WORK: a folder for the bad order file.
set(ENV{CORVESSA_HEADLESS} 1)
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)

function(play orders turns result rc_out log_out)
    execute_process(COMMAND "${RUN}" "${SETUP}" --turns ${turns} --orders "${orders}" WORKING_DIRECTORY "${DATA}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    set(${result} "${out}" PARENT_SCOPE)
    set(${rc_out} "${rc}" PARENT_SCOPE)
    set(${log_out} "${log}" PARENT_SCOPE)
endfunction()

play("${ORDERS}" 14 first rc log)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "campaignrun --orders ended with ${rc}:\n${first}\n${log}")
endif()
play("${ORDERS}" 14 second rc log)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs differ:\n${first}\n-- second run --\n${second}")
endif()
set(expected
    "order 3 research TEC_DIPLOMACIA ok\n"
    "notice 4 JUG_AUSTRIA NG_TEC_INVESTIGADA 0 \"Our scholars have completed Diplomacy.\"\n" "turn 4 date"
    "notice 5 JUG_AUSTRIA NG_OFERTAQUEST 24 \"A great undertaking is open to us: The Saxon alliance.\"\n"
    "turn 5 date" "orders turn 11\n" "wealth JUG_AUSTRIA 2116 1345 785 8089 24\n" "order 5 claim ok\n"
    "quest QUEST_ALIANZA_SAJONA won JUG_AUSTRIA \"The Saxon alliance is sealed.\"\n"
    "army TROPA_GENERAL PROV_BAJA_AUSTRIA battalions 2\n" "wealth JUG_AUSTRIA 2016 1295 785 8089 24\n"
    "turn 11 date" "quest-end 13 QUEST_ALIANZA_SAJONA JUG_AUSTRIA\n" "turn 13 date" "end turn 15")
expect_in_order("${first}" ${expected})

set(file "${WORK}/quest_mala.txt")
file(WRITE "${file}" "claim NO_HAY_TAL JUG_AUSTRIA\n")
play("${file}" 1 out rc log)
if(rc EQUAL 0 OR NOT log MATCHES "1: no quest NO_HAY_TAL")
    message(FATAL_ERROR "a claim of an unknown quest was not refused as bad input:\n${out}\n${log}")
endif()
