// The statistics procs: their resources and screen, the music, the replay and the ways out.
#include "frontend/EstadisticasMainProcs.h"

#include "app/MainWindow.h"
#include "app/SoundHooks.h"
#include "app/Startup.h"
#include "app/frontend/InterfaceDefs.h"
#include "app/input/MouseCursorManager.h"
#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "app/services/GestorEstadisticas.h"
#include "app/services/GestorEstadisticasNaval.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "core/files/FileSystem.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/Pantallas.h"
#include "net/NetPeer.h"
#include "platform/Log.h"
#include "platform/fs/PathResolver.h"
#include "platform/system/Headless.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProgramLaunch.h"
#include "platform/window/Window.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIC.h"
#include "ui/framework/service/UIStyles.h"

#include <string>

namespace
{
// These codes serve twice: Start uses kBREP to find the replay button on the screen, and
// OnUIMessage compares both with the sender of a button message.
constexpr uint32_t kBREP = FourCC("BREP");
constexpr uint32_t kBMEN = FourCC("BMEN");

void LogEstadisticas(const std::string& text)
{
    platform::LogLine("statistics: " + text);
}

/// The screen's controls by their codes.
class CPantallaUI final : public IPantallaEstadisticas
{
public:
    explicit CPantallaUI(CUI& ui) : m_UI(ui) {}
    void SetTexto(uint32_t uControl, const std::string& texto) override
    {
        // The cast gives null both for a code the screen lacks and for a control that is not a
        // text, so either is passed over without an error.
        if (auto* pTexto = dynamic_cast<CUIC_Text*>(m_UI.GetControl(uControl)))
            pTexto->SetText(StrHandle(texto.c_str()));
    }
    // Moves the control, makes it visible and returns its width; a control the screen lacks counts
    // as 0 wide.
    int32_t MostrarEn(uint32_t uControl, int32_t iX, int32_t iY) override
    {
        CUIC* pControl = m_UI.GetControl(uControl);
        if (pControl == nullptr)
            return 0;
        pControl->SetPosition(iX, iY);
        pControl->SetActive(true);
        return pControl->GetWidth();
    }
    void SetActivo(uint32_t uControl, bool bActivo) override
    {
        if (CUIC* pControl = m_UI.GetControl(uControl))
            pControl->SetActive(bActivo);
    }

private:
    CUI& m_UI;
};
} // namespace

CEstadisticasMainProcBase::CEstadisticasMainProcBase(CProc* pParent, bool bNaval)
    : CProc(pParent), m_bNaval(bNaval)
{
    // Each service may be absent and then stays null. The start-up data is kept twice, in
    // m_Fuentes for filling the screen and in its own member for the ways out.
    if (CProcTree* pTree = GetTree())
    {
        m_Fuentes.pEstado = pTree->FindService<CEstadoJuego>();
        m_Fuentes.pTerrestres = pTree->FindService<svcGestorEstadisticas>();
        m_Fuentes.pNavales = pTree->FindService<svcGestorEstadisticasNaval>();
        m_Fuentes.pDefPaises = pTree->FindService<svcDefPaises>();
        m_Fuentes.pDefProvincias = pTree->FindService<svcDefProvincias>();
        m_Fuentes.pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_Fuentes.pConverter = pTree->FindService<svcIdxDefsConverter>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_Fuentes.pArranque = m_pDatosArranque;
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pGameMode = pTree->FindService<IGameMode>();
        m_pLanzador = pTree->FindService<svcLanzadorPartidaRapida>();
    }
}

CEstadisticasMainProcBase::~CEstadisticasMainProcBase()
{
    Stop();
}

