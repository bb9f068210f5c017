// The names the screen script managers receive events under and send their orders to.
#pragma once

/// The one name the current screen manager receives game events under.
inline constexpr const char* kLuaManagerTutorialName = "LUAManagerTutorial";
inline constexpr const char* kNavalHumanPlayerName = "AIJugadorNavalHumano";
inline constexpr const char* kBattleHumanPlayerName = "AIJugadorBatallaLocalHumano";
inline constexpr const char* kBattleScreenName = "UIGameBattleMain";
