// The economic minister: its definitions, the country list in the player's AI memory, the orders it refuses
// or accepts whatever the economy, the score of a move in resource values, preferences rounded down to three
// decimals, the improvements it notes, the effort of the cheapest candidate, what wars and quests are worth;
// its report's update on the sample's campaign, and the income it projects while research finishes.
#include "campaign_ai/ministers/economic/Economic.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "core/sb/SBNode.h"
#include "support/AICampaignFixture.h"
#include "support/FakeEdificioDe.h"
#include "support/LogCapture.h"

#include "campaign_ai/reports/ReportTestAccess.h"
#include "campaign_ai/reports/TiposBatallon.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kMinistro = R"(
.AIDEFS_REPORT_FILE "informe.sb"
.DEFS_GENERALES [ ]
.PESOS_BENEFICIO_ACCION [
    .PREFERENCIA 1.0
    .ESFUERZO 0.8
    .NECESIDAD 0.5
    .PESOS_ESFUERZO_ACCION [ .COSTE 0.5 .TURNOS 0.25 ]
]
)";

// Keeps one president, initialised for France, and reaches the economic minister through it. Tests
// either write the minister's report by hand through CAIGestionReportTestAccess and ask for a
// score, or change the campaign state and build a new president over it. A reference got from
// Eco() belongs to the president of that moment and must be taken again after m_pPresidente is
// replaced.
class EconomicTest : public CAICampaignFixture
{
protected:
    /// The sample's rules and a map that knows its countries, as the campaign starts them.
    void IniciarReglasYMapa()
    {
        ASSERT_TRUE(IniciarReglasMuestra(m_Reglas));
        // The map gets the state and the country definitions here, but no rules. The test of an
        // assumed building sets the services again with the rules added, because its expected 10 %
        // comes from them.
        svcMapaGestion::SServicios mapa;
        mapa.pEstado = &m_Estado;
        mapa.pDefPaises = &m_Sample.m_Defs.GetDefPaises();
        m_Mapa.SetServicios(mapa);
    }
    void SetUp() override
    {
        // The base goes first: the writes below need its directory, and the president is built
        // over its state.
        CAICampaignFixture::SetUp();
        m_Dir.Write("pres.sb", ".PERFIL [ .PERFIL_PRIMARIO [ ] .PERFIL_SECUNDARIO [ ] ]");
        // One file serves the diplomatic, technological and military ministers, so it joins the
        // keys of all of them in a single text. The economic minister alone gets a file of its
        // own.
        m_Dir.Write("min.sb", std::string(kDefsDiplomaticoVacias) + kDefsMilitarVacias +
                                  ".DEFS_GENERALES [ ] .PESOS_CALCULO_COEFICIENTE [ ]");
        m_Dir.Write("eco.sb", kMinistro);
        // With a window of one turn the resource values are plain ratios of spending to income,
        // which is what lets the tests write their expected scores as short divisions.
        m_Dir.Write("informe.sb",
                    ".NUM_TURNOS_EVALUACION_VR 1 .PESOS_IMPORTANCIA_PAIS [ .ANTIGUEDAD_PAIS 0.5 ]");
        // The president's definitions name one file per minister. The files must exist before
        // Init, which loads the ministers from them.
        m_Dir.Write("defs.sb",
                    ".DEFAULT [ .DEFS_PRESIDENTE \"pres.sb\" .DEFS_MINISTRO_ECONOMIA_INTERIOR \"eco.sb\" "
                    ".DEFS_MINISTRO_DIPLOMATICO \"min.sb\" .DEFS_MINISTRO_TECNOLOGICO \"min.sb\" "
                    ".DEFS_MINISTRO_MILITAR \"min.sb\" ]");
        // m_Defs is a member because the tests that build another president pass the same node to
        // its Init again.
        ASSERT_TRUE(m_Defs.LoadFile(StrHandle("defs.sb")));
        IniciarReglasYMapa();
        // Set before the president is initialised. The test of accepted buildings expects its note
        // to carry this same turn number, 2.
        m_Estado.GetDatosMapa().m_uActTurn = 2;
        m_pPresidente = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
    }
    void TearDown() override
    {
        // The president refers to the fixture's state, so it is destroyed before the base takes
        // that state down, not later with the other members.
        m_pPresidente.reset();
        CAICampaignFixture::TearDown();
    }
    CAIGestion_Economic& Eco()
    {
        // The cast rests on the president having made its ministers, so this may be called only
        // after a successful Init. It looks the minister up anew at each call and therefore
        // follows a replaced president.
        return *static_cast<CAIGestion_Economic*>(m_pPresidente->GetMinister(MINISTER_ECONOMIC));
    }
    TDatosIAEconomica& Memoria()
    {
        // The memory belongs to the campaign state and not to the minister, so it is searched by
        // player. Writing to the result changes what the minister reads next, such as the flags of
        // the actions enabled in a country.
        for (TDatosIA& ia : m_Estado.GetDatosIAGestion()->m_IAs)
            if (ia.uIDJugador == m_uFrancia)
                return ia.IAEconomica;
        // The function returns a reference and cannot use a fatal assertion. It marks the test as
        // failed and hands back an empty static record, so the caller goes on without touching an
        // invalid address.
        ADD_FAILURE() << "France has no AI memory";
        static TDatosIAEconomica vacia;
        return vacia;
    }
    static TAIGestionOrder Orden(ETipoOrden eTipo)
    {
        // Sets the kind and the issuing minister only. A test that needs more fills in the part of
        // the order that belongs to its kind, for instance construirEdificio for a building.
        return TAIGestionOrder(eTipo, 2, MINISTER_ECONOMIC, 0, 0, false, false);
    }
    uint32_t Status(const TAIGestionOrder& orden)
    {
        // Starts at a value that is neither acceptance (0) nor refusal (4), so an evaluation that
        // leaves the status unwritten cannot pass for an answer.
        uint32_t uStatus = 99;
        Eco().EvaluateOrder(uStatus, orden);
        return uStatus;
    }

    CSBNode m_Defs;
    std::unique_ptr<CAIGestion_President> m_pPresidente;
};
} // namespace

TEST_F(EconomicTest, DefinitionsAreReadAndEachRequiredKeyFailsTheLoadNamingIt)
{
    // The upkeep weight is checked as well as the written ones: a missing weight inside a block
    // reads as 0, whereas a missing block or file name makes the load fail, as the cases below
    // show.
    const CAIGestion_Economic::TAIDefs& d = Eco().GetAIDefs();
    EXPECT_FLOAT_EQ(d.pesosBeneficioAccion.fEsfuerzo, 0.8f);
    EXPECT_FLOAT_EQ(d.pesosBeneficioAccion.fNecesidad, 0.5f);
    EXPECT_FLOAT_EQ(d.pesosEsfuerzoAccion.fTurnos, 0.25f);
    EXPECT_FLOAT_EQ(d.pesosEsfuerzoAccion.fMantenimiento, 0.0f) << "absent: 0";
    EXPECT_TRUE(Eco().GetReportData().IsInitialised());
    EXPECT_EQ(Eco().GetReportData().GetAIDefs().uNumTurnosEvaluacionVR, 1u);

    // Each text lacks exactly one required key and holds the others, so the logged name can only
    // come from the key in question, whatever order the loader checks them in. The last case has
    // the outer block of weights but not the effort block nested in it.
    struct
    {
        const char* szTexto;
        const char* szClave;
    } const kCasos[] = {
        {".DEFS_GENERALES [ ] .PESOS_BENEFICIO_ACCION [ .PESOS_ESFUERZO_ACCION [ ] ]", "AIDEFS_REPORT_FILE"},
        {".AIDEFS_REPORT_FILE \"informe.sb\" .PESOS_BENEFICIO_ACCION [ .PESOS_ESFUERZO_ACCION [ ] ]",
         "DEFS_GENERALES"},
        {".AIDEFS_REPORT_FILE \"informe.sb\" .DEFS_GENERALES [ ]", "PESOS_BENEFICIO_ACCION"},
        {".AIDEFS_REPORT_FILE \"informe.sb\" .DEFS_GENERALES [ ] .PESOS_BENEFICIO_ACCION [ .PREFERENCIA 1.0 "
         "]",
         "PESOS_ESFUERZO_ACCION"},
    };
    for (const auto& c : kCasos)
    {
        m_Dir.Write("mal.sb", c.szTexto);
        // A new capture for each case, so that a message logged for an earlier key cannot satisfy
        // the check of this one.
        LogCapture log;
        // A fresh minister for each case. After the failed load it must be neither initialised nor
        // tied to the president it was given, which shows that the load undoes what it had begun.
        CAIGestion_Economic otro;
        EXPECT_FALSE(otro.LoadDefs(m_pPresidente.get(), StrHandle("mal.sb"))) << c.szClave;
        EXPECT_FALSE(otro.IsInitialised()) << "shut down again";
        EXPECT_EQ(otro.GetPresident(), nullptr);
        EXPECT_TRUE(log.Contains(std::string("\"mal.sb\" lacks \"") + c.szClave + "\"")) << c.szClave;
    }
    m_Dir.Write("mal.sb", ".AIDEFS_REPORT_FILE \"min.sb\" .DEFS_GENERALES [ ] .PESOS_BENEFICIO_ACCION [ "
                          ".PESOS_ESFUERZO_ACCION [ ] ]");
    // The minister's own keys are complete this time, so the load can fail only in the report file
    // the text names. A failure there has to reach the caller of the minister's LoadDefs.
    CAIGestion_Economic sinInforme;
    EXPECT_FALSE(sinInforme.LoadDefs(m_pPresidente.get(), StrHandle("mal.sb")))
        << "the report needs its turn count";
}

TEST_F(EconomicTest, CountryListFollowsTheControlledCountriesWithEveryActionEnabled)
{
    // A reference to the whole memory record, not to a country entry: the list inside it is
    // rebuilt below, which would leave a reference to an entry dangling.
    TDatosIAEconomica& memoria = Memoria();
    ASSERT_FALSE(memoria.vecDatosPaises.empty());
    EXPECT_EQ(memoria.vecDatosPaises[0].uIDPais, m_pJugadores->GetJugador(m_uFrancia)->GetIDPaisInicial());
    // 127 is 0x7F, the seven lowest bits set: a country entering the list starts with all its
    // actions enabled.
    for (const TDatosIAEconomicaPais& p : memoria.vecDatosPaises)
        EXPECT_EQ(p.dwFlagsAccionesHabilitadas, 127u);
    EXPECT_FLOAT_EQ(memoria.fMaximoEstimadoPreferencia, 1.0f);

    const size_t uPaises = memoria.vecDatosPaises.size();
    // A value other than the default 127, so that an entry thrown away and made again would show.
    memoria.vecDatosPaises[0].dwFlagsAccionesHabilitadas = 3;
    TDatosIAEconomicaPais ajeno;
    ajeno.uIDPais = 999999;
    // The stranger goes to the front, so removing it has to shift the kept entries down.
    // Afterwards position 0 must again be the home country, with its flags of 3.
    memoria.vecDatosPaises.insert(memoria.vecDatosPaises.begin(), ajeno);
    // Called twice to show that the list settles: the second call neither drops a country still
    // controlled nor adds it again.
    Eco().ClearOrders();
    Eco().ClearOrders();
    ASSERT_EQ(memoria.vecDatosPaises.size(), uPaises) << "the country not controlled is dropped";
    EXPECT_EQ(memoria.vecDatosPaises[0].dwFlagsAccionesHabilitadas, 3u) << "kept entries keep their flags";
}

TEST_F(EconomicTest, OrdersThatNeedNoPlaceOrHaveNoneAreAnsweredAtOnce)
{
    // In these checks 4 is a refusal and 0 an acceptance. The country id 999999 used below matches
    // nothing in the sample, so the orders fail for want of a place before any cost could matter.
    EXPECT_EQ(Status(Orden(TO_AHORRAR_RECURSOS)), 4u);
    EXPECT_EQ(Status(Orden(TO_COBRAR_QUEST)), 0u);
    EXPECT_EQ(Status(Orden(TO_ATACAR_JUGADOR)), 0u) << "another minister's kind";
    TAIGestionOrder batallon = Orden(TO_FORMAR_BATALLON);
    batallon.formarBatallon = {1, 999999, true};
    EXPECT_EQ(Status(batallon), 4u) << "a country without a capital has no barracks";
    TAIGestionOrder edificio = Orden(TO_CONSTRUIR_EDIFICIO);
    // The fields are the building, the country, the site and the upkeep switch. A site of 0 leaves
    // the choice to the minister, who finds no province to choose from.
    edificio.construirEdificio = {1, 999999, 0, true};
    EXPECT_EQ(Status(edificio), 4u) << "no site in a country without provinces";
    TAIGestionOrder barco = Orden(TO_FORMAR_BARCO_MILITAR);
    barco.formarBarcoMilitar = {1, 999999, true};
    EXPECT_EQ(Status(barco), 4u) << "no port";

    // Filled with ones so that the call has to overwrite the amounts. An order without a cost must
    // answer all zeros and not leave what the caller passed in.
    sRiquezas coste(1, 1, 1, 1, 1, 1);
    Eco().GetOrderCost(coste, Orden(TO_AHORRAR_RECURSOS));
    EXPECT_EQ(coste, sRiquezas());
    // The troop is a real one from the sample, while the country is still 999999: the cost depends
    // on the player and the troop, not on whether the order could be carried out.
    batallon.formarBatallon.uIdxTropa = m_Sample.m_Defs.GetDefTropas().GetAt(0)->uIdxIDThis;
    Eco().GetOrderCost(coste, batallon);
    EXPECT_EQ(coste, m_Reglas.GetCosteTropa(m_uFrancia, batallon.formarBatallon.uIdxTropa));
}

