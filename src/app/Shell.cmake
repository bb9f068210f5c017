target_sources(corvessa_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DirectXCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FpuState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameLoop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuitSignal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundHooks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Startup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartupConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SubsystemServices.cpp
)
