cmake_minimum_required(VERSION 3.25)
# campaignrun applies the sample's military orders once the first turn has opened: the groups change, a
# weakened battalion is filled up by a merge, the dismissed units' refunds reach their players' wealth, the
# promotion reaches the turn's history and its notice, and a second run prints the very same lines.
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file; ORDERS: the orders file.
set(ENV{CORVESSA_HEADLESS} 1)
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)

function(play result)
    execute_process(COMMAND "${RUN}" "${SETUP}" --turns 1 --orders "${ORDERS}" WORKING_DIRECTORY "${DATA}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun --orders ended with ${rc}:\n${out}\n${log}")
    endif()
    set(${result} "${out}" PARENT_SCOPE)
endfunction()

play(first)
play(second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs differ:\n${first}\n-- second run --\n${second}")
endif()

# Before the orders the Prussian armies hold three and two battalions; after them the transfer has moved one,
# a weakened battalion has been filled up, the dismissal and the dissolution have emptied and removed the
# second army, a Russian ship is gone, and the refunds have reached Prussia and Russia; the promotion's notice
# and history event close the turn.
set(expected
    "army Blucher PROV_BRANDEBURGO battalions 3\narmy Scharnhorst PROV_BRANDEBURGO battalions 2\n"
    "orders turn 1\n"
    "wealth JUG_PRUSIA 1200 600 800 4600 0\nwealth JUG_RUSIA 1300 650 800 4400 0\n"
    "order 4 transfer ok\norder 5 merge refused\norder 6 men ok\norder 7 merge ok\norder 8 dismiss ok\n"
    "order 9 dismiss ok\norder 10 promote ok\norder 11 dissolve ok\n"
    "army Blucher PROV_BRANDEBURGO battalions 4\narmy Kutuzov "
    "fleet Russian Squadron  PROV_MAR_BALTICO ships 1\n"
    "wealth JUG_PRUSIA 1235 600 800 4650 0\nwealth JUG_RUSIA 1422 712 800 4440 0\n"
    "notice 1 JUG_PRUSIA NG_CAPITAN2GENERAL 3 \"Blucher has been promoted to general.\"\n"
    "notice 1 JUG_PRUSIA Blucher has been promoted to general.\n"
    "event 1 JUG_PRUSIA 64\n"
    "turn 1 date \"January 1805\"")
expect_in_order("${first}" ${expected})
