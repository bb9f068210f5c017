// The technologic minister: its definitions, the science bar's bounds across a turn, the research orders it
// takes, the terms of a technology's score; and the diplomatic and technologic reports.
#include "campaign_ai/ministers/technologic/Technologic.h"

#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/reports/TechnologicReport.h"
#include "core/sb/SBNode.h"
#include "support/AICampaignFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace
{
// Runs the technologic minister inside a president built over sample campaign data, with its
// definition files written to a test directory. A test edits the player's record, the technology
// definitions, the turn or a scoring context, then asks the minister for a status, a score, a
// choice or the science bar's value. The diplomatic and technologic reports are checked the same
// way: change the record, force an update, read the data. The files must be written and loaded
// before the president's Init, which sets up the ministers from them.
constexpr const char* kPesosTecnologico = R"(
.PESOS_CALCULO_COEFICIENTE [
    .PESO_INTERES_RAMA_TECNOLOGIA 2.0
    .PESO_INCIDENCIA_PRODUCCION 0.8
    .PESO_COSTE_TURNOS_INVESTIGACION 1.0
    .PESO_DISTANCIA_ORIGEN_RAMA 0.1
    .PESO_EDIFICIO_VINCULADO 0.3
]
.VALOR_MAXIMO_CONVERSION_CIENCIA 55.0
.MODIFICADOR_CONVERSION_CIENCIA_POR_EDIFICIO_NO_CONSTRUIDO 10.0
.MODIFICADOR_CONVERSION_CIENCIA_POR_TECNOLOGIA_NO_INVESTIGADA 20.0
)";

// The minister under test belongs to the president and is reached through Tec(), so the president
// has to outlive each reference a test takes from it.
class TechnologicTest : public CAICampaignFixture
{
protected:
    void SetUp() override
    {
        // The directory and the builder used below belong to the base fixture, so its SetUp has to
        // come first.
        CAICampaignFixture::SetUp();
        // Only the military branch gets a share. The scoring tests rely on this: technologies of
        // the other branches used there add nothing for their branch.
        m_Dir.Write("pres.sb", ".PERFIL [ .PERFIL_PRIMARIO [ ] .PERFIL_SECUNDARIO [ .PREFERENCIA_INVESTIGACION [ "
                               ".PORCENTAJE_RAMA_MILITAR 0.5 ] ] ]");
        // Three ministers load this one file, so it has to carry the sections of all three.
        m_Dir.Write("min.sb",
                    std::string(kDefsDiplomaticoVacias) + kDefsMilitarVacias +
                        ".DEFS_GENERALES [ ] .PESOS_CALCULO_COEFICIENTE [ ] .AIDEFS_REPORT_FILE \"min.sb\" "
                        ".NUM_TURNOS_EVALUACION_VR 1 .PESOS_BENEFICIO_ACCION [ .PESOS_ESFUERZO_ACCION [ ] ]");
        m_Dir.Write("tec.sb", kPesosTecnologico);
        m_Dir.Write("defs.sb",
                    ".DEFAULT [ .DEFS_PRESIDENTE \"pres.sb\" .DEFS_MINISTRO_ECONOMIA_INTERIOR \"min.sb\" "
                    ".DEFS_MINISTRO_DIPLOMATICO \"min.sb\" .DEFS_MINISTRO_TECNOLOGICO \"tec.sb\" "
                    ".DEFS_MINISTRO_MILITAR \"min.sb\" ]");
        ASSERT_TRUE(m_Defs.LoadFile(StrHandle("defs.sb")));
        m_pPresidente = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
    }
    CAIGestion_Technologic& Tec()
    {
        // The cast is unchecked; it holds as long as the president keeps a CAIGestion_Technologic
        // in this slot.
        return *static_cast<CAIGestion_Technologic*>(m_pPresidente->GetMinister(MINISTER_TECHNOLOGIC));
    }
    /// A technology definition of the sample with that branch and those flags, and its index.
    uint32_t Tecnologia(uint32_t i, uint32_t uRama, uint32_t uFlags, uint32_t uEdificio)
    {
        // The sample's definitions are this test's own copy.
        auto* pDef = const_cast<sDefTecnologia*>(m_Sample.m_Defs.GetDefTecnologias().GetAt(i));
        // All three fields are overwritten on each call, so calling again with the same position
        // changes an existing technology, as the choosing test does to move one into another
        // branch.
        pDef->rama = uRama;
        pDef->uFlagsMejora = uFlags;
        pDef->uIDConstruccionPermitida = uEdificio;
        // Position i only picks the definition; scores and the player's enabled set work with this
        // stored index.
        return pDef->uIdxIDThis;
    }

