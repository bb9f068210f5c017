// The rule applier against a recording world: the calls it makes, in order, for each event.
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/turn/driver/NotificadorTurnos.h"

#include "rules/RulesTestSupport.h"
#include "support/FakeReglasWorld.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Checks the applier through the text lines its services write to the shared m_Log, so both the
// calls and their order count. The constructor does not call Init: each test first sets its rules
// and world, then starts the applier with all the services or with some left out.
class AplicadorReglasTest : public RulesTest
{
protected:
    // Players 1, 2 and 3 exist in every test; tests that need an eliminated or minor player add 4
    // or 5. The services take m_Log, which is therefore declared first.
    AplicadorReglasTest()
        : m_Evaluador(CEvaluadorReglas::SServicios{}), m_Jugadores(m_Log), m_Relaciones(m_Log),
          m_Diplomacia(m_Log), m_Comercio(m_Log), m_Quests(m_Log), m_Herederos(m_Log), m_Tecnologias(m_Log),
          m_Construcciones(m_Log), m_Mapa(m_Log), m_Militar(m_Log)
    {
        for (uint32_t uID : {1u, 2u, 3u})
            m_Jugadores.Nuevo(uID);
    }

    // Appends the lines to the least set of rules the evaluator accepts. A failed ASSERT here
    // leaves only this helper, so the calling test would still run on.
    void Reglas(const std::string& extra)
    {
        ASSERT_TRUE(m_Evaluador.LoadReglasGenerales(Fichero("generales.sb", std::string(kGeneralesMinimo) + extra)));
    }
    // Gives every service except the last, the conflict evaluator, which the applier can act
    // without. The result is returned so that the caller can stop the test with ASSERT_TRUE.
    bool Iniciar()
    {
        return m_Aplicador.Init(&m_Jugadores, &m_Mapa, &m_Diplomacia, &m_Militar, &m_Comercio, &m_Notificador,
                                &m_Relaciones, &m_Tecnologias, &m_Construcciones, &m_Evaluador, &m_Quests,
                                &m_Herederos, nullptr);
    }

    TRegistroReglas m_Log;
    CEvaluadorReglas m_Evaluador;
    CReglasJugadores m_Jugadores;
    CReglasRelaciones m_Relaciones;
    CReglasDiplomacia m_Diplomacia;
    CReglasComercio m_Comercio;
    CReglasQuests m_Quests;
    CReglasHerederos m_Herederos;
    CReglasTecnologias m_Tecnologias;
    CReglasConstrucciones m_Construcciones;
    CReglasMapa m_Mapa;
    CReglasMilitar m_Militar;
    svcNotificadorTurnos m_Notificador{nullptr};
    // Declared after the services and the notifier, so it is destroyed before them.
    CAplicadorReglas m_Aplicador{CAplicadorReglas::SDefiniciones{}};
};

TEST_F(AplicadorReglasTest, TurnHooksRunInOrderAndStopOnceUnregistered)
{
    ASSERT_TRUE(Iniciar());
    m_Jugadores.m_uHumano = 1;
    // A friendship of 1.5 with player 2 comes out as a hostility change of -1.5. Player 2 is not
    // the human player, and its end of turn adds no line.
    m_Comercio.m_Amistad = {{2, 1.5f}};
    m_Aplicador.OnInicioTurnoJugador(1);
    m_Aplicador.OnFinTurnoJugador(1);
    m_Aplicador.OnFinTurnoJugador(2);
    EXPECT_EQ(m_Log, (TRegistroReglas{"hostilidad 1 2 -1.5 0", "provincias -1", "iconos 2", "rutas 1 0",
                                      "visibilidad"}));

    m_Aplicador.Unregister();
    // The second call checks that unregistering twice does no harm.
    m_Aplicador.Unregister();
    EXPECT_FALSE(m_Aplicador.IsInit());
    m_Log.clear();
    m_Aplicador.OnInicioTurnoJugador(1);
    m_Aplicador.OnFinTurnoJugador(1);
    const sMsg msg = sMsg::Make(0, 1, 3, 7, 0);
    m_Aplicador.OnMessage(&msg);
    m_Aplicador.OnEdificioConstruido(1, 2, 3);
    EXPECT_TRUE(m_Log.empty());
    // The name stays registered: a second Init succeeds again.
    EXPECT_TRUE(Iniciar());
}

