// A barracks' production in the influence graph: an idle barracks that starts a troop is listed again at its
// hops plus the troop's turns, and the graph's own update puts it back as the campaign has it; and the
// constructions under way that a rebuild assumes finished, and takes back.
#include "GridGraphFixture.h"

#include "campaign/defs/TropaDefs.h"
#include "campaign_ai/reports/ReportTestAccess.h"
#include "support/CampaignWorldStage.h"
#include "support/FakeAIPresident.h"
#include "support/SampleCampaign.h"
#include "support/StringTableScope.h"

namespace
{
class ProduccionEdificioTest : public DistanciasGridTest
{
protected:
    /// Every bucket entry of the buildings, node by node.
    std::vector<std::vector<std::map<uint32_t, std::set<uint32_t>>>> Foto() const
    {
        // A copy by value: it stays as it was while the graph changes, so two moments can be
        // compared whole.
        std::vector<std::vector<std::map<uint32_t, std::set<uint32_t>>>> v;
        for (const TGraphNode& n : m_pGrafo->GetNodes())
            v.emplace_back(n.data.vEdificios.begin(), n.data.vEdificios.end());
        return v;
    }
    // Looks under player 1 alone. It uses find because a bucket that lists nothing of a player may
    // have no key for him; h has to be below kNumCubetas.
    bool Listado(uint32_t uNodo, size_t h, uint32_t uID) const
    {
        const auto& cubeta = m_pGrafo->GetNodes()[uNodo].data.vEdificios[h];
        const auto it = cubeta.find(1);
        return it != cubeta.end() && it->second.count(uID) != 0;
    }

    // Declared before the sample campaign, so it is built first and destroyed last.
    SStringTableScope m_Strings;
    CSampleCampaign m_Sample; ///< troop definitions as the game loads them
};
} // namespace

TEST_F(ProduccionEdificioTest, AnIdleBarracksStartingATroopMovesByItsTurnsAndTheUpdateUndoesIt)
{
    Duenos("1122/1122/1133");
    m_Servicios.pDefTropas = &m_Sample.m_Defs.GetDefTropas();
    Construye();
    m_pGrafo->CalcularDistanciasJugadores();
    const uint32_t n = Nodo(0, 0);
    constexpr uint32_t kCuartel = 70;
    // Put straight into the node, without a campaign barracks behind it; there is thus no troop
    // generator, and the update finds it idle.
    m_pGrafo->GetNodes()[n].data.uIDEdificioMilitar = kCuartel;
    m_pGrafo->ActualizarEdificioNodo(n); // idle, as the campaign has it
    ASSERT_TRUE(Listado(n, 0, kCuartel));
    // The state the last step has to restore exactly.
    const auto inactivo = Foto();

    const uint32_t uTropa = m_Sample.Tropa("INFANTERIA", "FRANCIA");
    const sDefTropa* pDef = m_Sample.m_Defs.GetDefTropas().GetDef(uTropa);
    ASSERT_NE(pDef, nullptr);
    // The two bounds keep the check meaningful: with 0 turns the barracks would stay in bucket 0,
    // and with kNumCubetas or more there would be no bucket to look in.
    ASSERT_GT(pDef->uTurnos, 0u);
    ASSERT_LT(pDef->uTurnos, kNumCubetas);
    m_pGrafo->CambiarProduccionEdificio(n, uTropa);
    const TInfoEdificio& e = m_pGrafo->GetTablaEdificios().Find(kCuartel);
    EXPECT_EQ(e.uIdxDefTropa, uTropa);
    EXPECT_EQ(e.uTurnos, pDef->uTurnos);
    EXPECT_FALSE(Listado(n, 0, kCuartel));
    // The new bucket is the hops plus the turns: at its own node 0 + uTurnos. The old entry must
    // be gone, or the barracks would be counted twice.
    EXPECT_TRUE(Listado(n, pDef->uTurnos, kCuartel));
    const auto produciendo = Foto();
    // Being busy already, the barracks ignores the second order; neither its record nor a single
    // bucket may change.
    m_pGrafo->CambiarProduccionEdificio(n, m_Sample.Tropa("CABALLERIA", "FRANCIA"));
    EXPECT_EQ(m_pGrafo->GetTablaEdificios().Find(kCuartel).uIdxDefTropa, uTropa)
        << "a busy barracks keeps its troop";
    EXPECT_EQ(Foto(), produciendo);

    // Reads the campaign again, where no troop was ever started, so the supposed production
    // vanishes and the buckets return to the first picture.
    m_pGrafo->ActualizarEdificioNodo(n);
    EXPECT_EQ(m_pGrafo->GetTablaEdificios().Find(kCuartel).uIdxDefTropa, 0u);
    EXPECT_EQ(Foto(), inactivo);
}

