# Registers the test suites of a GoogleTest executable with CTest: consecutive whole suites share one CTest
# test of about CORVESSA_TEST_CASES_PER_RUN cases ("First..Last", filtered with --gtest_filter=First.*:...;
# a suite run alone keeps its own name, "Suite" or "Prefix/Suite"). The suites are listed by running the
# executable after each build; CTest reads the list when it starts.

set(CORVESSA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListTestSuites.cmake)

function(corvessa_add_test_suites target)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D TARGET=${target}
                -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D OUTPUT=${list_file}
                -D CASES_PER_RUN=${CORVESSA_TEST_CASES_PER_RUN}
                -P ${CORVESSA_TEST_SUITES_SCRIPT}
        BYPRODUCTS ${list_file}
        VERBATIM)
    file(WRITE ${include_file}
        "include(\"${PROJECT_BINARY_DIR}/TestEnvironment.cmake\")\n"
        "if(EXISTS \"${list_file}\")\n"
        "    include(\"${list_file}\")\n"
        "else()\n"
        "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
