target_sources(corvessa_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Random.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryKey.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextCompare.cpp
)
