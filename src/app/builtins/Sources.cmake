target_sources(corvessa_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/BattleEffects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DefaultEnvironment.cpp
)
