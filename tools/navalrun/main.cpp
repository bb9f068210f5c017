// navalrun: enters a naval battle in the game. It starts the engine as the game does, fills the campaign
// state from a set-up file through the quick-battle launcher, enters the naval battle, prints its scenery,
// wind and time limit and runs its steps until the battle is decided or the steps run out, and prints the
// outcome: the result code, the winning side (1 the attackers, 0 the defenders, "none" undecided) and the
// step it was decided at (the last step run when undecided). A decided battle also prints how, each
// side's ships lost (sunk, taken, adrift, dismasted or fled) of its ships, and how many of each side's ships
// still in the battle (neither sunk, taken nor fled) were left beyond the sea's edge.
//
//   navalrun SETUP [--steps N] [--ships] [--window] [--fight] [--broadside] [--orders FILE]
//            [--look X Z] [--heading A] [--director] [--screenshot STEP FILE]
//            [--loopback 2 | --host PORT | --join ADDRESS:PORT] [--forge FILE] [--human SIDE [--input FILE]]
//            [--seed N] [--seeds K] [--frames N]
//
// --seed fights the battle with that seed instead of the set-up's. --seeds K is a tournament: the battle is
// fought headless K times, with the seeds from --seed (1 without it) on, one run of this program each; a line
// a seed and a summary of who won how often are printed.
// --ships follows every step line with one line per ship: its place, heading, speed, sails, the hull's
// heave, pitch and roll on the swell, its controller's state and the share of its hull points left.
// --orders sends the file's timed orders to the ships' names before their steps, as the fleet director does
// (OrdenesNavales.h gives the format).
// --fight shows, on the first ship, its port battery's firing lines and a boarding fight on its deck, with the
// camera close over it: what a battle shows of guns and crews, for the eye to check.
// --broadside sets every ship under full sail on its heading and has the first ship fire its port battery
// whenever its last salvo is spent, with its cones shown and the camera high over its quarter.
// --director has the fleet director command both fleets and prints its log's rows after each plan, each
// after "director: ".
// --look centres the window's camera on that point of the sea instead of the middle of the map; --heading
// turns it first to look along that heading (radians, 0 north, as ships' headings), where it looks north.
// --screenshot writes a PNG or a BMP file, as its name ends.
// --frames draws N frames for each logic step in the window (1 without it), its clock moved an equal share
// each: what the players' machines draw between two steps must leave the battle as it is.
// --host and --join fight the battle as a network game of two machines in lockstep, headless: the host plays
// side 1, the joiner side 0, each giving its own side's lines of the orders file through its side's group
// manager, so that they travel through the host and run on both machines at the step it stamps; no ship is
// left to the fleet director. --loopback 2 runs a host and a joiner as two runs of this program on a free
// local port and prints their lines when both printed the same. --forge FILE sends the file's messages, as a
// hostile player would, at their steps (with --loopback, from the joiner), as battlerun's --forge does; a
// "troop:SIDE:POS" item there is the ship of that side at that place in the set-up's order.
// --human makes one side (0 the defenders, 1 the attackers) the local human: in a window it is played with
// the naval battle screen; the timed UI events of --input (battlerun's format) go to that screen, or to the
// player while it has none, at their steps. Every order the human's group manager sends prints
// "human order N P1 P2" (the parameters' low 32 bits).
// Exit codes: 0 the battle ran (decided or not within the steps), 1 bad input or a battle that did not start,
// 2 a bad command line or an option not available.
#include "BattleLaunch.h"
#include "BattleLoopback.h"
#include "BattleNetwork.h"
#include "BattleSetup.h"
#include "BattleTournament.h"
#include "CommandLine.h"
#include "GamePlugins.h"
#include "HumanInputFile.h"
#include "OrdenesNavales.h"
#include "ProcSearch.h"
#include "RunSteps.h"
#include "Screenshot.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/Startup.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameModeBaseProc.h"
#include "battle/mode/players/HumanInputFeed.h"
#include "campaign/state/EstadoJuego.h"
#include "core/procs/ProcTree.h"
#include "graphics/camera/Camera.h"
#include "graphics/objects/GrxShip.h"
#include "naval/ai/DirectorFlota.h"
#include "naval/combat/DispararSalva.h"
#include "naval/mode/AIJugadorNavalHumano.h"
#include "naval/mode/AIJugadorNavalOrdenador.h"
#include "naval/mode/AIJugadoresLogicaNavalBaseProc.h"
#include "naval/mode/LogicaNavalBaseProc.h"
#include "naval/mode/NavalModelMainUI.h"
#include "naval/mode/ResultadoNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"
#include "platform/system/Headless.h"
#include "render/device/GrxDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kPasosDefecto = 100;
/// Steps the game may take to switch into the battle (its loading screen counts some).
constexpr uint32_t kPasosParaEntrar = 300;

