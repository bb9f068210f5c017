// The human player's map controller as the factory builds it: its first members, its pop-up texts not yet
// read, no event taken before it starts, and every system-registry reference given back however it goes;
// and the message-box request it fills, as made.
#include "campaign_screens/controller/AIGestionJugadorHumanoMapa.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/FourCC.h"
#include "support/CampaignWorldStage.h"
#include "support/FactoryProcEnd.h"
#include "ui/framework/service/UIMsg.h"

#include <string>
#include <tuple>

#include "platform/Safeguards.h"

namespace
{
using ParamHumano = std::tuple<bool, EFinProcFabrica>;

// Runs once on the new controller and again after two stops, so it must list only state that
// neither creation nor an early stop may alter. A check added here has to hold at both points.
void ComprobarRecienHecho(CAIGestionJugadorHumanoMapa& h)
{
    EXPECT_FALSE(h.IsInitd());
    EXPECT_FALSE(h.EsOrdenador());
    EXPECT_FALSE(h.IsRegistered());
    EXPECT_EQ(h.GetUIInfo().state, 0);
    EXPECT_FALSE(h.GetInfoCameraMDrag().bDragActive);
    EXPECT_EQ(h.GetInfoCameraMDrag().lastPos[0], 0);
    EXPECT_EQ(h.GetInfoCameraMDrag().lastPos[1], 0);
    EXPECT_EQ(h.GetInfoState().stateMode, 0);
    EXPECT_EQ(h.GetInfoState().subStateMode, 0);
    const TMensajeDiplomatico& m = h.GetMensajeDiplomatico();
    // The three unsigned IDs are added so that one check covers them: a single ID left set makes
    // the sum nonzero.
    EXPECT_EQ(m.uIDJugadorEmisor + m.uIDJugadorReceptor + m.uIDJugadorTercero, 0u);
    EXPECT_TRUE(m.rutaProvincias.empty());
    EXPECT_FALSE(m.hTexto);
    EXPECT_FALSE(h.GetConvMsgEmergentes().IsCargado());
    EXPECT_TRUE(h.GetConvMsgEmergentes().GetMsjEmergentes().empty());
}
} // namespace

class HumanControllerFactoryStateTest : public CCampaignWorldStage, public ::testing::WithParamInterface<ParamHumano>
{
protected:
    // The creators have to be registered before the test body asks the factory for the controller
    // by key; otherwise there would be nothing to create it.
    void SetUp() override
    {
        RegisterCampaignWorldCreators();
        RegisterHumanoMapaCreator();
    }
};

TEST_P(HumanControllerFactoryStateTest, BuildsAsTabledTakesNoEventBeforeItStartsAndGivesEveryReferenceBack)
{
    // bServicios chooses whether the parent hangs from the stage's root or has no parent of its
    // own; eFin chooses how the controller ends.
    const auto& [bServicios, eFin] = GetParam();
    CProc* pPadre = new CRecordingProc(bServicios ? m_pRaiz : nullptr, "padre");
    // Counted after the parent exists and before the controller does. Read any later, the baseline
    // would already include references taken while the controller was built, and a leaked one
    // would go unseen.
    const uint32_t uRefs = SystemRegistryGetRefCount(kSystemRegistryCode);
    CProc* pProc = CObjectFactory::Create(CAIGestionJugadorHumanoMapa::kFactoryKey, pPadre);
    ASSERT_NE(pProc, nullptr);
    // The cast is to a reference, so a product of the wrong type throws std::bad_cast here instead
    // of handing on a null pointer.
    auto& humano = dynamic_cast<CAIGestionJugadorHumanoMapa&>(*pProc);
    ComprobarRecienHecho(humano);

    // The end-of-turn button reaches the turn driver only once the controller has started.
    sUIMsg msg;
    msg.uSender = FourCC("BPTU");
    msg.uMsg = MSG_GAME_BUTTON_RELEASE;
    humano.OnEventoUI(msg);
    EXPECT_EQ(m_Control.m_uFinTurno, 0u);
    // Stopping what never started, twice, changes nothing.
    pProc->Stop();
    // The second call covers a stop that finds its work already done.
    pProc->Stop();
    ComprobarRecienHecho(humano);

    // Must stay the last step: it receives both raw pointers together with the way to end them,
    // and nothing may use either afterwards.
    TerminarProcFabrica(*m_pTree, pProc, pPadre, eFin, uRefs);
}

// Two parent settings times three endings give six runs.
INSTANTIATE_TEST_SUITE_P(Campaign, HumanControllerFactoryStateTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(EFinProcFabrica::Kill, EFinProcFabrica::DeleteAsProc,
                                                              EFinProcFabrica::ParentKilled)),
                         [](const ::testing::TestParamInfo<ParamHumano>& param)
                         {
                             // GoogleTest needs a distinct name for each run, so the name joins
                             // both parameters, with "services_" or "alone_" in front of the
                             // ending's name.
                             return std::string(std::get<0>(param.param) ? "services_" : "alone_") +
                                    NombreFinProcFabrica(std::get<1>(param.param));
                         });

TEST(MessageBoxRequestTest, AFreshRequestHasNoTextButtonOrIconAndReturnsNoValues)
{
    // Nothing is assigned after construction, so the values checked below are the type's own
    // defaults.
    const CUIGameGestMapa::sMsgBoxStackInfo info;
    EXPECT_FALSE(info.hTitulo);
    EXPECT_FALSE(info.hText);
    EXPECT_TRUE(info.botones.empty());
    EXPECT_FALSE(info.iconParams.hFileName);
    EXPECT_EQ(info.uFlags, 0u);
    EXPECT_EQ(info.uParam1 + info.uParam2 + info.uParam3 + info.uParam4 + info.uParam5 + info.uParam6, 0u);
}
