// The relations service: clamps, the war bound, symmetry, distance factor, modifiers, propagation, global
// changes and the collections.
#include "DiplomacyFixture.h"

#include "core/containers/KeyedPoolList.h"

namespace
{
// Checks how hostility and diplomatic state between two players move through the relations
// service. Each test calls Preparar() first, puts relations in place with SetH() or
// m_World.Relacion(), makes one kind of change through m_Relaciones and reads the result back with
// H() and Estado(), often from the other player's side. The tests build on a start of 50 between
// two players at peace. The stored value, the modified value read inside a bracket and the values
// spread to third players are checked apart from one another.
class GestorRelacionesTest : public DiplomacyFixture
{
};

// Each row sets its own state and start value, so no row depends on the result of the one before
// it. The call returns true even when the whole change is cut away or the delta is zero.
TEST_F(GestorRelacionesTest, ChangesStopAtTheBoundsAndTheWarBoundAndStaySymmetric)
{
    struct Caso
    {
        uint32_t uEstado;
        float fInicio;
        float fDelta;
        float fEsperado;
    };
    // The war bound W is 80: at war never below it, otherwise never above it.
    const Caso casos[] = {
        {ED_PAZ, 50.0f, 20.0f, 70.0f},      {ED_PAZ, 70.0f, 20.0f, 80.0f},
        {ED_PAZ, 50.0f, -60.0f, 0.0f},      {ED_PAZ, 0.0f, -5e-7f, -5e-7f}, // within the tolerance
        {ED_GUERRA, 90.0f, 20.0f, 100.0f},  {ED_GUERRA, 90.0f, -30.0f, 80.0f},
        {ED_GUERRA, 50.0f, -10.0f, 80.0f},  {ED_ALIANZA, 85.0f, 0.0f, 80.0f},
    };
    Preparar();
    for (const Caso& caso : casos)
    {
        m_World.Relacion(m_uFrancia, m_uAustria, caso.uEstado);
        SetH(m_uFrancia, m_uAustria, caso.fInicio);
        EXPECT_TRUE(m_Relaciones.CambiarHostilidad(m_uFrancia, m_uAustria, caso.fDelta, 0));
        EXPECT_FLOAT_EQ(H(m_uFrancia, m_uAustria), caso.fEsperado) << caso.uEstado << " " << caso.fInicio;
        EXPECT_FLOAT_EQ(H(m_uAustria, m_uFrancia), caso.fEsperado);
    }
    // An unknown player makes the change fail, while reading the same pair answers the neutral 50
    // instead of an error.
    EXPECT_FALSE(m_Relaciones.CambiarHostilidad(m_uFrancia, 999, 5.0f, 0));
    EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidad(m_uFrancia, 999), 50.0f);
}

TEST_F(GestorRelacionesTest, TheDistanceFactorWeighsTheChange)
{
    Factor(0.5f);
    Preparar();
    // The factor halves the change: 20 * 0.5 = 10, so 50 becomes 60.
    m_Relaciones.CambiarHostilidad(m_uFrancia, m_uAustria, 20.0f, 0);
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uAustria), 60.0f);
    // This call must land on 70 exactly. If the factor weighed it too, the step of 10 from 60
    // would shrink to 5 and stop at 65.
    m_Relaciones.SetHostilidad(m_uFrancia, m_uAustria, 70.0f, true, 0, false);
    EXPECT_FLOAT_EQ(H(m_uAustria, m_uFrancia), 70.0f);
}

TEST_F(GestorRelacionesTest, ModifiersApplyOnlyInsideAPushTrueBracket)
{
    Preparar();
    m_Jugadores.m_uHumano = m_uFrancia;
    m_Jugadores.m_Posiciones[m_uFrancia] = 1;
    m_Jugadores.m_Posiciones[m_uAustria] = 3;
    m_Arranque.m_SConfigCampana.Dif = 1;
    // The human player, the ranking and the difficulty are all set by now, yet the plain value
    // comes back because no bracket is open.
    EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidad(m_uFrancia, m_uPrusia), 50.0f);
    m_Relaciones.PushModificadoresHostilidad(true);
    // The human's difficulty (1 + 0.2), then the ranking below place 2 (1 + 0.5).
    EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidad(m_uFrancia, m_uPrusia), 90.0f);
    // Austria is not the human player and stands in place 3, so neither factor touches its
    // reading.
    EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidad(m_uAustria, m_uPrusia), 50.0f);
    SetH(m_uFrancia, m_uPrusia, 70.0f);
    // 70 * 1.8 would be 126, and the reading is cut at 100.
    EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidad(m_uFrancia, m_uPrusia), 100.0f);
    // The innermost bracket decides: a false one inside a true one switches the modifiers off
    // until it is popped.
    m_Relaciones.PushModificadoresHostilidad(false);
    EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidad(m_uFrancia, m_uPrusia), 70.0f);
    m_Relaciones.PopModificadoresHostilidad();
    m_Relaciones.PopModificadoresHostilidad();
    // One pop more than there were pushes must do no harm. The 70 read afterwards also shows that
    // the modifiers never changed the stored value.
    m_Relaciones.PopModificadoresHostilidad();
    EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidad(m_uFrancia, m_uPrusia), 70.0f);
}

