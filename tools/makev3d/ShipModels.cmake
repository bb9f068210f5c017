# The naval battle's ships: for each class the five models, the marker model, the nine sail animations and
# their set, the crew figures and lookout and the crew file; the sailors' animations and their two sets (own
# crew, boarders); the selection ring; the wake and reflection pictures: all from data/sources/models/barcos,
# whose barcos.py writes the sources.
set(ship_sources ${v3d_sources}/barcos)
file(GLOB ship_inputs ${ship_sources}/*.obj ${ship_sources}/*.mtl)
set(ship_outputs)

function(ship_model recipe output)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND makev3d ${ship_sources}/${recipe}.txt ${output}
        DEPENDS makev3d ${ship_sources}/${recipe}.txt ${ship_inputs}
        COMMENT "Writing the sample ships' ${recipe}")
    set(ship_outputs ${ship_outputs} ${output} PARENT_SCOPE)
endfunction()

foreach(class navio:Navio:4 fragata:Fragata:3 corbeta:Corbeta:2)
    string(REPLACE ":" ";" class ${class})
    list(GET class 0 key)
    list(GET class 1 folder)
    list(GET class 2 groups)
    set(out ${v3d_folder}/Models/Barcos/${folder})
    foreach(part casco:Casco cubierta:Cubierta velas:Velas jarcias:Jarcias banderas:Banderas marcas:Marcas
            vigia:Vigia vela_quieta:VelaQuieta vela_arriar:VelaArriar vela_soltar:VelaSoltar
            vela_recogida:VelaRecogida vela_movimiento:VelaMovimiento vela_hincha:VelaHincha
            vela_deshincha:VelaDeshincha vela_destruc:VelaDestruc vela_destrucmovimiento:VelaDestrucMovimiento)
        string(REPLACE ":" ";" part ${part})
        list(GET part 0 recipe)
        list(GET part 1 file)
        ship_model(${key}_${recipe} ${out}/${file}.V3D)
    endforeach()
    foreach(group RANGE 1 ${groups})
        ship_model(${key}_tripulante${group}_propio ${out}/Tripulante${group}Propio.V3D)
        ship_model(${key}_tripulante${group}_enemigo ${out}/Tripulante${group}Enemigo.V3D)
    endforeach()
    add_custom_command(
        OUTPUT ${out}/Marinero.tga ${out}/Abordaje.tga
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND uiart ${ship_sources}/tripulacion.txt ${out}
        DEPENDS uiart ${ship_sources}/tripulacion.txt
        COMMENT "Writing the ${folder}'s crew pictures")
    list(APPEND ship_outputs ${out}/Marinero.tga)
    foreach(copied Animaciones Tripulacion)
        add_custom_command(
            OUTPUT ${out}/${copied}.sb
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ship_sources}/${copied}${folder}.sb ${out}/${copied}.sb
            DEPENDS ${ship_sources}/${copied}${folder}.sb
            COMMENT "Copying the sample ships' ${copied}${folder}.sb")
        list(APPEND ship_outputs ${out}/${copied}.sb)
    endforeach()
endforeach()
ship_model(seleccion ${v3d_folder}/Models/Barcos/Seleccion.V3D)
# The sailors' animations are read with their set's folder, where their pictures are looked for too.
add_custom_command(
    OUTPUT ${v3d_folder}/Models/Barcos/Marinero.tga ${v3d_folder}/Models/Barcos/Abordaje.tga
    COMMAND ${CMAKE_COMMAND} -E make_directory ${v3d_folder}/Models/Barcos
    COMMAND uiart ${ship_sources}/tripulacion.txt ${v3d_folder}/Models/Barcos
    DEPENDS uiart ${ship_sources}/tripulacion.txt
    COMMENT "Writing the sailors' pictures beside their animations")
list(APPEND ship_outputs ${v3d_folder}/Models/Barcos/Marinero.tga)
foreach(sailor marinero:Marinero:Tripulacion abordaje:Abordaje:Abordaje)
    string(REPLACE ":" ";" sailor ${sailor})
    list(GET sailor 0 body)
    list(GET sailor 1 prefix)
    list(GET sailor 2 set)
    foreach(animation descansar:Descansar navegar:Navegar esperar:Esperar combatir:Combatir matar:Matar
            morir:Morir)
        string(REPLACE ":" ";" animation ${animation})
        list(GET animation 0 recipe)
        list(GET animation 1 file)
        ship_model(anim_${body}_${recipe} ${v3d_folder}/Models/Barcos/Animaciones/${prefix}${file}.V3D)
    endforeach()
    add_custom_command(
        OUTPUT ${v3d_folder}/Models/Barcos/Animaciones${set}.sb
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ship_sources}/Animaciones${set}.sb
                ${v3d_folder}/Models/Barcos/Animaciones${set}.sb
        DEPENDS ${ship_sources}/Animaciones${set}.sb
        COMMENT "Copying the sample ships' Animaciones${set}.sb")
    list(APPEND ship_outputs ${v3d_folder}/Models/Barcos/Animaciones${set}.sb)
endforeach()

add_custom_command(
    OUTPUT ${v3d_folder}/textures/estela1.tga ${v3d_folder}/textures/Reflexion.dds
    COMMAND uiart ${ship_sources}/texturas.txt ${v3d_folder}/textures
    DEPENDS uiart ${ship_sources}/texturas.txt
    COMMENT "Writing the sample ships' wake and reflection pictures")
list(APPEND ship_outputs ${v3d_folder}/textures/estela1.tga)

add_custom_target(sample-ship-models DEPENDS ${ship_outputs})
add_dependencies(sample-data sample-ship-models)