// The function is static, so no campaign is needed. A value is spending over income, hence lower
// is better and a drop scores above 0.
TEST(EconomicScoreTest, MovesOfAResourceValueScoreBetweenMinusOneAndOne)
{
    // The figures agree with this reading: values under 1 count as 1, a fall scores the part
    // covered of the way down to 1, and a rise scores its size relative to the start, held at -1.
    // From 2.0 to 1.5 covers half the way, 0.5; from 2.0 to 3.0 rises by half, -0.5; from 0.8 to
    // 2.5 counts as 1 to 2.5 and is held at -1; from 0.5 to 0.9 never leaves the comfortable side,
    // 0.
    struct
    {
        float fActual;
        float fProyectado;
        float fPuntos;
    } const kCasos[] = {
        {2.0f, 1.5f, 0.5f}, {2.0f, 3.0f, -0.5f},  {0.8f, 2.5f, -1.0f}, {1.5f, 0.9f, 1.0f},
        {0.5f, 0.9f, 0.0f}, {4.0f, 40.0f, -1.0f}, {1.0f, 1.2f, -0.2f},
    };
    for (const auto& c : kCasos)
        EXPECT_NEAR(CAIGestion_Economic::PuntuarCambioVR(c.fActual, c.fProyectado), c.fPuntos, 1e-5f)
            << c.fActual << " -> " << c.fProyectado;
}

TEST_F(EconomicTest, PreferencesAreTheScoreRoundedDownToThreeDecimals)
{
    // One turn of window at turn 2: values are the plain ratio of the stored totals plus the order's amounts.
    TAIGestionEconomicReport& datos = CAIGestionReportTestAccess::Data(Eco().GetReportData());
    // The values and the stored totals are written together and must agree: 2000 spent over 1000
    // of income is the 2.0 of money, and nothing spent over 1000 is held at the floor of 0.1. The
    // score compares the value with a ratio worked out from the totals, so a mismatch would appear
    // as a change no order caused.
    datos.VRs = sPorcentajeRiquezas();
    datos.VRs.vRiqueza[0] = 2.0f;
    datos.VRs.vRiqueza[1] = datos.VRs.vRiqueza[2] = datos.VRs.vRiqueza[3] = 0.1f;
    datos.ingresosVR = sRiquezas(1000, 1000, 1000, 1000, 0, 0);
    datos.gastosVR = sRiquezas(2000, 0, 0, 0, 0, 0);

    TAIGestionOrder mensaje = Orden(TO_ENVIAR_MENSAJE_DIPLOMATICO);
    // Only the amounts of the message are set. What stands in intercambio is received and adds to
    // income; what stands in oferta is given and adds to spending, as the expected figures show.
    mensaje.enviarMensaje.mensajes.resize(1);
    mensaje.enviarMensaje.mensajes[0].intercambio.recursos.iDinero = 333;
    // Money 2.0 -> 2000 / 1333: (2 - 1.5004) x 0.25 = 0.12491, answered 0.124.
    EXPECT_FLOAT_EQ(Eco().EvaluatePreference(mensaje), 0.124f);
    // The money received is cleared first, so that the next score comes from the raw materials
    // offered and nothing else.
    mensaje.enviarMensaje.mensajes[0].intercambio.recursos.iDinero = 0;
    mensaje.enviarMensaje.mensajes[0].oferta.recursos.iMatPrimas = 123;
    // Raw materials 0.1 -> 0.123 stays below 1: nothing; money unchanged: nothing.
    EXPECT_FLOAT_EQ(Eco().EvaluatePreference(mensaje), 0.0f);
    // Spending of 1000 over an income of 1000 makes the value 1.0 set on the next line. Below 1 a
    // change scores nothing; from 1 upward the same offer of 123 does count.
    datos.gastosVR.iMatPrimas = 1000;
    datos.VRs.vRiqueza[1] = 1.0f;
    // Raw materials 1.0 -> 1.123: -0.123 x 0.25 = -0.03075, answered -0.031.
    EXPECT_FLOAT_EQ(Eco().EvaluatePreference(mensaje), -0.031f);

    TAIGestionOrder investiga = Orden(TO_INVESTIGA_TECNOLOGIA);
    // The definitions are handed out as const; the cast lets the test alter the sample's record,
    // here so that the technology permits no building and has nothing to be scored by.
    auto* pTec = const_cast<sDefTecnologia*>(m_Sample.m_Defs.GetDefTecnologias().GetAt(0));
    pTec->uIDConstruccionPermitida = 0;
    investiga.investigaTecnologia = {pTec->uIdxIDThis, false};
    EXPECT_FLOAT_EQ(Eco().EvaluatePreference(investiga), 0.0f) << "a technology that permits no building";
    EXPECT_FLOAT_EQ(Eco().EvaluatePreference(Orden(TO_AHORRAR_RECURSOS)), 0.0f);
}

TEST_F(EconomicTest, AcceptedBuildingsOfProductionTechnologiesAreNotedForTheTurn)
{
    // Two technologies are tied to made-up building numbers, 901 and 902, so that the minister has
    // to go from the building to the technology that permits it and read the improvement flags
    // there.
    const svcDefTecnologias& tecnologias = m_Sample.m_Defs.GetDefTecnologias();
    auto* pProduce = const_cast<sDefTecnologia*>(tecnologias.GetAt(0));
    auto* pOtra = const_cast<sDefTecnologia*>(tecnologias.GetAt(1));
    ASSERT_NE(pOtra, nullptr);
    pProduce->uIDConstruccionPermitida = 901;
    pProduce->uFlagsMejora = 0x100000;
    pOtra->uIDConstruccionPermitida = 902;
    // This flag leads to no note here, although the income projection tested further down does
    // take the income again for it. The two sets of flags are not the same.
    pOtra->uFlagsMejora = 0x800;

    TAIGestionOrder edificio = Orden(TO_CONSTRUIR_EDIFICIO);
    // The building whose technology does not qualify goes first, while the list is still empty, so
    // a wrong note would be seen at once.
    edificio.construirEdificio = {902, 1, 0, false};
    Eco().NotifyOrderAccepted(edificio);
    EXPECT_TRUE(Memoria().vecDatosConsumoMejoraProduccion.empty()) << "no production of the four resources";
    edificio.construirEdificio.uIdxEdificio = 901;
    // An accepted order of another kind between the two must leave no trace: the single entry
    // expected below has to come from the building.
    Eco().NotifyOrderAccepted(Orden(TO_FORMAR_BATALLON));
    Eco().NotifyOrderAccepted(edificio);
    ASSERT_EQ(Memoria().vecDatosConsumoMejoraProduccion.size(), 1u);
    // The note holds the turn, the technology's flags and the price by the rules, all taken at
    // acceptance.
    const TConsumoMejoraProduccion& c = Memoria().vecDatosConsumoMejoraProduccion[0];
    EXPECT_EQ(c.uTurno, 2u);
    EXPECT_EQ(c.dwFlagsMejoras, 0x100000u);
    EXPECT_EQ(c.consumo, m_Reglas.GetCosteConstruccionJugador(m_uFrancia, 901));
}

TEST_F(EconomicTest, TheCheapestAndFastestCandidateKeepsTheEffortLessItsTimeWeight)
{
    // The lowest cost, upkeep and time among the candidates, against which one candidate is
    // measured. It is filled in by hand, so the result depends on these numbers and not on what
    // the sample offers.
    CAIGestion_Economic::TMinimos m;
    m.coste = sRiquezas(100, 50, 0, 0, 0, 0);
    m.mantenimiento = sRiquezas();
    m.uTurnos = 3;
    // 0.8 - 0.8 x 0.25.
    EXPECT_FLOAT_EQ(Eco().Esfuerzo(sRiquezas(100, 50, 0, 0, 0, 0), sRiquezas(), 3, m), 0.6f);
    // Slower by half: the time term is 3 / 6.
    EXPECT_FLOAT_EQ(Eco().Esfuerzo(sRiquezas(100, 50, 0, 0, 0, 0), sRiquezas(), 6, m), 0.8f - 0.8f * 0.125f);
    // Twice the money at a value of 1: 0.5 x (1 - 100 / 200) of cost.
    TAIGestionEconomicReport& datos = CAIGestionReportTestAccess::Data(Eco().GetReportData());
    // The value of money matters once the cost differs from the lowest; it was left alone above
    // because both costs there are equal to the minimum and add nothing.
    datos.VRs.vRiqueza[0] = 1.0f;
    // Cost gives 0.5 x (1 - 100 / 200) = 0.25 and time gives 0.25 x 3 / 3 = 0.25, so the result is
    // 0.8 - 0.8 x 0.5 = 0.4, down from 0.6 for the cheapest candidate.
    EXPECT_FLOAT_EQ(Eco().Esfuerzo(sRiquezas(200, 50, 0, 0, 0, 0), sRiquezas(), 3, m),
                    0.8f - 0.8f * (0.5f * 0.5f + 0.25f));
    // With both times at 0 the division would be 0 / 0. Counting the candidate's time as 1 turns
    // it into 0 / 1, so the time term vanishes and the full 0.8 remains.
    m.uTurnos = 0;
    EXPECT_FLOAT_EQ(Eco().Esfuerzo(sRiquezas(100, 50, 0, 0, 0, 0), sRiquezas(), 0, m), 0.8f)
        << "a time of 0 counts as 1";
}

TEST_F(EconomicTest, ReportOfTheSampleCampaign)
{
    const TAIGestionEconomicReport& datos = *Eco().GetReportData().GetData();
    // The one country the player controls carries the whole weight, hence the importance of
    // exactly 1.
    ASSERT_EQ(datos.reportPaises.size(), 1u) << "France controls its home country";
    EXPECT_FLOAT_EQ(datos.reportPaises[0].fPorcentajeImportancia, 1.0f);
    ASSERT_FALSE(datos.reportConstruccionesPaises.empty());
    // Minor countries first, then the great powers; France's own record is among the latter.
    bool bGrandes = false;
    // bGrandes stays set once a great power has been met, so any minor country after that point
    // fails. This checks the order of the records without fixing their number.
    for (const TAIGestEconomicConstruction& r : datos.reportConstruccionesPaises)
    {
        const bool bGrande = m_Mapa.IsPaisGranPotencia(r.uIDPais);
        EXPECT_TRUE(bGrande || !bGrandes) << "a minor country after a great power";
        bGrandes = bGrandes || bGrande;
        // Records of other countries exist, but what can be produced or is being built is filled
        // in for the player's own country alone.
        if (r.uIDPais != datos.reportPaises[0].uIDPais)
        {
            EXPECT_TRUE(r.batallonesHabilitados.IsEmpty());
            EXPECT_TRUE(r.barcosConstruyendose.empty());
            EXPECT_EQ(r.dwFlagsTipoBatallonesHabilitados, 0u);
        }
    }
    EXPECT_TRUE(bGrandes);
    // Indexes 0 to 3 are the four resources that have a value: money, raw materials, food and
    // population, in the order of the fields of sRiquezas. A value is held between 0.1 and 10.
    for (uint32_t k = 0; k < 4; ++k)
    {
        EXPECT_GE(datos.VRs.vRiqueza[k], 0.1f);
        EXPECT_LE(datos.VRs.vRiqueza[k], 10.0f);
    }
    EXPECT_EQ(datos.VRs.vRiqueza[4], 0.0f) << "science has no value";

    // An eliminated player's report keeps its last values.
    TAIGestionEconomicReport& editable = CAIGestionReportTestAccess::Data(Eco().GetReportData());
    // datos and editable look at the same record, so the value written through one must be seen,
    // and then seen replaced, through the other after the update.
    editable.fPorcentajeAhorro = 0.5f;
    Eco().UpdateReport(true);
    EXPECT_EQ(datos.fPorcentajeAhorro, 0.0f) << "a live player's report starts afresh";
}