struct SOpciones
{
    std::string sBatalla;
    uint32_t uPasos = kPasosDefecto;
    bool bVentana = false;
    bool bBarcos = false;
    bool bCombate = false;
    bool bAndanada = false;
    uint32_t uPasoFoto = 0;
    std::string sFoto;
    std::string sOrdenes;
    bool bMirar = false;
    bool bRumbo = false;
    bool bDirector = false;
    TVector2 mirar{0.0f, 0.0f};
    float fRumboMirar = 0.0f;
    uint32_t uLoopback = 0;
    bool bRed = false; ///< --host or --join
    SSesionRed sesion;
    std::string sForja;
    int32_t iHumano = -1; ///< the side played by the local human, -1 none
    std::string sEntrada;
    bool bSemilla = false;
    uint32_t uSemilla = 0;
    uint32_t uTorneo = 0; ///< --seeds: battles of the tournament, 0 none
    uint32_t uCuadros = 1; ///< --frames: frames drawn for each step in the window
    bool bPasos = false;
};

/// Steps between the lines that sum up the fleets.
constexpr uint32_t kPasosResumen = 100;

void ImprimirBarcos(const svcGestorBarcos& barcos)
{
    for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
    {
        const CBarcoBase* pBarco = barcos.GetBarco(uID);
        const CMotorBarco& motor = *pBarco->GetMovimiento().GetMotor();
        std::printf("ship %08X side %d class %d at %.1f %.1f heading %.4f\n", uID,
                    pBarco->GetDatos().m_TipoBando, pBarco->GetDatos().m_TipoBarco,
                    static_cast<double>(motor.GetPosicion().x), static_cast<double>(motor.GetPosicion().y),
                    static_cast<double>(motor.GetAngulo()));
    }
}

void ImprimirMovimiento(const svcGestorBarcos& barcos)
{
    for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
    {
        CBarcoBase* pBarco = barcos.GetBarco(uID);
        const CMotorBarco& m = *pBarco->GetMovimiento().GetMotor();
        const float fCasco = pBarco->GetAI() != nullptr ? pBarco->GetAI()->GetFraccionCasco() : 1.0f;
        std::printf("ship %08X at %.1f %.1f heading %.4f speed %.3f sails %.2f heave %.1f pitch %.4f roll %.4f "
                    "state %u hull %.3f\n",
                    uID, static_cast<double>(m.GetPosicion().x), static_cast<double>(m.GetPosicion().y),
                    static_cast<double>(m.GetAngulo()), static_cast<double>(m.GetVelocidad()),
                    static_cast<double>(m.GetVelas()), static_cast<double>(m.GetAltura()),
                    static_cast<double>(m.GetCabeceo()), static_cast<double>(m.GetAlabeo()),
                    pBarco->GetEstadoAI(), static_cast<double>(fCasco));
    }
}

/// FNV-1a over what tells two runs of the same battle apart.
class CHashFnv
{
public:
    template <typename T> void Add(const T& valor)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &valor, sizeof(T));
        for (const unsigned char b : bytes)
            m_uHash = (m_uHash ^ b) * 16777619u;
    }
    uint32_t Get() const { return m_uHash; }

private:
    uint32_t m_uHash = 2166136261u;
};

void ImprimirResumen(uint32_t uPaso, const svcGestorBarcos& barcos)
{
    uint32_t uAtacantes = 0;
    uint32_t uDefensores = 0;
    CHashFnv hash;
    for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
    {
        CBarcoBase* pBarco = barcos.GetBarco(uID);
        const game::svcDatosBarco& datos = pBarco->GetDatos();
        const CMotorBarco& motor = *pBarco->GetMovimiento().GetMotor();
        (datos.m_TipoBando == 1 ? uAtacantes : uDefensores) += 1;
        hash.Add(uID);
        hash.Add(datos.m_TipoBando);
        hash.Add(motor.GetPosicion().x);
        hash.Add(motor.GetPosicion().y);
        hash.Add(motor.GetAngulo());
        // The swell under the hull, which the sea's clock gives.
        hash.Add(motor.GetAltura());
        hash.Add(motor.GetCabeceo());
        hash.Add(motor.GetAlabeo());
        hash.Add(datos.m_tBarcoCombate.m_fCasco);
        hash.Add(datos.m_tBarcoCombate.m_fVelamen);
        hash.Add(datos.m_tBarcoCombate.m_fTripulacion);
        hash.Add(pBarco->GetEstadoAI());
        hash.Add(datos.m_FlagsAccionesDisponibles);
        hash.Add(datos.m_EstadoAncla);
        hash.Add(static_cast<uint8_t>(datos.m_bCapturado | datos.m_bHundido << 1 | datos.m_bDeriva << 2 |
                                      datos.m_bDesarbolado << 3));
    }
    std::printf("step %u ships %u/%u hash %08X\n", uPaso, uAtacantes, uDefensores, hash.Get());
}

