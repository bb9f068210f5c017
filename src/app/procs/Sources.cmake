target_sources(corvessa_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ControlInterfaceHooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameApp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameBaseProc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameStartupProc.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/Modes.cmake)
