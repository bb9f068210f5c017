target_sources(corvessa_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DoubleClick.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventPump.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyMap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowBackend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowStyle.cpp
)