namespace
{
/// The capital definition index of the player's home country, from the records.
uint32_t IdxCapitalPais(CEstadoJuego& estado, const svcMapaGestion& mapa, uint32_t uIDPais)
{
    // Goes from the country to its capital province and from there to the capital's record. It
    // answers 0 when either is missing, which is why the caller asserts that both results differ
    // from 0 before using them as ends of a route.
    const sProvincia* p = estado.GetDatosMapa().GetProvincia(mapa.GetProvinciaCapitalDePais(uIDPais));
    const sCapital* pCapital = p != nullptr ? estado.GetDatosMapa().GetCapital(p->uIDCapital) : nullptr;
    return pCapital != nullptr ? pCapital->uIdxIDDefThis : 0;
}

/// Money spent twice its income, the other resources at rest: a cost of money scores below 0.
void DineroAlDoble(CAIGestion_Economic& eco)
{
    // 2000 spent over 1000 of income gives the 2.0 of money; the rest spend nothing and stand at
    // the floor of 0.1. Small changes in those three stay below 1 and score nothing, so a test
    // that starts here sees money alone.
    TAIGestionEconomicReport& datos = CAIGestionReportTestAccess::Data(eco.GetReportData());
    datos.VRs = sPorcentajeRiquezas();
    datos.VRs.vRiqueza[0] = 2.0f;
    datos.VRs.vRiqueza[1] = datos.VRs.vRiqueza[2] = datos.VRs.vRiqueza[3] = 0.1f;
    datos.ingresosVR = sRiquezas(1000, 1000, 1000, 1000, 0, 0);
    datos.gastosVR = sRiquezas(2000, 0, 0, 0, 0, 0);
}
} // namespace

TEST_F(EconomicTest, AWarCostsTwiceThePriceOfPeaceAndTheActiveRoutesToTheEnemy)
{
    // The values are set before the routes are added, because both write to the same report of the
    // current president.
    DineroAlDoble(Eco());
    const uint32_t uFrancia =
        IdxCapitalPais(m_Estado, m_Mapa, m_pJugadores->GetJugador(m_uFrancia)->GetIDPaisInicial());
    const uint32_t uAustria =
        IdxCapitalPais(m_Estado, m_Mapa, m_pJugadores->GetJugador(m_uAustria)->GetIDPaisInicial());
    ASSERT_NE(uFrancia, 0u);
    ASSERT_NE(uAustria, 0u);
    // Routes are stored under both orders of their ends, with their state.
    TAIGestionEconomicReport& datos = CAIGestionReportTestAccess::Data(Eco().GetReportData());
    // Writes a route the way the report keeps it, once from each end. The minister has to count
    // such a pair as one route, or the loss expected below would be 140 instead of 70.
    const auto Ruta =
        [](std::map<TAIGestionExtremosRuta, uint32_t>& rutas, uint32_t a, uint32_t b, uint32_t e)
    {
        rutas[{a, b}] = e;
        rutas[{b, a}] = e;
    };
    // Of the four routes one should count: this one, active and ending at Austria's capital. The
    // others miss by one condition each: active but not to Austria, to Austria but in state 2, and
    // active by sea between two strangers.
    Ruta(datos.rutasTerrestres, uFrancia, uAustria, 1);
    Ruta(datos.rutasTerrestres, uFrancia, 999999, 1);
    Ruta(datos.rutasTerrestres, uAustria, 999998, 2);
    Ruta(datos.rutasMaritimas, 999997, 999996, 1);
    // The trade service of the fixture gives this value to a route, so the change of income shows
    // how many routes were counted, in multiples of 70.
    m_Comercio.m_iValorRuta = 70;

    // Money and raw materials both start above 0 to show that the price of the war replaces the
    // money alone and leaves the 7 as they were.
    sRiquezas coste(500, 7, 0, 0, 0, 0);
    sRiquezas cambio;
    Eco().GuerraContra(m_uAustria, coste, cambio);
    EXPECT_EQ(coste.iDinero, 0) << "twice the peace price (none asked yet) replaces the money offered";
    EXPECT_EQ(coste.iMatPrimas, 7);
    EXPECT_EQ(cambio.iDinero, -70) << "the one active route to Austria's capital, counted once";

    // One message is used for three kinds of proposal with the same 500 offered, so a difference
    // in score comes from the kind.
    TMensajeDiplomatico m;
    m.uIDJugadorEmisor = m_uFrancia;
    m.uIDJugadorReceptor = m_uAustria;
    m.oferta.recursos.iDinero = 500;
    m.tipo = svcGestorDiplomacia::MD_MEJORARELACIONES;
    // Money 2.0 -> 2.5: -0.25 x 0.25, rounded down.
    TAIGestionOrder orden = Orden(TO_ENVIAR_MENSAJE_DIPLOMATICO);
    // The offer makes spending 2500 over 1000, a value of 2.5. The rise relative to 2.0 is 0.25,
    // times a weight of 0.25 gives -0.0625, and rounding down takes it to -0.063 and not to
    // -0.062.
    orden.enviarMensaje.mensajes = {m};
    EXPECT_FLOAT_EQ(Eco().EvaluatePreference(orden), -0.063f);
    orden.enviarMensaje.mensajes[0].tipo = svcGestorDiplomacia::MD_DECLARACIONGUERRA;
    EXPECT_FLOAT_EQ(Eco().EvaluatePreference(orden), 0.0f) << "the war's price stands for the money offered";
    orden.enviarMensaje.mensajes[0].tipo = svcGestorDiplomacia::MD_ALIANZACONTRATERCEROS;
    // The receiver is still Austria; the enemy of such an alliance is the third player, so the war
    // has to be priced against Saxony.
    orden.enviarMensaje.mensajes[0].uIDJugadorTercero = m_uSajonia;
    EXPECT_FLOAT_EQ(Eco().EvaluatePreference(orden), 0.0f) << "a war against the third player";
}

TEST_F(EconomicTest, AQuestIsWorthItsRewardAndItsBuildingsMustFitSomewhere)
{
    DineroAlDoble(Eco());
    CStageQuest quest;
    quest.m_uIDQuest = 77;
    quest.m_uIDJugador = m_uFrancia;
    quest.m_Recompensas.riquezas.iDinero = 333;
    // The list keeps a copy of the quest. The building added to the reward further down has to go
    // into the list's element, since a change to the local object would not be seen.
    m_Quests.m_Quests = {quest};
    // Money 2.0 -> 2000 / 1333, as a gain of 333.
    EXPECT_NEAR(Eco().GetQuestPreference(77), 0.1249f, 1e-4f);
    EXPECT_FLOAT_EQ(Eco().GetQuestPreference(78), 0.0f) << "no such quest";
    // The claim is scored differently from the quest: the reward of 333 money, worth 0.1249 above,
    // adds nothing here, and the answer moves only with the buildings of the reward.
    TAIGestionOrder cobrar = Orden(TO_COBRAR_QUEST);
    cobrar.cobrarQuest.uIDQuest = 77;
    EXPECT_FLOAT_EQ(Eco().EvaluatePreference(cobrar), 0.0f) << "a reward without buildings";

    // A reward building the player can put nowhere refuses the claim outright.
    m_Quests.m_Quests[0].m_Recompensas.setIdxEdificios.Insert(999999);
    // -1 is the bottom of the scale. The unknown building 999999 fits in no province, and the
    // money that comes with it does not make up for that.
    EXPECT_FLOAT_EQ(Eco().EvaluatePreference(cobrar), -1.0f);
}

TEST_F(EconomicTest, TheProjectionTakesTheIncomeAgainFromTheTurnAnImprovingResearchFinishes)
{
    const svcDefTecnologias& tecnologias = m_Sample.m_Defs.GetDefTecnologias();
    const StrHandle hCatastro("CATASTRO");
    // The definitions are reached by index, so the text identifier is converted first. The handle
    // itself is kept, since the player is asked by handle at the end whether the technology is
    // there.
    const uint32_t uIdx = m_Sample.m_Defs.GetIdxDefsConverter().GetIdxFromID(hCatastro, DEFCTX_ALL);
    auto* pTec = const_cast<sDefTecnologia*>(tecnologias.GetDef(uIdx));
    ASSERT_NE(pTec, nullptr);
    svcGeneradorTecnologias::SServicios servicios;
    servicios.pEstado = &m_Estado;
    servicios.pDefTecnologias = &tecnologias;
    svcGeneradorTecnologias generador(servicios);
    // Registered before the president is built again on the next line, so that the new minister
    // and its report find the generator among their services.
    Servicio<svcGeneradorTecnologias>(&generador);
    m_pPresidente = Construir<CAIGestion_President>();
    ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
    // Taken after the rebuild: the report belongs to the new president.
    CAIGestion_EconomicReport& report = Eco().GetReportData();

    // The income as the report last took it differs from what the world answers now.
    CJugador* pFrancia = m_pJugadores->GetJugadorMutable(m_uFrancia);
    // The income the world gives now, worked out by the same player object whose technologies the
    // projection changes for a moment.
    sRiquezas ahora;
    pFrancia->CalcularIngresos(ahora);
    const sRiquezas antes = ahora + sRiquezas(100, 0, 0, 0, 0, 0);
    // The stored income is 100 money higher than the real one, so the two can be told apart in a
    // sum: each turn whose income is taken again lowers the total by 100.
    CAIGestionReportTestAccess::Data(report).produccion = antes;

    // The entry is placed in the player's list of technologies under research. The loop below then
    // changes its remaining turns in place and leaves the rest alone.
    sProduccion investigacion;
    investigacion.uIDJugador = m_uFrancia;
    investigacion.uIdxConstruible = uIdx;
    m_Estado.GetJugador(m_uFrancia)->tecnologiasInvestigandose.push_back(investigacion);
    // For a technology that improves income, the turns taken again are those from its finishing
    // turn to the last one projected. With 2 turns left and 3 projected, turn 1 uses the stored
    // income and turns 2 and 3 the new one. With 4 left it finishes too late, and an entry with 0
    // turns left is not projected at all. The last four cases vary the flags and the asked change.
    struct
    {
        uint32_t uTurnos; // the research's remaining turns
        uint32_t N;
        uint32_t uFlags;
        int32_t iCambio;        // change of money income per turn asked about
        int32_t iTurnosTomados; // turns whose income is taken again
    } const kCasos[] = {
        {1, 1, 0x100000, 0, 1}, {1, 3, 0x100000, 0, 3}, {2, 3, 0x100000, 0, 2}, {3, 3, 0x100000, 0, 1},
        {4, 3, 0x100000, 0, 0}, {0, 3, 0x100000, 0, 0}, {2, 3, 0x800, 0, 2},    {2, 3, 0x1000, 0, 0},
        {2, 3, 0, 0, 0},        {2, 3, 0x100000, 7, 2},
    };
    for (const auto& caso : kCasos)
    {
        // Remaining turns and flags are set afresh for each case, so the cases do not depend on
        // their order.
        m_Estado.GetJugador(m_uFrancia)->tecnologiasInvestigandose.back().uTurnos = caso.uTurnos;
        pTec->uFlagsMejora = caso.uFlags;
        const sRiquezas cambio(caso.iCambio, 0, 0, 0, 0, 0);
        const sRiquezas total = CAIGestionReportTestAccess::IngresosProyectados(report, caso.N, cambio);
        // The change asked about is added in each projected turn, whichever income it uses. For 2
        // turns left, 3 projected and a change of 7, the total is one stored income, two new
        // incomes and 3 x 7.
        const int32_t iPrevios = static_cast<int32_t>(caso.N) - caso.iTurnosTomados;
        EXPECT_EQ(total.iDinero, iPrevios * (antes.iDinero + caso.iCambio) +
                                     caso.iTurnosTomados * (ahora.iDinero + caso.iCambio))
            << caso.uTurnos << " turns left, " << caso.N << " projected, flags " << caso.uFlags;
        // To learn the new income the projection gives the player the technology for a moment. It
        // is checked after every case, because one left behind would also raise the income of the
        // cases that follow.
        EXPECT_FALSE(pFrancia->TieneTecnologia(hCatastro)) << "the assumed technology is taken away";
    }
}

namespace
{
/// A province object answering its production and country as set; its assumed buildings are the base's.
class CProvinciaProduccion final : public CProvincia
{
public:
    // These answers stand in for what the campaign records would give, so a test decides what a
    // province yields, whose it is and in whose empire it lies. The assumed buildings are not
    // overridden, since one test depends on the real handling of them.
    sRiquezas GetProduccion() const override { return m_Produccion; }
    uint32_t GetIDPaisActual() const override { return m_uIDPais; }
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    uint32_t GetIDJugadorImperio() const override { return m_uIDJugadorImperio; }

    sRiquezas m_Produccion;
    uint32_t m_uIDPais = 0;
    uint32_t m_uIDJugador = 0;
    uint32_t m_uIDJugadorImperio = 0;
};

/// Every player's pending construction in the one province is the one set.
class CConstruccionPendiente final : public svcGeneradorConstrucciones
{
public:
    // The base is given empty services, so of its answers a test may use only the one overridden
    // below.
    CConstruccionPendiente() : svcGeneradorConstrucciones(SServicios{}) {}
    std::pair<uint32_t, uint32_t> GetProduccionActual(uint32_t /*uIDJugador*/,
                                                      uint32_t uIDUbicacion) const override
    {
        // The pair is the building and its remaining turns. Any other province answers two zeros,
        // which stands for nothing in production.
        return uIDUbicacion == m_uIDProvincia ? std::make_pair(m_uIdx, m_uTurnos) : std::make_pair(0u, 0u);
    }
    uint32_t m_uIDProvincia = 0;
    uint32_t m_uIdx = 0;
    uint32_t m_uTurnos = 0;
};
} // namespace

