// The situation reports: kinds, life cycle, the battalion-kind index, the getters over absent keys, the
// economic report's country lookup and other players' data, and each update starting from an empty record.
#include "campaign_ai/reports/DiplomaticReport.h"
#include "campaign_ai/reports/EconomicReport.h"
#include "campaign_ai/reports/MilitarReport.h"
#include "campaign_ai/reports/TechnologicReport.h"

#include "campaign/turn/driver/AIGestionControl.h"
#include "core/files/FileSystem.h"
#include "support/FakeAIPresident.h"
#include "support/TempDir.h"

#include "campaign_ai/reports/ReportTestAccess.h"

#include <gtest/gtest.h>

namespace
{
/// Hands out the presidents set by player.
class CReportsFakeControl final : public IAIGestionControl
{
public:
    bool IsInicializado() const override { return true; }
    CAIGestionJugadorBase* GetControlador(uint32_t) override { return nullptr; }
    const CAIGestionJugadorBase* GetControlador(uint32_t) const override { return nullptr; }
    void FinTurnoJugador() override {}
    bool IsStartTurnOfJugPending() const override { return false; }
    uint32_t NotificarMensajeEmergente(uint32_t, uint32_t, uint32_t) override { return 0; }
    void SalirAlMenu() override {}
    void ReanudarTurnos() override {}
    CEvaluadorConflictos* GetEvaluadorConflictos() override { return nullptr; }
    bool IsConIA() const override { return true; }
    void CambiarPaisJugador(uint32_t, uint32_t) override {}
    // A player who was not added gets null, which is how the tests stand for a player without a
    // president.
    ICampaignAIPresident* GetPresidente(uint32_t uIDJugador) override
    {
        const auto it = m_Presidentes.find(uIDJugador);
        return it != m_Presidentes.end() ? it->second : nullptr;
    }

    // The pointers are not owned; the test keeps each president alive while the control is in use.
    std::map<uint32_t, ICampaignAIPresident*> m_Presidentes;
};

// Gives the reports an owner whose kind is MINISTER_MILITAR, though it is a fake and not the real
// military minister.
class ReportsTest : public CAIGestionStage
{
protected:
    CFakeAIMinister m_Ministro{MINISTER_MILITAR};
};
} // namespace

TEST(ReportKindsTest, BattalionKindIndexes)
{
    // The index is the flag's place in kTiposBatallon and not its bit number: 0x10 comes before
    // 0x1.
    EXPECT_EQ(GetIndiceTipoBatallon(0x10), 0);
    EXPECT_EQ(GetIndiceTipoBatallon(0x1), 1);
    EXPECT_EQ(GetIndiceTipoBatallon(0x400000), 11);
    EXPECT_EQ(GetIndiceTipoBatallon(0x100000), 21);
    // A single valid bit that is not in the table answers -1, the same as no bit at all.
    EXPECT_EQ(GetIndiceTipoBatallon(0x40), -1);
    EXPECT_EQ(GetIndiceTipoBatallon(0), -1);
    // Going through the whole table also shows that no flag is repeated, since a second entry
    // would answer with the index of the first.
    for (uint32_t i = 0; i < kNumTiposBatallon; ++i)
        EXPECT_EQ(GetIndiceTipoBatallon(kTiposBatallon[i]), static_cast<int32_t>(i));
}

