// The rule applier's effects against a recording world with the rule evaluator reading it: hostility,
// the dispatch tables, rebel armies, transfers, mooring and desertion, each as the calls it makes in order.
#include "AplicadorEfectosFixture.h"

#include "core/runtime/Random.h"

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The amount is the rule's 1.5 times the groups in the province: two groups give 3, logged as -3.
// Player 2 holds both province 7 and its neighbour 8, yet is threatened only once.
TEST_F(AplicadorEfectosTest, PassageThreatsScaleWithGroupsAndStopAtWar)
{
    struct SCaso
    {
        const char* szNombre;
        uint32_t uGrupos;
        // The pair {0, 0} names no player and so stands for peace.
        std::pair<uint32_t, uint32_t> guerra;
        bool bTerceroEliminado;
        TRegistroReglas esperado;
    };
    // In the third case player 1 is at war with player 3 only, but player 2 gets no threat either:
    // one war drops the whole province. Elimination is narrower and removes just that player.
    const SCaso casos[] = {
        {"two groups threaten both neighbours", 2, {0, 0}, false, {"hostilidad 1 2 -3 0", "hostilidad 1 3 -3 0"}},
        {"no group, no threat", 0, {0, 0}, false, {}},
        {"a neighbour at war cancels the province", 1, {1, 3}, false, {}},
        {"an eliminated neighbour cannot be threatened", 1, {0, 0}, true, {"hostilidad 1 2 -1.5 0"}},
    };
    Frontera();
    Iniciar();
    for (const SCaso& caso : casos)
    {
        m_Log.clear();
        // Groups, war and elimination are all overwritten in each pass, so no case inherits from
        // the one before although Iniciar runs once.
        static_cast<CReglasProvincia*>(m_Mapa.GetProvincia(7))->m_Grupos[1] = caso.uGrupos;
        m_Relaciones.m_Guerras = {caso.guerra};
        // GetJugador hands out a constant interface; the casts reach the double behind it to
        // change its state in mid-test.
        const_cast<CReglasJugador*>(static_cast<const CReglasJugador*>(m_Jugadores.GetJugador(3)))->m_bEliminado =
            caso.bTerceroEliminado;
        m_pAplicador->AplicarAmenazaPermisoPaso(1);
        EXPECT_EQ(m_Log, caso.esperado) << caso.szNombre;
    }
}

TEST_F(AplicadorEfectosTest, TradeRoutesAndSabotageChangeHostilityOnce)
{
    Frontera();
    Iniciar();
    // The amounts come from the trade rules, 4.0 for opening and 2.0 for improving a route, and
    // from CONOCIMIENTO_SABOTAJE 5.0. In a sabotage the victim comes first in the line and the
    // saboteur second. An unknown saboteur (99) or an unknown province (999) changes nothing.
    const std::pair<std::function<void()>, TRegistroReglas> casos[] = {
        {[&] { m_pAplicador->OnRutaComercialAbierta(1, 25); }, {"hostilidad 1 2 -4 0"}},
        {[&] { m_pAplicador->OnRutaComercialMejorada(1, 35); }, {"hostilidad 1 3 -2 0"}},
        // Player 3 (definition 43) is caught sabotaging province 7 (definition 107), held by player 2.
        {[&] { m_pAplicador->OnSabotajeDescubierto(43, 107); }, {"hostilidad 2 3 -5 3"}},
        {[&] { m_pAplicador->OnSabotajeDescubierto(99, 107); }, {}},
        {[&] { m_pAplicador->OnSabotajeDescubierto(43, 999); }, {}},
    };
    for (const auto& [accion, esperado] : casos)
    {
        m_Log.clear();
        accion();
        EXPECT_EQ(m_Log, esperado);
    }
}