TEST_F(EconomicTest, AnAssumedBuildingRaisesTheIncomeFromTheTurnItWouldFinish)
{
    // France's home province yields 100 money; a tax office there adds the rules' 10 %.
    const uint32_t uPais = m_pJugadores->GetJugador(m_uFrancia)->GetIDPaisInicial();
    // The home country's capital province is the one replaced by an object. It is the only object
    // the map holds in this test, so the income asserted below is exactly its 100.
    const uint32_t uProvincia = m_Mapa.GetProvinciaCapitalDePais(uPais);
    CProvinciaProduccion provincia;
    provincia.m_Produccion = sRiquezas(100, 0, 0, 0, 0, 0);
    provincia.m_uIDPais = uPais;
    provincia.m_uIDJugador = m_uFrancia;
    // The map keeps a bare pointer to an object that lives on this function's stack. It is removed
    // at the end of the test, before the object goes and TearDown runs.
    m_Mapa.m_Objetos[uProvincia] = &provincia;
    svcMapaGestion::SServicios mapa;
    mapa.pEstado = &m_Estado;
    mapa.pDefPaises = &m_Sample.m_Defs.GetDefPaises();
    mapa.pReglas = &m_Reglas;
    m_Mapa.SetServicios(mapa);

    // The building is needed under two names: the province takes the identifier of the handle for
    // an assumed building, while the report and the generator use the definition index.
    const StrHandle hOficina("OFICINA_RECAUDACION");
    const uint32_t uIdxOficina = Idx("OFICINA_RECAUDACION", DEFCTX_CONSTRUCCIONES);
    const CJugador* pFrancia = m_pJugadores->GetJugador(m_uFrancia);
    sRiquezas ingresos;
    pFrancia->CalcularIngresos(ingresos);
    // A fatal check, since the 110 below means 10 % on top only if the income was exactly 100
    // before.
    ASSERT_EQ(ingresos.iDinero, 100);
    provincia.AddConstruccionTentativa(hOficina.Id());
    pFrancia->CalcularIngresos(ingresos);
    EXPECT_EQ(ingresos.iDinero, 110) << "the income counts the building assumed in the province";
    // Taken away again so that the projection starts from a province without the office and has to
    // assume it by itself.
    provincia.QuitarConstruccionTentativa();

    // The report projects the office under construction: the income is taken again from its turn on.
    auto* pTecnologia = const_cast<sDefTecnologia*>(m_Sample.m_Defs.GetDefTecnologias().GetDef(
        m_Sample.m_Defs.GetDefTecnologias().FindTecnologiaPorConstruccion(uIdxOficina)));
    ASSERT_NE(pTecnologia, nullptr);
    // The building is judged by the flags of the technology that permits it. This is the flag the
    // research test uses for an improvement in income.
    pTecnologia->uFlagsMejora = 0x100000;
    // The report knows which building is under way and where; the remaining turns come from this
    // generator, which the loop below changes.
    CConstruccionPendiente pendiente;
    pendiente.m_uIDProvincia = uProvincia;
    pendiente.m_uIdx = uIdxOficina;
    Servicio<svcGeneradorConstrucciones>(&pendiente);
    Servicio<svcDefConstrucciones>(
        const_cast<svcDefConstrucciones*>(&m_Sample.m_Defs.GetDefConstrucciones()));
    // Built again once both services are registered, so that the report works with them.
    m_pPresidente = Construir<CAIGestion_President>();
    ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
    CAIGestion_EconomicReport& report = Eco().GetReportData();
    TAIGestionEconomicReport& datos = CAIGestionReportTestAccess::Data(report);
    // The stored income is what the turns before completion use; the turns after it take the
    // player's income again with the office assumed.
    datos.produccion = sRiquezas(100, 0, 0, 0, 0, 0);
    datos.reportConstruccionesPaises.resize(1);
    // Written by hand as a pair of province and building, with a single country record, so this
    // one office is all there is to project.
    datos.reportConstruccionesPaises[0].edificiosConstruyendose = {{uProvincia, uIdxOficina}};
    // Three turns at 100, of which those from the finishing turn on yield 110. With 2 turns left
    // that is 100 + 110 + 110 = 320; with 3 left only the last one gains, 310. With 4 left or with
    // 0 it stays at 300.
    struct
    {
        uint32_t uTurnos; // the construction's remaining turns
        int32_t iDinero;  // the money of three projected turns
    } const kCasos[] = {{1, 330}, {2, 320}, {3, 310}, {4, 300}, {0, 300}};
    for (const auto& c : kCasos)
    {
        pendiente.m_uTurnos = c.uTurnos;
        EXPECT_EQ(CAIGestionReportTestAccess::IngresosProyectados(report, 3, sRiquezas()).iDinero, c.iDinero)
            << c.uTurnos << " turns left";
        // The office is assumed in the province during the calculation and must be gone
        // afterwards, or the next case would start from an income of 110.
        EXPECT_FALSE(provincia.TieneEdificio(m_uFrancia, hOficina, true)) << "the assumption is taken away";
    }
    m_Mapa.m_Objetos.clear();
}

TEST_F(EconomicTest, AnArmisticeGivesUpTheOfferAndTradesBackWhatEachHoldsInTheOthersHome)
{
    // Every province of both home countries stands in its own empire and yields 300 money, but for one of
    // Austria's in France's empire (20) and one of France's in Austria's (4000).
    std::vector<uint32_t> francia;
    // The two lists are filled by the same loop, which pairs each player with the list of its home
    // country's provinces.
    std::vector<uint32_t> austria;
    for (auto [uJugador, pLista] : {std::pair{m_uFrancia, &francia}, std::pair{m_uAustria, &austria}})
    {
        CKeyedPoolList provincias(true);
        m_Mapa.GetProvinciasDePais(m_pJugadores->GetJugador(uJugador)->GetIDPaisInicial(), provincias, true);
        for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
            pLista->push_back(p->m_data);
    }
    // France needs two provinces: the first is put into Austria's empire and the last is the one
    // offered. With a single one the two roles would fall on the same province and the sum below
    // would not hold.
    ASSERT_GE(francia.size(), 2u);
    ASSERT_GE(austria.size(), 1u);
    // Owns the objects, while the map has bare pointers to them. Being held through unique_ptr,
    // they keep their addresses as the vector grows.
    std::vector<std::unique_ptr<CProvinciaProduccion>> objetos;
    for (auto [uJugador, pLista] : {std::pair{m_uFrancia, &francia}, std::pair{m_uAustria, &austria}})
        for (uint32_t uProvincia : *pLista)
        {
            objetos.push_back(std::make_unique<CProvinciaProduccion>());
            objetos.back()->m_uIDJugadorImperio = uJugador;
            objetos.back()->m_Produccion = sRiquezas(300, 0, 0, 0, 0, 0);
            m_Mapa.m_Objetos[uProvincia] = objetos.back().get();
        }
    // The cast holds because the loop above has put an object of this class into the map for each
    // of these provinces.
    auto* pEnFrancia = static_cast<CProvinciaProduccion*>(m_Mapa.m_Objetos[austria[0]]);
    pEnFrancia->m_uIDJugadorImperio = m_uFrancia;
    pEnFrancia->m_Produccion.iDinero = 20;
    auto* pEnAustria = static_cast<CProvinciaProduccion*>(m_Mapa.m_Objetos[francia[0]]);
    pEnAustria->m_uIDJugadorImperio = m_uAustria;
    pEnAustria->m_Produccion.iDinero = 4000;

    TMensajeDiplomatico m;
    // The offer holds one real French province, worth 300, and an unknown one that must be skipped
    // without disturbing the sum.
    m.uIDJugadorEmisor = m_uFrancia;
    m.tipo = svcGestorDiplomacia::MD_PROPOSICIONARMISTICIO;
    m.oferta.setProvincias.Insert(francia.back());
    m.oferta.setProvincias.Insert(999999); // no such province: nothing
    // Seen from France: it gets back its province held by Austria (+4000), returns the Austrian
    // one it holds (-20) and gives up the one offered (-300), 3680 in all. Without a valid
    // receiver there is nothing to trade back, and the -300 remains.
    struct
    {
        uint32_t uReceptor;
        int32_t iCambio;
    } const kCasos[] = {
        {m_uAustria, 4000 - 20 - 300}, {0, -300}, // no such player: only the offer is given up
    };
    for (const auto& c : kCasos)
    {
        m.uIDJugadorReceptor = c.uReceptor;
        // Starts at 1 and not at 0, to show that the method adds to the change it is given: the
        // first case ends at 3681.
        sRiquezas cambio(1, 0, 0, 0, 0, 0);
        Eco().CambioArmisticio(m, m_uFrancia, cambio);
        EXPECT_EQ(cambio, sRiquezas(1 + c.iCambio, 0, 0, 0, 0, 0)) << "receiver " << c.uReceptor;
    }
    // The map lets go of the objects before the vector that owns them is destroyed at the end of
    // this function.
    m_Mapa.m_Objetos.clear();
}

namespace
{
/// A province where the asking player has the finished buildings set, of every kind and branch.
class CProvinciaConEdificios final : public CProvincia
{
public:
    // The filters for kind and branch are ignored, so the whole list comes back whether barracks
    // or shipyards are asked for. The caller has to sort out by itself which building enables
    // what.
    void GetEdificiosTerminadosJugador(uint32_t /*uIDJugador*/, CKeyedPoolList& set, uint32_t /*uTipo*/,
                                       uint32_t /*uRama*/, bool /*bFlag*/) const override
    {
        for (uint32_t uIdx : m_Edificios)
            set.Insert(uIdx);
    }
    std::vector<uint32_t> m_Edificios;
};
} // namespace

TEST_F(EconomicTest, OnlyBuildingsWhoseTechnologyIsResearchedEnableTroopsAndWarships)
{
    using Lista = std::set<std::string>;
    // Turns identifiers into their texts so that a failure prints readable names. Both sides are
    // sets, so the order does not matter and a troop enabled by two barracks appears once.
    const auto Textos = [](const std::set<uint32_t>& ids)
    {
        Lista textos;
        for (uint32_t uID : ids)
            textos.insert(StrHandle::Share(uID).Text());
        return textos;
    };
    // The two cases with both or one of the barracks and no recruitment technology belong
    // together: the advanced barracks alone then enables nothing, and beside a basic one it takes
    // nothing away from what that one enables.
    struct
    {
        std::vector<const char*> edificios;
        const char* szSinInvestigar; // a technology the player has not researched, or null
        Lista tropas;
        Lista barcos;
    } const kCasos[] = {
        {{"CUARTEL_BASICO"}, nullptr, {"INFANTERIA", "GENERAL"}, {}},
        {{"CUARTEL_AVANZADO"}, nullptr, {"INFANTERIA", "CABALLERIA", "GENERAL"}, {}},
        {{"CUARTEL_AVANZADO"}, "TEC_RECLUTAMIENTO", {}, {}},
        {{"CUARTEL_BASICO", "CUARTEL_AVANZADO"}, "TEC_RECLUTAMIENTO", {"INFANTERIA", "GENERAL"}, {}},
        {{"ASTILLERO", "PUERTO_COMERCIAL"}, nullptr, {}, {"FRAGATA", "NAVIO", "NAVIO_LINEA"}},
        {{"ASTILLERO"}, "TEC_CASCO_COBRE", {}, {}},
    };
    const CCampaignDefs& defs = m_Sample.m_Defs;
    // The building and ship definitions are registered before the president is built again,
    // because the minister goes from a building to what it enables through them.
    Servicio<svcDefConstrucciones>(const_cast<svcDefConstrucciones*>(&defs.GetDefConstrucciones()));
    Servicio<svcDefBarcos>(const_cast<svcDefBarcos*>(&defs.GetDefBarcos()));
    m_pPresidente = Construir<CAIGestion_President>();
    ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
    SJugador& francia = *m_Estado.GetJugador(m_uFrancia);
    for (const auto& c : kCasos)
    {
        // A new province for each case, so the buildings of one case do not add to the next. The
        // researched technologies, by contrast, stay with the player from case to case.
        CProvinciaConEdificios provincia;
        for (const char* szEdificio : c.edificios)
        {
            const uint32_t uIdx = Idx(szEdificio, DEFCTX_CONSTRUCCIONES);
            provincia.m_Edificios.push_back(uIdx);
            const uint32_t uTecnologia =
                m_Sample.m_Defs.GetDefTecnologias().FindTecnologiaPorConstruccion(uIdx);
            // A building that no technology permits answers 0, which must not go into the list of
            // researched ones.
            if (uTecnologia != 0)
                francia.tecnologiasInvestigadas.Insert(uTecnologia);
        }
        // Must come after the loop above, which adds the technology of every building in the case:
        // removing it earlier would be undone. For the same reason a removal made in one case does
        // no harm to a later one with the same building.
        if (c.szSinInvestigar != nullptr)
            francia.tecnologiasInvestigadas.Remove(Idx(c.szSinInvestigar, DEFCTX_TECNOLOGIAS));
        std::set<uint32_t> tropas;
        std::set<uint32_t> barcos;
        Eco().ProduccionHabilitada(provincia, tropas, barcos);
        const std::string sCaso = std::string(c.edificios.back()) + " without " +
                                  (c.szSinInvestigar != nullptr ? c.szSinInvestigar : "-");
        EXPECT_EQ(Textos(tropas), c.tropas) << sCaso;
        EXPECT_EQ(Textos(barcos), c.barcos) << sCaso;
    }
}

