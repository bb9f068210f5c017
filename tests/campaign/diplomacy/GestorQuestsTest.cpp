// The quest service: which quests get objects, offers at once and after a delay, the first start's offers,
// the reward questions and the end of an imposed peace.
#include "QuestStage.h"

#include "campaign/defs/TecnologiaDefs.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
// Builds the smallest entry the service accepts. Both .REQUISITOS and .RECOMPENSAS have to be
// present even when empty, since a quest without one of them is rejected.
std::string Entrada(const char* pszQuest, const std::string& cuerpo)
{
    return std::string(".") + pszQuest + " [ " + cuerpo + " .REQUISITOS [ ] .RECOMPENSAS [ ] ]";
}
} // namespace

// The stage supplies the campaign state with its quest records; each test chooses through Cargar
// which of them get an entry in the script.
class GestorQuestsTest : public QuestStage
{
protected:
    // Returns whichever of the first two quest records is not the alliance, so the tests do not
    // depend on the order in which the state holds them. It needs at least two records.
    uint32_t Baltico() const { return m_Estado.GetQuest(m_uAlianza) == m_Estado.FirstQuest()
                                          ? m_Estado.NextQuest(m_Estado.FirstQuest())->uIDThis
                                          : m_Estado.FirstQuest()->uIDThis; }
    // This is the index of the definition, which ActivarQuestPorTecnologia expects. OfrecerQuest
    // and GetQuest take the id of the quest record instead, so the two must not be mixed.
    uint32_t IdxAlianza() const { return Idx("QUEST_ALIANZA_SAJONA", DEFCTX_QUESTS); }
};

TEST_F(GestorQuestsTest, OnlyQuestsWithAnEntryGetAnObject)
{
    ASSERT_TRUE(Cargar(Entrada("QUEST_ALIANZA_SAJONA", "")));
    EXPECT_TRUE(m_pQuests->IsInit());
    ASSERT_EQ(m_pQuests->GetQuests().size(), 1u);
    const uint32_t uBaltico = Baltico();
    // The Baltic quest has a record in the state but no object. Queries about it answer with null,
    // 0 or false, and offering it does nothing and sends no notice.
    EXPECT_EQ(m_pQuests->GetQuest(uBaltico), nullptr);
    EXPECT_EQ(m_pQuests->GetGanador(uBaltico), 0u);
    EXPECT_EQ(m_pQuests->GetRequerimientos(uBaltico), nullptr);
    EXPECT_FALSE(m_pQuests->CobrarQuest(m_uFrancia, uBaltico, CIdSet{}, CIdSet{}));
    m_pQuests->OfrecerQuest(m_uFrancia, uBaltico);
    EXPECT_EQ(Avisos(m_uFrancia, "NG_OFERTAQUEST"), 0u);
    EXPECT_EQ(m_pQuests->GetIDQuestPorClave(StrHandle("QUEST_ALIANZA_SAJONA")), m_uAlianza);
}

TEST_F(GestorQuestsTest, ARejectedQuestFailsTheServiceAndKeepsNothing)
{
    // The first entry is valid and the second lacks its rewards. Loading is all or nothing, so the
    // valid quest must not remain either.
    EXPECT_FALSE(Cargar(Entrada("QUEST_ALIANZA_SAJONA", "") + ".QUEST_RUTAS_BALTICO [ .REQUISITOS [ ] ]"));
    EXPECT_FALSE(m_pQuests->IsInit());
    EXPECT_TRUE(m_pQuests->GetQuests().empty());
    EXPECT_EQ(m_pQuests->GetQuest(m_uAlianza), nullptr);
}

TEST_F(GestorQuestsTest, ATechnologyOffersAtOnceOrAfterItsTurns)
{
    ASSERT_TRUE(Cargar(Entrada("QUEST_ALIANZA_SAJONA", ".TURNOS 0") + Entrada("QUEST_RUTAS_BALTICO", ".TURNOS 2")));
    m_pQuests->ActivarQuestPorTecnologia(m_uFrancia, IdxAlianza());
    EXPECT_TRUE(Alianza().IsHabilitado(m_uFrancia));
    EXPECT_EQ(Avisos(m_uFrancia, "NG_OFERTAQUEST"), 1u);
    // Offered again: the set stays, the notice comes again.
    m_pQuests->ActivarQuestPorTecnologia(m_uFrancia, IdxAlianza());
    EXPECT_EQ(Avisos(m_uFrancia, "NG_OFERTAQUEST"), 2u);

    const uint32_t uBaltico = Baltico();
    // With .TURNOS 2 the offer waits for Prussia's own starts of turn: after the first the quest
    // is not yet enabled, after the second it is, and the notice comes once.
    m_pQuests->ActivarQuestPorTecnologia(m_uPrusia, Idx("QUEST_RUTAS_BALTICO", DEFCTX_QUESTS));
    CKeyedPoolList habilitados(true);
    InicioTurno(m_uPrusia);
    m_pQuests->GetQuestsHabilitados(m_uPrusia, habilitados);
    EXPECT_EQ(habilitados.GetCount(), 0u);
    InicioTurno(m_uPrusia);
    m_pQuests->GetQuestsHabilitados(m_uPrusia, habilitados);
    EXPECT_TRUE(habilitados.Contains(uBaltico));
    EXPECT_EQ(Avisos(m_uPrusia, "NG_OFERTAQUEST"), 1u);
}

TEST_F(GestorQuestsTest, AWonQuestIsOfferedToNobody)
{
    ASSERT_TRUE(Cargar(Entrada("QUEST_ALIANZA_SAJONA", "")));
    // The winner is written straight into the record. Once there is one, the technology no longer
    // opens the quest, not even to a player other than the winner.
    Info().uIDJugGanador = m_uFrancia;
    m_pQuests->ActivarQuestPorTecnologia(m_uPrusia, IdxAlianza());
    EXPECT_FALSE(Alianza().IsHabilitado(m_uPrusia));
    EXPECT_EQ(Avisos(m_uPrusia, "NG_OFERTAQUEST"), 0u);
}

