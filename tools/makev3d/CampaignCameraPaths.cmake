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
