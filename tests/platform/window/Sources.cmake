# The window tests inject SDL events into the headless backend, so they see SDL's headers.
target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/EventTranslationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowFixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowTest.cpp
)
target_link_libraries(${CORVESSA_TEST_TARGET} PRIVATE PkgConfig::SDL2)
