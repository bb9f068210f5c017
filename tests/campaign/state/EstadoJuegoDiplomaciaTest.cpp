// The diplomatic operations of the campaign state: matrix copies and snapshots, relation queries, pacts,
// held-back declarations and the message queue.
#include "support/SampleCampaignState.h"

#include <gtest/gtest.h>

namespace
{
// One player is created for each player definition, and the relation matrix is initialised after
// them because its size depends on the players present. The tests name players by their position
// in m_Jugadores, and Celda turns two such positions into the cell for that ordered pair.
class StateDiplomacyTest : public SampleCampaignStateTest
{
protected:
    void SetUp() override
    {
        CreaMapa();
        for (const auto& pDef : m_Sample.m_Defs.GetDefJugadores().GetDefs())
            m_Jugadores.push_back(
                m_Estado.AddJugador(pDef->uIdxIDThis, StrHandle("JUGADOR_LOCAL_ORDENADOR")));
        // The tests use positions 0, 1 and 2. A fatal failure in SetUp keeps the test body from
        // running and reading past the end of the list.
        ASSERT_GE(m_Jugadores.size(), 3u);
        m_Estado.InitRelaciones();
    }
    // The cell is looked up at each use, so no reference is held while a restore rebuilds the
    // matrix. The pointer is not checked: both positions must belong to players that have a cell.
    TCeldaRelacion& Celda(size_t a, size_t b)
    {
        return *m_Estado.GetCeldaRelacion(m_Jugadores[a], m_Jugadores[b]);
    }

    std::vector<uint32_t> m_Jugadores;
};

// The return values report the edges of the snapshot stack. A push gives true when it stores the
// first snapshot, a pop gives true when none is left, so the sequence here is true, false for the
// pushes and false, true, true for the pops.
TEST_F(StateDiplomacyTest, SnapshotsRestoreStatesAndPactsWithNewCellsAndReportTheHypotheticalMode)
{
    const uint32_t n = static_cast<uint32_t>(m_Jugadores.size());
    ASSERT_EQ(m_Estado.GetNumFilasRelaciones(), n);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b)
        {
            // The starting values hold for every ordered pair, including a player's cell with
            // itself.
            EXPECT_FLOAT_EQ(Celda(a, b).fGradoHostilidad, 50.0f);
            EXPECT_EQ(Celda(a, b).estadoDiplomatico, ED_PAZ);
        }

    // These values all differ from the starting ones, so a restore that merely reset the cell
    // would be noticed.
    Celda(0, 1).estadoDiplomatico = ED_TREGUA;
    Celda(0, 1).fGradoHostilidad = 70.0f;
    Celda(0, 1).turnos.uTregua = 3;
    Celda(0, 1).vEnemigosComunes = {m_Jugadores[2]};
    Celda(0, 1).vEnemigosAtacados.push_back(std::make_unique<TCeldaRelacion::TAlianza>());
    m_Estado.AddProteccionMutua({m_Jugadores[0], m_Jugadores[1], StrHandle("PACTO")});

    EXPECT_TRUE(m_Estado.PushEstadoDiplomatico()) << "the first snapshot";
    EXPECT_FALSE(m_Estado.PushEstadoDiplomatico());
    // Both snapshots were taken before this change and hold the same truce and pact, so a single
    // pop is enough to bring them back.
    Celda(0, 1).estadoDiplomatico = ED_GUERRA;
    m_Estado.RemoveProteccionMutua(m_Jugadores[1]);
    EXPECT_FALSE(m_Estado.PopEstadoDiplomatico()) << "one snapshot still stacked";
    EXPECT_EQ(Celda(0, 1).estadoDiplomatico, ED_TREGUA);
    EXPECT_FLOAT_EQ(Celda(0, 1).fGradoHostilidad, 70.0f);
    EXPECT_EQ(Celda(0, 1).turnos.uTregua, 3u);
    EXPECT_EQ(Celda(0, 1).vEnemigosComunes, std::vector<uint32_t>{m_Jugadores[2]});
    EXPECT_TRUE(Celda(0, 1).vEnemigosAtacados.empty()) << "attacked enemies are not copied";
    // The pacts travel with the snapshot too: the one removed after the push is there again, with
    // its name.
    ASSERT_EQ(m_Estado.GetProteccionesMutuas().size(), 1u);
    EXPECT_EQ(m_Estado.GetProteccionesMutuas()[0].hNombre, StrHandle("PACTO"));
    EXPECT_TRUE(m_Estado.PopEstadoDiplomatico());
    EXPECT_TRUE(m_Estado.PopEstadoDiplomatico()) << "an empty stack does nothing";

    // The reset drops the snapshots: a new campaign cannot restore the last one's diplomacy.
    m_Estado.PushEstadoDiplomatico();
    // One snapshot has just been pushed, so the count of 0 after the reset comes from the reset.
    m_Estado.Reset();
    EXPECT_EQ(m_Estado.GetNumEstadosDiplomaticos(), 0u);
}

