// The campaign objects the factory builds, as built: their first members, the services they find from the
// procs above them, and that destroying them gives back every system-registry reference, however they go.
#include "campaign/diplomacy/Quest.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/SystemRegistry.h"
#include "support/CampaignWorldStage.h"
#include "support/FactoryProcEnd.h"

#include <string>
#include <tuple>

namespace
{
/// One class of the group: its key and the checks of its state right after construction; bServicios tells
/// whether the procs above it offer the stage's services.
struct SFilaEstadoInicial
{
    const char* key;
    void (*check)(CProc& proc, bool bServicios, const CCampaignWorldStage& stage);
};

class CStageAcceso : public CCampaignWorldStage
{
public:
    void TestBody() override {}
    using CCampaignWorldStage::m_Control;
    using CCampaignWorldStage::m_Estado;
    using CCampaignWorldStage::m_Mapa;
    using CCampaignWorldStage::m_Militar;
    using CCampaignWorldStage::m_Reglas;
};

const SFilaEstadoInicial kFilas[] = {
    {"QUEST",
     [](CProc& proc, bool bServicios, const CCampaignWorldStage& stage)
     {
         auto& quest = dynamic_cast<CQuest&>(proc);
         const auto& acceso = static_cast<const CStageAcceso&>(stage);
         EXPECT_FALSE(quest.IsInit());
         EXPECT_FALSE(quest.IsRegistered());
         EXPECT_FALSE(quest.GetTextoRecompensas());
         EXPECT_FALSE(quest.GetTextoFinCobro());
         const TRequerimientoQuest& req = quest.m_Requerimientos;
         EXPECT_TRUE(req.setIdxEdificios.IsEmpty() && req.setBatallones.empty() && req.setBarcos.empty());
         EXPECT_EQ(req.rutasTerrestres.uCantidad + req.rutasMaritimas.uCantidad + req.batalla.uIdxProvincia, 0u);
         const TRecompensaQuest& rec = quest.m_Recompensas;
         const TRecompensaQuest::TIncrementoProduccion& inc = rec.incrementoProduccion;
         EXPECT_EQ(inc.uNumTurnos + inc.uMultiplicadorDinero + inc.uMultiplicadorMatPrimas +
                       inc.uMultiplicadorPoblacion + inc.uMultiplicadorCiencia + inc.uMultiplicadorComida +
                       inc.uMultiplicadorAtaque + rec.consumoComidaTropas.uNumTurnos + rec.flagsAcciones.uTurnos +
                       rec.uIDContra,
                   0u);
         EXPECT_EQ(inc.iSumaSimpatia, 0);
         EXPECT_EQ(rec.consumoComidaTropas.uPorcentaje, 100u);
         // The empty text, not the null handle.
         EXPECT_EQ(rec.flagsAcciones.hBarcoAConstruirEnCadaPuerto, StrHandle(""));
         EXPECT_TRUE(rec.flagsAcciones.hBarcoAConstruirEnCadaPuerto);
         const TRecompensaQuest::TFlagsAcciones& f = rec.flagsAcciones;
         EXPECT_FALSE(f.bInfluenciaMaritimaGlobal || f.bInfluenciaGlobal || f.bPazObligatoria || f.bAnexionPais ||
                      f.bLiberacionPaisesAnexionado || f.bBloquearImperioMasHostil || f.bDescubrirCienciaInmediato);
         EXPECT_TRUE(rec.agrupaciones.empty() && rec.conversionesEfectivos.empty());
         const CQuest::SServicios& s = quest.GetServicios();
         EXPECT_EQ(s.pEstado, bServicios ? &acceso.m_Estado : nullptr);
         EXPECT_EQ(s.pMapa, bServicios ? &acceso.m_Mapa : nullptr);
         EXPECT_EQ(s.pMilitar, bServicios ? &acceso.m_Militar : nullptr);
         EXPECT_EQ(s.pReglas, bServicios ? &acceso.m_Reglas : nullptr);
         EXPECT_EQ(s.pConverter != nullptr, bServicios);
         EXPECT_EQ(s.pJugadores, nullptr); // not offered by the stage
     }},
    {"JUGADOR_LOCAL_ORDENADOR_GESTION",
     [](CProc& proc, bool bServicios, const CCampaignWorldStage& stage)
     {
         auto& jugador = dynamic_cast<CAIGestionJugadorOrdenador&>(proc);
         const auto& acceso = static_cast<const CStageAcceso&>(stage);
         EXPECT_FALSE(jugador.IsInitd());
         EXPECT_TRUE(jugador.EsOrdenador());
         // Without a president its step ends the turn through the control link, when one was found.
         const uint32_t uFinTurno = acceso.m_Control.m_uFinTurno;
         jugador.Update();
         EXPECT_EQ(acceso.m_Control.m_uFinTurno - uFinTurno, bServicios ? 1u : 0u);
         EXPECT_FALSE(jugador.IsInitd());
     }},
};

using ParamEstadoInicial = std::tuple<SFilaEstadoInicial, bool, EFinProcFabrica>;
} // namespace

class QuestFactoryStateTest : public CStageAcceso, public ::testing::WithParamInterface<ParamEstadoInicial>
{
protected:
    void SetUp() override
    {
        RegisterQuestCreator();
        RegisterCampaignWorldCreators();
    }
};

TEST_P(QuestFactoryStateTest, BuildsAsTabledAndGivesEveryReferenceBack)
{
    const auto& [fila, bServicios, eFin] = GetParam();
    // Below the stage's logic proc the services are found; beside it, none.
    CProc* pPadre = new CRecordingProc(bServicios ? m_pRaiz : nullptr, "padre");
    const uint32_t uRefs = SystemRegistryGetRefCount(kSystemRegistryCode);
    CProc* pProc = CObjectFactory::Create(fila.key, pPadre);
    ASSERT_NE(pProc, nullptr) << fila.key;
    EXPECT_GT(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs);
    fila.check(*pProc, bServicios, *this);
    // Stopping what never started, twice, changes nothing.
    pProc->Stop();
    pProc->Stop();
    fila.check(*pProc, bServicios, *this);

    TerminarProcFabrica(*m_pTree, pProc, pPadre, eFin, uRefs);
}

namespace
{
struct NombreCaso
{
    std::string operator()(const ::testing::TestParamInfo<ParamEstadoInicial>& param) const
    {
        return std::string(std::get<0>(param.param).key) + (std::get<1>(param.param) ? "_services_" : "_alone_") +
               NombreFinProcFabrica(std::get<2>(param.param));
    }
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Campaign, QuestFactoryStateTest,
                         ::testing::Combine(::testing::ValuesIn(kFilas), ::testing::Bool(),
                                            ::testing::Values(EFinProcFabrica::Kill, EFinProcFabrica::DeleteAsProc,
                                                            EFinProcFabrica::ParentKilled)),
                         NombreCaso());
