// The player controllers in a process tree: binding once, suspension between turns, the computer player's
// steps until its president has no more work, and the answers with the AI off.
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "core/sb/SBNode.h"
#include "support/CampaignWorldStage.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/// Counts what the controller asks; the answers as set.
class CControllerTestPresident final : public ICampaignAIPresident
{
public:
    // The count goes up on a failed start too, and m_bInit takes whatever answer the test chose.
    bool Init(uint32_t uIDJugador, const CSBNode&) override
    {
        ++m_uInits;
        m_uJugador = uIDJugador;
        m_bInit = m_bInitOk;
        return m_bInitOk;
    }
    void Release() override { m_bInit = false; }
    bool IsInitialised() const override { return m_bInit; }
    void BeginTurn() override { ++m_uBegin; }
    // This and HasTurnPending read the same flag, so a test changes both answers by clearing
    // m_bPendiente.
    bool StartTurnDecisions() override { return m_bPendiente; }
    bool HasTurnPending() const override { return m_bPendiente; }
    // The step is counted before the comparison: with m_uPasosTrabajo at 3, calls one and two
    // return true and the third returns false. BeginTurn does not reset the count.
    bool UpdateTurn() override
    {
        ++m_uPasos;
        return m_uPasos < m_uPasosTrabajo;
    }
    uint32_t EvaluarMensajeDiplomatico(const TMensajeDiplomatico&) override { return 7; }
    void SetAvisoPendiente(uint32_t uValor) override { m_uAviso = uValor; }
    // One flag serves every minister, as the number is ignored here and in IsMinisterPaused.
    void SetMinisterPause(uint32_t, bool bPausa) override { m_bPausa = bPausa; }
    bool IsMinisterPaused(uint32_t) const override { return m_bPausa; }
    bool UpdateMinisterReport(uint32_t) override { return false; }

    bool m_bInitOk = true;
    bool m_bInit = false;
    bool m_bPendiente = true;
    bool m_bPausa = false;
    uint32_t m_uInits = 0;
    uint32_t m_uJugador = 0;
    uint32_t m_uBegin = 0;
    uint32_t m_uPasos = 0;
    uint32_t m_uPasosTrabajo = 3;
    uint32_t m_uAviso = 0;
};

class PlayerControllerTest : public CCampaignWorldStage
{
protected:
    // The raw pointer is taken before the move, since pPresidente is null afterwards. It lets a
    // test set answers and read counts while the controller owns the president. The controller is
    // created with new under m_pRaiz, and the tests never delete it.
    CAIGestionJugadorOrdenador& Nuevo()
    {
        auto pPresidente = std::make_unique<CControllerTestPresident>();
        m_pPresidente = pPresidente.get();
        return *new CAIGestionJugadorOrdenador(m_pRaiz, &m_Control, std::move(pPresidente));
    }

    CControllerTestPresident* m_pPresidente = nullptr;
    CSBNode m_Defs;
};

TEST_F(PlayerControllerTest, ASecondInitKeepsThePresidentAndTheControllerWaitsForItsTurn)
{
    CAIGestionJugadorOrdenador& c = Nuevo();
    ASSERT_TRUE(c.Init(5, m_Defs, true));
    EXPECT_TRUE(c.IsSuspended()) << "suspended until its player's turn";
    // The repeated call reports success but changes nothing: player 5 stays and the president is
    // not started again.
    EXPECT_TRUE(c.Init(6, m_Defs, true));
    EXPECT_EQ(m_pPresidente->m_uInits, 1u);
    EXPECT_EQ(c.GetIDJugador(), 5u);
    EXPECT_TRUE(c.EsOrdenador());

    m_pTree->UpdateAll();
    EXPECT_EQ(m_Control.m_uFinTurno, 0u) << "a suspended controller is not updated";
}

