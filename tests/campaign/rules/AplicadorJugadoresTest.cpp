// The rule applier's effects that read and change the players' own records, over the sample campaign's
// France and Saxony with the sample's general rules: a rebellion in an annexed country with its seeded
// draws, the wealth an annexation moves, and the income a liberated country's player receives.
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "core/files/FileSystem.h"
#include "core/runtime/Random.h"

#include "campaign/world/military/GestorMilitar.h"
#include "rules/RulesTestSupport.h"
#include "support/CampaignWorldStage.h"
#include "support/FakeGruposMilitares.h"
#include "support/FakeReglasWorld.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class AplicadorJugadoresTest : public CCampaignWorldStage
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bReglas);
        AddSearchPath(m_Dir.Path().string());
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_uSajonia = Jugador("JUG_SAJONIA");
        m_uPaisSajonia = Pais("SAJONIA");
        m_Jugadores.Externo(m_uFrancia, NuevoJugador(m_uFrancia));
        m_Jugadores.Externo(m_uSajonia, NuevoJugador(m_uSajonia));
        m_Mapa.m_JugadoresPais[m_uPaisSajonia] = m_uSajonia;
        m_Mapa.m_Capitales[m_uPaisSajonia] = 7;
        Reglas("");
        CAplicadorReglas::SDefiniciones defs;
        defs.pConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
        defs.pDefJugadores = &m_Sample.m_Defs.GetDefJugadores();
        m_pAplicador = std::make_unique<CAplicadorReglas>(defs);
        ASSERT_TRUE(m_pAplicador->Init(&m_Jugadores, &m_Mapa, &m_Diplomacia, &m_Militar, nullptr, &m_Notificador,
                                       &m_Relaciones, &m_Tecnologias, nullptr, &m_Evaluador, nullptr,
                                       &m_Herederos, nullptr));
    }
    /// The sample's general rules, or the least accepted with the lines given.
    void Reglas(const std::string& texto)
    {
        if (texto.empty())
        {
            ASSERT_TRUE(
                m_Evaluador.LoadReglasGenerales(StrHandle("Game/GameModes/Gestion/Reglas/ReglasGenerales.sb")));
            return;
        }
        m_Dir.Write("generales.sb", std::string(kGeneralesMinimo) + texto);
        ASSERT_TRUE(m_Evaluador.LoadReglasGenerales(StrHandle("generales.sb")));
    }
    /// Saxony's country in France's empire, or back on its own.
    void Anexionada(bool bAnexionada)
    {
        m_Estado.GetDatosMapa().GetPais(m_uPaisSajonia)->state.state = bAnexionada ? 4 : 0;
        if (bAnexionada)
            Record(m_uFrancia).setPaises.Insert(m_uPaisSajonia);
        else
            Record(m_uFrancia).setPaises.Remove(m_uPaisSajonia);
    }

    TempDir m_Dir;
    uint32_t m_uFrancia = 0;
    uint32_t m_uSajonia = 0;
    uint32_t m_uPaisSajonia = 0;
    TRegistroReglas m_Log;
    CEvaluadorReglas m_Evaluador{CEvaluadorReglas::SServicios{}};
    CReglasJugadores m_Jugadores{m_Log};
    CReglasMapa m_Mapa{m_Log};
    CReglasMilitar m_Militar{m_Log};
    CReglasDiplomacia m_Diplomacia{m_Log};
    CReglasRelaciones m_Relaciones{m_Log};
    CReglasTecnologias m_Tecnologias{m_Log};
    CReglasHerederos m_Herederos{m_Log};
    svcNotificadorTurnos m_Notificador{nullptr};
    std::unique_ptr<CAplicadorReglas> m_pAplicador;
};