TEST_F(AplicadorReglasTest, WithoutEveryServiceItsEffectsWait)
{
    // Capturing starts before Init, because Init is what logs the missing services.
    LogCapture log;
    // As the campaign logic starts it while the map and military services are not built.
    ASSERT_TRUE(m_Aplicador.Init(&m_Jugadores, nullptr, &m_Diplomacia, nullptr, &m_Comercio, &m_Notificador,
                                 &m_Relaciones, &m_Tecnologias, &m_Construcciones, &m_Evaluador, &m_Quests,
                                 &m_Herederos, nullptr));
    // Init succeeds without the map and military services, so IsInit alone does not mean that
    // effects are applied; IsActivo tells that.
    EXPECT_TRUE(m_Aplicador.IsInit());
    EXPECT_FALSE(m_Aplicador.IsActivo());
    EXPECT_TRUE(log.Contains("rule applier: no effects until it has map, military"));
    m_Jugadores.m_uHumano = 1;
    m_Comercio.m_Amistad = {{2, 1.5f}};
    m_Aplicador.OnInicioTurnoJugador(1);
    m_Aplicador.OnFinTurnoJugador(1);
    m_Aplicador.OnEdificioConstruido(1, 2, 3);
    m_Aplicador.OnCambioNivel(1, 0);
    EXPECT_FALSE(m_Aplicador.ComprobarRebelion(1));
    EXPECT_TRUE(m_Log.empty());

    // Given them all, it acts.
    ASSERT_TRUE(Iniciar());
    EXPECT_TRUE(m_Aplicador.IsActivo());
    m_Aplicador.OnInicioTurnoJugador(1);
    EXPECT_FALSE(m_Log.empty());
}

TEST_F(AplicadorReglasTest, WithoutTradeBuildingQueueOrQuestsOnlyTheirPartsAreSkipped)
{
    LogCapture log;
    ASSERT_TRUE(m_Aplicador.Init(&m_Jugadores, &m_Mapa, &m_Diplomacia, &m_Militar, nullptr, &m_Notificador,
                                 &m_Relaciones, &m_Tecnologias, nullptr, &m_Evaluador, nullptr, &m_Herederos,
                                 nullptr));
    EXPECT_TRUE(m_Aplicador.IsActivo());
    EXPECT_TRUE(log.Contains("rule applier: acting without trade, building queue, quests, conflict evaluator"));
    m_Jugadores.m_uHumano = 1;
    // Init was not given this queue, so its pending building must not lead to any "cancelar" line.
    m_Construcciones.m_Pendientes = {{2, 7, 0}};
    m_Aplicador.OnInicioTurnoJugador(1);
    m_Aplicador.OnFinTurnoJugador(1);
    m_Aplicador.OnCambioNivel(1, 2);
    m_Aplicador.ActivarCelulaResistencia(1, 7);
    m_Aplicador.AplicarLiberacionPais(2, 2, 30);
    // The next check reads six entries, so a shorter log has to stop the test here.
    ASSERT_GE(m_Log.size(), 6u);
    EXPECT_EQ((TRegistroReglas{m_Log.begin(), m_Log.begin() + 6}),
              (TRegistroReglas{"provincias -1", "iconos 2", "visibilidad", "id_nivel 1 2", "nivel 1 2",
                               "herederos 1 NIVEL"}));
    // rfind with position 0 matches only at the start of the line, so this rejects route and
    // cancellation calls wherever they come in the log.
    for (const std::string& linea : m_Log)
        EXPECT_TRUE(linea.rfind("rutas", 0) != 0 && linea.rfind("cancelar", 0) != 0) << linea;
}

