// The turn notifier: counting and sending by the records' counts, the end-of-turn sweep, records armed
// during a pass, and receivers that remove records while the pass runs.
#include "campaign/turn/driver/NotificadorTurnos.h"

#include "campaign/state/EstadoJuego.h"
#include "core/messaging/ReceptorMsg.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// A named receiver that logs "player p1 p2 p3" and then runs the test's action.
class CNotifReceptor final : public CReceptorMsg
{
public:
    // The receiver is reachable by its name from construction to destruction. It needs the message
    // registry on both occasions, so it has to live inside a test body, where the fixture keeps
    // the registry up.
    explicit CNotifReceptor(const char* pszName) { Register(StrHandle(pszName)); }
    ~CNotifReceptor() override { Unregister(); }
    void OnMessage(const sMsg* pMsg) override
    {
        // A message without a sender is logged as an empty string, which keeps m_Senders and m_Log
        // the same length.
        m_Senders.emplace_back(pMsg->m_Sender ? pMsg->m_Sender.Text() : "");
        // The entry is written before the action runs, so a sending is recorded even when the
        // action changes the list. Player 4 with parameters 10, 20 and 30 gives "0:4 10 20 30 0".
        m_Log.push_back(std::to_string(pMsg->m_uMsg) + ":" + std::to_string(pMsg->m_P1) + " " +
                        std::to_string(pMsg->m_P2) + " " + std::to_string(pMsg->m_P3) + " " +
                        std::to_string(pMsg->m_P4) + " " + std::to_string(pMsg->m_P5));
        // Calling an empty std::function throws, and several tests set no action.
        if (m_Accion)
            m_Accion(*pMsg);
    }
    std::vector<std::string> m_Log;
    std::vector<std::string> m_Senders;
    std::function<void(const sMsg&)> m_Accion;
};

// Builds a record that is sent once the player has had iTurnos turn starts, at most iVeces times,
// or without limit when iVeces is 0. The caller hands the pointer on to AddObservador.
std::unique_ptr<TNoticiaTurnos> Noticia(uint32_t uJugador, int32_t iTurnos, int32_t iVeces, uint32_t uParam1 = 1,
                                        uint32_t uParam2 = 2, uint32_t uParam3 = 3)
{
    auto p = std::make_unique<TNoticiaTurnos>();
    p->uIDJugador = uJugador;
    p->iTurnos = iTurnos;
    p->iVeces = iVeces;
    p->uParam1 = uParam1;
    p->uParam2 = uParam2;
    p->uParam3 = uParam3;
    // Counters a caller left filled are armed at 0.
    p->iTurnosActuales = 9;
    p->iVecesActuales = 9;
    return p;
}

class NotificadorTurnosTest : public ::testing::Test
{
protected:
    // The members are built before this body runs and destroyed after the destructor's body, so
    // string table, state and notifier exist for the whole life of the registry.
    NotificadorTurnosTest() { CreateMsgRegistry(); }
    ~NotificadorTurnosTest() override { DestroyMsgRegistry(); }

    // This is the state's own list and not a copy, so tests see what the notifier writes and can
    // remove records themselves.
    std::vector<std::unique_ptr<TNoticiaTurnos>>& Lista() { return m_Estado.GetNoticiasTurnos(); }

    SStringTableScope m_Strings;
    CEstadoJuego m_Estado{CEstadoJuego::SServicios{}};
    // Keeps a pointer to m_Estado and is therefore declared after it.
    svcNotificadorTurnos m_Notificador{&m_Estado};
};

