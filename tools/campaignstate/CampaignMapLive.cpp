// campaignstate map: the campaign's live map, built by the game itself, headless or drawn in a window.
#include "CampaignMapLive.h"

#include "CampaignMapPrinter.h"

#include "CampanaCarga.h"
#include "GamePlugins.h"
#include "MapaCampanaVista.h"
#include "ProcSearch.h"
#include "RunSteps.h"
#include "Screenshot.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/Startup.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameModeBaseProc.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/logic/LogicaGestionBaseProc.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/runtime/FourCC.h"
#include "core/strings/StrHandle.h"
#include "platform/system/Headless.h"
#include "render/device/GrxDevice.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <system_error>

namespace
{
/// Steps the campaign and its map get to be built; frames the picture gets to settle.
constexpr uint32_t kPasosParaEntrar = 300;
constexpr uint32_t kFramesFoto = 20;

/// A new campaign asked of the game as the main menu asks it: the start-up data, a fresh state, then the
/// campaign's loading mode from the mode now running.
bool PedirCampanaNueva(CGameModeBaseProc& modos, const std::string& sPais, std::ostream& err)
{
    // GetModeService is asked by key and its result is cast without a check, so the key and the
    // type in each cast must stay matched.
    auto* pDefs = static_cast<CCampaignDefs*>(modos.GetModeService(EModeService::Definitions));
    auto* pEstado = static_cast<CEstadoJuego*>(modos.GetModeService(EModeService::GameState));
    if (pDefs == nullptr || pEstado == nullptr)
    {
        err << "campaignstate: the game has no campaign definitions or state\n";
        return false;
    }
    svcDatosArranque& arranque = modos.GetDatosArranque();
    arranque.m_uAccion = svcDatosArranque::ACTION_NEW_SINGLE;
    // Index 0 stands for no country. It is stored on purpose when sPais is empty, and it is also
    // what the test below takes as a failed lookup.
    arranque.un.m_SCreaSingle.uLocalPlayerEmpire =
        sPais.empty() ? 0
                      : pDefs->GetIdxDefsConverter().GetIdxFromID(StrHandle(sPais.c_str()), DEFCTX_PAISES);
    // Tested before Reset, so an unknown country leaves the campaign state untouched, though the
    // start-up data have already been partly written.
    if (!sPais.empty() && arranque.un.m_SCreaSingle.uLocalPlayerEmpire == 0)
    {
        err << "campaignstate: no country " << sPais << " in the campaign definitions\n";
        return false;
    }
    arranque.m_bPartidaRed = false;
    // The flag is cleared after Reset and before the loading mode is asked for, so that mode
    // starts with a fresh state whose map data are marked as not yet initialised.
    pEstado->Reset();
    pEstado->GetDatosMapa().m_bFirstInitDone = false;
    // This only asks for the mode. The map comes into being during the steps that
    // RunLiveCampaignMap runs afterwards.
    if (!PedirModoCargaCampana(modos))
    {
        err << "campaignstate: the game refused the campaign's loading mode (see the log)\n";
        return false;
    }
    return true;
}
std::string Text(const StrHandle& h)
{
    return h ? std::string(h.Text()) : std::string("-");
}

// Prints the ground position: x and z with one decimal, the height y left out. For example (12.34,
// 5, -7.89) gives "12.3,-7.9".
std::string Punto(const TVector3& v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.1f,%.1f", static_cast<double>(v.x), static_cast<double>(v.z));
    return buffer;
}

/// The army moved as asked, its pending move, and after the owner's turn ends on the map, where its record
/// stands and the history's new move events. The army's identifier; 0, with a line on err, when a name
/// matches nothing.
uint32_t MoverEjercito(const SMapaVivo& opciones, CEstadoJuego& estado, const CCampaignDefs& defs,
                       svcMapaGestion& mapa, std::ostream& out, std::ostream& err)
{
    // Names are resolved in two stages: the converter turns a definition key into an index within
    // its context, and the state then finds the live record with that index. The records' own ids
    // are what the map service takes.
    const svcIdxDefsConverter& conversor = defs.GetIdxDefsConverter();
    CDatosMapaGestion& datos = estado.GetDatosMapa();
    const SJugador* pJugador = estado.GetJugadorPorIdxDef(
        conversor.GetIdxFromID(StrHandle(opciones.movePlayer.c_str()), DEFCTX_JUGADORES));
    // Gives the live id of a province, or 0 when the key matches no province, so that both ends of
    // the move can be tested together below.
    const auto provincia = [&](const std::string& sClave)
    {
        const sProvincia* p =
            datos.GetProvinciaPorIdxDef(conversor.GetIdxFromID(StrHandle(sClave.c_str()), DEFCTX_PROVINCIAS));
        return p != nullptr ? p->uIDThis : 0u;
    };
    const uint32_t uOrigen = provincia(opciones.moveFrom);
    const uint32_t uDestino = provincia(opciones.moveTo);
    if (pJugador == nullptr || uOrigen == 0 || uDestino == 0)
    {
        err << "campaignstate: --move names no player " << opciones.movePlayer << " or no province "
            << opciones.moveFrom << " or " << opciones.moveTo << "\n";
        return 0;
    }
    uint32_t uEjercito = 0;
    // Takes the first army in the set's order that stands in the origin province. If the player
    // has two there, only that one moves; ids without a record are skipped.
    for (const uint32_t uID : pJugador->setEjercitos)
        if (const SEjercito* p = estado.GetEjercito(uID); p != nullptr && p->actProv.uIDProvincia == uOrigen)
        {
            uEjercito = uID;
            break;
        }
    if (uEjercito == 0)
    {
        err << "campaignstate: " << opciones.movePlayer << " has no army in " << opciones.moveFrom << "\n";
        return 0;
    }
    const uint32_t uIDJugador = pJugador->uIDJugador;
    // A refusal is reported but does not end the run. The pending move is still printed, the turn
    // still ends if asked, and the army's id is still returned, because 0 is kept for names that
    // match nothing.
    const bool bPermitido = mapa.MoverAgrupacion(uEjercito, 0, uOrigen, uDestino, TVector3{}, false, false);
    out << "move " << uEjercito << " " << opciones.moveFrom << " -> " << opciones.moveTo << ": "
        << (bPermitido ? "allowed" : "refused") << "\n";
    // The pending move is read back from the map data, so this line shows what was really recorded
    // and not what was asked for.
    if (const TMovAgrupacionTurnInfo* pMov = datos.GetMovAgrupacion(uEjercito))
        out << "pending " << uEjercito << " kind " << pMov->tipo << " "
            << Text(datos.GetIDDefProvincia(pMov->uIDProvOrigen)) << " -> "
            << Text(datos.GetIDDefProvincia(pMov->uIDProvDeseada)) << " at " << Punto(pMov->vecPosDeseada) << "\n";
    else
        out << "pending none\n";
    if (!opciones.bFinTurno)
        return uEjercito;
    // The turn's history and its event count are taken before the turn ends, so that only what the
    // turn end adds is printed. With 3 events before and 5 after, the loop below starts at index 3
    // and prints two. This relies on events being appended to this same history.
    const THistorialTurn* pHistoria = datos.GetHistorialTurn(datos.GetNumHistorialTurn());
    const size_t uAntes = pHistoria != nullptr ? pHistoria->histEventos.size() : 0;
    mapa.OnFinTurnoJugador(uIDJugador);
    // The army is looked up again because ending the turn may change or remove its record; when it
    // is gone, no army line is printed.
    if (const SEjercito* p = estado.GetEjercito(uEjercito))
        out << "army " << uEjercito << " " << opciones.movePlayer << " in "
            << Text(datos.GetIDDefProvincia(p->actProv.uIDProvincia)) << "\n";
    // Army and fleet moves are left out of the history unless its mask takes them in.
    bool bEvento = false;
    // The iterator is built from begin() only now, since one taken before the turn ended could
    // have been invalidated by the added events.
    if (pHistoria != nullptr)
        for (auto it = std::next(pHistoria->histEventos.begin(), static_cast<std::ptrdiff_t>(uAntes));
             it != pHistoria->histEventos.end(); ++it)
        {
            bEvento = true;
            out << "event " << Text(estado.GetIDDefJugador(it->uIDJugador)) << " " << it->tipo;
            // The ejercitoMovido data are read for these two kinds only, the fleet's move sharing
            // them with the army's. Other events show just the player and the kind.
            if (it->tipo == THistEventos::EJERCITO_MOVIDO || it->tipo == THistEventos::FLOTA_MOVIDA)
                out << " " << Text(datos.GetIDDefProvincia(it->ejercitoMovido.uIDProvSrc)) << " -> "
                    << Text(datos.GetIDDefProvincia(it->ejercitoMovido.uIDProvDest));
            out << "\n";
        }
    if (!bEvento)
        out << "event none\n";
    return uEjercito;
}

/// Without a local human no province shows its groups; the picture after a move then takes the view of the
/// army's owner. The moved army is selected instead of the province, with the camera on where it goes.
/// False when the army has no object on the map.
bool MostrarEjercitoMovido(const CProcTree& arbol, svcMapaGestion& mapa, CProvincia& seleccion,
                           uint32_t uEjercito, uint32_t uDestino, bool bVistaDelDueno)
{
    // Each lookup depends on the one before: without the logic proc there is no military service,
    // and without the service no army object. Any gap ends in the same false result.
    const auto* pLogica = FindLiveProc<CLogicaGestionBaseProc>(&arbol.GetRoot());
    auto* pMilitar =
        pLogica != nullptr
            ? static_cast<svcGestorMilitar*>(pLogica->GetServicio(ELogicaServicio::GestorMilitar))
            : nullptr;
    CEjercito* pEjercito = pMilitar != nullptr ? pMilitar->GetEjercito(uEjercito) : nullptr;
    if (pEjercito == nullptr)
        return false;
    // The owner's view is applied before the army is selected and the camera moved. The caller
    // asks for it only when no human country was given; otherwise the human player's view stays.
    if (bVistaDelDueno)
        mapa.ActualizarVisibilidadMilitarJugador(pEjercito->GetIDJugador());
    // PrepararVistaMapa left this province selected, so it is released first and the army becomes
    // the selection.
    seleccion.Deseleccionar();
    pEjercito->Seleccionar();
    mapa.CentrarCamaraEnProvincia(uDestino, false);
    // The army's own state gives the result, so false also covers a selection that did not take
    // effect.
    return pEjercito->EstaSeleccionada();
}
} // namespace