TEST_F(GestorQuestsTest, TheFirstStartOffersTheQuestsOfKnownTechnologiesOnlyOnce)
{
    ASSERT_TRUE(Cargar(Entrada("QUEST_ALIANZA_SAJONA", "")));
    Record(m_uFrancia).tecnologiasInvestigadas.Insert(Idx("TEC_DIPLOMACIA", DEFCTX_TECNOLOGIAS));
    // A campaign already started (a loaded game) offers nothing again.
    m_Estado.GetDatosMapa().m_bFirstInitDone = true;
    m_pQuests->OfrecerQuestsIniciales();
    EXPECT_FALSE(Alianza().IsHabilitado(m_uFrancia));
    m_Estado.GetDatosMapa().m_bFirstInitDone = false;
    m_pQuests->OfrecerQuestsIniciales();
    EXPECT_TRUE(Alianza().IsHabilitado(m_uFrancia));
    EXPECT_FALSE(Alianza().IsHabilitado(m_uPrusia));
}

TEST_F(GestorQuestsTest, TheFirstActiveWonQuestAnswersTheRewardQuestions)
{
    ASSERT_TRUE(Cargar(
        Entrada("QUEST_ALIANZA_SAJONA", "") +
        ".QUEST_RUTAS_BALTICO [ .REQUISITOS [ ] .RECOMPENSAS [ "
        ".INCREMENTO_PRODUCCION [ .TURNOS 2 .MULTIPLICADOR_ATAQUE 120 ] "
        ".FLAGS_ACCIONES [ .INFLUENCIA_GLOBAL 1 .DESCUBRIR_CIENCIA_INMEDIATAMENTE 1 .BLOQUEO_IMPERIO_MAS_HOSTIL 1 ] ] ]"));
    // The order of GetQuests() decides which quest answers first. The alliance, without rewards,
    // is at position 0 and the Baltic quest, with all the rewards, at position 1.
    CQuest& primera = *m_pQuests->GetQuests()[0].pQuest;
    CQuest& segunda = *m_pQuests->GetQuests()[1].pQuest;
    // A quest gives its rewards when it has a winner in the state and its object is active, so
    // both are set.
    m_Estado.GetQuest(segunda.m_uIDQuest)->uIDJugGanador = m_uFrancia;
    segunda.SetActivo(true);
    // The blocked empire is the quest's target and not its winner, which is why the question below
    // is true for Prussia and false for France.
    segunda.m_Recompensas.uIDContra = m_uPrusia;
    EXPECT_TRUE(m_pQuests->HasInfluenciaGlobal(m_uFrancia));
    EXPECT_TRUE(m_pQuests->DescubreCienciaInmediata(m_uFrancia));
    EXPECT_EQ(m_pQuests->GetMultiplicadorAtaque(m_uFrancia), 120u);
    EXPECT_TRUE(m_pQuests->IsImperioBloqueado(m_uPrusia));
    EXPECT_FALSE(m_pQuests->IsImperioBloqueado(m_uFrancia));
    EXPECT_FALSE(m_pQuests->HasInfluenciaGlobal(m_uPrusia));

    // An earlier active quest answers with its own values, even false and 0.
    m_Estado.GetQuest(primera.m_uIDQuest)->uIDJugGanador = m_uFrancia;
    // Rewards are not combined: the search stops at the winner's first active quest. The alliance
    // has none, so the multiplier falls from 120 to 0 although the Baltic quest is still active.
    primera.SetActivo(true);
    EXPECT_FALSE(m_pQuests->HasInfluenciaGlobal(m_uFrancia));
    EXPECT_FALSE(m_pQuests->DescubreCienciaInmediata(m_uFrancia));
    EXPECT_EQ(m_pQuests->GetMultiplicadorAtaque(m_uFrancia), 0u);
    EXPECT_EQ(m_pQuests->GetNumQuestsGanados(m_uFrancia), 2u);
    CKeyedPoolList activos(true);
    m_pQuests->GetQuestsActivos(m_uFrancia, activos);
    EXPECT_EQ(activos.GetCount(), 2u);
}

TEST_F(GestorQuestsTest, AWarDeclarationEndsOnlyTheFirstImposedPeace)
{
    const std::string paz =
        " [ .REQUISITOS [ ] .RECOMPENSAS [ .FLAGS_ACCIONES [ .PAZ_UNIVERSAL 1 ] ] ]";
    ASSERT_TRUE(Cargar(".QUEST_ALIANZA_SAJONA" + paz + ".QUEST_RUTAS_BALTICO" + paz));
    // Both quests impose peace for France, so it would show if one declaration ended more than one
    // of them.
    for (const svcGestorQuests::TQuest& quest : m_pQuests->GetQuests())
    {
        m_Estado.GetQuest(quest.pQuest->m_uIDQuest)->uIDJugGanador = m_uFrancia;
        quest.pQuest->SetActivo(true);
    }
    // Prussia has won no quest, so its declaration leaves the peace won by France in force.
    m_pQuests->AnularPazObligatoria(m_uPrusia);
    EXPECT_TRUE(m_pQuests->GetQuests()[0].pQuest->IsActivo());
    // One call ends one quest, the first in the list; the second stays active.
    m_pQuests->AnularPazObligatoria(m_uFrancia);
    EXPECT_FALSE(m_pQuests->GetQuests()[0].pQuest->IsActivo());
    EXPECT_TRUE(m_pQuests->GetQuests()[1].pQuest->IsActivo());
}
