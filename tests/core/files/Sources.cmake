target_sources(${CORVESSA_TEST_TARGET} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ChunkStreamTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileSystemTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackBadInputTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackToolsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StreamTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../support/PackWriter.cpp
)
