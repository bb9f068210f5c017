target_sources(corvessa_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DatosArranque.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GestorEstadisticas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GestorEstadisticasNaval.cpp
)
