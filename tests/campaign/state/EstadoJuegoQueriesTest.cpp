// The campaign state's own service: identifiers, the queries with unknown and missing records, the relation
// cells, the turn counters, the news and declarations, the battle's participants and the reset.
#include "platform/CrtRand.h"
#include "support/SampleCampaignState.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The fixture builds just the map. Each test adds its own players, because their number and order
// affect the ids drawn, the size of the relation matrix and the results of the lookups.
class StateQueriesTest : public SampleCampaignStateTest
{
protected:
    void SetUp() override { CreaMapa(); }
};

// The test computes the ids on its own from the same seed and compares them with those of three
// new heirs. A change in the formula, or an extra draw from the sequence while an heir is added,
// would shift the numbers and fail here.
TEST_F(StateQueriesTest, IdentifiersComeFromTheCRuntimeSequence)
{
    // The player's starting buildings draw identifiers too: it comes first.
    const uint32_t uRusia = Jugador("JUG_RUSIA");
    platform::CrtSrand(5);
    // The local state has to start from the same seed that was just given to the runtime
    // generator.
    uint32_t uEstado = 5;
    std::vector<uint32_t> esperados;
    for (int i = 0; i < 3; ++i)
    {
        uEstado = platform::CrtLcgStep(uEstado);
        // The draw is scaled to the id range and moved up by 1, so no id is 0. A draw of 16384
        // gives 16384 * 65535 / 32768 = 32767 in whole numbers, and then 32768. The multiplication
        // must come first: 65535 / 32768 alone would round down to 1.
        esperados.push_back(static_cast<uint32_t>(platform::CrtLcgValue(uEstado)) * 65535u / 32768u + 1u);
    }
    std::vector<uint32_t> obtenidos;
    for (int i = 0; i < 3; ++i)
        obtenidos.push_back(m_Estado.AddHeredero(StrHandle("H"), uRusia, 0));
    EXPECT_EQ(obtenidos, esperados);
}

