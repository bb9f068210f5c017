// War declarations, allies joining, lent battalions deserting, alliances against a third, the treaty
// countdown, pact names and blocs.
#include "DiplomacyFixture.h"

namespace
{
// Checks how wars begin and agreements end in the diplomacy service. A test calls Preparar(), sets
// relations through m_World, then calls m_Dip directly or moves the turn with SetTurno() and lets
// OnInicioTurno() or OnFinTurnoJugador() do the work. Results are read as states and hostility,
// and as text lines in m_Registro, where notices and calls to other services stand in the order
// they happened. N() and L() build the expected lines, and Lineas() picks those of one kind.
class GuerrasDiplomaciaTest : public DiplomacyFixture
{
protected:
    // Writes the turn number straight into the map data. No turn processing follows from it, so
    // the test calls the turn handler itself.
    void SetTurno(uint32_t uTurno) { m_World.GetEstado().GetDatosMapa().m_uActTurn = uTurno; }
};

TEST_F(GuerrasDiplomaciaTest, AWarOnAFoeFallsOnItsFirstPartnerStillAtPeace)
{
    Preparar();
    m_World.Relacion(m_uFrancia, m_uAustria, ED_GUERRA);
    m_World.Relacion(m_uAustria, m_uSajonia, ED_ALIANZA);
    // France already fights Austria, so the war passes to Saxony, Austria's partner still at
    // peace. Prussia, not yet a foe, is its own target.
    EXPECT_EQ(m_Dip.ObjetivoGuerra(m_uFrancia, m_uAustria), m_uSajonia);
    EXPECT_EQ(m_Dip.ObjetivoGuerra(m_uFrancia, m_uPrusia), m_uPrusia);
    m_Dip.DeclararGuerra(m_uFrancia, m_uAustria, false, true, true, true);
    EXPECT_EQ(Estado(m_uSajonia, m_uFrancia), ED_GUERRA);
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uSajonia), 100.0f);
    // The notice goes to Saxony but still names Austria, the player the declaration was aimed at.
    EXPECT_EQ(Lineas("NG_DECLARACIONGUERRA"),
              std::vector<std::string>{N("NG_DECLARACIONGUERRA", m_uSajonia, m_uFrancia, 3, {m_uFrancia, m_uAustria})});
    EXPECT_EQ(Lineas("actualizar"), std::vector<std::string>{L("actualizar", {m_uSajonia})});
    EXPECT_EQ(Lineas("anular_paz"), std::vector<std::string>{L("anular_paz", {m_uFrancia})});
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uPrusia), 50.0f) << "a forced war charges nothing";
}

TEST_F(GuerrasDiplomaciaTest, TheTargetsPartnersJoinUnlessTheyAreTheDeclarersOwn)
{
    Preparar();
    m_World.Relacion(m_uAustria, m_uPrusia, ED_ALIANZA);
    m_World.Relacion(m_uAustria, m_uRusia, ED_ALIANZA);
    // Russia is now a partner of both sides, which must keep it out of the war while Prussia
    // joins.
    m_World.Relacion(m_uFrancia, m_uRusia, ED_ALIANZA);
    m_Militar.m_Cedidos[{m_uAustria, m_uFrancia}] = {31, 32};
    // Forced: the rules refuse a war on a partner of one's own partner.
    m_Dip.DeclararGuerra(m_uFrancia, m_uAustria, false, true, true, true);
    EXPECT_EQ(Estado(m_uAustria, m_uFrancia), ED_GUERRA);
    EXPECT_EQ(Estado(m_uPrusia, m_uFrancia), ED_GUERRA);
    EXPECT_EQ(Estado(m_uRusia, m_uFrancia), ED_ALIANZA);
    EXPECT_EQ(Lineas("NG_AYUDAALIADO"),
              std::vector<std::string>{N("NG_AYUDAALIADO", m_uAustria, m_uPrusia, 3, {m_uPrusia, m_uAustria, m_uFrancia})});
    // One declaration for France against Austria and one for Prussia joining in; Russia adds none.
    EXPECT_EQ(Lineas("NG_DECLARACIONGUERRA").size(), 2u);
    // Both battalions lent between the two players are handled as soon as the war begins, one call
    // for each.
    EXPECT_EQ(Lineas("desercion"), (std::vector<std::string>{L("desercion", {31, 25}), L("desercion", {32, 25})}));
}