int Uso(const char* pszPrograma, const std::string& sMotivo)
{
    std::fprintf(stderr,
                 "navalrun: %s\nusage: %s SETUP [--steps N] [--ships] [--window] [--fight] [--broadside] "
                 "[--orders FILE] [--look X Z] [--heading A] [--director] [--screenshot STEP FILE] "
                 "[--loopback 2 | --host PORT | --join ADDRESS:PORT] [--forge FILE] [--human SIDE [--input FILE]] "
                 "[--seed N] [--seeds K] [--frames N]\n",
                 sMotivo.c_str(), pszPrograma);
    return 2;
}

/// -1 for a good command line, else the exit code.
int LeerOpciones(int argc, char** argv, SOpciones& opciones)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        if (sArg == "--steps" && i + 1 < argc)
        {
            if (!NumeroArgumento(argv[++i], opciones.uPasos))
                return Uso(argv[0], "--steps wants a step count from 1");
            opciones.bPasos = true;
        }
        else if (sArg == "--seed" && i + 1 < argc)
        {
            if (!NumeroArgumento(argv[++i], opciones.uSemilla) || opciones.uSemilla > 2147483646u)
                return Uso(argv[0], "--seed wants a whole number from 1 to 2147483646");
            opciones.bSemilla = true;
        }
        else if (sArg == "--seeds" && i + 1 < argc)
        {
            if (!NumeroArgumento(argv[++i], opciones.uTorneo) || opciones.uTorneo > 1000)
                return Uso(argv[0], "--seeds wants a battle count from 1 to 1000");
        }
        else if (sArg == "--window")
            opciones.bVentana = true;
        else if (sArg == "--frames" && i + 1 < argc)
        {
            if (!NumeroArgumento(argv[++i], opciones.uCuadros) || opciones.uCuadros > 100)
                return Uso(argv[0], "--frames wants a frame count from 1 to 100");
        }
        else if (sArg == "--ships")
            opciones.bBarcos = true;
        else if (sArg == "--fight")
            opciones.bCombate = true;
        else if (sArg == "--orders" && i + 1 < argc)
            opciones.sOrdenes = argv[++i];
        else if (sArg == "--broadside")
            opciones.bAndanada = true;
        else if (sArg == "--director")
            opciones.bDirector = true;
        else if (sArg == "--look" && i + 2 < argc)
        {
            char* pFinX = nullptr;
            char* pFinZ = nullptr;
            opciones.mirar.x = std::strtof(argv[++i], &pFinX);
            opciones.mirar.y = std::strtof(argv[++i], &pFinZ);
            if (*pFinX != '\0' || *pFinZ != '\0' || !std::isfinite(opciones.mirar.x) ||
                !std::isfinite(opciones.mirar.y))
                return Uso(argv[0], "--look wants two numbers, a point of the sea");
            opciones.bMirar = true;
        }
        else if (sArg == "--heading" && i + 1 < argc)
        {
            char* pFin = nullptr;
            opciones.fRumboMirar = std::strtof(argv[++i], &pFin);
            if (*pFin != '\0' || !std::isfinite(opciones.fRumboMirar))
                return Uso(argv[0], "--heading wants a number, radians");
            opciones.bRumbo = true;
        }
        else if (sArg == "--screenshot" && i + 2 < argc)
        {
            if (!NumeroArgumento(argv[++i], opciones.uPasoFoto))
                return Uso(argv[0], "--screenshot wants a step from 1 and a file");
            opciones.sFoto = argv[++i];
            if (!TieneExtension(opciones.sFoto, ".png") && !TieneExtension(opciones.sFoto, ".bmp"))
                return Uso(argv[0], "--screenshot writes a .png or a .bmp file");
        }
        else if (sArg == "--loopback" && i + 1 < argc)
        {
            if (!NumeroArgumento(argv[++i], opciones.uLoopback) || opciones.uLoopback != 2)
                return Uso(argv[0], "--loopback takes 2 (the two sides)");
        }
        else if (sArg == "--host" && i + 1 < argc)
        {
            if (opciones.bRed || !NumeroArgumento(argv[++i], opciones.sesion.uPuerto) ||
                opciones.sesion.uPuerto > 65535)
                return Uso(argv[0], "--host wants a port from 1 to 65535, and no --join");
            opciones.bRed = opciones.sesion.bHost = true;
        }
        else if (sArg == "--join" && i + 1 < argc)
        {
            if (opciones.bRed || !LeerDireccionRed(argv[++i], opciones.sesion))
                return Uso(argv[0], "--join wants ADDRESS:PORT with a port from 1 to 65535, and no --host");
            opciones.bRed = true;
        }
        else if (sArg == "--forge" && i + 1 < argc)
            opciones.sForja = argv[++i];
        else if (sArg == "--human" && i + 1 < argc)
        {
            uint32_t uBando = 0;
            const std::string sBando = argv[++i];
            if (sBando != "0" && (!NumeroArgumento(sBando.c_str(), uBando) || uBando != 1))
                return Uso(argv[0], "--human takes a side: 0 the defenders, 1 the attackers");
            opciones.iHumano = sBando == "0" ? 0 : 1;
        }
        else if (sArg == "--input" && i + 1 < argc)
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
    if (opciones.bCombate && !opciones.bVentana)
        return Uso(argv[0], "--fight draws only with --window");
    if (opciones.bAndanada && !opciones.bVentana)
        return Uso(argv[0], "--broadside draws only with --window");
    if (opciones.bMirar && !opciones.bVentana)
        return Uso(argv[0], "--look draws only with --window");
    if (opciones.uCuadros != 1 && !opciones.bVentana)
        return Uso(argv[0], "--frames draws only with --window");
    if (opciones.bRumbo && !opciones.bMirar)
        return Uso(argv[0], "--heading turns the camera of --look");
    if ((opciones.bRed || opciones.uLoopback != 0) &&
        (opciones.bVentana || opciones.bDirector || (opciones.bRed && opciones.uLoopback != 0)))
        return Uso(argv[0], "a network battle (--host, --join or --loopback) is fought headless, without "
                            "--director, one at a time");
    if (!opciones.sEntrada.empty() && opciones.iHumano < 0)
        return Uso(argv[0], "--input drives the side of --human");
    if (opciones.iHumano >= 0 && (opciones.bRed || opciones.uLoopback != 0 || opciones.bDirector))
        return Uso(argv[0], "--human plays a battle of this machine, without --director");
    if (!opciones.sForja.empty() && !opciones.bRed && opciones.uLoopback == 0)
        return Uso(argv[0], "--forge sends from a player of a network battle");
    if (opciones.uTorneo != 0 &&
        (opciones.bVentana || opciones.iHumano >= 0 || !opciones.sOrdenes.empty() || opciones.bDirector ||
         opciones.bRed || opciones.uLoopback != 0 || !opciones.sForja.empty()))
        return Uso(argv[0], "--seeds fights computer players alone, headless, on this machine and without orders");
    return -1;
}

