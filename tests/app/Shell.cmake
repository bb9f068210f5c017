target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DirectXCheckTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FpuStateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuitSignalTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SampleDataTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameRunTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartupConfigTest.cpp
)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/SampleDataTest.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    CORVESSA_SAMPLE_DATA="${CMAKE_CURRENT_LIST_DIR}/../../data/sample")
