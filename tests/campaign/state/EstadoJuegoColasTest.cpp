// The conflict queue, the units' battle states and the result queue of the campaign state, and what its
// reset empties.
#include "support/SampleCampaignState.h"

#include <gtest/gtest.h>

namespace
{
// Every test starts from a map with two players, Russia and Austria, whose ids are kept in the
// fixture. Conflicto builds a land battle between them and calls Ejercito once for each side, so
// the armies named in the conflict are real records of the state. That matters where a result is
// checked against the armies that still exist.
class ConflictQueueTest : public SampleCampaignStateTest
{
protected:
    void SetUp() override
    {
        CreaMapa();
        m_uRusia = Jugador("JUG_RUSIA");
        m_uAustria = Jugador("JUG_AUSTRIA");
    }
    /// An army of the player in the province with one infantry battalion.
    uint32_t Ejercito(uint32_t uJugador, const char* pszPais, const char* pszProvincia, uint32_t* pBatallon)
    {
        // The commander's battalion has to exist first, because AddEjercito takes its id. The
        // infantry battalion is made separately and then moved into the finished army.
        const uint32_t uMando = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", pszPais),
                                                                Provincia(pszProvincia), uJugador);
        const uint32_t uEjercito =
            m_Estado.AddEjercito(uJugador, StrHandle("E"), uMando, Provincia(pszProvincia));
        *pBatallon = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", pszPais),
                                                     Provincia(pszProvincia), uJugador);
        // A non-fatal check is needed here: the ASSERT macros return without a value, so they do
        // not compile in a function that returns the army's id.
        EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, *pBatallon, false));
        return uEjercito;
    }
    /// Russia attacks Austria on land in the province, one army each.
    TInfoConflicto Conflicto(const char* pszProvincia)
    {
        // The constructor fills in the place and the two leading players, but the sets of players
        // and of armies start empty and are filled below.
        TInfoConflicto conflicto(TInfoConflicto::kTierra, Provincia(pszProvincia), m_uRusia, m_uAustria);
        conflicto.setJugAtacantes = {m_uRusia};
        conflicto.setJugDefensores = {m_uAustria};
        // Each call creates new armies and overwrites both battalion ids, so after several calls
        // the members name the battalions of the latest conflict.
        conflicto.setAgrupAtacantes = {Ejercito(m_uRusia, "RUSIA", pszProvincia, &m_uBatallonAtacante)};
        conflicto.setAgrupDefensoras = {Ejercito(m_uAustria, "AUSTRIA", pszProvincia, &m_uBatallonDefensor)};
        return conflicto;
    }

    uint32_t m_uRusia = 0, m_uAustria = 0;
    uint32_t m_uBatallonAtacante = 0, m_uBatallonDefensor = 0;
};

// Traced through the four pushes, the queue grows as Bohemia; Bohemia, Ile de France; Bohemia,
// Moscovia, Ile de France; and at last Galicia, Bohemia, Moscovia, Ile de France. A newcomer goes
// to the head of its own group, and the group with capitals stays behind the other.
TEST_F(ConflictQueueTest, ConflictsWithoutACapitalComeFirstAndTheLatestLeadsEachGroup)
{
    // Bohemia and Galicia have no capital; Ile de France and Moscovia have one.
    for (const char* pszProvincia : {"BOHEMIA", "ILE_DE_FRANCE", "MOSCOVIA", "GALICIA"})
        m_Estado.PushConflicto(TInfoConflicto(TInfoConflicto::kTierra, Provincia(pszProvincia), 1, 2));
    // This query only looks at the front: Galicia is still there to be popped first in the loop
    // below.
    EXPECT_EQ(m_Estado.GetPrimerConflictoPendiente()->uIDProvincia, Provincia("GALICIA"));
    std::vector<uint32_t> orden;
    TInfoConflicto out;
    // The same object receives each popped conflict, so after the loop it still holds the last
    // one, Ile de France, with the defender 2 given at the push.
    while (m_Estado.GetNumConflictos() != 0)
        orden.push_back(m_Estado.PopConflicto(out).uIDProvincia);
    EXPECT_EQ(orden, (std::vector<uint32_t>{Provincia("GALICIA"), Provincia("BOHEMIA"), Provincia("MOSCOVIA"),
                                            Provincia("ILE_DE_FRANCE")}));
    EXPECT_EQ(out.uIDJugDefensor, 2u);

    // An empty queue leaves the caller's conflict as it was.
    out.uIDProvincia = 77;
    // The number 77 belongs to no conflict pushed here, so reading it back shows that the pop
    // wrote nothing and handed back the caller's own values.
    EXPECT_EQ(m_Estado.PopConflicto(out).uIDProvincia, 77u);
    EXPECT_EQ(m_Estado.GetPrimerConflictoPendiente(), nullptr);
}

