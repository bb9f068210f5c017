cmake_minimum_required(VERSION 3.25)
# campaignrun refuses orders naming units and groups the campaign does not hold: each run stops at the first
# such line with "file:line: message" and a failing exit code, having applied the lines before it.
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file; WORK: a folder for the order files.
set(ENV{CORVESSA_HEADLESS} 1)

function(expect_refusal name lines message)
    set(file "${WORK}/${name}.txt")
    file(WRITE "${file}" "${lines}")
    execute_process(COMMAND "${RUN}" "${SETUP}" --turns 1 --orders "${file}" WORKING_DIRECTORY "${DATA}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(rc EQUAL 0)
        message(FATAL_ERROR "${name}: campaignrun accepted the orders:\n${out}")
    endif()
    string(FIND "${log}" "${file}:${message}" at)
    if(at LESS 0)
        message(FATAL_ERROR "${name}: no \"${file}:${message}\" in:\n${log}")
    endif()
    set(last_out "${out}" PARENT_SCOPE)
endfunction()

expect_refusal(battalion "promote 1556\ndismiss battalion 999999\n" "2: no battalion 999999")
string(FIND "${last_out}" "order 1 promote ok" at)
if(at LESS 0)
    message(FATAL_ERROR "the line before the unknown unit was not applied:\n${last_out}")
endif()
expect_refusal(ship "# a comment\ndismiss ship 4294967296\n" "2: no ship 4294967296")
expect_refusal(army "transfer army 18080 Nadie\n" "1: no army Nadie")
expect_refusal(fleet "join-fleets Ninguna Otra\n" "1: no fleet Ninguna")
expect_refusal(merchant "sail 999999 PUERTO_LONDRES\n" "1: no merchant ship 999999")
expect_refusal(province "march Charles PROV_ATLANTIDA\n" "1: no province PROV_ATLANTIDA")
