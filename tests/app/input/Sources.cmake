# The input tests inject SDL events into the headless window, so they see SDL's headers.
target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/InputFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MouseCursorTest.cpp
)
target_link_libraries(${CORVESSA_TEST_TARGET} PRIVATE PkgConfig::SDL2)
# The sample's cursor definitions are checked against the images the sample-data target draws.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/MouseCursorTest.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    CORVESSA_SAMPLE_DATA="${CMAKE_CURRENT_LIST_DIR}/../../../data/sample")
if(TARGET sample-data)
    add_dependencies(${CORVESSA_TEST_TARGET} sample-data)
endif()