// A result is made in three steps: set the scenario, set its outcome, push. Popping with province
// 0 takes the front entry, any other id takes the entry of that province, and the return value is
// the outcome, with 0 for no match.
TEST_F(ConflictQueueTest, ResultsLeaveFromTheFrontOrByProvincePurgedOfGroupsThatAreGone)
{
    const TInfoConflicto bohemia = Conflicto("BOHEMIA");
    // The id is noted now because this army is disbanded later, while its battle is already
    // waiting in the queue.
    const uint32_t uDefensorBohemia = bohemia.setAgrupDefensoras.GetAt(0);
    m_Estado.SetEscenarioBatalla(bohemia);
    m_Estado.SetResultadoBatalla(sEscenarioBatalla::RESULTADO_GANA_ATACANTE);
    // Bohemia alone is marked as won by the player. Galicia's result must come out with the flag
    // false, so the mark may not carry over to the next scenario.
    m_Estado.SetPlayerWin(true);
    m_Estado.PushResultadoBatalla();
    EXPECT_TRUE(m_Estado.GetEscenarioBatalla()->bEscenarioSet) << "pushing leaves the scenario alone";
    m_Estado.SetEscenarioBatalla(Conflicto("GALICIA"));
    m_Estado.SetResultadoBatalla(sEscenarioBatalla::RESULTADO_RETIRADA_DEFENSOR);
    m_Estado.PushResultadoBatalla();
    m_Estado.SetEscenarioBatalla(Conflicto("SUIZA"));
    m_Estado.SetResultadoBatalla(sEscenarioBatalla::RESULTADO_GANA_DEFENSOR);
    m_Estado.PushResultadoBatalla();

    TInfoResultadoBatalla out;
    EXPECT_EQ(m_Estado.PopResultadoBatalla(out, Provincia("MOSCOVIA")), 0u) << "no result there";
    EXPECT_EQ(out.infoConflicto.uIDProvincia, 0u) << "nothing copied";
    // Galicia is the middle one of three entries. Taking it out must leave Bohemia in front and
    // Suiza behind it.
    EXPECT_EQ(m_Estado.PopResultadoBatalla(out, Provincia("GALICIA")), 4u);
    EXPECT_EQ(out.infoConflicto.uIDProvincia, Provincia("GALICIA"));
    EXPECT_FALSE(out.bPlayerWin);

    // The army disappears after its result was queued, so the queued conflict names a group that
    // no longer exists. By the time the caller receives the result that id must be gone, while the
    // attacker's army, which still exists, stays in its set.
    m_Estado.RemoveEjercito(uDefensorBohemia, false);
    EXPECT_EQ(m_Estado.PopResultadoBatalla(out, 0), 1u) << "the front one, Bohemia, is still queued";
    EXPECT_EQ(out.infoConflicto.uIDProvincia, Provincia("BOHEMIA"));
    EXPECT_TRUE(out.bPlayerWin);
    EXPECT_TRUE(out.infoConflicto.setAgrupDefensoras.IsEmpty()) << "the disbanded army is purged";
    EXPECT_EQ(out.infoConflicto.setAgrupAtacantes.GetCount(), 1u);

    // Of the three results pushed, the one of Suiza is left, which gives the reset something to
    // empty.
    EXPECT_EQ(m_Estado.GetNumResultadosBatalla(), 1u);
    out.Clear();
    EXPECT_EQ(out.resultado, 0u);
    EXPECT_EQ(out.infoConflicto.ubicacion, TInfoConflicto::kSinUbicacion);
    // The reset empties the queue: a new campaign must not apply the last one's battles.
    m_Estado.Reset();
    EXPECT_EQ(m_Estado.GetNumResultadosBatalla(), 0u);
    EXPECT_EQ(m_Estado.PopResultadoBatalla(out, 0), 0u);
}

