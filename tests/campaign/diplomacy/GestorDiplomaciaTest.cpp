// The diplomacy service's messages: validation, each kind's effect, the common effects, transfers, the
// annexation competition, the end of a war, protection with a group and the virtual state.
#include "DiplomacyFixture.h"

#include "campaign/state/records/DiplomacyRecords.h"

namespace
{
// Works on the fixture's sample world and its m_Dip service. The tests build messages by hand and
// read the outcome back through H(), Estado() and the lines the fixture records.
class GestorDiplomaciaTest : public DiplomacyFixture
{
protected:
    // Kinds are passed as bare numbers. The context decides how a message is treated: 0 is an
    // offer still open, 1 an accepted one and 2 a rejected one. The default of 1 lets most tests
    // go straight to the effect of a kind.
    TMensajeDiplomatico Msg(int32_t tipo, uint32_t uEmisor, uint32_t uReceptor, uint32_t contexto = 1)
    {
        TMensajeDiplomatico msg;
        msg.tipo = tipo;
        msg.uIDJugadorEmisor = uEmisor;
        msg.uIDJugadorReceptor = uReceptor;
        msg.contexto = contexto;
        return msg;
    }
    /// A free battalion of the player.
    uint32_t Batallon(uint32_t uIDJugador)
    {
        return m_World.GetEstado().AddBatallon(m_Sample.Tropa("INFANTERIA", "FRANCIA"), uIDJugador, 0)->uIDBatallon;
    }
};

TEST_F(GestorDiplomaciaTest, RejectionsAndUltimatumsCostTheSendersRelation)
{
    struct Caso
    {
        int32_t tipo;
        uint32_t contexto;
        bool bUltimatum;
        float fEsperado;
        bool bResultado;
    };
    // The relation starts at 50 in each case, so the costs can be read off the table: 50 - 3 = 47
    // for a rejection, 50 - 10 = 40 for an ultimatum and 50 - 13 = 37 when both apply. The
    // expected result is true exactly in the rows where the relation moves.
    const Caso casos[] = {
        {3, 2, false, 47.0f, true},  // rejected: minus RECHAZO_OFERTA
        {3, 1, true, 40.0f, true},   // an accepted ultimatum still costs ULTIMATUM
        {3, 2, true, 37.0f, true},   // both
        {10, 1, false, 50.0f, false}, // an accepted request of help changes nothing
        {3, 1, false, 50.0f, false},
        {42, 2, false, 47.0f, true},  // an unknown kind still pays the common effects
    };
    Preparar();
    for (const Caso& caso : casos)
    {
        // The relation is set again on each pass; without this the cost of one case would carry
        // over into the next.
        SetH(m_uFrancia, m_uAustria, 50.0f);
        TMensajeDiplomatico msg = Msg(caso.tipo, m_uFrancia, m_uAustria, caso.contexto);
        msg.bUltimatum = caso.bUltimatum;
        EXPECT_EQ(m_Dip.AplicarMensajeDiplomatico(msg), caso.bResultado) << caso.tipo;
        EXPECT_FLOAT_EQ(H(m_uFrancia, m_uAustria), caso.fEsperado) << caso.tipo << " " << caso.contexto;
    }
}

TEST_F(GestorDiplomaciaTest, ValidationRefusesEliminatedPlayersAndForeignOrEnlistedUnits)
{
    Preparar();
    TMensajeDiplomatico msg = Msg(9, m_uFrancia, m_uAustria);
    EXPECT_FALSE(m_Dip.ValidarMensaje(nullptr));
    EXPECT_FALSE(m_Dip.ValidarMensaje(&msg)) << "no unit offered";
    const uint32_t uPropio = Batallon(m_uFrancia);
    const uint32_t uAjeno = Batallon(m_uAustria);
    const uint32_t uEnlistado = Batallon(m_uFrancia);
    // Writing an army id into the record is enough to make the battalion enlisted; the test
    // creates no army 77.
    m_World.GetEstado().GetBatallon(uEnlistado)->uIDEjercito = 77;
    // One battalion of the other player, one enlisted and one id that was never created: none of
    // them can be offered. Validation takes them out of the message itself, and an offer left
    // empty is refused.
    msg.oferta.setBatallones = CIdSet{uAjeno, uEnlistado, 4242};
    EXPECT_FALSE(m_Dip.ValidarMensaje(&msg));
    EXPECT_TRUE(msg.oferta.setBatallones.IsEmpty());
    // Validation edits the message it is given, so a mixed offer is not refused but cut down. The
    // Austrian battalion goes, the French one stays and the message passes with it.
    msg.oferta.setBatallones = CIdSet{uAjeno, uPropio};
    EXPECT_TRUE(m_Dip.ValidarMensaje(&msg));
    EXPECT_EQ(msg.oferta.setBatallones, CIdSet{uPropio});

    // A proposal of marriage carries no units; it depends on the heirs service, which here finds a
    // player marriageable only once it is listed in m_Casaderos.
    TMensajeDiplomatico boda = Msg(7, m_uFrancia, m_uAustria);
    EXPECT_FALSE(m_Dip.ValidarMensaje(&boda));
    m_QuestsHerederos.m_Casaderos = {m_uFrancia, m_uAustria};
    EXPECT_TRUE(m_Dip.ValidarMensaje(&boda));
    // The same message passed a moment ago, so the elimination of the receiver alone is what
    // refuses it now.
    m_World.m_Eliminados.insert(m_uAustria);
    EXPECT_FALSE(m_Dip.ValidarMensaje(&boda));
}

TEST_F(GestorDiplomaciaTest, UnitsOfAnExchangePassOnlyWhenTheGiverOwnsThemFree)
{
    Preparar();
    const uint32_t uFrances = Batallon(m_uFrancia);
    const uint32_t uAustriaco = Batallon(m_uAustria);
    const uint32_t uAustriacoEnlistado = Batallon(m_uAustria);
    m_World.GetEstado().GetBatallon(uAustriacoEnlistado)->uIDEjercito = 5;
    TMensajeDiplomatico msg = Msg(9, m_uFrancia, m_uAustria);
    msg.oferta.setBatallones = CIdSet{uFrances};
    // The oferta is what the sender gives and the intercambio what the receiver gives in return.
    // Of the three units asked of Austria, the enlisted one and the French one must not pass.
    msg.intercambio.setBatallones = CIdSet{uAustriaco, uAustriacoEnlistado, uFrances};
    // The message is applied without a call to ValidarMensaje, so the ownership filter has to work
    // during the application too. The recorded lines show the offer passing first and the return
    // second, each as giver, receiver and unit.
    m_Dip.AplicarMensajeDiplomatico(msg);
    EXPECT_EQ(Lineas("ceder_batallones"),
              (std::vector<std::string>{L("ceder_batallones", {m_uFrancia, m_uAustria, uFrances}),
                                        L("ceder_batallones", {m_uAustria, m_uFrancia, uAustriaco})}));
}

TEST_F(GestorDiplomaciaTest, PassagePermitRunsOneWayAndOnlyWhenAccepted)
{
    Preparar();
    // Context 0 is only an offer outside the virtual state, so the four turns must not reach the
    // relations yet.
    TMensajeDiplomatico oferta = Msg(0, m_uFrancia, m_uAustria, 0);
    oferta.uTurnos = 4;
    m_Dip.AplicarMensajeDiplomatico(oferta);
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uFrancia, m_uAustria), 0u);
    // The copy differs from the offer in its context alone, which makes acceptance the one cause
    // of the permit.
    TMensajeDiplomatico aceptado = oferta;
    aceptado.contexto = 1;
    m_Dip.AplicarMensajeDiplomatico(aceptado);
    // The permit is stored for the ordered pair of sender and receiver. The opposite direction
    // keeps its own counter, which stays at 0.
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uFrancia, m_uAustria), 4u);
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uAustria, m_uFrancia), 0u);
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uAustria), 52.0f) << "minus the bonus of -2";
    // Two messages were applied but the map refreshed once: the offer that was not accepted leaves
    // it alone.
    EXPECT_EQ(m_Mapa.m_uRefrescos, 1u);
}

