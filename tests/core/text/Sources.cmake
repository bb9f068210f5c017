target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/KeyBindingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyNamesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LanguageFoldersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextFormatTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextTablesTest.cpp
)
