target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SVariantTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptHostTest.cpp
)
