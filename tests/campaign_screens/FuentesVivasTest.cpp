// The quest and diplomacy windows' live sources over the campaign's own services: the quest service with its
// quests read from a file, the military service and the sample's definitions; and the relations, diplomacy
// and rule services over the sample's six players. What they find missing reads as nothing.
#include "campaign/diplomacy/QuestStage.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign_screens/diplomacy/FuenteDiplomacia.h"
#include "campaign_screens/quests/FuenteQuests.h"
#include "core/text/TextTables.h"
#include "diplomacy/DiplomacyFixture.h"

#include <algorithm>

#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace fuentes_vivas_test
{
// Each of the two fixtures hangs services on one recording proc of a process tree, and the tests
// query the objects that CrearFuenteQuests and CrearFuenteDiplomacia build from that tree. SetUp
// adds the services before a test body creates its source. The tests then change the state behind
// the services directly (money, offers, hostility, technologies) and read the effect back through
// the source. Sources given a null tree are tested too, and must answer with empty lists, false or
// a neutral default instead of failing.
const char* const kQuest = R"(
.QUEST_ALIANZA_SAJONA [
    .REQUISITOS [ .RIQUEZAS [ .DINERO 300 ] .BATALLONES [ .INFANTERIA 2 ] ]
    .RECOMPENSAS [ .RIQUEZAS [ .DINERO 50 ] ]
]
)";

class FuenteQuestsVivaTest : public QuestStage
{
protected:
    // The base SetUp has to run first, because the tree, the root proc and the state used below
    // come from it. The service pointers are raw: the quest service stays owned by m_pQuests and
    // the definitions by m_Sample.
    void SetUp() override
    {
        QuestStage::SetUp();
        ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));
        // The formats are given inline so that the expected strings are fixed here: the first
        // turns .DINERO 300 into "300 coins", the second takes a count and a troop name.
        ASSERT_TRUE(TextTableLoadEntries(ParseSbText(".ENTRADAS [ [ .LTEXT_MQ_DINERO \"%d coins\" ] "
                                                     "[ .LTEXT_MQ_BATALLONES \"%d of %s\" ] ]"),
                                         false));
        ASSERT_TRUE(Cargar(kQuest));
        // The stage's own fakes stand nearer the root; the window's proc finds these first.
        m_pVentana = new CRecordingProc(m_pRaiz, "ventana");
        const CCampaignDefs& defs = m_Sample.m_Defs;
        m_pTree->AddServiceTo<svcGestorQuests>(m_pVentana, m_pQuests.get());
        m_pTree->AddServiceTo<svcGestorMilitar>(m_pVentana, m_pMilitar.get());
        m_pTree->AddServiceTo<svcEstadoJuego>(m_pVentana, &m_Estado);
        // The definition getters return const references while the tree takes non-const pointers,
        // hence the casts on this and the next two services.
        m_pTree->AddServiceTo<svcDefTropas>(m_pVentana, const_cast<svcDefTropas*>(&defs.GetDefTropas()));
        m_pTree->AddServiceTo<svcDefBarcos>(m_pVentana, const_cast<svcDefBarcos*>(&defs.GetDefBarcos()));
        m_pTree->AddServiceTo<svcDefCapitales>(m_pVentana,
                                               const_cast<svcDefCapitales*>(&defs.GetDefCapitales()));
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp, the text table before the stage it was added to.
        TextTableShutdown();
        QuestStage::TearDown();
    }
    // A quest is addressed in two ways: by the index of its definition, as here, and by the ID of
    // the quest itself, m_uAlianza. GetIDQuestPorIndice leads from the first to the second.
    uint32_t IdxAlianza() const { return Idx("QUEST_ALIANZA_SAJONA", DEFCTX_QUESTS); }

    CRecordingProc* m_pVentana = nullptr;
};

