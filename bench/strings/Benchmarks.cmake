corvessa_benchmark(strings ${CMAKE_CURRENT_LIST_DIR}/StrHandleBench.cpp)
