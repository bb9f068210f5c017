corvessa_benchmark(files ${CMAKE_CURRENT_LIST_DIR}/FilesBench.cpp ${CMAKE_SOURCE_DIR}/tests/support/PackWriter.cpp
                   ${CMAKE_SOURCE_DIR}/tests/support/TempDir.cpp)
target_include_directories(bench_files PRIVATE ${CMAKE_SOURCE_DIR}/tests)
