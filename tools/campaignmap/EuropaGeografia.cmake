# The Europe campaign's map grown over real country outlines (tools/campaignmap/geografia.py): its cells,
# neighbours, capitals' and buildings' places, names' places and opening camera paths, with a copy of the
# rest of its sources, into CORVESSA_EUROPA_GEO in the build folder; the definitions, shapes, fog, camera
# paths and province graphs of the Europe campaign are written from there.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CORVESSA_WORLD_ATLAS ${PROJECT_SOURCE_DIR}/.deps/npm/node_modules/world-atlas/countries-50m.json)
if(NOT EXISTS ${CORVESSA_WORLD_ATLAS})
    message(FATAL_ERROR "The Europe campaign's map is drawn from the npm package world-atlas, which is not "
                        "installed: run scripts/install-deps (make deps) first; it should be at "
                        "${CORVESSA_WORLD_ATLAS}")
endif()
set(CORVESSA_EUROPA_GEO ${CMAKE_BINARY_DIR}/europa_sources CACHE INTERNAL "the Europe campaign's sources with its map")
set(europa_geo_sources ${PROJECT_SOURCE_DIR}/data/sources/campaign_europa)
file(GLOB europa_geo_inputs ${europa_geo_sources}/*.sb)
set(europa_geo_outputs ${CORVESSA_EUROPA_GEO}/map/mapa.txt ${CORVESSA_EUROPA_GEO}/map/nombres.txt
    ${CORVESSA_EUROPA_GEO}/provinces.sb ${CORVESSA_EUROPA_GEO}/capitals.sb
    ${CORVESSA_EUROPA_GEO}/building_positions.sb)
foreach(power Francia Austria Prusia Rusia Inglaterra)
    list(APPEND europa_geo_outputs ${CORVESSA_EUROPA_GEO}/camaras/Camara${power}.txt)
endforeach()
foreach(input ${europa_geo_inputs})
    get_filename_component(name ${input} NAME)
    list(APPEND europa_geo_outputs ${CORVESSA_EUROPA_GEO}/${name})
endforeach()
list(REMOVE_DUPLICATES europa_geo_outputs)
add_custom_command(
    OUTPUT ${europa_geo_outputs}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/geografia.py ${CORVESSA_WORLD_ATLAS}
        ${europa_geo_sources} ${CORVESSA_EUROPA_GEO}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/geografia.py ${europa_geo_sources}/map/regiones.txt ${europa_geo_inputs}
        ${CORVESSA_WORLD_ATLAS}
    COMMENT "Growing the Europe campaign's provinces over the country outlines"
    VERBATIM)
add_custom_target(europa-geography DEPENDS ${europa_geo_outputs})