// What counts as none depends on the return type: a null pointer, the number 0, an empty handle or
// false. Callers rely on this to ask with an id that may no longer exist.
TEST_F(StateQueriesTest, EveryQueryAnswersNoneForAnUnknownIdentifier)
{
    const uint32_t u = 4242;
    // Each query is wrapped in a function and paired with its name, so a new one needs a single
    // row. The rows without an id depend on the state being fresh: no battle is set and the
    // message and conflict queues are empty.
    const std::vector<std::pair<const char*, std::function<bool()>>> consultas = {
        {"GetBando", [&] { return m_Estado.GetBando(u) == nullptr; }},
        {"GetJugador", [&] { return m_Estado.GetJugador(u) == nullptr; }},
        {"GetEjercito", [&] { return m_Estado.GetEjercito(u) == nullptr; }},
        {"GetBatallon", [&] { return m_Estado.GetBatallon(u) == nullptr; }},
        {"GetFlota", [&] { return m_Estado.GetFlota(u) == nullptr; }},
        {"GetBarco", [&] { return m_Estado.GetBarco(u) == nullptr; }},
        {"GetBarcoComercial", [&] { return m_Estado.GetBarcoComercial(u) == nullptr; }},
        {"GetHeredero", [&] { return m_Estado.GetHeredero(u) == nullptr; }},
        {"GetQuest", [&] { return m_Estado.GetQuest(u) == nullptr; }},
        {"GetCeldaRelacion", [&] { return m_Estado.GetCeldaRelacion(u, u) == nullptr; }},
        {"GetMensajeCola", [&] { return m_Estado.GetMensajeCola(0) == nullptr; }},
        {"GetJugadorPorIdxDef", [&] { return m_Estado.GetJugadorPorIdxDef(u) == nullptr; }},
        {"GetJugadorPorDef", [&] { return m_Estado.GetJugadorPorDef(StrHandle("JUG_NADIE")) == nullptr; }},
        {"GetJugadorPorPaisInicial", [&] { return m_Estado.GetJugadorPorPaisInicial(u) == nullptr; }},
        {"GetJugadorDePais", [&] { return m_Estado.FindJugadorDePais(u) == nullptr; }},
        {"GetJugadorDeProvincia", [&] { return m_Estado.GetJugadorDeProvincia(u) == nullptr; }},
        {"GetIDDefJugador", [&] { return !m_Estado.GetIDDefJugador(u); }},
        {"GetJugadorDeBatallon", [&] { return m_Estado.GetJugadorDeBatallon(u) == nullptr; }},
        {"GetBandoDeBatallon", [&] { return m_Estado.GetBandoDeBatallon(u) == nullptr; }},
        {"GetPropietarioBatallon", [&] { return m_Estado.GetPropietarioBatallon(u) == nullptr; }},
        {"GetPaisDeBatallon", [&] { return m_Estado.GetPaisDeBatallon(u) == nullptr; }},
        {"GetBatallonIdxDef", [&] { return m_Estado.GetBatallonIdxDef(u) == 0; }},
        {"GetBatallonIdxDefPais", [&] { return m_Estado.GetBatallonIdxDefPais(u) == 0; }},
        {"GetIDDefBatallon", [&] { return !m_Estado.GetIDDefBatallon(u); }},
        {"GetIDDefPaisBatallon", [&] { return !m_Estado.GetIDDefPaisBatallon(u); }},
        {"GetJugadorDeFlota", [&] { return m_Estado.GetJugadorDeFlota(u) == nullptr; }},
        {"GetJugadorDeBarco", [&] { return m_Estado.GetJugadorDeBarco(u) == nullptr; }},
        {"GetBandoDeBarco", [&] { return m_Estado.GetBandoDeBarco(u) == nullptr; }},
        {"GetPaisDeBarco", [&] { return m_Estado.GetPaisDeBarco(u) == nullptr; }},
        {"GetBarcoIdxDef", [&] { return m_Estado.GetBarcoIdxDef(u) == 0; }},
        {"GetBarcoDeEjercito", [&] { return m_Estado.GetBarcoDeEjercito(u) == 0; }},
        {"EjercitoTieneHueco", [&] { return !m_Estado.EjercitoTieneHueco(u); }},
        {"GetNombreEjercito", [&] { return !m_Estado.GetNombreEjercito(u); }},
        {"ContarEfectivosVivos", [&] { return m_Estado.ContarEfectivosVivos(u, 0) == 0; }},
        {"GetPaisJugAtacante", [&] { return m_Estado.GetPaisJugAtacante() == 0; }},
        {"GetDefPaisJugDefensor", [&] { return !m_Estado.GetDefPaisJugDefensor(); }},
        {"GetPrimerConflictoPendiente", [&] { return m_Estado.GetPrimerConflictoPendiente() == nullptr; }},
    };
    // The check is not fatal, so one failing query does not hide the others, and the name in the
    // message tells which one it was.
    for (const auto& [pszNombre, consulta] : consultas)
        EXPECT_TRUE(consulta()) << pszNombre;
}