TEST_F(EconomicTest, ValuesAreRelativeToTheLowestPlayerOnlyWhileTheControlIsReady)
{
    // France spends twice its money income and none of the rest: 2.0 and the floor 0.1.
    DineroAlDoble(Eco());
    // A second president with a report of its own, so that there is another player to compare
    // with.
    std::unique_ptr<CAIGestion_President> pAustria = Construir<CAIGestion_President>();
    ASSERT_TRUE(pAustria->Init(m_uAustria, m_Defs));
    // The control is how one report finds the others. It holds a bare pointer to a president that
    // belongs to this function.
    m_Control.m_Presidentes[m_uAustria] = pAustria.get();
    auto& austria =
        static_cast<CAIGestion_Economic*>(pAustria->GetMinister(MINISTER_ECONOMIC))->GetReportData();
    sPorcentajeRiquezas& otros = CAIGestionReportTestAccess::Data(austria).VRs;
    // Three of Austria's values stay fixed: raw materials above France's 0.1, food equal to it and
    // population below it. Money is changed by each case.
    otros.vRiqueza[1] = 0.4f;
    otros.vRiqueza[2] = 0.1f;
    otros.vRiqueza[3] = 0.05f;
    // A value is divided by the lowest among the players, the asking one included, and held at 10.
    // Money at 2.0 gives 4.0 against 0.5, 1.0 against 4.0 because its own is the lowest, and 10
    // against 0.1, where the plain division would be 20. Population is 0.1 / 0.05 = 2.0.
    struct
    {
        bool bListo;
        bool bAbsoluto;
        float fDineroAustria;
        float fDinero;
        float fPoblacion;
    } const kCasos[] = {
        {true, false, 0.5f, 4.0f, 2.0f},  // divided by Austria's lower values
        {true, false, 4.0f, 1.0f, 2.0f},  // France's own value is the lowest
        {true, false, 0.1f, 10.0f, 2.0f}, // capped
        {false, false, 0.5f, 2.0f, 0.1f}, // the control is not ready: as they stand
        {true, true, 0.5f, 2.0f, 0.1f},   // absolute values asked for
    };
    // The expected population also tells which kind of case it is: 2.0 where values are relative
    // and 0.1 where they are left as they stand. The check of raw materials below uses it to
    // choose between 1.0 and 0.1.
    for (const auto& c : kCasos)
    {
        m_Control.m_bListo = c.bListo;
        otros.vRiqueza[0] = c.fDineroAustria;
        // The three zero amounts add nothing to the stored totals, so what comes back is the
        // present state seen with or without the comparison.
        const sPorcentajeRiquezas vr =
            Eco().GetReportData().EvaluarVRs(c.bAbsoluto, sRiquezas(), sRiquezas(), sRiquezas(), false);
        EXPECT_FLOAT_EQ(vr.vRiqueza[0], c.fDinero)
            << c.fDineroAustria << (c.bListo ? " ready" : "") << (c.bAbsoluto ? " absolute" : "");
        // Raw materials: France's 0.1 is below Austria's 0.4, so it divides itself.
        EXPECT_FLOAT_EQ(vr.vRiqueza[1], c.fPoblacion == 2.0f ? 1.0f : 0.1f);
        EXPECT_FLOAT_EQ(vr.vRiqueza[3], c.fPoblacion);
    }
    // Austria's president dies with this function, so the control must forget it before TearDown
    // runs.
    m_Control.m_Presidentes.clear();
}

namespace
{
/// A province of the player's home country, owned by the player, its construction under way as set.
class CProvinciaPropia final : public CProvincia
{
public:
    uint32_t GetIDPaisInicial() const override { return m_uIDPais; }
    uint32_t GetIDPaisActual() const override { return m_uIDPais; }
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    uint32_t GetIDJugadorPaisActual() const override { return m_uIDJugador; }
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t /*uIDJugador*/) const override
    {
        // Of the kinds of building, 0 is answered with the barracks and 3 with the port; the rest
        // have none. A place that has not been set also answers 0, which means no building.
        return uTipo == 0 ? m_uCuartel : uTipo == 3 ? m_uPuerto : 0;
    }
    void GetConstruccionesEnCurso(uint32_t /*uIDJugador*/, CKeyedPoolList& set) const override
    {
        // A value of 0 means that nothing is under way, and it must not enter the set as if it
        // were a building.
        if (m_uEnCurso != 0)
            set.Insert(m_uEnCurso);
    }
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        // Places not set also hold 0, so this identifier is answered before the comparisons, where
        // it would match them.
        if (uIDEdificio == 0)
            return nullptr;
        return uIDEdificio == m_uPuerto ? m_pPuerto : uIDEdificio == m_uCuartel ? m_pCuartel : nullptr;
    }
    void GetEdificiosTerminadosJugador(uint32_t /*uIDJugador*/, CKeyedPoolList& set, uint32_t /*uTipo*/,
                                       uint32_t /*uRama*/, bool /*bFlag*/) const override
    {
        // What stands finished here is the barracks' definition, not its identifier: the set takes
        // indexes of definitions, while GetIDEdificioDeTipo answers the identifier of the building
        // itself.
        if (m_uIdxCuartel != 0)
            set.Insert(m_uIdxCuartel);
    }
    sRiquezas GetProduccion() const override { return m_Produccion; }
    const CEdificio* m_pPuerto = nullptr;
    const CEdificio* m_pCuartel = nullptr;
    uint32_t m_uIdxCuartel = 0; ///< the barracks' building definition, finished
    sRiquezas m_Produccion;
    uint32_t m_uIDPais = 0;
    uint32_t m_uIDJugador = 0;
    uint32_t m_uCuartel = 0;
    uint32_t m_uPuerto = 0;
    uint32_t m_uEnCurso = 0;
};

/// A barracks in a province with the places set free.
class CCuartelLibre final : public CEdificioMilitar
{
public:
    // Four places free unless a test changes it. At 0 the barracks is full and an order for a
    // battalion is refused.
    uint32_t GetPlazasLibres() const override { return m_uPlazas; }
    uint32_t GetIDProvincia() const override { return m_uIDProvincia; }
    uint32_t m_uPlazas = 4;
    uint32_t m_uIDProvincia = 0;
};

/// The economic minister over rules that know the sample's definitions, France's provinces as objects.
class EconomicPlanningTest : public EconomicTest
{
protected:
    void SetUp() override
    {
        // The base's president has already been made at this point. It is replaced at the end of
        // this method, once the rules, the definitions and the provinces it should work with are
        // in place.
        EconomicTest::SetUp();
        const CCampaignDefs& defs = m_Sample.m_Defs;
        // These rules are kept beside the fixture's m_Reglas. The planning tests take their
        // expected costs from this object, since it knows the sample's definitions.
        m_pReglas = ReglasConDefiniciones();
        ASSERT_NE(m_pReglas, nullptr);
        Servicio<svcDefConstrucciones>(const_cast<svcDefConstrucciones*>(&defs.GetDefConstrucciones()));
        Servicio<svcDefTropas>(const_cast<svcDefTropas*>(&defs.GetDefTropas()));
        Servicio<svcDefBarcos>(const_cast<svcDefBarcos*>(&defs.GetDefBarcos()));
        m_uPais = m_pJugadores->GetJugador(m_uFrancia)->GetIDPaisInicial();
        // The home country is the first one asked for, so m_Provincias and m_IDs run in parallel:
        // the object at a position is the province with the identifier at that position. Provinces
        // of a country added later follow after them in m_Provincias alone.
        m_IDs = ProvinciasPropias(m_uPais);
        // The player may raise every building; with no technology researched only those needing none
        // remain possible, and no province of the home country holds a capital.
        SJugador& francia = *m_Estado.GetJugador(m_uFrancia);
        // GetAt answers null past the last definition, which ends the loop.
        for (uint32_t i = 0; const sDefConstruccion* pDef = defs.GetDefConstrucciones().GetAt(i); ++i)
            francia.habilitados.construcciones.Insert(pDef->uIdxIDThis);
        // Ample stock in the four budgeted resources and none in science, so a test that wants a
        // shortage has to create it.
        francia.riquezas = sRiquezas(100000, 100000, 100000, 100000, 0, 0);
        m_pPresidente = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
    }
    /// The country's provinces become France's, as objects; their identifiers.
    std::vector<uint32_t> ProvinciasPropias(uint32_t uIDPais)
    {
        // May be called for more than one country. Each call adds its objects to m_Provincias and
        // returns the identifiers of its own country only.
        std::vector<uint32_t> ids;
        CKeyedPoolList provincias(true);
        m_Mapa.GetProvinciasDePais(uIDPais, provincias, false);
        for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
        {
            m_Provincias.push_back(std::make_unique<CProvinciaPropia>());
            m_Provincias.back()->m_uIDPais = uIDPais;
            m_Provincias.back()->m_uIDJugador = m_uFrancia;
            ids.push_back(p->m_data);
            m_Mapa.m_Objetos[p->m_data] = m_Provincias.back().get();
        }
        return ids;
    }
    /// A port in the country's first province.
    void PonerPuerto()
    {
        // Both the identifier and the object are needed: the first is how the province answers
        // that it has a port, the second is what it hands out when asked for that identifier.
        m_Provincias[0]->m_uPuerto = kPuerto;
        m_Provincias[0]->m_pPuerto = &m_Puerto;
    }
    /// A basic barracks with free places in the capital of the home country; the capital's object.
    CProvinciaPropia* PonerCuartel()
    {
        // The barracks has to stand in the capital, whose position among the provinces is not
        // known beforehand. If the capital were not among them the answer would be null, so the
        // tests assert the result before going on.
        const uint32_t uCapital = m_Mapa.GetProvinciaCapitalDePais(m_uPais);
        for (size_t i = 0; i < m_IDs.size(); ++i)
            if (m_IDs[i] == uCapital)
            {
                m_Cuartel.m_uIDProvincia = uCapital;
                m_Provincias[i]->m_uCuartel = kCuartel;
                m_Provincias[i]->m_pCuartel = &m_Cuartel;
                m_Provincias[i]->m_uIdxCuartel = Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES);
                return m_Provincias[i].get();
            }
        return nullptr;
    }
    /// The accepted action goes on the stack as it came, its cost spent and its upkeep counted for the turn,
    /// its place locked: asked again, it is refused.
    void ConstruirYComprobar(const TAIGestionAction& accion, const sRiquezas& coste,
                             const sRiquezas& mantenimiento)
    {
        // Read beforehand because the upkeep the president counts need not start at 0; what is
        // compared is the increase.
        const sRiquezas mantenimientoAntes = m_pPresidente->GetCosteMantenimiento();
        Eco().BuildAction(accion);
        const auto& pila = m_pPresidente->GetActionManager().GetActionStack();
        // Exactly one action is expected, so this may be used only with a president that has
        // planned nothing yet this turn.
        ASSERT_EQ(pila.size(), 1u);
        EXPECT_EQ(pila.back().tipo, accion.tipo);
        EXPECT_EQ(pila.back().construye.uIDDonde, accion.construye.uIDDonde);
        EXPECT_EQ(pila.back().construye.uIdxConstruible, accion.construye.uIdxConstruible);
        EXPECT_EQ(m_pPresidente->GetGastoTurno(TR_DINERO), coste.iDinero);
        EXPECT_EQ(m_pPresidente->GetGastoTurno(TR_MAT_PRIMAS), coste.iMatPrimas);
        EXPECT_EQ(m_pPresidente->GetCosteMantenimiento() - mantenimientoAntes, mantenimiento);
        EXPECT_TRUE(m_pPresidente->IsLocked(accion.tipo, accion.construye.uIDDonde));
        // The action passed this same check before it was built. What changed is the lock on its
        // place, so the refusal must come from there and be 4, not a status about the cost.
        EXPECT_EQ(Eco().CheckAction(accion), 4u) << "one a turn at a place";
    }
    /// France's variant of the line infantry.
    uint32_t InfanteriaFrancesa() const
    {
        // Troops have variants by country. The general name is resolved to the definition for the
        // player's country, since that is the one the barracks forms and the costs are asked for.
        return m_Sample.m_Defs.GetDefTropas().GetIdxDefPais(
            StrHandle("INFANTERIA"), m_pJugadores->GetJugador(m_uFrancia)->GetIdxIDDefPais());
    }
    /// What the military report holds for one more battalion of the kind at the barracks.
    void ValorBatallon(uint32_t dwTipo, float fValor)
    {
        // Writes straight into the military report of the current president, so it has to be
        // called again after a new one is built. The kind is a flag and is turned into a position
        // in the table first; the kind must have one.
        auto* pInforme = static_cast<CAIGestion_MilitarReport*>(m_pPresidente->GetMilitarReport());
        CAIGestionReportTestAccess::Data(*pInforme)
            .datosBatallones[kCuartel]
            .mejoraEstadoMilitar.vBatallones[GetIndiceTipoBatallon(dwTipo)] = fValor;
    }
    /// A ship that costs no science, since the president budgets none; 0 when the sample has none.
    uint32_t BarcoSinCiencia() const
    {
        // Goes through the definitions in order until a ship costs no science. The answer 0 is not
        // a valid ship, so callers assert it before use.
        for (uint32_t i = 0; const sDefBarco* pDef = m_Sample.m_Defs.GetDefBarcos().GetAt(i); ++i)
            if (m_pReglas->GetCosteBarco(m_uFrancia, pDef->uIdxIDThis).iCiencia == 0)
                return pDef->uIdxIDThis;
        return 0;
    }
    void TearDown() override
    {
        // The president goes first, then the map's bare pointers. The provinces and buildings
        // themselves are members and are destroyed later, with the fixture.
        m_pPresidente.reset();
        m_Mapa.m_Objetos.clear();
        EconomicTest::TearDown();
    }
    static constexpr uint32_t kPuerto = 880001;
    // This is also kPuerto + 1, the number the warship test uses for a port that does not exist.
    // It works there because that test places no barracks.
    static constexpr uint32_t kCuartel = 880002;
    CEdificioPuerto m_Puerto;
    CCuartelLibre m_Cuartel;
    std::unique_ptr<CEvaluadorReglas> m_pReglas;
    uint32_t m_uPais = 0;
    std::vector<std::unique_ptr<CProvinciaPropia>> m_Provincias;
    std::vector<uint32_t> m_IDs;
};
} // namespace

