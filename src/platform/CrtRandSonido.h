// The sounds' own random sequence. Sounds start, end and loop by the clock, which a replayed or loaded game
// does not share: drawn from the runtime sequence, which also gives campaign identifiers and the computer
// players' choices, any sound would send the game another way.
#pragma once

namespace platform
{
/// Next value in 0..32767 of this thread's sound sequence, the runtime generator's own steps from state 1.
int CrtRandSonido();
} // namespace platform
