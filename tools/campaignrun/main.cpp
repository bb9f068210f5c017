// campaignrun: enters the campaign in the game and prints its start. It starts the game as the game does,
// fills the start-up data from a set-up file, clears the campaign's first initialisation as the main menu
// does for a new campaign, enters the campaign through the loading mode and prints the players in turn
// order and the start date.
//
//   campaignrun SETUP [--turns N] [--window] [--save-at N FILE] [--load FILE] [--orders FILE]
//               [--screenshot TURN FILE [--screenshot-step STEP]]... [--battles] [--human PLAYER [--input
//               FILE]] [--data FOLDER] [--cheats MASK]
//
// --data searches FOLDER before the data folder the game runs in: a campaign of its own (its start file,
// definitions and map) over the sample's common data.
// --window runs the game's own frames in a window (its loading screen while the campaign is entered) instead
// of headless logic steps. Turns are played by the turn driver; each closed campaign turn prints the
// history's events and battles, then "turn T date "TEXT" hash XXXXXXXX" with the state's hash, so that a
// loaded game can be compared with the one that went on, and the run ends with "end turn T". --save-at saves
// the game to FILE during turn N, once its first player's turn has opened, as a human saves; --load enters
// the campaign from a save instead of a new one, and the set-up file then gives only the turns to play. The
// start prints one line per army and fleet; --orders applies a file of military orders (OrdenesMilitares.h)
// once the turn each waits for has opened (the first turn played unless the file names another), so that what
// they change reaches that turn's history, between the players' wealth and the groups and wealth they leave;
// its diplomatic orders (OrdenesDiplomaticas.h) are applied among them in line order. Orders waiting for a
// turn the run does not play are bad input. A diplomatic state's event names the other side and the state,
// and the notices the players received during a turn print, as they come, before its line as "notice T PLAYER
// TEXT", each after "notice T PLAYER KEY KIND "TEXT"". The file's production orders (OrdenesProduccion.h) are
// given once their player's turn of their turn has opened. --screenshot (with
// --window) writes the frame in which the third player of turn TURN opens its turn, the turn viewer showing
// who has played, as a PNG or a BMP file as its name ends; with --human, --screenshot-step takes instead the
// frame drawn at that step of the human's turn in turn TURN (counted as its events are), so that what the
// events before it opened shows; each --screenshot takes a picture of its own, its --screenshot-step after
// it. A set-up's "ORDENES" names an orders file played
// when the command line names none. Each battle of a closed turn prints
// "battle T PROVINCE result R attacker A defender D fought|automatic", then "losses T PROVINCE attacker B M S
// defender B M S" with the battalions, men and ships each side lost as the history records them; --battles
// hands every conflict whose sides both have units to the battle mode, land or naval, fought by the computer
// players, answering the driver's questions as a user would; a naval battle of the local human, when no
// events of its own drive it, has the human's fleet played by the computer (BatallaNavalRun.h). Once the
// campaign has taken a fought battle's result back it prints "returned T PROVINCE" and every army and fleet.
// The questions a conflict puts to a local human are answered as a player taking the automatic course would.
// --human plays that player's definition as the local human at the campaign map, its turns ended only by
// its own events: --input gives them as timed UI events (HumanoMapaRun.h), those of a battle it chooses to
// fight among them.
// Royal weddings print before their turn's line as "betrothal T PLAYER PARTNER" and "wedding T PLAYER
// PARTNER" (BodasVistas.h); a won quest's reward period, when it runs out, as "quest-end T QUEST PLAYER"
// (QuestsVistas.h); a new merchant ship as "merchant T PLAYER SHIP" (MercantesVistos.h).
// --cheats adds its bits to the campaign state's cheat word as the campaign starts (new or loaded): 0x1000
// ends a campaign on points at the human's next turn, by the scores, without playing out its turns.
//
// Exit codes: 0 the campaign started, 1 bad input or a campaign that did not start, 2 a bad command line or
// an option not available.
#include "AvisosVistos.h"
#include "BarrasVistas.h"
#include "VistaProvincia.h"
#include "BatallaNavalRun.h"
#include "BodasVistas.h"
#include "CampaignSetup.h"
#include "CampanaCarga.h"
#include "GamePlugins.h"
#include "GruposRegistro.h"
#include "HumanoMapaRun.h"
#include "MercantesVistos.h"
#include "OrdenesDiplomaticas.h"
#include "OrdenesMilitares.h"
#include "OrdenesProduccion.h"
#include "ProcSearch.h"
#include "QuestsVistas.h"
#include "RunSteps.h"
#include "Screenshot.h"
#include "ViajeCamara.h"
#include "core/files/FileSystem.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/Startup.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameModeBaseProc.h"
#include "campaign/diplomacy/CompositorMsgDiplomaticos.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/PartidaGuardada.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign/turn/driver/AIGestionControlBaseProc.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "campaign/turn/driver/AIGestionJugadorHumanoAutomatico.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/turn/driver/GestorCalendario.h"
#include "campaign/turn/logic/LogicaGestionBaseProc.h"
#include "campaign/turn/driver/OrganizadorTurnos.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "core/runtime/FourCC.h"
#include "core/runtime/Random.h"
#include "graphics/camera/Camera.h"
#include "platform/CrtRand.h"
#include "platform/system/Headless.h"
#include "render/device/GrxDevice.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
/// Steps the game may take to switch into the campaign (its loading screens count some).
constexpr uint32_t kPasosParaEntrar = 300;
/// Logic steps a campaign turn may take at the map before the run gives up on it; the steps of its battles
/// count apart, each battle against its own limit (an hour of battle time).
constexpr uint32_t kPasosPorTurno = 2000;
constexpr uint32_t kPasosPorBatalla = 36000;
/// The turn driver's order file, until the turn driver reads it from its own definition.
constexpr const char* kOrdenTurnos = "Game/GameModes/Gestion/OrdenTurnos.sb";
constexpr const char* kFormatoFecha = "LTEXT_UI_PANELRIQUEZAS_FORMATOFECHA";

