target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BattleStatisticsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartupDataTest.cpp
)
