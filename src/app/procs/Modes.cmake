target_sources(corvessa_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GameModeBaseProc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GestorModos.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadingProgress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModeParams.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModeServiceHooks.cpp
)
