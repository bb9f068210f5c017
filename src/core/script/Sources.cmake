target_sources(corvessa_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SVariant.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptHost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptHostValues.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptLibraries.cpp
)