TEST_F(EconomicPlanningTest, CandidatesFollowTheCountryFlags)
{
    const std::vector<CAIGestion_Economic::TCandidato> todos = Eco().CountryCandidates(m_uPais);
    // A fatal check, as the loop below and the table of flags take their numbers from this list.
    // The home country has no barracks or port here, so the candidates are buildings alone.
    ASSERT_EQ(todos.size(), 2 * m_IDs.size()) << "two buildings per province";
    for (size_t i = 0; i < todos.size(); ++i)
    {
        EXPECT_EQ(todos[i].uTipo, 0u);
        if (i > 0)
            EXPECT_GE(todos[i - 1].fScore, todos[i].fScore) << "best first";
    }
    // The table runs from no flag, through two flags that yield nothing in a country without
    // barracks and port, to all of them, which must give the full list again.
    struct
    {
        uint32_t uFlags;
        size_t uCandidatos;
    } const kFlags[] = {{0, 0}, {0x01 | 0x02, 0}, {CAIGestion_Economic::kFlagsAccionesTodas, todos.size()}};
    for (const auto& c : kFlags)
    {
        Memoria().vecDatosPaises[0].dwFlagsAccionesHabilitadas = c.uFlags;
        EXPECT_EQ(Eco().CountryCandidates(m_uPais).size(), c.uCandidatos) << "flags " << c.uFlags;
    }
    // With the actions switched off the large share is of no use: the plan answers that nothing
    // was spent.
    Memoria().vecDatosPaises[0].dwFlagsAccionesHabilitadas = 0;
    EXPECT_EQ(Eco().PlanCountry(m_uPais, sRiquezas(100000, 100000, 100000, 100000, 0, 0)), sRiquezas());
}

TEST_F(EconomicPlanningTest, ACountryPlansUntilNoneOfItsBudgetIsLeftEachBuildingPaidAndItsProvinceLocked)
{
    // The best candidate is the same building in every province; the stock covers all three.
    const CAIGestion_Economic::TCandidato mejor = Eco().CountryCandidates(m_uPais).at(0);
    // The cost of the best candidate is the unit in which the expected spending is counted.
    const sRiquezas c = m_pReglas->GetCosteConstruccionJugador(m_uFrancia, mejor.uIdx);
    // Has to be more than 1: in the case with one unit left over, the second building must bring
    // the money below 0 for the plan to stop there.
    ASSERT_GT(c.iDinero, 1);
    // The country goes on while any resource of its share is above 0, even if others have gone
    // below it. With the exact cost the first building leaves nothing; with one unit of money more
    // a second follows; a little food or a lot of raw materials is not used up, so it goes on
    // until its three provinces are taken.
    struct
    {
        sRiquezas presupuesto;
        int32_t iEdificios;
    } const kCasos[] = {
        {sRiquezas(), 0},
        {c, 1},                                       // spent at once
        {sRiquezas(c.iDinero + 1, 0, 0, 0, 0, 0), 2}, // a unit of money left: one more, then below 0
        {sRiquezas(0, 0, 1, 0, 0, 0), 3},             // food never spent: every province
        {sRiquezas(-5, 100000, 0, 0, 0, 0), 3},
    };
    for (const auto& caso : kCasos)
    {
        // A new president for each case clears the spending and the locks of the one before.
        m_pPresidente = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
        const sRiquezas gastado = Eco().PlanCountry(m_uPais, caso.presupuesto);
        const std::string sCaso = "budget " + std::to_string(caso.presupuesto.iDinero) + "/" +
                                  std::to_string(caso.presupuesto.iMatPrimas) + "/" +
                                  std::to_string(caso.presupuesto.iComida);
        // The amount returned and the spending the president has recorded are checked separately,
        // because a building has to be counted in both: the country's share and the turn's total.
        EXPECT_EQ(gastado.iDinero, caso.iEdificios * c.iDinero) << sCaso;
        EXPECT_EQ(gastado.iMatPrimas, caso.iEdificios * c.iMatPrimas) << sCaso;
        EXPECT_EQ(m_pPresidente->GetGastoTurno(TR_DINERO), caso.iEdificios * c.iDinero) << sCaso;
        int32_t iBloqueadas = 0;
        // Each building locks its province, so the number of locks is the number of buildings, and
        // no province may get two.
        for (uint32_t uProvincia : m_IDs)
            iBloqueadas += m_pPresidente->IsLocked(TA_CONSTRUIR_EDIFICIO, uProvincia) ? 1 : 0;
        EXPECT_EQ(iBloqueadas, caso.iEdificios) << sCaso;
        EXPECT_EQ(m_pPresidente->IsLocked(TA_CONSTRUIR_EDIFICIO, mejor.uDonde), caso.iEdificios > 0) << sCaso;
    }

    // The whole budget decides: a stock that covers one building lets the country build once however much
    // of its share is left.
    m_pPresidente = Construir<CAIGestion_President>();
    ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
    // The stock is exactly one building. After it is paid, the next candidate fails on the
    // president's budget, although the country's own share is far from spent.
    m_Estado.GetJugador(m_uFrancia)->riquezas = c;
    EXPECT_EQ(Eco().PlanCountry(m_uPais, sRiquezas(100000, 100000, 100000, 100000, 0, 0)), c);
}

TEST_F(EconomicPlanningTest, CountriesPlanHeaviestFirstOnTheirSharesThenShareWhatIsLeft)
{
    // France has also annexed a second country, whose provinces it holds.
    uint32_t uOtro = 0;
    std::vector<uint32_t> otras;
    // Takes the first country other than the home one that has provinces on the map; a country
    // without any could never get a building.
    for (const sPais* p = m_Estado.GetDatosMapa().FirstPais(); p != nullptr && uOtro == 0;
         p = m_Estado.GetDatosMapa().NextPais(p))
    {
        CKeyedPoolList provincias(true);
        m_Mapa.GetProvinciasDePais(p->uIDThis, provincias, false);
        if (p->uIDThis != m_uPais && provincias.GetFirst() != nullptr)
            uOtro = p->uIDThis;
    }
    ASSERT_NE(uOtro, 0u);
    // From here on the second country's provinces are also objects owned by France, with nothing
    // under way and therefore free to build in.
    otras = ProvinciasPropias(uOtro);
    m_Estado.GetDatosMapa().GetPais(uOtro)->state.state = 4;
    // The player's set of countries and the state in the country's own record are both changed
    // before the list is asked for below.
    m_Estado.GetJugador(m_uFrancia)->setPaises.Insert(uOtro);
    Eco().ClearOrders(); // the country list takes the new country
    ASSERT_EQ(Memoria().vecDatosPaises.size(), 2u);
    ASSERT_FALSE(Eco().CountryCandidates(uOtro).empty());
    // Each country's best candidate is taken separately because they need not be the same
    // building, and each case with a single building uses the cost of the country that should win.
    const CAIGestion_Economic::TCandidato mejorPropio = Eco().CountryCandidates(m_uPais).at(0);
    const CAIGestion_Economic::TCandidato mejorOtro = Eco().CountryCandidates(uOtro).at(0);
    const sRiquezas cPropio = m_pReglas->GetCosteConstruccionJugador(m_uFrancia, mejorPropio.uIdx);
    const sRiquezas cOtro = m_pReglas->GetCosteConstruccionJugador(m_uFrancia, mejorOtro.uIdx);
    // Captures the fixture and not a president, so it reads the locks of whichever president is
    // current when it is called.
    const auto Bloqueadas = [this](const std::vector<uint32_t>& ids)
    {
        size_t n = 0;
        for (uint32_t uProvincia : ids)
            n += m_pPresidente->IsLocked(TA_CONSTRUIR_EDIFICIO, uProvincia) ? 1 : 0;
        return n;
    };
    // In the first two cases the stock pays one building, so who gets it shows who planned first.
    // In the last the whole share belongs to the home country, and the other one can build only
    // from what is left over, which has to be enough for all its provinces.
    struct
    {
        float fPropio;
        float fOtro;
        sRiquezas stock;
        size_t uPropias; // provinces of each country that get a building
        size_t uOtras;
    } const kCasos[] = {
        // The stock pays one building: the heavier country plans first and takes it.
        {0.25f, 0.75f, cOtro, 0, 1},
        {0.75f, 0.25f, cPropio, 1, 0},
        // A country without weight gets no share; what the first pass leaves goes to it in the second.
        {1.0f, 0.0f, sRiquezas(100000, 100000, 100000, 100000, 0, 0), m_IDs.size(), otras.size()},
    };
    for (const auto& caso : kCasos)
    {
        // The stock is set before the president is built and initialised for the case.
        m_Estado.GetJugador(m_uFrancia)->riquezas = caso.stock;
        m_pPresidente = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
        ASSERT_EQ(Memoria().vecDatosPaises.size(), 2u);
        TAIGestionEconomicReport& datos = CAIGestionReportTestAccess::Data(Eco().GetReportData());
        // Init has filled the report with importances of its own, so the two records are replaced
        // afterwards with the weights of the case.
        datos.reportPaises.clear();
        datos.reportPaises.resize(2);
        datos.reportPaises[0].uIDPais = m_uPais;
        datos.reportPaises[0].fPorcentajeImportancia = caso.fPropio;
        datos.reportPaises[1].uIDPais = uOtro;
        datos.reportPaises[1].fPorcentajeImportancia = caso.fOtro;
        EXPECT_TRUE(Eco().CheckNewTurn());
        // The locks tell the countries apart, which the total spending would not.
        EXPECT_EQ(Bloqueadas(m_IDs), caso.uPropias) << caso.fPropio << "/" << caso.fOtro;
        EXPECT_EQ(Bloqueadas(otras), caso.uOtras) << caso.fPropio << "/" << caso.fOtro;
    }
}

TEST_F(EconomicPlanningTest, TheTurnPlansTheOneCountryWithTheWholeBudgetOnce)
{
    const CAIGestion_Economic::TCandidato mejor = Eco().CountryCandidates(m_uPais).at(0);
    const sRiquezas c = m_pReglas->GetCosteConstruccionJugador(m_uFrancia, mejor.uIdx);
    // The stock is a whole number of buildings in each of the four resources. It pays 0, 1 or 2 of
    // them, and with 5 the limit is the three provinces and no longer the money.
    struct
    {
        int32_t iVeces; // buildings the stock pays
        int32_t iEdificios;
    } const kCasos[] = {{0, 0}, {1, 1}, {2, 2}, {5, 3}};
    for (const auto& caso : kCasos)
    {
        // Science is left at 0 in the stock, as in the fixture.
        m_Estado.GetJugador(m_uFrancia)->riquezas =
            sRiquezas(caso.iVeces * c.iDinero, caso.iVeces * c.iMatPrimas, caso.iVeces * c.iComida,
                      caso.iVeces * c.iPoblacion, 0, 0);
        m_pPresidente = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
        EXPECT_TRUE(Eco().CheckNewTurn());
        EXPECT_EQ(m_pPresidente->GetGastoTurno(TR_DINERO), caso.iEdificios * c.iDinero) << caso.iVeces;
        // The second call in the same turn must answer false and, as the next check shows, spend
        // nothing. With stock left over for another building a repeated plan would be visible.
        EXPECT_FALSE(Eco().CheckNewTurn()) << "once a turn";
        EXPECT_EQ(m_pPresidente->GetGastoTurno(TR_DINERO), caso.iEdificios * c.iDinero) << caso.iVeces;
    }
}

