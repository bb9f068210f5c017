// A process tree with the game-mode classes registered, files written to a temporary folder that is the
// data tree, probe procs that stand for the procs of a mode, and a fake loading screen.
#pragma once

#include "app/frontend/FrontEndProcs.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameApp.h"
#include "app/procs/GameMode.h"
#include "app/procs/GameModeBaseProc.h"
#include "app/procs/LoadingScreen.h"
#include "app/procs/LoadingScreenProgress.h"
#include "core/files/FileSystem.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"

#include "support/LogCapture.h"
#include "support/RecordingProc.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace modes_test
{
using Names = std::vector<std::string>;

/// A proc of a mode: named by its "TAG" parameter, it records what it found while it was built.
class CModeProbe final : public CRecordingProc
{
public:
    explicit CModeProbe(CProc* pParent) : CRecordingProc(pParent, "probe")
    {
        m_pMode = GetTree()->FindService<IGameMode>();
        m_pModes = GetTree()->FindService<svcGestorModos>();
        m_pData = GetTree()->FindService<svcDatosArranque>();
        m_pStats = GetTree()->FindService<svcGestorEstadisticas>();
        m_pNavalStats = GetTree()->FindService<svcGestorEstadisticasNaval>();
        m_pStarter = GetTree()->FindService<IModeStarter>();
        m_OnStart = [](CRecordingProc& self, const CSBNode& params)
        {
            self.m_Name = params.GetChild("TAG").GetText("probe");
            const auto it = OnStart().find(self.m_Name);
            return it == OnStart().end() || it->second(static_cast<CModeProbe&>(self), params);
        };
        m_OnUpdate = [](CRecordingProc& self)
        {
            const auto it = OnUpdate().find(self.m_Name);
            if (it != OnUpdate().end())
            {
                it->second(static_cast<CModeProbe&>(self));
            }
        };
    }

    /// Actions by tag, run when a probe of that tag starts or is updated; cleared for every test.
    static std::map<std::string, std::function<bool(CModeProbe&, const CSBNode&)>>& OnStart()
    {
        static std::map<std::string, std::function<bool(CModeProbe&, const CSBNode&)>> s_Actions;
        return s_Actions;
    }
    static std::map<std::string, std::function<void(CModeProbe&)>>& OnUpdate()
    {
        static std::map<std::string, std::function<void(CModeProbe&)>> s_Actions;
        return s_Actions;
    }

    IGameMode* m_pMode = nullptr;
    svcGestorModos* m_pModes = nullptr;
    svcDatosArranque* m_pData = nullptr;
    svcGestorEstadisticas* m_pStats = nullptr;
    svcGestorEstadisticasNaval* m_pNavalStats = nullptr;
    IModeStarter* m_pStarter = nullptr;
};

/// The loading screen's controls, recording what the base proc asks of them.
class CFakeLoadingControls final : public ILoadingScreenControls, public ILoadingBar
{
public:
    struct SConfig
    {
        bool bBuilds = true;
        bool bHasBar = true;
        const char* szPicture = "loading/cuadro2.tga"; ///< null: no bitmap loader
    };
    static SConfig& Config()
    {
        static SConfig s_Config;
        return s_Config;
    }
    /// "init", "create:<file>", "layer:9", "picture", "active:1", "reset", "bar:<position>".
    static std::vector<std::string>& Journal()
    {
        static std::vector<std::string> s_Journal;
        return s_Journal;
    }
    static ILoadingScreenControls* Create() { return new CFakeLoadingControls(); }

    bool Init(CProc*) override
    {
        Note("init");
        return true;
    }
    bool CreateFromFile(const StrHandle& hFile) override
    {
        Note(std::string("create:") + hFile.Text());
        return Config().bBuilds;
    }
    void SetLayer(uint32_t uLayer) override { Note("layer:" + std::to_string(uLayer)); }
    bool ShowRandomPicture(StrHandle& hName) override
    {
        if (Config().szPicture == nullptr)
        {
            return false;
        }
        Note("picture");
        hName = StrHandle(Config().szPicture);
        return true;
    }
    void SetActive(bool bActive) override { Note(bActive ? "active:1" : "active:0"); }
    ILoadingBar* FindProgressBar() override { return Config().bHasBar ? this : nullptr; }
    void Reset() override { Note("reset"); }
    int32_t GetMaximum() const override { return 200; }
    void SetPosition(int32_t iPosition) override { Note("bar:" + std::to_string(iPosition)); }

private:
    static void Note(const std::string& entry) { Journal().push_back(entry); }
};

inline int& QuitRequests()
{
    static int s_iQuits = 0;
    return s_iQuits;
}

/// Two modes, 'MENU' and 'BATL', each a mode root with one probe below it, and a third, 'DEMO', whose
/// probe is tagged "demo".
constexpr const char* kTwoModes = R"(
    .MODES [
        [ .MODO 'MENU' .START_PROCS [ [ .NAME "MAIN_MENU_BASE_PROC" .PARAMS [ .ID 'MENU' .STARTUP "menu.sb" ] ] ] ]
        [ .MODO 'BATL' .START_PROCS [ [ .NAME "MODELO_BATALLA_BASE_PROC" .PARAMS [ .ID 'BATL' .STARTUP "batl.sb" ] ] ] ]
        [ .MODO 'DEMO' .START_PROCS [ [ .NAME "DEMO_BASE_PROC" .PARAMS [ .ID 'DEMO' .STARTUP "demo.sb" ] ] ] ]
    ])";

