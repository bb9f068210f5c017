// A quest object: reading its entry, the requirement tests, the claim with its payment and rewards, and the
// end of its reward period.
#include "QuestStage.h"

#include "campaign/diplomacy/GestorRelaciones.h"
#include "core/messaging/Msg.h"

#include <algorithm>
#include <map>
#include <memory>

namespace
{
// One entry text and whether Init must accept it.
struct SFilaLectura
{
    std::string entrada;
    bool bAceptada;
};

// Both blocks must be present for an entry to be accepted, so each prefix supplies the other block
// empty and ends at the key whose block the row appends. A rejection then comes from the appended
// block alone.
const char* const kReq = ".RECOMPENSAS [ ] .REQUISITOS ";
const char* const kRec = ".REQUISITOS [ ] .RECOMPENSAS ";

/// A quest that wants money and two line battalions and pays money and a doubled income for three turns.
const char* const kFichero = R"(
.QUEST_ALIANZA_SAJONA [
    .MENSAJE_COBRO [ .TEXTO "Converted: %s" .NUMERO_PARAMETROS 1 ]
    .REQUISITOS [ .RIQUEZAS [ .DINERO 300 ] .BATALLONES [ .INFANTERIA 2 ] ]
    .RECOMPENSAS [
        .RIQUEZAS [ .DINERO 50 ]
        .INCREMENTO_PRODUCCION [ .TURNOS 3 .MULTIPLICADOR_DINERO 2 ]
        .CONVERSION_EFECTIVOS [ [ .ORIGEN "MILICIA" .DESTINO "INFANTERIA" ] ]
    ]
]
)";
/// Hostility as set per ordered pair; 0 otherwise.
class CHostilidades final : public svcGestorRelaciones
{
public:
    CHostilidades()
        : svcGestorRelaciones(SServicios{})
    {
    }
    // The pair is ordered: a value set for France towards Prussia says nothing about Prussia
    // towards France, which stays 0 until it is set too.
    float GetHostilidad(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        const auto it = m_Valores.find({uIDJugador, uIDOtro});
        return it != m_Valores.end() ? it->second : 0.0f;
    }
    std::map<std::pair<uint32_t, uint32_t>, float> m_Valores;
};
} // namespace

// The tests reach a quest in two ways. Reading tests make a bare object with Nueva and call Init
// with the inside of an entry. The others load a whole named entry through Cargar, so that offers,
// claims and turn notices pass through the services and the shared state.
class QuestTest : public QuestStage
{
protected:
    // The object has no services set, which is enough for reading an entry and stopping, but not
    // for testing or paying a claim.
    std::unique_ptr<CQuestProc> Nueva() { return std::unique_ptr<CQuestProc>(new CQuestProc(m_pRaiz)); }
    /// France may claim: offered, with the money.
    void Ofrecida()
    {
        // The offer goes to France alone, and the quest must be loaded before it can be offered.
        // The two battalions the file also asks for are left to the test, since some tests need to
        // know their IDs.
        ASSERT_TRUE(Cargar(kFichero));
        m_pQuests->OfrecerQuest(m_uFrancia, m_uAlianza);
        // The file asks for 300, so the payment leaves 100 before any reward is added.
        Record(m_uFrancia).riquezas.iDinero = 400;
    }
};