// A third player reacts according to its own hostility towards the target: below 50 it sides with
// the target, and at 50 it does not move.
TEST_F(GestorRelacionesTest, PropagationTurnsFriendsOfTheTargetAgainstTheActor)
{
    Preparar();
    // Prussia and Saxony like Austria; Britain is neutral towards it; Russia fights France.
    SetH(m_uPrusia, m_uAustria, 30.0f);
    SetH(m_uSajonia, m_uAustria, 30.0f);
    SetH(m_uRusia, m_uAustria, 30.0f);
    m_World.Relacion(m_uRusia, m_uFrancia, ED_GUERRA);
    SetH(m_uRusia, m_uFrancia, 90.0f);

    m_Relaciones.CambiarHostilidad(m_uFrancia, m_uAustria, 20.0f, svcGestorRelaciones::kModoPotencias);
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uAustria), 70.0f);
    // (50 - 30) * -0.5 = -10, within the band of 50 * 0.2: Prussia's hostility towards France becomes 60.
    EXPECT_FLOAT_EQ(H(m_uPrusia, m_uFrancia), 60.0f);
    // Britain stands at 50 towards Austria, so (50 - 50) * -0.5 gives no change.
    EXPECT_FLOAT_EQ(H(m_uBretanya, m_uFrancia), 50.0f);
    // Russia likes Austria as much as Prussia does, but a player at war with the actor is left
    // out. Otherwise its 90 would have risen.
    EXPECT_FLOAT_EQ(H(m_uRusia, m_uFrancia), 90.0f);
    EXPECT_FLOAT_EQ(H(m_uSajonia, m_uFrancia), 50.0f) << "a minor country without bit 1";

    // Friendship towards Austria now makes its friends friendlier, capped by the band.
    SetH(m_uPrusia, m_uAustria, 0.0f);
    // Mode 3 has bit 1 set, so Saxony is reached this time: (50 - 30) * 0.5 = 10 takes it from 50
    // to 40.
    m_Relaciones.CambiarHostilidad(m_uFrancia, m_uAustria, -30.0f, 3);
    // Prussia falls from 60 to 40. The band therefore limits the resulting value to 10 either side
    // of 50, and not the step to 10, which would have ended at 50.
    EXPECT_FLOAT_EQ(H(m_uPrusia, m_uFrancia), 40.0f);
    EXPECT_FLOAT_EQ(H(m_uSajonia, m_uFrancia), 40.0f);

    // A target equal to the current value propagates nothing.
    SetH(m_uPrusia, m_uFrancia, 50.0f);
    // Prussia was put back to 50 and would be reached by mode 3, so an unchanged 50 can be
    // explained only by the zero difference.
    m_Relaciones.SetHostilidad(m_uFrancia, m_uAustria, H(m_uFrancia, m_uAustria), false, 3, true);
    EXPECT_FLOAT_EQ(H(m_uPrusia, m_uFrancia), 50.0f);
}

TEST_F(GestorRelacionesTest, GlobalChangesSkipTheEliminatedAndTinyDeltas)
{
    Preparar();
    m_World.m_Eliminados.insert(m_uSajonia);
    // A delta of 1e-7 counts as no change at all.
    m_Relaciones.CambiarHostilidadGlobal(m_uFrancia, 1e-7f);
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uAustria), 50.0f);
    m_Relaciones.CambiarHostilidadGlobal(m_uFrancia, -10.0f);
    for (const uint32_t uOtro : {m_uAustria, m_uPrusia, m_uRusia, m_uBretanya})
        EXPECT_FLOAT_EQ(H(m_uFrancia, uOtro), 40.0f) << uOtro;
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uSajonia), 50.0f);
    // The mean leaves the eliminated out too: with Saxony's 50 it would be (4 * 40 + 50) / 5 = 42.
    EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidadMedia(m_uFrancia), 40.0f);
    for (const uint32_t uOtro : {m_uAustria, m_uPrusia, m_uRusia, m_uBretanya})
        m_World.m_Eliminados.insert(uOtro);
    // With nobody left to average, the answer is -1, which cannot be mistaken for a real mean.
    EXPECT_FLOAT_EQ(m_Relaciones.GetHostilidadMedia(m_uFrancia), -1.0f);
}