struct SOpciones
{
    std::string sCampana;
    int64_t iTurnos = -1; ///< -1: the set-up's
    bool bVentana = false;
    int64_t iGuardarEn = -1; ///< -1: no save
    std::string sGuardar;
    std::string sCargar;
    std::string sOrdenes;
    struct SFoto
    {
        int64_t iTurno = 0;
        int64_t iPaso = -1; ///< the human's step of the screenshot; -1: the third player's opening
        std::string sFichero;
        bool bHecha = false;
    };
    std::vector<SFoto> fotos;
    bool bBatallas = false;
    std::string sRutas; ///< the player whose routes are drawn; empty: none
    std::string sBarras; ///< the province whose comparison chart is shown close; empty: none
    std::string sMirar;  ///< the province the camera is brought close over; empty: none
    bool bLejos = false; ///< the camera zoomed out as far as it goes
    std::string sHumano; ///< the player definition played at the map; empty: none
    std::string sEntrada;
    std::string sDatos; ///< a folder searched before the game's own; empty: none
    uint32_t uCheats = 0; ///< bits added to the campaign state's cheat word
};

int Uso(const char* pszPrograma, const std::string& sMotivo)
{
    if (!sMotivo.empty())
        std::fprintf(stderr, "%s: %s\n", pszPrograma, sMotivo.c_str());
    std::fprintf(sMotivo.empty() ? stdout : stderr,
                 "usage: %s SETUP [--turns N] [--window] [--save-at N FILE] [--load FILE] [--orders FILE] "
                 "[--screenshot TURN FILE [--screenshot-step STEP]] [--battles] [--routes PLAYER] [--bars PROVINCE] [--look PROVINCE] [--far] "
                 "[--human PLAYER [--input FILE]] [--data FOLDER] [--cheats MASK]\n",
                 pszPrograma);
    return sMotivo.empty() ? 0 : 2;
}

int LeerOpciones(int argc, char** argv, SOpciones& opciones)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        if (sArg == "--help")
            return Uso(argv[0], "");
        if (sArg == "--battles")
            opciones.bBatallas = true;
        else if (sArg == "--window")
            opciones.bVentana = true;
        else if (sArg == "--far")
            opciones.bLejos = true;
        else if (sArg == "--load")
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return Uso(argv[0], "--load needs a save file");
            opciones.sCargar = argv[++i];
        }
        else if (sArg == "--routes")
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return Uso(argv[0], "--routes needs a player");
            opciones.sRutas = argv[++i];
        }
        else if (sArg == "--bars" || sArg == "--look")
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return Uso(argv[0], sArg + " needs a province");
            (sArg == "--bars" ? opciones.sBarras : opciones.sMirar) = argv[++i];
        }
        else if (sArg == "--human" || sArg == "--input")
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return Uso(argv[0], sArg == "--human" ? "--human needs a player" : "--input needs an events file");
            (sArg == "--human" ? opciones.sHumano : opciones.sEntrada) = argv[++i];
        }
        else if (sArg == "--data")
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return Uso(argv[0], "--data needs a folder");
            opciones.sDatos = argv[++i];
            if (opciones.sDatos.back() != '/')
                opciones.sDatos += '/';
        }
        else if (sArg == "--orders")
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return Uso(argv[0], "--orders needs an orders file");
            opciones.sOrdenes = argv[++i];
        }
        else if (sArg == "--save-at")
        {
            char* pFin = nullptr;
            const long long iValor = i + 2 < argc ? std::strtoll(argv[i + 1], &pFin, 10) : -1;
            if (i + 2 >= argc || pFin == argv[i + 1] || *pFin != '\0' || iValor < 0 || iValor > INT32_MAX ||
                argv[i + 2][0] == '\0')
                return Uso(argv[0], "--save-at needs a turn and a save file");
            opciones.iGuardarEn = iValor;
            opciones.sGuardar = argv[i + 2];
            i += 2;
        }
        else if (sArg == "--screenshot")
        {
            char* pFin = nullptr;
            const long long iValor = i + 2 < argc ? std::strtoll(argv[i + 1], &pFin, 10) : -1;
            if (i + 2 >= argc || pFin == argv[i + 1] || *pFin != '\0' || iValor < 1 || iValor > INT32_MAX)
                return Uso(argv[0], "--screenshot needs a turn from 1 and a picture file");
            opciones.fotos.push_back({iValor, -1, argv[i + 2], false});
            if (!TieneExtension(opciones.fotos.back().sFichero, ".png") &&
                !TieneExtension(opciones.fotos.back().sFichero, ".bmp"))
                return Uso(argv[0], "--screenshot writes a .png or a .bmp file");
            i += 2;
        }
        else if (sArg == "--screenshot-step")
        {
            char* pFin = nullptr;
            const long long iValor = i + 1 < argc ? std::strtoll(argv[i + 1], &pFin, 10) : -1;
            if (i + 1 >= argc || pFin == argv[i + 1] || *pFin != '\0' || iValor < 0 || iValor > INT32_MAX)
                return Uso(argv[0], "--screenshot-step needs a step from 0");
            if (opciones.fotos.empty())
                return Uso(argv[0], "--screenshot-step times the --screenshot of a --human run");
            opciones.fotos.back().iPaso = iValor;
            ++i;
        }
        else if (sArg == "--cheats")
        {
            // Decimal or 0x hexadecimal, as the cheat bits are written.
            char* pFin = nullptr;
            const unsigned long long uValor = i + 1 < argc ? std::strtoull(argv[i + 1], &pFin, 0) : 0;
            if (i + 1 >= argc || pFin == argv[i + 1] || *pFin != '\0' || argv[i + 1][0] == '-' || uValor == 0 ||
                uValor > UINT32_MAX)
                return Uso(argv[0], "--cheats needs a mask of cheat bits from 1 to 0xFFFFFFFF");
            opciones.uCheats |= static_cast<uint32_t>(uValor);
            ++i;
        }
        else if (sArg == "--turns")
        {
            char* pFin = nullptr;
            const long long iValor = i + 1 < argc ? std::strtoll(argv[i + 1], &pFin, 10) : -1;
            if (i + 1 >= argc || pFin == argv[i + 1] || *pFin != '\0' || iValor < 0 || iValor > INT32_MAX)
                return Uso(argv[0], "--turns needs a number of turns");
            opciones.iTurnos = iValor;
            ++i;
        }
        else if (sArg.rfind("--", 0) == 0 || !opciones.sCampana.empty())
            return Uso(argv[0], "unknown argument " + sArg);
        else
            opciones.sCampana = sArg;
    }
    if (opciones.sCampana.empty())
        return Uso(argv[0], "no set-up file");
    if (!opciones.fotos.empty() && !opciones.bVentana)
        return Uso(argv[0], "--screenshot draws only with --window");
    if (opciones.sHumano.empty() && std::any_of(opciones.fotos.begin(), opciones.fotos.end(),
                                                [](const SOpciones::SFoto& f) { return f.iPaso >= 0; }))
        return Uso(argv[0], "--screenshot-step times the --screenshot of a --human run");
    if (!opciones.sRutas.empty() && !opciones.bVentana)
        return Uso(argv[0], "--routes draws only with --window");
    if (!opciones.sBarras.empty() && !opciones.bVentana)
        return Uso(argv[0], "--bars draws only with --window");
    if (!opciones.sMirar.empty() && !opciones.bVentana)
        return Uso(argv[0], "--look draws only with --window");
    if (opciones.bLejos && (!opciones.bVentana || !opciones.sMirar.empty()))
        return Uso(argv[0], "--far draws only with --window, and not with --look");
    if (!opciones.sEntrada.empty() && opciones.sHumano.empty())
        return Uso(argv[0], "--input drives the player of --human");
    return -1;
}