// Some answers need several steps, for instance from battalion to army to owner to country. The
// test first shows that the whole path works, then breaks one link at a time and expects none
// instead of a crash.
TEST_F(StateQueriesTest, DerivedLookupsAnswerNoneWhenARecordOnTheirWayIsMissing)
{
    const uint32_t uRusia = Jugador("JUG_RUSIA");
    const uint32_t uMando = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "RUSIA"),
                                                            Provincia("MOSCOVIA"), uRusia);
    const uint32_t uBatallon = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "RUSIA"),
                                                                Provincia("MOSCOVIA"), uRusia);
    const uint32_t uEjercito = m_Estado.AddEjercito(uRusia, StrHandle("E"), uMando, Provincia("MOSCOVIA"));
    ASSERT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, uBatallon, false));
    // These four checks are the baseline: with the links intact, the battalion leads to its
    // country, its owner and the names of both its definitions.
    EXPECT_EQ(m_Estado.GetPaisDeBatallon(uBatallon), m_Estado.GetDatosMapa().GetPais(Pais("RUSIA")));
    EXPECT_EQ(m_Estado.GetPropietarioBatallon(uBatallon), m_Estado.GetJugador(uRusia));
    EXPECT_EQ(m_Estado.GetIDDefBatallon(uBatallon), StrHandle("INFANTERIA"));
    EXPECT_EQ(m_Estado.GetIDDefPaisBatallon(uBatallon), StrHandle("RUSIA"));

    // The battalion names an army, the army an owner, that do not exist.
    m_Estado.GetBatallon(uBatallon)->uIDEjercito = 777;
    EXPECT_EQ(m_Estado.GetPaisDeBatallon(uBatallon), nullptr);
    // Now the other link is broken. The battalion gets its real army back on the next line, so the
    // lookup reaches the army and fails only at the owner 778.
    m_Estado.GetEjercito(uEjercito)->uIDJugador = 778;
    m_Estado.GetBatallon(uBatallon)->uIDEjercito = uEjercito;
    EXPECT_EQ(m_Estado.GetPaisDeBatallon(uBatallon), nullptr);
    // A garrison in a province of a country nobody holds has no owner.
    const uint32_t uSuelto = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "RUSIA"),
                                                             Provincia("GALICIA"), uRusia);
    // Russia was passed when the battalion was created, but for a unit without an army that does
    // not decide the owner: the province does, through the country that holds it.
    EXPECT_EQ(m_Estado.GetPropietarioBatallon(uSuelto), nullptr);
    // The country of a garrison is the current one of its province, so it is found even though no
    // player holds that country.
    EXPECT_EQ(m_Estado.GetPaisDeBatallon(uSuelto), m_Estado.GetDatosMapa().GetPais(
                                                       m_Estado.GetDatosMapa().GetProvincia(Provincia("GALICIA"))->uIDActPais));

    const uint32_t uBarco =
        m_Estado.AddBarco(uRusia, m_Sample.Barco("FRAGATA", "RUSIA"), Provincia("MAR_BALTICO"));
    const uint32_t uFlota = m_Estado.AddFlota(uRusia, uBarco, StrHandle("F"), Provincia("MAR_BALTICO"));
    // With the owner still in place the ship leads to Russia, which makes the missing answers
    // below meaningful.
    EXPECT_EQ(m_Estado.GetPaisDeBarco(uBarco), m_Estado.GetDatosMapa().GetPais(Pais("RUSIA")));
    // The owner is replaced in the fleet and in the ship, so neither record can supply a valid
    // player to the lookups below.
    m_Estado.GetFlota(uFlota)->uIDJugador = 779;
    m_Estado.GetBarco(uBarco)->uIDJugador = 779;
    EXPECT_EQ(m_Estado.GetJugadorDeFlota(uFlota), nullptr);
    EXPECT_EQ(m_Estado.GetPaisDeBarco(uBarco), nullptr);
    EXPECT_EQ(m_Estado.GetBandoDeBarco(uBarco), nullptr);
    // The army is entered by hand in the ship's list, and nothing is written to the army. Finding
    // the ship therefore depends on that list.
    m_Estado.GetBarco(uBarco)->setEjercitos.push_back(uEjercito);
    EXPECT_EQ(m_Estado.GetBarcoDeEjercito(uEjercito), uBarco);
}

