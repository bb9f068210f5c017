corvessa_benchmark(script ${CMAKE_CURRENT_LIST_DIR}/ScriptBench.cpp)
