corvessa_fuzzer(hive_text ${CMAKE_CURRENT_LIST_DIR}/HiveTextFuzzer.cpp)
corvessa_fuzzer(dds_texture ${CMAKE_CURRENT_LIST_DIR}/DdsTextureFuzzer.cpp)
corvessa_fuzzer(shader_assembler ${CMAKE_CURRENT_LIST_DIR}/ShaderAssemblerFuzzer.cpp)
