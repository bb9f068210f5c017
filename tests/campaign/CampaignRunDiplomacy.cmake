cmake_minimum_required(VERSION 3.25)
# campaignrun with diplomatic orders: each order answered in line order, then five turns; two runs print the
# same lines.
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file; ORDERS: the orders file.
set(ENV{CORVESSA_HEADLESS} 1)

function(play result)
    execute_process(COMMAND "${RUN}" "${SETUP}" --turns 5 --orders "${ORDERS}" WORKING_DIRECTORY "${DATA}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun ended with ${rc}:\n${out}\n${log}")
    endif()
    set(${result} "${out}" PARENT_SCOPE)
endfunction()

play(first)
play(second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs differ:\n${first}\n----\n${second}")
endif()
foreach(expected IN ITEMS
        "\norder 4 declare-war (ok|refused)\n"
        "\norder 5 message (ok|refused)\n"
        "\norder 6 message ok\n"
        "\norder 7 marry refused\n"
        "\nend turn 6\n")
    if(NOT first MATCHES "${expected}")
        message(FATAL_ERROR "no line matching \"${expected}\" in:\n${first}")
    endif()
endforeach()
