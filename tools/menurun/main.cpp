// menurun: plays the main menu from a script. It starts the game as the game does (headless unless
// --window, one logic step a frame on a stepped clock), then plays the script's lines in order, each at its
// frame, as window events at the controls' centres or as checks of the page on show. It prints "page ID" at
// every page change and "mode FROM -> TO" at every mode switch; "wait frames N" runs N frames. Waits for
// other runs ("wait players", "wait enabled", "wait text", "wait seconds") are in real time. Once a campaign is entered, the local
// human's turns print as "turn N" as they open and the map screen's boxes as "box TURN KIND" (KIND the
// number the box answers with) as they open; "wait turn N" and "wait box KIND" wait for them, and controls
// named by the script are looked for on the screens on show, the topmost first, a box's buttons by number
// (over the menu as well).
// Clicks land where the window shows the control, at whatever size it has ("rclick X Y" with the right button,
// a battle's order); "steps N" runs a land or naval battle on to its step N, printing the lines --steps
// prints (a naval battle's "step N ships A/D hash H"), and --steps goes on from there; "window W H", "expect window W H" and "loop SECONDS [uncapped]" are the window's
// own lines (Ventana.h).
//
//   menurun SCRIPT [--window] [--shots DIR] [--steps N] [--port PORT] [--forge FILE] [--data FOLDER]
//
// --shots writes the script's shots as PNG files into DIR (in a window; headless nothing is drawn).
// --steps N: frames run after the script's last line; in a land or naval battle, the battle's logic steps (in a
// network battle those the lockstep ran), with the battlefield's count and fingerprint every 100 steps and
// the outcome, as battlerun prints them, so that both machines of a network battle print the same lines.
// --port PORT: the port network games are hosted on and looked for, in place of the configuration's, so that
// two runs on one machine can meet.
// --forge FILE sends the file's messages (battlerun's --forge lines) as a hostile player would, each just
// before the script's line numbered STEP in the script file, the rest after the last line; a troop:SIDE:POS
// item is that side's troop at that place, in identifier order, of the land battle running then.
// --language N plays in that language (the text folder's number), --size WxH with that window size, in place of
// the configuration's. "check NAME" reads what the screens on show draw (ScreenCheck.h) and prints each fault
// as "check NAME (page ID): ..."; the run goes on and fails at its end, naming the first check that found one.
// --data FOLDER is searched before the folder the game runs in, as the game's CORVESSA_DATA: a campaign of
// its own (its start file, definitions and map) over the common data. Exit codes: 0 the script ran, 1 a line
// failed ("SCRIPT:LINE: message") or the game did not start, 2 a bad command line.
#include "BattleNetwork.h"
#include "BattleProbe.h"
#include "GamePlugins.h"
#include "MenuScript.h"
#include "NavalProbe.h"
#include "ProcSearch.h"
#include "Raton.h"
#include "Ventana.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/Startup.h"
#include "app/StartupConfig.h"
#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameModeBaseProc.h"
#include "app/procs/GestorModos.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign_screens/controller/AIGestionJugadorHumanoMapa.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "core/files/FileSystem.h"
#include "core/procs/LogicStepCounter.h"
#include "frontend/menu/DlgCargaPartida.h"
#include "frontend/menu/DlgConfiguraCampana.h"
#include "frontend/menu/UIMainMenu.h"
#include "net/NetLockstep.h"
#include "net/NetPeer.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/system/Headless.h"
#include "render/device/GrxDevice.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/controls/UIC_Opcion.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/ScreenCheck.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"
#include "ui/widgets/keyboard/UIC_GestorFocus.h"
#include "ui/widgets/network/UIC_Chat.h"
#include "ui/widgets/panels/UIC_Dial.h"
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
/// Frames a wait line may take before it fails.
constexpr uint32_t kFramesDeEspera = 3000;
/// Seconds a wait for other players may take.
constexpr int kSegundosDeRed = 30;
/// Battle steps between two lines of the battlefield's count.
constexpr uint32_t kPasosEntreLineas = 100;
/// Seconds a network battle may go without a step before the run gives up.
constexpr int kSegundosSinPaso = 60;

/// The game's network service as it is, with a call after every logic step the lockstep counts: a frame may
/// run several steps, and the battle's line of a step must show the battlefield as that step left it.
class CRedConPasos final : public INetworkService
{
public:
    CRedConPasos(INetworkService& real, std::function<void()> alPaso) : m_Real(real), m_AlPaso(std::move(alPaso)) {}
    bool InitPeer(const SAppGuid& appGuid, int32_t iPort) override { return m_Real.InitPeer(appGuid, iPort); }
    void ConfigureLockstep(uint32_t uLogicFps, int32_t iInitialTicksSend, int32_t iTicksBetweenSend) override
    {
        m_Real.ConfigureLockstep(uLogicFps, iInitialTicksSend, iTicksBetweenSend);
    }
    void DispatchMessages() override { m_Real.DispatchMessages(); }
    void UpdateLockstep() override { m_Real.UpdateLockstep(); }
    bool IsLockstepActive() override { return m_Real.IsLockstepActive(); }
    void OnLogicTick() override
    {
        m_Real.OnLogicTick();
        m_AlPaso();
    }
    void DestroyLockstep() override { m_Real.DestroyLockstep(); }
    void DestroyPeer() override { m_Real.DestroyPeer(); }

private:
    INetworkService& m_Real;
    std::function<void()> m_AlPaso;
};

struct SOpciones
{
    std::string sGuion;
    std::string sFotos;
    std::string sForja;
    std::string sDatos; ///< a folder searched before the game's own; empty: none
    uint32_t uPasos = 0;
    bool bVentana = false;
    uint32_t uPuerto = 0; ///< 0: the configuration's
    int32_t iIdioma = -1; ///< the language played; -1: the configuration's
    int32_t iAncho = 0;   ///< the window's size in place of the configuration's; 0: its own
    int32_t iAlto = 0;
    std::string sDemo; ///< the demonstration's battle number, as the game's "-demo" takes it; empty: none
};

int Uso(const char* pszPrograma, const std::string& sMotivo)
{
    if (!sMotivo.empty())
        std::fprintf(stderr, "menurun: %s\n", sMotivo.c_str());
    std::fprintf(sMotivo.empty() ? stdout : stderr,
                 "usage: %s SCRIPT [--window] [--shots DIR] [--steps N] [--port PORT] [--forge FILE] "
                 "[--data FOLDER] [--language N] [--size WxH] [--demo N]\n",
                 pszPrograma);
    return sMotivo.empty() ? 0 : 2;
}

