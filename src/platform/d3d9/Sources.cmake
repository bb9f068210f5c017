target_sources(corvessa_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/D3D9Backend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/D3D9States.cpp
    ${CMAKE_CURRENT_LIST_DIR}/D3DXSurface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/D3DXTexture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DdsReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NullD3D9.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PixelFormat.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShaderAssembler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StbImage.cpp
)
# Third-party code: compiled as it is, without the project's warnings.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/StbImage.cpp PROPERTIES COMPILE_OPTIONS "-w")
