# Benchmarks of the math library.
corvessa_benchmark(math ${CMAKE_CURRENT_LIST_DIR}/MathBench.cpp)
