target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/IdTrieTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyedPoolListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PoolListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PoolTest.cpp
)