    CSBNode m_Defs;
    std::unique_ptr<CAIGestion_President> m_pPresidente;
};
} // namespace

TEST_F(TechnologicTest, LoadDefsNeedsTheWeightsSectionAndReadsPercentagesAsShares)
{
    const CAIGestion_Technologic::TAIDefs& d = Tec().GetAIDefs();
    EXPECT_FLOAT_EQ(d.pesosCoeficiente.fInteresRama, 2.0f);
    EXPECT_FLOAT_EQ(d.pesosCoeficiente.fNumTechHabilitadas, 0.0f) << "a missing key";
    // The file says 55.0 and 20.0, which are stored divided by 100 as 0.55 and 0.2. The weights
    // above are stored unscaled.
    EXPECT_FLOAT_EQ(d.valoresConversionCiencia.fValorMaximo, 0.55f);
    EXPECT_FLOAT_EQ(d.valoresConversionCiencia.fModificadorTecnologia, 0.2f);

    // The file exists and has a valid value, but without the weights section the load is refused
    // and the minister stays uninitialised.
    m_Dir.Write("sin.sb", ".VALOR_MAXIMO_CONVERSION_CIENCIA 55.0");
    CAIGestion_Technologic otro;
    LogCapture log;
    EXPECT_FALSE(otro.LoadDefs(m_pPresidente.get(), StrHandle("sin.sb")));
    EXPECT_FALSE(otro.IsInitialised());
    EXPECT_TRUE(log.Contains("PESOS_CALCULO_COEFICIENTE"));
    EXPECT_FALSE(otro.LoadDefs(m_pPresidente.get(), StrHandle("falta.sb")));
    // The file is a good one here, so the missing president is the reason for the refusal.
    EXPECT_FALSE(otro.LoadDefs(nullptr, StrHandle("tec.sb")));
}

TEST_F(TechnologicTest, TheScienceBarMovesWithinTheTurnsBounds)
{
    CAIGestion_Technologic& t = Tec();
    // Gives ClearOrders something to reset: both the value and the minimum must fall back to 0,
    // while the maximum returns to the 0.55 of the definitions.
    t.SetMinimoConversion(0.4f);
    t.ClearOrders();
    EXPECT_EQ(t.GetValorConversion(), 0.0f);
    EXPECT_EQ(t.GetMinimoConversion(), 0.0f);
    EXPECT_FLOAT_EQ(t.GetMaximoConversion(), 0.55f);

    TAIGestionOrder edificio(TO_CONSTRUIR_EDIFICIO, 2, MINISTER_ECONOMIC, 0, 0, false, false);
    TAIGestionOrder investiga(TO_INVESTIGA_TECNOLOGIA, 2, MINISTER_TECHNOLOGIC, 0, 0, false, false);
    TAIGestionOrder otra(TO_FORMAR_BATALLON, 2, MINISTER_ECONOMIC, 0, 0, false, false);
    t.SetMinimoConversion(0.5f);
    EXPECT_FLOAT_EQ(t.GetValorConversion(), 0.5f) << "raised to the new minimum";
    // A building order adds 0.1, so 0.5 would become 0.6 and is cut to the maximum of 0.55.
    t.AdjustConversion(edificio);
    EXPECT_FLOAT_EQ(t.GetValorConversion(), 0.55f) << "clamped to the maximum";
    t.AdjustConversion(otra);
    EXPECT_FLOAT_EQ(t.GetValorConversion(), 0.55f);
    t.SetMinimoConversion(0.1f);
    EXPECT_FLOAT_EQ(t.GetValorConversion(), 0.55f) << "a lower minimum keeps the value";
    t.ClearOrders();
    // Starting from 0 after the clear, a research order adds its 0.2. That is below the maximum,
    // so the step shows uncut.
    t.AdjustConversion(investiga);
    EXPECT_FLOAT_EQ(t.GetValorConversion(), 0.2f);
}

