// The battle tools' local human: the side made the human's (--human) and its timed UI events read from a
// file (--input).
#pragma once

#include <cstdint>
#include <string>

class CGameModeBaseProc;
class CHumanInputFeed;

/// The timed UI events of a file; a complaint is "file:line: message".
bool LeerEntrada(const std::string& sFichero, CHumanInputFeed& entrada, std::string& sError);
/// The side (0 the defenders, 1 the attackers) of the launched battle becomes the local human's; false, with
/// "SETUP:1: message" in sError, when that side has no player.
bool HacerLadoHumano(CGameModeBaseProc& modos, const std::string& sBatalla, uint32_t uBando, std::string& sError);
