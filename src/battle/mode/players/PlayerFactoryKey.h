// The factory key of a battle player from its controller kind and the battle's mode.
#pragma once

#include <string>

/// "JUGADOR_RED" gives the network player ("JUGADOR_LOCAL_RED_BATALLA" or "JUGADOR_LOCAL_RED_NAVAL"); any other
/// kind is followed by "_BATALLA" or "_NAVAL".
std::string PlayerFactoryKey(const std::string& tipo, bool bNaval);