CLogicaNavalBaseProc* FindNavalLogic(const CProcTree& arbol)
{
    CLogicaNavalBaseProc* pLogica = FindLiveProc<CLogicaNavalBaseProc>(&arbol.GetRoot());
    return pLogica != nullptr && pLogica->IsStarted() ? pLogica : nullptr;
}

/// The battle is decided once both players have heard the winner: captures are settled by then.
bool Decidida(const CProcTree& arbol)
{
    const auto* pJugadores = FindLiveProc<CAIJugadoresLogicaNavalBaseProc>(&arbol.GetRoot());
    return pJugadores != nullptr && pJugadores->GetState().state == CAIJugadoresLogicaNavalBaseProc::kWaiting;
}

/// The players have seen a fleet out of action or a withdrawal: the step the battle is decided at, before the
/// players wait out the captures.
bool DecididaYa(const CProcTree& arbol)
{
    const auto* pJugadores = FindLiveProc<CAIJugadoresLogicaNavalBaseProc>(&arbol.GetRoot());
    if (pJugadores == nullptr)
        return false;
    const auto estado = pJugadores->GetState().state;
    return estado == CAIJugadoresLogicaNavalBaseProc::kDecided || estado == CAIJugadoresLogicaNavalBaseProc::kWithdrawal ||
           estado == CAIJugadoresLogicaNavalBaseProc::kWaiting;
}

/// The battle identifier of the ship of a campaign ship; 0 when it is not in the battle.
uint32_t BarcoDeCampana(const CProcTree& arbol, uint32_t uIDCampana)
{
    CLogicaNavalBaseProc* pLogica = FindNavalLogic(arbol);
    if (pLogica == nullptr)
        return 0;
    const CBarcoBase* pBarco = pLogica->GetGestorBarcos().GetBarcoGestion(uIDCampana);
    return pBarco != nullptr ? pBarco->GetDatos().m_uIDBarco : 0u;
}

/// The group manager of this machine's naval player in a network battle; null before the players are made.
CGestorGruposNaval* GruposPropios(const CProcTree& arbol, uint32_t uBando)
{
    const auto* pJugadores = FindLiveProc<CAIJugadoresLogicaNavalBaseProc>(&arbol.GetRoot());
    if (pJugadores == nullptr)
        return nullptr;
    auto* pJugador = dynamic_cast<CAIJugadorNavalOrdenador*>(uBando == 1 ? pJugadores->GetAtacante()
                                                                         : pJugadores->GetDefensor());
    return pJugador != nullptr ? &pJugador->GetGestorGrupos() : nullptr;
}

