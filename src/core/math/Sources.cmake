# The math library: vectors, matrices, rotations, noise, bounding volumes, rays, ground-plane shapes and pick lists.
target_sources(corvessa_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Angles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoundsPickList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Box.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Frustum.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Lines2D.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Matrix3.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Matrix4.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Noise.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PickList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PickMesh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Plane.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Polygon2D.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Quaternion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Ray.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Shapes2D.cpp
)
