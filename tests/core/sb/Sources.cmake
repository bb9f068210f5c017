target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SBTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SBParserTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SBNodeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SBIncludeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SharedHelpersTest.cpp
)
