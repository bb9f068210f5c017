target_sources(corvessa_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ByteStream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChunkStream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DiskStream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileSystem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FolderList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LengthPrefixedString.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MemoryBlock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MemoryStream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackEntryReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackEntryStream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackIndex.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PackName.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Packs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Stream.cpp
)
