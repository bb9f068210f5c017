target_sources(corvessa_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FactoryKeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadingProgress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ObjectFactory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartProcs.cpp
)
