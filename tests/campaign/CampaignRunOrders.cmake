cmake_minimum_required(VERSION 3.25)
# campaignrun applies the sample's military orders: the groups change, the dismissed units' refunds reach
# their players' wealth, and a second run prints the very same lines.
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file; ORDERS: the orders file.
set(ENV{CORVESSA_HEADLESS} 1)

function(play result)
    execute_process(COMMAND "${RUN}" "${SETUP}" --turns 0 --orders "${ORDERS}" WORKING_DIRECTORY "${DATA}"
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
# the dismissal and the dissolution have emptied and removed the second army, and a Russian ship is gone.
set(expected
    "army Blucher PROV_BRANDEBURGO battalions 3\narmy Scharnhorst PROV_BRANDEBURGO battalions 2\n"
    "wealth JUG_PRUSIA 1200 600 800 4600 0\nwealth JUG_RUSIA 1300 650 800 4400 0\n"
    "order 3 transfer ok\norder 4 merge refused\norder 5 dismiss ok\norder 6 dismiss ok\norder 7 dissolve ok\n"
    "army Blucher PROV_BRANDEBURGO battalions 4\narmy Kutuzov "
    "fleet Russian Squadron  PROV_MAR_BALTICO ships 1\n"
    "wealth JUG_PRUSIA 1235 600 800 4650 0\nwealth JUG_RUSIA 1422 712 800 4440 0\n")
set(from 0)
foreach(piece IN LISTS expected)
    string(SUBSTRING "${first}" ${from} -1 rest)
    string(FIND "${rest}" "${piece}" at)
    if(at LESS 0)
        message(FATAL_ERROR "missing, in order:\n${piece}\n-- output --\n${first}")
    endif()
    string(LENGTH "${piece}" length)
    math(EXPR from "${from} + ${at} + ${length}")
endforeach()
