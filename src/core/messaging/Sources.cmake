target_sources(corvessa_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MsgQueueReceiver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReceptorMsg.cpp
)
