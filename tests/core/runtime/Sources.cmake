target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Crc32Test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameTimerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcTreeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RandomTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryKeyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemRegistryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextCompareTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimedRampTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateRegistryTest.cpp
)
