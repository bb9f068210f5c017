corvessa_fuzzer(pack_index ${CMAKE_CURRENT_LIST_DIR}/PackIndexFuzz.cpp)
corvessa_fuzzer(pack_entry ${CMAKE_CURRENT_LIST_DIR}/PackEntryFuzz.cpp)
corvessa_fuzzer(chunk_reader ${CMAKE_CURRENT_LIST_DIR}/ChunkReaderFuzz.cpp)