TEST_F(FuenteQuestsVivaTest, ReadsTheServicesQuestsRequirementsAndClaims)
{
    const std::unique_ptr<IFuenteQuests> pFuente = CrearFuenteQuests(m_pTree);
    EXPECT_EQ(pFuente->GetIndicesQuests(), std::vector<uint32_t>{IdxAlianza()});
    EXPECT_EQ(pFuente->GetClave(IdxAlianza()), StrHandle("QUEST_ALIANZA_SAJONA"));
    EXPECT_EQ(pFuente->GetIDQuestPorIndice(IdxAlianza()), m_uAlianza);
    // An index with no quest behind it gives ID 0, the same value the tests below pass to mean no
    // quest.
    EXPECT_EQ(pFuente->GetIDQuestPorIndice(IdxAlianza() + 100), 0u);

    const std::vector<IFuenteQuests::SRequisito> req = pFuente->GetRequisitos(m_uAlianza);
    ASSERT_EQ(req.size(), 2u);
    EXPECT_STREQ(req[0].hTexto.Text(), "300 coins");
    EXPECT_EQ(req[0].req.tipo, CQuest::TR_RIQUEZA_DINERO);
    // The troop's display name is read from the definitions, so the check on "2 of ..." holds
    // whatever name the sample gives INFANTERIA.
    const StrHandle hInfanteria = m_Sample.m_Defs.GetDefTropas().GetDefByID(StrHandle("INFANTERIA"))->hName;
    EXPECT_EQ(std::string(req[1].hTexto.Text()), "2 of " + std::string(hInfanteria.Text()));
    EXPECT_EQ(req[1].req.tipo, CQuest::TR_EFECTIVO_TERRESTRE);
    EXPECT_TRUE(pFuente->GetRequisitos(0).empty());

    // Neither enabled nor won; then offered to France, who has the money.
    EXPECT_FALSE(pFuente->IsDelJugador(m_uFrancia, m_uAlianza));
    // The offer makes the quest France's at once, with no refresh of the source. It does not make
    // France the winner, so GetGanador stays 0.
    m_pQuests->OfrecerQuest(m_uFrancia, m_uAlianza);
    EXPECT_TRUE(pFuente->IsDelJugador(m_uFrancia, m_uAlianza));
    EXPECT_FALSE(pFuente->IsDelJugador(m_uPrusia, m_uAlianza));
    EXPECT_FALSE(pFuente->IsDelJugador(0, m_uAlianza));
    EXPECT_EQ(pFuente->GetGanador(m_uAlianza), 0u);
    // The requirement is 300 coins, so 100 falls short and 400 meets it. The record is changed
    // between two calls on the same source, which shows that the money is read at call time.
    Record(m_uFrancia).riquezas.iDinero = 100;
    EXPECT_FALSE(pFuente->CumpleRequerimiento(m_uFrancia, m_uAlianza, req[0].req));
    Record(m_uFrancia).riquezas.iDinero = 400;
    EXPECT_TRUE(pFuente->CumpleRequerimiento(m_uFrancia, m_uAlianza, req[0].req));
    // Compared with the quest's own answer, so the test pins the delegation and not a fixed
    // result.
    EXPECT_EQ(pFuente->PuedeCobrar(m_uFrancia, m_uAlianza), Alianza().PuedeCobrarRecompensa(m_uFrancia));

    const uint32_t uBatallon = Batallon("INFANTERIA", m_uFrancia);
    EXPECT_EQ(pFuente->GetClaveTipoEfectivo(uBatallon, 0),
              m_Sample.m_Defs.GetIdxDefsConverter().GetIDFromIdx(m_Estado.GetBatallon(uBatallon)->uIdxIDDef,
                                                                 DEFCTX_TROPAS));
    EXPECT_FALSE(pFuente->GetClaveTipoEfectivo(uBatallon, 1)) << "no ship of that number";

    EXPECT_FALSE(pFuente->TrucoQuests());
    m_Estado.SetCheats(CQuest::kCheatQuests);
    EXPECT_TRUE(pFuente->TrucoQuests());
}

TEST_F(FuenteQuestsVivaTest, WithoutATreeOrAQuestNothingIsFound)
{
    // The casts give both elements one type, which the braced list needs for its deduction.
    for (const CProcTree* pTree :
         {static_cast<const CProcTree*>(nullptr), static_cast<const CProcTree*>(m_pTree)})
    {
        const std::unique_ptr<IFuenteQuests> pFuente = CrearFuenteQuests(pTree);
        // One thing is missing per round: the null tree is asked about an existing quest, the real
        // tree about quest 0.
        const uint32_t uQuest = pTree == nullptr ? m_uAlianza : 0;
        SCOPED_TRACE(uQuest);
        // These three are checked without a tree only, since with the stage's tree the loaded
        // quest would be found.
        if (pTree == nullptr)
        {
            EXPECT_TRUE(pFuente->GetIndicesQuests().empty());
            EXPECT_FALSE(pFuente->GetClave(IdxAlianza()));
            EXPECT_FALSE(pFuente->TrucoQuests());
        }
        EXPECT_TRUE(pFuente->GetRequisitos(uQuest).empty());
        EXPECT_FALSE(pFuente->IsDelJugador(m_uFrancia, uQuest));
        EXPECT_FALSE(pFuente->PuedeCobrar(m_uFrancia, uQuest));
        const IFuenteQuests::STextos textos = pFuente->GetTextos(uQuest);
        EXPECT_EQ(textos.hNombre, StrHandle(""));
        EXPECT_FALSE(pFuente->GetTextoRecompensas(uQuest));
    }
}

