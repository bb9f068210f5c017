target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CodePageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CrtRandTest.cpp
)