TEST_F(TechnologicTest, ResearchOrdersWaitForNoResearchUnlessForced)
{
    CAIGestion_Technologic& t = Tec();
    TAIGestionOrder o(TO_INVESTIGA_TECNOLOGIA, 2, MINISTER_TECHNOLOGIC, 0, 0, false, false);
    o.investigaTecnologia = {3, false};
    // Starts at a value the minister does not use, so the 0 below must have been written by
    // EvaluateOrder.
    uint32_t uStatus = 99;
    t.EvaluateOrder(uStatus, o);
    EXPECT_EQ(uStatus, 0u);
    // The mark is kept by the president, not by the minister, and turns the same order from
    // accepted to refused.
    m_pPresidente->SetInvestigacionOrdenada();
    t.EvaluateOrder(uStatus, o);
    EXPECT_EQ(uStatus, 4u) << "research already ordered this turn";
    // Forcing lifts only the refusal caused by research already ordered; the mark itself is still
    // set.
    o.investigaTecnologia.bForce = true;
    t.EvaluateOrder(uStatus, o);
    EXPECT_EQ(uStatus, 0u);
    // Preference 0.3 and priority 0.6 differ on purpose, so the answer tells which of the two is
    // returned.
    TAIGestionOrder barra(TO_SET_MIN_BARRA_CIENCIA, 2, MINISTER_TECHNOLOGIC, 0.3f, 0.6f, false, false);
    t.EvaluateOrder(uStatus, barra);
    EXPECT_EQ(uStatus, 0u);
    EXPECT_FLOAT_EQ(t.EvaluatePreference(barra), 0.6f) << "the order's own priority";
    // Starts with 1 in each field, so equality with an empty cost proves that the minister
    // overwrites it: a research order costs no resources here.
    sRiquezas coste(1, 1, 1, 1, 1, 1);
    t.GetOrderCost(coste, o);
    EXPECT_EQ(coste, sRiquezas());
}

// The script's order for a goal no researchable step leads to carries technology 0: it would research
// nothing and still count as an executed order, so it is refused whether or not research may start.
TEST_F(TechnologicTest, AResearchOrderWithoutATechnologyIsRefused)
{
    CAIGestion_Technologic& t = Tec();
    TAIGestionOrder o(TO_INVESTIGA_TECNOLOGIA, 2, MINISTER_TECHNOLOGIC, 0, 0, false, false);
    for (const bool bForce : {false, true})
    {
        // Index 0 means no technology. The force flag, which gets an order past research already
        // under way, does not help here.
        o.investigaTecnologia = {0, bForce};
        uint32_t uStatus = 0;
        t.EvaluateOrder(uStatus, o);
        EXPECT_EQ(uStatus, 4u) << "forced " << bForce;
    }
}