TEST_F(AplicadorEfectosTest, GovernmentAffinityComparesTheSameBranch)
{
    m_Jugadores.Nuevo(4).m_Historial = {"A"};      // no level in that branch
    m_Jugadores.Nuevo(7).m_Historial = {"A", ""};  // an empty entry, as the players' history answers
    m_Jugadores.Nuevo(5).m_Historial = {"A", "MONARQUIA"};
    m_Jugadores.Nuevo(6).m_Historial = {"A", "MONARQUIA"};
    const_cast<CReglasJugador*>(static_cast<const CReglasJugador*>(m_Jugadores.GetJugador(6)))->m_bEliminado = true;
    auto& jugador = const_cast<CReglasJugador&>(static_cast<const CReglasJugador&>(*m_Jugadores.GetJugador(1)));
    jugador.m_Historial = {"A", "MONARQUIA"};
    // Selects entry 1 of every history, so the differing first entry of player 2 must not count.
    jugador.m_uRama = 1;
    const_cast<CReglasJugador*>(static_cast<const CReglasJugador*>(m_Jugadores.GetJugador(2)))->m_Historial = {
        "B", "MONARQUIA"};
    const_cast<CReglasJugador*>(static_cast<const CReglasJugador*>(m_Jugadores.GetJugador(3)))->m_Historial = {
        "A", "REPUBLICA"};
    // The war is listed with player 5 first and must still exclude it when the rule is applied for
    // player 1.
    m_Relaciones.m_Guerras = {{5, 1}};
    Iniciar();
    m_pAplicador->AplicarAfinidadGobierno(1);
    // Player 2 shares MONARQUIA, so 2.0 is logged as -2; player 3 has REPUBLICA, so -3.0 is logged
    // as 3. The other four are skipped: 4 has no entry 1, 5 is at war, 6 is eliminated and 7 has
    // an empty entry.
    EXPECT_EQ(m_Log, (TRegistroReglas{"hostilidad 1 2 -2 0", "hostilidad 1 3 3 0"}));
}

TEST_F(AplicadorEfectosTest, BuildingsAndTechnologiesDispatchByIdentifier)
{
    Frontera();
    Iniciar();
    // Identifiers 4 and 15 are known to the converter but have no effect in these tables, while 77
    // is not known at all; both kinds must stay silent. The promotions carry troop kinds as
    // decimal numbers: 262144 is 0x40000 and 524288 is 0x80000.
    const std::pair<std::function<void()>, TRegistroReglas> casos[] = {
        {[&] { m_pAplicador->OnEdificioConstruido(1, 1, 7); }, {"ascender 1 262144", "rango 1 0"}},
        {[&] { m_pAplicador->OnEdificioConstruido(1, 2, 7); }, {"ascender 1 524288", "rango 1 1"}},
        {[&] { m_pAplicador->OnEdificioConstruido(1, 3, 7); }, {"rango_barcos 1 0"}},
        {[&] { m_pAplicador->OnEdificioConstruido(1, 4, 7); }, {}},
        {[&] { m_pAplicador->OnEdificioConstruido(1, 77, 7); }, {}},
        {[&] { m_pAplicador->OnTecnologiaInvestigada(1, 11); }, {"acciones 1"}},
        {[&] { m_pAplicador->OnTecnologiaInvestigada(1, 12); }, {"acciones 1"}},
        {[&] { m_pAplicador->OnTecnologiaInvestigada(1, 13); }, {"bonus 1"}},
        {[&] { m_pAplicador->OnTecnologiaInvestigada(1, 14); }, {"bonus 1"}},
        {[&] { m_pAplicador->OnTecnologiaInvestigada(1, 15); }, {}},
        {[&] { m_pAplicador->OnTecnologiaInvestigada(1, 77); }, {}},
    };
    for (size_t i = 0; i < std::size(casos); ++i)
    {
        m_Log.clear();
        casos[i].first();
        // The actions carry no name, so the index is what identifies a failing case.
        EXPECT_EQ(m_Log, casos[i].second) << "case " << i;
    }
}

