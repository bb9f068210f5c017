target_sources(corvessa_app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp)