// A cell is found through the definition indexes of its two players, not through their ids. A new
// player of the same definition therefore reaches the same cell, even after a reset has removed
// the old one.
TEST_F(StateQueriesTest, RelationCellsAreAddressedByDefinitionIndexAndOutsideTheMatrixAnswerNone)
{
    // Definition indexes as the sample gives them: the matrix is as large as the players.
    std::vector<uint32_t> jugadores;
    for (const auto& pDef : m_Sample.m_Defs.GetDefJugadores().GetDefs())
        jugadores.push_back(m_Estado.AddJugador(pDef->uIdxIDThis, StrHandle("JUGADOR_LOCAL_ORDENADOR")));
    ASSERT_GE(jugadores.size(), 3u);
    m_Estado.InitRelaciones();
    ASSERT_EQ(m_Estado.GetNumFilasRelaciones(), jugadores.size());
    const uint32_t uA = jugadores[0], uC = jugadores[2];
    // The two indexes are checked because the second half of the test creates its players directly
    // from definitions 1 and 3 and expects the same cells.
    ASSERT_EQ(m_Estado.GetJugador(uA)->uIdxIDDef, 1u);
    ASSERT_EQ(m_Estado.GetJugador(uC)->uIdxIDDef, 3u);
    // Setting a state writes a single direction. A towards C becomes war, stored as 0, while C
    // towards A keeps peace, stored as 2. A caller who wants both has to make both calls.
    m_Estado.SetEstadoDiplomatico(uA, uC, ED_GUERRA);
    m_Estado.SetGradoHostilidad(uA, uC, 80.0f);
    EXPECT_EQ(m_Estado.GetCeldaRelacion(uA, uC)->estadoDiplomatico, 0u);
    EXPECT_EQ(m_Estado.GetCeldaRelacion(uC, uA)->estadoDiplomatico, 2u) << "row and column are not swapped";
    EXPECT_FLOAT_EQ(m_Estado.GetCeldaRelacion(uA, uC)->fGradoHostilidad, 80.0f);

    // The reset keeps the matrix and resets its cells where they stand.
    m_Estado.GetCeldaRelacion(uA, uC)->turnos.uTregua = 4;
    // The counter and the list are changed as well, so the checks after the reset cover more than
    // the state and the hostility.
    m_Estado.GetCeldaRelacion(uA, uC)->vEnemigosComunes.push_back(uC);
    m_Estado.Reset();
    // The players are gone but the matrix keeps its rows, so its size can be larger than the
    // number of players who join later.
    EXPECT_EQ(m_Estado.GetNumFilasRelaciones(), jugadores.size());
    // The reset cleared the campaign, so the map is built again before new players are added.
    CreaMapa();
    // The ids may differ from the earlier ones, but definitions 1 and 3 address the very cell that
    // was filled before the reset.
    const uint32_t uA2 = m_Estado.AddJugador(1, StrHandle("X"));
    const uint32_t uC2 = m_Estado.AddJugador(3, StrHandle("X"));
    const TCeldaRelacion* pCelda = m_Estado.GetCeldaRelacion(uA2, uC2);
    ASSERT_NE(pCelda, nullptr);
    EXPECT_FLOAT_EQ(pCelda->fGradoHostilidad, 50.0f);
    EXPECT_EQ(pCelda->estadoDiplomatico, 2u);
    EXPECT_EQ(pCelda->turnos.uTregua, 0u);
    EXPECT_TRUE(pCelda->vEnemigosComunes.empty());

    // Two players of definitions 1 and 3: rows up to the largest index, so both reach their cells.
    m_Estado.InitRelaciones();
    // Two players are present, yet there are three rows: the indexes start at 1, and index 3 needs
    // a third row. Counting the players would give two rows and leave the second player without a
    // cell.
    ASSERT_EQ(m_Estado.GetNumFilasRelaciones(), 3u);
    EXPECT_NE(m_Estado.GetCeldaRelacion(uA2, uC2), nullptr);
    // This time the write goes from the third row to the first column, and the opposite cell must
    // stay at peace.
    m_Estado.SetEstadoDiplomatico(uC2, uA2, ED_GUERRA);
    EXPECT_EQ(m_Estado.GetCeldaRelacion(uC2, uA2)->estadoDiplomatico, 0u);
    EXPECT_EQ(m_Estado.GetCeldaRelacion(uA2, uC2)->estadoDiplomatico, 2u);
    // The second player does not exist, so there is no cell to write. The call does nothing, and
    // the player's own cell still has its starting value.
    m_Estado.SetGradoHostilidad(uA2, 4242, 1.0f);
    EXPECT_EQ(m_Estado.GetCeldaRelacion(uA2, 4242), nullptr);
    EXPECT_FLOAT_EQ(m_Estado.GetCeldaRelacion(uA2, uA2)->fGradoHostilidad, 50.0f);
}

