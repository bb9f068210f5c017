// The battle set-up handed to the quick-battle launcher, on land or at sea.
#include "BattleLaunch.h"

#include "app/procs/GameModeBaseProc.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "core/runtime/FourCC.h"
#include "core/runtime/Random.h"
#include "frontend/LanzadorPartidaRapida.h"

namespace
{
// Turns a battle set-up into the quick-battle launcher's input, launches it and reports the
// players and units that came out. The set-up's names are first resolved to definition indices and
// written into the game's start-up data; a network battle also gets them sorted into own and
// rival. After the launch the state is read back: player kinds are set, each side's units are
// collected and counted against the set-up, and the random seed is fixed last. A fault fills
// sError through ErrorAt and returns false.
const char* TipoJugador(SBandoPrueba::ETipo eTipo)
{
    return eTipo == SBandoPrueba::kRed ? "JUGADOR_RED" : "JUGADOR_LOCAL_ORDENADOR";
}
} // namespace

// A null pRed means a battle without a network; otherwise its uBandoPropio says which side is this
// machine's. The unit lists in lanzada are appended to, so they must come in empty or the count
// check at the end fails.
bool LanzarBatalla(CGameModeBaseProc& modos, const SBatallaPrueba& batalla, SBatallaLanzada& lanzada,
                   std::string& sError, const SBatallaRed* pRed)
{
    const std::string& sFichero = batalla.sFichero;
    // These casts are not checked at run time, so each enumerator must stay paired with its type.
    // Only a missing service is caught below.
    auto* pDefs = static_cast<CCampaignDefs*>(modos.GetModeService(EModeService::Definitions));
    auto* pEstado = static_cast<CEstadoJuego*>(modos.GetModeService(EModeService::GameState));
    auto* pLanzador =
        static_cast<svcLanzadorPartidaRapida*>(modos.GetModeService(EModeService::QuickBattleLauncher));
    if (pDefs == nullptr || pEstado == nullptr || pLanzador == nullptr)
    {
        sError = ErrorAt(sFichero, 1, "the game has no campaign definitions, state or quick-battle launcher");
        return false;
    }

    svcDatosArranque& arranque = modos.GetDatosArranque();
    svcDatosArranque::SPartidaRapida& rapida = arranque.m_SPartidaRapida;
    // Clears what an earlier battle left. The unit lists below are appended to and so must start
    // empty, and a province index still at 0 after the search means that none was found.
    rapida = svcDatosArranque::SPartidaRapida{};
    rapida.TipoBatalla = batalla.bNaval ? 2 : 1;
    const StrHandle hEscenario(batalla.sEscenario.c_str());
    const uint32_t uUbicacion =
        batalla.bNaval ? sDefProvincia::UBICACION_MAR : sDefProvincia::UBICACION_TIERRA;
    // The first match wins, so the order of the definitions decides between provinces that share a
    // scenario. The location is compared too, which keeps a land battle off a sea province with
    // the same scenario.
    for (const auto& pProvincia : pDefs->GetDefProvincias().GetDefs())
        if (pProvincia->hEscenario == hEscenario && pProvincia->ubicacion == uUbicacion)
        {
            rapida.uIdxProvincia = pProvincia->uIdxIDThis;
            break;
        }
    if (rapida.uIdxProvincia == 0)
    {
        sError =
            ErrorAt(sFichero, batalla.uLineaEscenario,
                    std::string("no ") + (batalla.bNaval ? "sea" : "land") +
                        " province of the campaign definitions is fought on \"" + batalla.sEscenario + "\"");
        return false;
    }

    // The launcher's first army is the one it gives this machine's human; both get the set-up's kinds below.
    for (uint32_t uBando : {kBandoDefensor, kBandoAtacante})
    {
        // The local slots stand for the defender and the CPU slots for the attacker, whoever plays
        // them. The network part below relies on this.
        const SBandoPrueba& bando = batalla.bandos[uBando];
        svcDatosArranque::TConfigArmy& ejercito =
            uBando == kBandoDefensor ? rapida.localArmy : rapida.CPUArmy;
        svcDatosArranque::TConfigNavy& flota = uBando == kBandoDefensor ? rapida.localNavy : rapida.CPUNavy;
        // Army and navy both get the side flag and the player, whichever kind of battle it is;
        // only the matching unit list is filled.
        ejercito.bAtacante = flota.bAtacante = uBando == kBandoAtacante;
        ejercito.uIdxJugador = flota.uIdxJugador =
            pDefs->GetIdxDefsConverter().GetIdxFromID(StrHandle(bando.sJugador.c_str()), DEFCTX_JUGADORES);
        const sDefJugador* pJugador = pDefs->GetDefJugadores().GetDef(ejercito.uIdxJugador);
        // Index 0 is an unknown identifier. The definition is needed as well, because the country
        // it governs selects the unit variants.
        if (ejercito.uIdxJugador == 0 || pJugador == nullptr)
        {
            sError = ErrorAt(sFichero, bando.uLineaJugador, "no player definition " + bando.sJugador);
            return false;
        }
        // Each unit adds one entry to the index list and one to the experience list, which keeps
        // the two parallel. lineasBatallones runs parallel to batallones in the same way and gives
        // the line for a fault.
        for (size_t i = 0; i < bando.batallones.size(); ++i)
        {
            const StrHandle hUnidad(bando.batallones[i].c_str());
            // The index is that of the unit's variant for the player's country, so the same unit
            // name can give different indices on the two sides.
            const uint32_t uIdx =
                batalla.bNaval ? pDefs->GetDefBarcos().GetIdxDefPais(hUnidad, pJugador->uIdxIDPaisGobernado)
                               : pDefs->GetDefTropas().GetIdxDefPais(hUnidad, pJugador->uIdxIDPaisGobernado);
            if (uIdx == 0)
            {
                sError = ErrorAt(sFichero, bando.lineasBatallones[i],
                                 std::string(batalla.bNaval ? "the ship " : "the troop ") +
                                     bando.batallones[i] + " has no variant for " + bando.sJugador);
                return false;
            }
            (batalla.bNaval ? flota.flotas : ejercito.batallones).push_back(uIdx);
            (batalla.bNaval ? flota.experiencia : ejercito.experiencia).push_back(1);
        }
    }
    // Written in both cases, so a battle without a network clears the flag that a network battle
    // set.
    arranque.m_bPartidaRed = pRed != nullptr;
    if (pRed != nullptr)
    {
        // The network game's words: this machine's side first, as the lobby leaves them.
        svcDatosArranque::SPartidaRed& red = arranque.m_SPartidaRed;
        red = svcDatosArranque::SPartidaRed{};
        red.uTipoBatalla = rapida.TipoBatalla;
        red.uIdxProvincia = rapida.uIdxProvincia;
        // Own and rival are copies of the filled slots, so this must come after the loop above. If
        // this machine attacks, ejercitoPropio takes CPUArmy and ejercitoRival takes localArmy;
        // the fleets swap likewise.
        const bool bPropioDefiende = pRed->uBandoPropio == kBandoDefensor;
        red.ejercitoPropio = bPropioDefiende ? rapida.localArmy : rapida.CPUArmy;
        red.ejercitoRival = bPropioDefiende ? rapida.CPUArmy : rapida.localArmy;
        red.flotaPropia = bPropioDefiende ? rapida.localNavy : rapida.CPUNavy;
        red.flotaRival = bPropioDefiende ? rapida.CPUNavy : rapida.localNavy;
    }
    // The loading mode hands over to the battle too, should it update before the switch.
    arranque.m_SGameLoading.uIDGameModeToChange =
        pRed != nullptr ? FourCC(batalla.bNaval ? "NBAN" : "BATN") : FourCC(batalla.bNaval ? "NBAT" : "BATL");
    // The launcher gets the loading mode's code while that mode runs, and 0 in any other case, not
    // just when no mode is running.
    const uint32_t uModoActual = modos.GetGestorModos().IsModeRunning(FourCC("GELO")) ? FourCC("GELO") : 0;
    if (!pLanzador->Launch(uModoActual))
    {
        sError = ErrorAt(sFichero, 1, "the game refused the battle (see the log)");
        return false;
    }

    // Asked for only after a successful launch. They are stored by side, so one index serves the
    // ids, the unit lists and the set-up in the loop below.
    lanzada.jugadores[kBandoDefensor] = pLanzador->GetIDJugadorDefensor();
    lanzada.jugadores[kBandoAtacante] = pLanzador->GetIDJugadorAtacante();
    const TInfoConflicto& conflicto = pEstado->GetEscenarioBatalla()->infoEscenarioBatalla;
    for (uint32_t uBando : {kBandoDefensor, kBandoAtacante})
    {
        // In a network battle this machine's side is its computer player and the other side's orders come
        // from the other machine.
        const char* pszTipo = pRed == nullptr                ? TipoJugador(batalla.bandos[uBando].eTipo)
                              : uBando == pRed->uBandoPropio ? "JUGADOR_LOCAL_ORDENADOR"
                                                             : "JUGADOR_RED";
        // Replaces the kind that the player has after the launch. Without pRed a side set to kRed
        // still becomes a network player; with it the set-up's kinds are not used at all.
        if (SJugador* pJugador = pEstado->GetJugador(lanzada.jugadores[uBando]))
            pJugador->hTipo = StrHandle(pszTipo);
        const CIdSet& agrupaciones =
            uBando == kBandoAtacante ? conflicto.setAgrupAtacantes : conflicto.setAgrupDefensoras;
        // The ids are fleets in a naval battle and armies on land. One that the state cannot
        // resolve adds no units and so shows up in the count below.
        for (uint32_t uAgrupacion : agrupaciones)
            if (batalla.bNaval)
            {
                if (const TFlota* pFlota = pEstado->GetFlota(uAgrupacion))
                    for (uint32_t uBarco : pFlota->setBarcos)
                        lanzada.batallones[uBando].push_back(uBarco);
            }
            else if (const SEjercito* pEjercito = pEstado->GetEjercito(uAgrupacion))
                for (uint32_t uBatallon : pEjercito->setBatallones)
                    lanzada.batallones[uBando].push_back(uBatallon);
        // Only the numbers are compared: a side that asked for 5 units and got 4 is a fault.
        if (lanzada.batallones[uBando].size() != batalla.bandos[uBando].batallones.size())
        {
            sError = ErrorAt(sFichero, batalla.bandos[uBando].uLinea,
                             batalla.bNaval ? "the side's ships could not all be made"
                                            : "the side's battalions could not all be made");
            return false;
        }
    }
    // The same battle every run.
    RandomSetSeed(batalla.uSemilla);
    // With the seeding as the last step, random draws made during the launch cannot shift the
    // sequence that the battle starts with.
    return true;
}
