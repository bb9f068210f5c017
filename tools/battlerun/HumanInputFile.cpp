// The battle tools' local human: its side and its timed UI events.
#include "HumanInputFile.h"

#include "app/procs/GameModeBaseProc.h"
#include "battle/mode/players/HumanInputFeed.h"
#include "campaign/state/EstadoJuego.h"

#include <fstream>
#include <sstream>

// Reads the whole file in binary, so the feed gets its bytes unchanged, and lets the feed parse
// them; sError is written only on failure.
bool LeerEntrada(const std::string& sFichero, CHumanInputFeed& entrada, std::string& sError)
{
    std::ifstream fichero(sFichero, std::ios::binary);
    if (!fichero)
    {
        sError = sFichero + ":1: cannot be read";
        return false;
    }
    std::ostringstream texto;
    texto << fichero.rdbuf();
    std::string sMotivo;
    if (entrada.Load(texto.str(), &sMotivo))
        return true;
    // The feed says "line N: why".
    const std::string kLinea = "line ";
    sError =
        sFichero + ":" + (sMotivo.rfind(kLinea, 0) == 0 ? sMotivo.substr(kLinea.size()) : "1: " + sMotivo);
    return false;
}


// Changes the scenario held by the game state, so the battle must be launched first; a missing
// state or scenario ends in the same message as a side without a player.
bool HacerLadoHumano(CGameModeBaseProc& modos, const std::string& sBatalla, uint32_t uBando, std::string& sError)
{
    auto* pEstado = static_cast<CEstadoJuego*>(modos.GetModeService(EModeService::GameState));
    if (pEstado != nullptr && pEstado->GetEscenarioBatalla() != nullptr &&
        MakeSideLocalHuman(pEstado->GetEscenarioBatalla()->infoEscenarioBatalla, uBando,
                           [pEstado](uint32_t uID) { return pEstado->GetJugador(uID); }))
        return true;
    sError = sBatalla + ":1: side " + std::to_string(uBando) + " has no player to make the local human";
    return false;
}