TEST_F(TechnologicTest, ScoreTermsFollowBranchScarcityTimeAndBuilding)
{
    CAIGestion_Technologic& t = Tec();
    // Branch 2 is the one with a profile share, and building id 5 keeps the linked building term
    // of 0.3 out of the score. The second technology has building id 0 and does get that term.
    const uint32_t uMilitar = Tecnologia(0, 2, 0, 5);
    const uint32_t uComida = Tecnologia(1, 0, 1u << 21, 0);
    const uint32_t uRiquezas = Tecnologia(2, 0, (1u << 11) | (1u << 20), 5);
    CAIGestion_Technologic::TContexto c;
    c.uMinTurnos = 1;
    // Takes the military technology's score and removes its branch term, 2.0 x 0.5, and the
    // distance term, 0.1. With no flags and no scarcity only the time term is left. It is then
    // subtracted from the other two scores as well, so the three technologies must have equal
    // research times.
    const float fTiempo = [&] {
        // The time term alone: the technologies' own research estimates, taken as one turn at least.
        CAIGestion_Technologic::TContexto sin;
        sin.uMinTurnos = 1;
        return t.Score(uMilitar, sin) - 2.0f * 0.5f - 0.1f;
    }();
    EXPECT_GT(fTiempo, 0.0f);
    EXPECT_LE(fTiempo, 1.0f) << "never above the weight, even for a research of 0 turns";

    // No scarce resource: no production term whatever the flags.
    EXPECT_NEAR(t.Score(uComida, c) - fTiempo, 0.1f + 0.3f, 1e-5f);
    // Food scarce: the whole weight, and never more.
    c.VR[2] = 1.0f;
    // The context is filled by hand, so the overall scarcity has to be changed along with the VR
    // entries; it goes to 0.5 when a second entry is raised below.
    c.fEscasez = 0.25f;
    // The production term is the full 0.8, next to 0.1 for distance and 0.3 for the building, so
    // the score lies 1.2 above the time term.
    EXPECT_NEAR(t.Score(uComida, c) - fTiempo, 0.8f + 0.1f + 0.3f, 1e-5f);
    c.VR[0] = 1.0f;
    c.fEscasez = 0.5f;
    // Both flags of this technology match a scarce resource. Their sum of 1.2 is cut to 0.8, and
    // with building id 5 no 0.3 is added.
    EXPECT_NEAR(t.Score(uRiquezas, c) - fTiempo, 0.8f + 0.1f, 1e-5f) << "0.8 + 0.5 x 0.8 capped at 0.8";
}

TEST_F(TechnologicTest, ChoosingNeedsAScoreAboveZeroAndTakesTheFirstOfEqualScores)
{
    CAIGestion_Technologic& t = Tec();
    SJugador& j = Record(m_uFrancia);
    j.habilitados.tecnologias.Clear();
    EXPECT_EQ(t.ChooseTechnology(), 0u) << "no candidate";
    const uint32_t a = Tecnologia(0, 1, 0, 5);
    const uint32_t b = Tecnologia(1, 1, 0, 5);
    // The technology from the later position is enabled first, so the result depends on the order
    // of the enabled set and not on that of the definitions.
    j.habilitados.tecnologias = CIdSet{b, a};
    EXPECT_EQ(t.ChooseTechnology(), b) << "equal scores: the first enabled";
    // Moving a to the military branch adds 2.0 x 0.5 = 1.0 to its score, enough to win although it
    // comes second in the set.
    Tecnologia(0, 2, 0, 5);
    EXPECT_EQ(t.ChooseTechnology(), a) << "the military branch the profile prefers";

    // An empty section is enough to load; its missing weights read as 0. Both technologies are
    // still enabled, but a score of exactly 0 is not chosen.
    m_Dir.Write("cero.sb", ".PESOS_CALCULO_COEFICIENTE [ ]");
    CAIGestion_Technologic cero;
    ASSERT_TRUE(cero.LoadDefs(m_pPresidente.get(), StrHandle("cero.sb")));
    EXPECT_EQ(cero.ChooseTechnology(), 0u) << "every score 0: nothing chosen";
}

