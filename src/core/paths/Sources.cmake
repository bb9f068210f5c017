target_sources(corvessa_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PathHelpers.cpp
)