/// The battles fought in a battle mode, by turn and place in the turn's battles; the others were resolved
/// automatically. Two battles of one province in a turn are told apart.
std::set<std::pair<uint32_t, size_t>> g_BatallasLibradas;

/// Where the history writes the next battle: the turn of its last entry and the battles it holds.
std::pair<uint32_t, size_t> SiguienteBatalla(CEstadoJuego& estado)
{
    CDatosMapaGestion& datos = estado.GetDatosMapa();
    const uint32_t uTurno = datos.GetNumHistorialTurn();
    const THistorialTurn* pEntrada = uTurno != 0 ? datos.GetHistorialTurn(uTurno) : nullptr;
    return {uTurno, pEntrada != nullptr ? pEntrada->histBatalla.size() : 0};
}

void AnotarBatalla(void* pContexto, const THistBatalla& /*batalla*/, bool bLibrada)
{
    if (!bLibrada)
        return;
    // Told once the battle is written: it is the last of its turn.
    std::pair<uint32_t, size_t> donde = SiguienteBatalla(*static_cast<CEstadoJuego*>(pContexto));
    if (donde.second > 0)
        g_BatallasLibradas.insert({donde.first, donde.second - 1});
}

CBodasVistas g_Bodas;
CQuestsVistas g_Quests;
CMercantesVistos g_Mercantes;

/// Prints the history's events and battles of a finished campaign turn, its new notices and weddings, then
/// its line.
void ImprimeTurno(CEstadoJuego& estado, const svcGestorCalendario& calendario, uint32_t uTurno,
                  CAvisosVistos& avisos)
{
    CDatosMapaGestion& datos = estado.GetDatosMapa();
    if (const THistorialTurn* pEntrada = datos.GetHistorialTurn(uTurno);
        pEntrada != nullptr && uTurno <= datos.GetNumHistorialTurn())
    {
        for (const THistEventos& evento : pEntrada->histEventos)
        {
            std::printf("event %u %s %d", uTurno, estado.GetIDDefJugador(evento.uIDJugador).Text(), evento.tipo);
            if (evento.tipo == THistEventos::ESTADO_DIPLOMATICO)
                std::printf(" %s %s", estado.GetIDDefJugador(evento.estadoDiplomatico.uIDJugDest).Text(),
                            NombreEstadoDiplomatico(evento.estadoDiplomatico.estado));
            std::printf("\n");
        }
        size_t i = 0;
        for (const THistBatalla& batalla : pEntrada->histBatalla)
        {
            std::printf("battle %u %s result %d attacker %s defender %s %s\n", uTurno,
                        StrHandleGetText(batalla.uIDProv), batalla.resultado,
                        estado.GetIDDefJugador(batalla.uIDJugAtacante).Text(),
                        estado.GetIDDefJugador(batalla.uIDJugDefensor).Text(),
                        g_BatallasLibradas.count({uTurno, i++}) != 0 ? "fought" : "automatic");
            const TInfoBajasHistBatalla& a = batalla.bajasJugAtacante;
            const TInfoBajasHistBatalla& d = batalla.bajasJugDefensor;
            std::printf("losses %u %s attacker %u %u %u defender %u %u %u\n", uTurno,
                        StrHandleGetText(batalla.uIDProv), a.uNumBatallones, a.uNumUnidades, a.uNumBarcos,
                        d.uNumBatallones, d.uNumUnidades, d.uNumBarcos);
        }
    }
    avisos.Tomar(estado, &uTurno);
    g_Bodas.Tomar(estado, &uTurno);
    g_Quests.Tomar(estado, &uTurno);
    g_Mercantes.Tomar(estado, &uTurno);
    std::printf("turn %u date \"%s\" hash %08X\n", uTurno,
                calendario.GetTextoFechaTurno(uTurno, StrHandle(kFormatoFecha)).Text(), HashEstado(estado));
}

/// Saves where a human saves: in the turn asked for, once its first player's turn has opened. A game saved
/// between two campaign turns would resume without that turn's start hooks. Called as the last start hook
/// returns, before a computer player plans: its plan is not saved and a loaded game plans the turn afresh,
/// so a save taken after its first action would play on another way. Called after every step as well, for
/// a driver whose last hook slot is empty.
bool GuardarSiToca(const SOpciones& opciones, CEstadoJuego& estado, bool& bGuardado)
{
    const CDatosMapaGestion& datos = estado.GetDatosMapa();
    const TInfoActBloqueTurno& act = datos.m_InfoActBloqueTurno;
    if (bGuardado || opciones.iGuardarEn != static_cast<int64_t>(datos.m_uActTurn) || act.iIdxActBloque != 0 ||
        act.iIdxActJugador != 0)
        return true;
    bGuardado = true;
    const uint32_t uTurno = datos.m_uActTurn;
    if (!GuardarPartida(estado, StrHandle(opciones.sGuardar.c_str())))
    {
        std::fprintf(stderr, "campaignrun: the game could not be saved to %s (see the log)\n",
                     opciones.sGuardar.c_str());
        return false;
    }
    std::printf("saved turn %u\n", uTurno);
    return true;
}

