target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GameAudioOptionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionsFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionsRunTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoOptionsTest.cpp
)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/OptionsRunTest.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    CORVESSA_SAMPLE_DATA="${CMAKE_CURRENT_LIST_DIR}/../../../data/sample")