/// The local human's naval player of that side; null when the side has none (yet).
CAIJugadorNavalHumano* Humano(const CProcTree& arbol, int32_t iBando)
{
    const auto* pJugadores = FindLiveProc<CAIJugadoresLogicaNavalBaseProc>(&arbol.GetRoot());
    if (pJugadores == nullptr || iBando < 0)
        return nullptr;
    return dynamic_cast<CAIJugadorNavalHumano*>(iBando == 1 ? pJugadores->GetAtacante() : pJugadores->GetDefensor());
}

/// How a result code decided the battle, as the tournament's lines name it.
const char* Motivo(int32_t iCodigo)
{
    switch (iCodigo)
    {
    case resultado_naval::kDefensorSinBarcos: return "side 0 out of action";
    case resultado_naval::kAtacanteSinBarcos: return "side 1 out of action";
    case resultado_naval::kAtacanteRetirado: return "side 1 withdrew";
    case resultado_naval::kDefensorRetirado: return "side 0 withdrew";
    default: return "undecided";
    }
}

/// A ship that has neither gone down, struck nor left the battle by sailing off the sea.
bool SigueEnBatalla(const CBarcoBase& barco)
{
    const game::svcDatosBarco& datos = barco.GetDatos();
    return !datos.m_bHundido && !datos.m_bCapturado && (barco.GetAI() == nullptr || !barco.GetAI()->IsHuido());
}

/// The outcome line (with the step the battle was decided at), last; before it, for a decided battle, how,
/// each side's ships out of action of its ships and those beyond the sea, from the ships as the battle left
/// them.
void ImprimirDesenlace(CGameModeBaseProc& modos, uint32_t uPaso, const svcGestorBarcos* pBarcos,
                       const svcMapaNaval* pMapa)
{
    const auto* pEstado = static_cast<const CEstadoJuego*>(modos.GetModeService(EModeService::GameState));
    const sEscenarioBatalla* pEscenario = pEstado != nullptr ? pEstado->GetEscenarioBatalla() : nullptr;
    const auto iCodigo = pEscenario != nullptr ? static_cast<int32_t>(pEscenario->resultadoBatalla)
                                               : resultado_naval::kSinDecidir;
    const int32_t iBando = resultado_naval::BandoGanador(iCodigo);
    if (iBando == resultado_naval::kSinBando)
    {
        std::printf("outcome: result %d winner side none step %u\n", iCodigo, uPaso);
        return;
    }
    std::printf("battle: side %d wins at step %u (result %d, %s)\n", iBando, uPaso, iCodigo, Motivo(iCodigo));
    if (pBarcos != nullptr)
    {
        uint32_t auPerdidos[2] = {};
        uint32_t auTotal[2] = {};
        uint32_t auFuera[2] = {};
        for (uint32_t uID = pBarcos->GetFirstBarcoID(); uID != 0; uID = pBarcos->GetNextBarcoID(uID))
        {
            const CBarcoBase* pBarco = pBarcos->GetBarco(uID);
            const size_t uBando = pBarco->GetDatos().m_TipoBando == 1 ? 1 : 0;
            ++auTotal[uBando];
            auPerdidos[uBando] += resultado_naval::BarcoOperativo(*pBarco) ? 0u : 1u;
            const CMotorBarco* pMotor = pBarco->GetMovimiento().GetMotor();
            if (pMapa != nullptr && pMotor != nullptr && SigueEnBatalla(*pBarco) &&
                !pMapa->DentroDelMapa(pMotor->GetPosicion()))
                ++auFuera[uBando];
        }
        std::printf("losses: side 0 %u of %u, side 1 %u of %u\n", auPerdidos[0], auTotal[0], auPerdidos[1],
                    auTotal[1]);
        // Where the ships still in the battle were left: a battle fought out on the sea leaves few beyond it.
        if (pMapa != nullptr)
            std::printf("beyond the sea: side 0 %u of %u, side 1 %u of %u\n", auFuera[0], auTotal[0], auFuera[1],
                        auTotal[1]);
    }
    std::printf("outcome: result %d winner side %d step %u\n", iCodigo, iBando, uPaso);
}

/// The camera over the middle of the sea the ships sail, where a player would look; with no human player
/// nothing else places it.
void MirarMar(CGameModeBaseProc& modos, CLogicaNavalBaseProc& logica, const SOpciones& opciones)
{
    auto* pCamara = static_cast<game::ICamera*>(modos.GetModeService(EModeService::Camera));
    const TVector2& trabajo = logica.GetMapaNaval().GetWorkSize();
    game::IGrxCamera* pGrxCamara = pCamara != nullptr ? pCamara->GetGrxCamera() : nullptr;
    if (opciones.bRumbo && pGrxCamara != nullptr)
    {
        // Turned where it stands; centring then moves it back along the new heading.
        game::IGrxCamera::SData estado;
        pGrxCamara->GetState(estado);
        estado.angle.y = opciones.fRumboMirar;
        pGrxCamara->SetState(estado);
    }
    if (pCamara != nullptr)
        pCamara->CenterOn(opciones.bMirar ? opciones.mirar : TVector2{trabajo.x / 2.0f, trabajo.y / 2.0f});
}