TEST_F(AplicadorJugadoresTest, ARebellionDrawsInTheStepsOrderAndOnlyWithAChance)
{
    struct SCaso
    {
        const char* szNombre;
        int iDe;
        int iEntre;
        bool bAnexionada;
        bool bRebelion;
        int iSorteos; ///< draws spent
    };
    const SCaso casos[] = {
        {"a sure chance breaks out: chance, country and armies drawn", 1, 1, true, true, 3},
        {"a chance of none draws once and breaks out nowhere", 0, 4, true, false, 1},
        {"an empty chance range draws nothing", 1, 0, true, false, 0},
        {"without an annexed country nothing is drawn", 1, 1, false, false, 0},
    };
    const std::string sFrancia = std::to_string(m_uFrancia);
    const std::string sRebelde = "guerra " + std::to_string(m_uSajonia) + " " + sFrancia + " 0 1 1 0";
    const std::string sAviso = "aviso " + sFrancia + " " + sFrancia + " 3 NG_REBELION [" +
                               std::to_string(Record(m_uFrancia).uIdxIDDef) + "," +
                               std::to_string(m_uPaisSajonia + 1000) + "]";
    for (const SCaso& caso : casos)
    {
        Reglas(".CAPACIDAD_PROVINCIAS [ .MAX_EJERCITOS 1 ]\n.SALDO_NEGATIVO [ .PROBABILIDAD_REBELION [ .DE " +
               std::to_string(caso.iDe) + " .ENTRE " + std::to_string(caso.iEntre) + " ] ]");
        Anexionada(caso.bAnexionada);
        // The draw that follows those spent, from the same seed.
        RandomSetSeed(11);
        for (int i = 0; i < caso.iSorteos; ++i)
            RandomRange(0, 1000);
        const int iSiguiente = RandomRange(0, 1000);

        m_Log.clear();
        RandomSetSeed(11);
        EXPECT_EQ(m_pAplicador->ComprobarRebelion(m_uFrancia), caso.bRebelion) << caso.szNombre;
        EXPECT_EQ(RandomRange(0, 1000), iSiguiente) << caso.szNombre;
        // No troop definitions are given here: war and notice, no army.
        EXPECT_EQ(m_Log, (caso.bRebelion ? TRegistroReglas{sRebelde, sAviso} : TRegistroReglas{})) << caso.szNombre;
    }
}

TEST_F(AplicadorJugadoresTest, ARebellionRaisesTheCountrysArmyInItsCapitalThroughTheMilitaryService)
{
    // The real military service over the state, with record-backed group procs, and troop definitions.
    svcGestorMilitar::SServicios servicios;
    servicios.pEstado = &m_Estado;
    servicios.pDefTropas = &m_Sample.m_Defs.GetDefTropas();
    servicios.pConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
    svcGestorMilitar militar(servicios);
    RegistrarFakeGrupos();
    ASSERT_TRUE(militar.Init(m_pRaiz, nullptr, &m_Diplomacia));
    CAplicadorReglas::SDefiniciones defs;
    defs.pConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
    defs.pDefTropas = &m_Sample.m_Defs.GetDefTropas();
    m_pAplicador.reset(); // its name is this one's
    CAplicadorReglas aplicador(defs);
    ASSERT_TRUE(aplicador.Init(&m_Jugadores, &m_Mapa, &m_Diplomacia, &militar, nullptr, &m_Notificador,
                               &m_Relaciones, &m_Tecnologias, nullptr, &m_Evaluador, nullptr, &m_Herederos,
                               nullptr));
    const uint32_t uMisnia = Provincia("MISNIA");
    m_Mapa.m_Capitales[m_uPaisSajonia] = uMisnia;
    m_Mapa.m_IdxPaises[m_uPaisSajonia] = m_Estado.GetDatosMapa().GetPais(m_uPaisSajonia)->uIdxIDDefThis;
    Reglas(".CAPACIDAD_PROVINCIAS [ .MAX_EJERCITOS 1 ]\n"
           ".SALDO_NEGATIVO [ .PROBABILIDAD_REBELION [ .DE 1 .ENTRE 1 ] ]");
    Anexionada(true);

    ASSERT_TRUE(aplicador.ComprobarRebelion(m_uFrancia));
    // Saxony's player holds one army in Dresden's province: its general leading Saxon infantry up to his
    // number of troops.
    ASSERT_EQ(Record(m_uSajonia).setEjercitos.GetCount(), 1u);
    const SEjercito& ejercito = *m_Estado.GetEjercito(Record(m_uSajonia).setEjercitos.GetAt(0));
    EXPECT_EQ(militar.GetIDProvinciaEfectivo(ejercito.uIDMando, 0), uMisnia);
    const uint32_t uIdxSajonia = m_Estado.GetDatosMapa().GetPais(m_uPaisSajonia)->uIdxIDDefThis;
    const svcDefTropas& tropas = m_Sample.m_Defs.GetDefTropas();
    EXPECT_EQ(m_Estado.GetBatallon(ejercito.uIDMando)->uIdxIDDef,
              tropas.GetIdxDefPaisPorTipo(0x40000, uIdxSajonia));
    const sDefTropa* pGeneral = tropas.GetDef(m_Estado.GetBatallon(ejercito.uIDMando)->uIdxIDDef);
    ASSERT_NE(pGeneral, nullptr);
    EXPECT_EQ(ejercito.setBatallones.GetCount(), pGeneral->uMaxTropas);
    for (const uint32_t uID : ejercito.setBatallones)
        EXPECT_EQ(m_Estado.GetBatallon(uID)->uIdxIDDef, tropas.GetIdxDefPaisPorTipo(1, uIdxSajonia));
    militar.Shutdown();
    SFakeGrupos::Limpiar();
}

