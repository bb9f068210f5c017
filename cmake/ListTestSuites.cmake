# Run after a GoogleTest executable is built: writes one add_test per run of whole suites it lists into OUTPUT.
# Inputs: EXECUTABLE, TARGET, WORKING_DIRECTORY, OUTPUT, CASES_PER_RUN.
#
# Each process start under the sanitizers costs about half a second, more than most suites take to run, so
# consecutive suites share one run until it holds about CASES_PER_RUN cases (an OpenGL case counts as five: most
# open a window and a device of their own). A run is named after its first and last suite and filtered with
# --gtest_filter=A.*:B.*; CASES_PER_RUN 0 gives every suite a run of its own.
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
endif()
if(NOT DEFINED CASES_PER_RUN)
    set(CASES_PER_RUN 0)
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# Suites in their order with the weight of their cases.
set(suites "")
foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with a dot, before any "# TypeParam" comment; case
    # lines are indented.
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        list(APPEND suites "${suite}")
        set(weight_${suite} 0)
        # LeakSanitizer's exit-time thread stop can crash on the software GL driver's threads on a busy
        # machine, failing suites whose tests all passed; the OpenGL suites run without the leak check, in
        # runs of their own.
        if(suite MATCHES "(^|/)Gl")
            set(gl_${suite} TRUE)
        else()
            set(gl_${suite} FALSE)
        endif()
    elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
        if(gl_${suite})
            math(EXPR weight_${suite} "${weight_${suite}} + 5")
        else()
            math(EXPR weight_${suite} "${weight_${suite}} + 1")
        endif()
    endif()
endforeach()
list(LENGTH suites count)
if(count EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} lists no test suite")
endif()

set(content "")
# Writes the run of the suites in `open_<kind>` and empties it.
function(close_run kind)
    set(run "${open_${kind}}")
    if(run STREQUAL "")
        return()
    endif()
    list(GET run 0 first)
    list(GET run -1 last)
    set(name "${first}")
    if(NOT first STREQUAL last)
        set(name "${first}..${last}")
    endif()
    list(TRANSFORM run APPEND ".*")
    list(JOIN run ":" filter)
    # An OpenGL run opens windows: on a display of its own, so that no other test's window takes its input
    # focus (and the keys it holds) in the middle of a case.
    set(launcher "")
    if(kind STREQUAL "gl")
        set(launcher "\"\${CORVESSA_OWN_DISPLAY}\" ")
    endif()
    string(APPEND content
        "add_test([=[${name}]=] ${launcher}\"${EXECUTABLE}\" [=[--gtest_filter=${filter}]=])\n"
        "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY \"${WORKING_DIRECTORY}\""
        " LABELS ${TARGET} COST ${weight_open_${kind}})\n")
    # The environment's lists are set by the file that includes this one (TestSuites.cmake), so that a new
    # configuration changes them without a rebuild.
    set(environment "CORVESSA_TEST_ENVIRONMENT")
    if(kind STREQUAL "gl")
        set(environment "CORVESSA_WINDOW_TEST_ENVIRONMENT")
    endif()
    string(APPEND content "set_tests_properties([=[${name}]=] PROPERTIES ENVIRONMENT \"\${${environment}}\")\n")
    set(content "${content}" PARENT_SCOPE)
    set(open_${kind} "" PARENT_SCOPE)
    set(weight_open_${kind} 0 PARENT_SCOPE)
endfunction()

foreach(kind IN ITEMS plain gl)
    set(open_${kind} "")
    set(weight_open_${kind} 0)
endforeach()
foreach(suite IN LISTS suites)
    if(gl_${suite})
        set(kind gl)
    else()
        set(kind plain)
    endif()
    # A suite never splits; it closes the run it fills.
    list(APPEND open_${kind} "${suite}")
    math(EXPR weight_open_${kind} "${weight_open_${kind}} + ${weight_${suite}}")
    if(weight_open_${kind} GREATER_EQUAL CASES_PER_RUN)
        close_run(${kind})
    endif()
endforeach()
close_run(plain)
close_run(gl)
file(WRITE "${OUTPUT}" "${content}")
