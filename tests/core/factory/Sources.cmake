target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ObjectFactoryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartProcsTest.cpp
)