/// The picture asked for: the frame in which the turn's third player has opened its turn (each player is a
/// block of the turn), so that the turn viewer shows players that have played and players still to come;
/// with a step, the frame of that step of the human's turn.
bool FotoSiToca(std::vector<SOpciones::SFoto>& fotos, const CEstadoJuego& estado,
                const CHumanoMapaRun* pHumano)
{
    const CDatosMapaGestion& datos = estado.GetDatosMapa();
    for (SOpciones::SFoto& foto : fotos)
    {
        if (foto.bHecha || foto.iTurno != static_cast<int64_t>(datos.m_uActTurn))
            continue;
        if (foto.iPaso >= 0 ? pHumano == nullptr || pHumano->PasosEnTurno(datos.m_uActTurn) < foto.iPaso
                            : datos.m_InfoActBloqueTurno.iIdxActBloque < 2)
            continue;
        foto.bHecha = true;
        IGrxDevice* pDevice = GetGrxDevice();
        if (pDevice == nullptr || !GuardarFoto(*pDevice, foto.sFichero))
        {
            std::fprintf(stderr, "%s:1: the screenshot could not be saved\n", foto.sFichero.c_str());
            return false;
        }
        if (foto.iPaso >= 0)
            std::printf("screenshot turn %u step %lld\n", datos.m_uActTurn,
                        static_cast<long long>(foto.iPaso));
        else
            std::printf("screenshot turn %u\n", datos.m_uActTurn);
    }
    return true;
}

/// The orders of the file, military and diplomatic, each applied once its turn has opened.
struct SOrdenesRun
{
    std::string sFichero;
    std::vector<SOrdenMilitar> militares;
    std::vector<SOrdenMilitar> diplomaticas;
    std::vector<SOrdenMilitar> produccion; ///< each given when its player's turn opens
    CLogicaGestionBaseProc* pLogica = nullptr;
    const CCampaignDefs* pDefs = nullptr;
    STurnoJugadorVisto vistoProduccion;
    uint32_t uPrimero = 1; ///< the first turn played, that of the orders before any turn line
    CHumanoMapaRun* pHumano = nullptr; ///< the human at the map, with --human

    bool Vacias() const { return militares.empty() && diplomaticas.empty() && produccion.empty(); }
    uint32_t Turno(const SOrdenMilitar& orden) const { return orden.uTurno != 0 ? orden.uTurno : uPrimero; }
    /// The first order that waits for a turn outside those played; null when none.
    const SOrdenMilitar* FueraDe(uint32_t uUltimo) const
    {
        for (const auto* p : {&militares, &diplomaticas, &produccion})
            for (const SOrdenMilitar& orden : *p)
                if (Turno(orden) < uPrimero || Turno(orden) > uUltimo)
                    return &orden;
        return nullptr;
    }
};

/// Applies the orders that wait for the turn, in the order of their lines, between the players' wealth and
/// the groups and wealth they leave; false with the complaint printed.
bool Ordenes(const SOrdenesRun& run, uint32_t uTurno, CEstadoJuego& estado)
{
    auto deTurno = [&run, uTurno](const std::vector<SOrdenMilitar>& todas)
    {
        std::vector<SOrdenMilitar> estas;
        for (const SOrdenMilitar& orden : todas)
            if (run.Turno(orden) == uTurno)
                estas.push_back(orden);
        return estas;
    };
    const std::vector<SOrdenMilitar> militares = deTurno(run.militares);
    const std::vector<SOrdenMilitar> diplomaticas = deTurno(run.diplomaticas);
    if (militares.empty() && diplomaticas.empty())
        return true;
    CLogicaGestionBaseProc& logica = *run.pLogica;
    auto* pMilitar = static_cast<svcGestorMilitar*>(logica.GetServicio(ELogicaServicio::GestorMilitar));
    auto* pDiplomacia = static_cast<svcGestorDiplomacia*>(logica.GetServicio(ELogicaServicio::GestorDiplomacia));
    auto* pHerederos = static_cast<svcGestorHerederos*>(logica.GetServicio(ELogicaServicio::GestorHerederos));
    const auto* pCompositor = static_cast<const svcCompositorMsgDiplomaticos*>(
        logica.GetServicio(ELogicaServicio::CompositorMsgDiplomaticos));
    if ((!militares.empty() && pMilitar == nullptr) || (!diplomaticas.empty() && pDiplomacia == nullptr))
    {
        std::fprintf(stderr, "campaignrun: the campaign has no %s service for the orders\n",
                     pMilitar == nullptr ? "military" : "diplomacy");
        return false;
    }
    std::printf("orders turn %u\n", uTurno);
    ImprimirRiquezas(estado);
    std::string sError;
    size_t i = 0;
    size_t j = 0;
    while (i < militares.size() || j < diplomaticas.size())
    {
        const bool bMilitar =
            j >= diplomaticas.size() || (i < militares.size() && militares[i].uLinea < diplomaticas[j].uLinea);
        if (bMilitar ? !AplicarOrdenesMilitares(run.sFichero, {militares[i++]}, *pMilitar, estado, sError,
                                                static_cast<svcGestorComercial*>(
                                                    logica.GetServicio(ELogicaServicio::GestorComercial)),
                                                static_cast<svcMapaGestion*>(
                                                    logica.GetServicio(ELogicaServicio::MapaGestion)))
                     : !AplicarOrdenDiplomatica(run.sFichero, diplomaticas[j++], *pDiplomacia, pHerederos,
                                                pCompositor, estado, sError))
        {
            std::fprintf(stderr, "%s\n", sError.c_str());
            return false;
        }
    }
    ImprimirAgrupaciones(estado);
    ImprimirRiquezas(estado);
    return true;
}

/// The orders of the turn, once its first player's turn has opened (as a human gives them).
bool OrdenesSiToca(const SOrdenesRun& run, CEstadoJuego& estado, uint32_t& uAplicado)
{
    const CDatosMapaGestion& datos = estado.GetDatosMapa();
    const TInfoActBloqueTurno& act = datos.m_InfoActBloqueTurno;
    if (run.Vacias() || uAplicado >= datos.m_uActTurn || act.iIdxActBloque != 0 || act.iIdxActJugador != 0)
        return true;
    uAplicado = datos.m_uActTurn;
    return Ordenes(run, uAplicado, estado);
}

