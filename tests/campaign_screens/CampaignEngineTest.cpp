// The campaign's engine: what it makes is found below the proc being started, goes when released, and the
// camera speed reaches the mode's camera even when the start's children leave no current proc.
#include "CombatWriter.h"
#include "app/services/CombatModelTables.h"
#include "battle/troops/manager/PickRegistry.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "graphics/camera/Camera.h"
#include "support/LogCapture.h"
#include "support/RecordingProc.h"
#include "support/TempDir.h"

#include <string_view>
#include <vector>

namespace
{
// Runs the engine against a small tree of recording procs, with one generated combat model as its
// data file. The tests make procs under the mode, let the engine attach its model or registries or
// read the camera there, and then check the result through the tree or the camera itself. The
// engine is a fixture member, so TearDown makes it let go of its services before the tree is taken
// down.
class CampaignEngineTest : public ProcTreeFixture
{
protected:
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        ASSERT_TRUE(StrHandleTableInit());
        const std::vector<uint8_t> bytes = WriteCombatModel(SCombatModelDesc());
        // The size is passed along with the pointer because the model is binary: a zero byte would
        // otherwise end the text early.
        m_Dir.Write("mc.bin", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        AddSearchPath(m_Dir.Path().string());
        m_pModo = Make("modo");
    }
    // The string table goes last, as the steps before it may still use handles. Both releases also
    // run after tests that made nothing or released it already, so they must accept having nothing
    // to release.
    void TearDown() override
    {
        m_Engine.ReleaseModeloCombateAutomatico();
        m_Engine.ReleaseObjectRegistries();
        ProcTreeFixture::TearDown();
        UnmountAll();
        StrHandleTableShutdown();
    }

    TempDir m_Dir;
    CCampaignEngine m_Engine;
    CRecordingProc* m_pModo = nullptr;
};

TEST_F(CampaignEngineTest, AutomaticCombatModelHangsOnTheProcBeingStarted)
{
    CRecordingProc* pInicio = Make("inicio", m_pModo);
    // The first file does not exist, so one readable file out of the two is enough.
    ASSERT_TRUE(m_Engine.InitModeloCombateAutomatico(StrHandle("falta.sb"), StrHandle("mc.bin")));
    const svcModeloCombateAutomatico* pModelo = m_Engine.GetModeloCombateAutomatico();
    ASSERT_NE(pModelo, nullptr);
    // The lookup is then made from a child created after the model was attached, so it has to
    // climb to reach it.
    Make("hijo", pInicio);
    EXPECT_EQ(FindModeloCombateAutomatico(*m_pTree), static_cast<const ICombatModelTables*>(pModelo));

    // Neither file, or no battle model named: no model, the earlier one released.
    EXPECT_FALSE(m_Engine.InitModeloCombateAutomatico(StrHandle("falta.sb"), StrHandle("falta.bin")));
    EXPECT_EQ(m_Engine.GetModeloCombateAutomatico(), nullptr);
    EXPECT_FALSE(m_Engine.InitModeloCombateAutomatico(StrHandle("mc.bin"), StrHandle()));
    EXPECT_EQ(m_Engine.GetModeloCombateAutomatico(), nullptr);
}

TEST_F(CampaignEngineTest, ObjectRegistriesUnderTheBattleKeysUntilReleased)
{
    Make("logica", m_pModo);
    // A size of zero is refused, and the refusal must not prevent the valid call that follows.
    EXPECT_FALSE(m_Engine.InitObjectRegistries(0));
    ASSERT_TRUE(m_Engine.InitObjectRegistries(128));
    Make("mapa", m_pTree->GetCurrentProc());
    EXPECT_EQ(m_pTree->FindService<CRayPicker>(), &m_Engine.GetRayPicker());
    EXPECT_EQ(m_pTree->FindService<CPickRegistry>(),
              static_cast<const CPickRegistry*>(&m_Engine.GetObjectRegistry()));
    EXPECT_TRUE(m_Engine.GetRayPicker().IsEnabled());
    m_Engine.ReleaseObjectRegistries();
    // The picker can be reached by reference even after the release, so its enabled state is what
    // tells whether it is in service.
    EXPECT_FALSE(m_Engine.GetRayPicker().IsEnabled());
}

TEST_F(CampaignEngineTest, CameraSpeedReachesTheModesCameraAfterAFailedChild)
{
    CSBNode definicion;
    LogCapture log;
    EXPECT_FALSE(m_Engine.ReadCameraDefinition(definicion)) << "no camera in the mode";
    EXPECT_TRUE(log.Contains("the campaign mode has no camera service"));
    // Nothing is expected afterwards: without a camera the call just has to return.
    m_Engine.SetCameraSpeed(1.0f);

    game::ICamera camara;
    m_pTree->AddServiceTo<game::ICamera>(m_pModo, &camara);
    CRecordingProc* pLogica = Make("logica", m_pModo);
    ASSERT_TRUE(m_Engine.ReadCameraDefinition(definicion));
    // A start proc that fails goes at once, and with it the tree's current proc.
    m_pTree->KillProc(Make("hijo", pLogica));
    ASSERT_EQ(m_pTree->GetCurrentProc(), nullptr);
    // With no current proc, a lookup that starts from it cannot succeed, so the speed has to find
    // the camera in another way.
    m_Engine.SetCameraSpeed(1.75f);
    EXPECT_FLOAT_EQ(camara.GetVelMovCamera().x, 1.75f);
    EXPECT_FLOAT_EQ(camara.GetVelMovCamera().z, 1.75f);
}
} // namespace
