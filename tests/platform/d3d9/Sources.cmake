target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/D3DXTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DdsReaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NullD3D9Test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShaderAssemblerTest.cpp
)