/// Answers the conflict question the turn driver put to the human as a player taking the automatic course
/// would: meet a fleet and make no evasion attempt, resolve the conflict automatically (fight a land one with
/// --battles), pursue no one, keep faith with a freed country, reject diplomatic proposals, and OK on notices
/// and statistics; a question the human's events answer is left to them.
void ResponderConflictos(bool bBatallas, CHumanoMapaRun* pHumano, const CEstadoJuego& estadoJuego)
{
    auto* pControl = FindLiveProc<CAIGestionControlBaseProc>(&GetGameRoot()->GetRoot());
    if (pControl == nullptr)
        return;
    constexpr uint32_t kLibrar = 128; // also OK
    constexpr uint32_t kAutomatica = 129;
    constexpr uint32_t kNo = 131;
    constexpr uint32_t kRechazarMensaje = 257; // the diplomatic box's second button
    constexpr uint32_t kCerrar = CAIGestionControlBaseProc::kMsgCloseDialogo;
    // Headless steps do not move the opening camera path on; the user cuts it short with Escape.
    const CAIGestionControlBaseProc::sCtrlStateInfo& estado = pControl->GetCtrlStateInfo();
    if (estado.actState == CAIGestionControlBaseProc::kArranque &&
        estado.actSubState == CAIGestionControlBaseProc::kSubEsperaCamara)
        pControl->OnMensajeUI(FourCC("GESC"), CAIGestionControlBaseProc::kMsgKeyUp, 0);
    // Nor does the camera's travel to a conflict: it ends at once, where it would have arrived.
    if (estado.actState == CAIGestionControlBaseProc::kConflictos &&
        estado.actSubState == CAIGestionControlBaseProc::kSubCamaraConflicto)
        if (auto* pEngine = dynamic_cast<CCampaignEngine*>(Plugins().pCampaignEngine))
            if (game::ICamera* pCamara = pEngine->GetCamara())
                AcabarViajeCamara(*pCamara);
    const uint32_t uPregunta = pControl->GetPreguntaAbierta();
    if (pHumano != nullptr && pHumano->Conflicto(estadoJuego, *pControl, uPregunta))
        return;
    // A box the driver put up closes as its button's click would close it (the driver hides only its own
    // conflict dialogs), so that it is not left on the screen.
    if (uPregunta != 0 && uPregunta != FourCC("DG_1") && uPregunta != FourCC("DG_2"))
        if (CControlInterfaces* pInterfaces = GetControlInterfaces())
            if (const CUI* pUI = pInterfaces->FindInterface(pControl->GetUIInfo().uIdUICtrl))
                if (auto* pCaja = dynamic_cast<CUIC_MessageBox*>(pUI->GetControl(uPregunta));
                    pCaja != nullptr && pCaja->IsActive())
                    pCaja->Close();
    if (uPregunta == FourCC("DG_1") || uPregunta == FourCC("DG_2"))
        pControl->OnMensajeUI(uPregunta, kCerrar, bBatallas ? kLibrar : kAutomatica);
    else if (uPregunta == FourCC("PAEN"))
        pControl->OnMensajeUI(uPregunta, kCerrar, CAIGestionControlBaseProc::kRespuestaSi);
    else if (uPregunta == FourCC("PMNE") || uPregunta == FourCC("DGPP") || uPregunta == FourCC("PLCT"))
        pControl->OnMensajeUI(uPregunta, kCerrar, kNo);
    else if (uPregunta == FourCC("IRMN") || uPregunta == FourCC("DGAE") || uPregunta == FourCC("ILCM"))
        pControl->OnMensajeUI(uPregunta, kCerrar, kLibrar);
    else if (uPregunta == FourCC("DEBT") || uPregunta == FourCC("DEBN"))
        pControl->OnMensajeUI(FourCC("BTOK"), CAIGestionControlBaseProc::kMsgButtonRelease, 0);
    else if (uPregunta == FourCC("DRMD"))
        pControl->OnMensajeUI(uPregunta, kCerrar, kRechazarMensaje);
}

/// The trade of the turn, when the watcher did not see its computation (the first turn starts before it
/// watches).
void ComercioSiToca(CLogicaGestionBaseProc& logica, const CEstadoJuego& estado, CAvisosVistos& avisos)
{
    if (const auto* pComercial =
            static_cast<const svcGestorComercial*>(logica.GetServicio(ELogicaServicio::GestorComercial)))
        avisos.ImprimirComercio(*pComercial, estado);
}

/// The routes the player of --routes sees, drawn again as each turn opens, since the network changes with
/// the turn.
bool RutasSiToca(const SOpciones& opciones, CLogicaGestionBaseProc& logica, const CEstadoJuego& estado,
                 uint32_t& uTurnoRutas)
{
    const uint32_t uTurno = estado.GetDatosMapa().m_uActTurn;
    if (opciones.sRutas.empty() || uTurnoRutas == uTurno)
        return true;
    uint32_t uIDJugador = 0;
    for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        if (const StrHandle h = estado.GetIDDefJugador(p->uIDJugador); h && opciones.sRutas == h.Text())
            uIDJugador = p->uIDJugador;
    auto* pComercial = static_cast<svcGestorComercial*>(logica.GetServicio(ELogicaServicio::GestorComercial));
    if (uIDJugador == 0 || pComercial == nullptr)
    {
        std::fprintf(stderr, "campaignrun: --routes %s names no player of the campaign\n", opciones.sRutas.c_str());
        return false;
    }
    uTurnoRutas = uTurno;
    pComercial->MostrarRutas(uIDJugador, uIDJugador);
    std::printf("routes turn %u %s\n", uTurno, opciones.sRutas.c_str());
    return true;
}