class FuenteDiplomaciaVivaTest : public DiplomacyFixture
{
protected:
    using R = CEvaluadorReglas;

    void SetUp() override
    {
        // Preparar comes first because the addresses of the players, relations, rules and world
        // are handed to the tree below.
        Preparar();
        ASSERT_TRUE(SystemRegistryInit());
        m_pTree = CProcTree::Init();
        ASSERT_NE(m_pTree, nullptr);
        m_pVentana = new CRecordingProc(nullptr, "ventana");
        m_pTree->AddServiceTo<svcGestorJugadores>(m_pVentana, &m_Jugadores);
        m_pTree->AddServiceTo<svcGestorRelaciones>(m_pVentana, &m_Relaciones);
        m_pTree->AddServiceTo<svcGestorDiplomacia>(m_pVentana, &m_Dip);
        m_pTree->AddServiceTo<svcMapaGestion>(m_pVentana, &m_Mapa);
        m_pTree->AddServiceTo<svcEstadoJuego>(m_pVentana, &m_World.GetEstado());
        m_pTree->AddServiceTo<CEvaluadorReglas>(m_pVentana, m_pEvaluador.get());
    }
    // The tree goes before the registry, the reverse of SetUp. The services are fixture members
    // and outlive both.
    void TearDown() override
    {
        m_pTree->Shutdown();
        delete m_pTree;
        SystemRegistryShutdown();
    }
    TMensajeDiplomatico Aceptado(int32_t tipo, uint32_t uEmisor, uint32_t uReceptor)
    {
        TMensajeDiplomatico msg;
        msg.tipo = tipo;
        msg.uIDJugadorEmisor = uEmisor;
        msg.uIDJugadorReceptor = uReceptor;
        msg.contexto = 1;
        msg.uTurnos = 10;
        return msg;
    }

    CProcTree* m_pTree = nullptr;
    CRecordingProc* m_pVentana = nullptr;
};

TEST_F(FuenteDiplomaciaVivaTest, EachOfferWaitsForItsOwnTechnology)
{
    const std::unique_ptr<IFuenteDiplomacia> pFuente = CrearFuenteDiplomacia(m_pTree);
    // Pairs an offer with the single technology that unlocks it.
    const struct
    {
        int32_t tipo;
        const char* pszTecnologia;
    } casos[] = {{R::MD_PERMISOPASO, "MERCADO_DOMESTICO"},
                 {R::MD_MEJORARELACIONES, "PERIODISMO"},
                 {R::MD_TRATOCOMERCIALESPECIAL, "ANEXION_PACIFICA"},
                 {R::MD_ENVIO_EFECTIVOS, "RED_MERCADOS"},
                 {R::MD_SOLICITUD_AYUDA_MILITAR, "INFLUENCIA_CULTURAL"}};
    for (const auto& c : casos)
    {
        SCOPED_TRACE(c.pszTecnologia);
        EXPECT_TRUE(pFuente->PuedeOfrecer(m_uFrancia, c.tipo));
        // The technology is removed from both containers of the world. With PERIODISMO gone, for
        // instance, MD_MEJORARELACIONES is refused and the other four offers stay open.
        m_World.m_Investigadas[m_uFrancia].erase(c.pszTecnologia);
        m_World.m_Tecnologias[m_uFrancia].erase(c.pszTecnologia);
        for (const auto& otro : casos)
            EXPECT_EQ(pFuente->PuedeOfrecer(m_uFrancia, otro.tipo), otro.tipo != c.tipo) << otro.tipo;
        EXPECT_TRUE(pFuente->PuedeOfrecer(m_uFrancia, R::MD_DECLARACIONGUERRA));
        // Given back so that the next round starts with all five known; otherwise the inner loop
        // would find two offers refused where it expects one.
        Investigar(m_uFrancia, c.pszTecnologia);
    }
}

