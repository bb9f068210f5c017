target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BattleEffectsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BuiltinNamesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadConstantsTest.cpp
)