/// Plays the campaign turns through the turn driver, printing each as it closes.
int Turnos(const SOpciones& opciones, CPasosJuego& pasos, CEstadoJuego& estado,
           const svcGestorCalendario& calendario, uint32_t uTurnos, SOrdenesRun& ordenes)
{
    const uint32_t uPrimero = estado.GetDatosMapa().m_uActTurn;
    ordenes.uPrimero = uPrimero;
    if (const SOrdenMilitar* pFuera = ordenes.FueraDe(uPrimero + uTurnos - 1))
    {
        std::fprintf(stderr, "%s:%u: the order waits for turn %u, outside the turns played (%u to %u)\n",
                     ordenes.sFichero.c_str(), pFuera->uLinea, ordenes.Turno(*pFuera), uPrimero,
                     uPrimero + uTurnos - 1);
        return 1;
    }
    uint32_t uOrdenes = uPrimero - 1;
    uint32_t uImpreso = uPrimero;
    std::vector<SOpciones::SFoto> fotos = opciones.fotos;
    // A loaded game's notices were received before it was saved.
    CAvisosVistos avisos;
    avisos.Tomar(estado, nullptr);
    g_Bodas.Tomar(estado, nullptr);
    g_Quests.Tomar(estado, nullptr);
    g_Mercantes.Tomar(estado, nullptr);
    // Every notice prints as the turn hook that posts it returns, before a computer player takes it.
    CVigilanciaAvisos vigilancia(*GetGameRoot(), estado, avisos);
    bool bGuardado = false;
    bool bSinGuardar = false;
    vigilancia.SetTrasInicioJugador(
        [&] { bSinGuardar = bSinGuardar || !GuardarSiToca(opciones, estado, bGuardado); });
    // A loaded game asked to save its own turn saves before its acting player goes on, where the game it
    // came from was saved: the two files then hold the same campaign.
    if (!opciones.sCargar.empty() && !GuardarSiToca(opciones, estado, bGuardado))
        return 1;
    uint32_t uTurnoRutas = 0;
    uint32_t uTurnoBarras = 0;
    uint32_t uTurnoMirada = 0;
    uint32_t uPasosMapa = 0;
    uint32_t uPasosBatalla = 0;
    uint32_t uProvinciaLibrada = 0; ///< the province of the battle fought, until the campaign has it back
    while (uImpreso < uPrimero + uTurnos)
    {
        if (uPasosMapa >= kPasosPorTurno * uTurnos)
        {
            std::fprintf(stderr, "campaignrun: turn %u did not close within %u steps a turn (see the log)\n",
                         uImpreso, kPasosPorTurno);
            return 1;
        }
        if (uPasosBatalla >= kPasosPorBatalla)
        {
            std::fprintf(stderr,
                         "campaignrun: the battle of turn %u did not end within %u steps (see the log)\n",
                         uImpreso, kPasosPorBatalla);
            return 1;
        }
        const CLogicaGestionBaseProc* pEnMapa =
            FindLiveProc<CLogicaGestionBaseProc>(&GetGameRoot()->GetRoot());
        if (pEnMapa != nullptr && pEnMapa->IsStarted())
        {
            ++uPasosMapa;
            uPasosBatalla = 0;
        }
        else
            ++uPasosBatalla;
        vigilancia.Vigilar();
        pasos.Paso();
        ResponderConflictos(opciones.bBatallas, ordenes.pHumano, estado);
        if (ordenes.pHumano != nullptr)
        {
            ordenes.pHumano->Paso(estado);
            if (!ordenes.pHumano->Error().empty())
            {
                std::fprintf(stderr, "%s%s\n", opciones.sEntrada.c_str(), ordenes.pHumano->Error().c_str());
                return 1;
            }
        }
        // --battles fights every land conflict, and the human may choose to fight its own.
        if (opciones.bBatallas || ordenes.pHumano != nullptr)
        {
            // A battle ends the campaign's procs; the campaign built again after it has new ones.
            ordenes.pLogica = FindLiveProc<CLogicaGestionBaseProc>(&GetGameRoot()->GetRoot());
            if (ordenes.pLogica == nullptr || !ordenes.pLogica->IsStarted())
            {
                // The campaign that takes the result back is built anew and applies it as it starts, before
                // its evaluator can be told to report: the battle is noted while it is fought.
                if (const sEscenarioBatalla* pEscenario = estado.GetEscenarioBatalla();
                    pEscenario != nullptr && pEscenario->bEscenarioSet)
                {
                    g_BatallasLibradas.insert(SiguienteBatalla(estado));
                    uProvinciaLibrada = pEscenario->infoEscenarioBatalla.uIDProvincia;
                }
                // A naval battle that no events of the human drive is seen through as a user would.
                AcompanarBatallaNaval(*GetGameRoot(), estado, ordenes.pHumano == nullptr);
                continue;
            }
            if (auto* pConflictos = static_cast<CEvaluadorConflictos*>(
                    ordenes.pLogica->GetServicio(ELogicaServicio::EvaluadorConflictos)))
            {
                pConflictos->SetAvisoBatalla(&AnotarBatalla, &estado);
                pConflictos->SetBatallasLibradas(opciones.bBatallas);
            }
            // What a fought battle left of the groups, once the campaign has taken its result back.
            if (const sEscenarioBatalla* pEscenario = estado.GetEscenarioBatalla();
                uProvinciaLibrada != 0 && (pEscenario == nullptr || !pEscenario->bEscenarioSet))
            {
                std::printf("returned %u %s\n", estado.GetDatosMapa().m_uActTurn,
                            StrHandleGetText(uProvinciaLibrada));
                ImprimirAgrupaciones(estado);
                ImprimirBarcosEn(estado, uProvinciaLibrada);
                uProvinciaLibrada = 0;
            }
        }
        for (; uImpreso < estado.GetDatosMapa().m_uActTurn && uImpreso < uPrimero + uTurnos; ++uImpreso)
        {
            ImprimeTurno(estado, calendario, uImpreso, avisos);
        }
        if (uImpreso < uPrimero + uTurnos)
            ComercioSiToca(*ordenes.pLogica, estado, avisos);
        if (!RutasSiToca(opciones, *ordenes.pLogica, estado, uTurnoRutas))
            return 1;
        if (!opciones.sBarras.empty() && uTurnoBarras != estado.GetDatosMapa().m_uActTurn)
        {
            uTurnoBarras = estado.GetDatosMapa().m_uActTurn;
            auto* pMapa = static_cast<svcMapaGestion*>(ordenes.pLogica->GetServicio(ELogicaServicio::MapaGestion));
            if (!MostrarBarrasProvincia(opciones.sBarras, pMapa))
                return 1;
        }
        if ((!opciones.sMirar.empty() || opciones.bLejos) && uTurnoMirada != estado.GetDatosMapa().m_uActTurn)
        {
            uTurnoMirada = estado.GetDatosMapa().m_uActTurn;
            auto* pMapa = static_cast<svcMapaGestion*>(ordenes.pLogica->GetServicio(ELogicaServicio::MapaGestion));
            if (opciones.bLejos ? !AlejarCamara(pMapa) : !MirarProvincia(opciones.sMirar, pMapa))
                return 1;
        }
        if (!OrdenesSiToca(ordenes, estado, uOrdenes))
            return 1;
        if (std::string sError; !ProduccionSiToca(ordenes.sFichero, ordenes.produccion, *ordenes.pLogica,
                                                  *ordenes.pDefs, estado, ordenes.vistoProduccion, sError))
        {
            std::fprintf(stderr, "%s\n", sError.c_str());
            return 1;
        }
        // Computer players read and drop their notices during their turns: those of the open turn are
        // taken after every step.
        if (uImpreso < uPrimero + uTurnos)
            avisos.Tomar(estado, &uImpreso);
        if (bSinGuardar || !GuardarSiToca(opciones, estado, bGuardado) ||
            !FotoSiToca(fotos, estado, ordenes.pHumano))
            return 1;
        std::fflush(stdout);
    }
    std::printf("end turn %u\n", uImpreso);
    if (const SEventoHumano* pPendiente = ordenes.pHumano != nullptr ? ordenes.pHumano->Pendiente() : nullptr)
    {
        std::fprintf(stderr, "%s:%u: the event of turn %u step %u was never handed to the human\n",
                     opciones.sEntrada.c_str(), pPendiente->uLinea, pPendiente->uTurno, pPendiente->uPaso);
        return 1;
    }
    for (const SOpciones::SFoto& foto : fotos)
    {
        if (foto.bHecha)
            continue;
        if (foto.iPaso >= 0)
            std::fprintf(stderr,
                         "campaignrun: the human's turn %lld never reached step %lld: no screenshot\n",
                         static_cast<long long>(foto.iTurno), static_cast<long long>(foto.iPaso));
        else
            std::fprintf(stderr, "campaignrun: turn %lld's third player never played: no screenshot\n",
                         static_cast<long long>(foto.iTurno));
        return 1;
    }
    return 0;
}

