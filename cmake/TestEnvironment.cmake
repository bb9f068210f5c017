# The environment every test runs in, set on the tests themselves rather than in a test preset, so that
# `ctest --test-dir build/ci` runs them as CI does: the sanitizers' options with the leak suppressions of the
# display's system libraries, and an options folder of the build's own, so that no test reads or writes the
# options this machine's player saved. A log line naming a step as "not built" ends any program of the
# project with a failure (platform/Log.cpp), in the test's own process and in every tool a script runs.
set(CORVESSA_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "CORVESSA_LOG_FORBIDDEN=not built"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-config")
# The same without the leak check, for runs of the OpenGL driver: LeakSanitizer's exit-time thread stop can
# crash on the software driver's threads, and the driver leaves blocks in a library it has unloaded, which no
# suppression can name.
set(CORVESSA_WINDOW_TEST_ENVIRONMENT ${CORVESSA_TEST_ENVIRONMENT} "ASAN_OPTIONS=detect_leaks=0")
# Runs a command on an X server of its own (when there is a display): a test process that opens windows would
# otherwise share the input focus with every other one on the display, and lose keys and clicks to them.
set(CORVESSA_OWN_DISPLAY ${PROJECT_SOURCE_DIR}/tests/support/own-display)
# For the tests a test executable lists after it is built (ListTestSuites.cmake), read when CTest starts.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/TestEnvironment.cmake CONTENT
     "set(CORVESSA_TEST_ENVIRONMENT [==[${CORVESSA_TEST_ENVIRONMENT}]==])
set(CORVESSA_WINDOW_TEST_ENVIRONMENT [==[${CORVESSA_WINDOW_TEST_ENVIRONMENT}]==])
set(CORVESSA_OWN_DISPLAY [==[${CORVESSA_OWN_DISPLAY}]==])
")

# corvessa_test_environment(): every test the calling folder adds runs in CORVESSA_TEST_ENVIRONMENT, followed
# by its own ENVIRONMENT (whose entries win). Called once in each folder that calls add_test; the test
# TestEnvironmentOnEveryTest fails for a test left without it.
function(corvessa_test_environment)
    get_directory_property(deferred CORVESSA_TEST_ENVIRONMENT_DEFERRED)
    if(NOT deferred)
        set_directory_properties(PROPERTIES CORVESSA_TEST_ENVIRONMENT_DEFERRED TRUE)
        cmake_language(DEFER CALL corvessa_apply_test_environment)
    endif()
endfunction()

function(corvessa_apply_test_environment)
    get_directory_property(tests TESTS)
    foreach(test IN LISTS tests)
        set(environment ${CORVESSA_TEST_ENVIRONMENT})
        get_test_property(${test} ENVIRONMENT own)
        if(own)
            list(APPEND environment ${own})
        endif()
        set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
    endforeach()
endfunction()
