// Registers the input service with the window procedure and start-up, start-up's reading of the stored video
// options, and the options service of the game modes.
#pragma once

struct SPlugins;

void RegisterInputAndOptions(SPlugins& plugins);