TEST_F(PlayerControllerTest, TheTurnRunsUntilThePresidentHasNoMoreWork)
{
    CAIGestionJugadorOrdenador& c = Nuevo();
    ASSERT_TRUE(c.Init(5, m_Defs, true));
    EXPECT_TRUE(c.IniciarTurno());
    EXPECT_FALSE(c.IsSuspended());
    EXPECT_EQ(m_pPresidente->m_uBegin, 1u);
    // Each tree update gives the president one step. After two, 2 < 3 still means work, so the end
    // of turn is not reported.
    m_pTree->UpdateAll();
    m_pTree->UpdateAll();
    EXPECT_EQ(m_Control.m_uFinTurno, 0u) << "work remains";
    m_pTree->UpdateAll();
    EXPECT_EQ(m_Control.m_uFinTurno, 1u) << "the third step finished the work";
    // Once the turn is closed, a further update neither steps the president nor reports a second
    // end, so the counts stay at 3 and 1.
    c.FinalizarTurno();
    m_pTree->UpdateAll();
    EXPECT_EQ(m_Control.m_uFinTurno, 1u);
    EXPECT_EQ(m_pPresidente->m_uPasos, 3u);

    // An eliminated player's president has no turn pending: the next step ends the turn.
    m_pPresidente->m_bPendiente = false;
    // A false result does not itself end the turn. The end is reported by the following tree
    // update, which takes the count from 1 to 2.
    EXPECT_FALSE(c.IniciarTurno());
    m_pTree->UpdateAll();
    EXPECT_EQ(m_Control.m_uFinTurno, 2u);
    EXPECT_EQ(m_pPresidente->m_uPasos, 3u) << "no step without a pending turn";

    c.EnviarAviso(9);
    EXPECT_EQ(m_pPresidente->m_uAviso, 9u);
}

TEST_F(PlayerControllerTest, WithTheAIOffTheTurnEndsAtOnceAndTheMinistersAnswerDefaults)
{
    m_Control.m_bConIA = false;
    CAIGestionJugadorOrdenador& c = Nuevo();
    ASSERT_TRUE(c.Init(5, m_Defs, true));
    EXPECT_FALSE(c.IniciarTurno());
    EXPECT_EQ(m_pPresidente->m_uBegin, 0u);
    m_pTree->UpdateAll();
    EXPECT_EQ(m_Control.m_uFinTurno, 1u);
    EXPECT_EQ(m_pPresidente->m_uPasos, 0u);
    // The true from ActualizarMinistro below must be the controller's default, because the test
    // president would answer false.
    EXPECT_FALSE(c.PausarMinistro(1, true));
    EXPECT_TRUE(c.MinistroEnPausa(1));
    EXPECT_TRUE(c.ActualizarMinistro(1));

    // The same controller changes its answers without another Init, so the switch is consulted on
    // each call rather than stored at the start.
    m_Control.m_bConIA = true;
    EXPECT_TRUE(c.PausarMinistro(1, true));
    EXPECT_TRUE(c.MinistroEnPausa(1));
    EXPECT_FALSE(c.ActualizarMinistro(1)) << "the president's own answer";
}

TEST_F(PlayerControllerTest, APresidentThatCannotStartStopsItsController)
{
    CAIGestionJugadorOrdenador& c = Nuevo();
    // The answer has to be set before Init, which is when the president is asked to start.
    m_pPresidente->m_bInitOk = false;
    EXPECT_FALSE(c.Init(5, m_Defs, true));
    EXPECT_FALSE(c.IsInitd());

    CAIGestionJugadorOrdenador& sinPresidente = *new CAIGestionJugadorOrdenador(m_pRaiz, &m_Control, nullptr);
    EXPECT_TRUE(sinPresidente.Init(6, m_Defs, true)) << "no AI library: the AI is off";
    sinPresidente.IniciarTurno();
    m_pTree->UpdateAll();
    // Both controllers share m_pRaiz and m_Control, so a count of exactly 1 also shows that the
    // one that failed to start reported nothing.
    EXPECT_EQ(m_Control.m_uFinTurno, 1u);
}
} // namespace