TEST_F(AplicadorEfectosTest, RebelArmiesFollowTheCountrysTroops)
{
    Iniciar();
    // Country 31: a commander leading two line battalions, each army in turn.
    std::vector<uint32_t> ejercitos;
    m_pAplicador->CrearEjercitosRebeldes(9, 31, 7, 2, ejercitos);
    // Battalions and armies draw identifiers from one counter. The commander 501 becomes army 504,
    // which 502 and 503 then join; the second army repeats this with 505 to 508.
    EXPECT_EQ(m_Log, (TRegistroReglas{"batallon 9 7 24", "batallon 9 7 25", "batallon 9 7 25", "ejercito 9 7 501",
                                      "unir 504 502", "unir 504 503", "batallon 9 7 24", "batallon 9 7 25",
                                      "batallon 9 7 25", "ejercito 9 7 505", "unir 508 506", "unir 508 507"}));
    EXPECT_EQ(ejercitos, (std::vector<uint32_t>{504, 508}));

    // Country 41 has no troops of the rebel kinds: the commander alone. Country 51 has no commander: none.
    m_Log.clear();
    ejercitos.clear();
    m_pAplicador->CrearEjercitosRebeldes(9, 41, 7, 1, ejercitos);
    m_pAplicador->CrearEjercitosRebeldes(9, 51, 7, 3, ejercitos);
    EXPECT_EQ(m_Log, (TRegistroReglas{"batallon 9 7 26", "ejercito 9 7 509"}));
    // Clearing the log does not reset the counter, so the commander is 509 and its army 510.
    // Adding a call earlier in this test shifts these numbers.
    EXPECT_EQ(ejercitos, (std::vector<uint32_t>{510}));

    // Country 21 draws each battalion from both kinds; the same seed draws the same army.
    auto Reclutar = [&]() {
        m_Log.clear();
        std::vector<uint32_t> rebeldes;
        // Seeding right before the call makes both recruitments draw the same sequence.
        RandomSetSeed(17);
        m_pAplicador->CrearEjercitosRebeldes(9, 21, 7, 1, rebeldes);
        return m_Log;
    };
    const TRegistroReglas primera = Reclutar();
    // One commander, three battalions, one army and three joins make eight lines.
    ASSERT_EQ(primera.size(), 8u);
    EXPECT_EQ(primera[0], "batallon 9 7 21");
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_TRUE(primera[i] == "batallon 9 7 22" || primera[i] == "batallon 9 7 23") << primera[i];
    const TRegistroReglas segunda = Reclutar();
    // Only the first four lines can match, since they name troop definitions. The later ones carry
    // identifiers from the running counter and differ between the two runs.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(primera[i], segunda[i]);
}

TEST_F(AplicadorEfectosTest, ProvinceChangingHandsKeepsWhatTheRulesAllow)
{
    Frontera();
    // The arguments are province, owner, building and type, so all four buildings belong to player
    // 1, the one losing the province.
    m_Mapa.Construir(7, 1, 60, 1);                  // landing stage: always kept
    m_Mapa.Construir(7, 1, 61, 5);                  // government: always kept
    m_Mapa.Construir(7, 1, 62, 0).m_Linea = {900};  // barracks of a technology the new owner knows
    m_Mapa.Construir(7, 1, 63, 3).m_Linea = {901};  // port of one it does not
    m_Militar.m_EnEdificio = {{62, {70, 71}}, {63, {80}}};
    const_cast<CReglasJugador*>(static_cast<const CReglasJugador*>(m_Jugadores.GetJugador(2)))->m_Investigadas = {900};
    Iniciar();

    // Taken without its garrisons: government and landing buildings change owner, the rest is destroyed.
    m_pAplicador->OnCambioProvincia(2, 1, 7, false);
    // Barracks 62 falls although player 2 knows technology 900: without the garrisons, knowing the
    // technology does not save a building.
    EXPECT_EQ(m_Log, (TRegistroReglas{"propietario 60 2", "propietario 61 2", "eliminar 7 1 62", "eliminar 7 1 63",
                                      "visibilidad"}));

    // With its garrisons: those pass first, then what the new owner may keep, with the units inside.
    m_Log.clear();
    // The double only records removals, so the buildings destroyed by the first call are all still
    // there for this one.
    m_pAplicador->OnCambioProvincia(2, 1, 7, true);
    // Ship 80 is handed over before its port 63 is destroyed for lack of technology 901. Units 70
    // and 71 pass again one by one, ahead of their barracks 62.
    EXPECT_EQ(m_Log, (TRegistroReglas{"guarnicion 1 2 [70,71]", "amarrados 1 2 [80]", "propietario 60 2",
                                      "propietario 61 2", "transferir 0 70 2", "transferir 0 71 2",
                                      "propietario 62 2", "eliminar 7 1 63", "visibilidad"}));
}

