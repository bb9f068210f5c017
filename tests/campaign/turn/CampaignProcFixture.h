// A process tree over the sample campaign's state for the campaign mode's procs: the mode's services on a
// root proc, a recording engine in the plug-ins, a recording loading bar and a temporary data folder.
#pragma once

#include "app/input/MouseCursorManager.h"
#include "app/options/OpcionesJuego.h"
#include "app/plugins/Plugins.h"
#include "campaign/turn/logic/LogicaGestionStartupProc.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/LoadingProgress.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "support/FakeCampaignEngine.h"
#include "support/RecordingProc.h"
#include "support/SampleCampaignState.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

/// "bar 12", "stage 55", "end".
class CRecordingLoadingBar final : public ILoadingProgress
{
public:
    void SetProgress(float fPercent) override { m_Calls.push_back("bar " + std::to_string(int(fPercent))); }
    void BeginStage(float fEndPercent) override
    {
        m_Calls.push_back("stage " + std::to_string(int(fEndPercent)));
    }
    void EndStage() override { m_Calls.push_back("end"); }
    std::vector<std::string> m_Calls;
};

class CampaignProcFixture : public SampleCampaignStateTest
{
protected:
    CampaignProcFixture()
    {
        AddSearchPath(m_Dir.Path().string());
        SystemRegistryInit();
        m_pTree = CProcTree::Init();
        CreateMsgRegistry();
        Plugins().pCampaignEngine = &m_Engine;
        CObjectFactory::SetLoadingProgress(&m_Bar);
        RegisterCampaignTurnProcCreators();
        // Cursors without a device: definitions only.
        GetMouseCursorManager().Bind(nullptr, nullptr);
        m_Dir.Write("cur.sb", "[ .NAME \"CUR_DEFAULT\" .TEXTURE \"cur.tga\" ]");
        CObjectFactory::RegisterCreator("AI_GESTION_CONTROL_BASE_PROC",
                                        [](CProc* pParent) -> CProc*
                                        { return new CRecordingProc(pParent, "prueba"); });
        // The mode's services hang on the root.
        m_pRaiz = new CRecordingProc(nullptr, "raiz");
        m_pTree->AddService<CEstadoJuego>(&m_Estado);
        m_pTree->AddService<svcEstadoJuego>(&m_Estado);
        m_pTree->AddService<svcDatosArranque>(&m_Arranque);
        m_pTree->AddService<svcDefJugadores>(&m_Sample.m_Defs.GetDefJugadores());
        m_pOpciones = std::make_unique<svcOpcionesJuego>();
    }
    ~CampaignProcFixture() override
    {
        m_pTree->Shutdown();
        delete m_pTree;
        m_pOpciones.reset();
        CObjectFactory::ClearCreators();
        GetMouseCursorManager().Unbind();
        CObjectFactory::SetLoadingProgress(nullptr);
        Plugins().pCampaignEngine = nullptr;
        DestroyMsgRegistry();
        SystemRegistryShutdown();
    }

    /// The procs built below the root, by name ("prueba") or factory key.
    std::vector<std::string> Procs() const
    {
        std::vector<std::string> names;
        CollectProcNames(m_pTree->GetRoot(), names);
        return names;
    }
    static size_t Count(const std::vector<std::string>& calls, const std::string& call)
    {
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }

    TempDir m_Dir;
    CFakeCampaignEngine m_Engine;
    CRecordingLoadingBar m_Bar;
    CProcTree* m_pTree = nullptr;
    CRecordingProc* m_pRaiz = nullptr;
    std::unique_ptr<svcOpcionesJuego> m_pOpciones;
};
