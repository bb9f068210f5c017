target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DirectXCheckTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FpuStateTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuitSignalTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartupConfigTest.cpp
)
