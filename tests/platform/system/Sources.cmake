target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DirectXVersionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageBoxTest.cpp
)