TEST_F(FuenteDiplomaciaVivaTest, AnAcceptedPactIsAppliedOnceAndReadBackAsABloc)
{
    const std::unique_ptr<IFuenteDiplomacia> pFuente = CrearFuenteDiplomacia(m_pTree);
    std::vector<uint32_t> ids = pFuente->GetIDsJugadores();
    // Both lists are sorted because the order of the players is not part of what is tested.
    std::sort(ids.begin(), ids.end());
    std::vector<uint32_t> esperados{m_uFrancia, m_uAustria, m_uPrusia, m_uRusia, m_uBretanya, m_uSajonia};
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(ids, esperados);
    SetH(m_uFrancia, m_uAustria, 60.0f);
    EXPECT_FLOAT_EQ(pFuente->GetHostilidad(m_uFrancia, m_uAustria), 60.0f);
    EXPECT_TRUE(pFuente->PuedeEnviar(R::MD_PROTECCIONMUTUA, m_uFrancia, m_uAustria));
    EXPECT_TRUE(pFuente->GetJugadoresProteccionMutua(m_uFrancia).empty());

    TMensajeDiplomatico pacto = Aceptado(R::MD_PROTECCIONMUTUA, m_uFrancia, m_uAustria);
    // The pact lowers the hostility by 15, from 60 to 45. Applying the same bonus twice would give
    // 30.
    pFuente->AplicarMensaje(pacto);
    EXPECT_FLOAT_EQ(pFuente->GetHostilidad(m_uFrancia, m_uAustria), 45.0f) << "the pact's bonus, once";
    EXPECT_EQ(pFuente->GetJugadoresProteccionMutua(m_uFrancia), std::vector<uint32_t>{m_uAustria});
    std::vector<uint32_t> bloque{m_uFrancia, m_uAustria};
    // std::find compares whole vectors, so the expected bloc has to be in ascending order of ID to
    // equal the one returned.
    std::sort(bloque.begin(), bloque.end());
    const std::vector<std::vector<uint32_t>> bloques = pFuente->GetBloquesProteccion();
    EXPECT_NE(std::find(bloques.begin(), bloques.end(), bloque), bloques.end());
    const std::vector<uint32_t> sueltos = pFuente->GetJugadoresSinBloque();
    // France has left the list of players without a bloc, while Prussia, which signed nothing, is
    // in it exactly once.
    EXPECT_EQ(std::count(sueltos.begin(), sueltos.end(), m_uFrancia), 0);
    EXPECT_EQ(std::count(sueltos.begin(), sueltos.end(), m_uPrusia), 1);
    EXPECT_FALSE(pFuente->PuedeEnviar(R::MD_PROTECCIONMUTUA, m_uFrancia, m_uAustria)) << "already protected";
    EXPECT_FALSE(pFuente->IsConIA()) << "no turn driver in this tree";
    EXPECT_EQ(pFuente->EvaluarMensaje(pacto), 7u) << "no controller answers";
}

TEST_F(FuenteDiplomaciaVivaTest, WithoutServicesNothingIsAllowedButATruce)
{
    const std::unique_ptr<IFuenteDiplomacia> pFuente = CrearFuenteDiplomacia(nullptr);
    EXPECT_TRUE(pFuente->GetIDsJugadores().empty());
    EXPECT_FALSE(pFuente->ExisteJugador(m_uFrancia));
    // Without a relations service the source answers 50. The last check reads the fixture's own
    // relations instead, where 50 shows that AplicarMensaje changed nothing.
    EXPECT_FLOAT_EQ(pFuente->GetHostilidad(m_uFrancia, m_uAustria), 50.0f);
    EXPECT_TRUE(pFuente->PuedeOfrecer(m_uFrancia, R::MD_PROPOSICIONTREGUA));
    EXPECT_FALSE(pFuente->PuedeOfrecer(m_uFrancia, R::MD_DECLARACIONGUERRA));
    EXPECT_FALSE(pFuente->PuedeEnviar(R::MD_DECLARACIONGUERRA, m_uFrancia, m_uAustria));
    TMensajeDiplomatico msg = Aceptado(R::MD_MEJORARELACIONES, m_uFrancia, m_uAustria);
    EXPECT_FALSE(pFuente->ComponerTexto(msg));
    pFuente->AplicarMensaje(msg);
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uAustria), 50.0f);
}
} // namespace fuentes_vivas_test