TEST_F(NotificadorTurnosTest, SendsAtTheCountedTurnStartsAndSweepsSpentRecords)
{
    struct SCaso
    {
        int32_t iTurnos;
        int32_t iVeces;
        const char* pszEnvios; ///< one character per turn start of the player: 'x' sent, '.' not
        bool bQuedaAlFinal;    ///< still listed after the last end of turn
    };
    // A record is due when its counter has reached iTurnos, and sending does not reset the
    // counter. {2, 0} therefore stays silent at count 1 and sends at 2, 3, 4 and 5, while {1, 2}
    // sends at 1 and 2 and is then spent.
    const SCaso casos[] = {
        {0, 1, "x....", false}, {1, 1, "x....", false}, {3, 1, "..x..", false},
        {2, 0, ".xxxx", true},  {1, 2, "xx...", false},
    };
    for (const SCaso& caso : casos)
    {
        SCOPED_TRACE(std::to_string(caso.iTurnos) + " turns, " + std::to_string(caso.iVeces) + " times");
        // The unlimited record of {2, 0} outlives its case and would go on sending to the receiver
        // of the next one.
        Lista().clear();
        CNotifReceptor receptor("QUEST_SERVICE");
        m_Notificador.AddObservador(StrHandle("QUEST_SERVICE"), Noticia(7, caso.iTurnos, caso.iVeces), false);
        ASSERT_EQ(Lista().size(), 1u);
        // Noticia leaves 9 in the counter, so 0 here shows that arming resets it.
        EXPECT_EQ(Lista()[0]->iTurnosActuales, 0);
        EXPECT_TRUE(Lista()[0]->bActivo);
        std::string envios;
        for (int i = 0; i < 5; ++i)
        {
            // The log size is taken before both starts. Were player 8 counted too, {3, 1} would
            // reach 3 in the second round and give ".x..." instead of "..x..".
            const size_t uAntes = receptor.m_Log.size();
            m_Notificador.OnInicioTurnoJugador(7);
            m_Notificador.OnInicioTurnoJugador(8); // another player's start counts nothing
            envios += receptor.m_Log.size() > uAntes ? 'x' : '.';
            m_Notificador.OnFinTurno();
        }
        EXPECT_EQ(envios, caso.pszEnvios);
        EXPECT_EQ(Lista().size(), caso.bQuedaAlFinal ? 1u : 0u);
    }
}

