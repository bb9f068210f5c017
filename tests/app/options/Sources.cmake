target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GameAudioOptionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionsFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoOptionsTest.cpp
)