// The turn counter needs neither map nor players, so this test builds a bare state with an empty
// set of services.
TEST(StateTurnsTest, TurnsLeftCountDownOnlyForPointsAndWarnEveryTwelfthTurn)
{
    // Declared first, the string table is destroyed last and so outlives the state and the handles
    // made in this test.
    SStringTableScope strings;
    CEstadoJuego estado(CEstadoJuego::SServicios{});
    estado.m_ModoJuego = CEstadoJuego::kModoVictoriaPuntos;
    // One turn is left and the counter is advanced twice. It must stop at 0, as an unsigned value
    // would otherwise wrap to a huge number of turns, and the game must have changed from points
    // to total victory.
    estado.m_uTurnoRestantes = 1;
    estado.AvanzarTurnosRestantes();
    estado.AvanzarTurnosRestantes();
    EXPECT_EQ(estado.m_uTurnoRestantes, 0u);
    EXPECT_EQ(estado.m_ModoJuego, CEstadoJuego::kModoVictoriaTotal);
    estado.m_uTurnoRestantes = 30;
    estado.AvanzarTurnosRestantes();
    EXPECT_EQ(estado.m_uTurnoRestantes, 30u) << "total victory counts nothing";
    // A warning is due when the turns left divide by 12, except at 0. So 12 and 24 warn, 13 does
    // not, and 486 does not because 486 = 40 * 12 + 6. The state was left in total victory above,
    // so the warning does not depend on the mode.
    for (const auto& [uTurnos, bAviso] :
         std::vector<std::pair<uint32_t, bool>>{{486, false}, {0, false}, {13, false}, {24, true}, {12, true}})
    {
        estado.m_uTurnoRestantes = uTurnos;
        EXPECT_EQ(estado.EsAvisoTurnosRestantes(), bAviso) << uTurnos;
    }
    // The three known names map to 1, 2 and 3, and any other name gives 0 instead of an error.
    for (const auto& [pszTipo, uTipo] : std::vector<std::pair<const char*, uint8_t>>{
             {"JUGADOR_LOCAL_HUMANO", 1}, {"JUGADOR_LOCAL_ORDENADOR", 2}, {"JUGADOR_RED", 3}, {"OTRO", 0}})
    {
        const StrHandle hTipo(pszTipo);
        EXPECT_EQ(CEstadoJuego::GetTipoJugador(hTipo), uTipo) << pszTipo;
        EXPECT_TRUE(hTipo) << "the caller's handle is left as it was";
    }
}

