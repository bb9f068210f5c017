# The input tests inject SDL events into the headless window, so they see SDL's headers.
target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/InputFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MouseCursorTest.cpp
)
target_link_libraries(${CORVESSA_TEST_TARGET} PRIVATE PkgConfig::SDL2)