TEST_F(NotificadorTurnosTest, TheMessageCarriesThePlayerAndTheThreeParametersInListOrder)
{
    CNotifReceptor a("A");
    CNotifReceptor b("B");
    std::vector<std::string> orden;
    a.m_Accion = [&orden](const sMsg&) { orden.push_back("A"); };
    b.m_Accion = [&orden](const sMsg&) { orden.push_back("B"); };
    // B is armed first although A was registered first, so the order B, A can come only from the
    // list.
    m_Notificador.AddObservador(StrHandle("B"), Noticia(4, 1, 1, 10, 20, 30), false);
    m_Notificador.AddObservador(StrHandle("A"), Noticia(4, 1, 1, 11, 21, 31), false);
    m_Notificador.AddObservador(StrHandle("A"), Noticia(5, 1, 1), false);
    m_Notificador.OnInicioTurnoJugador(4);
    EXPECT_EQ(orden, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(b.m_Log, (std::vector<std::string>{"0:4 10 20 30 0"}));
    EXPECT_EQ(a.m_Log, (std::vector<std::string>{"0:4 11 21 31 0"}));
    EXPECT_EQ(b.m_Senders, (std::vector<std::string>{"svcNotificadorTurnos"}));
    // The index is still valid because no end of turn has run, so the two spent records are still
    // in the list.
    EXPECT_EQ(Lista()[2]->iTurnosActuales, 0); // player 5's record was not counted
}

TEST_F(NotificadorTurnosTest, ARecordArmedDuringAPassWaitsForThePlayersNextStart)
{
    CNotifReceptor receptor("Q");
    receptor.m_Accion = [this](const sMsg& msg)
    {
        // m_P2 carries uParam1. The new record is armed with 2 there, so its own message arms
        // nothing and the chain ends after one step.
        if (msg.m_P2 == 1)
            m_Notificador.AddObservador(StrHandle("Q"), Noticia(3, 1, 1, 2), false);
    };
    m_Notificador.AddObservador(StrHandle("Q"), Noticia(3, 1, 1, 1), false);
    m_Notificador.OnInicioTurnoJugador(3);
    // The new record would be due after a single start, so one entry shows that the running pass
    // passed over it.
    EXPECT_EQ(receptor.m_Log.size(), 1u);
    ASSERT_EQ(Lista().size(), 2u);
    EXPECT_EQ(Lista()[1]->iTurnosActuales, 0);
    EXPECT_TRUE(Lista()[1]->bActivo);
    // Sweeps the first record, which was sent its one time, and leaves the new one alone in the
    // list.
    m_Notificador.OnFinTurno();
    m_Notificador.OnInicioTurnoJugador(3);
    EXPECT_EQ(receptor.m_Log, (std::vector<std::string>{"0:3 1 2 3 0", "0:3 2 2 3 0"}));
    // A deferred arming waits for the end of the next pass too.
    m_Notificador.AddObservador(StrHandle("Q"), Noticia(3, 1, 1), true);
    // The one record listed is the spent second one, since no end of turn has run after it was
    // sent. The deferred record is not in the list yet.
    EXPECT_EQ(Lista().size(), 1u);
    // Player 9 has no records; the pass alone is enough to bring the deferred one into the list.
    m_Notificador.OnInicioTurnoJugador(9);
    EXPECT_EQ(Lista().size(), 2u);
}

TEST_F(NotificadorTurnosTest, AReceiverThatRemovesRecordsDuringThePassLeavesTheRestCounted)
{
    CNotifReceptor receptor("Q");
    // Removes its own record and the one after it; the pass goes on with the third.
    receptor.m_Accion = [this](const sMsg& msg)
    {
        // Only the first record's message may erase. On the third message a single record is left,
        // and erasing two would run past the end of the list.
        if (msg.m_P2 != 1)
            return;
        auto& lista = Lista();
        // Erasing destroys the very record whose message is being delivered, so the notifier must
        // not use it after the send.
        lista.erase(lista.begin(), lista.begin() + 2);
    };
    m_Notificador.AddObservador(StrHandle("Q"), Noticia(3, 1, 0, 1), false);
    m_Notificador.AddObservador(StrHandle("Q"), Noticia(3, 1, 0, 2), false);
    m_Notificador.AddObservador(StrHandle("Q"), Noticia(3, 1, 0, 3), false);
    m_Notificador.OnInicioTurnoJugador(3);
    ASSERT_EQ(Lista().size(), 1u);
    EXPECT_EQ(Lista()[0]->uParam1, 3u);
    // Exactly 1 means that the third record was neither skipped when it moved to the front nor
    // counted twice.
    EXPECT_EQ(Lista()[0]->iTurnosActuales, 1);
    EXPECT_EQ(receptor.m_Log, (std::vector<std::string>{"0:3 1 2 3 0", "0:3 3 2 3 0"}));
}

TEST_F(NotificadorTurnosTest, AReceiverThatChangesItsRecordInPlaceKeepsTheChange)
{
    CNotifReceptor receptor("REGLAS");
    // As the rules applier does: found by player, first and third parameter, the second not compared.
    receptor.m_Accion = [this](const sMsg& msg)
    {
        TNoticiaTurnos* p = m_Notificador.BuscarNoticia(static_cast<uint32_t>(msg.m_P1), 3, 77);
        // ASSERT_NE leaves the function with a plain return, which is allowed here because the
        // lambda returns void.
        ASSERT_NE(p, nullptr);
        // The first start counts 1 of 1 and sends, and the action sets 0 of 2. The second start
        // counts 1, the third counts 2 and sends, resetting again, and the fourth counts 1: two
        // messages in four starts.
        p->iTurnosActuales = 0;
        p->iTurnos = 2;
    };
    m_Notificador.AddObservador(StrHandle("REGLAS"), Noticia(6, 1, 0, 3, 5, 77), false);
    EXPECT_EQ(m_Notificador.BuscarNoticia(6, 3, 77), Lista()[0].get());
    // A different third parameter is enough to miss the record, even with player and first
    // parameter equal.
    EXPECT_EQ(m_Notificador.BuscarNoticia(6, 3, 78), nullptr);
    for (int i = 0; i < 4; ++i)
        m_Notificador.OnInicioTurnoJugador(6);
    // Sent at the first start, then every second start after the reset.
    EXPECT_EQ(receptor.m_Log.size(), 2u);
}

TEST_F(NotificadorTurnosTest, ARecordWithoutAReceiverIsCountedAndSweptLikeTheOthers)
{
    m_Notificador.AddObservador(StrHandle("NADIE"), Noticia(2, 1, 1), false);
    m_Notificador.OnInicioTurnoJugador(2);
    ASSERT_EQ(Lista().size(), 1u);
    // The single sending is used up although nobody received it, so the record goes inactive at
    // once but stays listed until the end of the turn.
    EXPECT_FALSE(Lista()[0]->bActivo);
    EXPECT_EQ(Lista()[0]->iVecesActuales, 1);
    m_Notificador.OnFinTurno();
    EXPECT_TRUE(Lista().empty());
}
} // namespace