TEST_F(GestorRelacionesTest, StatesQueriesCountersAndCollections)
{
    Preparar();
    m_Relaciones.SetEstadoDiplomatico(m_uFrancia, m_uRusia, ED_GUERRA);
    m_Relaciones.SetEstadoDiplomatico(m_uFrancia, m_uPrusia, ED_ALIANZA);
    // Given with Austria first, unlike the calls above, so that the queries from France's side
    // also test that the state is shared by the pair.
    m_Relaciones.SetEstadoDiplomatico(m_uAustria, m_uFrancia, ED_ALIANZA);
    m_Relaciones.SetEstadoDiplomatico(m_uFrancia, m_uBretanya, ED_TREGUA);
    EXPECT_EQ(Estado(m_uRusia, m_uFrancia), ED_GUERRA);
    EXPECT_TRUE(m_Relaciones.IsEnGuerra(m_uRusia, m_uFrancia));
    EXPECT_TRUE(m_Relaciones.IsTregua(m_uBretanya, m_uFrancia));
    // A truce is not war, but it does not count as peaceful either; peace and alliance do.
    EXPECT_FALSE(m_Relaciones.IsRelacionPacifica(m_uFrancia, m_uBretanya));
    EXPECT_TRUE(m_Relaciones.IsRelacionPacifica(m_uFrancia, m_uSajonia));
    EXPECT_TRUE(m_Relaciones.IsRelacionPacifica(m_uFrancia, m_uPrusia));

    // In the state's order of players, each once.
    std::vector<uint32_t> socios{m_uPrusia};
    // The list is added to and not cleared, and Prussia, already in it, is not entered twice.
    m_Relaciones.GetListaProtectoresMutuos(m_uFrancia, socios);
    EXPECT_EQ(socios, (std::vector<uint32_t>{m_uPrusia, m_uAustria}));
    socios.clear();
    m_Relaciones.GetListaProtectoresMutuos(m_uFrancia, socios);
    std::vector<uint32_t> orden;
    m_World.GetIDsJugadores(orden);
    std::erase_if(orden, [this](uint32_t u) { return u != m_uPrusia && u != m_uAustria; });
    EXPECT_EQ(socios, orden);
    CKeyedPoolList enemigos(true);
    m_Relaciones.GetEnemigos(m_uFrancia, enemigos);
    // Britain, under truce, is no enemy.
    EXPECT_EQ(enemigos.GetCount(), 1u);
    EXPECT_TRUE(enemigos.Contains(m_uRusia));

    // A passage permit runs one way, from France to Austria, while the turns of mutual protection
    // belong to the pair and read the same from both sides.
    m_Relaciones.SetTurnosPermisoPaso(m_uFrancia, m_uAustria, 4);
    m_Relaciones.SetTurnosProteccionMutua(m_uFrancia, m_uAustria, 6);
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uFrancia, m_uAustria), 4u);
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uAustria, m_uFrancia), 0u);
    EXPECT_EQ(m_Relaciones.GetTurnosProteccionMutua(m_uAustria, m_uFrancia), 6u);
    // Ending the protection returns the pair to peace and zeroes its turns, but the passage permit
    // is a separate agreement and keeps its 4 turns.
    m_Relaciones.FinProteccionMutua(m_uFrancia, m_uAustria);
    EXPECT_EQ(Estado(m_uAustria, m_uFrancia), ED_PAZ);
    EXPECT_EQ(m_Relaciones.GetTurnosProteccionMutua(m_uFrancia, m_uAustria), 0u);
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uFrancia, m_uAustria), 4u);

    SetH(m_uFrancia, m_uPrusia, 20.0f);
    SetH(m_uFrancia, m_uRusia, 90.0f);
    std::vector<uint32_t> amigos;
    m_Relaciones.GetJugadoresPorGrado(m_uFrancia, 0, amigos);
    EXPECT_EQ(amigos, std::vector<uint32_t>{m_uPrusia});
    std::vector<uint32_t> neutrales;
    m_Relaciones.GetJugadoresPorGrado(m_uFrancia, 1, neutrales);
    // Of the four players besides Prussia, three are neutral; Russia, at 90, is the one far from
    // the middle.
    EXPECT_EQ(neutrales.size(), 3u);

    // A reset covers state, hostility and permits together, back to peace, 50 and 0.
    m_Relaciones.ReiniciarRelacionesJugador(m_uFrancia);
    EXPECT_EQ(Estado(m_uRusia, m_uFrancia), ED_PAZ);
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uPrusia), 50.0f);
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uFrancia, m_uAustria), 0u);
}
} // namespace
