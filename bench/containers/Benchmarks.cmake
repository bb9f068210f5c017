corvessa_benchmark(containers ${CMAKE_CURRENT_LIST_DIR}/ContainersBench.cpp)