int LeerOpciones(int argc, char** argv, SOpciones& opciones)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        const bool bHaySiguiente = i + 1 < argc;
        if (sArg == "--help")
            return Uso(argv[0], "");
        if (sArg == "--window")
            opciones.bVentana = true;
        else if (sArg == "--shots" && bHaySiguiente)
            opciones.sFotos = argv[++i];
        else if (sArg == "--forge" && bHaySiguiente)
            opciones.sForja = argv[++i];
        else if (sArg == "--data" && bHaySiguiente && argv[i + 1][0] != '\0')
        {
            opciones.sDatos = argv[++i];
            if (opciones.sDatos.back() != '/')
                opciones.sDatos += '/';
        }
        else if (sArg == "--steps" && bHaySiguiente)
        {
            char* pFin = nullptr;
            const unsigned long long uValor = std::strtoull(argv[++i], &pFin, 10);
            if (pFin == argv[i] || *pFin != '\0' || argv[i][0] == '-' || uValor > UINT32_MAX)
                return Uso(argv[0], "--steps needs a number of steps");
            opciones.uPasos = static_cast<uint32_t>(uValor);
        }
        else if (sArg == "--port" && bHaySiguiente)
        {
            char* pFin = nullptr;
            const unsigned long long uValor = std::strtoull(argv[++i], &pFin, 10);
            if (pFin == argv[i] || *pFin != '\0' || argv[i][0] == '-' || uValor == 0 || uValor > 65535)
                return Uso(argv[0], "--port needs a port from 1 to 65535");
            opciones.uPuerto = static_cast<uint32_t>(uValor);
        }
        else if (sArg == "--language" && bHaySiguiente)
        {
            char* pFin = nullptr;
            const long iValor = std::strtol(argv[++i], &pFin, 10);
            if (pFin == argv[i] || *pFin != '\0' || iValor < 0 || iValor > 99)
                return Uso(argv[0], "--language needs a language number");
            opciones.iIdioma = static_cast<int32_t>(iValor);
        }
        else if (sArg == "--demo" && bHaySiguiente)
        {
            char* pFin = nullptr;
            const unsigned long uValor = std::strtoul(argv[++i], &pFin, 10);
            if (pFin == argv[i] || *pFin != '\0' || argv[i][0] == '-' || uValor > 99)
                return Uso(argv[0], "--demo needs a battle number");
            opciones.sDemo = std::to_string(uValor);
        }
        else if (sArg == "--size" && bHaySiguiente)
        {
            int iAncho = 0;
            int iAlto = 0;
            char cFin = 0;
            if (std::sscanf(argv[++i], "%dx%d%c", &iAncho, &iAlto, &cFin) != 2 || iAncho < 320 || iAlto < 200 ||
                iAncho > 8192 || iAlto > 8192)
                return Uso(argv[0], "--size needs WIDTHxHEIGHT");
            opciones.iAncho = iAncho;
            opciones.iAlto = iAlto;
        }
        else if (sArg.rfind("--", 0) == 0 || !opciones.sGuion.empty())
            return Uso(argv[0], "unknown argument " + sArg);
        else
            opciones.sGuion = sArg;
    }
    if (opciones.sGuion.empty())
        return Uso(argv[0], "no script");
    if (!opciones.sForja.empty() && opciones.uPuerto == 0)
        return Uso(argv[0], "--forge sends from a player of a network game (--port)");
    return -1;
}

std::string TextoDe(uint32_t uCodigo)
{
    if (uCodigo == 0)
        return "0";
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((uCodigo >> (8 * (3 - i))) & 0xFF);
    return s;
}

/// An id as the script writes it: four characters, else a number (the message box's buttons).
/// A decimal count: "1000" is a thousand here, not the four characters of an id.
bool NumeroDe(const std::string& sTexto, uint32_t& uValor)
{
    char* pFin = nullptr;
    const unsigned long long uLeido = std::strtoull(sTexto.c_str(), &pFin, 10);
    uValor = static_cast<uint32_t>(uLeido);
    return pFin != sTexto.c_str() && *pFin == '\0' && uLeido <= UINT32_MAX;
}

bool IdDe(const std::string& sTexto, uint32_t& uId)
{
    return CodigoDe(sTexto, uId) || NumeroDe(sTexto, uId);
}

void Empujar(SDL_Event event)
{
    if (SDL_PushEvent(&event) != 1)
        platform::LogLine(std::string("menurun: a window event was refused: ") + SDL_GetError());
}

void EmpujarBoton(bool bAbajo, int x, int y, uint8_t uBoton = SDL_BUTTON_LEFT)
{
    SDL_Event event{};
    event.type = bAbajo ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = uBoton;
    event.button.state = bAbajo ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    Empujar(event);
}

void EmpujarTecla(bool bAbajo, SDL_Keycode tecla)
{
    SDL_Event event{};
    event.type = bAbajo ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = bAbajo ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = tecla;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(tecla);
    Empujar(event);
}

/// The control with the id under `pControl`, through dialogs within dialogs.
CUIC* BuscarEnDialogo(CUIC* pControl, uint32_t uId)
{
    // A focus manager's controls and a chat's boxes are theirs, not a dialog's.
    if (const auto* pFoco = dynamic_cast<const CUIC_GestorFocus*>(pControl))
    {
        if (CUIC* pHijo = pFoco->GetControl(uId))
            return pHijo;
        for (CUIC* pHijo : pFoco->GetControls())
            if (CUIC* pHallado = BuscarEnDialogo(pHijo, uId))
                return pHallado;
    }
    if (const auto* pChat = dynamic_cast<const CUIC_Chat*>(pControl))
    {
        if (uId == CUIC_Chat::kIdInput)
            return pChat->GetInput();
        if (uId == CUIC_Chat::kIdInputBando)
            return pChat->GetInputBando();
        if (uId == CUIC_Chat::kIdOutput)
            return pChat->GetOutput();
    }
    auto* pDialogo = dynamic_cast<CUIC_Dialogo*>(pControl);
    if (pDialogo == nullptr)
        return nullptr;
    // The load dialog that the campaign set-up opens over itself is its own, not one of its controls.
    const auto* pConfig = dynamic_cast<const CUIC_DlgConfiguraCampana*>(pDialogo);
    CUIC_DlgCargaPartida* pCarga = pConfig != nullptr ? pConfig->GetCargaPartida() : nullptr;
    if (pCarga != nullptr && pCarga->IsActive())
        if (CUIC* pHallado = BuscarEnDialogo(pCarga, uId))
            return pHallado;
    if (CUIC* pHallado = pDialogo->GetControl(uId))
        return pHallado;
    for (CUIC* pHijo : pDialogo->GetControls())
    {
        // The boxes of a check-box group are the group's own.
        if (const auto* pGrupo = dynamic_cast<const CUIC_GestorCheckBox*>(pHijo))
            if (CUIC* pCaja = pGrupo->GetBox(uId))
                return pCaja;
        if (CUIC* pHallado = BuscarEnDialogo(pHijo, uId))
            return pHallado;
    }
    return nullptr;
}

/// The run: the game, the script's place in it and what has been printed.
class CMenuRun
{
public:
    CMenuRun(const SOpciones& opciones, const char* pszPrograma)
        : m_Opciones(opciones), m_pszPrograma(pszPrograma)
    {
    }
    ~CMenuRun() { platform::LogSetSink({}); }
    CMenuRun(const CMenuRun&) = delete;
    CMenuRun& operator=(const CMenuRun&) = delete;

