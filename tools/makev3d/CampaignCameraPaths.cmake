# The campaign's opening camera paths, one per great power, from the recipes of data/sources/campaign/camaras.
set(camera_sources ${PROJECT_SOURCE_DIR}/data/sources/campaign/camaras)
set(camera_folder ${v3d_folder}/Game/GameModes/Gestion/Camaras)
set(camera_outputs)
foreach(power Francia Austria Prusia Rusia Inglaterra)
    add_custom_command(
        OUTPUT ${camera_folder}/Camara${power}.V3D
        COMMAND ${CMAKE_COMMAND} -E make_directory ${camera_folder}
        COMMAND makev3d ${camera_sources}/Camara${power}.txt ${camera_folder}/Camara${power}.V3D
        DEPENDS makev3d ${camera_sources}/Camara${power}.txt
        COMMENT "Writing the campaign's opening camera path Camara${power}.V3D")
    list(APPEND camera_outputs ${camera_folder}/Camara${power}.V3D)
endforeach()
add_custom_target(sample-campaign-cameras DEPENDS ${camera_outputs})
add_dependencies(sample-data sample-campaign-cameras)

# The Europe campaign's, written with its map (EuropaGeografia.cmake), into its own folder (searched first).
set(europa_camera_sources ${CORVESSA_EUROPA_GEO}/camaras)
set(europa_camera_folder ${PROJECT_SOURCE_DIR}/data/europa/Game/GameModes/Gestion/Camaras)
set(europa_camera_outputs)
foreach(power Francia Austria Prusia Rusia Inglaterra)
    add_custom_command(
        OUTPUT ${europa_camera_folder}/Camara${power}.V3D
        COMMAND ${CMAKE_COMMAND} -E make_directory ${europa_camera_folder}
        COMMAND makev3d ${europa_camera_sources}/Camara${power}.txt ${europa_camera_folder}/Camara${power}.V3D
        DEPENDS makev3d europa-geography ${europa_camera_sources}/Camara${power}.txt
        COMMENT "Writing the Europe campaign's opening camera path Camara${power}.V3D")
    list(APPEND europa_camera_outputs ${europa_camera_folder}/Camara${power}.V3D)
endforeach()
add_custom_target(europa-campaign-cameras DEPENDS ${europa_camera_outputs})
add_dependencies(sample-data europa-campaign-cameras)