// A unit has at most one entry in the list. Setting flags adds an entry or updates the one it has,
// and setting 0 removes it, so the list never holds a unit without flags.
TEST_F(ConflictQueueTest, BattleStatesAreAppendedReplacedAndErasedAndAskedForBySideAndMask)
{
    const TInfoConflicto conflicto = Conflicto("BOHEMIA");
    m_Estado.SetEscenarioBatalla(conflicto);
    // This reference is bound to the live list of the current scenario, so each later check sees
    // the changes without asking for the list again.
    const auto& estados = m_Estado.GetEscenarioBatalla()->infoEscenarioBatalla.efecBatallaState;
    // The entries are turned into plain pairs so that ids, flags and order can be compared in a
    // single check.
    const auto Estados = [&estados]
    {
        std::vector<std::pair<uint32_t, uint32_t>> v;
        for (const TEfectivoBatallaState& e : estados)
            v.emplace_back(e.uIDEfectivo, e.uStateFlags);
        return v;
    };
    const uint32_t uA = m_uBatallonAtacante, uD = m_uBatallonDefensor;
    m_Estado.SetEfectivoBatallaState(uA, 0);
    EXPECT_TRUE(estados.empty()) << "flags 0 for a unit without an entry";
    m_Estado.SetEfectivoBatallaState(uA, 2);
    m_Estado.SetEfectivoBatallaState(uD, 1);
    m_Estado.SetEfectivoBatallaState(uA, 3);
    // The second call for the attacker changes its flags from 2 to 3 in place: it stays ahead of
    // the defender, which was added in between.
    EXPECT_EQ(Estados(), (std::vector<std::pair<uint32_t, uint32_t>>{{uA, 3}, {uD, 1}}));

    const TInfoConflicto& info = m_Estado.GetEscenarioBatalla()->infoEscenarioBatalla;
    CIdSet out;
    // The player chooses the side and the mask chooses the units: flags 3 and mask 1 share a bit,
    // so the attacker's battalion is found.
    m_Estado.GetEfectivosConEstado(out, info, m_uRusia, 1);
    EXPECT_EQ(out, CIdSet{uA});
    out.Clear();
    m_Estado.GetEfectivosConEstado(out, info, m_uAustria, 2);
    EXPECT_TRUE(out.IsEmpty()) << "the defender's state shares no bit with the mask";
    m_Estado.GetEfectivosConEstado(out, info, m_uAustria, 1);
    EXPECT_EQ(out, CIdSet{uD});

    // Flags 0 erase the entry, so the next call finds none and appends a new one behind the
    // defender.
    m_Estado.SetEfectivoBatallaState(uA, 0);
    m_Estado.SetEfectivoBatallaState(uA, 4);
    EXPECT_EQ(Estados(), (std::vector<std::pair<uint32_t, uint32_t>>{{uD, 1}, {uA, 4}})) << "back at the end";
}

// The fleet numbers 1 to 6 are bare ids with no fleets behind them, which is enough because the
// test looks only at the list of encounters.
TEST_F(ConflictQueueTest, ClearingTheScenarioDropsTheProvincesFirstFleetEncounter)
{
    CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
    mapa.AddEncuentroFlotas(1, 2, Provincia("MAR_BALTICO"));
    mapa.AddEncuentroFlotas(3, 4, Provincia("MAR_BALTICO"));
    mapa.AddEncuentroFlotas(5, 6, Provincia("MAR_DEL_NORTE"));
    m_Estado.SetEscenarioBatalla(
        TInfoConflicto(TInfoConflicto::kMar, Provincia("MAR_BALTICO"), m_uRusia, m_uAustria));
    EXPECT_EQ(mapa.GetEncuentroEnProvincia(Provincia("MAR_BALTICO"))->uIDFlota1, 1u)
        << "set, not yet cleared";
    // Of the two Baltic encounters just the first, 1 against 2, is dropped, so the lookup now
    // finds 3 against 4. The one in the other sea is not touched.
    m_Estado.LimpiarEscenarioBatalla();
    EXPECT_EQ(mapa.GetEncuentroEnProvincia(Provincia("MAR_BALTICO"))->uIDFlota1, 3u);
    // A second clearing must not take another encounter. Three were added and one was dropped, so
    // two remain.
    m_Estado.LimpiarEscenarioBatalla();
    EXPECT_EQ(mapa.GetEncuentrosFlotas().size(), 2u) << "a cleared scenario names no province";
}
} // namespace