TEST_F(ReportsTest, KindsAndLifeCycle)
{
    CAIGestion_DiplomaticReport diplomatico;
    CAIGestion_TechnologicReport tecnologico;
    CAIGestion_EconomicReport economico;
    CAIGestion_MilitarReport militar;
    // Each report knows its kind from construction, before any Init.
    EXPECT_EQ(militar.GetTipo(), MINISTER_MILITAR);
    EXPECT_EQ(diplomatico.GetTipo(), MINISTER_DIPLOMATIC);
    EXPECT_EQ(economico.GetTipo(), MINISTER_ECONOMIC);
    EXPECT_EQ(tecnologico.GetTipo(), MINISTER_TECHNOLOGIC);

    EXPECT_FALSE(militar.IsInitialised());
    EXPECT_TRUE(militar.Init(&m_Ministro));
    // The diplomatic and technologic reports accept the military fake as their owner, so Init does
    // not insist on a matching kind.
    EXPECT_TRUE(diplomatico.Init(&m_Ministro));
    EXPECT_TRUE(tecnologico.Init(&m_Ministro));
    EXPECT_TRUE(militar.IsInitialised());
    militar.Release();
    diplomatico.Release();
    EXPECT_FALSE(militar.IsInitialised());
    EXPECT_FALSE(diplomatico.IsInitialised());

    // GetData gives only a const view, so the cast is needed to put something in the record; the
    // report itself is not const. The entry shows that Release empties the data and does not just
    // drop the owner.
    const_cast<TAIGestionTechnologicReport*>(tecnologico.GetData())->m_TecnologiasInvestigables.insert(3);
    tecnologico.Release();
    EXPECT_FALSE(tecnologico.IsInitialised());
    EXPECT_TRUE(tecnologico.GetData()->m_TecnologiasInvestigables.empty());

    // The economic report takes a file name, and making a handle from text needs the table, so it
    // is up only around these checks.
    StrHandleTableInit();
    EXPECT_FALSE(economico.Init(&m_Ministro, StrHandle()));             // no file named
    EXPECT_FALSE(economico.Init(&m_Ministro, StrHandle("no/such.sb"))); // a file that does not load
    // A failed Init leaves the report uninitialised, whether the name was empty or the file could
    // not be loaded.
    EXPECT_FALSE(economico.IsInitialised());
    StrHandleTableShutdown();
}

TEST_F(ReportsTest, MilitaryGettersAnswerZeroForAbsentKeys)
{
    CAIGestion_MilitarReport report;
    TAIGestionMilitarReport& datos = CAIGestionReportTestAccess::Data(report);
    // One entry is filled in each table, with a different value each time, so a getter that reads
    // the wrong table gives a wrong number.
    TDatosBatallones& cuartel = datos.datosBatallones[50];
    cuartel.mejoraEstadoMilitar.vBatallones[0] = 0.7f;
    cuartel.mejoraEstadoMilitar.vBatallones[1] = 0.3f;
    datos.datosBarcos[60].mejoraEstadoMilitar.vBarcos[2] = 0.9f;
    datos.datosCuarteles[50] = 2.0f;
    datos.datosPuertos[60] = 3.0f;
    datos.mejoraBatallones[7] = 4.0f;
    datos.mejoraBarcos[8] = 5.0f;

    // The getter turns the flag into an index first: 0x10 reads slot 0 and 0x1 reads slot 1.
    EXPECT_EQ(report.GetPreferenciaBatallon(0x10, 50), 0.7f);
    EXPECT_EQ(report.GetPreferenciaBatallon(0x1, 50), 0.3f);
    // The index of this flag is -1, so the getter has to stop before it uses it on the slots.
    EXPECT_EQ(report.GetPreferenciaBatallon(0x40, 50), 0.0f); // a flag outside the table
    EXPECT_EQ(report.GetPreferenciaBatallon(0x10, 51), 0.0f);
    EXPECT_EQ(report.GetPreferenciaBarco(2, 60), 0.9f);
    // The port exists but this slot was never set; the next line asks for a port that does not
    // exist. Both answer 0.
    EXPECT_EQ(report.GetPreferenciaBarco(3, 60), 0.0f);
    EXPECT_EQ(report.GetPreferenciaBarco(0, 61), 0.0f);
    EXPECT_EQ(report.GetValorCuartel(50), 2.0f);
    EXPECT_EQ(report.GetValorPuerto(60), 3.0f);
    EXPECT_EQ(report.GetMejoraBatallon(7), 4.0f);
    EXPECT_EQ(report.GetMejoraBarco(8), 5.0f);
    EXPECT_EQ(report.GetValorCuartel(1), 0.0f);
    EXPECT_EQ(report.GetValorPuerto(1), 0.0f);
    EXPECT_EQ(report.GetMejoraBatallon(1), 0.0f);
    EXPECT_EQ(report.GetMejoraBarco(1), 0.0f);

    datos.nivelDefensivo = 0.5f;
    datos.puedoConstruirBatallon[3] = true;
    // An update empties the whole record before computing anything, so values set by hand cannot
    // survive into the new one.
    report.Update(false);
    EXPECT_TRUE(report.GetData()->datosBatallones.empty());
    EXPECT_TRUE(report.GetData()->mejoraBarcos.empty());
    EXPECT_EQ(report.GetData()->nivelDefensivo, 0.0f);
    EXPECT_FALSE(report.GetData()->puedoConstruirBatallon[3]);
    // The getter reads the current record, so barracks 50, worth 2.0 before the update, is now
    // unknown.
    EXPECT_EQ(report.GetValorCuartel(50), 0.0f);
}

