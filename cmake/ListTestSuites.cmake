# Run after a GoogleTest executable is built: writes one add_test per suite it lists into OUTPUT.
# Inputs: EXECUTABLE, TARGET, WORKING_DIRECTORY, OUTPUT.
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(suites "")
foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with a dot, before any "# TypeParam" comment.
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        string(APPEND content
            "add_test([=[${suite}]=] \"${EXECUTABLE}\" [=[--gtest_filter=${suite}.*]=])\n"
            "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY \"${WORKING_DIRECTORY}\""
            " LABELS ${TARGET})\n")
        # LeakSanitizer's exit-time thread stop can crash on the software GL driver's threads on a busy
        # machine, failing suites whose tests all passed; the OpenGL suites run without the leak check.
        if(suite MATCHES "(^|/)Gl")
            string(APPEND content
                "set_tests_properties([=[${suite}]=] PROPERTIES ENVIRONMENT \"ASAN_OPTIONS=detect_leaks=0\")\n")
        endif()
    endif()
endforeach()
list(LENGTH suites count)
if(count EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} lists no test suite")
endif()
file(WRITE "${OUTPUT}" "${content}")