    int Run(const std::vector<SLineaGuion>& lineas, const std::vector<SMensajeForjado>& forjados)
    {
        // Mode switches are read from the mode manager's log line; every line still reaches stderr.
        platform::LogSetSink(
            [](std::string_view linea)
            {
                std::fprintf(stderr, "%.*s\n", static_cast<int>(linea.size()), linea.data());
                constexpr std::string_view kCambio = "game modes: switching from '";
                // "game modes: switching from 'GELO' to 'PRES' ..."
                if (linea.rfind(kCambio, 0) == 0 && linea.size() >= kCambio.size() + 14)
                    std::printf("mode %.4s -> %.4s\n", linea.data() + kCambio.size(),
                                linea.data() + kCambio.size() + 10);
            });
        SGameRunOptions run;
        run.pClock = &m_Reloj;
        run.bDrawNothing = !m_Opciones.bVentana;
        run.pfnAdjustConfig = [this](CStartupConfig& config)
        {
            if (m_Opciones.iIdioma >= 0)
                config.SetLanguage(m_Opciones.iIdioma);
            if (m_Opciones.iAncho != 0)
                config.ApplyVideoMode(m_Opciones.iAncho, m_Opciones.iAlto, config.GetBpp(), config.GetVSync());
        };
        CGameRun juego(run);
        // With --demo the game starts as "corvessa -demo N" does.
        const char* const argumentos[] = {m_pszPrograma, "-demo", m_Opciones.sDemo.c_str()};
        if (!juego.Start(m_Opciones.sDemo.empty() ? 1 : 3, argumentos) || GetGameRoot() == nullptr)
        {
            std::fprintf(stderr, "menurun: the game did not start (see the log)\n");
            juego.End();
            return 1;
        }
        // The peer is made anew on the asked port; nothing has hosted or joined yet.
        INetworkService* pRed = Plugins().pNetwork;
        std::optional<CRedConPasos> redConPasos;
        if (m_Opciones.uPuerto != 0 && pRed != nullptr)
        {
            GetNetPeer()->Shutdown();
            pRed->InitPeer(kGameAppGuid, static_cast<int32_t>(m_Opciones.uPuerto));
            redConPasos.emplace(*pRed, [this] { GuardarLineaDePaso(); });
            Plugins().pNetwork = &*redConPasos;
        }
        int iCodigo = 0;
        size_t uForjado = 0;
        for (const SLineaGuion& linea : lineas)
        {
            while (m_uFrame < linea.uFrame && !IsQuitRequested())
                Frame();
            for (; uForjado < forjados.size() && forjados[uForjado].uPaso <= linea.uLinea; ++uForjado)
                Forjar(forjados[uForjado]);
            std::string sError;
            if (!Jugar(linea, sError))
            {
                std::printf("%s:%u: %s\n", m_Opciones.sGuion.c_str(), linea.uLinea, sError.c_str());
                iCodigo = 1;
                break;
            }
        }
        if (iCodigo == 0 && m_uLineaRevision != 0)
        {
            std::printf("%s:%u: %u screen faults\n", m_Opciones.sGuion.c_str(), m_uLineaRevision, m_uFallosRevision);
            iCodigo = 1;
        }
        for (; iCodigo == 0 && uForjado < forjados.size(); ++uForjado)
            Forjar(forjados[uForjado]);
        if (iCodigo == 0 && m_Opciones.uPasos != 0)
            iCodigo =
                HayBatalla() ? PasosDeBatalla() : Frames(m_Opciones.uPasos);
        std::fflush(stdout);
        Plugins().pNetwork = pRed;
        juego.End();
        return iCodigo;
    }

private:
    int Frames(uint32_t uFrames)
    {
        for (uint32_t i = 0; i < uFrames && !IsQuitRequested(); ++i)
            Frame();
        return 0;
    }

    /// The battle's logic steps run so far: in a network battle those of the lockstep, which both machines
    /// count alike; otherwise those since the battle was first seen.
    uint32_t PasoDeBatalla() const
    {
        if (m_Opciones.uPuerto != 0)
        {
            const CNetLockstep& lockstep = GetNetLockstep();
            return lockstep.IsRunning() ? lockstep.GetTickCount() : 0;
        }
        return GetLogicStepCounter() - m_uPasoInicial;
    }