TEST_F(GestorDiplomaciaTest, ProvincesPassToTheSecondPlayerWholeCountriesWithTheirCapital)
{
    Preparar();
    const uint32_t uPaisAustria = Pais(m_uAustria);
    uint32_t uCapital = 0;
    uint32_t uOtra = 0;
    // Sorts Austria's initial provinces into the one with a capital and another without. A later
    // match overwrites an earlier one, so uOtra ends as the last province without a capital.
    for (const uint32_t uProvincia : m_World.GetEstado().GetDatosMapa().GetPais(uPaisAustria)->setProvIniciales)
    {
        const CProvincia* p = m_World.GetProvincia(uProvincia);
        (p->HasCapital() ? uCapital : uOtra) = uProvincia;
    }
    // An id of 0 means the sample country lacks such a province, and the checks below would then
    // prove nothing.
    ASSERT_NE(uCapital, 0u);
    ASSERT_NE(uOtra, 0u);
    TRecursosIntercambio recursos;
    recursos.setProvincias = CIdSet{uOtra, uCapital};
    m_Dip.TransferirRecursos(m_uAustria, m_uFrancia, recursos, true);
    // The ordinary province is ceded by itself. The capital is not ceded as a province: it turns
    // into the annexation of its whole country, so it must not appear in a "ceder" line.
    EXPECT_EQ(Lineas("ceder"), std::vector<std::string>{L("ceder", {m_uFrancia, uOtra, 1})});
    EXPECT_EQ(Lineas("anexionar"), std::vector<std::string>{L("anexionar", {m_uFrancia, uPaisAustria})});
}

