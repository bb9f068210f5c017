target_sources(corvessa_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/KeyBindings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LanguageFolders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextEntryFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextFormat.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextTables.cpp
)
