# Tests of the math library: matrices, rotations, noise, volumes, rays and ground-plane shapes and pick lists.
target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AnglesNoiseTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Lines2DTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Matrix4Test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PickListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Polygon2DTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuaternionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RayTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VolumesTest.cpp
)