// Starts the game inside this process, asks for a new campaign and advances the game step by step
// until the map can be shown. Then it makes the optional move and either prints the provinces
// (headless) or keeps the window running. Each failure writes its line on err before 1 is
// returned.
int RunLiveCampaignMap(const SMapaVivo& opciones, std::ostream& out, std::ostream& err)
{
    // The headless choice is made before the game starts, so that start-up already runs under it.
    if (!opciones.bVentana)
        platform::SetHeadless(true);
    else if (platform::IsHeadless() || !platform::IsDisplayAvailable())
    {
        err << "campaignstate: --window needs a display (and CORVESSA_HEADLESS unset)\n";
        return 1;
    }
    std::error_code error;
    // The working folder changes for the whole process, so from here on relative paths, the
    // screenshot's included, are resolved against the data folder.
    std::filesystem::current_path(opciones.dataFolder, error);
    if (error)
    {
        err << opciones.dataFolder << ": " << error.message() << "\n";
        return 1;
    }
    RegisterGamePlugins(Plugins());
    // Declared before juego because the game is given a pointer to its clock. Locals are destroyed
    // in reverse order, so the clock outlives the game.
    CPasosJuego pasos(opciones.bVentana);
    SGameRunOptions run;
    run.pClock = pasos.Reloj();
    CGameRun juego(run);
    // The game gets a command line holding just a program name, so the tool's own options never
    // reach it.
    const char* const argumentos[] = {"campaignstate"};
    if (!juego.Start(1, argumentos) || GetGameRoot() == nullptr)
    {
        err << "campaignstate: the game did not start (see the log)\n";
        return 1;
    }
    CProcTree& arbol = *GetGameRoot();
    CGameModeBaseProc* pModos = FindGameModeBase(arbol);
    if (pModos == nullptr || !PedirCampanaNueva(*pModos, opciones.humanCountry, err))
        return 1;
    CProvincia* pSeleccion = nullptr;
    // A step is run before each check, since the map is built by the game's own steps.
    // PrepararVistaMapa is tried only once the logic has started and provinces exist, and again on
    // the next step if it returns null. The loop ends with a selected province, after 300 steps or
    // on a quit request.
    for (uint32_t i = 0; i < kPasosParaEntrar && pSeleccion == nullptr && !IsQuitRequested(); ++i)
    {
        pasos.Paso();
        const auto* pLogica = FindLiveProc<CLogicaGestionBaseProc>(&arbol.GetRoot());
        if (pLogica != nullptr && pLogica->IsStarted() && !ProvinciasDelMapa(arbol).empty())
            pSeleccion = PrepararVistaMapa(arbol);
    }
    svcMapaGestion* pMapa = MapaDelJuego(arbol);
    auto* pDefs = static_cast<CCampaignDefs*>(pModos->GetModeService(EModeService::Definitions));
    auto* pEstado = static_cast<CEstadoJuego*>(pModos->GetModeService(EModeService::GameState));
    // The same message covers the step limit, an early quit and a service that could not be found.
    if (pSeleccion == nullptr || pMapa == nullptr || pDefs == nullptr || pEstado == nullptr)
    {
        err << "campaignstate: the campaign's map was not shown within " << kPasosParaEntrar
            << " steps (see the log)\n";
        return 1;
    }
    uint32_t uEjercito = 0;
    // MoverEjercito runs only when a player is named. Otherwise uEjercito stays 0, which further
    // down means that the province keeps the selection; 0 from the call itself is a failure
    // already reported on err.
    if (!opciones.movePlayer.empty() &&
        (uEjercito = MoverEjercito(opciones, *pEstado, *pDefs, *pMapa, out, err)) == 0)
        return 1;
    // The headless run ends here, after any move, so the printed provinces include its effects and
    // screenshotFile is not used.
    if (!opciones.bVentana)
    {
        PrintMapProvinces(*pMapa, *pEstado, *pDefs, out);
        return 0;
    }
    if (uEjercito != 0)
    {
        // The map service is asked for the army's province instead of using moveTo, because a
        // refused move need not lead there.
        const uint32_t uDestino = pMapa->GetIDProvinciaAgrupacion(0, uEjercito);
        if (!MostrarEjercitoMovido(arbol, *pMapa, *pSeleccion, uEjercito, uDestino,
                                   opciones.humanCountry.empty()))
        {
            err << "campaignstate: army " << uEjercito << " has no figure on the map to select\n";
            return 1;
        }
        out << "map shown, army " << uEjercito << " selected\n";
    }
    else
    {
        // The text may be null, and streaming a null char pointer is undefined behaviour, hence
        // the "?" in its place.
        const char* pszProvincia = StrHandleGetText(pSeleccion->GetID());
        out << "map shown, province " << (pszProvincia != nullptr ? pszProvincia : "?") << " selected\n";
    }
    if (opciones.screenshotFile.empty())
    {
        // Without a screenshot the window stays live: the game advances only through Paso, so this
        // loop keeps it drawing and responding until it is closed.
        while (!IsQuitRequested())
            pasos.Paso();
        return 0;
    }
    // The game runs on for 20 steps so that the selection and camera set above reach the picture
    // before it is saved.
    for (uint32_t i = 0; i < kFramesFoto; ++i)
        pasos.Paso();
    IGrxDevice* pDevice = GetGrxDevice();
    if (pDevice == nullptr || !GuardarFoto(*pDevice, opciones.screenshotFile))
    {
        err << opciones.screenshotFile << ":1: the screenshot could not be saved\n";
        return 1;
    }
    return 0;
}