TEST_F(TechnologicTest, DiplomaticNeedsFollowElimination)
{
    // Rules that know the technologies' keys, attached over the stage's own for a president made now.
    CEvaluadorReglas::SServicios servicios;
    servicios.pIdxDefsConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
    // Declared before the president made below, so it is destroyed after it and stays valid for as
    // long as that president may use it.
    CEvaluadorReglas reglas(servicios);
    const std::string dir = "Game/GameModes/Gestion/Reglas/";
    const auto f = [&dir](const char* pszName) { return StrHandle((dir + pszName).c_str()); };
    ASSERT_TRUE(reglas.Init(f("ReglasGenerales.sb"), f("ReglasResolucionBatalla.sb"), f("DefReglasTecnologias.sb"),
                            f("DefReglasEdificios.sb"), f("ReglasPuntuaciones.sb"), f("ReglasComercio.sb"),
                            f("AfinidadRegimenes.sb"), m_pJugadores.get(), &m_Mapa, &m_Militar, nullptr, nullptr,
                            &m_Comercio, &m_Quests, nullptr, nullptr));
    // Has to be registered before the new president is built; the fixture's own president was set
    // up with the stage's rules.
    Servicio<CEvaluadorReglas>(&reglas);
    auto pPresidente = Construir<CAIGestion_President>();
    ASSERT_TRUE(pPresidente->Init(m_uFrancia, m_Defs));
    // Bound once and read after each update, so the report must refresh this same object and not
    // replace it.
    const TAIGestionDiplomaticReport& d = *pPresidente->GetDiplomaticReport()->GetData();
    pPresidente->GetReport(MINISTER_DIPLOMATIC)->Update(true);
    EXPECT_EQ(d.fHabilitaTrueque, 1.0f) << "in the game without peaceful annexation";
    // One sum checks that the three other needs are all 0, since just one need is raised at a
    // time.
    EXPECT_EQ(d.fHabilitaDiplomacia + d.fMejoraInfluenciaGeografica + d.fMejoraInfluenciaExpansion, 0.0f);
    Record(m_uFrancia).tecnologiasInvestigadas.Insert(m_Sample.Idx("ANEXION_PACIFICA", DEFCTX_TECNOLOGIAS));
    pPresidente->GetReport(MINISTER_DIPLOMATIC)->Update(true);
    EXPECT_EQ(d.fMejoraInfluenciaGeografica, 1.0f) << "peaceful annexation researched";
    EXPECT_EQ(d.fHabilitaDiplomacia + d.fHabilitaTrueque + d.fMejoraInfluenciaExpansion, 0.0f);
    // A player without countries counts as eliminated. This takes precedence over the researched
    // annexation, which is still in the record.
    Record(m_uFrancia).setPaises = CIdSet();
    pPresidente->GetReport(MINISTER_DIPLOMATIC)->Update(true);
    EXPECT_EQ(d.fHabilitaDiplomacia, 1.0f) << "eliminated: {1, 0, 0, 0}";
    EXPECT_EQ(d.fHabilitaTrueque + d.fMejoraInfluenciaGeografica + d.fMejoraInfluenciaExpansion, 0.0f);
}

// Without a technology tree every technology sits on the blank level, so the player's levels decide for all of
// them at once.
TEST_F(TechnologicTest, TheTechnologicReportListsWhatCanBeResearchedNowAndTheResearchUnderWay)
{
    SJugador& j = Record(m_uFrancia);
    auto& report = *static_cast<CAIGestion_TechnologicReport*>(m_pPresidente->GetTechnologicReport());
    // Forces an update and returns the set by value, so a list kept from an earlier call does not
    // change with later updates.
    const auto Lista = [&report]
    {
        report.Update(true);
        return report.GetData()->m_TecnologiasInvestigables;
    };
    j.vHistorialNiveles.clear();
    // The player is on another level and the history is empty, so the blank level of the
    // technologies counts as not reached.
    j.hNivelTecnologias = StrHandle("OTRO");
    EXPECT_TRUE(Lista().empty()) << "a level not reached";
    j.vHistorialNiveles.push_back(StrHandle(" "));
    const std::set<uint32_t> todas = Lista();
    // At least three are needed: one is marked as researched below, and another must remain to be
    // put under way.
    ASSERT_GT(todas.size(), 2u);
    const uint32_t uInvestigada = *todas.begin();
    j.tecnologiasInvestigadas.Insert(uInvestigada);
    std::set<uint32_t> esperadas = todas;
    esperadas.erase(uInvestigada);
    EXPECT_EQ(Lista(), esperadas) << "a researched technology is left out";
    // The blank level is still in the history, so discarding a level outweighs having reached it.
    j.vNivelesDescartados.push_back(StrHandle(" "));
    EXPECT_TRUE(Lista().empty()) << "a discarded level";

    EXPECT_EQ(report.GetTecnologiaEnCurso(), 0u);
    sProduccion enCurso;
    enCurso.uIdxConstruible = *esperadas.begin();
    j.tecnologiasInvestigandose.push_back(enCurso);
    // The same local is reused because push_back stores a copy; the first entry keeps its own
    // technology.
    enCurso.uIdxConstruible = uInvestigada;
    j.tecnologiasInvestigandose.push_back(enCurso);
    // Called for the update alone; the list it returns is not needed.
    Lista();
    EXPECT_EQ(report.GetTecnologiaEnCurso(), *esperadas.begin()) << "the first";
}

