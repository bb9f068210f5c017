// battlerun: runs a scripted land battle in the game. It starts the engine as the game does, fills the
// campaign state from a set-up file, enters the land battle, gives the orders of an orders file through each
// side's group manager, prints the battlefield's count and fingerprint every 100 steps and the outcome.
//
//   battlerun SETUP [--orders FILE] [--steps N] [--window] [--screenshot STEP FILE] [--loopback 2]
//             [--host PORT | --join ADDRESS:PORT] [--forge FILE] [--record FOLDER]
//             [--human SIDE [--input FILE]] [--seed N] [--seeds K]
//
// --seed fights the battle with that seed instead of the set-up's. --seeds K is a tournament: the battle is
// fought headless K times, with the seeds from --seed (1 without it) on, one run of this program each; a line
// a seed and a summary are printed.
// --screenshot writes a PNG or a BMP file, as its name ends.
// --human makes one side (0 the defenders, 1 the attackers) the local human: in a window it is played with
// the battle screen; headless, the timed UI events of --input drive it.
// --host and --join fight the battle as a network game of two machines in lockstep, headless: the host plays
// side 1, the joiner side 0, each with its computer player and its side's lines of the orders file, the other
// side being the other machine's. Every order runs at the step the host stamps on it, so the lines differ
// from a run on one machine but are the same on both. --join keeps looking for the game for 30 s.
// --loopback 2 runs a host and a joiner as two runs of this program on a free local port and prints their
// lines when both printed the same. --forge FILE sends the file's messages, as a hostile player would, at
// their steps (with --loopback, from the joiner). --record FOLDER writes the first messages of each kind that
// a --host or --join run receives from the other machine into FOLDER, a datagram a file (the network fuzz
// target's seeds).
// Exit codes: 0 the battle ran (decided or not within the steps), 1 bad input or a battle that did not
// start, 2 a bad command line or an option not available.
#include "BattleLaunch.h"
#include "BattleLoopback.h"
#include "BattleNetwork.h"
#include "BattleProbe.h"
#include "BattleSetup.h"
#include "BattleTournament.h"
#include "CommandLine.h"
#include "GamePlugins.h"
#include "HumanInputFile.h"
#include "NetRecorder.h"
#include "RunSteps.h"
#include "Screenshot.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/Startup.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameModeBaseProc.h"
#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/mode/players/AIJugadorBatallaLocalHumano.h"
#include "battle/mode/players/AIJugadoresBatalla.h"
#include "battle/mode/players/HumanInputFeed.h"
#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"
#include "campaign/state/EstadoJuego.h"
#include "core/messaging/Msg.h"
#include "core/procs/ProcTree.h"
#include "graphics/camera/Camera.h"
#include "platform/system/Headless.h"
#include "render/device/GrxDevice.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace
{
constexpr uint32_t kPasosDefecto = 6000;
/// Steps the game may take to switch into the battle (its loading screen counts some).
constexpr uint32_t kPasosParaEntrar = 300;
constexpr uint32_t kPasosEntreLineas = 100;
/// A battle whose state has not changed for this many steps while both sides stand has stalled.
constexpr uint32_t kPasosQuieta = 1000;

struct SOpciones
{
    std::string sBatalla;
    std::string sOrdenes;
    uint32_t uPasos = kPasosDefecto;
    bool bVentana = false;
    uint32_t uPasoFoto = 0;
    std::string sFoto;
    uint32_t uLoopback = 0;
    int32_t iHumano = -1; ///< the side played by the local human, -1 none
    std::string sEntrada;
    bool bSemilla = false;
    uint32_t uSemilla = 0;
    uint32_t uTorneo = 0; ///< --seeds: battles of the tournament, 0 none
    bool bPasos = false;
    bool bRed = false; ///< --host or --join
    SSesionRed sesion;
    std::string sForja;
    std::string sGrabacion; ///< --record: the folder of the datagrams received
};

int Uso(const char* pszPrograma, const std::string& sMotivo)
{
    std::fprintf(
        stderr,
        "battlerun: %s\nusage: %s SETUP [--orders FILE] [--steps N] [--window] [--screenshot STEP FILE] "
        "[--loopback 2] [--host PORT | --join ADDRESS:PORT] [--forge FILE] [--record FOLDER] "
        "[--human SIDE [--input FILE]] "
        "[--seed N] [--seeds K]\n",
        sMotivo.c_str(), pszPrograma);
    return 2;
}

/// -1 for a good command line, else the exit code.
int LeerOpciones(int argc, char** argv, SOpciones& opciones)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        const bool bHaySiguiente = i + 1 < argc;
        if (sArg == "--orders" && bHaySiguiente)
            opciones.sOrdenes = argv[++i];
        else if (sArg == "--steps" && bHaySiguiente)
        {
            if (!NumeroArgumento(argv[++i], opciones.uPasos))
                return Uso(argv[0], "--steps wants a step count from 1");
            opciones.bPasos = true;
        }
        else if (sArg == "--seed" && bHaySiguiente)
        {
            if (!NumeroArgumento(argv[++i], opciones.uSemilla) || opciones.uSemilla > 2147483646u)
                return Uso(argv[0], "--seed wants a whole number from 1 to 2147483646");
            opciones.bSemilla = true;
        }
        else if (sArg == "--seeds" && bHaySiguiente)
        {
            if (!NumeroArgumento(argv[++i], opciones.uTorneo) || opciones.uTorneo > 1000)
                return Uso(argv[0], "--seeds wants a battle count from 1 to 1000");
        }
        else if (sArg == "--window")
            opciones.bVentana = true;
        else if (sArg == "--screenshot" && i + 2 < argc)
        {
            if (!NumeroArgumento(argv[++i], opciones.uPasoFoto))
                return Uso(argv[0], "--screenshot wants a step from 1 and a file");
            opciones.sFoto = argv[++i];
            if (!TieneExtension(opciones.sFoto, ".png") && !TieneExtension(opciones.sFoto, ".bmp"))
                return Uso(argv[0], "--screenshot writes a .png or a .bmp file");
        }
        else if (sArg == "--loopback" && bHaySiguiente)
        {
            if (!NumeroArgumento(argv[++i], opciones.uLoopback) || opciones.uLoopback != 2)
                return Uso(argv[0], "--loopback takes 2 (the two sides)");
        }
        else if (sArg == "--host" && bHaySiguiente)
        {
            if (opciones.bRed || !NumeroArgumento(argv[++i], opciones.sesion.uPuerto) ||
                opciones.sesion.uPuerto > 65535)
                return Uso(argv[0], "--host wants a port from 1 to 65535, and no --join");
            opciones.bRed = opciones.sesion.bHost = true;
        }
        else if (sArg == "--join" && bHaySiguiente)
        {
            if (opciones.bRed || !LeerDireccionRed(argv[++i], opciones.sesion))
                return Uso(argv[0], "--join wants ADDRESS:PORT with a port from 1 to 65535, and no --host");
            opciones.bRed = true;
        }
        else if (sArg == "--forge" && bHaySiguiente)
            opciones.sForja = argv[++i];
        else if (sArg == "--record" && bHaySiguiente)
            opciones.sGrabacion = argv[++i];
        else if (sArg == "--human" && bHaySiguiente)
        {
            const std::string sBando = argv[++i];
            if (sBando != "0" && sBando != "1")
                return Uso(argv[0], "--human takes a side: 0 the defenders, 1 the attackers");
            opciones.iHumano = sBando == "1" ? 1 : 0;
        }
        else if (sArg == "--input" && bHaySiguiente)
            opciones.sEntrada = argv[++i];
        else if (!sArg.empty() && sArg[0] != '-' && opciones.sBatalla.empty())
            opciones.sBatalla = sArg;
        else
            return Uso(argv[0], "unexpected argument " + sArg);
    }
    if (opciones.sBatalla.empty())
        return Uso(argv[0], "no set-up file");
    if (!opciones.sFoto.empty() && !opciones.bVentana)
        return Uso(argv[0], "--screenshot draws only with --window");
    if (!opciones.sEntrada.empty() && opciones.iHumano < 0)
        return Uso(argv[0], "--input drives the side of --human");
    if (opciones.uTorneo != 0 && (opciones.bVentana || opciones.iHumano >= 0 || !opciones.sOrdenes.empty()))
        return Uso(argv[0], "--seeds fights computer players alone, headless and without orders");
    const bool bRed = opciones.bRed || opciones.uLoopback != 0;
    if (bRed && (opciones.bVentana || opciones.iHumano >= 0 || opciones.uTorneo != 0 ||
                 (opciones.bRed && opciones.uLoopback != 0)))
        return Uso(argv[0], "a network battle (--host, --join or --loopback) is fought headless by computer "
                            "players, one at a time");
    if (!opciones.sForja.empty() && !bRed)
        return Uso(argv[0], "--forge sends from a player of a network battle");
    if (!opciones.sGrabacion.empty() && !opciones.bRed)
        return Uso(argv[0], "--record writes what a --host or --join run receives");
    return -1;
}

