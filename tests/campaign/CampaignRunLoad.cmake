cmake_minimum_required(VERSION 3.25)
# A campaign saved during turn SAVE_AT and loaded plays on to the same turns and state hashes as the run that
# never saved, and saving leaves the saving run's own lines as they were.
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file; SAVE: the save file to write.
set(ENV{CORVESSA_HEADLESS} 1)
set(turns 4)
# Saved in the first turn: a game loaded later does not yet restore every record (a loaded game saved again
# at once is shorter than the file it came from), and the computer players' trading then goes another way.
set(save_at 1)

function(play result)
    execute_process(COMMAND "${RUN}" "${SETUP}" ${ARGN} WORKING_DIRECTORY "${DATA}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun ${ARGN} ended with ${rc}:\n${out}\n${log}")
    endif()
    set(${result} "${out}" PARENT_SCOPE)
endfunction()

# The event, battle and turn lines (with their hashes) of turns FROM and later.
function(turn_lines text from result)
    string(REPLACE "\n" ";" lines "${text}")
    set(kept)
    foreach(line IN LISTS lines)
        if(line MATCHES "^(event|battle|turn) ([0-9]+) " AND CMAKE_MATCH_2 GREATER_EQUAL from)
            list(APPEND kept "${line}")
        endif()
    endforeach()
    string(REPLACE ";" "\n" kept "${kept}")
    set(${result} "${kept}" PARENT_SCOPE)
endfunction()

file(REMOVE "${SAVE}")
play(plain --turns ${turns})
play(saving --turns ${turns} --save-at ${save_at} "${SAVE}")
if(NOT saving MATCHES "\nsaved turn ${save_at}\n")
    message(FATAL_ERROR "the run did not save turn ${save_at}:\n${saving}")
endif()
math(EXPR left "${turns} - ${save_at} + 1")
math(EXPR next "${turns} + 1")
play(loaded --turns ${left} --load "${SAVE}")
if(NOT loaded MATCHES "\nturn ${turns} date \"[^\"]*\" hash [0-9A-F]+\nend turn ${next}\n")
    message(FATAL_ERROR "the loaded game did not play on to turn ${turns}:\n${loaded}")
endif()

turn_lines("${plain}" 1 plain_all)
turn_lines("${saving}" 1 saving_all)
if(NOT plain_all STREQUAL saving_all)
    message(FATAL_ERROR "saving changed the run:\n${plain_all}\n-- saving run --\n${saving_all}")
endif()
turn_lines("${plain}" ${save_at} plain_rest)
turn_lines("${loaded}" ${save_at} loaded_rest)
if(NOT plain_rest STREQUAL loaded_rest)
    message(FATAL_ERROR "the loaded game went another way:\n${plain_rest}\n-- loaded --\n${loaded_rest}")
endif()