TEST_F(ReportsTest, EconomicCountryLookupAndUpdate)
{
    CAIGestion_EconomicReport report;
    TAIGestionEconomicReport& datos = CAIGestionReportTestAccess::Data(report);
    datos.reportPaises.resize(3);
    datos.reportPaises[0].uIDPais = 4;
    datos.reportPaises[1].uIDPais = 6;
    // Country 6 appears twice, and only the second entry has an importance, to tell the two apart.
    datos.reportPaises[2].uIDPais = 6;
    datos.reportPaises[2].fPorcentajeImportancia = 0.5f;
    datos.reportConstruccionesPaises.resize(1);
    datos.rutasTerrestres[{1, 2}] = 1;

    // The lookup answers with the first match, so the duplicate at index 2 is never reached.
    EXPECT_EQ(report.GetPaisReport(6), datos.reportPaises.begin() + 1);
    EXPECT_EQ(report.GetPaisReport(4), datos.reportPaises.begin());
    // A missing country gives the end of the report's own vector, so the result has to be compared
    // with that before it is used.
    EXPECT_EQ(report.GetPaisReport(5), report.GetData()->reportPaises.end());

    // The update runs with true here and with false in the military test, and the old contents go
    // in both cases. It also makes every iterator obtained above invalid.
    report.Update(true);
    EXPECT_TRUE(report.GetData()->reportPaises.empty());
    EXPECT_TRUE(report.GetData()->reportConstruccionesPaises.empty());
    EXPECT_TRUE(report.GetData()->rutasTerrestres.empty());
    // Even with an empty vector the lookup answers its end.
    EXPECT_EQ(report.GetPaisReport(4), report.GetData()->reportPaises.end());
}

TEST_F(ReportsTest, EconomicDataOfAnotherPlayerComesThroughItsPresident)
{
    CReportsFakeControl control;
    // The report finds the control through the service tree, so it has to be registered before the
    // first question about another player.
    m_pTree->AddServiceTo<IAIGestionControl>(m_pRaiz, &control);
    CAIGestion_EconomicReport propio;
    CAIGestion_EconomicReport ajeno;
    CAIGestionReportTestAccess::Data(ajeno).fPorcentajeAhorro = 0.25f;
    CFakeAIPresident otro;
    // The way to the data is control, then president 3, then that president's economic report; the
    // 0.25 set in the other report shows that the whole path was followed.
    otro.m_pEconomicReport = &ajeno;
    control.m_Presidentes[3] = &otro;

    const TAIGestionEconomicReport* pDatos = propio.GetDataJugador(3);
    ASSERT_NE(pDatos, nullptr);
    EXPECT_EQ(pDatos->fPorcentajeAhorro, 0.25f);
    // Nobody was registered for player 2, so the answer is null and not the asking report's own
    // data.
    EXPECT_EQ(propio.GetDataJugador(2), nullptr);
}

