target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DocumentsFolderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FolderSearchTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HostFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PathResolverTest.cpp
)