namespace
{
/// The player's production entry of each province, as set: the item and its turns.
class CConstruccionesPorProvincia final : public svcGeneradorConstrucciones
{
public:
    CConstruccionesPorProvincia() : svcGeneradorConstrucciones(SServicios{}) {}
    std::pair<uint32_t, uint32_t> GetProduccionActual(uint32_t /*uIDJugador*/,
                                                      uint32_t uIDUbicacion) const override
    {
        // A province without an entry answers two zeros. An entry with 0 turns still names its
        // building, so it differs from having none, and the test below uses that difference.
        const auto it = m_Entradas.find(uIDUbicacion);
        return it != m_Entradas.end() ? it->second : std::make_pair(0u, 0u);
    }
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> m_Entradas;
};
} // namespace

TEST_F(EconomicPlanningTest, ASiteIsTheFirstFreeProvinceOrForcedTheOneWithTheLargestEntry)
{
    CConstruccionesPorProvincia generador;
    Servicio<svcGeneradorConstrucciones>(&generador);
    m_pPresidente = Construir<CAIGestion_President>();
    ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
    // The table below has one column per province, so it holds for a country of three provinces
    // only.
    ASSERT_EQ(m_IDs.size(), 3u);
    // The school is the building a site is sought for; the hospital fills the provinces. With two
    // different buildings a province is ruled out for being busy and not because it already has
    // the one asked for.
    const uint32_t uEscuela = Idx("ESCUELA_BASICA", DEFCTX_CONSTRUCCIONES);
    const uint32_t uHospital = Idx("HOSPITAL_LOCAL", DEFCTX_CONSTRUCCIONES);
    constexpr int32_t L = -1; // free
    // A free province wins even when the choice is forced. If none is free, forcing takes the one
    // with the most turns left: of 2, 5 and 3 the second. With a tie, as in 4, 4 and 1, the first
    // one stays. Entries of 0 turns count as busy but can still be chosen by force.
    struct
    {
        int32_t iTurnos[3]; // each province's production entry, in the country's order
        bool bForce;
        int32_t iSitio; // position of the province chosen; -1 none
    } const kCasos[] = {
        {{L, L, L}, false, 0}, {{2, L, L}, false, 1}, {{2, 5, L}, true, 2}, {{2, 5, 3}, false, -1},
        {{2, 5, 3}, true, 1},  {{4, 4, 1}, true, 0},  {{1, 2, 7}, true, 2}, {{0, 0, 0}, true, 0},
    };
    for (const auto& c : kCasos)
    {
        // Entries of the case before have to go, because a free province is one without an entry.
        generador.m_Entradas.clear();
        for (size_t i = 0; i < 3; ++i)
            if (c.iTurnos[i] != L)
                generador.m_Entradas[m_IDs[i]] = {uHospital, static_cast<uint32_t>(c.iTurnos[i])};
        const uint32_t uEsperado = c.iSitio >= 0 ? m_IDs[static_cast<size_t>(c.iSitio)] : 0;
        EXPECT_EQ(Eco().ElegirEmplazamiento(m_uPais, uEscuela, c.bForce), uEsperado)
            << c.iTurnos[0] << " " << c.iTurnos[1] << " " << c.iTurnos[2] << (c.bForce ? " forced" : "");
    }
    // From here on the generator has nothing in production, so a province can be busy only through
    // what it shows itself.
    generador.m_Entradas.clear();
    m_Provincias[0]->m_uEnCurso = uHospital;
    EXPECT_EQ(Eco().ElegirEmplazamiento(m_uPais, uEscuela, false), m_IDs[1])
        << "a construction the province shows";
    // The second province now shows the school itself, which rules it out for another school, so
    // the choice moves on to the third.
    m_Provincias[1]->m_uEnCurso = uEscuela;
    EXPECT_EQ(Eco().ElegirEmplazamiento(m_uPais, uEscuela, false), m_IDs[2])
        << "the building under way there is not possible there";
    // Forcing passes over a busy province but not over the rules: a building that is possible
    // nowhere still gets the answer 0.
    EXPECT_EQ(Eco().ElegirEmplazamiento(m_uPais, Idx("PALACIO", DEFCTX_CONSTRUCCIONES), true), 0u)
        << "possible nowhere";
}

TEST_F(EconomicPlanningTest, ABuildingOrderIsRefusedWithoutASiteAndMarkedWhenTheBudgetFallsShort)
{
    const uint32_t uEscuela = Idx("ESCUELA_BASICA", DEFCTX_CONSTRUCCIONES);
    const sRiquezas c = m_pReglas->GetCosteConstruccionJugador(m_uFrancia, uEscuela);
    ASSERT_GT(c.iDinero, 0);
    // The stock of exactly the cost is enough and one money less is not. The last two cases have
    // the money but no site, either because all provinces are busy or because the one asked for
    // does not exist, and are refused with 4 instead of being marked for the cost.
    struct
    {
        sRiquezas stock;
        uint32_t uEnCurso;   // the building under way in every province
        uint32_t uProvincia; // the site asked for; 0: the minister chooses
        uint32_t uStatus;
    } const kCasos[] = {
        {c, 0, 0, 0},
        {c - sRiquezas(1, 0, 0, 0, 0, 0), 0, 0, CAIGestion_Economic::kStatusCoste},
        {sRiquezas(), 0, 0, CAIGestion_Economic::kStatusCoste},
        {c, Idx("HOSPITAL_LOCAL", DEFCTX_CONSTRUCCIONES), 0, 4},
        {c, 0, 999999, 4},
    };
    for (const auto& caso : kCasos)
    {
        m_Estado.GetJugador(m_uFrancia)->riquezas = caso.stock;
        // The same construction goes into every province, so a refusal cannot be avoided by
        // choosing another one.
        for (const auto& p : m_Provincias)
            p->m_uEnCurso = caso.uEnCurso;
        TAIGestionOrder orden = Orden(TO_CONSTRUIR_EDIFICIO);
        orden.construirEdificio = {uEscuela, m_uPais, caso.uProvincia, false};
        EXPECT_EQ(Status(orden), caso.uStatus)
            << "money " << caso.stock.iDinero << " site " << caso.uProvincia;
    }
}

TEST_F(EconomicPlanningTest, ACostInScienceIsPaidFromTheStockLessTheScienceTheTurnCommitted)
{
    auto* pEconomico = dynamic_cast<CAIGestion_Economic*>(m_pPresidente->GetMinister(MINISTER_ECONOMIC));
    ASSERT_NE(pEconomico, nullptr);
    // Plenty of the four budgeted resources and 30 of science, so that science alone decides: a
    // cost of 20 fits once, and again after 10 have been committed (30 - 10 = 20).
    m_Estado.GetJugador(m_uFrancia)->riquezas = sRiquezas(1000, 1000, 1000, 1000, 30, 0);
    const sRiquezas coste(100, 0, 0, 0, 20, 0);
    EXPECT_TRUE(pEconomico->CubrePresupuesto(coste, TH_NULL, false));
    // A first building paid in the turn's plan leaves exactly the cost; one more point of science is short.
    m_pPresidente->AddGastoTurno(sRiquezas(0, 0, 0, 0, 10, 0));
    EXPECT_TRUE(pEconomico->CubrePresupuesto(coste, TH_NULL, false));
    // Now 11 are committed and 19 are left for a cost of 20.
    m_pPresidente->AddGastoTurno(sRiquezas(0, 0, 0, 0, 1, 0));
    EXPECT_FALSE(pEconomico->CubrePresupuesto(coste, TH_NULL, false));
    EXPECT_TRUE(pEconomico->CubrePresupuesto(sRiquezas(100, 0, 0, 0, 0, 0), TH_NULL, false))
        << "a cost without science still passes";
    // Science spent has a counter of its own. It is not in the spending per resource, nor in the
    // budget checked at the end, so code that wants it has to ask for it by this method.
    EXPECT_EQ(m_pPresidente->GetCienciaGastoTurno(), 11);
    EXPECT_EQ(m_pPresidente->GetGastoTurno(4), 0)
        << "the per-resource spending answers its four resources only";
    EXPECT_EQ(m_pPresidente->GetPresupuesto(TH_NULL, false).iCiencia, 0);
}

TEST_F(EconomicPlanningTest, AWarshipOrderIsMarkedForItsCostAndForAnUpkeepTheNetProductionCannotCarry)
{
    PonerPuerto();
    // A ship that costs science would fail here for another reason, since the stock of these cases
    // has none.
    const uint32_t uBarco = BarcoSinCiencia();
    ASSERT_NE(uBarco, 0u);
    const sRiquezas c = m_pReglas->GetCosteBarco(m_uFrancia, uBarco);
    const sRiquezas u = m_pReglas->GetMantenimientoBaseBarco(m_uFrancia, uBarco);
    ASSERT_GT(u.iDinero, 0);
    const sRiquezas mucho(100000, 100000, 100000, 100000, 0, 0);
    const sRiquezas unoMenos(1, 0, 0, 0, 0, 0);
    // The upkeep must fit in the net production of the turn: exactly equal passes and one money
    // less is marked. With the switch off the same lack of production does not matter. When both
    // cost and upkeep fall short the answer is the cost, which shows the order of the checks.
    struct
    {
        sRiquezas stock;
        sRiquezas neta; // the player's net production this turn
        bool bMantenimiento;
        uint32_t uStatus;
    } const kCasos[] = {
        {mucho, u, true, 0},
        {mucho, u - unoMenos, true, CAIGestion_Economic::kStatusMantenimiento},
        {mucho, sRiquezas(), false, 0},
        {c - unoMenos, mucho, true, CAIGestion_Economic::kStatusCoste},
        {c - unoMenos, sRiquezas(), true, CAIGestion_Economic::kStatusCoste}, // upkeep only after the cost
        {c, u, true, 0},
    };
    SJugador& francia = *m_Estado.GetJugador(m_uFrancia);
    TAIGestionOrder orden = Orden(TO_FORMAR_BARCO_MILITAR);
    for (const auto& caso : kCasos)
    {
        // Evaluating an order locks nothing and spends nothing, so the same president serves all
        // the cases.
        francia.riquezas = caso.stock;
        francia.produccionEnTurnoActual = caso.neta;
        orden.formarBarcoMilitar = {uBarco, kPuerto, caso.bMantenimiento};
        EXPECT_EQ(Status(orden), caso.uStatus)
            << "money " << caso.stock.iDinero << ", net " << caso.neta.iDinero
            << (caso.bMantenimiento ? ", upkeep asked" : "");
    }
    orden.formarBarcoMilitar.uIDPuerto = kPuerto + 1;
    EXPECT_EQ(Status(orden), 4u) << "no such port";
    orden.formarBarcoMilitar.uIDPuerto = kPuerto;
    // Locked directly, without building a ship. Everything else about the order is as in the
    // accepted cases, so the lock alone makes the refusal.
    m_pPresidente->Lock(TA_FORMAR_BARCO_MILITAR, kPuerto);
    EXPECT_EQ(Status(orden), 4u) << "locked for the turn";
}

TEST_F(EconomicPlanningTest, AMerchantShipNeedsAFreeMooringOnlyAtAPortThatMoorsShips)
{
    // Kinds 1 and 4 moor nothing: they have no limit of places, where a port of kind 3 counts its moorings.
    struct CPuertoDeTipo final : CEdificioPuerto
    {
        // The kind and the free places are plain members so that each case can change them in the
        // same port.
        uint32_t uTipo = 3;
        uint32_t uPlazas = 0;
        uint32_t GetTipo() const override { return uTipo; }
        uint32_t GetPlazasLibres() const override { return uPlazas; }
    } puerto;
    PonerPuerto();
    // PonerPuerto has placed the fixture's port; the local one takes its place under the same
    // identifier.
    m_Provincias[0]->m_pPuerto = &puerto;
    const uint32_t uBarco = BarcoSinCiencia();
    ASSERT_NE(uBarco, 0u);
    SJugador& francia = *m_Estado.GetJugador(m_uFrancia);
    // Stock and net production are both ample, so neither the cost nor the upkeep can be what
    // refuses the ship.
    francia.riquezas = sRiquezas(100000, 100000, 100000, 100000, 0, 0);
    francia.produccionEnTurnoActual = francia.riquezas;
    // With 0 places free, kinds 1 and 4 still accept and kind 3 refuses. With 2 places kind 3
    // accepts as well.
    struct
    {
        uint32_t uTipo;
        uint32_t uPlazas;
        uint32_t uStatus;
    } const kCasos[] = {{1, 0, 0}, {4, 0, 0}, {3, 0, 4}, {3, 2, 0}};
    for (const auto& caso : kCasos)
    {
        puerto.uTipo = caso.uTipo;
        puerto.uPlazas = caso.uPlazas;
        TAIGestionOrder orden = Orden(TO_CONSTRUIR_BARCO_COMERCIAL);
        orden.construirBarcoComercial.uIdxFlota = uBarco;
        orden.construirBarcoComercial.uIDPuerto = kPuerto;
        EXPECT_EQ(Status(orden), caso.uStatus) << "kind " << caso.uTipo << ", free places " << caso.uPlazas;
    }
    // The local port ends with this function, so the province is given back the fixture's own,
    // which lives until after TearDown.
    m_Provincias[0]->m_pPuerto = &m_Puerto;
}