TEST_F(ProduccionEdificioTest, ARebuildAssumesTheConstructionsUnderWayOnlyWhileItCountsTheBuildings)
{
    Duenos("1122/1122/1133");
    CStageControl control;
    CFakeAIPresident presidente;
    CAIGestion_EconomicReport informe;
    presidente.m_pEconomicReport = &informe;
    // The graph reaches the report through the control and the president of player 1, its own
    // player.
    control.m_Presidentes[1] = &presidente;
    m_Servicios.pControl = &control;
    // The assumptions are written into the provinces of this map, so the test can read them there.
    m_Servicios.pMapaSupuestos = &m_Mundo;
    m_Servicios.pDefConstrucciones = &m_Sample.m_Defs.GetDefConstrucciones();
    Construye();
    const uint32_t uEscuela = m_Sample.Idx("ESCUELA_BASICA", DEFCTX_CONSTRUCCIONES);
    const uint32_t uHospital = m_Sample.Idx("HOSPITAL_LOCAL", DEFCTX_CONSTRUCCIONES);
    const uint32_t uIDEscuela = m_Sample.m_Defs.GetDefConstrucciones().GetIDFromIdx(uEscuela).Id();
    const uint32_t uIDHospital = m_Sample.m_Defs.GetDefConstrucciones().GetIDFromIdx(uHospital).Id();
    ASSERT_NE(uIDEscuela, 0u);
    auto& paises = CAIGestionReportTestAccess::Data(informe).reportConstruccionesPaises;
    // One list per country, and both are applied: province (0, 0) gets the school from the first
    // and the hospital from the second, in that order.
    paises.resize(2);
    paises[0].edificiosConstruyendose = {{m_Mundo.Id(0, 0), uEscuela}, {m_Mundo.Id(1, 0), uHospital}};
    // The entry with no province behind it must be skipped without spoiling the count of
    // assumptions to take back.
    paises[1].edificiosConstruyendose = {{m_Mundo.Id(0, 0), uHospital},
                                         {999999, uEscuela}}; // no such province

    m_pGrafo->AplicarConstruccionesPrevistas();
    EXPECT_EQ(m_Mundo.At(0, 0).GetConstruccionesTentativas(),
              (std::vector<uint32_t>{uIDEscuela, uIDHospital}));
    EXPECT_EQ(m_Mundo.At(1, 0).GetConstruccionesTentativas(), (std::vector<uint32_t>{uIDHospital}));
    m_Mundo.At(1, 0).AddConstruccionTentativa(7); // an assumption of somebody else's, made before
    // Taking back pops the end of a province's list once for each assumption made, without looking
    // at ids: at (1, 0) the list of hospital and 7 loses the 7 and keeps the hospital.
    m_pGrafo->DeshacerConstruccionesPrevistas();
    EXPECT_TRUE(m_Mundo.At(0, 0).GetConstruccionesTentativas().empty());
    EXPECT_EQ(m_Mundo.At(1, 0).GetConstruccionesTentativas(), (std::vector<uint32_t>{uIDHospital}))
        << "one pop per assumption made";
    m_Mundo.At(1, 0).VaciarConstruccionesTentativas();
    // The assumptions were forgotten as they were undone, so a second call must leave the emptied
    // list alone.
    m_pGrafo->DeshacerConstruccionesPrevistas();
    EXPECT_TRUE(m_Mundo.At(1, 0).GetConstruccionesTentativas().empty()) << "nothing left to take back";

    // A whole rebuild leaves nothing assumed, ready or not.
    for (bool bListo : {true, false})
    {
        control.m_bListo = bListo;
        // Assumes and takes back within the one call; this must hold on both outcomes of the
        // control's ready flag, or supposed buildings would stay in the campaign map.
        m_pGrafo->Reconstruir();
        EXPECT_TRUE(m_Mundo.At(0, 0).GetConstruccionesTentativas().empty()) << bListo;
    }
}
