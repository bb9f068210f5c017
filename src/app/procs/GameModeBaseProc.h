// CGameModeBaseProc: the proc under which every game mode runs. It holds the services all modes share, reads
// their data files when it starts, and performs the deferred mode switch behind the loading screen.
#pragma once

#include "app/procs/GestorModos.h"
#include "app/procs/ModeServiceGroup.h"
#include "app/services/DatosArranque.h"
#include "app/services/GestorEstadisticas.h"
#include "app/services/GestorEstadisticasNaval.h"
#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <memory>

class ILoadingBar;
class ILoadingScreenControls;

class CGameModeBaseProc final : public CProc
{
public:
    /// The mode-switch record.
    struct TStateInfo
    {
        uint32_t uActState = 0; ///< STATE_IDLE, STATE_COUNTING or STATE_SWITCH_DUE
        uint32_t uIDMSrc = 0;   ///< the mode to leave
        uint32_t uIDMDst = 0;   ///< the mode to enter
        uint32_t uCounter = 0;  ///< steps left
    };
    enum EActState : uint32_t
    {
        STATE_IDLE = 0,
        STATE_COUNTING = 1,
        STATE_SWITCH_DUE = 2,
    };
    static constexpr int32_t kDefaultTicksToChange = 10;
    static constexpr uint32_t kLoadingScreenLayer = 9;

    /// Builds every service in order; each attaches itself to this proc's node.
    explicit CGameModeBaseProc(CProc* pParent);
    ~CGameModeBaseProc() override;

    /// Initialises the services from their data files, reads the modes script and creates the start procs.
    bool Start(const CSBNode& params) override;
    /// Empties the services once started.
    void Stop() override;
    /// UpdateModeChange; as the parent of every mode root it is updated before them in each walk.
    void Update() override;

    void UpdateModeChange();
    /// Sets the switch record and shows the loading screen at once; the result is the screen's. A request
    /// for a mode that the modes script does not describe is refused and changes nothing.
    bool RequestModeChange(uint32_t uLeave, uint32_t uEnter);
    /// Builds and activates the loading screen's controls; false when they cannot be built.
    bool ShowLoadingScreen();

    bool IsStarted() const { return m_bStarted; }
    const TStateInfo& GetStateInfo() const { return m_ActStateInfo; }
    uint32_t GetTicksToChange() const { return m_uTicksToChange; }
    bool IsLoadingScreenShown() const { return m_bLoadingScreenShown; }
    svcGestorModos& GetGestorModos() { return m_svcGestorModos; }
    svcDatosArranque& GetDatosArranque() { return m_svcDatosArranque; }
    svcGestorEstadisticas& GetGestorEstadisticas() { return m_svcGestorEstadisticas; }
    svcGestorEstadisticasNaval& GetGestorEstadisticasNaval() { return m_svcGestorEstadisticasNaval; }
    /// A service of another subsystem, or null where its library registered none.
    void* GetModeService(EModeService eService) const;

private:
    /// The start step of a service of another subsystem: skipped with one log line while no library
    /// registered it; otherwise reads the file its key names (when it has one) and starts it.
    bool StartService(EModeService eService, const char* key, const CSBNode& params);
    bool StartModes(const CSBNode& params);
    bool ReadLoadingScreen(const CSBNode& params);
    /// Stops the new mode or keeps the old one, so that a failed switch never leaves no mode running.
    void SwitchModes(uint32_t uSrc, uint32_t uDst);
    void HideLoadingScreen();
    const CModeServiceGroup* GroupOf(EModeService eService) const;

    // Built in this order; the services of other subsystems sit where their members belong.
    CModeServiceGroup m_svcDefinitionGroup{EModeService::CombatModel, EModeService::TutorialWindow};
    svcGestorModos m_svcGestorModos;
    svcDatosArranque m_svcDatosArranque;
    CModeServiceGroup m_svcStateGroup{EModeService::GameState, EModeService::GameState};
    svcGestorEstadisticas m_svcGestorEstadisticas;
    svcGestorEstadisticasNaval m_svcGestorEstadisticasNaval;
    CModeServiceGroup m_svcLateGroup{EModeService::Camera, EModeService::NetCommandStore};

    TStateInfo m_ActStateInfo;
    uint32_t m_uTicksToChange = 0;
    StrHandle m_hDefsPantallaLoadingName;
    bool m_bStarted = false;
    std::unique_ptr<ILoadingScreenControls> m_pLoadingControls;
    ILoadingBar* m_pLoadingBar = nullptr; ///< the bar handed to the loading progress, while shown
    bool m_bLoadingScreenShown = false;
};

/// Registers GAME_MODE_BASE_PROC with the object factory and makes the loading bar the one that start-proc
/// lists drive.
void RegisterGameModeProcCreators();
