target_sources(corvessa_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/IdTrie.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyedPoolList.cpp
)
