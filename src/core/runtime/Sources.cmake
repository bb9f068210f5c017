target_sources(corvessa_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Crc32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameTimer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogicStepCounter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Proc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProcTree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Random.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryKey.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemRegistry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextCompare.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimedRamp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UpdateRegistry.cpp
)
