corvessa_fuzzer(hive_text ${CMAKE_CURRENT_LIST_DIR}/HiveTextFuzzer.cpp)
