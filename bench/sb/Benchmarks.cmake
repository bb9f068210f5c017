corvessa_benchmark(sb ${CMAKE_CURRENT_LIST_DIR}/SBParserBench.cpp)
