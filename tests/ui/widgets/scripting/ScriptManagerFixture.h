// The screen script managers' surroundings: the script host, the game camera, a battle world with its screen
// and reference points, the campaign map's services with the definitions that name provinces and players,
// and receivers that record the messages sent to the game's named objects, all in one log.
#pragma once

#include "../WidgetFixture.h"
#include "app/procs/ModeServiceGroup.h"
#include "campaign/defs/JugadorDefs.h"
#include "core/script/ScriptHost.h"
#include "defs/DefsTestSupport.h"
#include "graphics/camera/Camera.h"
#include "support/FakeBattleScreen.h"
#include "support/FakeBattleWorld.h"
#include "support/FakeCampaignMap.h"
#include "support/GameCameraStage.h"
#include "support/RecordingReceiver.h"
#include "ui/framework/service/GameServices.h"

#include <memory>
#include <string>
#include <vector>

/// Offers the services a mode's procs would, as far as the fixture fills them in.
class CScriptServices final : public CProc
{
public:
    struct SOffer
    {
        ITroopSource* pTropas = nullptr;
        IBattleMapPoints* pPuntos = nullptr;
        ICampaignMapServices* pMapa = nullptr;
        svcIdxDefsConverter* pConverter = nullptr;
        svcDefJugadores* pDefJugadores = nullptr;
        CVentanaTutorialService* pTutorial = nullptr;
    };
    CScriptServices(CProc* pParent, const SOffer& offer) : CProc(pParent)
    {
        CProcTree* pTree = GetTree();
        Offer(pTree, offer.pTropas);
        Offer(pTree, offer.pPuntos);
        Offer(pTree, offer.pMapa);
        Offer(pTree, offer.pConverter);
        Offer(pTree, offer.pDefJugadores);
        Offer(pTree, offer.pTutorial);
        if (offer.pTutorial != nullptr)
            pTree->AddService<svcGestorVentanaTutorial>(offer.pTutorial);
    }
    bool Start(const CSBNode&) override { return true; }
    game::ICamera* GetCamera() const
    {
        return static_cast<game::ICamera*>(m_Camera.Get(EModeService::Camera));
    }

    CModeServiceGroup m_Camera{EModeService::Camera, EModeService::Camera};

private:
    template <class T> static void Offer(CProcTree* pTree, T* pService)
    {
        if (pService != nullptr)
            pTree->AddService<T>(pService);
    }
};

class ScriptManagerFixture : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        ASSERT_TRUE(CScriptHost::Create());
        m_pHost = CScriptHost::Get();
        m_pStage = std::make_unique<CGameCameraStage>();
        game::RegisterCameraService(Plugins());
        m_Screen.m_pLog = &m_Log;
    }
    void TearDown() override
    {
        m_Receivers.clear();
        CScriptHost::Destroy();
        // Their texts go before the string table does.
        m_Puntos.m_Puntos.clear();
        m_DefJugadores.Release();
        m_Converter.Clear();
        if (m_pServices != nullptr)
            m_pServices->m_Camera.Clear();
        Plugins().ModeService(EModeService::Camera) = {};
        m_pStage.reset();
        WidgetFixture::TearDown();
    }

    /// The services proc, with everything the fixture holds or only the camera.
    CScriptServices* Services(bool bAll = true)
    {
        CScriptServices::SOffer offer;
        if (bAll)
            offer = {&m_World, &m_Puntos, &m_Mapa, &m_Converter, &m_DefJugadores, &m_Tutorial};
        m_pServices = new CScriptServices(nullptr, offer);
        EXPECT_TRUE(m_pServices->m_Camera.Start(EModeService::Camera, StrHandle()));
        m_pCamera = m_pServices->GetCamera();
        return m_pServices;
    }
    /// A manager of the key under the services.
    template <class T> T* Make(const char* pszKey)
    {
        if (m_pServices == nullptr)
            Services();
        return dynamic_cast<T*>(CObjectFactory::Create(pszKey, m_pServices));
    }
    /// Records what reaches the game object of that name.
    CRecordingReceiver& Receive(const char* pszName)
    {
        m_Receivers.push_back(std::make_unique<CRecordingReceiver>(pszName, &m_Log));
        return *m_Receivers.back();
    }
    void Write(const char* pszFile, const std::string& text) { m_Dir.Write(pszFile, text); }
    VariantList Call(const char* pszName)
    {
        m_pHost->BeginCall(pszName);
        VariantList results;
        m_pHost->CallFunction(results);
        return results;
    }
    /// The results of a Lua expression list as texts joined by spaces, numbers with six significant digits;
    /// "" for none, "error" when it fails.
    std::string Eval(const std::string& expression)
    {
        Write("eval.lua",
              "local function collect(ok, ...) if not ok then return 'error' end local t = {} "
              "for i = 1, select('#', ...) do local v = select(i, ...) t[i] = type(v) == 'number' "
              "and string.format('%.6g', v) or tostring(v) end return table.concat(t, ' ') end "
              "function __eval() return collect(pcall(function() return " +
                  expression + " end)) end");
        if (!m_pHost->ExecuteFile("eval.lua", false, true))
            return "no script";
        const VariantList results = Call("__eval");
        return results.size() == 1 && results[0].GetType() == VARIANT_TEXT ? results[0].GetText() : "?";
    }
    /// Runs statements in a function of their own.
    void Run(const std::string& statements)
    {
        Write("run.lua", "function __run() " + statements + " end");
        ASSERT_TRUE(m_pHost->ExecuteFile("run.lua", false, true));
        Call("__run");
    }
    /// Player definition 3 "JUG_FRANCIA"; provinces 1 "PARIS" and 2 "LYON"; player definition 3 is player 41.
    void LoadCampaignDefs()
    {
        ASSERT_TRUE(LoadConverterEntries(m_Converter, {{DEFCTX_JUGADORES, 3, "JUG_FRANCIA"},
                                                       {DEFCTX_PROVINCIAS, 1, "PARIS"},
                                                       {DEFCTX_PROVINCIAS, 2, "LYON"}}));
        Write("Game/GameModes/Gestion/dbgDefFlotasIniciales.sb", "");
        ASSERT_TRUE(LoadPayload(m_DefJugadores,
                                [](CDefWriter& writer)
                                {
                                    writer.WriteU32(1);
                                    sDefJugador def;
                                    def.uIdxIDThis = 3;
                                    def.hName = StrHandle("Francia");
                                    def.hDesc = StrHandle("D");
                                    def.Write(writer);
                                }));
        m_Mapa.m_Provincias[1] = {71, 9, {{0, 800}}};
        m_Mapa.m_Provincias[2] = {72, 10, {}};
        m_Mapa.m_JugadoresDeDef[3] = 41;
    }

    CScriptHost* m_pHost = nullptr;
    std::unique_ptr<CGameCameraStage> m_pStage;
    CScriptServices* m_pServices = nullptr;
    game::ICamera* m_pCamera = nullptr;
    CFakeBattleWorld m_World;
    CFakeBattleScreen m_Screen;
    CFakeBattleMapPoints m_Puntos;
    CFakeCampaignMap m_Mapa;
    svcIdxDefsConverter m_Converter;
    svcDefJugadores m_DefJugadores{&m_Converter, nullptr, nullptr};
    CVentanaTutorialService m_Tutorial;
    std::vector<std::unique_ptr<CRecordingReceiver>> m_Receivers;
    std::vector<std::string> m_Log;
};