TEST_F(AplicadorJugadoresTest, AnnexationMovesTheLosersWealthByTheSamplesShares)
{
    struct SCaso
    {
        bool bDiplomatica;
        int32_t iDinero; ///< France's money afterwards
    };
    // The sample takes half of the loser's wealth by force and three quarters by treaty, truncated.
    for (const SCaso& caso : {SCaso{false, 1000 + 151}, SCaso{true, 1000 + 227}})
    {
        Record(m_uFrancia).riquezas = sRiquezas(1000, 0, 0, 0, 0, 0);
        Record(m_uSajonia).riquezas = sRiquezas(303, 11, 0, 0, 0, 0);
        m_pAplicador->TransferirRiquezas(m_uFrancia, m_uSajonia, caso.bDiplomatica);
        EXPECT_EQ(Record(m_uFrancia).riquezas.Get(0), caso.iDinero) << caso.bDiplomatica;
        EXPECT_EQ(Record(m_uFrancia).riquezas.Get(1), caso.bDiplomatica ? 8 : 5) << caso.bDiplomatica;
        EXPECT_EQ(Record(m_uSajonia).riquezas, sRiquezas()) << "the loser is charged all it had";
    }
    // A player that does not exist moves nothing.
    Record(m_uSajonia).riquezas = sRiquezas(303, 0, 0, 0, 0, 0);
    m_pAplicador->TransferirRiquezas(999, m_uSajonia, false);
    EXPECT_EQ(Record(m_uSajonia).riquezas.Get(0), 303);
}

TEST_F(AplicadorJugadoresTest, ALiberatedMinorCountrysPlayerIsPaidByItsGovernment)
{
    const sDefJugador* pDef = m_Sample.m_Defs.GetDefJugadores().GetDef(Record(m_uSajonia).uIdxIDDef);
    ASSERT_NE(pDef, nullptr);
    struct SCaso
    {
        const char* szGobierno;
        float fFactor; ///< the sample's, 0 for a government it does not list
    };
    for (const SCaso& caso : {SCaso{"LTEXT_RAMA_I", 0.5f}, SCaso{"LTEXT_RAMA_IIIC", 0.7f}, SCaso{"OTRO", 0.0f}})
    {
        // The first level is current; its history entry names the government.
        Record(m_uSajonia).hNivelTecnologias = StrHandle("LTEXT_RAMA_I");
        Record(m_uSajonia).vHistorialNiveles.assign(1, StrHandle(caso.szGobierno));
        Record(m_uSajonia).riquezas = sRiquezas();
        Record(m_uFrancia).riquezas = sRiquezas();
        m_pAplicador->AplicarLiberacionPais(m_uFrancia, m_uFrancia, m_uPaisSajonia);
        EXPECT_EQ(Record(m_uSajonia).riquezas, pDef->recursos * caso.fFactor) << caso.szGobierno;
        EXPECT_EQ(Record(m_uFrancia).riquezas, sRiquezas()) << "the captor gains nothing";
    }
}
} // namespace
