// The pointer on the campaign map for campaignrun --human: "mapclick NAME [right]" presses and releases a
// button over a group's figure, the player's building of that definition (the first in the map's order of
// provinces) or a province; "mapdrag GROUP PROVINCE [held]" presses on the group, moves in steps to the
// province and releases there, unless held (the drag then goes on until the turn's end cancels it);
// "orgdrag N [M]" drags, in the open army organisation window, the dragged army's N-th battalion onto the
// other army's M-th (an exchange) or onto its first empty cell (a move). Points are found through the game
// camera and the map's picking, so the screen sees what a player's mouse would give it.
#pragma once

#include <string>

class CEstadoJuego;
class CUIGameGestMapa;
struct SEventoHumano;

/// False with the reason when the event's names stand for nothing on the screen.
bool JugarRatonMapa(const SEventoHumano& evento, const CEstadoJuego& estado, CUIGameGestMapa& mapa,
                    std::string& sError);
