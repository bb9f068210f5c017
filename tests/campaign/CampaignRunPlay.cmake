# What the save-and-load scripts share: playing campaignrun and taking a run's turn lines.
#   RUN: campaignrun; DATA: the folder it runs in; SETUP: the set-up file; `common`, when set, arguments
#   every run takes first.

function(play result)
    execute_process(COMMAND "${RUN}" "${SETUP}" ${common} ${ARGN} WORKING_DIRECTORY "${DATA}"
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
