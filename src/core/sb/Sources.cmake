target_sources(corvessa_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/HiddenText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LocalDate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SBConstTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SBDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SBLoad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SBNode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SBNumber.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SBParser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptBlockManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundNames.cpp
)