    /// Frames until the battle has run --steps steps or is decided, printing battlerun's lines and the
    /// outcome. 1 when the battle is gone, or a network battle's session is lost or makes no step for a minute.
    int PasosDeBatalla()
    {
        std::string sError;
        if (!AvanzarBatalla(m_Opciones.uPasos, sError))
        {
            std::fprintf(stderr, "menurun: %s\n", sError.c_str());
            return 1;
        }
        if (m_uResultado != 0)
            std::printf("outcome: result %u winner side %u step %u\n", m_uResultado, WinnerSide(m_uResultado),
                        m_uPasoBatalla);
        else
            std::printf("outcome: result 0 winner side none step %u\n", m_uPasoBatalla);
        std::fflush(stdout);
        // The host grants the other machine's last steps: it stays until the other has left.
        CNetPeer* pPeer = GetNetPeer();
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(kSegundosDeRed);
        while (m_Opciones.uPuerto != 0 && pPeer != nullptr && pPeer->IsHost() && pPeer->IsInSession() &&
               pPeer->EnumPlayers() > 1 && std::chrono::steady_clock::now() < limite && !IsQuitRequested())
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    /// Frames until the battle has run uHasta steps in all (a script's "steps" lines and --steps go on from
    /// one another) or is decided, printing the count lines of the steps passed. False with a complaint when
    /// the battle is gone, or a network battle's session is lost or makes no step for a minute.
    bool AvanzarBatalla(uint32_t uHasta, std::string& sError)
    {
        CProcTree& arbol = *GetGameRoot();
        if (!m_bBatallaVista)
        {
            m_bBatallaVista = true;
            m_uPasoInicial = GetLogicStepCounter();
        }
        CGameModeBaseProc* pModos = FindGameModeBase(arbol);
        const auto* pEstado =
            pModos != nullptr ? static_cast<CEstadoJuego*>(pModos->GetModeService(EModeService::GameState))
                              : nullptr;
        const bool bRed = m_Opciones.uPuerto != 0;
        auto ultimoPaso = std::chrono::steady_clock::now();
        while (m_uPasoBatalla < uHasta && m_uResultado == 0 && !IsQuitRequested())
        {
            Frame();
            if (!HayBatalla())
                return Fallo(sError, "the battle ended after step " + std::to_string(m_uPasoBatalla));
            const uint32_t uAhora = std::min(PasoDeBatalla(), uHasta);
            if (uAhora <= m_uPasoBatalla)
            {
                if (bRed && OtroPerdido())
                    return Fallo(sError, "the network battle was lost after step " + std::to_string(m_uPasoBatalla));
                if (bRed &&
                    std::chrono::steady_clock::now() - ultimoPaso > std::chrono::seconds(kSegundosSinPaso))
                    return Fallo(sError,
                                 "the network battle made no step after step " + std::to_string(m_uPasoBatalla));
                if (bRed)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            ultimoPaso = std::chrono::steady_clock::now();
            m_uResultado = pEstado != nullptr ? pEstado->GetEscenarioBatalla()->resultadoBatalla : 0;
            // A frame may run several steps; the lines stand for the steps they name.
            for (uint32_t u = m_uPasoBatalla + 1; u <= uAhora; ++u)
            {
                if (const auto guardada = m_LineasDePaso.find(u); guardada != m_LineasDePaso.end())
                    std::printf("%s", guardada->second.c_str());
                else if (u % kPasosEntreLineas == 0 || (u == uAhora && m_uResultado != 0))
                    std::printf("%s", LineaDeRecuento(u).c_str());
            }
            m_uPasoBatalla = uAhora;
        }
        return true;
    }

    /// The network session is gone: no more steps will come. (A host left alone goes on granting its own
    /// steps, and its battle shows the player-drop box.)
    static bool OtroPerdido()
    {
        const CNetPeer* pPeer = GetNetPeer();
        return pPeer == nullptr || !pPeer->IsInSession();
    }

    /// A land or a naval battle runs.
    static bool HayBatalla()
    {
        return FindBattleLogic(*GetGameRoot()) != nullptr || FindNavalLogic(*GetGameRoot()) != nullptr;
    }

    /// The line of the battle's step: the land battle's battalions and soldiers, or the naval battle's ships.
    static std::string LineaDeRecuento(uint32_t uPaso)
    {
        char szLinea[160];
        CLogicaBatallaBaseProc* pTierra = FindBattleLogic(*GetGameRoot());
        if (pTierra == nullptr)
        {
            CLogicaNavalBaseProc* pNaval = FindNavalLogic(*GetGameRoot());
            const SRecuentoNaval naval = pNaval != nullptr ? CountNavalBattle(*pNaval) : SRecuentoNaval{};
            std::snprintf(szLinea, sizeof szLinea, "step %u ships %u/%u hash %016" PRIx64 "\n", uPaso,
                          naval.barcos[0], naval.barcos[1], naval.uHash);
            return szLinea;
        }
        CLogicaBatallaBaseProc& logica = *pTierra;
        const SRecuentoBatalla recuento = CountBattle(logica);
        std::snprintf(szLinea, sizeof szLinea,
                      "step %u alive %u/%u soldiers %" PRId64 "/%" PRId64 " hash %016" PRIx64 "\n", uPaso,
                      recuento.vivos[0], recuento.vivos[1], recuento.soldados[0], recuento.soldados[1],
                      recuento.uHash);
        return szLinea;
    }

    /// After a network battle's logic step: the line of every hundredth, kept until the battle's lines get
    /// there.
    void GuardarLineaDePaso()
    {
        const CNetLockstep& lockstep = GetNetLockstep();
        const uint32_t uPaso = lockstep.IsRunning() ? lockstep.GetTickCount() : 0;
        if (uPaso == 0 || uPaso % kPasosEntreLineas != 0 || uPaso <= m_uPasoBatalla)
            return;
        if (HayBatalla())
            m_LineasDePaso[uPaso] = LineaDeRecuento(uPaso);
    }

    static void Forjar(const SMensajeForjado& mensaje)
    {
        // Troops are named by side and place in a running land battle; lobby messages name none.
        CLogicaBatallaBaseProc* pLogica = FindBattleLogic(*GetGameRoot());
        const auto tropaDe = [pLogica](uint32_t uBando, uint32_t uPos)
        { return pLogica != nullptr ? TroopOfSide(*pLogica, uBando, uPos) : 0u; };
        if (!EnviarForjado(mensaje, tropaDe))
            platform::LogLine("menurun: a forged message could not be sent");
    }

    /// One frame of the game, one logic step later on the clock; in a window at the game's pace.
    void Frame()
    {
        const uint32_t uFps = GetStartupConfig().GetLogicFps();
        const uint32_t uPasoMs = 1000u / (uFps != 0 ? uFps : 10u);
        m_Reloj.Advance(uPasoMs);
        RunFrame();
        ++m_uFrame;
        if (m_Opciones.bVentana)
            std::this_thread::sleep_for(std::chrono::milliseconds(uPasoMs));
        const uint32_t uPagina = Pagina();
        if (uPagina != m_uPagina && uPagina != 0)
            std::printf("page %s\n", TextoDe(uPagina).c_str());
        if (uPagina != 0)
            m_uPagina = uPagina;
        VerCampana();
    }

    /// The local human's campaign controller while its turn is open; null otherwise.
    static const CAIGestionJugadorHumanoMapa* HumanoEnTurno()
    {
        CProcTree* pArbol = GetGameRoot();
        const auto* pHumano =
            pArbol != nullptr ? FindLiveProc<CAIGestionJugadorHumanoMapa>(&pArbol->GetRoot()) : nullptr;
        return pHumano != nullptr && pHumano->GetInfoState().stateMode == 1 ? pHumano : nullptr;
    }
    static CUIGameGestMapa* MapaCampana()
    {
        CProcTree* pArbol = GetGameRoot();
        return pArbol != nullptr ? FindLiveProc<CUIGameGestMapa>(&pArbol->GetRoot()) : nullptr;
    }
    static uint32_t TurnoCampana()
    {
        CProcTree* pArbol = GetGameRoot();
        CGameModeBaseProc* pModos = pArbol != nullptr ? FindGameModeBase(*pArbol) : nullptr;
        const auto* pEstado =
            pModos != nullptr ? static_cast<CEstadoJuego*>(pModos->GetModeService(EModeService::GameState))
                              : nullptr;
        return pEstado != nullptr ? pEstado->GetDatosMapa().m_uActTurn : 0;
    }

    /// Prints the human's turns and the map screen's boxes as they open.
    void VerCampana()
    {
        if (HumanoEnTurno() == nullptr)
        {
            m_uTurnoAbierto = 0;
            m_uCajaVista = 0;
            return;
        }
        const uint32_t uTurno = TurnoCampana();
        if (uTurno != m_uTurnoAbierto)
        {
            std::printf("turn %u\n", uTurno);
            m_uTurnoAbierto = uTurno;
        }
        const CUIGameGestMapa* pMapa = MapaCampana();
        const bool bCaja = pMapa != nullptr && pMapa->GetMsgBoxState().actMsgBox.bMsgBoxActive;
        // The kind plus one, so that a box of kind 0 is told from none.
        const uint32_t uCaja = bCaja ? pMapa->GetMsgBoxState().actMsgBox.uParams[0] + 1 : 0;
        if (uCaja != 0 && uCaja != m_uCajaVista)
        {
            std::printf("box %u %u\n", uTurno, uCaja - 1);
            m_uUltimaCaja = uCaja;
        }
        m_uCajaVista = uCaja;
    }

    /// The main menu when it is the topmost screen shown that takes part in the front end; null otherwise.
    static CUIMainMenu* Menu()
    {
        CControlInterfaces* pService = GetControlInterfaces();
        const auto* pNodo = pService != nullptr ? pService->GetService().GetActive().GetLast() : nullptr;
        for (; pNodo != nullptr; pNodo = pNodo->m_pPrev)
        {
            CUI* pUI = pNodo->m_data.pUI;
            if (pUI == nullptr || !pUI->IsShown())
                continue;
            return dynamic_cast<CUIMainMenu*>(pUI);
        }
        return nullptr;
    }
    /// The page on show, as the menu manager has it (the screen hears of the first page only on a change).
    static uint32_t Pagina()
    {
        const CUIMainMenu* pMenu = Menu();
        const CUIC_GestorMenus* pMenus = pMenu != nullptr ? pMenu->GetGestorMenus() : nullptr;
        return pMenus != nullptr ? pMenus->GetCurrentMenu() : 0;
    }

    /// A control of the page on show, of a dialog on it, or of the screen itself (its message box).
    static CUIC* Control(uint32_t uId)
    {
        CUIMainMenu* pMenu = Menu();
        if (pMenu == nullptr)
            return ControlDeCampana(uId);
        // A box over the menu numbers its buttons, as over the campaign's screens.
        if (CProcTree* pArbol = GetGameRoot())
            if (CUIC* pBoton = BotonDeCaja(&pArbol->GetRoot(), uId))
                return pBoton;
        if (const CUIC_GestorMenus* pMenus = pMenu->GetGestorMenus())
        {
            if (CUIC* pControl = pMenus->GetControl(pMenus->GetCurrentMenu(), uId))
                return pControl;
            for (const auto& info : pMenus->GetMenus())
                if (info.uIDMenu == pMenus->GetCurrentMenu())
                    for (CUIC* pControl : info.ctrls)
                        if (CUIC* pHallado = BuscarEnDialogo(pControl, uId))
                            return pHallado;
        }
        for (const auto* pNodo = pMenu->GetControls().GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        {
            CUIC* pControl = pNodo->m_data.pUIC;
            if (CUIC* pHallado =
                    pControl != nullptr && pControl->IsActive() ? BuscarEnDialogo(pControl, uId) : nullptr)
                return pHallado;
        }
        return pMenu->GetControl(uId);
    }

    /// Outside the menu, a control of the screens on show, the topmost first (the campaign's windows over its
    /// map screen), and in each of the boxes and dialogs on show first.
    static CUIC* ControlDeCampana(uint32_t uId)
    {
        CControlInterfaces* pService = GetControlInterfaces();
        const auto* pNodo = pService != nullptr ? pService->GetService().GetActive().GetLast() : nullptr;
        for (; pNodo != nullptr; pNodo = pNodo->m_pPrev)
        {
            CUI* pUI = pNodo->m_data.pUI;
            if (pUI == nullptr || !pUI->IsShown())
                continue;
            for (const auto* pHijo = pUI->GetControls().GetLast(); pHijo != nullptr; pHijo = pHijo->m_pPrev)
            {
                CUIC* pControl = pHijo->m_data.pUIC;
                if (pControl == nullptr || !pControl->IsActive())
                    continue;
                // A box's buttons are its own, numbered from its first.
                if (const auto* pCaja = dynamic_cast<const CUIC_Dialogo*>(pControl))
                    if (CUIC* pBoton = pCaja->GetButton(uId))
                        return pBoton;
                if (CUIC* pHallado = BuscarEnDialogo(pControl, uId))
                    return pHallado;
            }
            if (CUIC* pControl = pUI->GetControl(uId); pControl != nullptr && pControl->IsActive())
                return pControl;
            // Controls that a window makes for itself, such as the technology tree's nodes.
            if (CUIC* pControl = pUI->GetNode() != nullptr ? ControlHecho(pUI->GetNode(), uId) : nullptr)
                return pControl;
        }
        return nullptr;
    }

    /// The button numbered uId of an active message box below the node, depth first.
    static CUIC* BotonDeCaja(const SProcNode* pNodo, uint32_t uId)
    {
        for (const SProcNode* pHijo = pNodo->FirstChild(); pHijo != nullptr; pHijo = pHijo->NextSibling())
        {
            if (pHijo->bDead)
                continue;
            if (const auto* pCaja = dynamic_cast<const CUIC_MessageBox*>(pHijo->pProc);
                pCaja != nullptr && pCaja->IsActive())
                if (CUIC* pBoton = pCaja->GetButton(uId))
                    return pBoton;
            if (CUIC* pHallado = BotonDeCaja(pHijo, uId))
                return pHallado;
        }
        return nullptr;
    }

    /// An active control with the id below the node, depth first.
    static CUIC* ControlHecho(const SProcNode* pNodo, uint32_t uId)
    {
        for (const SProcNode* pHijo = pNodo->FirstChild(); pHijo != nullptr; pHijo = pHijo->NextSibling())
        {
            if (pHijo->bDead)
                continue;
            if (auto* pControl = dynamic_cast<CUIC*>(pHijo->pProc);
                pControl != nullptr && pControl->m_uFliID == uId && pControl->IsActive())
                return pControl;
            if (CUIC* pHallado = ControlHecho(pHijo, uId))
                return pHallado;
        }
        return nullptr;
    }

    /// A click where the window shows the point (x, y) of the virtual screen.
    void Click(int iVirtualX, int iVirtualY, bool bDoble, uint8_t uBoton = SDL_BUTTON_LEFT)
    {
        const SDL_Point punto = PuntoEnVentana(iVirtualX, iVirtualY);
        const int x = punto.x;
        const int y = punto.y;
        SDL_Event mover{};
        mover.type = SDL_MOUSEMOTION;
        mover.motion.x = x;
        mover.motion.y = y;
        Empujar(mover);
        Frame();
        for (int i = 0; i < (bDoble ? 2 : 1); ++i)
        {
            EmpujarBoton(true, x, y, uBoton);
            if (!bDoble)
                Frame();
            EmpujarBoton(false, x, y, uBoton);
            if (!bDoble)
                Frame();
        }
        if (bDoble)
            Frame();
    }

    bool Esperar(const std::function<bool()>& bHecho)
    {
        for (uint32_t i = 0; i < kFramesDeEspera && !bHecho(); ++i)
        {
            Frame();
            // In a network game the other run's answers take real time, however fast frames run headless.
            if (m_Opciones.uPuerto != 0 && !m_Opciones.bVentana)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return bHecho();
    }

    /// Frames until the network session holds that many players. Other processes answer in their own
    /// time, so the wait is in real time, not in frames.
    bool EsperarJugadores(const std::string& sCuantos, std::string& sError)
    {
        uint32_t uCuantos = 0;
        if (!IdDe(sCuantos, uCuantos) || uCuantos == 0)
            return Fallo(sError, "wait players takes a count from 1");
        const auto hecho = [uCuantos]
        {
            CNetPeer* pPeer = GetNetPeer();
            return pPeer != nullptr && pPeer->IsInSession() && pPeer->EnumPlayers() >= uCuantos;
        };
        return EsperarEnRed(hecho) || Fallo(sError, "the session did not reach " + sCuantos + " players within " +
                                                    std::to_string(kSegundosDeRed) + " s");
    }

    /// Frames until the condition holds or the network's wait is over; true when it holds.
    bool EsperarEnRed(const std::function<bool()>& bHecho)
    {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(kSegundosDeRed);
        // Headless, a frame also takes a step's length, as in a window: a network battle's steps then pass
        // in real time while a run waits for the other, and its orders come at the steps they would in play.
        const uint32_t uFps = GetStartupConfig().GetLogicFps();
        const int iPausaMs = m_Opciones.bVentana ? 10 : static_cast<int>(1000u / (uFps != 0 ? uFps : 10u));
        while (!bHecho() && std::chrono::steady_clock::now() < limite)
        {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(iPausaMs));
        }
        return bHecho();
    }

    bool Jugar(const SLineaGuion& linea, std::string& sError)
    {
        const std::string& sVerbo = linea.sVerbo;
        const std::vector<std::string>& args = linea.args;
        const uint32_t uLinea = linea.uLinea;
        bool bVentana = false;
        const bool bJugada = JugarVentana(
            sVerbo, args, m_Opciones.bVentana, m_Reloj, [this] { Frame(); }, bVentana, sError);
        if (bVentana)
            return bJugada;
        bool bRaton = false;
        const bool bJugadaRaton = JugarRaton(sVerbo, args, [this] { Frame(); }, bRaton, sError);
        if (bRaton)
            return bJugadaRaton;
        if (sVerbo == "key")
        {
            std::string sNombre = args[0];
            if (sNombre.rfind("KEY_", 0) == 0)
                sNombre = sNombre.substr(4);
            const SDL_Keycode tecla = SDL_GetKeyFromName(sNombre.c_str());
            if (tecla == SDLK_UNKNOWN)
                return Fallo(sError, "no key is named " + args[0]);
            EmpujarTecla(true, tecla);
            Frame();
            EmpujarTecla(false, tecla);
            Frame();
            return true;
        }
        if (sVerbo == "type")
        {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            std::strncpy(event.text.text, args[0].c_str(), sizeof(event.text.text) - 1);
            Empujar(event);
            Frame();
            return true;
        }
        if (sVerbo == "shot")
            return Foto(args[0], sError);
        if (sVerbo == "check")
        {
            Revisar(args[0], uLinea);
            return true;
        }
        if (sVerbo == "wait mode" || sVerbo == "wait page" || sVerbo == "expect page")
        {
            uint32_t uCodigo = 0;
            if (!CodigoDe(args[0], uCodigo))
                return Fallo(sError, "\"" + args[0] + "\" is not a four-character id");
            if (sVerbo == "wait mode")
                return Esperar([uCodigo] { return ModoEnMarcha(uCodigo); }) ||
                       Fallo(sError, "mode " + args[0] + " did not start within " +
                                         std::to_string(kFramesDeEspera) + " frames");
            if (sVerbo == "wait page" && !Esperar([uCodigo] { return Pagina() == uCodigo; }))
                return Fallo(sError, "page " + args[0] + " not reached within " +
                                         std::to_string(kFramesDeEspera) + " frames (on " +
                                         TextoDe(Pagina()) + ")");
            return Pagina() == uCodigo || Fallo(sError, "page " + TextoDe(Pagina()) + ", not " + args[0]);
        }
        if (sVerbo == "wait players")
            return EsperarJugadores(args[0], sError);
        if (sVerbo == "wait turn" || sVerbo == "wait box")
        {
            uint32_t uValor = 0;
            if (!IdDe(args[0], uValor) || (sVerbo == "wait turn" && uValor == 0))
                return Fallo(sError, sVerbo + " takes a number");
            if (sVerbo == "wait turn")
                return Esperar([this, uValor] { return m_uTurnoAbierto == uValor; }) ||
                       Fallo(sError, "the human's turn " + args[0] + " did not open within " +
                                         std::to_string(kFramesDeEspera) + " frames");
            // A box already printed counts once: the next wait needs a box opened after it.
            const bool bVista = Esperar([this, uValor] { return m_uUltimaCaja == uValor + 1; });
            m_uUltimaCaja = 0;
            return bVista || Fallo(sError, "no box " + args[0] + " opened within " +
                                               std::to_string(kFramesDeEspera) + " frames");
        }
        if (sVerbo == "wait seconds")
        {
            // Time for another run to reach the same page, where nothing on this one shows it.
            uint32_t uSegundos = 0;
            if (!NumeroDe(args[0], uSegundos) || uSegundos == 0 || uSegundos > static_cast<uint32_t>(kSegundosDeRed))
                return Fallo(sError, "wait seconds takes 1 to " + std::to_string(kSegundosDeRed));
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(uSegundos);
            EsperarEnRed([limite] { return std::chrono::steady_clock::now() >= limite; });
            return true;
        }
        if (sVerbo == "wait peers")
        {
            // A host that leaves at once ends the battle for a machine that runs behind it: it stays until
            // every machine has run the step.
            uint32_t uPaso = 0;
            if (!NumeroDe(args[0], uPaso) || uPaso == 0 || uPaso % CNetLockstep::kPasosSemilla != 0)
                return Fallo(sError, "wait peers takes a step that is a multiple of " +
                                         std::to_string(CNetLockstep::kPasosSemilla));
            const CNetPeer* pPeer = GetNetPeer();
            if (pPeer == nullptr || !pPeer->IsHost())
                return Fallo(sError, "wait peers is the host's");
            return EsperarEnRed([uPaso] { return GetNetLockstep().GetSettledTick() >= uPaso; }) ||
                   Fallo(sError, "not every machine ran step " + args[0] + " within " +
                                     std::to_string(kSegundosDeRed) + " s");
        }
        if (sVerbo == "steps")
        {
            uint32_t uHasta = 0;
            if (!NumeroDe(args[0], uHasta) || uHasta == 0)
                return Fallo(sError, "steps takes a number of battle steps from 1");
            if (!HayBatalla())
                return Fallo(sError, "steps needs a battle");
            return AvanzarBatalla(uHasta, sError);
        }
        if (sVerbo == "wait frames")
        {
            // Game time for what follows on its own (a battle's opening), the same headless and in a window.
            uint32_t uFrames = 0;
            if (!NumeroDe(args[0], uFrames) || uFrames == 0 || uFrames > kFramesDeEspera)
                return Fallo(sError, "wait frames takes 1 to " + std::to_string(kFramesDeEspera));
            Frames(uFrames);
            return true;
        }
        if (sVerbo == "ui")
            return MensajeUI(args, sError);
        // "click X Y": a point of the screen, for what has no id of its own (a flag's zone); "rclick X Y"
        // the right button there (a battle's order on the ground).
        if ((sVerbo == "click" && args.size() == 2) || sVerbo == "rclick")
        {
            uint32_t uX = 0;
            uint32_t uY = 0;
            if (args.size() != 2 || !NumeroDe(args[0], uX) || !NumeroDe(args[1], uY))
                return Fallo(sError, sVerbo + " takes a point X Y");
            Click(static_cast<int>(uX), static_cast<int>(uY), false,
                  sVerbo == "rclick" ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
            return true;
        }
        // The rest name a control.
        uint32_t uId = 0;
        if (!IdDe(args[0], uId))
            return Fallo(sError, "\"" + args[0] + "\" is not a control id");
        if (sVerbo == "wait enabled")
        {
            // What enables a control may be another run's answer: the wait is in real time. A box that shows
            // itself when the other run has gone is not found before.
            const auto habilitado = [uId]
            {
                const CUIC* pUno = Control(uId);
                return pUno != nullptr && pUno->IsActive() && !pUno->IsSuspended();
            };
            return EsperarEnRed(habilitado) || Fallo(sError, args[0] + " was not enabled within " +
                                                                 std::to_string(kSegundosDeRed) + " s");
        }
        if (sVerbo == "expect enabled")
        {
            // A control hidden or gone counts as off: a window closed, a button greyed.
            if (args.size() != 2 || (args[1] != "0" && args[1] != "1"))
                return Fallo(sError, "expect enabled takes a control and 0 or 1");
            const CUIC* pUno = Control(uId);
            const bool bHabilitado = pUno != nullptr && pUno->IsActive() && !pUno->IsSuspended();
            return bHabilitado == (args[1] == "1") ||
                   Fallo(sError, args[0] + (bHabilitado ? " is enabled" : " is not enabled"));
        }
        CUIC* pControl = Control(uId);
        if (pControl == nullptr)
            return Fallo(sError, "no control " + args[0] + " on page " + TextoDe(Pagina()));
        if (sVerbo == "wait text")
        {
            const std::string& sQuerido = args[1];
            const auto muestra = [uId, &sQuerido]
            {
                std::string sTexto;
                const CUIC* pUno = Control(uId);
                return pUno != nullptr && TextoDeControl(pUno, sTexto) && sTexto == sQuerido;
            };
            return EsperarEnRed(muestra) || Fallo(sError, args[0] + " did not show \"" + sQuerido + "\" within " +
                                                              std::to_string(kSegundosDeRed) + " s");
        }
        if (sVerbo == "click" || sVerbo == "dblclick")
        {
            Click(pControl->GetX() + pControl->GetWidth() / 2, pControl->GetY() + pControl->GetHeight() / 2,
                  sVerbo == "dblclick");
            return true;
        }
        if (sVerbo == "line")
            return Linea(pControl, args, sError);
        if (sVerbo == "slide")
        {
            // A click on the slider's start or end button: one step.
            const auto* pSlider = dynamic_cast<const CUIC_Slider*>(pControl);
            const CUIC* pBoton = pSlider == nullptr        ? nullptr
                                 : args[1] == "start" ? pSlider->GetStartButton()
                                 : args[1] == "end"   ? pSlider->GetEndButton()
                                                      : nullptr;
            if (pBoton == nullptr)
                return Fallo(sError, "slide takes a slider and start or end");
            Click(pBoton->GetX() + pBoton->GetWidth() / 2, pBoton->GetY() + pBoton->GetHeight() / 2, false);
            return true;
        }
        if (sVerbo == "expect text")
        {
            std::string sTexto;
            if (!TextoDeControl(pControl, sTexto))
                return Fallo(sError, "control " + args[0] + " shows no text");
            return sTexto == args[1] ||
                   Fallo(sError, args[0] + " shows \"" + sTexto + "\", not \"" + args[1] + "\"");
        }
        int64_t iValor = 0;
        if (sVerbo == "expect value" && !ValorDe(pControl, iValor))
            return Fallo(sError, "control " + args[0] + " has no value");
        if (sVerbo == "expect checked")
        {
            if (!MarcadoDe(pControl, iValor))
                return Fallo(sError, "control " + args[0] + " cannot be checked");
            if (args[1] != "0" && args[1] != "1")
                return Fallo(sError, "expect checked takes 0 or 1");
        }
        return std::to_string(iValor) == args[1] ||
               Fallo(sError, args[0] + " is " + std::to_string(iValor) + ", not " + args[1]);
    }

    /// The screen check of what is on show: every fault printed; the run fails at its end, naming the first
    /// line that found one, so that one run lists all.
    void Revisar(const std::string& sNombre, uint32_t uLinea)
    {
        const std::vector<std::string> fallos = CheckScreensOnShow();
        const uint32_t uPagina = Pagina();
        const std::string sDonde = sNombre + (uPagina != 0 ? " (page " + TextoDe(uPagina) + ")" : "");
        for (const std::string& sFallo : fallos)
            std::printf("check %s: %s\n", sDonde.c_str(), sFallo.c_str());
        if (!fallos.empty() && m_uLineaRevision == 0)
            m_uLineaRevision = uLinea;
        m_uFallosRevision += static_cast<uint32_t>(fallos.size());
    }

    static bool Fallo(std::string& sError, const std::string& sMotivo)
    {
        sError = sMotivo;
        return false;
    }

    static bool ModoEnMarcha(uint32_t uCodigo)
    {
        CProcTree* pArbol = GetGameRoot();
        CGameModeBaseProc* pModos = pArbol != nullptr ? FindGameModeBase(*pArbol) : nullptr;
        return pModos != nullptr && pModos->GetGestorModos().IsModeRunning(uCodigo);
    }

    /// A click on line N of a list.
    bool Linea(CUIC* pControl, const std::vector<std::string>& args, std::string& sError)
    {
        const auto* pLista = dynamic_cast<const CUIC_ListBox*>(pControl);
        if (pLista == nullptr)
            return Fallo(sError, "control " + args[0] + " is not a list");
        char* pFin = nullptr;
        const long iLinea = std::strtol(args[1].c_str(), &pFin, 10);
        if (pFin == args[1].c_str() || *pFin != '\0' || iLinea < 0 || iLinea >= pLista->GetLineCount())
            return Fallo(sError, "list " + args[0] + " has no line " + args[1]);
        const int32_t iX = pLista->GetX() + 5;
        for (int32_t iY = pLista->GetY(); iY < pLista->GetY() + pLista->GetHeight(); ++iY)
            if (pLista->LineAt(iX, iY) == iLinea)
            {
                Click(iX, iY, false);
                return true;
            }
        return Fallo(sError, "line " + args[1] + " of " + args[0] + " is not on show");
    }

    static bool TextoDeControl(const CUIC* pControl, std::string& sTexto)
    {
        if (const auto* pAjustado = dynamic_cast<const CUIC_WrapText*>(pControl))
        {
            sTexto = pAjustado->GetRawText() ? pAjustado->GetRawText().Text() : "";
            return true;
        }
        if (const auto* pTexto = dynamic_cast<const CUIC_Text*>(pControl))
        {
            sTexto = pTexto->GetTextInfo().hText ? pTexto->GetTextInfo().hText.Text() : "";
            return true;
        }
        if (const auto* pVisor = dynamic_cast<const CUIC_VisorTextoEmergente*>(pControl))
        {
            // The lines on show at full strength, the pieces of a wrapped line joined again: a line still
            // fading in, or gone, is not read.
            sTexto.clear();
            for (const CUIC_VisorTextoEmergente::SText& linea : pVisor->GetLines())
                if (linea.m_pText != nullptr && CUIC_VisorTextoEmergente::LineAlpha(linea) == 255)
                {
                    const StrHandle& hLinea = linea.m_pText->GetTextInfo().hText;
                    sTexto += (sTexto.empty() ? "" : " ") + std::string(hLinea ? hLinea.Text() : "");
                }
            return true;
        }
        if (const auto* pEdit = dynamic_cast<const CUIC_EditBox*>(pControl))
        {
            sTexto.clear();
            for (const char16_t c : pEdit->GetEditText())
                sTexto += c < 0x80 ? static_cast<char>(c) : '?';
            return true;
        }
        if (const auto* pLista = dynamic_cast<const CUIC_ListBoxText*>(pControl))
        {
            // The selected line; without one the last (a chat's latest line).
            const int32_t iLinea = pLista->GetSelected() >= 0 ? pLista->GetSelected() : pLista->GetLineCount() - 1;
            const auto* pLinea = iLinea >= 0 ? static_cast<const iListBoxText*>(pLista->GetItem(iLinea)) : nullptr;
            sTexto = pLinea != nullptr && pLinea->hText ? pLinea->hText.Text() : "";
            return true;
        }
        return false;
    }

    static bool ValorDe(const CUIC* pControl, int64_t& iValor)
    {
        if (const auto* pBarra = dynamic_cast<const CUIC_BarraPorcentaje*>(pControl))
            iValor = pBarra->GetValue();
        else if (const auto* pSlider = dynamic_cast<const CUIC_Slider*>(pControl))
            iValor = pSlider->GetValue();
        else if (const auto* pDial = dynamic_cast<const CUIC_Dial*>(pControl))
            iValor = pDial->GetValue();
        else if (const auto* pLista = dynamic_cast<const CUIC_ListBox*>(pControl))
            iValor = pLista->GetSelected();
        else if (const auto* pOpcion = dynamic_cast<const CUIC_Opcion*>(pControl))
            iValor = pOpcion->GetState();
        else
            return false;
        return true;
    }

    static bool MarcadoDe(const CUIC* pControl, int64_t& iValor)
    {
        if (const auto* pBoton = dynamic_cast<const CUIC_Boton*>(pControl))
            iValor = pBoton->IsPressed() ? 1 : 0;
        else if (const auto* pOpcion = dynamic_cast<const CUIC_Opcion*>(pControl))
            iValor = pOpcion->GetState() == CUIC_Opcion::STATE_CLICK ? 1 : 0;
        else
            return false;
        return true;
    }

    /// A UI message straight to the screen: number, sender, then up to four parameters.
    static bool MensajeUI(const std::vector<std::string>& args, std::string& sError)
    {
        CUIMainMenu* pMenu = Menu();
        if (pMenu == nullptr)
            return Fallo(sError, "the main menu is not on show");
        sUIMsg msg;
        if (!IdDe(args[0], msg.uMsg) || !IdDe(args[1], msg.uSender))
            return Fallo(sError, "ui takes a message number and a sender id");
        for (size_t i = 2; i < args.size(); ++i)
        {
            uint32_t uParam = 0;
            if (!IdDe(args[i], uParam))
                return Fallo(sError, "parameter \"" + args[i] + "\" is neither a number nor an id");
            msg.Param(static_cast<uint32_t>(i - 1)) = uParam;
        }
        pMenu->OnUIMessage(msg);
        return true;
    }

    bool Foto(const std::string& sNombre, std::string& sError) const
    {
        if (m_Opciones.sFotos.empty())
            return true;
        if (!m_Opciones.bVentana)
        {
            platform::LogLine("menurun: shot " + sNombre + " skipped: nothing is drawn headless");
            return true;
        }
        std::error_code error;
        std::filesystem::create_directories(m_Opciones.sFotos, error);
        const std::string sFichero = (std::filesystem::path(m_Opciones.sFotos) / (sNombre + ".png")).string();
        IGrxDevice* pDevice = GetGrxDevice();
        IDirect3DDevice9* pD3D = pDevice != nullptr ? pDevice->GetD3DDevice() : nullptr;
        IDirect3DSurface9* pFondo = nullptr;
        if (pD3D == nullptr || FAILED(pD3D->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pFondo)))
            return Fallo(sError, "no frame to write to " + sFichero);
        const HRESULT hr = D3DXSaveSurfaceToFileA(sFichero.c_str(), D3DXIFF_PNG, pFondo, nullptr, nullptr);
        pFondo->Release();
        return SUCCEEDED(hr) || Fallo(sError, "the shot could not be written to " + sFichero);
    }

    const SOpciones& m_Opciones;
    const char* m_pszPrograma;
    platform::FakeClock m_Reloj{1000};
    uint32_t m_uFrame = 0;
    uint32_t m_uPagina = 0;
    uint32_t m_uPasoInicial = 0;
    bool m_bBatallaVista = false;
    uint32_t m_uPasoBatalla = 0;
    uint32_t m_uResultado = 0;
    std::map<uint32_t, std::string> m_LineasDePaso;
    uint32_t m_uTurnoAbierto = 0; ///< the human's campaign turn open, 0 while none is
    uint32_t m_uCajaVista = 0;    ///< the kind plus one of the map screen's box on show, 0 for none
    uint32_t m_uUltimaCaja = 0;   ///< the kind plus one of the last box opened that no wait has taken
    uint32_t m_uLineaRevision = 0; ///< the first check line that found a fault; 0: none yet
    uint32_t m_uFallosRevision = 0;
};
} // namespace

int main(int argc, char** argv)
{
    // Piped to another program, each line of the run must arrive as it is printed, not at the end.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SOpciones opciones;
    if (const int iCodigo = LeerOpciones(argc, argv, opciones); iCodigo >= 0)
        return iCodigo;
    std::vector<SLineaGuion> lineas;
    std::string sError;
    std::vector<SMensajeForjado> forjados;
    if (!LeerGuion(opciones.sGuion, lineas, sError) ||
        (!opciones.sForja.empty() && !LeerForja(opciones.sForja, forjados, sError)))
    {
        std::printf("%s\n", sError.c_str());
        return 1;
    }
    if (!opciones.bVentana)
        platform::SetHeadless(true);
    else if (platform::IsHeadless() || !platform::IsDisplayAvailable())
    {
        std::fprintf(stderr, "menurun: --window needs a display (and CORVESSA_HEADLESS unset)\n");
        return 2;
    }
    RegisterGamePlugins(Plugins());
    if (!opciones.sDatos.empty())
        AddSearchPath(opciones.sDatos);
    CMenuRun run(opciones, argv[0]);
    return run.Run(lineas, forjados);
}