TEST_F(AplicadorReglasTest, FriendshipIsSummedPerPlayerAndSkipsWars)
{
    ASSERT_TRUE(Iniciar());
    m_Comercio.m_Amistad = {{3, -2.0f}, {2, 2.0f}};
    // The war drops player 3's -2, leaving only player 2's 2, which is applied as -2.
    m_Relaciones.m_Guerras = {{1, 3}};
    m_Aplicador.AplicarAmistadPorTurno(1);
    EXPECT_EQ(m_Log, (TRegistroReglas{"hostilidad 1 2 -2 0"}));

    m_Log.clear();
    // Player 4 is in no war here, so it is the elimination that keeps the log empty.
    m_Jugadores.Nuevo(4).m_bEliminado = true;
    m_Aplicador.AplicarAmistadPorTurno(4);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(AplicadorReglasTest, WonQuestsLowerHostilityTowardsEveryOtherPlayer)
{
    ASSERT_TRUE(Iniciar());
    m_Jugadores.Nuevo(4).m_bEliminado = true;
    // Quest 10 alone has an effect: 11 gives 0, and the 9 of quest 12 does not count because it is
    // not won. Player 4 gets the -3 although eliminated.
    m_Quests.m_Quests[10].m_Recompensas.incrementoProduccion.iSumaSimpatia = 3;
    m_Quests.m_Quests[11].m_Recompensas.incrementoProduccion.iSumaSimpatia = 0;
    m_Quests.m_Quests[12].m_bGanado = false;
    m_Quests.m_Quests[12].m_Recompensas.incrementoProduccion.iSumaSimpatia = 9;
    m_Aplicador.AplicarHostilidadQuests(2);
    EXPECT_EQ(m_Log, (TRegistroReglas{"hostilidad 2 1 -3 0", "hostilidad 2 3 -3 0", "hostilidad 2 4 -3 0"}));
}

TEST_F(AplicadorReglasTest, LiberationAnswers)
{
    ASSERT_TRUE(Iniciar());
    m_Jugadores.Nuevo(4).m_bEliminado = true;
    m_Aplicador.LiberarPaisConTraicion(2, 3);
    m_Aplicador.LiberarPaisNeutral(1, 3);
    // Betrayal first resets relations and declares war, while the neutral release changes
    // hostility only. Both lists leave out the acting player and the eliminated player 4. The
    // amount is a negated zero, which prints as -0.
    EXPECT_EQ(m_Log, (TRegistroReglas{"reset 2 3", "guerra 2 3 0 1 1 1", "hostilidad_lista 2 [1,3] -0 0",
                                      "hostilidad_lista 1 [2,3] -0 0"}));
}

TEST_F(AplicadorReglasTest, WarByAGreatPowerOnAMinorCountryOnly)
{
    ASSERT_TRUE(Iniciar());
    m_Jugadores.Nuevo(5).m_bPotencia = false;
    // Both are cases without effect: 1 and 2 are both great powers, and in the second call the
    // minor country is the one declaring.
    m_Aplicador.OnDeclaracionGuerra(1, 2);
    m_Aplicador.OnDeclaracionGuerra(5, 1);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(AplicadorReglasTest, LevelChangeCallsInOrder)
{
    ASSERT_TRUE(Iniciar());
    m_Jugadores.Nuevo(4).m_bEliminado = true;
    m_Aplicador.OnCambioNivel(1, 2);
    // No level definitions: no government building, but research state, heirs and affinity still follow.
    ASSERT_GE(m_Log.size(), 3u);
    EXPECT_EQ(m_Log[0], "id_nivel 1 2");
    EXPECT_EQ(m_Log[1], "nivel 1 2");
    EXPECT_EQ(m_Log[2], "herederos 1 NIVEL");
}

TEST_F(AplicadorReglasTest, GovernmentBuildingNoticeCodes)
{
    const std::pair<const char*, const char*> casos[] = {
        {"SENADO", "NG_EDIFICIO_GOBIERNO_SISTEMAS_DEMOCRATICOS"},
        {"PALACIO", "NG_EDIFICIO_GOBIERNO_MONARQUIA_ABSOLUTA"},
        {"PARLAMENTO", "NG_EDIFICIO_GOBIERNO_MONARQUIA_PARLAMENTARIA"},
        {"ARCO_TRIUNFO", "NG_EDIFICIO_GOBIERNO_ABSOLUTISMO"},
    };
    for (const auto& [szEdificio, szCodigo] : casos)
        EXPECT_EQ(CAplicadorReglas::GetNotificacionEdificioGobierno(StrHandle(szEdificio)), StrHandle(szCodigo))
            << szEdificio;
    // A building outside the four gives an empty handle, which tests as false.
    EXPECT_FALSE(CAplicadorReglas::GetNotificacionEdificioGobierno(StrHandle("CUARTEL")));
}

TEST_F(AplicadorReglasTest, SiegeRaisesRebelsOnlyPastTheThreshold)
{
    Reglas(".CAPACIDAD_PROVINCIAS [ .MAX_EJERCITOS 2 ] .ASEDIOS [ .REBELIONES [ .MAX_EJERCITOS_REBELDES 3 ] ]");
    ASSERT_TRUE(Iniciar());
    CReglasProvincia& provincia = m_Mapa.NuevaProvincia(7);
    // The rebels belong to the province's initial owner: player 3 is the one that goes to war with
    // player 1, and country 30 appears in the notice as 1030.
    provincia.m_uJugadorInicial = 3;
    provincia.m_uPaisInicial = 30;
    provincia.m_fResistencia = -1e-6f; // the siege anger of the rules is 0 here
    m_Aplicador.AplicarAsedios(1);
    EXPECT_TRUE(m_Log.empty());

    provincia.m_fResistencia = -0.5f;
    m_Aplicador.AplicarAsedios(1);
    // After the war and the notice the province is calmed, as the last step.
    EXPECT_EQ(m_Log, (TRegistroReglas{"guerra 3 1 0 1 1 0", "aviso 1 1 3 NG_ASEDIOREBELION_AJENA [0,1030]",
                                      "calma 7"}));
}

TEST_F(AplicadorReglasTest, NoSiegeRuleWithoutRebelArmies)
{
    Reglas(".CAPACIDAD_PROVINCIAS [ .MAX_EJERCITOS 0 ] .ASEDIOS [ .REBELIONES [ .MAX_EJERCITOS_REBELDES 3 ] ]");
    ASSERT_TRUE(Iniciar());
    // Far below the -0.5 that raised rebels in the previous test, yet an army limit of 0 keeps the
    // siege rule from acting.
    m_Mapa.NuevaProvincia(7).m_fResistencia = -10.0f;
    m_Aplicador.AplicarAsedios(1);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(AplicadorReglasTest, FoodShortageWalksTheDisbandingList)
{
    Reglas(".SALDO_NEGATIVO [ .MAX_EFECTIVOS_LICENCIADOS_ALARMA_COMIDA 4 ]");
    ASSERT_TRUE(Iniciar());
    // Army 50 (commander 51) still holds battalion 52; army 60 (commander 61) holds only 62, far from home.
    m_Militar.m_Ejercitos[50].m_uMando = 51;
    m_Militar.m_Ejercitos[50].m_Batallones = {52, 53};
    m_Militar.m_Ejercitos[50].m_bPropia = true;
    m_Militar.m_Ejercitos[60].m_uMando = 61;
    m_Militar.m_Ejercitos[60].m_Batallones = {62};
    m_Militar.m_Tipos = {{51, 0x40000}, {61, 0x80000}, {70, 0x100000}};
    m_Militar.m_Transportes = {{90, 50}};
    // The first number tells ships (1) from land units (0). Ship 90 is passed over because it
    // carries army 50, and commander 51 because he still leads battalions. Ship 91, battalion 62
    // with its commander 61, and battalion 52 add up to the limit of 4, and 53 stays.
    m_Militar.m_Licenciables = {{1, 90}, {0, 51}, {1, 91}, {0, 62}, {0, 52}, {0, 70}, {0, 53}};
    m_Aplicador.LicenciarPorAlarmaComida(1);
    // Each notice precedes the disbanding it announces. For land units it names the army's
    // commander, not the battalion: 51 for battalion 52. Army 60 loses its only battalion, so it
    // is dissolved whole.
    EXPECT_EQ(m_Log, (TRegistroReglas{"aviso 1 1 3 NG_LICENCIA_BARCO [91]", "licenciar_barco 91",
                                      "aviso 1 1 3 NG_LICENCIA_MANDO_UNIDAD [61]", "disolver 60",
                                      "aviso 1 1 3 NG_LICENCIA_UNIDAD [51]", "licenciar 52"}));
}

TEST_F(AplicadorReglasTest, FoodShortageWithNoLimitDisbandsNothing)
{
    // A limit of 0 means that none are disbanded, not that there is no limit; ship 91 and
    // battalion 62 are both lost in the previous test.
    Reglas(".SALDO_NEGATIVO [ .MAX_EFECTIVOS_LICENCIADOS_ALARMA_COMIDA 0 ]");
    ASSERT_TRUE(Iniciar());
    m_Militar.m_Licenciables = {{1, 91}, {0, 62}};
    m_Aplicador.LicenciarPorAlarmaComida(1);
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(AplicadorReglasTest, RelocatedBattalionsFillThePlacesThenAreDisbanded)
{
    ASSERT_TRUE(Iniciar());
    // Two places for three battalions: 52 and 53 are quartered in building 5, 54 finds no room and
    // is disbanded, and commander 51 goes last.
    m_Mapa.NuevoEdificio(5).m_uPlazas = 2;
    m_Mapa.NuevoEdificio(6).m_uPlazas = 0;
    m_Militar.m_Ejercitos[50].m_uMando = 51;
    m_Militar.m_Ejercitos[50].m_Batallones = {52, 53, 54};
    m_Aplicador.AplicarAnexionDiplomatica(1, 2, 20, {50}, {});
    const TRegistroReglas esperado = {"acuartelar 5 52", "acuartelar 5 53", "licenciar 54", "licenciar 51"};
    TRegistroReglas reubicacion;
    // The annexation logs other calls too, so only quartering and disbanding lines are kept, in
    // their order.
    for (const std::string& linea : m_Log)
        if (linea.rfind("acuartelar", 0) == 0 || linea.rfind("licenciar", 0) == 0)
            reubicacion.push_back(linea);
    EXPECT_EQ(reubicacion, esperado);
    // Visibility is refreshed once all the other changes have been made.
    EXPECT_EQ(m_Log.back(), "visibilidad");
}
} // namespace
