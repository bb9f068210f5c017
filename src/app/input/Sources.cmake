target_sources(corvessa_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DeviceLinks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GrxCursor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputEvents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputRegistration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MouseCursorManager.cpp
)