TEST_F(QuestTest, EveryBlockIsReadOrRejectedAsTheFileSays)
{
    const std::string req = kReq;
    const std::string rec = kRec;
    // The rows fix what makes a block worth keeping. Riches need an amount above zero, and units
    // need a known troop and a count above zero. A production increase needs both its turns and
    // some effect: 3 turns alone fail, 3 turns with a sympathy sum of 5 pass. An army needs both a
    // commander and troops, and a conversion needs both ends. Empty army, fleet and conversion
    // lists are accepted, as are unknown keys inside the battle and action flag blocks.
    const SFilaLectura filas[] = {
        {".NADA 1", false},
        {".REQUISITOS [ ]", false},
        {".RECOMPENSAS [ ]", false},
        {".REQUISITOS [ ] .RECOMPENSAS [ ]", true},
        {req + "[ .RIQUEZAS [ .DINERO 0 .COMIDA 0 ] ]", false},
        {req + "[ .RIQUEZAS [ .DINERO -5 .CIENCIA 9 ] ]", false},
        {req + "[ .RIQUEZAS [ .COMIDA 5 ] ]", true},
        {req + "[ .EDIFICIOS [ ] ]", false},
        {req + "[ .BATALLONES [ .NO_ES_TROPA 3 ] ]", false},
        {req + "[ .BATALLONES [ .INFANTERIA 0 ] ]", false},
        {req + "[ .BARCOS [ ] ]", false},
        {req + "[ .RUTAS_TERRESTRES [ ] ]", false},
        {req + "[ .RUTAS_TERRESTRES [ .CANTIDAD 0 .ENLACES [ ] ] ]", false},
        {req + "[ .RUTAS_MARITIMAS [ .CANTIDAD 2 ] ]", true},
        {req + "[ .BATALLA [ .LO_QUE_SEA 1 ] ]", true},
        {rec + "[ .RIQUEZAS [ .POBLACION 0 ] ]", false},
        {rec + "[ .EDIFICIOS [ ] ]", false},
        {rec + "[ .INCREMENTO_PRODUCCION [ .MULTIPLICADOR_DINERO 2 ] ]", false},
        {rec + "[ .INCREMENTO_PRODUCCION [ .TURNOS 3 ] ]", false},
        {rec + "[ .INCREMENTO_PRODUCCION [ .TURNOS 3 .SUMA_SIMPATIA 5 ] ]", true},
        {rec + "[ .CONSUMO_COMIDA_TROPAS [ .PORCENTAJE 50 ] ]", false},
        {rec + "[ .EJERCITOS [ [ .EFECTIVOS [ \"INFANTERIA\" ] ] ] ]", false},
        {rec + "[ .EJERCITOS [ [ .MANDO \"GENERAL\" ] ] ]", false},
        {rec + "[ .FLOTAS [ [ .MANDO \"GENERAL\" ] ] ]", false},
        {rec + "[ .CONVERSION_EFECTIVOS [ [ .ORIGEN \"MILICIA\" ] ] ]", false},
        {rec + "[ .EJERCITOS [ ] .FLOTAS [ ] .CONVERSION_EFECTIVOS [ ] ]", true},
        {rec + "[ .FLAGS_ACCIONES [ .LO_QUE_SEA 1 ] ]", true},
    };
    for (const SFilaLectura& fila : filas)
    {
        // A new object per row, so nothing read or refused in one row can affect the next.
        std::unique_ptr<CQuestProc> pQuest = Nueva();
        EXPECT_EQ(pQuest->Init(m_uAlianza, ParseSbText(fila.entrada)), fila.bAceptada) << fila.entrada;
        // A refused entry must also leave the object uninitialised, not half read.
        EXPECT_EQ(pQuest->IsInit(), fila.bAceptada) << fila.entrada;
    }
}