/// Gives the order through the side's group manager, as a player's selection and command would.
void DarOrden(CAIJugadoresBatallaBaseProc& arbitro, svcGestorTropas& tropas, const SBatallaLanzada& lanzada,
              const SOrdenPrueba& orden)
{
    CAIJugadorBase* pJugador = orden.uBando == kBandoAtacante ? arbitro.GetAtacante() : arbitro.GetDefensor();
    auto* pOrdenador = dynamic_cast<CAIJugadorBatallaLocalOrdenador*>(pJugador);
    if (pOrdenador == nullptr)
        return;
    const auto tropaDe = [&](uint32_t uBando, uint32_t uPos)
    { return tropas.FindTropaOfBatallon(lanzada.batallones[uBando][uPos]); };
    sMsg msg = sMsg::Make(orden.uMensaje, orden.params[0], orden.params[1], orden.params[2], orden.params[3],
                          orden.params[4]);
    if (orden.bPunto)
    {
        msg.m_P1 = MsgParamFromFloat(orden.afPunto[0]);
        msg.m_P2 = MsgParamFromFloat(orden.afPunto[1]);
    }
    if (orden.bObjetivo)
    {
        const uint32_t uObjetivo = tropaDe(1 - orden.uBando, orden.uObjetivo);
        if (uObjetivo == 0)
            return; // the target is gone: nothing to attack
        msg.m_P1 = uObjetivo;
    }
    CGestorGruposBatalla& grupos = pOrdenador->GetGestorGrupos();
    grupos.ClearGroup(CGestorGruposBase::kGrupoSeleccion);
    for (uint32_t uPos : orden.batallones)
        if (const uint32_t uTropa = tropaDe(orden.uBando, uPos); uTropa != 0)
            grupos.AddToGroup(uTropa, CGestorGruposBase::kGrupoSeleccion);
    if (!grupos.IsGroupEmpty(CGestorGruposBase::kGrupoSeleccion))
        grupos.SendOrderToSelection(msg);
}

