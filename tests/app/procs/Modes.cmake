target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GameModeBaseProcTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GestorModosTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadingProgressTest.cpp
)