/// A point of the ship's frame (x to starboard, y up, z to the bow) in the world.
TVector3 EnElMundo(const TVector3& pos, float fRumbo, const TVector3& local)
{
    const float s = std::sin(fRumbo);
    const float c = std::cos(fRumbo);
    return {pos.x + local.x * c + local.z * s, pos.y + local.y, pos.z - local.x * s + local.z * c};
}

/// The free camera at a point of the first ship's frame looking at another, as no player's camera may come:
/// the pictures' framings, kept as the ship moves.
void EncuadrarBarco(CGameModeBaseProc& modos, const svcGestorBarcos& barcos, const TVector3& ojo,
                    const TVector3& mira)
{
    CBarcoBase* pBarco = barcos.GetBarco(barcos.GetFirstBarcoID());
    game::CGrxShip* pGrx = pBarco != nullptr ? pBarco->GetGrx() : nullptr;
    auto* pCamara = static_cast<game::ICamera*>(modos.GetModeService(EModeService::Camera));
    game::IGrxCamera* pGrxCamara = pCamara != nullptr ? pCamara->GetGrxCamera() : nullptr;
    if (pGrx == nullptr || pGrxCamara == nullptr || pBarco->GetMovimiento().GetMotor() == nullptr)
        return;
    const float fRumbo = pBarco->GetMovimiento().GetMotor()->GetAngulo();
    const TVector3 pos = pGrx->GetPosition();
    const TVector3 desde = EnElMundo(pos, fRumbo, ojo);
    const TVector3 d = EnElMundo(pos, fRumbo, mira) - desde;
    game::IGrxCamera::SData estado;
    pGrxCamara->GetState(estado);
    estado.mode = game::IGrxCamera::kModeNormal;
    estado.bFreeCamera = true;
    estado.pos = desde;
    // A positive pitch looks down; a yaw of 0 looks along z.
    estado.angle = {std::atan2(-d.y, std::hypot(d.x, d.z)), std::atan2(d.x, d.z), 0.0f};
    pGrxCamara->SetState(estado);
    pGrxCamara->ClearInertia();
}

/// Over the port quarter of the first ship, close to its deck: its crew and a boarding fight show.
void MirarCubierta(CGameModeBaseProc& modos, const svcGestorBarcos& barcos)
{
    EncuadrarBarco(modos, barcos, {-2600.0f, 2000.0f, -1600.0f}, {-300.0f, 400.0f, 200.0f});
}

/// High over the first ship's starboard quarter looking out past its port side: the cone, the muzzle smoke,
/// the splashes out to the long range and the wakes astern.
void MirarAndanada(CGameModeBaseProc& modos, const svcGestorBarcos& barcos)
{
    EncuadrarBarco(modos, barcos, {4000.0f, 6500.0f, -9000.0f}, {-4500.0f, 0.0f, 0.0f});
}

/// The first ship's port cone is shown and a boarding party fights its crew.
void MostrarCombate(const svcGestorBarcos& barcos)
{
    CBarcoBase* pBarco = barcos.GetBarco(barcos.GetFirstBarcoID());
    game::CGrxShip* pGrx = pBarco != nullptr ? pBarco->GetGrx() : nullptr;
    if (pGrx == nullptr)
        return;
    pGrx->ShowFiringLines(0, true);
    pGrx->StartBoarding(0.8f, 1.0f, nullptr);
    pGrx->UpdateBoarding(0.9f, 0.6f);
}

/// Every ship under full sail, its wake following its speed as its controller would report it. At first each
/// is turned to sail with the wind on its beam: headed as the fleets start, most ships would lie head to wind
/// and make no way.
void NavegarBarcos(const svcGestorBarcos& barcos, float fViento, bool bVirar)
{
    for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
    {
        CBarcoBase* pBarco = barcos.GetBarco(uID);
        CMotorBarco* pMotor = pBarco != nullptr ? pBarco->GetMovimiento().GetMotor() : nullptr;
        if (pMotor == nullptr || pBarco->GetAI() == nullptr)
            continue;
        if (bVirar)
            pMotor->SetPosicion(pMotor->GetPosicion(), fViento + std::numbers::pi_v<float> / 2.0f);
        pMotor->SetVelas(1.0f);
        pMotor->SetDirObjetivo(pMotor->GetAngulo());
        // The wake takes fractions up to 1; a ship driven past its top speed counts as at it.
        pBarco->GetAI()->GetDatosAI().m_fLastVelocidad = std::min(pMotor->GetFraccionVelocidad(), 1.0f);
    }
}