TEST_F(StateDiplomacyTest, RelationQueriesPactsDeclarationsAndMessagesByContext)
{
    const uint32_t uA = m_Jugadores[0], uB = m_Jugadores[1], uC = m_Jugadores[2];
    // War is set with C before B on purpose: the answers below come in the order of the players,
    // not in the order of the calls.
    m_Estado.SetEstadoDiplomatico(uA, uC, ED_GUERRA);
    m_Estado.SetEstadoDiplomatico(uA, uB, ED_GUERRA);
    // The player is even put at war with itself, to show that the queries leave it out whatever
    // its own cell says.
    m_Estado.SetEstadoDiplomatico(uA, uA, ED_GUERRA);
    CIdSet enemigos{uC};
    m_Estado.GetJugadoresEnEstado(uA, ED_GUERRA, enemigos);
    EXPECT_EQ(enemigos, (CIdSet{uC, uB})) << "added in list order after what the set held, never the player";
    std::vector<uint32_t> lista{uC};
    m_Estado.GetListaJugadoresEnEstado(uA, ED_GUERRA, lista);
    // The vector version appends without looking for duplicates: C was there already, then B and C
    // are added, so C appears twice. The set above kept a single C.
    EXPECT_EQ(lista, (std::vector<uint32_t>{uC, uB, uC}));

    m_Estado.AddProteccionMutua({uA, uB, StrHandle("UNO")});
    m_Estado.AddProteccionMutua({uC, uB, StrHandle("DOS")});
    m_Estado.AddProteccionMutua({uA, uC, StrHandle("TRES")});
    // A is named in the first and the third pact, but one call removes just the first match. DOS
    // moves to the front and TRES stays.
    m_Estado.RemoveProteccionMutua(uA);
    ASSERT_EQ(m_Estado.GetProteccionesMutuas().size(), 2u);
    EXPECT_EQ(m_Estado.GetProteccionesMutuas()[0].hNombre, StrHandle("DOS"));
    m_Estado.RemoveProteccionMutua(4242);
    EXPECT_EQ(m_Estado.GetProteccionesMutuas().size(), 2u);

    // The first declaration fixes A as the leading player, and C's later ones do not replace it.
    // The targets gather in one set: B, B again with no effect, then A.
    m_Estado.AddDeclaracionGuerraPendiente(uA, uB);
    m_Estado.AddDeclaracionGuerraPendiente(uC, uB);
    m_Estado.AddDeclaracionGuerraPendiente(uC, uA);
    EXPECT_EQ(m_Estado.GetDeclaracionesGuerra().uIDJugadorPrimero, uA);
    EXPECT_EQ(m_Estado.GetDeclaracionesGuerra().setJugadoresPendientes, (CIdSet{uB, uA}));

    auto& cola = m_Estado.GetColaMensajes();
    TMensajeDiplomatico rechazo;
    rechazo.uIDJugadorEmisor = uA;
    rechazo.uIDJugadorReceptor = uB;
    rechazo.contexto = 2;
    rechazo.tipo = 5;
    // Both messages have the same sender and receiver, so the context alone decides which of the
    // two players each belongs to.
    TMensajeDiplomatico oferta = rechazo;
    oferta.contexto = 0;
    oferta.tipo = 6;
    cola = {rechazo, oferta};
    TMensajeDiplomatico out;
    // A value other than -1 is put in first, so the check after the failed pop shows that the type
    // was overwritten and not merely left alone.
    out.tipo = 9;
    EXPECT_FALSE(m_Estado.PopMensajeDiplomatico(uC, out));
    EXPECT_EQ(out.tipo, -1);
    EXPECT_EQ(cola.size(), 2u);
    // The rejection is ahead in the queue and names B as receiver, yet B gets the offer behind it.
    // The search passes over messages that belong to the other player.
    ASSERT_TRUE(m_Estado.PopMensajeDiplomatico(uB, out)) << "an offer belongs to its receiver";
    EXPECT_EQ(out.tipo, 6);
    ASSERT_TRUE(m_Estado.PopMensajeDiplomatico(uA, out)) << "a rejection belongs to its sender";
    EXPECT_EQ(out.tipo, 5);
    EXPECT_TRUE(cola.empty());
}

// The source has one row and one column, while the target must come out as large as the live
// matrix. Cells the source cannot supply are still created, so the result can be indexed for every
// player without meeting a null cell.
TEST_F(StateDiplomacyTest, CopiesTakeTheLiveSizeAndFillCellsASmallerSourceLacks)
{
    CEstadoJuego::TMatrizRelaciones origen(1);
    origen[0].push_back(std::make_unique<TCeldaRelacion>());
    // An alliance differs from the peace of a new cell, so it tells a copied cell from one that
    // was filled in.
    origen[0][0]->estadoDiplomatico = ED_ALIANZA;
    CEstadoJuego::TMatrizRelaciones destino;
    m_Estado.CopiarRelaciones(destino, origen);
    ASSERT_EQ(destino.size(), m_Jugadores.size());
    ASSERT_EQ(destino[1].size(), m_Jugadores.size());
    EXPECT_EQ(destino[0][0]->estadoDiplomatico, ED_ALIANZA);
    EXPECT_EQ(destino[1][1]->estadoDiplomatico, ED_PAZ);
}
} // namespace
