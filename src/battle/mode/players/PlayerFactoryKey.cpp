// The players procs' factory keys.
#include "battle/mode/players/PlayerFactoryKey.h"

std::string PlayerFactoryKey(const std::string& tipo, bool bNaval)
{
    const char* pszModo = bNaval ? "_NAVAL" : "_BATALLA";
    // The network kind names a controller, not a key: its players are the local stand-ins of remote ones.
    if (tipo == "JUGADOR_RED")
        return std::string("JUGADOR_LOCAL_RED") + pszModo;
    return tipo + pszModo;
}
