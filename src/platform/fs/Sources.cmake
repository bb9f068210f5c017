target_sources(corvessa_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CaseFold.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocumentsFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FolderSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PathResolver.cpp
)