TEST_F(AplicadorEfectosTest, MooredShipsGoByCrewThenExperienceUntilThePortsAreFull)
{
    Iniciar();
    CReglasEdificio& puerto = m_Mapa.NuevoEdificio(5);
    puerto.m_uTipo = 3;
    // Two berths for the four ships of both fleets, so the order decides which ones are dismissed.
    puerto.m_uPlazas = 2;
    // Crew kind in the hundreds, experience below.
    m_Militar.m_Flotas[90] = {105, 310, 207};
    m_Militar.m_Flotas[91] = {312};
    m_pAplicador->AplicarAnexionDiplomatica(1, 2, 20, {}, {90, 91});
    // The annexation logs other effects as well, so only mooring and dismissal are kept, by the
    // start of the line. The prefix "amarrar" does not match "amarrados" lines.
    TRegistroReglas amarre;
    for (const std::string& linea : m_Log)
        if (linea.rfind("amarrar", 0) == 0 || linea.rfind("licenciar_barco", 0) == 0)
            amarre.push_back(linea);
    // The ships are ranked across both fleets, not fleet by fleet: 312 and 310 share crew kind 3
    // and are split by experience, 12 against 10. They fill the port, leaving 207 and 105 without
    // a berth.
    EXPECT_EQ(amarre, (TRegistroReglas{"amarrar 5 312", "amarrar 5 310", "licenciar_barco 207",
                                       "licenciar_barco 105"}));
}

TEST_F(AplicadorEfectosTest, LiberationDesertionStrikesBattalionsRaisedAbroad)
{
    struct SCaso
    {
        // Percentages of men lost, written into the rules as real numbers.
        int iMinimo;
        int iMaximo;
        // Bounds of the share that stays, 1 minus the loss: 10 percent gives 0.9, and a range of
        // 10 to 30 gives 0.7 to 0.9.
        float fMin;
        float fMax;
    };
    // Player 2's home is country 20 (definition 1020); country 30 is liberated from it.
    m_Militar.m_PorJugador[2] = {70, 71, 72};
    m_Estado.m_Batallones[70].uIdxIDDefPaisDonde = 1020; // raised at home: stays
    m_Estado.m_Batallones[71].uIdxIDDefPaisDonde = 1030; // 72 has no record: skipped
    Iniciar();
    // A range written backwards is drawn in rising order.
    const SCaso casos[] = {{10, 10, 0.9f, 0.9f}, {30, 10, 0.7f, 0.9f}};
    for (const SCaso& caso : casos)
    {
        const std::string sRango = std::to_string(caso.iMinimo) + " " + std::to_string(caso.iMaximo);
        // Reloads the general rules into the evaluator the applier already holds, so the new range
        // takes effect without calling Iniciar again. The whole base text is repeated with the
        // desertion block added.
        ASSERT_TRUE(m_Evaluador.LoadReglasGenerales(
            Fichero("desercion.sb", std::string(kGeneralesEfectos) + ".DESERCION_POR_LIBERACION_PAIS [ .PORCENTAJE_MINIMO " +
                                        std::to_string(caso.iMinimo) + ".0 .PORCENTAJE_MAXIMO " +
                                        std::to_string(caso.iMaximo) + ".0 ]")));
        m_Log.clear();
        m_Militar.m_Factores.clear();
        m_pAplicador->AplicarLiberacionPais(2, 2, 30);
        TRegistroReglas desercion;
        // Notices contain the key in capitals, while the call on the troops is logged in small
        // letters at the start of the line, hence two tests.
        for (const std::string& linea : m_Log)
            if (linea.find("DESERCION") != std::string::npos || linea.rfind("desercion", 0) == 0)
                desercion.push_back(linea);
        // Players 1 and 3 learn both the liberated country and the home of the army, 1030 and
        // 1020. Player 2, whose men desert, is told only the country.
        EXPECT_EQ(desercion, (TRegistroReglas{"desercion 71", "aviso 1 1 1 NG_DESERCION_AJENA [1030,1020]",
                                              "aviso 3 3 1 NG_DESERCION_AJENA [1030,1020]",
                                              "aviso 2 2 2 NG_DESERCION_PROPIA [1030]"}))
            << sRango;
        // One factor for one battalion: 70 was raised at home and 72 has no record, which leaves
        // 71.
        ASSERT_EQ(m_Militar.m_Factores.size(), 1u);
        // The small margin absorbs float rounding when the percentage becomes a share.
        EXPECT_GE(m_Militar.m_Factores[0], caso.fMin - 1e-6f) << sRango;
        EXPECT_LE(m_Militar.m_Factores[0], caso.fMax + 1e-6f) << sRango;
    }

    // Nothing raised abroad: no desertion and no notice.
    m_Estado.m_Batallones[71].uIdxIDDefPaisDonde = 1020;
    m_Log.clear();
    m_pAplicador->AplicarLiberacionPais(2, 2, 30);
    for (const std::string& linea : m_Log)
        EXPECT_EQ(linea.find("DESERCION"), std::string::npos) << linea;
}
} // namespace