int Campana(const SOpciones& opciones, const char* pszPrograma)
{
    CPasosJuego pasos(opciones.bVentana);
    pasos.SetAnimarEscena(true);
    SGameRunOptions run;
    run.pClock = pasos.Reloj();
    if (!opciones.sDatos.empty())
        AddSearchPath(opciones.sDatos);
    CGameRun juego(run);
    const char* const argumentos[] = {pszPrograma};
    if (!juego.Start(1, argumentos) || GetGameRoot() == nullptr)
    {
        std::fprintf(stderr, "campaignrun: the game did not start (see the log)\n");
        return 1;
    }
    SCampanaPrueba campana;
    std::string sError;
    if (!LeerCampanaPrueba(opciones.sCampana, campana, sError))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }
    SOrdenesRun ordenes;
    ordenes.sFichero = !opciones.sOrdenes.empty() ? opciones.sOrdenes : campana.sOrdenes;
    if (!ordenes.sFichero.empty() && (!LeerOrdenesMilitares(ordenes.sFichero, ordenes.militares, sError) ||
                                      !LeerOrdenesDiplomaticas(ordenes.sFichero, ordenes.diplomaticas, sError) ||
                                      !LeerOrdenesProduccion(ordenes.sFichero, ordenes.produccion, sError)))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }
    const int64_t iTurnos = opciones.iTurnos >= 0 ? opciones.iTurnos : campana.uTurnos;
    CProcTree& arbol = *GetGameRoot();
    CGameModeBaseProc* pModos = FindGameModeBase(arbol);
    auto* pDefs = pModos != nullptr
                      ? static_cast<CCampaignDefs*>(pModos->GetModeService(EModeService::Definitions))
                      : nullptr;
    auto* pEstado = pModos != nullptr
                        ? static_cast<CEstadoJuego*>(pModos->GetModeService(EModeService::GameState))
                        : nullptr;
    auto* pCalendario =
        pModos != nullptr ? static_cast<svcGestorCalendario*>(pModos->GetModeService(EModeService::Calendar))
                          : nullptr;
    if (pDefs == nullptr || pEstado == nullptr || pCalendario == nullptr)
    {
        std::fprintf(stderr, "campaignrun: the game has no campaign definitions, state or calendar\n");
        return 1;
    }

    svcDatosArranque& arranque = pModos->GetDatosArranque();
    arranque.m_uAccion = svcDatosArranque::ACTION_NEW_SINGLE;
    arranque.un.m_SCreaSingle.uLocalPlayerEmpire = 0;
    if (!campana.sImperio.empty())
    {
        arranque.un.m_SCreaSingle.uLocalPlayerEmpire =
            pDefs->GetIdxDefsConverter().GetIdxFromID(StrHandle(campana.sImperio.c_str()), DEFCTX_PAISES);
        if (arranque.un.m_SCreaSingle.uLocalPlayerEmpire == 0)
        {
            std::fprintf(stderr, "%s:%u: no country %s in the campaign definitions\n",
                         opciones.sCampana.c_str(), campana.uLineaImperio, campana.sImperio.c_str());
            return 1;
        }
    }
    if (!opciones.sHumano.empty())
    {
        const uint32_t uIdxJugador =
            pDefs->GetIdxDefsConverter().GetIdxFromID(StrHandle(opciones.sHumano.c_str()), DEFCTX_JUGADORES);
        const sDefJugador* pDefJugador = pDefs->GetDefJugadores().GetDef(uIdxJugador);
        if (uIdxJugador == 0 || pDefJugador == nullptr || pDefJugador->uIdxIDPaisGobernado == 0)
        {
            std::fprintf(stderr, "campaignrun: --human %s names no player of the campaign definitions\n",
                         opciones.sHumano.c_str());
            return 1;
        }
        arranque.un.m_SCreaSingle.uLocalPlayerEmpire = pDefJugador->uIdxIDPaisGobernado;
    }
    std::vector<SEventoHumano> eventosHumano;
    if (!opciones.sEntrada.empty() && !LeerEventosHumano(opciones.sEntrada, eventosHumano, sError))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }
    CHumanoMapaRun humano(std::move(eventosHumano));
    arranque.m_SConfigCampana.Dif = campana.uDificultad;
    arranque.m_SConfigCampana.Victoria = campana.uModoJuego;
    arranque.m_bPartidaRed = false;
    RandomSetSeed(campana.uSemilla);
    uint32_t uSemillaCargada = 0;
    uint32_t uCrtCargado = 0;
    if (!opciones.sCargar.empty())
    {
        // A saved campaign, read before the campaign starts, as the loading mode reads one.
        std::string sFallo;
        if (!CargarPartida(*pEstado, StrHandle(opciones.sCargar.c_str()), &sFallo))
        {
            std::fprintf(stderr, "%s: %s\n", opciones.sCargar.c_str(), sFallo.c_str());
            return 1;
        }
        uSemillaCargada = RandomGetSeed();
        uCrtCargado = platform::CrtGetState();
    }
    else
    {
        // A new campaign, as the main menu starts one: its set-up page gives the state the victory mode.
        pEstado->Reset();
        pEstado->GetDatosMapa().m_bFirstInitDone = false;
        pEstado->m_ModoJuego = campana.uModoJuego;
    }
    pEstado->m_dwCheats |= opciones.uCheats;
    // The armies and fleets on the map stand on their records where the world's own classes are missing.
    RegistrarGruposRegistro();
    if (!PedirModoCargaCampana(*pModos))
    {
        std::fprintf(stderr, "campaignrun: the game refused the campaign's loading mode (see the log)\n");
        return 1;
    }

    CLogicaGestionBaseProc* pLogica = nullptr;
    for (uint32_t i = 0; i < kPasosParaEntrar && (pLogica == nullptr || !pLogica->IsStarted()); ++i)
    {
        pasos.Paso();
        pLogica = FindLiveProc<CLogicaGestionBaseProc>(&arbol.GetRoot());
    }
    if (pLogica == nullptr || !pLogica->IsStarted())
    {
        std::fprintf(stderr, "campaignrun: the campaign did not start within %u steps (see the log)\n",
                     kPasosParaEntrar);
        return 1;
    }

    if (!opciones.sCargar.empty())
    {
        // The campaign's start-up (its loading screen, its records) draws from the generators; the saved
        // game had made those draws before it was saved, so the saved states are put back after them.
        RandomSetSeed(uSemillaCargada);
        platform::CrtSrand(uCrtCargado);
    }
    const auto* pJugadores =
        static_cast<const svcGestorJugadores*>(pLogica->GetServicio(ELogicaServicio::GestorJugadores));
    COrganizadorTurnos orden({&pDefs->GetIdxDefsConverter(), pEstado, pJugadores});
    if (!orden.Init(StrHandle(kOrdenTurnos)))
    {
        std::fprintf(stderr, "campaignrun: the turn order \"%s\" could not be read (see the log)\n",
                     kOrdenTurnos);
        return 1;
    }
    std::printf("campaign\n");
    // The printed order is built aside: a loaded game keeps the turn blocks it was saved with.
    CDatosMapaGestion& datosMapa = pEstado->GetDatosMapa();
    const std::vector<TInfoBloqueTurno> bloques = datosMapa.m_InfoBloquesTurno;
    const TInfoActBloqueTurno bloqueActual = datosMapa.m_InfoActBloqueTurno;
    orden.ConstruirBloques();
    for (const uint32_t uJugador : orden.GetOrdenTurno())
    {
        const SJugador* pJugador = pEstado->GetJugador(uJugador);
        std::printf("player %s %s\n", pEstado->GetIDDefJugador(uJugador).Text(),
                    pJugador != nullptr ? pJugador->hTipo.Text() : "?");
    }
    datosMapa.ClearBloquesTurno();
    if (!opciones.sCargar.empty())
    {
        datosMapa.m_InfoBloquesTurno = bloques;
        datosMapa.m_InfoActBloqueTurno = bloqueActual;
    }
    const StrHandle hFecha =
        pCalendario->GetTextoFechaTurno(pEstado->GetDatosMapa().m_uActTurn, StrHandle(kFormatoFecha));
    std::printf("start date \"%s\"\n", hFecha.Text());
    ImprimirAgrupaciones(*pEstado);
    std::fflush(stdout);
    if (auto* pConflictos =
            static_cast<CEvaluadorConflictos*>(pLogica->GetServicio(ELogicaServicio::EvaluadorConflictos)))
    {
        pConflictos->SetAvisoBatalla(&AnotarBatalla, pEstado);
        pConflictos->SetBatallasLibradas(opciones.bBatallas);
    }
    ordenes.pLogica = pLogica;
    ordenes.pDefs = pDefs;
    if (!opciones.sHumano.empty())
        ordenes.pHumano = &humano;
    if (iTurnos == 0 && !ordenes.Vacias())
    {
        std::fprintf(stderr, "%s: orders wait for a turn, and no turn is played\n", ordenes.sFichero.c_str());
        return 1;
    }
    return iTurnos > 0 ? Turnos(opciones, pasos, *pEstado, *pCalendario, static_cast<uint32_t>(iTurnos), ordenes)
                       : 0;
}
} // namespace

int main(int argc, char** argv)
{
    SOpciones opciones;
    if (const int iCodigo = LeerOpciones(argc, argv, opciones); iCodigo >= 0)
        return iCodigo;
    if (!opciones.bVentana)
        platform::SetHeadless(true);
    else if (platform::IsHeadless() || !platform::IsDisplayAvailable())
    {
        std::fprintf(stderr, "campaignrun: --window needs a display (and CORVESSA_HEADLESS unset)\n");
        return 2;
    }
    RegisterGamePlugins(Plugins());
    // Without a human at the map, the local human's turns end at once.
    if (opciones.sHumano.empty())
        RegisterHumanoAutomaticoCreator();
    return Campana(opciones, argv[0]);
}