bool CEstadisticasMainProcBase::Start(const CSBNode& params)
{
    const StrHandle hCursores = params.GetChild("CURSORES").GetValueHandle();
    // Checked before anything shared is touched, so a start without cursors leaves the texts,
    // styles and definitions as they were.
    if (!hCursores || hCursores.Text()[0] == '\0')
    {
        LogEstadisticas("CURSORES is missing");
        return false;
    }
    GetMouseCursorManager().LoadDefinitions(hCursores, StrHandle(kDefaultCursorName));
    // The table keeps the first text of each key, so the texts of the previous mode must go before
    // this mode's are loaded, or they would win over the new ones.
    TextTableClearSecondary();
    if (params.HasKey("TEXTOS_LOCALES"))
        TextTableLoadFileList(params.GetChild("TEXTOS_LOCALES"), true);
    // The old styles go even when no new file is named. A file that is named must load, whereas
    // failed text files above do not stop the start.
    ClearUIStyles();
    if (params.HasKey("UICPARAMS_FILE") &&
        !LoadUIStyles(params.GetChild("UICPARAMS_FILE").GetValueHandle(), true))
    {
        LogEstadisticas("the styles could not be loaded");
        return false;
    }
    const StrHandle hDefs = params.GetChild("UI_DEFS").GetValueHandle();
    if (!hDefs || !ReloadInterfaceDefs(hDefs))
    {
        LogEstadisticas(std::string("the interface definitions \"") + hDefs.Text() +
                        "\" could not be loaded");
        return false;
    }
    // Celebra chooses the screen here and the music in Update, so the two agree as long as its
    // sources do not change in between.
    const StrHandle hPantalla = params.GetChild(Celebra() ? "UI_VICTORY" : "UI_DEFEAT").GetValueHandle();
    m_uIdUI = OpenScreen(hPantalla, this, this);
    CControlInterfaces* pService = GetControlInterfaces();
    // OpenScreen gives only an id; finding the interface under it is what proves that the screen
    // opened. m_bStarted records that, and Stop closes a screen only when it is set.
    CUI* pUI = pService != nullptr ? pService->FindInterface(m_uIdUI) : nullptr;
    m_bStarted = pUI != nullptr;
    if (pUI != nullptr)
    {
        CPantallaUI pantalla(*pUI);
        // The replay button is shown only when the battle was not fought over the network.
        pantalla.SetActivo(kBREP, !BatallaEnRed(m_Fuentes));
        if (m_bNaval)
            RellenarEstadisticasNavales(pantalla, m_Fuentes);
        else
            RellenarEstadisticasTerrestres(pantalla, m_Fuentes);
    }
    else
        LogEstadisticas(std::string("the screen \"") + hPantalla.Text() + "\" could not be opened");
    // The music is left to the first Update.
    m_bMusicLanched = false;
    return m_bStarted;
}

bool CEstadisticasMainProcBase::Celebra() const
{
    // A spectator of a land battle gets the victory screen and music whoever won; in a naval
    // battle only PlayerWin counts.
    return PlayerWin(m_Fuentes) || (!m_bNaval && Espectador(m_Fuentes));
}

void CEstadisticasMainProcBase::Stop()
{
    // The destructor calls Stop as well, so a second call must do nothing; the same test covers a
    // proc whose Start failed.
    if (!m_bStarted)
        return;
    CloseScreen(m_uIdUI);
    m_uIdUI = 0;
    m_bMusicLanched = false;
    m_bStarted = false;
}

void CEstadisticasMainProcBase::Update()
{
    CNetPeer* pPeer = GetNetPeer();
    // Asked before the session is closed below, and once true it stays true, because BackToMenu
    // needs the answer later, when the peer may be gone.
    if (!m_bLobbyLaunched)
        m_bLobbyLaunched = pPeer != nullptr && pPeer->IsLobbyLaunched();
    if (pPeer != nullptr && pPeer->IsInSession())
        pPeer->Close();
    if (!m_bMusicLanched)
    {
        if (ISoundManagerHooks* pSonido = GetSoundManagerHooks())
            pSonido->PlayMusic(StrHandle(Celebra() ? "S_MUSICA_VICTORIA" : "S_MUSICA_DERROTA"), false);
        // Set even when there is no sound manager, so the music gets one chance and is not tried
        // at every step.
        m_bMusicLanched = true;
    }
    // Nobody can press a button in a run without a display: the demonstration leaves on its own.
    ++m_uPasos;
    // The test for equality lets this happen at one step only instead of at each one from the
    // second on. Passing false keeps the unattended run from starting the other program.
    if (m_uPasos == 2 && platform::IsHeadless() && m_pDatosArranque != nullptr && m_pDatosArranque->m_bDemo)
        BackToMenu(false);
}