/// The camera over the middle of the battalions, as a player would look at the field; with no human player
/// nothing else places it.
void MirarBatalla(CGameModeBaseProc& modos, CLogicaBatallaBaseProc& logica)
{
    auto* pCamara = static_cast<game::ICamera*>(modos.GetModeService(EModeService::Camera));
    if (const std::optional<TVector2> medio = MiddleOfBattalions(logica); pCamara != nullptr && medio)
        pCamara->CenterOn(*medio);
}

int Batalla(const SOpciones& opciones, const char* pszPrograma)
{
    CPasosJuego pasos(opciones.bVentana);
    CPasosRed pasosRed;
    SGameRunOptions run;
    run.pClock = opciones.bRed ? pasosRed.Reloj() : pasos.Reloj();
    CGameRun juego(run);
    const char* const argumentos[] = {pszPrograma};
    if (!juego.Start(1, argumentos) || GetGameRoot() == nullptr)
    {
        std::fprintf(stderr, "battlerun: the game did not start (see the log)\n");
        return 1;
    }
    // The files are read with the game's text table, which its start-up makes.
    SBatallaPrueba batalla;
    std::vector<SOrdenPrueba> ordenes;
    CHumanInputFeed entrada;
    std::string sError;
    std::vector<SMensajeForjado> forjados;
    if (!LeerBatallaPrueba(opciones.sBatalla, batalla, sError) ||
        (!opciones.sOrdenes.empty() && !LeerOrdenesPrueba(opciones.sOrdenes, batalla, ordenes, sError)) ||
        (!opciones.sEntrada.empty() && !LeerEntrada(opciones.sEntrada, entrada, sError)) ||
        (!opciones.sForja.empty() && !LeerForja(opciones.sForja, forjados, sError)))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }
    if (opciones.bSemilla)
        batalla.uSemilla = opciones.uSemilla;
    SBatallaRed red;
    red.uBandoPropio = opciones.sesion.bHost ? kBandoAtacante : kBandoDefensor;
    if (opciones.bRed)
    {
        // Each machine gives only its own side's orders; the other side's come from the other machine.
        std::erase_if(ordenes, [&](const SOrdenPrueba& orden) { return orden.uBando != red.uBandoPropio; });
        std::stable_sort(forjados.begin(), forjados.end(),
                         [](const SMensajeForjado& a, const SMensajeForjado& b) { return a.uPaso < b.uPaso; });
        if (!AbrirSesionRed(opciones.sesion, sError))
        {
            std::fprintf(stderr, "%s\n", sError.c_str());
            return 1;
        }
    }
    std::optional<CNetRecorder> grabacion;
    if (!opciones.sGrabacion.empty())
        grabacion.emplace(opciones.sGrabacion);
    const auto paso = [&]() { return PasoDeBatalla(opciones.bRed, pasos, pasosRed); };
    CProcTree& arbol = *GetGameRoot();
    CGameModeBaseProc* pModos = FindGameModeBase(arbol);
    SBatallaLanzada lanzada;
    if (pModos == nullptr)
        sError = "battlerun: the game has no game-mode base proc";
    else
        LanzarBatalla(*pModos, batalla, lanzada, sError, opciones.bRed ? &red : nullptr);
    if (!sError.empty())
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }
    auto* pEstado = static_cast<CEstadoJuego*>(pModos->GetModeService(EModeService::GameState));
    if (opciones.iHumano >= 0 &&
        !HacerLadoHumano(*pModos, opciones.sBatalla, static_cast<uint32_t>(opciones.iHumano), sError))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }

    CLogicaBatallaBaseProc* pLogica = nullptr;
    CAIJugadoresBatallaBaseProc* pArbitro = nullptr;
    for (uint32_t i = 0; i < kPasosParaEntrar && (pLogica == nullptr || pArbitro == nullptr); ++i)
    {
        if (paso() == 0)
            break;
        pLogica = FindBattleLogic(arbol);
        pArbitro = FindBattleReferee(arbol);
    }
    if (pLogica == nullptr || pArbitro == nullptr)
    {
        std::fprintf(stderr, "battlerun: the land battle did not start within %u steps (see the log)\n",
                     kPasosParaEntrar);
        return 1;
    }

    if (opciones.bVentana)
        MirarBatalla(*pModos, *pLogica);

    size_t uSiguiente = 0;
    size_t uSiguienteForjado = 0;
    uint32_t uPaso = 0;
    uint32_t uResultado = 0;
    SRecuentoBatalla inicial{};
    uint64_t uHuellaAnterior = 0;
    uint32_t uQuietaDesde = 0; ///< the step of the line from which the state stood still, 0 while it moves
    bool bQuietaAvisada = false;
    while (uPaso < opciones.uPasos && uResultado == 0 && !IsQuitRequested())
    {
        ++uPaso;
        for (; uSiguiente < ordenes.size() && ordenes[uSiguiente].uPaso <= uPaso; ++uSiguiente)
            DarOrden(*pArbitro, pLogica->GetGestorTropas(), lanzada, ordenes[uSiguiente]);
        for (; uSiguienteForjado < forjados.size() && forjados[uSiguienteForjado].uPaso <= uPaso; ++uSiguienteForjado)
            EnviarForjado(forjados[uSiguienteForjado],
                          [&](uint32_t uBando, uint32_t uPos)
                          {
                              return uPos < lanzada.batallones[uBando].size()
                                         ? pLogica->GetGestorTropas().FindTropaOfBatallon(
                                               lanzada.batallones[uBando][uPos])
                                         : 0u;
                          });
        if (opciones.iHumano >= 0)
        {
            CAIJugadorBase* pJugador = opciones.iHumano == static_cast<int32_t>(kBandoAtacante)
                                           ? pArbitro->GetAtacante()
                                           : pArbitro->GetDefensor();
            if (auto* pHumano = dynamic_cast<CAIJugadorBatallaLocalHumano*>(pJugador))
                entrada.Step(uPaso, *pHumano);
        }
        if (paso() == 0)
        {
            if (pasosRed.OtroPerdido())
                std::fprintf(stderr, "battlerun: the other machine left the game before step %u\n", uPaso);
            else
                std::fprintf(stderr, "battlerun: the network game was lost before step %u\n", uPaso);
            return 1;
        }
        uResultado = pEstado->GetEscenarioBatalla()->resultadoBatalla;
        if (uPaso == 1)
            inicial = CountBattle(*pLogica);
        if (uPaso == opciones.uPasoFoto)
        {
            IGrxDevice* pDevice = GetGrxDevice();
            if (pDevice == nullptr || !GuardarFoto(*pDevice, opciones.sFoto))
            {
                std::fprintf(stderr, "%s:1: the screenshot could not be saved\n", opciones.sFoto.c_str());
                return 1;
            }
        }
        if (uPaso % kPasosEntreLineas == 0 || uResultado != 0)
        {
            const SRecuentoBatalla recuento = CountBattle(*pLogica);
            std::printf("step %u alive %u/%u soldiers %" PRId64 "/%" PRId64 " hash %016" PRIx64 "\n", uPaso,
                        recuento.vivos[0], recuento.vivos[1], recuento.soldados[0], recuento.soldados[1],
                        recuento.uHash);
            if (recuento.uHash == uHuellaAnterior && recuento.soldados[0] > 0 && recuento.soldados[1] > 0)
            {
                if (uQuietaDesde == 0)
                    uQuietaDesde = uPaso - kPasosEntreLineas;
                if (!bQuietaAvisada && uPaso - uQuietaDesde >= kPasosQuieta)
                {
                    std::printf("stall: the battle has stood still since step %u\n", uQuietaDesde);
                    bQuietaAvisada = true;
                }
            }
            else
                uQuietaDesde = 0;
            uHuellaAnterior = recuento.uHash;
        }
    }
    const SRecuentoBatalla final = CountBattle(*pLogica);
    std::printf("losses: side 0 %" PRId64 " of %" PRId64 ", side 1 %" PRId64 " of %" PRId64 "\n",
                inicial.soldados[0] - final.soldados[0], inicial.soldados[0],
                inicial.soldados[1] - final.soldados[1], inicial.soldados[1]);
    if (uResultado != 0)
        std::printf("outcome: result %u winner side %u step %u\n", uResultado, WinnerSide(uResultado), uPaso);
    else
        std::printf("outcome: result 0 winner side none step %u\n", uPaso);
    if (opciones.bRed)
        pasosRed.Terminar();
    if (grabacion)
    {
        // On the log, not among the lines both machines print alike.
        std::fprintf(stderr, "battlerun: %u datagrams recorded into %s\n", grabacion->GetEscritos(),
                     opciones.sGrabacion.c_str());
        if (!grabacion->IsOk())
        {
            std::fprintf(stderr, "battlerun: %s could not be written\n", opciones.sGrabacion.c_str());
            return 1;
        }
    }
    std::fflush(stdout);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Piped to another program, each line of the run must arrive as it is printed, not at the end.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SOpciones opciones;
    if (const int iCodigo = LeerOpciones(argc, argv, opciones); iCodigo >= 0)
        return iCodigo;
    if (opciones.uTorneo != 0)
        return RunTournament(argv[0], opciones.sBatalla, opciones.bSemilla ? opciones.uSemilla : 1,
                             opciones.uTorneo, opciones.bPasos ? opciones.uPasos : 0);
    if (opciones.uLoopback != 0)
        return RunLoopback(argv[0], argc, argv);
    if (!opciones.bVentana)
        platform::SetHeadless(true);
    else if (platform::IsHeadless() || !platform::IsDisplayAvailable())
    {
        std::fprintf(stderr, "battlerun: --window needs a display (and CORVESSA_HEADLESS unset)\n");
        return 2;
    }
    RegisterGamePlugins(Plugins());
    return Batalla(opciones, argv[0]);
}