// Several small services share this test: deleting news, clearing pending declarations, the
// queries about the two sides of a battle, and finally what the reset does to the queues and the
// interface state.
TEST_F(StateQueriesTest, NewsDeclarationsAndTheBattlesParticipants)
{
    auto& noticias = m_Estado.GetNoticiasTurnos();
    noticias.push_back(std::make_unique<TNoticiaTurnos>());
    noticias.push_back(std::make_unique<TNoticiaTurnos>());
    // This pointer is used to name the item to delete. After that the item is destroyed with its
    // owner in the list, so the pointer must not be read again.
    const TNoticiaTurnos* pSegunda = noticias[1].get();
    TNoticiaTurnos ajena;
    // News are matched by address. This object was never put in the list, so nothing is removed
    // even though its contents equal those of the listed ones.
    m_Estado.BorrarNoticia(&ajena);
    m_Estado.BorrarNoticia(pSegunda);
    EXPECT_EQ(noticias.size(), 1u);

    TInfoDeclaracionesGuerra& declaraciones = m_Estado.GetDeclaracionesGuerra();
    declaraciones.uIDJugadorPrimero = 1;
    declaraciones.setJugadoresPendientes = {2, 3};
    // Player 3 is still pending after this call, so the leading player stays. When the last
    // pending one is taken out, the leading player is cleared to 0 too.
    m_Estado.QuitarMarcaDiplomatica(2);
    EXPECT_EQ(declaraciones.uIDJugadorPrimero, 1u);
    m_Estado.QuitarMarcaDiplomatica(3);
    EXPECT_EQ(declaraciones.uIDJugadorPrimero, 0u);

    // Russia is made the local human and Austria keeps the helper's default type. The difficulty
    // values checked further down depend on this difference.
    const uint32_t uRusia = Jugador("JUG_RUSIA", "JUGADOR_LOCAL_HUMANO");
    const uint32_t uAustria = Jugador("JUG_AUSTRIA");
    const uint32_t uMando = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "RUSIA"),
                                                            Provincia("BOHEMIA"), uRusia);
    const uint32_t uEjercito = m_Estado.AddEjercito(uRusia, StrHandle("E"), uMando, Provincia("BOHEMIA"));
    std::vector<uint32_t> batallones;
    for (int i = 0; i < 3; ++i)
    {
        batallones.push_back(m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "RUSIA"),
                                                             Provincia("BOHEMIA"), uRusia));
        // The army ends up with its commander and three infantry battalions, and their ids are
        // kept so that one can be marked as destroyed.
        m_Estado.AddBatallonAEjercito(uEjercito, batallones.back(), false);
    }
    TInfoConflicto conflicto;
    conflicto.uIDProvincia = Provincia("BOHEMIA");
    conflicto.ubicacion = TInfoConflicto::kTierra;
    conflicto.uIDJugAtacante = uRusia;
    conflicto.uIDJugDefensor = uAustria;
    conflicto.setJugAtacantes = {uRusia};
    conflicto.setJugDefensores = {uAustria};
    // Only the attacker has an army here. The defending player is named in the conflict without
    // any group, which is enough for the queries about the two countries.
    conflicto.setAgrupAtacantes = {uEjercito};
    m_Estado.SetEscenarioBatalla(conflicto);
    // The two queries answer in different forms: this one gives the id of the attacker's country,
    // the next one the handle of the defender's country definition.
    EXPECT_EQ(m_Estado.GetPaisJugAtacante(), Pais("RUSIA"));
    EXPECT_EQ(m_Estado.GetDefPaisJugDefensor(), StrHandle("PAIS_AUSTRIA"));
    m_Estado.MarkEfectivoDestruido(batallones[0]);
    // Three infantry battalions less the destroyed one make 2, so the commander's battalion is not
    // part of the count. The second argument gives the kind of group, with 0 for an army.
    EXPECT_EQ(m_Estado.ContarEfectivosVivos(uEjercito, 0), 2u);
    EXPECT_EQ(m_Estado.ContarEfectivosVivos(uEjercito, 2), 0u) << "no such kind";
    // Setting the result this way also fills in the difficulty of both sides. The human's side
    // gets 0 and the other side 3.
    m_Estado.SetResultadoBatallaJugador(sEscenarioBatalla::RESULTADO_GANA_DEFENSOR);
    const TInfoConflicto& info = m_Estado.GetEscenarioBatalla()->infoEscenarioBatalla;
    EXPECT_EQ(info.dificultadJugAtacante, 0u) << "the local human attacked";
    EXPECT_EQ(info.dificultadJugDefensor, 3u);
    EXPECT_EQ(m_Estado.GetResultadoBatalla(0), 2u);

    // The conflict is put straight into the turn report, without the push function. The query
    // finds it there, so the report is where the pending conflicts are kept.
    m_Estado.m_EndTurnsReport.provConflictoStack.push_back(conflicto);
    ASSERT_NE(m_Estado.GetPrimerConflictoPendiente(), nullptr);
    EXPECT_EQ(m_Estado.GetPrimerConflictoPendiente()->uIDProvincia, Provincia("BOHEMIA"));
    // The flag is turned off first, so that finding it on after the reset shows that the interface
    // state went back to its starting values.
    m_Estado.m_InfoStateUIGestion.bShowCtrls = false;
    m_Estado.Reset();
    EXPECT_EQ(m_Estado.GetPrimerConflictoPendiente(), nullptr);
    EXPECT_TRUE(m_Estado.GetNoticiasTurnos().empty());
    EXPECT_TRUE(m_Estado.m_InfoStateUIGestion.bShowCtrls);
}
} // namespace