TEST_F(TechnologicTest, ANewTurnOrdersResearchOnceAndTheBarMovesBeyondItsTolerance)
{
    CAIGestion_Technologic& t = Tec();
    SJugador& j = Record(m_uFrancia);
    const uint32_t a = Tecnologia(0, 2, 0, 5);
    j.habilitados.tecnologias = CIdSet{a};
    // Nothing may be under way, or the minister would have no reason to order research in the new
    // turn.
    j.tecnologiasInvestigandose.clear();
    m_Estado.GetDatosMapa().m_uActTurn = 3;
    // A reference to the live stack, so later sizes show new actions. They are compared with the
    // size taken here because the stack need not be empty at this point.
    const std::deque<TAIGestionAction>& pila = m_pPresidente->GetActionManager().GetActionStack();
    const size_t uAntes = pila.size();

    // For this minister the check also does the turn's planning: the research action is on the
    // stack as soon as it returns, without a call to Update.
    EXPECT_TRUE(t.CheckNewTurn());
    ASSERT_EQ(pila.size(), uAntes + 1);
    EXPECT_EQ(pila.back().tipo, TA_INVESTIGAR_TECNOLOGIA);
    EXPECT_EQ(pila.back().investigaTecnologia.uIdxTecnologia, a);
    EXPECT_TRUE(m_pPresidente->IsInvestigacionOrdenada());
    EXPECT_FALSE(t.CheckNewTurn()) << "the same turn";
    m_Estado.GetDatosMapa().m_uActTurn = 4;
    EXPECT_TRUE(t.CheckNewTurn());
    // Turn 4 is new and technology a is still enabled, but the president's mark from turn 3 is
    // still set, and that alone holds back a second action.
    EXPECT_EQ(pila.size(), uAntes + 1) << "research ordered already: no second action";

    // Nothing left to research: the whole bar to science, written only when it moves by more than 0.01.
    auto& jugador = const_cast<CJugador&>(*m_pJugadores->GetJugador(m_uFrancia));
    // Without candidates the bar goes to 1.0, past the 0.55 that limits AdjustConversion.
    j.habilitados.tecnologias.Clear();
    jugador.SetInvCiencia(0, 0.995f);
    t.UpdateScienceConversion();
    EXPECT_FLOAT_EQ(t.GetValorConversion(), 1.0f);
    // The move from 0.995 to 1.0 is only 0.005, so the player's bar is left alone although the
    // minister's own value is already 1.0.
    EXPECT_FLOAT_EQ(jugador.GetInvCiencia(0), 0.995f) << "within the tolerance";
    jugador.SetInvCiencia(0, 0.5f);
    t.UpdateScienceConversion();
    // From 0.5 the move is well beyond 0.01, so this time the player's bar is written.
    EXPECT_FLOAT_EQ(jugador.GetInvCiencia(0), 1.0f);
}