void CEstadisticasMainProcBase::OnUIMessage(sUIMsg& msg)
{
    // Other messages, and those that arrive while no screen is open, are ignored.
    if (!m_bStarted || msg.uMsg != MSG_GAME_BUTTON_RELEASE)
        return;
    if (msg.uSender == kBREP)
        Replay();
    else if (msg.uSender == kBMEN)
        BackToMenu();
}

void CEstadisticasMainProcBase::Replay()
{
    // Launches with the code of the current mode, or 0 when the game mode is unknown. If the
    // launch fails, the statistics screen simply stays, with a line in the log.
    const uint32_t uModo = m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0;
    if (m_pLanzador == nullptr || !m_pLanzador->Launch(uModo, 1))
        LogEstadisticas("the battle could not be fought again");
}

void CEstadisticasMainProcBase::BackToMenu(bool bLanzarDemo)
{
    const bool bDemo = m_pDatosArranque != nullptr && m_pDatosArranque->m_bDemo;
    // Only an ordinary run goes back to the menu mode. A run launched from a lobby and a
    // demonstration both go on to close the program.
    if (!m_bLobbyLaunched && !bDemo)
    {
        if (m_pDatosArranque != nullptr)
            m_pDatosArranque->m_SPartidaRapida.bSeleccionLocal = false;
        // The change is requested from the current mode to "MENU"; without a mode manager nothing
        // happens and the screen stays open.
        if (m_pGestorModos != nullptr)
            m_pGestorModos->RequestModeChange(m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0,
                                              FourCC("MENU"));
        return;
    }
    // Only the land statistics of a demonstration start the other program, and only when the
    // caller has not passed false.
    if (bDemo && !m_bNaval && bLanzarDemo)
    {
        const std::string sRuta = GetSearchPath(0).sPrefix + kProgramaDemo;
        bool bExiste = false;
        const std::filesystem::path programa = platform::ResolvePath(sRuta, &bExiste);
        // The player pressed a button that promised the other program: say why none follows.
        std::string sFallo;
        // sFallo stays empty when the program was started, and that is what skips the message. The
        // existence test comes first so that a missing file and a failed start are reported
        // differently.
        if (!bExiste)
            sFallo = "\"" + sRuta + "\" is not there; not started";
        else if (!platform::LaunchProgram({programa.string()}))
            sFallo = "\"" + programa.string() + "\" could not be started";
        if (!sFallo.empty())
        {
            platform::LogLine("demo: " + sFallo);
            platform::MessageBox(("The full game could not be started: " + sFallo + ".").c_str(), kMainWindowTitle,
                                 platform::MB_OK | platform::MB_ICONWARNING);
        }
    }
    if (bDemo)
        platform::LogLine("demo: end");
    // Reached whether or not the other program started: a failure is reported, but this program
    // still closes.
    CloseProgram();
}

void CEstadisticasMainProcBase::CloseProgram()
{
    // With a main window, the close goes through WM_CLOSE, the same message a user's closing of
    // the window sends; without one there is nobody to receive it, so the quit is requested
    // directly.
    if (platform::HWND hWnd = GetMainWindow())
        platform::SendMessage(hWnd, platform::WM_CLOSE, 0, 0);
    else
        RequestQuit();
}

void RegisterEstadisticasMainProcs()
{
    // Each name is tied to its own class, land or naval, and must be registered before the factory
    // is asked for a proc of that name.
    CObjectFactory::RegisterCreator("MODELO_ESTADISTICA_BATALLA_MAIN_PROC",
                                    &CreateProcOf<CEstadisticasBatallaMainProc>);
    CObjectFactory::RegisterCreator("MODELO_ESTADISTICA_NAVAL_MAIN_PROC",
                                    &CreateProcOf<CEstadisticasNavalMainProc>);
}

#include "platform/Safeguards.h"
