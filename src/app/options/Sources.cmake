target_sources(corvessa_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DatosOpcionesJuego.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DatosOpcionesVideo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OpcionesJuego.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OptionRecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TooltipSwitch.cpp
)
