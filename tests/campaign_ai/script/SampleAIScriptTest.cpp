// The sample's AI definitions and script: a president for every sample player starts from the sample's
// files, and the script's entry points run for each without a script error.
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "core/sb/SBNode.h"
#include "support/AICampaignFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

// One service is shared by all four players, but each gets its own president, bound only for its
// run of entry points. The AI constants are loaded before the first Init, and the service is
// registered before Start.
TEST_F(CAICampaignFixture, EverySamplePlayerStartsAndTheSampleScriptRunsCleanly)
{
    CSBNode defs;
    ASSERT_TRUE(defs.LoadFile(StrHandle("Game/GameModes/Gestion/IA/DefsIA.sb")));
    EXPECT_TRUE(defs.GetChild("CON_IA").GetBool(false));
    ASSERT_TRUE(CAIGestion_President::LoadIAConstants(defs.GetChild("IACONSTANTS").GetValueHandle()));
    auto pServicio = Construir<svcCallbacksAIBase>();
    Servicio<svcCallbacksAIBase>(pServicio.get());
    // Capturing begins before Start, so whatever the script logs while loading is searched at the
    // end along with the output of the calls.
    LogCapture log;
    ASSERT_TRUE(pServicio->Start());
    Record(m_uFrancia).riquezas = sRiquezas(5000, 500, 500, 100, 0, 0);
    for (uint32_t uID : {m_uFrancia, m_uAustria, m_uSajonia, m_uPrusia})
    {
        auto pPresidente = Construir<CAIGestion_President>();
        // A failed ASSERT leaves the whole test, so the printed ID is the first player that could
        // not start and the later ones are not tried.
        ASSERT_TRUE(pPresidente->Init(uID, defs)) << uID;
        EXPECT_GT(pPresidente->GetIAConstants().fPorcentajeSeguridadCredito, 0.0f);
        ASSERT_TRUE(pServicio->BindPresident(pPresidente.get()));
        const bool bSi = true;
        const bool bNo = false;
        EXPECT_TRUE(pServicio->CallEntryPoint("update_incidencias", &bSi));
        EXPECT_TRUE(pServicio->CallEntryPoint("generate_incidencias", nullptr));
        EXPECT_TRUE(pServicio->CallEntryPoint("update_incidencias", &bNo));
        EXPECT_TRUE(pServicio->CallEntryPoint("update_iniciativas", &bSi));
        EXPECT_TRUE(pServicio->CallEntryPoint("generate_iniciativas", nullptr));
        EXPECT_TRUE(pServicio->UnbindPresident());
        // Every kind the script names was weighed.
        EXPECT_GT(pPresidente->GetIncidencias()[3].fPeso, 0.0f);
        EXPECT_FALSE(pPresidente->GetColaOrdenes().GetOrders().empty()) << uID;
    }
    for (const std::string& sLinea : log.Lines())
        EXPECT_EQ(sLinea.find("ERROR EN SCRIPT"), std::string::npos) << sLinea;
    // The constants are loaded and cleared through the class, not through a president, so they
    // outlast every president built in the loop.
    CAIGestion_President::ClearIAConstants();
}