TEST_F(EconomicPlanningTest, TheBuildingsStandingInACountryAreKeptAsTheirDefinitions)
{
    // The map answers with buildings; the script asks the report with a definition.
    const uint32_t uAstillero = Idx("ASTILLERO", DEFCTX_CONSTRUCCIONES);
    // A building that stands for a shipyard, as its definition index says. It is placed under the
    // port's identifier, so the identifier and the definition are two clearly different numbers.
    CEdificioDe astillero(uAstillero);
    m_Provincias[0]->m_uPuerto = kPuerto;
    m_Provincias[0]->m_pPuerto = &astillero;
    // The map answers with the identifier of the building. To reach the definition the report has
    // to find the building object behind it, which is why the province was given one above.
    m_Mapa.m_EdificiosEnPais[{m_uFrancia, m_uPais}] = {kPuerto};
    Eco().UpdateReport(true);
    const TAIGestEconomicConstruction* pRegistro = nullptr;
    // The report has records of other countries too, so the home country's is looked up and not
    // taken by position.
    for (const TAIGestEconomicConstruction& r : Eco().GetReportData().GetData()->reportConstruccionesPaises)
        if (r.uIDPais == m_uPais)
            pRegistro = &r;
    ASSERT_NE(pRegistro, nullptr);
    // Both directions are checked: the definition is in the set, and the raw identifier has not
    // been put there instead.
    EXPECT_TRUE(pRegistro->edificiosConstruidos.Contains(uAstillero));
    EXPECT_FALSE(pRegistro->edificiosConstruidos.Contains(kPuerto));
    m_Mapa.m_EdificiosEnPais.clear();
    m_Provincias[0]->m_pPuerto = &m_Puerto;
}

TEST_F(EconomicPlanningTest, APlannedWarshipBecomesAnActionOnItsPortPaidForTheTurnAndLocked)
{
    PonerPuerto();
    const uint32_t uBarco = BarcoSinCiencia();
    ASSERT_NE(uBarco, 0u);
    const sRiquezas c = m_pReglas->GetCosteBarco(m_uFrancia, uBarco);
    const sRiquezas u = m_pReglas->GetMantenimientoBaseBarco(m_uFrancia, uBarco);
    // The upkeep must be covered by net production for the action to be accepted, and this test is
    // about what happens after that.
    m_Estado.GetJugador(m_uFrancia)->produccionEnTurnoActual =
        sRiquezas(100000, 100000, 100000, 100000, 0, 0);

    TAIGestionAction barco(TA_FORMAR_BARCO_MILITAR, m_uFrancia, MINISTER_ECONOMIC);
    barco.construye.uIDDonde = kPuerto;
    barco.construye.uIdxConstruible = uBarco;
    // Fatal, because the helper builds the action without asking again and its expectations hold
    // only for an accepted one.
    ASSERT_EQ(Eco().CheckAction(barco), 0u);
    ConstruirYComprobar(barco, c, u); // the port builds one ship a turn
}

TEST_F(EconomicPlanningTest, ARefusedOrdersCostCountsAmongTheTurnsMissingResourcesUntilTheTurnEnds)
{
    const uint32_t uEscuela = Idx("ESCUELA_BASICA", DEFCTX_CONSTRUCCIONES);
    const sRiquezas c = m_pReglas->GetCosteConstruccionJugador(m_uFrancia, uEscuela);
    ASSERT_GT(c.iDinero, 0);
    // One money less than the school costs, so the president refuses it for the budget and has a
    // cost to remember.
    m_Estado.GetJugador(m_uFrancia)->riquezas = c - sRiquezas(1, 0, 0, 0, 0, 0);
    auto pServicio = Construir<svcCallbacksAIBase>();
    Servicio<svcCallbacksAIBase>(pServicio.get());
    // The callbacks service has to be running before the script file below is executed; the
    // functions defined there then take the place of those already loaded.
    ASSERT_TRUE(pServicio->Start());
    // The sample script's initiatives are silenced: the school is the turn's only order that costs, and a
    // science bar accepted after it holds the turn open with the school's cost counted.
    m_Dir.Write("turno.lua", "function generate_iniciativas() end "
                             "function generate_incidencias() notify_incidencia(2, true, 1.0) "
                             "CONSTRUIR_EDIFICIO(2, 0.75, 0, false, " +
                                 std::to_string(uEscuela) + ", " + std::to_string(m_uPais) +
                                 ", 0, true) set_min_barra_ciencia(2, 0.7, 0, false, 0.2) end");
    ASSERT_TRUE(CScriptHost::Get()->ExecuteFile("turno.lua", false, true));
    m_pPresidente = Construir<CAIGestion_President>();
    ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
    m_pPresidente->BeginTurn();
    // The missing resources are forgotten when the turn ends, so they have to be looked at after
    // each step while it is still going on.
    bool bContado = false;
    // At most 50 steps, so a turn that never ended would stop the loop and let the checks below
    // run instead of hanging the test.
    for (int i = 0; i < 50 && m_pPresidente->UpdateTurn(); ++i)
        bContado = bContado || m_pPresidente->GetRecursosFaltantes() == c;
    EXPECT_EQ(m_pPresidente->GetOrdenesRechazadas(), 1u) << "one money short";
    EXPECT_TRUE(bContado) << "what the building would cost, while the turn goes on";
    EXPECT_EQ(m_pPresidente->GetRecursosFaltantes(), sRiquezas()) << "forgotten as the turn ends";
    // The president goes before the callbacks service, which is local and ends with this function,
    // while TearDown comes only afterwards.
    m_pPresidente.reset();
}

TEST_F(EconomicPlanningTest, ABattalionIsFormedAtAnIdleBarracksOnlyWhileTheMilitaryReportValuesItsKindThere)
{
    ASSERT_NE(PonerCuartel(), nullptr) << "the home country has a capital";
    const uint32_t uInfanteria = InfanteriaFrancesa();
    const sDefTropa* pDef = m_Sample.m_Defs.GetDefTropas().GetDef(uInfanteria);
    ASSERT_NE(pDef, nullptr);
    // The military report keeps its values by position of the kind, so a kind without a position
    // could not be given one.
    ASSERT_GE(GetIndiceTipoBatallon(pDef->tipo), 0);
    const sRiquezas c = m_pReglas->GetCosteTropa(m_uFrancia, uInfanteria);
    const sRiquezas u = m_pReglas->GetMantenimientoTropa(m_uFrancia, uInfanteria);
    ASSERT_GT(c.iDinero, 0);
    const sRiquezas mucho(100000, 100000, 100000, 100000, 0, 0);
    SJugador& francia = *m_Estado.GetJugador(m_uFrancia);
    // Net production stays ample throughout, so the upkeep never decides. The stock is changed
    // case by case.
    francia.produccionEnTurnoActual = mucho;

    TAIGestionAction batallon(TA_FORMAR_BATALLON, m_uFrancia, MINISTER_ECONOMIC);
    batallon.construye.uIDDonde = kCuartel;
    batallon.construye.uIdxConstruible = uInfanteria;
    // Any value above 0 is enough, even 0.001; 0 and below refuse with 4. When the money is one
    // short the answer is the cost, even with a value of 0, so the cost is checked before the
    // value.
    struct
    {
        float fValor; // the report's value of one more battalion of the kind at the barracks
        uint32_t uPlazas;
        sRiquezas stock;
        uint32_t uStatus;
    } const kCasos[] = {
        {0.25f, 4, mucho, 0},
        {0.001f, 4, mucho, 0},
        {0.0f, 4, mucho, 4},
        {-0.3f, 4, mucho, 4},
        {0.25f, 0, mucho, 4}, // a full barracks
        {0.25f, 4, c - sRiquezas(1, 0, 0, 0, 0, 0), CAIGestion_Economic::kStatusCoste},
        {0.0f, 4, c - sRiquezas(1, 0, 0, 0, 0, 0), CAIGestion_Economic::kStatusCoste},
    };
    for (const auto& caso : kCasos)
    {
        // Value, places and stock are all written for each case, so nothing is carried over from
        // the one before.
        ValorBatallon(pDef->tipo, caso.fValor);
        m_Cuartel.m_uPlazas = caso.uPlazas;
        francia.riquezas = caso.stock;
        EXPECT_EQ(Eco().CheckAction(batallon), caso.uStatus)
            << "value " << caso.fValor << ", places " << caso.uPlazas << ", money " << caso.stock.iDinero;
    }
    // The last case left the stock one money short. It is restored so that the checks below are
    // not answered with the cost.
    francia.riquezas = mucho;
    batallon.construye.uIDDonde = kPuerto;
    EXPECT_EQ(Eco().CheckAction(batallon), 4u) << "no barracks there";
    batallon.construye.uIDDonde = kCuartel;
    ValorBatallon(pDef->tipo, 0.25f);
    // The report now has values for two kinds at the same barracks. The one of the infantry still
    // decides, and the action stays accepted.
    ValorBatallon(0x10, 0.9f);
    EXPECT_EQ(Eco().CheckAction(batallon), 0u) << "another kind's value";

    // Accepted: an action on the capital's barracks, which forms one battalion a turn.
    ConstruirYComprobar(batallon, c, u);
}

TEST_F(EconomicPlanningTest, TheCountrysPlanRecruitsTheBattalionsItsBarracksFormWhereTheReportValuesThem)
{
    ASSERT_NE(PonerCuartel(), nullptr);
    const CCampaignDefs& defs = m_Sample.m_Defs;
    // The troops a barracks can form are asked of this generator, which works with the planning
    // rules and with the map where the barracks stands.
    svcGeneradorTropas::SServicios s;
    s.pEstado = &m_Estado;
    s.pReglas = m_pReglas.get();
    s.pMapa = &m_Mapa;
    s.pDefTropas = &defs.GetDefTropas();
    svcGeneradorTropas generador(s);
    // Registered before the president is built inside the loop, so that its minister finds it.
    Servicio<svcGeneradorTropas>(&generador);
    SJugador& francia = *m_Estado.GetJugador(m_uFrancia);
    francia.produccionEnTurnoActual = sRiquezas(100000, 100000, 100000, 100000, 0, 0);
    const uint32_t uInfanteria = InfanteriaFrancesa();
    const uint32_t dwTipo = defs.GetDefTropas().GetDef(uInfanteria)->tipo;
    const sRiquezas c = m_pReglas->GetCosteTropa(m_uFrancia, uInfanteria);

    // The same country is planned twice, once with a battalion worth nothing and once worth 0.5. A
    // new president for each run clears the locks and spending.
    for (const float fValor : {0.0f, 0.5f})
    {
        m_pPresidente = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, m_Defs));
        Memoria().vecDatosPaises[0].dwFlagsAccionesHabilitadas = 0x01; // battalions only
        // The barracks forms its line troop in France's variant; its leader is no candidate.
        std::vector<uint32_t> tropas;
        // The list is gathered before the value is written, and it has the infantry in both runs.
        // The value is therefore not part of being a candidate; it is the plan's own check that
        // turns the battalion down at 0.
        for (const CAIGestion_Economic::TCandidato& cand : Eco().CountryCandidates(m_uPais))
        {
            EXPECT_EQ(cand.uTipo, 1u);
            EXPECT_EQ(cand.uDonde, kCuartel);
            tropas.push_back(cand.uIdx);
        }
        EXPECT_EQ(tropas, std::vector<uint32_t>{uInfanteria});
        ValorBatallon(dwTipo, fValor);
        // One battalion is all the barracks takes in a turn, so even this large share ends with
        // the cost of a single one spent.
        const sRiquezas gastado = Eco().PlanCountry(m_uPais, sRiquezas(100000, 100000, 100000, 100000, 0, 0));
        const bool bFormado = fValor > 0.0f;
        EXPECT_EQ(gastado, bFormado ? c : sRiquezas()) << fValor;
        EXPECT_EQ(m_pPresidente->GetActionManager().GetActionStack().size(), bFormado ? 1u : 0u) << fValor;
        EXPECT_EQ(m_pPresidente->IsLocked(TA_FORMAR_BATALLON, kCuartel), bFormado) << fValor;
    }
    // The generator is local and is destroyed at the end of this function, before TearDown would
    // reset the president, so the president is let go here.
    m_pPresidente.reset();
}
