target_sources(corvessa_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Hive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HiveFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HiveText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Registry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryStore.cpp
)