class ModeFixture : public ProcTreeFixture
{
protected:
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        StrHandleTableInit();
        CObjectFactory::ClearCreators();
        RegisterAppProcCreators();
        RegisterGameModeProcCreators();
        RegisterFrontEndProcCreators();
        CObjectFactory::RegisterCreator("PRESENTACION_MAIN_PROC", &CreateProcOf<CModeProbe>);
        CModeProbe::OnStart().clear();
        CModeProbe::OnUpdate().clear();
        CFakeLoadingControls::Config() = {};
        CFakeLoadingControls::Journal().clear();
        Plugins().pfnCreateLoadingScreenControls = &CFakeLoadingControls::Create;
        QuitRequests() = 0;
        Plugins().pfnRequestQuit = [] { ++QuitRequests(); };
        AddSearchPath(m_Dir.Path().string());
        Write("menu.sb", Probe("menu"));
        Write("batl.sb", Probe("batl"));
        Write("demo.sb", Probe("demo"));
        Write("modes.sb", kTwoModes);
    }
    void TearDown() override
    {
        ProcTreeFixture::TearDown();
        UnmountAll();
        CLoadingProgress::Get().Stop();
        CObjectFactory::SetLoadingProgress(nullptr);
        ResetPlugins();
        CObjectFactory::ClearCreators();
        SBFileCacheClear();
        StrHandleTableShutdown();
    }

    /// A start-up file whose one proc is a probe with that tag.
    static std::string Probe(const std::string& tag)
    {
        return R"(.START_PROCS [ [ .NAME "PRESENTACION_MAIN_PROC" .PARAMS [ .TAG ")" + tag + R"(" ] ] ])";
    }

    void Write(const std::string& name, const std::string& text) const { m_Dir.Write(name, text); }

    /// A game-mode base proc at the top of the tree, built and started as a start-proc list does it.
    CGameModeBaseProc* MakeBase(const std::string& params)
    {
        const std::string list =
            R"(.START_PROCS [ [ .NAME "GAME_MODE_BASE_PROC" .PARAMS [ )" + params + " ] ] ]";
        return static_cast<CGameModeBaseProc*>(CObjectFactory::CreateStartProcs(ParseSbText(list), nullptr));
    }

    /// A base proc with the modes script, a loading screen counting `ticks` steps, and a first mode.
    CGameModeBaseProc* MakeGame(int ticks = 3, const char* firstMode = "'MENU'")
    {
        return MakeBase(R"(.DEF_MODOS "modes.sb" .PANTALLA_LOADING [ .DEFS "loading.sb" .TICKSTOCHANGE )" +
                        std::to_string(ticks) +
                        R"( ] .START_PROCS [ [ .NAME "GAME_STARTUP_PROC" .PARAMS [ .START_MODE )" +
                        firstMode + " ] ] ]");
    }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            m_pTree->UpdateAll();
        }
    }

    /// The procs of the tree, pre-order: probes by tag, others by factory key.
    Names Tree() const
    {
        Names names;
        CollectProcNames(m_pTree->GetRoot(), names);
        return names;
    }

    /// The probes updated since the journal was last cleared, in order.
    static Names Updates() { return Journal("update"); }

    TempDir m_Dir;
    LogCapture m_Log;
};
} // namespace modes_test