TEST_F(GestorDiplomaciaTest, AnArmisticeEndsTheWarAndConsolidatesInvasions)
{
    Preparar();
    m_World.Relacion(m_uFrancia, m_uAustria, ED_GUERRA);
    SetH(m_uFrancia, m_uAustria, 90.0f);
    CDatosMapaGestion& mapa = m_World.GetEstado().GetDatosMapa();
    const uint32_t uProvincia = *mapa.GetPais(Pais(m_uAustria))->setProvIniciales.begin();
    // An invasion is kept on both sides: the loser's country lists the province as lost and the
    // invader's lists it as invaded. The test fills in both, since it fights no real war.
    mapa.GetPais(Pais(m_uAustria))->setProvPerdidas.Insert(uProvincia);
    mapa.GetPais(Pais(m_uFrancia))->listProvInvadidas.emplace_back(uProvincia, 3);
    TMensajeDiplomatico msg = Msg(4, m_uFrancia, m_uAustria);
    m_Dip.AplicarMensajeDiplomatico(msg);
    EXPECT_EQ(Estado(m_uAustria, m_uFrancia), ED_PAZ);
    EXPECT_EQ(Lineas("expulsar"), std::vector<std::string>{L("expulsar", {m_uFrancia, m_uAustria})});
    // The invaded province goes to France for good as part of the peace, although the message
    // names no provinces.
    EXPECT_EQ(Lineas("ceder"), std::vector<std::string>{L("ceder", {m_uFrancia, uProvincia, 0})});
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uAustria), 80.0f) << "minus 10, within the peace bound";
}

TEST_F(GestorDiplomaciaTest, ProtectionWithAGroupJoinsTheWholeGroupAndLengthensItsPermits)
{
    Preparar();
    // The alliance makes Austria and Saxony one group before the treaty, so a message addressed to
    // Austria alone must reach Saxony too.
    m_World.Relacion(m_uAustria, m_uSajonia, ED_ALIANZA);
    // The two permits lie on either side of the treaty's 10 turns. The shorter one rises from 2 to
    // 10, while the longer one keeps its 20, because protection extends a permit and does not
    // shorten it.
    m_Relaciones.SetTurnosPermisoPaso(m_uAustria, m_uSajonia, 2);
    m_Relaciones.SetTurnosPermisoPaso(m_uSajonia, m_uAustria, 20);
    TMensajeDiplomatico msg = Msg(5, m_uFrancia, m_uAustria);
    msg.uTurnos = 10;
    EXPECT_TRUE(m_Dip.AplicarProteccionMutua(msg));
    for (const uint32_t uSocio : {m_uAustria, m_uSajonia})
    {
        EXPECT_EQ(Estado(uSocio, m_uFrancia), ED_ALIANZA);
        EXPECT_EQ(m_Relaciones.GetTurnosProteccionMutua(m_uFrancia, uSocio), 10u);
        EXPECT_FLOAT_EQ(H(m_uFrancia, uSocio), 35.0f);
    }
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uAustria, m_uSajonia), 10u);
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uSajonia, m_uAustria), 20u);
    // Joining a group still leaves a single pact, between the sender as founder and the receiver
    // as partner. Saxony is bound through the relations checked above and has no pact record of
    // its own.
    const auto& pactos = m_World.GetEstado().GetProteccionesMutuas();
    ASSERT_EQ(pactos.size(), 1u);
    EXPECT_EQ(pactos[0].uIDJugFundador, m_uFrancia);
    EXPECT_EQ(pactos[0].uIDJugSocio, m_uAustria);
}

