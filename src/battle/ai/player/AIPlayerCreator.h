// The object factory's entry for the computer battle player.
#pragma once

namespace game
{
/// Makes "AI_PLAYER" known to the object factory.
void RegisterAIPlayerCreator();
} // namespace game