TEST_F(ReportsTest, EconomicDefinitionsNeedTheTurnCount)
{
    StrHandleTableInit();
    TempDir carpeta;
    carpeta.Write("ia/informe.sb",
                  ".NUM_TURNOS_EVALUACION_VR 5\n"
                  ".PESOS_IMPORTANCIA_PAIS [ .ANTIGUEDAD_PAIS 0.5 .ZONA_INFLUENCIA 0.25 ]\n");
    carpeta.Write("ia/sin_turnos.sb", ".PESOS_IMPORTANCIA_PAIS [ .ANTIGUEDAD_PAIS 0.5 ]\n");
    AddSearchPath(carpeta.Path().string());
    {
        // The inner block destroys both reports before the files are unmounted and the string
        // table is shut down.
        CAIGestion_EconomicReport report;
        ASSERT_TRUE(report.Init(&m_Ministro, StrHandle("ia/informe.sb")));
        EXPECT_TRUE(report.IsInitialised());
        EXPECT_EQ(report.GetAIDefs().uNumTurnosEvaluacionVR, 5u);
        EXPECT_EQ(report.GetAIDefs().pesosImportanciaPais.fAntiguedad, 0.5f);
        EXPECT_EQ(report.GetAIDefs().pesosImportanciaPais.fZonaInfluencia, 0.25f);
        // A weight missing from the file stays at 0 and does not make Init fail; only the turn
        // count is required.
        EXPECT_EQ(report.GetAIDefs().pesosImportanciaPais.fNivelDesarrollo, 0.0f);

        CAIGestion_EconomicReport sinTurnos;
        EXPECT_FALSE(sinTurnos.Init(&m_Ministro, StrHandle("ia/sin_turnos.sb")));
        // The file does give 0.5 for this weight, but a failed Init leaves none of it in the
        // definitions.
        EXPECT_EQ(sinTurnos.GetAIDefs().pesosImportanciaPais.fAntiguedad, 0.0f);
    }
    UnmountAll();
    StrHandleTableShutdown();
}

TEST_F(ReportsTest, MilitaryForwardersWithoutTheMilitaryMinisterKnowNothing)
{
    // Owned by another kind of minister: no tables, no what-ifs, no definitions.
    CAIGestion_MilitarReport report;
    // The record has an entry for barracks 50, yet the preference asked for 50 below still has to
    // be 0, so the forwarders do not fall back on the report's own data.
    CAIGestionReportTestAccess::Data(report).datosBatallones[50].mejoraEstadoMilitar.vBatallones[0] = 0.7f;
    // The first round runs with no owner at all, the second with the fake. The fake gives
    // MINISTER_MILITAR as its kind, so the kind alone is not enough to get real answers.
    for (CAIGestion_Minister* pMinistro :
         {static_cast<CAIGestion_Minister*>(nullptr), static_cast<CAIGestion_Minister*>(&m_Ministro)})
    {
        if (pMinistro != nullptr)
            report.Init(pMinistro);
        // An unknown distance is -1, which cannot be taken for a real distance of 0, while unknown
        // levels and preferences are simply 0.
        EXPECT_EQ(report.GetDistanciaJugadores(1, 2), -1);
        EXPECT_EQ(report.GetDistanciaJugadores(1), -1);
        EXPECT_EQ(report.GetDistanciaPaises(1, 2), -1);
        EXPECT_EQ(report.GetDistanciaPaises(1), -1);
        EXPECT_EQ(report.GetNivelAtacante(1, {2}), 0.0f);
        EXPECT_EQ(report.GetNivelDefensivo(1, {2}), 0.0f);
        EXPECT_EQ(report.GetNivelDefensivoAtaque(1, {1, 2}), 0.0f);
        EXPECT_EQ(report.GetPreferenciaDefTropa(1, 50), 0.0f);
        EXPECT_EQ(report.GetPreferenciaDefBarco(1, 60), 0.0f);
    }
}
