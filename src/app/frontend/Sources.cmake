target_sources(corvessa_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DefaultGameModeBaseProc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrontEndProcs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InterfaceDefs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModeloGestionLoadingMainProc.cpp
)