TEST_F(GuerrasDiplomaciaTest, ADeferredDeclarationRunsAtTheEndOfTheTurnOrNotAtAll)
{
    Preparar();
    // The first flag defers the war: nothing changes until the declaring player's turn ends.
    m_Dip.DeclararGuerra(m_uFrancia, m_uAustria, true, false, false, false);
    m_Dip.DeclararGuerra(m_uFrancia, m_uPrusia, true, false, false, false);
    // A waiting declaration already links its two players, whichever is named first. Austria and
    // Prussia, both targets of France, are not linked to each other.
    EXPECT_TRUE(m_Dip.IsAliadoEnConflicto(m_uFrancia, m_uPrusia));
    EXPECT_TRUE(m_Dip.IsAliadoEnConflicto(m_uAustria, m_uFrancia));
    EXPECT_FALSE(m_Dip.IsAliadoEnConflicto(m_uAustria, m_uPrusia));
    EXPECT_EQ(Estado(m_uAustria, m_uFrancia), ED_PAZ);
    // Prussia gets peace for good before the turn ends: only Austria is declared upon.
    m_World.m_Eliminados.insert(m_uPrusia);
    // Each waiting declaration is checked again when it runs, so the one on Prussia, eliminated
    // meanwhile, is dropped. Nothing stays waiting afterwards, not even the dropped one.
    m_Dip.OnFinTurnoJugador(m_uFrancia);
    EXPECT_EQ(Estado(m_uAustria, m_uFrancia), ED_GUERRA);
    EXPECT_EQ(Estado(m_uPrusia, m_uFrancia), ED_PAZ);
    EXPECT_FALSE(m_Dip.IsDeclarandoGuerra(m_uFrancia));
}

TEST_F(GuerrasDiplomaciaTest, AnAllianceAgainstAThirdDeclaresTwoWars)
{
    Preparar();
    // Prussia is at war with Russia already, so the agreement has just France's war left to
    // declare and a single notice appears.
    m_World.Relacion(m_uPrusia, m_uRusia, ED_GUERRA);
    m_Dip.AlianzaContraTercero(m_uFrancia, m_uPrusia, m_uRusia, 0);
    EXPECT_EQ(Estado(m_uFrancia, m_uRusia), ED_GUERRA);
    EXPECT_EQ(Lineas("NG_DECLARACIONGUERRA"),
              std::vector<std::string>{N("NG_DECLARACIONGUERRA", m_uRusia, m_uFrancia, 3, {m_uFrancia, m_uRusia})});
}

TEST_F(GuerrasDiplomaciaTest, APassagePermitWarnsEndsAndLeavesAnArmyInsideAtWar)
{
    Preparar();
    m_Relaciones.SetTurnosPermisoPaso(m_uFrancia, m_uAustria, 3);
    // Marks a French army as standing in Austria, which is what turns the end of the permit into a
    // war.
    m_Mapa.m_Dentro.insert({m_uFrancia, m_uAustria});
    SetTurno(1);
    m_Dip.OnInicioTurno();
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uFrancia, m_uAustria), 3u) << "the first turn counts nothing";
    // Turn 2 takes the permit from 3 to 2 and warns, turn 3 takes it to 1 and warns again, and
    // turn 4 takes it to 0 and ends it.
    for (uint32_t uTurno = 2; uTurno <= 4; ++uTurno)
    {
        SetTurno(uTurno);
        m_Dip.OnInicioTurno();
    }
    const std::vector<std::string> esperadas = {
        N("NG_CERCAFIN_PERMISOPASO", m_uFrancia, m_uAustria, 2, {2, m_uAustria}),
        N("NG_CERCAFIN_PERMISOPASO", m_uFrancia, m_uAustria, 2, {1, m_uAustria}),
        N("NG_FIN_PERMISOPASO", m_uFrancia, m_uAustria, 2, {m_uAustria}),
        L("expulsar", {m_uFrancia, m_uAustria}),
        N("NG_DECLARACIONGUERRA", m_uAustria, m_uFrancia, 3, {m_uFrancia, m_uAustria}),
    };
    // Guards the range below, which would run past the end of a shorter record.
    ASSERT_GE(m_Registro.size(), esperadas.size());
    // The order matters here: the permit ends, the army is sent out, and then war is declared.
    // Lines after the fifth are left open.
    EXPECT_EQ(std::vector<std::string>(m_Registro.begin(), m_Registro.begin() + 5), esperadas);
    EXPECT_EQ(Estado(m_uAustria, m_uFrancia), ED_GUERRA);
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uBretanya), 20.0f) << "a war without diplomacy costs 30 with everyone";
}

