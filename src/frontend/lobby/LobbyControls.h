// Registration of the multiplayer lobby pages with the object factory.
#pragma once

void RegisterLobbyControls();
