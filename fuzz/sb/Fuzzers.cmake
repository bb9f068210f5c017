corvessa_fuzzer(sb_parser ${CMAKE_CURRENT_LIST_DIR}/SBParserFuzz.cpp)
