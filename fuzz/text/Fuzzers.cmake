corvessa_fuzzer(text_format ${CMAKE_CURRENT_LIST_DIR}/TextFormatFuzz.cpp)
