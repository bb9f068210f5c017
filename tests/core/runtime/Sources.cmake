target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RandomTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryKeyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextCompareTest.cpp
)