TEST_F(QuestTest, ReadsRequirementsAndRewardsAndStopClearsThem)
{
    std::unique_ptr<CQuestProc> pQuest = Nueva();
    // Several details here are deliberate: an unknown troop beside valid ones, the same link
    // twice, a food reward without a percentage, and fleets written before armies. The checks
    // below show how each is settled.
    ASSERT_TRUE(pQuest->Init(m_uAlianza, ParseSbText(R"(
        .MENSAJE_FIN_COBRO "END"
        .REQUISITOS [ .BATALLONES [ .MILICIA 1 .INFANTERIA 2 .NO_ES_TROPA 4 ]
                      .RUTAS_TERRESTRES [ .CANTIDAD 1 .ENLACES [ "DRESDE" "DRESDE" ] ] ]
        .RECOMPENSAS [ .CONSUMO_COMIDA_TROPAS [ .TURNOS 2 ]
                       .FLOTAS [ [ .EFECTIVOS [ "FRAGATA" ] ] ]
                       .EJERCITOS [ [ .MANDO "GENERAL" .EFECTIVOS [ "INFANTERIA" "MILICIA" ] ] ]
                       .FLAGS_ACCIONES [ .PAZ_UNIVERSAL 1 .CREAR_EN_CADA_PUERTO "FRAGATA" .TURNOS 4 ] ]
    )")));
    const TRequerimientoQuest& req = pQuest->m_Requerimientos;
    // The converter's order, not the file's.
    ASSERT_EQ(req.setBatallones.size(), 2u);
    // INFANTERIA comes first although the file names MILICIA first. NO_ES_TROPA is dropped without
    // failing the entry because valid troops remain; as the only troop it makes Init fail.
    EXPECT_EQ(req.setBatallones[0].hIdxEfectivo, StrHandle("INFANTERIA"));
    EXPECT_EQ(req.setBatallones[0].uCantidad, 2u);
    EXPECT_EQ(req.setBatallones[1].hIdxEfectivo, StrHandle("MILICIA"));
    EXPECT_EQ(req.rutasTerrestres.uCantidad, 1u);
    // Links form a set, so DRESDE written twice counts once.
    EXPECT_EQ(req.rutasTerrestres.setEnlaces.GetCount(), 1u);
    const TRecompensaQuest& rec = pQuest->m_Recompensas;
    EXPECT_EQ(rec.consumoComidaTropas.uNumTurnos, 2u);
    // The entry gives only the turns; a missing percentage reads as 100.
    EXPECT_EQ(rec.consumoComidaTropas.uPorcentaje, 100u);
    // Armies first, then fleets.
    ASSERT_EQ(rec.agrupaciones.size(), 2u);
    EXPECT_EQ(rec.agrupaciones[0].tipo, TRecompensaQuest::TAgrupacion::EJERCITO);
    EXPECT_EQ(rec.agrupaciones[0].hIdxMando, StrHandle("GENERAL"));
    EXPECT_EQ(rec.agrupaciones[0].vecIdxEfectivos, (std::vector<StrHandle>{StrHandle("INFANTERIA"), StrHandle("MILICIA")}));
    EXPECT_EQ(rec.agrupaciones[1].tipo, TRecompensaQuest::TAgrupacion::FLOTA);
    // The key in the file is PAZ_UNIVERSAL, while the field it sets is named differently.
    EXPECT_TRUE(rec.flagsAcciones.bPazObligatoria);
    EXPECT_EQ(rec.flagsAcciones.hBarcoAConstruirEnCadaPuerto, StrHandle("FRAGATA"));
    EXPECT_EQ(rec.flagsAcciones.uTurnos, 4u);
    EXPECT_EQ(pQuest->GetTextoFinCobro(), StrHandle("END"));

    EXPECT_TRUE(pQuest->Parar());
    // Only the first stop has something to stop, so a second call reports false.
    EXPECT_FALSE(pQuest->Parar());
    EXPECT_EQ(pQuest->m_uIDQuest, 0u);
    EXPECT_TRUE(pQuest->m_Requerimientos.setBatallones.empty());
    EXPECT_EQ(pQuest->m_Requerimientos.rutasTerrestres.uCantidad, 0u);
    EXPECT_TRUE(pQuest->m_Recompensas.agrupaciones.empty());
    // Clearing restores the default of 100, not zero, the same value an entry without a percentage
    // gets.
    EXPECT_EQ(pQuest->m_Recompensas.consumoComidaTropas.uPorcentaje, 100u);
    EXPECT_FALSE(pQuest->m_Recompensas.flagsAcciones.bPazObligatoria);
}

TEST_F(QuestTest, TheClaimTestGoesThroughItsStepsInOrder)
{
    Ofrecida();
    CQuest& quest = Alianza();
    const uint32_t b1 = Batallon("INFANTERIA", m_uFrancia);
    const uint32_t b2 = Batallon("INFANTERIA", m_uFrancia);
    const uint32_t ajeno = Batallon("INFANTERIA", m_uPrusia);
    // The first list holds battalions and the second stays empty, as this quest asks for no ships.
    const SSeleccionQuest dos{{b1, b2}, {}};
    // Another player's battalion does not make up for a missing one of the claimer's own.
    EXPECT_EQ(quest.CumpleRequerimientos(m_uFrancia, SSeleccionQuest{{b1, ajeno}, {}}), CQuest::kNoCumple);
    EXPECT_EQ(quest.CumpleRequerimientos(m_uFrancia, dos), CQuest::kCumple);
    // Not offered to Prussia.
    EXPECT_EQ(quest.CumpleRequerimientos(m_uPrusia, SSeleccionQuest{{ajeno}, {}}), CQuest::kNoCumple);
    // One below the 300 required, with the same two battalions that passed before, so money alone
    // decides the result.
    Record(m_uFrancia).riquezas.iDinero = 299;
    EXPECT_EQ(quest.CumpleRequerimientos(m_uFrancia, dos), CQuest::kNoCumple);
    // The cheat bit passes everything after the offer.
    m_Estado.SetCheats(CQuest::kCheatQuests);
    // Passes with 299 in money and no battalions selected, both of which would fail without the
    // bit.
    EXPECT_EQ(quest.CumpleRequerimientos(m_uFrancia, SSeleccionQuest{}), CQuest::kCumple);
    EXPECT_EQ(quest.CumpleRequerimientos(m_uPrusia, SSeleccionQuest{}), CQuest::kNoCumple);
    // A recorded winner stops this test even with the cheat bit set. CobrarQuest differs: under
    // the same bit it lets a later claimer replace the winner.
    Info().uIDJugGanador = m_uPrusia;
    EXPECT_EQ(quest.CumpleRequerimientos(m_uFrancia, SSeleccionQuest{}), CQuest::kNoCumple);
}

TEST_F(QuestTest, WindowRowsTestOneRequirementEach)
{
    Ofrecida();
    CQuest& quest = Alianza();
    using I = CQuest::TInfoRequerimiento;
    struct SFila
    {
        I fila;
        bool bCumple;
    };
    // The quest asks for two line battalions, so the infantry row fails with 1 and passes with 2.
    // Militia passes with 0 because none is required, and the building and land route rows pass
    // for the same reason. A row type the quest does not know, 99, also passes, so a new type
    // stays satisfied until a test for it is added.
    const SFila filas[] = {
        {I{CQuest::TR_RIQUEZA_DINERO, 0, {}, {}}, true},
        {I{CQuest::TR_RIQUEZA_COMIDA, 0, {}, {}}, true}, // nothing required
        {I{CQuest::TR_EFECTIVO_TERRESTRE, 0, StrHandle("INFANTERIA"), {1}}, false},
        {I{CQuest::TR_EFECTIVO_TERRESTRE, 0, StrHandle("INFANTERIA"), {2}}, true},
        {I{CQuest::TR_EFECTIVO_TERRESTRE, 0, StrHandle("MILICIA"), {0}}, true},
        {I{CQuest::TR_EDIFICIO, 7, {}, {}}, true},
        {I{CQuest::TR_CANTIDAD_RUTAS_TERRESTRES, 0, {}, {}}, true},
        {I{99, 0, {}, {}}, true},
    };
    for (const SFila& f : filas)
        EXPECT_EQ(quest.CumpleRequerimiento(m_uFrancia, f.fila), f.bCumple) << f.fila.tipo;
    Record(m_uFrancia).riquezas.iDinero = 10;
    // The same money row passed with 400; 10 is below the 300 required.
    EXPECT_FALSE(quest.CumpleRequerimiento(m_uFrancia, I{CQuest::TR_RIQUEZA_DINERO, 0, {}, {}}));
    // Type 99 passes for France but fails for Prussia, which has no offer: the offer is checked
    // before the row's own type.
    EXPECT_FALSE(quest.CumpleRequerimiento(m_uPrusia, I{99, 0, {}, {}}));
}

TEST_F(QuestTest, AClaimPaysTakesOnlyTheClaimersUnitsAndStartsTheRewardPeriod)
{
    Ofrecida();
    const uint32_t b1 = Batallon("INFANTERIA", m_uFrancia);
    const uint32_t b2 = Batallon("INFANTERIA", m_uFrancia);
    const uint32_t ajeno = Batallon("INFANTERIA", m_uPrusia);
    // With two players enabled before the claim, the empty set checked further down shows that
    // winning withdraws the offer from everyone, not just from the winner.
    m_pQuests->OfrecerQuest(m_uPrusia, m_uAlianza);
    ASSERT_TRUE(m_pQuests->CobrarQuest(m_uFrancia, m_uAlianza, CIdSet{b1, b2, ajeno}, CIdSet{}));

    // 400 less the 300 required, plus the 50 rewarded, leaves 150.
    EXPECT_EQ(Record(m_uFrancia).riquezas.iDinero, 400 - 300 + 50);
    EXPECT_EQ(m_Estado.GetBatallon(b1), nullptr);
    EXPECT_EQ(m_Estado.GetBatallon(b2), nullptr);
    // Prussia's battalion was passed in the selection too, yet it stays: only units belonging to
    // the claimer are taken.
    EXPECT_NE(m_Estado.GetBatallon(ajeno), nullptr);
    EXPECT_EQ(m_pQuests->GetGanador(m_uAlianza), m_uFrancia);
    EXPECT_TRUE(Info().setJugHabilitados.IsEmpty());
    CQuest& quest = Alianza();
    EXPECT_TRUE(quest.IsActivo());
    // The file's money multiplier of 2, in force while the reward period runs.
    EXPECT_EQ(quest.GetFactorRecompensa(0), 2);
    // The claim text takes the last parameter: the count of converted battalions.
    EXPECT_EQ(quest.GetTextoRecompensas(), StrHandle(std::u16string_view(u"Converted: 0")));
    const auto& noticias = m_Estado.GetNoticiasTurnos();
    // Exactly one notice is scheduled. It carries the 3 turns of the production reward and the end
    // marker, addressed to the winner; when it falls due it ends the period.
    ASSERT_EQ(noticias.size(), 1u);
    EXPECT_EQ(noticias[0]->iTurnos, 3);
    EXPECT_EQ(noticias[0]->uParam1, CQuest::kFinRecompensa);
    EXPECT_EQ(noticias[0]->uIDJugador, m_uFrancia);

    // Won: nobody else claims it, unless the cheat bit is set, which replaces the winner.
    EXPECT_FALSE(m_pQuests->CobrarQuest(m_uPrusia, m_uAlianza, CIdSet{ajeno}, CIdSet{}));
    m_Estado.SetCheats(CQuest::kCheatQuests);
    EXPECT_TRUE(m_pQuests->CobrarQuest(m_uPrusia, m_uAlianza, CIdSet{}, CIdSet{}));
    EXPECT_EQ(m_pQuests->GetGanador(m_uAlianza), m_uPrusia);
    // The second claim selected nothing, so it had no battalion to take.
    EXPECT_NE(m_Estado.GetBatallon(ajeno), nullptr);
}

TEST_F(QuestTest, TheEndOfTheRewardPeriodEndsTheQuestAndReusesItsText)
{
    Ofrecida();
    const uint32_t b1 = Batallon("INFANTERIA", m_uFrancia);
    const uint32_t b2 = Batallon("INFANTERIA", m_uFrancia);
    ASSERT_TRUE(m_pQuests->CobrarQuest(m_uFrancia, m_uAlianza, CIdSet{b1, b2}, CIdSet{}));
    CQuest& quest = Alianza();
    // The last argument is the message's parameter. With 7 instead of the end marker the quest
    // ignores the message and stays active.
    const sMsg otro = sMsg::Make(0, m_uFrancia, 7);
    quest.OnMessage(&otro);
    EXPECT_TRUE(quest.IsActivo());
    for (int i = 0; i < 3; ++i)
        InicioTurno(m_uFrancia);
    EXPECT_FALSE(quest.IsActivo());
    // The file has no MENSAJE_FIN_COBRO, yet a text is present once the period is over. The handle
    // is kept to compare with the one after a second end.
    const StrHandle hFin = quest.GetTextoFinCobro();
    EXPECT_TRUE(hFin);
    const sMsg fin = sMsg::Make(0, m_uFrancia, CQuest::kFinRecompensa);
    // The period is already over, so the quest is made active again to give the second end message
    // something to end. The winner is still recorded, which IsActivo needs as well.
    quest.SetActivo(true);
    quest.OnMessage(&fin);
    EXPECT_FALSE(quest.IsActivo());
    EXPECT_EQ(quest.GetTextoFinCobro(), hFin);
    // Without a winner the record's flag does not make the quest active.
    Info().uIDJugGanador = 0;
    // The flag is set just as before, but with the winner at 0 the quest still counts as inactive:
    // both are needed.
    quest.SetActivo(true);
    EXPECT_FALSE(quest.IsActivo());
}

TEST_F(QuestTest, AnnexationTakesAMinorCountryOfTheNearestInfluenceRing)
{
    ASSERT_TRUE(Cargar(".QUEST_ALIANZA_SAJONA [ .REQUISITOS [ ] .RECOMPENSAS [ .FLAGS_ACCIONES [ .ANEXION_PAIS 1 ] ] ]"));
    CQuest& quest = Alianza();
    // Neither an offer nor a claim comes first: the question is only whether a country is
    // available to annex. The choice is then repeated five times, so a pick that changed from call
    // to call could show itself.
    EXPECT_TRUE(quest.PuedeAnexionar(m_uFrancia));
    // Saxony is France's first ring; the great powers' home countries are never candidates.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(quest.ElegirPaisAnexion(m_uFrancia), Pais("SAJONIA"));
}

TEST_F(QuestTest, LiberationIsPossibleOnlyWhenAnotherPowerHoldsAnAnnexedCountry)
{
    ASSERT_TRUE(
        Cargar(".QUEST_ALIANZA_SAJONA [ .REQUISITOS [ ] .RECOMPENSAS [ .FLAGS_ACCIONES [ .LIBERACION_PAIS_ANEXIONADO 1 ] ] ]"));
    const CQuest& quest = Alianza();
    struct SCaso
    {
        const char* pszNombre;
        uint32_t uEstadoSajonia; // 4: annexed
        bool bDePrusia;          // Saxony held by Prussia, else by France
        bool bFrancia;           // France may claim the liberation
        bool bPrusia;
    };
    // Holding the country and its being annexed are tested apart. In the first row Prussia holds
    // Saxony in state 0, so nobody may free it. In state 4 the power that does not hold it may:
    // France in the second row, Prussia in the third.
    const SCaso casos[] = {
        {"nothing annexed", 0, true, false, false},
        {"annexed by Prussia", 4, true, true, false},
        {"annexed by France", 4, false, false, true},
    };
    for (const SCaso& c : casos)
    {
        SCOPED_TRACE(c.pszNombre);
        // Saxony is taken from both powers before it is given to one; otherwise the holder from
        // the previous row would keep it and two powers would hold it at once.
        Record(m_uFrancia).setPaises.Remove(Pais("SAJONIA"));
        Record(m_uPrusia).setPaises.Remove(Pais("SAJONIA"));
        Record(c.bDePrusia ? m_uPrusia : m_uFrancia).setPaises.Insert(Pais("SAJONIA"));
        m_Estado.GetDatosMapa().GetPais(Pais("SAJONIA"))->state.state = c.uEstadoSajonia;
        EXPECT_EQ(quest.PuedeLiberar(m_uFrancia), c.bFrancia);
        EXPECT_EQ(quest.PuedeLiberar(m_uPrusia), c.bPrusia);
    }
}

TEST_F(QuestTest, TheAttackMultiplierHoldsForTheWinnerOnlyUntilTheRewardPeriodEnds)
{
    // Empty requirements let the claim succeed with empty selections, so only the reward matters
    // here.
    ASSERT_TRUE(Cargar(".QUEST_ALIANZA_SAJONA [ .REQUISITOS [ ] .RECOMPENSAS [ "
                       ".INCREMENTO_PRODUCCION [ .TURNOS 2 .MULTIPLICADOR_ATAQUE 150 ] ] ]"));
    m_pQuests->OfrecerQuest(m_uFrancia, m_uAlianza);
    // An offer alone gives nothing; 0 means no multiplier applies.
    EXPECT_EQ(m_pQuests->GetMultiplicadorAtaque(m_uFrancia), 0u);
    ASSERT_TRUE(m_pQuests->CobrarQuest(m_uFrancia, m_uAlianza, CIdSet{}, CIdSet{}));
    EXPECT_EQ(m_pQuests->GetMultiplicadorAtaque(m_uFrancia), 150u);
    EXPECT_EQ(m_pQuests->GetMultiplicadorAtaque(m_uPrusia), 0u);
    // With 2 turns of reward, the first turn start leaves the 150 in force and the second ends it,
    // bringing the answer back to 0.
    InicioTurno(m_uFrancia);
    EXPECT_EQ(m_pQuests->GetMultiplicadorAtaque(m_uFrancia), 150u);
    InicioTurno(m_uFrancia);
    EXPECT_EQ(m_pQuests->GetMultiplicadorAtaque(m_uFrancia), 0u);
}

TEST_F(QuestTest, TheMostHostileEmpireIsAnotherPowerNeverTheClaimer)
{
    ASSERT_TRUE(Cargar(kFichero));
    CQuest& quest = Alianza();
    std::vector<StrHandle> textos;
    // The stage leaves the relations pointer unset, and the answer is then 0, meaning no empire.
    EXPECT_EQ(quest.ElegirImperioMasHostil(m_uFrancia, textos), 0u) << "without relations";
    CHostilidades relaciones;
    CQuest::SServicios servicios = Servicios();
    servicios.pRelaciones = &relaciones;
    // The quest has to be given the changed set again, since it was loaded with the one that lacks
    // relations.
    quest.SetServicios(servicios);

    // The stage's two powers: each picks the other, never itself, whatever the hostility either way.
    relaciones.m_Valores = {{{m_uFrancia, m_uFrancia}, 100.0f}, {{m_uPrusia, m_uPrusia}, 100.0f},
                            {{m_uFrancia, m_uPrusia}, 10.0f}};
    for (const auto& [uJugador, uEsperado] : {std::pair{m_uFrancia, m_uPrusia}, std::pair{m_uPrusia, m_uFrancia}})
    {
        // Emptied before each call, so the size checked below counts what that call alone added.
        textos.clear();
        EXPECT_EQ(quest.ElegirImperioMasHostil(uJugador, textos), uEsperado);
        EXPECT_EQ(textos.size(), 1u);
    }
}

TEST_F(QuestTest, ConversionsChangeTheWinnersArmyBattalionsInTurnAndCountEveryChange)
{
    ASSERT_TRUE(Cargar(R"(
.QUEST_ALIANZA_SAJONA [
    .MENSAJE_COBRO [ .TEXTO "Converted: %s" .NUMERO_PARAMETROS 1 ]
    .REQUISITOS [ .RIQUEZAS [ .DINERO 1 ] ]
    .RECOMPENSAS [ .CONVERSION_EFECTIVOS [ [ .ORIGEN "INFANTERIA" .DESTINO "CABALLERIA" ]
                                           [ .ORIGEN "CABALLERIA" .DESTINO "ARTILLERIA" ] ] ]
]
)"));
    m_pQuests->OfrecerQuest(m_uFrancia, m_uAlianza);
    Record(m_uFrancia).riquezas.iDinero = 10;
    const svcDefTropas& tropas = m_Sample.m_Defs.GetDefTropas();
    // Each country has its own definition of a troop, so the same name gives different indices for
    // France and Prussia. Comparing battalions needs the owner's index.
    const auto tipo = [&](const char* pszTropa, uint32_t uIDJugador) {
        return tropas.GetIdxDefPais(StrHandle(pszTropa), m_pJugadores->GetIdxIDDefPaisJugador(uIDJugador));
    };
    // How many battalions of that troop type the player has in its armies.
    const auto enEjercitos = [&](const char* pszTropa, uint32_t uIDJugador) {
        int n = 0;
        for (const SBatallon* p = m_Estado.FirstBatallon(); p != nullptr; p = m_Estado.NextBatallon(p))
            n += p->uIDJugador == uIDJugador && p->uIDEjercito != 0 && p->uIdxIDDef == tipo(pszTropa, uIDJugador)
                     ? 1
                     : 0;
        return n;
    };
    // An army of each player: France's with two line battalions, a cavalry and an artillery one.
    const auto ejercito = [&](uint32_t uIDJugador, std::initializer_list<const char*> tropas) {
        const uint32_t uProvincia = Provincia("ILE_DE_FRANCE");
        const uint32_t uEjercito =
            m_Estado.AddEjercito(uIDJugador, StrHandle("Grande"), Batallon("GENERAL", uIDJugador), uProvincia);
        ASSERT_NE(uEjercito, 0u);
        if (!m_Estado.GetJugador(uIDJugador)->setEjercitos.Contains(uEjercito))
            m_Estado.AddEjercitoAJugador(uIDJugador, uEjercito);
        for (const char* pszTropa : tropas)
            ASSERT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, Batallon(pszTropa, uIDJugador), false));
    };
    ejercito(m_uFrancia, {"INFANTERIA", "INFANTERIA", "CABALLERIA", "ARTILLERIA"});
    ejercito(m_uPrusia, {"INFANTERIA"});
    // Counted after the armies are built, so the checks compare against whatever the armies really
    // hold, including any the sample already had.
    const int iInfanteria = enEjercitos("INFANTERIA", m_uFrancia);
    const int iCaballeria = enEjercitos("CABALLERIA", m_uFrancia);
    const int iArtilleria = enEjercitos("ARTILLERIA", m_uFrancia);
    // With no infantry or cavalry to convert, the checks after the claim could pass without
    // testing anything.
    ASSERT_GT(iInfanteria, 0);
    ASSERT_GT(iCaballeria, 0);
    const int iPrusia = enEjercitos("INFANTERIA", m_uPrusia);
    // Made after the counts and left out of every army, to show that the conversion passes it by.
    const uint32_t suelto = Batallon("INFANTERIA", m_uFrancia);

    ASSERT_TRUE(m_pQuests->CobrarQuest(m_uFrancia, m_uAlianza, CIdSet{}, CIdSet{}));
    // A later conversion sees the type an earlier one gave: line battalions end as artillery, counted twice.
    EXPECT_EQ(enEjercitos("INFANTERIA", m_uFrancia), 0);
    EXPECT_EQ(enEjercitos("CABALLERIA", m_uFrancia), 0);
    EXPECT_EQ(enEjercitos("ARTILLERIA", m_uFrancia), iInfanteria + iCaballeria + iArtilleria);
    // Each line battalion changes twice and each cavalry one once; artillery does not change. With
    // only the army built above, 2 infantry and 1 cavalry give 2 * 2 + 1 = 5 changes, and the
    // artillery grows from 1 to 4.
    const std::string sEsperado = "Converted: " + std::to_string(2 * iInfanteria + iCaballeria);
    EXPECT_EQ(Alianza().GetTextoRecompensas(), StrHandle(std::u16string(sEsperado.begin(), sEsperado.end())));
    // Neither another player's battalions nor one outside every army and building change.
    EXPECT_EQ(enEjercitos("INFANTERIA", m_uPrusia), iPrusia);
    // Still the French infantry index: belonging to the winner is not enough to be converted.
    EXPECT_EQ(m_Estado.GetBatallon(suelto)->uIdxIDDef, tipo("INFANTERIA", m_uFrancia));
}
