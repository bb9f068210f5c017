target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MsgQueueReceiverTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReceptorMsgTest.cpp
)
