# Runs one of the data tools on a small input in a fresh folder and compares what it wrote with the expected
# files, byte for byte. COMMAND the command line, its arguments separated by "|"; WORK the folder it runs in
# (emptied first); COMPARE the pairs "WRITTEN=EXPECTED" separated by "|", WRITTEN relative to WORK; EXPECT
# (optional) a regular expression its output must match.
string(REPLACE "|" ";" command "${COMMAND}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${command} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${COMMAND} ended with ${result}:\n${out}\n${err}")
endif()
if(DEFINED EXPECT AND NOT "${out}${err}" MATCHES "${EXPECT}")
    message(FATAL_ERROR "${COMMAND} did not print ${EXPECT}:\n${out}\n${err}")
endif()
string(REPLACE "|" ";" pairs "${COMPARE}")
foreach(pair IN LISTS pairs)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 written)
    list(GET pair 1 expected)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${written}" "${expected}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "${WORK}/${written} is not ${expected} (a change meant to be made is written there "
                            "with the command above)")
    endif()
endforeach()