TEST_F(GuerrasDiplomaciaTest, TheEndOfAProtectionRemovesThePairsOwnPact)
{
    Preparar();
    CEstadoJuego& estado = m_World.GetEstado();
    m_World.Relacion(m_uFrancia, m_uPrusia, ED_ALIANZA);
    m_World.Relacion(m_uFrancia, m_uAustria, ED_ALIANZA);
    m_Relaciones.SetTurnosProteccionMutua(m_uFrancia, m_uPrusia, 5);
    m_Relaciones.SetTurnosProteccionMutua(m_uFrancia, m_uAustria, 1);
    estado.AddProteccionMutua(TInfoProteccionMutua(m_uFrancia, m_uPrusia, StrHandle("FP")));
    // Entered with Austria first, although the turns were set with France first: the pact has to
    // be found whichever way round the pair is stored.
    estado.AddProteccionMutua(TInfoProteccionMutua(m_uAustria, m_uFrancia, StrHandle("AF")));
    SetTurno(2);
    // One turn is taken from each protection: Austria's goes from 1 to 0 and ends, while Prussia's
    // 5 leaves it standing.
    m_Dip.OnInicioTurno();
    EXPECT_EQ(Estado(m_uAustria, m_uFrancia), ED_PAZ);
    EXPECT_EQ(Estado(m_uPrusia, m_uFrancia), ED_ALIANZA);
    ASSERT_EQ(estado.GetProteccionesMutuas().size(), 1u);
    EXPECT_EQ(estado.GetProteccionesMutuas()[0].hNombre, StrHandle("FP"));
    std::vector<std::string> avisos = Lineas("NG_FIN_PROTECCIONMUTUA");
    // Sorted on both sides, because it does not matter which of the two players is told first.
    std::sort(avisos.begin(), avisos.end());
    std::vector<std::string> esperados = {N("NG_FIN_PROTECCIONMUTUA", m_uFrancia, m_uAustria, 2, {m_uAustria}),
                                          N("NG_FIN_PROTECCIONMUTUA", m_uAustria, m_uFrancia, 2, {m_uFrancia})};
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(avisos, esperados) << "both players are told";
}

TEST_F(GuerrasDiplomaciaTest, PactNamesPutTheGreatPowerOrTheStrongerFirst)
{
    Preparar();
    m_Militar.m_Poder = {{m_uFrancia, 10.0f}, {m_uAustria, 20.0f}};
    auto Texto = [](const StrHandle& h) { return std::string(h.Text()); };
    // Both are great powers, so strength decides: Austria's 20 goes before France's 10, against
    // the order of the arguments.
    EXPECT_EQ(Texto(m_Dip.NombrePacto(m_uFrancia, m_uAustria)), "AUSTRIA - FRANCIA");
    // France leads because Saxony is a minor country, again against the order of the arguments.
    EXPECT_EQ(Texto(m_Dip.NombrePacto(m_uSajonia, m_uFrancia)), "FRANCIA - SAJONIA");
    m_Militar.m_Poder[m_uFrancia] = 30.0f;
    EXPECT_EQ(Texto(m_Dip.NombrePacto(m_uFrancia, m_uAustria)), "FRANCIA - AUSTRIA");

    m_World.Relacion(m_uAustria, m_uPrusia, ED_ALIANZA);
    // Stored without a name, so that CompletarInicio() has one to fill in.
    m_World.GetEstado().AddProteccionMutua(TInfoProteccionMutua(m_uAustria, m_uPrusia, StrHandle()));
    m_Dip.CompletarInicio();
    EXPECT_EQ(Texto(m_Dip.GetNombrePacto(m_uPrusia)), "AUSTRIA - PRUSIA");
    // A player in no pact gets a null handle.
    EXPECT_FALSE(m_Dip.GetNombrePacto(m_uFrancia));
}

TEST_F(GuerrasDiplomaciaTest, BlocsGroupPartnersOnceAndLeaveTheRestOut)
{
    Preparar();
    m_World.Relacion(m_uFrancia, m_uSajonia, ED_ALIANZA);
    m_World.Relacion(m_uAustria, m_uPrusia, ED_ALIANZA);
    m_World.Relacion(m_uAustria, m_uRusia, ED_ALIANZA);
    // Three alliances make two blocs. Prussia and Russia have no pact with each other, but both
    // are tied to Austria and fall into one bloc with it.
    EXPECT_EQ(m_Dip.GetNumBloquesProteccion(), 2u);
    CIdSet sin;
    m_Dip.GetJugadoresSinBloque(sin);
    EXPECT_EQ(sin, CIdSet{m_uBretanya});
    CIdSet en;
    m_Dip.GetJugadoresEnBloques(en);
    // Two in the first bloc and three in the second: Austria counts once despite its two
    // alliances.
    EXPECT_EQ(en.GetCount(), 5u);
}
} // namespace
