cmake_minimum_required(VERSION 3.25)
# Included by the Europe campaign's checks: plays it twice with every player a computer and fails unless both
# runs print the same turns and write the same decision log, all TURNS of them; leaves the first run's output
# in first_out and its decision log (with the definitions' counts) in first_log.
#   RUN: campaignrun; DATA: the sample data folder; EUROPA: the Europe folder; TURNS: the turns to play.
set(ENV{CORVESSA_HEADLESS} 1)

function(play out_result log_result)
    execute_process(COMMAND "${RUN}" "${EUROPA}/campana.sb" --data "${EUROPA}" --turns ${TURNS}
                    WORKING_DIRECTORY "${DATA}" OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun ended with ${rc}:\n${out}\n${log}")
    endif()
    # Only the decision log and the definitions' counts: other log lines may carry what differs between runs.
    string(REGEX MATCHALL "(ai T|campaign definitions: )[^\n]*\n" lines "${log}")
    string(JOIN "" kept ${lines})
    set(${out_result} "${out}" PARENT_SCOPE)
    set(${log_result} "${kept}" PARENT_SCOPE)
endfunction()

play(first_out first_log)
play(second_out second_log)
if(NOT first_out STREQUAL second_out OR NOT first_log STREQUAL second_log)
    message(FATAL_ERROR "two runs differ:\n${first_out}\n${first_log}\n----\n${second_out}\n${second_log}")
endif()
math(EXPR last "${TURNS} + 1")
if(NOT first_out MATCHES "start date \"January 1805\"\n.*turn ${TURNS} date \"[^\"]+\" hash [0-9A-F]+\nend turn ${last}\n")
    message(FATAL_ERROR "not ${TURNS} turns played:\n${first_out}")
endif()
