corvessa_benchmark(runtime ${CMAKE_CURRENT_LIST_DIR}/ProcTreeBench.cpp)
