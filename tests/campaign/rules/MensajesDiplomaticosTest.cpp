// Diplomatic message rules over the sample campaign's six players: the check of each kind that refuses a
// pair, war declarations against a target's group, alliances against a third player, action in a province,
// mutual-protection groups and their length, the obligatory peace and the age of an armistice.
#include "DiplomaciaRulesTest.h"

#include "core/containers/KeyedPoolList.h"

#include <functional>
#include <set>
#include <string>

namespace
{
// Drives the evaluator's diplomatic rules through a fixture whose constructor puts France and
// Austria in a state where the ordinary peacetime messages are allowed. Each test then edits the
// world relations, turn counters, event history or the fake diplomacy service, and asks the
// evaluator again. The first test goes through Mensaje and Permitidos to compare whole sets of
// kinds, while the others mostly call single rules. Changes pile up within a test, so a step often
// relies on the relations left by earlier ones, and a reset line between two checks keeps the next
// refusal down to one cause.
class MensajesDiplomaticosTest : public DiplomaciaRulesTest
{
protected:
    MensajesDiplomaticosTest()
    {
        Preparar();
        for (const char* pszClave :
             {"MERCADO_DOMESTICO", "PERIODISMO", "ANEXION_PACIFICA", "RED_MERCADOS", "INFLUENCIA_CULTURAL"})
            Investigar(m_uFrancia, pszClave);
        // Austria needs this one technology as receiver: kind 9 is refused when the receiver lacks
        // it, as the case without cultural influence shows.
        Investigar(m_uAustria, "INFLUENCIA_CULTURAL");
        // Replacing m_Diplomacia wipes this set, so the table test has to fill it again for every
        // case.
        m_Diplomacia.m_PuedenCasarse = {m_uFrancia, m_uAustria};
    }
    /// The rule of a message kind, as the diplomatic minister dispatches it.
    bool Mensaje(uint32_t uTipo, uint32_t uA, uint32_t uB) const
    {
        const CEvaluadorReglas& e = *m_pEvaluador;
        switch (uTipo)
        {
        case CEvaluadorReglas::MD_PERMISOPASO:
            return e.CanPermisoPaso(uA, uB);
        case CEvaluadorReglas::MD_MEJORARELACIONES:
            return e.CanMejorarRelaciones(uA, uB);
        case CEvaluadorReglas::MD_DECLARACIONGUERRA:
            // The last argument is the forced flag. Left false here, it keeps the reach check
            // active, which the out-of-reach case depends on.
            return e.CanDeclararGuerra(uA, uB, false);
        case CEvaluadorReglas::MD_PROPOSICIONARMISTICIO:
            return e.CanProponerArmisticio(uA, uB);
        case CEvaluadorReglas::MD_PROTECCIONMUTUA:
            return e.CanProteccionMutua(uA, uB);
        case CEvaluadorReglas::MD_TRATOCOMERCIALESPECIAL:
            return e.CanTratoComercialEspecial(uA, uB);
        case CEvaluadorReglas::MD_PROPOSICIONMATRIMONIO:
            return e.CanProponerMatrimonio(uA, uB);
        case CEvaluadorReglas::MD_ENVIO_EFECTIVOS:
            return e.CanEnviarEfectivos(uA, uB);
        case CEvaluadorReglas::MD_SOLICITUD_AYUDA_MILITAR:
            return e.CanSolicitarAyudaMilitar(uA, uB);
        default:
            // A kind with no case above, such as the truce proposal, counts as refused.
            return false;
        }
    }
    /// The kinds (of the nine with a pair rule) that the pair may send.
    std::set<uint32_t> Permitidos(uint32_t uA, uint32_t uB) const
    {
        std::set<uint32_t> permitidos;
        // The numbers are the raw values of the message kinds. Kinds 3 and 8 are not asked, so
        // they can never appear in a result.
        for (const uint32_t uTipo : {0u, 1u, 2u, 4u, 5u, 6u, 7u, 9u, 10u})
            if (Mensaje(uTipo, uA, uB))
                permitidos.insert(uTipo);
        return permitidos;
    }
};

// Turns a set into text so that a failed comparison prints the kinds themselves. std::set iterates
// in ascending order, so equal sets give equal strings: {2, 5, 7} becomes "2 5 7 ", and an empty
// set becomes an empty string.
std::string Texto(const std::set<uint32_t>& tipos)
{
    std::string texto;
    for (const uint32_t uTipo : tipos)
        texto += std::to_string(uTipo) + " ";
    return texto;
}

TEST_F(MensajesDiplomaticosTest, EachKindRefusesAtTheCheckThatFails)
{
    // Kind 4, the armistice, is missing because it needs a war, and these are the kinds allowed at
    // peace.
    const std::set<uint32_t> kTodos = {0, 1, 2, 5, 6, 7, 9, 10};
    struct SCase
    {
        const char* pszNombre;
        // Runs after the common reset and makes the one change the case is about. An empty lambda
        // leaves the reset state as it is.
        std::function<void()> preparar;
        std::set<uint32_t> permitidos; ///< France to Austria
        bool bAsiMismo = false;        ///< France to France
    };
    const std::vector<SCase> casos = {
        {"at peace, every sender technology", [] {}, kTodos},
        {"sender without research",
         [&]
         {
             // Research is held in two records. Clearing both leaves only kinds 2, 5 and 7, which
             // ask no technology of the sender; the next case clears just m_Investigadas, and kind
             // 10 comes back because m_Tecnologias is enough for it.
             m_World.m_Investigadas.erase(m_uFrancia);
             m_World.m_Tecnologias.erase(m_uFrancia);
         },
         {2, 5, 7}},
        {"sender only assuming its technologies",
         [&] { m_World.m_Investigadas.erase(m_uFrancia); },
         {2, 5, 7, 10}},
        {"receiver eliminated", [&] { m_World.m_Eliminados.insert(m_uAustria); }, {}},
        {"sender eliminated", [&] { m_World.m_Eliminados.insert(m_uFrancia); }, {}},
        {"to itself", [] {}, {}, true},
        {"out of reach", [&] { SinAlcance(m_uFrancia, m_uAustria); }, {}},
        {"at war", [&] { m_World.Relacion(m_uFrancia, m_uAustria, ED_GUERRA); }, {4}},
        {"in a conflict",
         [&] {
             m_Diplomacia.m_Conflictos.insert({m_uFrancia, m_uAustria});
         },
         {}},
        {"with passage", [&] { SetTurnos(m_uFrancia, m_uAustria, 3, 0); }, {1, 5, 6, 7, 9, 10}},
        {"receiver without cultural influence",
         [&]
         {
             // Only kind 9 disappears compared with kTodos, so it is the one kind here that
             // depends on the receiver's research.
             m_World.m_Investigadas.erase(m_uAustria);
             m_World.m_Tecnologias.erase(m_uAustria);
         },
         {0, 1, 2, 5, 6, 7, 10}},
        {"heirs that cannot marry",
         [&] {
             m_Diplomacia.m_ParejasImposibles.insert({m_uFrancia, m_uAustria});
         },
         {0, 1, 2, 5, 6, 9, 10}},
        {"no protection left", [&] { m_Diplomacia.m_uBloques = 3; }, {0, 1, 2, 6, 7, 9, 10}},
    };
    for (const SCase& c : casos)
    {
        // Every case starts from the same state. This block must undo whatever any case's lambda
        // can change, so a case that touches something new needs a matching reset here, or it will
        // leak into the cases after it.
        m_World.AlcanceTotal();
        m_World.m_Eliminados.clear();
        m_World.Relacion(m_uFrancia, m_uAustria, ED_PAZ);
        // The third argument sets the turns of passage and the fourth the turns of protection;
        // zero clears both.
        SetTurnos(m_uFrancia, m_uAustria, 0, 0);
        // Granted again because earlier cases erase the research of either player.
        for (const char* pszClave :
             {"MERCADO_DOMESTICO", "PERIODISMO", "ANEXION_PACIFICA", "RED_MERCADOS", "INFLUENCIA_CULTURAL"})
            Investigar(m_uFrancia, pszClave);
        Investigar(m_uAustria, "INFLUENCIA_CULTURAL");
        // Assigning a fresh fake drops conflicts, impossible couples and the block count in one
        // step, while the object itself stays at the same address for whoever points to it.
        m_Diplomacia = CFakeDiplomacia();
        m_Diplomacia.m_PuedenCasarse = {m_uFrancia, m_uAustria};
        c.preparar();
        EXPECT_EQ(Texto(Permitidos(m_uFrancia, c.bAsiMismo ? m_uFrancia : m_uAustria)), Texto(c.permitidos))
            << c.pszNombre;
    }
}

TEST_F(MensajesDiplomaticosTest, ATruceIsNeverProposedWhileAnArmisticeNeedsAWarWithoutSiegeOrOccupation)
{
    EXPECT_FALSE(Mensaje(CEvaluadorReglas::MD_PROPOSICIONTREGUA, m_uFrancia, m_uAustria));
    m_World.Relacion(m_uFrancia, m_uAustria, ED_GUERRA);
    EXPECT_TRUE(m_pEvaluador->CanProponerArmisticio(m_uFrancia, m_uAustria));
    EXPECT_TRUE(m_pEvaluador->CanProponerArmisticio(m_uAustria, m_uFrancia));

    sProvincia* pViena =
        m_World.GetEstado().GetDatosMapa().GetProvincia(m_World.GetIDProvinciaCapitalJugador(m_uAustria));
    // pViena points into the live map state, so this write is what the rule sees. A besieger of 0
    // means no siege.
    pViena->infoAsedio.uIDJugador = m_uFrancia;
    EXPECT_FALSE(m_pEvaluador->CanProponerArmisticio(m_uFrancia, m_uAustria)) << "A besieges B's capital";
    EXPECT_FALSE(m_pEvaluador->CanProponerArmisticio(m_uAustria, m_uFrancia)) << "B besieges A's capital";
    // Lifted before the army is placed, so that the occupation alone explains the next refusals.
    pViena->infoAsedio.uIDJugador = 0;

    Ejercito(m_uFrancia, "BOHEMIA");
    EXPECT_FALSE(m_pEvaluador->CanProponerArmisticio(m_uFrancia, m_uAustria)) << "A's army in B's province";
    EXPECT_FALSE(m_pEvaluador->CanProponerArmisticio(m_uAustria, m_uFrancia)) << "and the other way";
}

TEST_F(MensajesDiplomaticosTest, WarIsDeclaredOnATargetWithItsProtectors)
{
    // Prussia becomes Austria's protector, so a declaration on Austria is judged against both of
    // them.
    m_World.Relacion(m_uAustria, m_uPrusia, ED_ALIANZA);
    EXPECT_TRUE(m_pEvaluador->CanDeclararGuerra(m_uFrancia, m_uAustria, false));
    m_World.Relacion(m_uFrancia, m_uAustria, ED_GUERRA);
    EXPECT_TRUE(m_pEvaluador->CanDeclararGuerra(m_uFrancia, m_uAustria, false))
        << "a protector still at peace";
    m_World.Relacion(m_uFrancia, m_uPrusia, ED_GUERRA);
    EXPECT_FALSE(m_pEvaluador->CanDeclararGuerra(m_uFrancia, m_uAustria, false)) << "the whole group at war";
    // Austria stays at war with France while Prussia returns to peace. From here on, Prussia is
    // the group member that still makes a declaration possible.
    m_World.Relacion(m_uFrancia, m_uPrusia, ED_PAZ);

    SetTurnos(m_uPrusia, m_uFrancia, 2, 0);
    // The forced flag is set in these checks to show that it does not lift passage, marriage or
    // membership of the same group.
    EXPECT_FALSE(m_pEvaluador->CanDeclararGuerra(m_uFrancia, m_uAustria, true)) << "a protector's passage";
    SetTurnos(m_uPrusia, m_uFrancia, 0, 0);
    m_Diplomacia.m_Matrimonios.insert({m_uPrusia, m_uFrancia});
    EXPECT_FALSE(m_pEvaluador->CanDeclararGuerra(m_uFrancia, m_uAustria, true)) << "a protector's marriage";
    m_Diplomacia.m_Matrimonios.clear();
    EXPECT_FALSE(m_pEvaluador->CanDeclararGuerra(m_uPrusia, m_uAustria, true)) << "on its own group";

    SinAlcance(m_uFrancia, m_uAustria);
    EXPECT_FALSE(m_pEvaluador->CanDeclararGuerra(m_uFrancia, m_uAustria, false));
    // Forcing skips the reach check, but the conflict and the elimination tested below still
    // refuse.
    EXPECT_TRUE(m_pEvaluador->CanDeclararGuerra(m_uFrancia, m_uAustria, true))
        << "forced, reach is not asked";
    m_Diplomacia.m_Conflictos.insert({m_uFrancia, m_uAustria});
    EXPECT_FALSE(m_pEvaluador->CanDeclararGuerra(m_uFrancia, m_uAustria, true));
    m_Diplomacia.m_Conflictos.clear();
    m_World.m_Eliminados.insert(m_uAustria);
    EXPECT_FALSE(m_pEvaluador->CanDeclararGuerra(m_uFrancia, m_uAustria, true));
}

TEST_F(MensajesDiplomaticosTest, TheObligatoryPeaceLeavesWarToItsHoldersOnly)
{
    // The quest created here is the one reached below as m_Quests[0].
    QuestGanado(m_uRusia, &TRecompensaQuest::TFlagsAcciones::bPazObligatoria);

    EXPECT_TRUE(m_pEvaluador->HasPazObligatoria(m_uRusia));
    CKeyedPoolList pacificos(true);
    m_pEvaluador->GetJugadoresConPazObligatoria(pacificos);
    EXPECT_EQ(pacificos.GetCount(), 1u);
    EXPECT_TRUE(pacificos.Contains(m_uRusia));
    // Forcing does not get round the obligatory peace: France is refused with either flag, and
    // Russia, which holds the reward, is allowed with either.
    for (const bool bForzada : {false, true})
    {
        EXPECT_FALSE(m_pEvaluador->CanDeclararGuerra(m_uFrancia, m_uAustria, bForzada)) << bForzada;
        EXPECT_TRUE(m_pEvaluador->CanDeclararGuerra(m_uRusia, m_uAustria, bForzada)) << bForzada;
    }
    m_World.m_Quests[0].m_bGanadoActivo = false;
    EXPECT_TRUE(m_pEvaluador->CanDeclararGuerra(m_uFrancia, m_uAustria, false)) << "a reward no longer held";
    EXPECT_FALSE(m_pEvaluador->HasInfluenciaMaritimaGlobal(m_uRusia));
    m_World.m_Quests[0].m_bGanadoActivo = true;
    // The same quest now carries a second reward flag, and it counts only because the quest is
    // active again.
    m_World.m_Quests[0].m_Recompensas.flagsAcciones.bInfluenciaMaritimaGlobal = true;
    EXPECT_TRUE(m_pEvaluador->HasInfluenciaMaritimaGlobal(m_uRusia));
    // The quest is still marked as active, yet an eliminated player loses both rewards.
    m_World.m_Eliminados.insert(m_uRusia);
    EXPECT_FALSE(m_pEvaluador->HasPazObligatoria(m_uRusia));
    EXPECT_FALSE(m_pEvaluador->HasInfluenciaMaritimaGlobal(m_uRusia));
}

TEST_F(MensajesDiplomaticosTest, AlliancesAgainstAThirdPlayer)
{
    EXPECT_TRUE(m_pEvaluador->CanAlianzaContraTercero(m_uFrancia, m_uAustria, m_uRusia));
    EXPECT_FALSE(m_pEvaluador->CanAlianzaContraTercero(m_uFrancia, m_uAustria, m_uFrancia))
        << "third is sender";
    EXPECT_FALSE(m_pEvaluador->CanAlianzaContraTercero(m_uFrancia, m_uAustria, m_uAustria))
        << "third is receiver";
    m_World.Relacion(m_uFrancia, m_uRusia, ED_GUERRA);
    EXPECT_TRUE(m_pEvaluador->CanAlianzaContraTercero(m_uFrancia, m_uAustria, m_uRusia))
        << "A already at war";
    m_World.Relacion(m_uAustria, m_uRusia, ED_GUERRA);
    EXPECT_FALSE(m_pEvaluador->CanAlianzaContraTercero(m_uFrancia, m_uAustria, m_uRusia))
        << "the receiver already fights the third, who has no protectors";
    // Back to peace, so that the missing reach is the only reason left for the next refusal.
    m_World.Relacion(m_uAustria, m_uRusia, ED_PAZ);
    SinAlcance(m_uFrancia, m_uRusia);
    EXPECT_FALSE(m_pEvaluador->CanAlianzaContraTercero(m_uFrancia, m_uAustria, m_uRusia))
        << "third out of reach";
    // Reach is restored first; otherwise the elimination would not be what is being tested.
    m_World.AlcanceTotal();
    m_World.m_Eliminados.insert(m_uRusia);
    EXPECT_FALSE(m_pEvaluador->CanAlianzaContraTercero(m_uFrancia, m_uAustria, m_uRusia));
}

TEST_F(MensajesDiplomaticosTest, ActingInAProvinceSparesTheFiveGreatCapitals)
{
    struct SCase
    {
        uint32_t uA;
        const char* pszProvincia;
        uint32_t uB;
        bool bEsperado;
    };
    // A great power's capital is refused even against the minor country (MOSCOVIA against Saxony),
    // while Saxony's MISNIA is allowed. The last two rows fail for other reasons: BOHEMIA belongs
    // to Austria rather than to France, and a player cannot be its own counterpart.
    for (const SCase& c :
         {SCase{m_uFrancia, "ILE_DE_FRANCE", m_uAustria, false},
          SCase{m_uBretanya, "INGLATERRA", m_uRusia, false}, SCase{m_uRusia, "MOSCOVIA", m_uFrancia, false},
          SCase{m_uSajonia, "MISNIA", m_uFrancia, true}, SCase{m_uRusia, "MOSCOVIA", m_uSajonia, false},
          SCase{m_uFrancia, "BRETANYA", m_uSajonia, true},
          SCase{m_uFrancia, "BOHEMIA", m_uAustria, false}, SCase{m_uFrancia, "BRETANYA", m_uFrancia, false}})
        EXPECT_EQ(m_pEvaluador->CanActuarEnProvincia(c.uA, m_World.Provincia(c.pszProvincia), c.uB, false),
                  c.bEsperado)
            << c.pszProvincia << " against " << c.uB;
    SinAlcance(m_uFrancia, m_uSajonia);
    EXPECT_FALSE(
        m_pEvaluador->CanActuarEnProvincia(m_uFrancia, m_World.Provincia("BRETANYA"), m_uSajonia, false));
    // The last argument set to true skips the reach check, as the forced flag does for a war
    // declaration.
    EXPECT_TRUE(
        m_pEvaluador->CanActuarEnProvincia(m_uFrancia, m_World.Provincia("BRETANYA"), m_uSajonia, true));
}

TEST_F(MensajesDiplomaticosTest, ProtectionGroupsKeepTheirLimitsAndPassOnTheirTime)
{
    EXPECT_EQ(m_pEvaluador->GetDuracionProteccionMutua(m_uFrancia, m_uAustria), 10u) << "two loners";
    m_World.Relacion(m_uAustria, m_uPrusia, ED_ALIANZA);
    // Six turns are left in the Austria and Prussia group. A newcomer takes over that time instead
    // of the 10 turns that two loners get, whichever side sends the message.
    SetTurnos(m_uAustria, m_uPrusia, 0, 6);
    EXPECT_FALSE(m_pEvaluador->CanProteccionMutua(m_uFrancia, m_uAustria)) << "a third great power";
    EXPECT_TRUE(m_pEvaluador->CanProteccionMutua(m_uSajonia, m_uAustria)) << "a first minor country";
    EXPECT_EQ(m_pEvaluador->GetDuracionProteccionMutua(m_uSajonia, m_uAustria), 6u) << "the group's time";
    EXPECT_EQ(m_pEvaluador->GetDuracionProteccionMutua(m_uAustria, m_uSajonia), 6u) << "the sender's group";
    EXPECT_FALSE(m_pEvaluador->CanProteccionMutua(m_uAustria, m_uPrusia)) << "already protecting each other";

    // Now there are two separate groups, France with Russia and Austria with Prussia.
    m_World.Relacion(m_uFrancia, m_uRusia, ED_ALIANZA);
    EXPECT_FALSE(m_pEvaluador->CanProteccionMutua(m_uFrancia, m_uAustria)) << "two groups never merge";
    EXPECT_TRUE(m_pEvaluador->CanProteccionMutua(m_uFrancia, m_uSajonia));
    m_World.Relacion(m_uSajonia, m_uRusia, ED_GUERRA);
    EXPECT_FALSE(m_pEvaluador->CanProteccionMutua(m_uFrancia, m_uSajonia)) << "B fights A's protector";
    // Peace with Russia is restored so that only the conflict added next can refuse the pair.
    m_World.Relacion(m_uSajonia, m_uRusia, ED_PAZ);
    m_Diplomacia.m_Conflictos.insert({m_uFrancia, m_uRusia});
    EXPECT_FALSE(m_pEvaluador->CanProteccionMutua(m_uFrancia, m_uSajonia))
        << "A in a conflict with its protector";
}

TEST_F(MensajesDiplomaticosTest, AnArmisticeIsConsolidatedAfterItsWindow)
{
    // Ages are counted back from turn 10. The window is 4 turns, and 5 is the answer when no
    // armistice lies inside it.
    m_World.GetEstado().GetDatosMapa().m_uActTurn = 10;
    EXPECT_EQ(m_pEvaluador->GetTurnosDesdeArmisticio(m_uFrancia, m_uAustria), 5u)
        << "none: the window plus one";
    EXPECT_FALSE(m_pEvaluador->IsArmisticioNoConsolidado(m_uFrancia, m_uAustria));
    struct SCase
    {
        uint32_t uTurno;
        uint32_t uDesde;
    };
    // The edge lies between the last two rows: a peace of turn 6 is 10 - 6 = 4 turns old and still
    // unconsolidated, while one of turn 5 gives 5 and is consolidated.
    for (const SCase& c : {SCase{10, 0}, SCase{8, 2}, SCase{6, 4}, SCase{5, 5}})
    {
        OlvidarEventos();
        EstadoDiplomatico(c.uTurno, m_uFrancia, m_uAustria, ED_PAZ);
        EXPECT_EQ(m_pEvaluador->GetTurnosDesdeArmisticio(m_uFrancia, m_uAustria), c.uDesde) << c.uTurno;
        EXPECT_EQ(m_pEvaluador->IsArmisticioNoConsolidado(m_uFrancia, m_uAustria), c.uDesde != 5) << c.uTurno;
    }
    // The three events of turn 9 are decoys: two peaces with Russia in the pair and one war
    // between France and Austria. Counting any of them would give 1 instead of 5.
    OlvidarEventos();
    EstadoDiplomatico(9, m_uFrancia, m_uRusia, ED_PAZ);
    EstadoDiplomatico(9, m_uRusia, m_uAustria, ED_PAZ);
    EstadoDiplomatico(9, m_uFrancia, m_uAustria, ED_GUERRA);
    EXPECT_EQ(m_pEvaluador->GetTurnosDesdeArmisticio(m_uFrancia, m_uAustria), 5u) << "only a peace of A and B";
    EstadoDiplomatico(8, m_uAustria, m_uFrancia, ED_PAZ);
    EXPECT_EQ(m_pEvaluador->GetTurnosDesdeArmisticio(m_uFrancia, m_uAustria), 2u) << "B proposed it";
    EXPECT_TRUE(m_pEvaluador->IsArmisticioNoConsolidado(m_uFrancia, m_uAustria)) << "and binds A too";
    EXPECT_EQ(m_pEvaluador->GetTurnosDesdeArmisticio(m_uAustria, m_uFrancia), 2u);
    // Added out of order, with turn 7 before turn 9, so the result must come from the newest
    // peace: 10 - 9 = 1.
    EstadoDiplomatico(7, m_uFrancia, m_uAustria, ED_PAZ);
    EstadoDiplomatico(9, m_uFrancia, m_uAustria, ED_PAZ);
    EXPECT_EQ(m_pEvaluador->GetTurnosDesdeArmisticio(m_uFrancia, m_uAustria), 1u) << "the newest first";
    // The peace events are still recorded, but the current war overrides them.
    m_World.Relacion(m_uFrancia, m_uAustria, ED_GUERRA);
    EXPECT_EQ(m_pEvaluador->GetTurnosDesdeArmisticio(m_uFrancia, m_uAustria), 5u) << "at war";

    m_World.Relacion(m_uFrancia, m_uAustria, ED_PAZ);
    // Four turns back from turn 2 would fall before turn 1, so the search has to stop at the start
    // of the game and still find the peace of turn 1: 2 - 1 = 1.
    m_World.GetEstado().GetDatosMapa().m_uActTurn = 2;
    OlvidarEventos();
    EstadoDiplomatico(1, m_uFrancia, m_uAustria, ED_PAZ);
    EXPECT_EQ(m_pEvaluador->GetTurnosDesdeArmisticio(m_uFrancia, m_uAustria), 1u) << "a window before turn 1";
}
} // namespace