TEST_F(GestorDiplomaciaTest, AnAcceptedDeclarationWaitsForTheEndOfTheDeclarersTurn)
{
    Preparar();
    TMensajeDiplomatico msg = Msg(2, m_uFrancia, m_uAustria);
    m_Dip.AplicarMensajeDiplomatico(msg);
    // Acceptance only marks the war as pending. The relation stays at peace, and code that needs
    // to know of the coming war has to ask IsDeclarandoGuerra or IsGuerraPendiente.
    EXPECT_EQ(Estado(m_uFrancia, m_uAustria), ED_PAZ);
    EXPECT_TRUE(m_Dip.IsDeclarandoGuerra(m_uFrancia));
    EXPECT_TRUE(m_Dip.IsGuerraPendiente(m_uAustria, m_uFrancia));
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uPrusia), 50.0f) << "no recent peace, no early penalty";
    // The end of the declarer's turn turns the pending war into a real one and clears the pending
    // mark.
    m_Dip.OnFinTurnoJugador(m_uFrancia);
    EXPECT_EQ(Estado(m_uAustria, m_uFrancia), ED_GUERRA);
    EXPECT_FALSE(m_Dip.IsDeclarandoGuerra(m_uFrancia));
    EXPECT_FLOAT_EQ(H(m_uFrancia, m_uPrusia), 50.0f) << "a diplomatic war charges no global hostility";
    EXPECT_EQ(Lineas("NG_DECLARACIONGUERRA"),
              std::vector<std::string>{N("NG_DECLARACIONGUERRA", m_uAustria, m_uFrancia, 3, {m_uFrancia, m_uAustria})});
}

TEST_F(GestorDiplomaciaTest, TheVirtualStateChangesRelationsOnlyAndForgetsItsPendingWars)
{
    Preparar();
    const uint32_t uFrances = Batallon(m_uFrancia);
    // Entered twice on purpose: each entry takes a snapshot of its own and needs its own exit.
    m_Dip.EntrarEstadoVirtual();
    m_Dip.EntrarEstadoVirtual();
    TMensajeDiplomatico permiso = Msg(0, m_uFrancia, m_uAustria, 0);
    permiso.uTurnos = 3;
    // The battalion is there to show that units do not change hands in the virtual state; a
    // transfer would leave a line in m_Registro.
    permiso.oferta.setBatallones = CIdSet{uFrances};
    m_Dip.AplicarMensajeDiplomatico(permiso);
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uFrancia, m_uAustria), 3u) << "an offer counts as accepted";
    TMensajeDiplomatico guerra = Msg(2, m_uFrancia, m_uPrusia, 0);
    m_Dip.AplicarMensajeDiplomatico(guerra);
    // Called directly, DeclararGuerra changes the relation at once, while the message above leaves
    // its war pending. The test thus has one war of each sort to undo.
    m_Dip.DeclararGuerra(m_uFrancia, m_uRusia, true, true, true, false);
    EXPECT_EQ(Estado(m_uRusia, m_uFrancia), ED_GUERRA);
    EXPECT_TRUE(m_Dip.IsGuerraPendiente(m_uFrancia, m_uPrusia));
    m_Dip.SalirEstadoVirtual();
    EXPECT_TRUE(m_Dip.IsVirtual()) << "snapshots nest";
    m_Dip.SalirEstadoVirtual();
    EXPECT_FALSE(m_Dip.IsVirtual());
    EXPECT_EQ(m_Relaciones.GetTurnosPermisoPaso(m_uFrancia, m_uAustria), 0u);
    EXPECT_EQ(Estado(m_uRusia, m_uFrancia), ED_PAZ);
    EXPECT_FALSE(m_Dip.IsGuerraPendiente(m_uFrancia, m_uPrusia));
    // Outside the virtual state this call would start a war that is still pending, so it proves
    // that the one against Prussia was really forgotten.
    m_Dip.OnFinTurnoJugador(m_uFrancia);
    EXPECT_EQ(Estado(m_uPrusia, m_uFrancia), ED_PAZ) << "a what-if declares no real war";
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty record.
    EXPECT_TRUE(m_Registro.empty()) << m_Registro.front();
    EXPECT_EQ(m_Mapa.m_uRefrescos, 0u);
}
} // namespace
