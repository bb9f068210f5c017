target_sources(corvessa_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Threads.cpp
)