/// The first ship fires its port battery again once the last salvo's shots are all away.
void Andanada(const svcGestorBarcos& barcos)
{
    CBarcoBase* pBarco = barcos.GetBarco(barcos.GetFirstBarcoID());
    CDispararSalva* pSalva = pBarco != nullptr ? pBarco->GetConos().GetSalva() : nullptr;
    if (pSalva == nullptr)
        return;
    if (pSalva->GetPendientes().empty())
        pSalva->PlanearSalva(0, MUNICION_BOMBA);
    if (game::CGrxShip* pGrx = pBarco->GetGrx())
        pGrx->ShowFiringLines(0, true);
}

int Batalla(const SOpciones& opciones, const char* pszPrograma)
{
    CPasosJuego pasos(opciones.bVentana);
    pasos.SetCuadrosPorPaso(opciones.uCuadros);
    CPasosRed pasosRed;
    SGameRunOptions run;
    run.pClock = opciones.bRed ? pasosRed.Reloj() : pasos.Reloj();
    CGameRun juego(run);
    const char* const argumentos[] = {pszPrograma};
    if (!juego.Start(1, argumentos) || GetGameRoot() == nullptr)
    {
        std::fprintf(stderr, "navalrun: the game did not start (see the log)\n");
        return 1;
    }
    // The file is read with the game's text table, which its start-up makes.
    SBatallaPrueba batalla;
    std::string sError;
    if (!LeerBatallaPrueba(opciones.sBatalla, batalla, sError, true))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }
    if (opciones.bSemilla)
        batalla.uSemilla = opciones.uSemilla;
    std::vector<SOrdenNaval> ordenes;
    if (!opciones.sOrdenes.empty() && !LeerOrdenesNavales(opciones.sOrdenes, ordenes, sError))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }
    CHumanInputFeed entrada;
    if (!opciones.sEntrada.empty() && !LeerEntrada(opciones.sEntrada, entrada, sError))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }
    std::vector<SMensajeForjado> forjados;
    if (!opciones.sForja.empty() && !LeerForja(opciones.sForja, forjados, sError))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }
    std::stable_sort(forjados.begin(), forjados.end(),
                     [](const SMensajeForjado& a, const SMensajeForjado& b) { return a.uPaso < b.uPaso; });
    SBatallaRed red;
    red.uBandoPropio = opciones.sesion.bHost ? 1u : 0u;
    if (opciones.bRed && !AbrirSesionRed(opciones.sesion, sError))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }
    const auto paso = [&]() { return PasoDeBatalla(opciones.bRed, pasos, pasosRed); };
    CProcTree& arbol = *GetGameRoot();
    CGameModeBaseProc* pModos = FindGameModeBase(arbol);
    SBatallaLanzada lanzada;
    if (pModos == nullptr)
        sError = "navalrun: the game has no game-mode base proc";
    else
        LanzarBatalla(*pModos, batalla, lanzada, sError, opciones.bRed ? &red : nullptr);
    if (!sError.empty())
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }
    if (opciones.iHumano >= 0 &&
        !HacerLadoHumano(*pModos, opciones.sBatalla, static_cast<uint32_t>(opciones.iHumano), sError))
    {
        std::fprintf(stderr, "%s\n", sError.c_str());
        return 1;
    }

    CLogicaNavalBaseProc* pLogica = nullptr;
    for (uint32_t i = 0; i < kPasosParaEntrar && pLogica == nullptr && !IsQuitRequested(); ++i)
    {
        if (paso() == 0)
            break;
        pLogica = FindNavalLogic(arbol);
    }
    if (pLogica == nullptr)
    {
        std::fprintf(stderr, "navalrun: the naval battle did not start within %u steps (see the log)\n",
                     kPasosParaEntrar);
        return 1;
    }
    const svcMapaNaval& mapa = pLogica->GetMapaNaval();
    std::printf("scenery %s wind %.4f %.4f limit %u\n", mapa.GetEscenarioCargado().Text(),
                static_cast<double>(mapa.GetDirViento()), static_cast<double>(mapa.GetFuerzaViento()),
                pLogica->GetMaxTime());
    ImprimirBarcos(pLogica->GetGestorBarcos());
    CDirectorFlota* pDirector = pLogica->GetMapaNaval().GetDirector();
    uint32_t uPlanes = 0;
    if (opciones.bDirector)
    {
        if (pDirector == nullptr)
        {
            std::fprintf(stderr, "navalrun: the naval battle has no fleet director\n");
            return 1;
        }
        pDirector->SetActive(0, true);
        pDirector->SetActive(1, true);
    }
    if (opciones.bVentana)
        MirarMar(*pModos, *pLogica, opciones);
    // A camera the options place stays where they put it; otherwise it follows the fighting.
    if (opciones.bMirar || opciones.bAndanada || opciones.bCombate)
        if (auto* pJugadores = FindLiveProc<CAIJugadoresLogicaNavalBaseProc>(&arbol.GetRoot()))
            pJugadores->SetSeguirCombate(false);
    if (opciones.bCombate)
        MostrarCombate(pLogica->GetGestorBarcos());

    uint32_t uPaso = 0;
    uint32_t uPasoDecidida = 0; ///< the step the players first saw the battle decided
    size_t uSiguienteForjado = 0;
    bool bDecidida = false;
    CAIJugadorNavalHumano* pEscuchado = nullptr;
    while (uPaso < opciones.uPasos && !bDecidida && !IsQuitRequested())
    {
        ++uPaso;
        if (CLogicaNavalBaseProc* pAhora = FindNavalLogic(arbol))
        {
            if (opciones.bAndanada)
            {
                NavegarBarcos(pAhora->GetGestorBarcos(), pAhora->GetMapaNaval().GetDirViento(), uPaso == 1);
                Andanada(pAhora->GetGestorBarcos());
                MirarAndanada(*pModos, pAhora->GetGestorBarcos());
            }
            else if (opciones.bCombate)
                MirarCubierta(*pModos, pAhora->GetGestorBarcos());
            if (!opciones.bRed)
                EnviarOrdenesNavales(ordenes, uPaso, pAhora->GetGestorBarcos());
            else if (CGestorGruposNaval* pGrupos = GruposPropios(arbol, red.uBandoPropio))
                DarOrdenesNavales(ordenes, uPaso, pAhora->GetGestorBarcos(), *pGrupos);
        }
        const auto barcoDe = [&](uint32_t uBando, uint32_t uPos)
        {
            return uPos < lanzada.batallones[uBando].size() ? BarcoDeCampana(arbol, lanzada.batallones[uBando][uPos])
                                                            : 0u;
        };
        for (; uSiguienteForjado < forjados.size() && forjados[uSiguienteForjado].uPaso <= uPaso;
             ++uSiguienteForjado)
            EnviarForjado(forjados[uSiguienteForjado], barcoDe);
        if (CAIJugadorNavalHumano* pHumano = Humano(arbol, opciones.iHumano))
        {
            if (pHumano != pEscuchado)
            {
                pEscuchado = pHumano;
                pHumano->GetGestorGrupos().SetEscucha(
                    [](const sMsg& orden)
                    {
                        std::printf("human order %u %u %u\n", orden.m_uMsg, static_cast<uint32_t>(orden.m_P1),
                                    static_cast<uint32_t>(orden.m_P2));
                    });
            }
            // The screen turns pointer and buttons into the player's input; without it the player hears them.
            entrada.Step(uPaso,
                         [pHumano](sUIMsg& msg)
                         {
                             if (CNavalModelMainUI* pHud = pHumano->GetHud())
                                 pHud->OnUIMessage(msg);
                             else
                                 pHumano->OnUIMessage(msg);
                         });
        }
        if (paso() == 0)
        {
            std::fprintf(stderr, "navalrun: the network game was lost before step %u\n", uPaso);
            return 1;
        }
        if (opciones.bDirector && FindNavalLogic(arbol) == pLogica && pDirector->GetNumPlanes() != uPlanes)
        {
            uPlanes = pDirector->GetNumPlanes();
            for (uint32_t i = 0; i < pDirector->GetNumLineasLog(); ++i)
                std::printf("director: %s\n", pDirector->GetLineaLog(i));
        }
        if (uPasoDecidida == 0 && DecididaYa(arbol))
            uPasoDecidida = uPaso;
        bDecidida = Decidida(arbol);
        if (uPaso % kPasosResumen == 0 || bDecidida)
            if (CLogicaNavalBaseProc* pAhora = FindNavalLogic(arbol))
            {
                ImprimirResumen(uPaso, pAhora->GetGestorBarcos());
                if (opciones.bBarcos)
                    ImprimirMovimiento(pAhora->GetGestorBarcos());
            }
        if (uPaso == opciones.uPasoFoto)
        {
            IGrxDevice* pDevice = GetGrxDevice();
            if (pDevice == nullptr || !GuardarFoto(*pDevice, opciones.sFoto))
            {
                std::fprintf(stderr, "%s:1: the screenshot could not be saved\n", opciones.sFoto.c_str());
                return 1;
            }
        }
    }
    CLogicaNavalBaseProc* pFinal = FindNavalLogic(arbol);
    std::printf("steps %u elapsed %u\n", uPaso, pFinal != nullptr ? pFinal->GetTickInicio() : 0u);
    ImprimirDesenlace(*pModos, uPasoDecidida != 0 ? uPasoDecidida : uPaso,
                      pFinal != nullptr ? &pFinal->GetGestorBarcos() : nullptr,
                      pFinal != nullptr ? &pFinal->GetMapaNaval() : nullptr);
    std::fflush(stdout);
    if (opciones.bRed)
        pasosRed.Terminar();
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
        std::fprintf(stderr, "navalrun: --window needs a display (and CORVESSA_HEADLESS unset)\n");
        return 2;
    }
    RegisterGamePlugins(Plugins());
    return Batalla(opciones, argv[0]);
}
