// The main procs of the presentation and main-menu modes: each drives its screen and hears its messages.
#pragma once

#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"
#include "frontend/lobby/LobbyPlayerDrop.h"
#include "ui/framework/service/UI.h"

#include <cstdint>

class CEstadoJuego;
class CUIMainMenu;
class IGameMode;
class svcCommonMB;
class svcDatosArranque;
class svcDefJugadores;
class svcGestorModos;

/// The intro screens; leaving the configured last page switches to the next mode.
class CPresentacionMainProc final : public CProc, public IUIOwner
{
public:
    explicit CPresentacionMainProc(CProc* pParent);
    ~CPresentacionMainProc() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void OnUIMessage(sUIMsg& msg) override;

    uint32_t GetScreenId() const { return m_uIdUI; }

private:
    /// The mode switch to the next mode.
    void Leave();

    svcGestorModos* m_pGestorModos = nullptr;
    IGameMode* m_pGameMode = nullptr;
    bool m_bStarted = false;
    bool m_bCheckIntro = false;
    bool m_bLeft = false;
    uint32_t m_uIdUI = 0;
    uint32_t m_uStartModo = 0;
    uint32_t m_uIDLastStage = 0;
};

/// The main menu: loads the front end's resources, runs its screen, and quits after a confirmed exit.
class CMainMenuMainProc final : public CProc, public IUIOwner
{
public:
    enum EState : uint32_t
    {
        STATE_NORMAL = 0,
        STATE_QUIT = 2,
    };

    explicit CMainMenuMainProc(CProc* pParent);
    ~CMainMenuMainProc() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void OnUIMessage(sUIMsg& msg) override;

    uint32_t GetState() const { return m_ActState; }
    uint32_t GetCurrentPage() const { return m_menuActual; }
    CUI* GetScreen() const { return m_pUI; }

private:
    void EnterPage(uint32_t uPage);
    void OnMainPage(const sUIMsg& msg);
    void ShowLoadFailure();
    /// The empire chosen on a page with 'MSIX': the armies and fleets of the side being chosen.
    void OnEmpireChoice(const sUIMsg& msg);
    CUIMainMenu* GetMainMenu() const;

    bool m_bStarted = false;
    uint32_t m_uIdUI = 0;
    uint32_t m_uIDStartMode = 0;
    uint32_t m_ActState = STATE_NORMAL;
    CUI* m_pUI = nullptr;
    uint32_t m_menuActual = 0;
    svcGestorModos* m_pGestorModos = nullptr;
    IGameMode* m_pGameMode = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcCommonMB* m_pCommonMB = nullptr;
    CEstadoJuego* m_pEstadoJuego = nullptr;
    const svcDefJugadores* m_pDefJugadores = nullptr;
    StrHandle m_hCursores;
    StrHandle m_hUIDefs;
    CLobbyPlayerDrop m_PlayerDrop;
};

/// "PRESENTACION_MAIN_PROC", "MAIN_MENU_MAIN_PROC", "DEMO_MAIN_PROC", the network battle procs and the
/// statistics procs.
void RegisterFrontEndMainProcs();
