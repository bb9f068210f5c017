// The troop AI: start-up, the order of a state switch, the message table with its group orders, refusals and
// waypoints, the placing go-to order, the dropped messages and the HUD notices.
#include "battle/troops/ai/TropaAI.h"

#include "../TroopFixture.h"
#include "battle/troops/common/TroopFunctions.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Feeds battalions messages and direct AI calls, then compares three records: the fields of their
// data and AI, the notices collected for the HUD, and what fake states noted down. Tests that must
// keep real movement or shooting out of the way call UseFakeState before they make the battalion,
// and reach the newest fake through CFakeTropaState::s_Last. That pointer and the journal are
// static members, not tied to one battalion. Making or placing a battalion can leave entries of
// its own, so several tests clear the journal or the HUD just before the step they measure.
class TropaAITest : public TroopFixture
{
protected:
    // A battalion has one soldier per 100 of vida: the kill test makes one with 500 and gets five
    // messages. Player 1 is the local human, which the orders-changed test relies on.
    uint32_t Infantry(int32_t vida = 800, uint32_t jugador = 1)
    {
        return MakeTropa(1, kInfanteria, vida, {}, jugador);
    }
};

TEST_F(TropaAITest, ABattalionStartsStandingAndAnUnknownTroopAIKeyLeavesItWithout)
{
    const uint32_t id = Infantry();
    ASSERT_NE(AI(id), nullptr);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    EXPECT_EQ(Tropa(id)->GetStateAction(), kTropaParada);
    EXPECT_EQ(AI(id)->m_svcDatosAITropa.m_CurrentPathNode, -1);
    EXPECT_EQ(AI(id)->m_svcDatosAITropa.m_TropaBase, Tropa(id));
    const std::vector<sMsg> estados = Hud(kHudTropaEstado);
    ASSERT_EQ(estados.size(), 1u);
    EXPECT_EQ(estados[0].m_P1, id);
    EXPECT_EQ(estados[0].m_P2, 0u);

    // Capturing starts after the first battalion exists, so the logged text can only come from the
    // second, whose type key 11 leads to no AI.
    LogCapture log;
    const uint32_t sinAI = MakeTropa(11, kInfanteria, 300);
    EXPECT_EQ(Datos(sinAI).m_pTropaAI, nullptr);
    EXPECT_TRUE(log.Contains("\"AI\" missing or unknown"));
}

TEST_F(TropaAITest, AStateSwitchExitsReportsTellsTheHudThenEntersAndDeletes)
{
    UseFakeState<kTropaIrADestino>();
    UseFakeState<kTropaAtacandoADistancia>();
    const uint32_t id = Infantry();
    // The fixture's HUD receiver is finished first because the journal receiver takes over its
    // name. HUD notices then land in the same journal as the state's own entries, which is what
    // makes their relative order visible.
    m_Hud.Done();
    CJournalReceiver hud(kNombreHudBatalla);
    CJournalReceiver observador("Observador");
    std::vector<std::string>& journal = CFakeTropaState::s_Journal;

    AI(id)->ChangeState(kTropaIrADestino, nullptr, StrHandle("Observador"), true);
    journal.clear();
    // The handle is empty here, yet the observer is still told: the report goes to whoever asked
    // for the state being left, not to the one asking for the new state. Its entry "40 2 3" holds
    // the message, the old state and the new one.
    AI(id)->ChangeState(kTropaAtacandoADistancia, nullptr, StrHandle(), true);
    // The "HUD" entry only keeps the count at five. The real third line contains the battalion's
    // id, known only at run time, so it is built separately below.
    const std::vector<std::string> esperado = {"exit 2", "Observador 40 2 3", "HUD", "enter 3", "delete 2"};
    ASSERT_EQ(journal.size(), esperado.size());
    EXPECT_EQ(journal[0], esperado[0]);
    EXPECT_EQ(journal[1], esperado[1]);
    EXPECT_EQ(journal[2], std::string(kNombreHudBatalla) + " 5 " + std::to_string(id) + " 3");
    EXPECT_EQ(journal[3], esperado[3]);
    EXPECT_EQ(journal[4], esperado[4]);

    // A state that finished itself is not reported again when replaced, and falls back to standing in the
    // same step.
    AI(id)->ChangeState(kTropaIrADestino, nullptr, StrHandle("Observador"), true);
    // Finishing only marks the state; the battalion changes over in the next Update. Clearing the
    // journal after this line keeps anything written while finishing out of the counts.
    CFakeTropaState::s_Last->SetFinished(kTropaFinHecho);
    journal.clear();
    AI(id)->Update();
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Observador 40 2 3"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(),
                         std::string(kNombreHudBatalla) + " 5 " + std::to_string(id) + " 0"),
              1);
}

TEST_F(TropaAITest, ASwitchToAStateNotBuiltKeepsTheCurrentOneAndLogsOnce)
{
    const uint32_t id = Infantry();
    const TropaStateCreator melee = GetTropaStateCreator(0, kTropaMelee);
    // Emptying the table entry makes the action impossible to build. The creator was saved above
    // because the table belongs to no battalion and would otherwise stay changed for later tests.
    SetTropaStateCreator(0, kTropaMelee, nullptr);
    LogCapture log;
    AI(id)->ChangeState(kTropaMelee, nullptr, StrHandle(), true);
    AI(id)->ChangeState(kTropaMelee, nullptr, StrHandle(), true);
    // Restored before the checks, so the table is whole again whatever they find.
    SetTropaStateCreator(0, kTropaMelee, melee);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& line)
                            { return line.find("no state for action 5") != std::string::npos; }),
              1);
}

TEST_F(TropaAITest, GroupOrdersAreRecordedAndTheRelayFlagIsClearAfterEveryMessage)
{
    const uint32_t id = Infantry();
    game::svcDatosTropa& datos = Datos(id);
    // The sender decides whether an order counts as the user's: the same message is ignored as a
    // user order from "HUD" and recorded from "GESTORGRUPOS".
    Send(id, kMsgFormarColumna, 0, 0, 0, 0, 0, "HUD");
    EXPECT_FALSE(datos.m_OrdenUsuario.m_Valid);

    // Marks just one order as forced. The next recorded order takes the mark over and clears it,
    // so the later line order is recorded without it.
    Send(id, kMsgSiguienteOrdenObligada);
    Send(id, kMsgFormarColumna, 0, 0, 0, 0, 0, "GESTORGRUPOS");
    EXPECT_TRUE(datos.m_OrdenUsuario.m_Valid);
    EXPECT_EQ(datos.m_OrdenUsuario.m_Msg, kMsgFormarColumna);
    EXPECT_EQ(datos.m_OrdenUsuario.m_EstadoFinOrden, 1u);
    EXPECT_EQ(datos.m_OrdenUsuario.m_MsgFrom, StrHandle("GESTORGRUPOS"));
    EXPECT_TRUE(datos.m_OrdenUsuario.m_OrdenObligada);
    EXPECT_FALSE(datos.m_bSiguienteOrdenObligada);
    EXPECT_FALSE(datos.m_bOrdenUsuarioGrupos);
    EXPECT_FALSE(datos.m_bSiguienteOrdenUsuario);

    // An order from this sender also raises m_bOrdenUsuarioGrupos, which the same kind of order
    // from "GESTORGRUPOS" left clear.
    Send(id, kMsgFormarLinea1, 0, 0, 0, 0, 0, "MOTORGRUPO");
    EXPECT_TRUE(datos.m_bOrdenUsuarioGrupos);
    EXPECT_EQ(datos.m_OrdenUsuario.m_Msg, kMsgFormarLinea1);
    EXPECT_FALSE(datos.m_OrdenUsuario.m_OrdenObligada);

    // Message 25 sends 24 to the battalion while 25 is handled: both leave the flag clear.
    Send(id, kMsgModoCorrer, 1, 0, 0, 0, 0, "GESTORGRUPOS");
    EXPECT_TRUE(datos.m_bModoCorrer);
    EXPECT_FALSE(datos.m_bSiguienteOrdenUsuario);
}

// A kind of 0 would mean that no user order is expected in either formation; both rows below
// expect kind 2 in column.
struct SSquareCase
{
    const char* name;
    uint32_t msg;
    uint32_t kind; ///< the user order's kind when not refused
};

class TropaAISquareTest : public TropaAITest, public ::testing::WithParamInterface<SSquareCase>
{
};

TEST_P(TropaAISquareTest, InSquareTheOrderIsRefusedOutsideItIsTaken)
{
    UseFakeState<kTropaIrADestino>();
    UseFakeState<kTropaAtacandoADistancia>();
    UseFakeState<kTropaApostar>();
    m_Edificio.m_State = 0;
    const uint32_t id =
        MakeTropa(1, kInfanteria, 800, [](TDescTropa& d) { d.m_uFlagsAccionesDisponibles = 0x81F; });
    game::svcDatosTropa& datos = Datos(id);
    const SSquareCase& c = GetParam();
    for (const bool cuadro : {true, false})
    {
        // Without the reset, an order recorded in one round could still read as valid in the next.
        datos.m_OrdenUsuario.Reset();
        datos.m_FormacionAct.m_Tipo = cuadro ? kFormacionCuadro : kFormacionColumna;
        // The sender has to be one whose orders are recorded; from "HUD" the column round would
        // find no user order either. The target coordinates travel as floats packed into the
        // message words.
        Send(id, c.msg, MsgParamFromFloat(500.0f), MsgParamFromFloat(600.0f), 0, 0, 0, "GESTORGRUPOS");
        EXPECT_EQ(datos.m_OrdenUsuario.m_Valid, !cuadro && c.kind != 0) << (cuadro ? "square" : "column");
        if (!cuadro && c.kind != 0)
        {
            EXPECT_EQ(datos.m_OrdenUsuario.m_EstadoFinOrden, c.kind);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, TropaAISquareTest,
                         ::testing::Values(SSquareCase{"move", kMsgMover, 2},
                                           SSquareCase{"move_face", kMsgMoverYEncarar, 2}),
                         CaseName<SSquareCase>);

TEST_F(TropaAITest, AttackOrdersByTheirSecondWordOnKnownTroopsOnly)
{
    UseFakeState<kTropaAtacandoADistancia>();
    const uint32_t id = Infantry();
    const uint32_t enemigo = Infantry(800, 2);
    // Three orders that must be dropped: a known enemy with second word 2, then an unknown troop
    // with 0 and with 1. One state check after them covers all three, since any accepted order
    // would have ended the standing state.
    Send(id, kMsgAtacarTropa, enemigo, 2);
    Send(id, kMsgAtacarTropa, 0x54FFFFFFu, 0);
    Send(id, kMsgAtacarTropa, 0x54FFFFFFu, 1);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    Send(id, kMsgAtacarTropa, enemigo, 0);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaAtacandoADistancia);
}

TEST_F(TropaAITest, AWaypointWhileMovingIsQueuedAndTheSeventhReplacesTheSixth)
{
    UseFakeState<kTropaIrADestino>();
    const uint32_t id = Infantry();
    Place(id, 1000.0f, 1000.0f);
    // Standing still, the battalion starts for the first waypoint at once instead of queueing it;
    // the third word becomes the speed.
    Send(id, kMsgPuntoDeRuta, MsgParamFromFloat(2000.0f), MsgParamFromFloat(2000.0f),
         MsgParamFromFloat(7.0f));
    ASSERT_EQ(AI(id)->GetCurrentAction(), kTropaIrADestino);
    ASSERT_TRUE(CFakeTropaState::s_Last->m_bIr);
    EXPECT_EQ(CFakeTropaState::s_Last->m_Ir.m_Destino.x, 2000.0f);
    EXPECT_EQ(CFakeTropaState::s_Last->m_Ir.m_VelMovimiento, 7.0f);
    EXPECT_FALSE(CFakeTropaState::s_Last->m_Ir.m_Correr);
    EXPECT_TRUE(AI(id)->IsMoving());

    // Points 100 to 600 fill the list. The seventh, at 700, removes 600 and takes its place, so
    // index 4 still holds 500 and the removal notice names index 5.
    for (int i = 1; i <= 7; ++i)
        Send(id, kMsgPuntoDeRuta, MsgParamFromFloat(100.0f * static_cast<float>(i)),
             MsgParamFromFloat(300.0f));
    const std::list<TVector2>& lista = Datos(id).m_ListaDestinos;
    ASSERT_EQ(lista.size(), kMaxPuntosDeRuta);
    EXPECT_EQ(lista.back().x, 700.0f);
    EXPECT_EQ(std::next(lista.begin(), 4)->x, 500.0f);
    const std::vector<sMsg> quitados = Hud(kHudPuntoQuitado);
    ASSERT_EQ(quitados.size(), 1u);
    EXPECT_EQ(quitados[0].m_P2, 5u);
    const std::vector<sMsg> puestos = Hud(kHudPuntoPuesto);
    ASSERT_EQ(puestos.size(), 7u);
    // The notice carries the address of the list element, not a copy, so it can be read only while
    // that point stays in the list.
    EXPECT_EQ(MsgParamToPtr<const TVector2>(puestos.back().m_P2), &lista.back());
}

TEST_F(TropaAITest, TheGoToOrderPlacesTheBattalionAtOnceFacingTheGivenHeadingOrItsOwn)
{
    const uint32_t id = Infantry();
    Place(id, 1000.0f, 1000.0f, 1.0f);
    // Set by hand so that the later match with the formation type has to come from the placement.
    Datos(id).m_EstadoFormacion = 256;
    Send(id, kMsgIrA, MsgParamFromFloat(5000.0f), MsgParamFromFloat(6000.0f));
    game::svcDatosTropa& datos = Datos(id);
    EXPECT_EQ(datos.m_Pos.pos.x, 5000.0f);
    EXPECT_EQ(datos.m_Pos.pos.y, 6000.0f);
    EXPECT_EQ(datos.m_Ang, 1.0f);
    EXPECT_EQ(datos.m_EstadoFormacion, datos.m_FormacionAct.m_Tipo);
    EXPECT_FALSE(datos.m_FormacionAct.m_NecesitaReformar);
    EXPECT_TRUE(AI(id)->AllSlotsValid());
    ASSERT_EQ(Hud(kHudTropaMovida).size(), 1u);
    EXPECT_EQ(Hud(kHudTropaMovida)[0].m_P1, id);

    // The flag tells a given heading of 0 apart from none given; the plain message above kept the
    // heading of 1.
    SendGoToMsg(*Tropa(id), {7000.0f, 6000.0f}, StrHandle("HUD"), true, 0.0f);
    EXPECT_EQ(datos.m_Pos.pos.x, 7000.0f);
    EXPECT_EQ(datos.m_Ang, 0.0f);
}

TEST_F(TropaAITest, AGoToOrderOffTheMapLeavesTheBattalionWhereItStands)
{
    const uint32_t id = Infantry();
    Place(id, 1000.0f, 1000.0f, 1.0f);
    ClearHud();
    // The map spans 0 to 20000 both ways; a point just outside must not be pulled in to its edge.
    const TVector2 kOffMap[] = {{-500.0f, 6000.0f}, {6000.0f, 20500.0f}, {25000.0f, -1.0f}};
    for (const TVector2& point : kOffMap)
    {
        // Pulled in to the edge, the first point would become (0, 6000) and fail both checks.
        Send(id, kMsgIrA, MsgParamFromFloat(point.x), MsgParamFromFloat(point.y));
        EXPECT_EQ(Datos(id).m_Pos.pos.x, 1000.0f) << point.x << "," << point.y;
        EXPECT_EQ(Datos(id).m_Pos.pos.y, 1000.0f) << point.x << "," << point.y;
    }
    EXPECT_TRUE(Hud(kHudTropaMovida).empty());
}

TEST_F(TropaAITest, ADeadBattalionTakesNoMoreOrders)
{
    const uint32_t id = Infantry();
    Place(id, 1000.0f, 1000.0f);
    AI(id)->ChangeState(kTropaMuerta, nullptr, StrHandle(), true);
    Send(id, kMsgIrA, MsgParamFromFloat(5000.0f), MsgParamFromFloat(6000.0f));
    Send(id, kMsgFormarLinea1);
    EXPECT_EQ(Datos(id).m_Pos.pos.x, 1000.0f);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaMuerta);
}

TEST_F(TropaAITest, KillMessagesReachTheStatesOnlyForOwnLivingSoldiersAndKillAllSendsOnePerSoldier)
{
    UseFakeState<kTropaIrADestino>();
    const uint32_t id = Infantry(500);
    const uint32_t otra = Infantry(300);
    AI(id)->ChangeState(kTropaIrADestino, nullptr, StrHandle(), true);
    CFakeTropaState& estado = *CFakeTropaState::s_Last;
    // The state keeps the messages, so nobody dies and the battalion keeps this state.
    estado.m_bConsume = true;
    // A soldier of another battalion and a null pointer must both be dropped before the state sees
    // them.
    CUnidadBase* suyo = Soldado(Datos(otra).m_Unidades[0]);
    Send(id, kMsgMatarUnidad, MsgParamFromPtr(suyo), 1);
    Send(id, kMsgMatarUnidad, 0, 1);
    EXPECT_TRUE(estado.m_Mensajes.empty());

    AI(id)->KillAll();
    ASSERT_EQ(estado.m_Mensajes.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(estado.m_Mensajes[i].m_P1, MsgParamFromPtr(Soldado(Datos(id).m_Unidades[i])));

    // All five soldiers are still alive because the fake swallowed the messages, so a further
    // KillAll would add five more if invulnerability did not stop it.
    CTestTropaAI::s_Campo.m_bInvulnerable = true;
    AI(id)->KillAll();
    Send(id, kMsgBajas, 100);
    EXPECT_EQ(estado.m_Mensajes.size(), 5u);
}

TEST_F(TropaAITest, OrdersChangedGoesOnlyToTheLocalHumanAndStaminaNeverAbove100)
{
    const uint32_t nuestra = Infantry(800, 1);
    const uint32_t ajena = Infantry(800, 2);
    ClearHud();
    AI(nuestra)->NotifyHudOrdersChanged();
    AI(ajena)->NotifyHudOrdersChanged();
    const std::vector<sMsg> ordenes = Hud(kHudTropaOrdenes);
    ASSERT_EQ(ordenes.size(), 1u);
    EXPECT_EQ(ordenes[0].m_P1, nuestra);

    // The cap applies to the value sent: 130 is reported as 100.
    Datos(nuestra).m_Resistencia = 130.0f;
    AI(nuestra)->NotifyHudRefill();
    ASSERT_EQ(Hud(kHudTropaResistencia).size(), 1u);
    EXPECT_EQ(MsgParamToFloat(Hud(kHudTropaResistencia)[0].m_P2), 100.0f);
}

TEST_F(TropaAITest, SelectionFlagsAndViewConeFollowTheirMessages)
{
    const uint32_t id = Infantry();
    Send(id, kMsgSeleccionar, 1);
    EXPECT_TRUE(AI(id)->m_svcDatosAITropa.m_Seleccionada);
    // The word is 1 here too, so the message itself clears the selection; the view cone below goes
    // by its word instead.
    Send(id, kMsgDeseleccionar, 1);
    EXPECT_FALSE(AI(id)->m_svcDatosAITropa.m_Seleccionada);
    Send(id, kMsgConoVision, 1);
    EXPECT_TRUE(Datos(id).m_ViewCone.IsActive());
    Send(id, kMsgConoVision, 0);
    EXPECT_FALSE(Datos(id).m_ViewCone.IsActive());
    // Ignoring attacks also switches off the detection of other troops.
    Send(id, kMsgIgnorarAtaques, 1);
    EXPECT_TRUE(Datos(id).m_bIgnorarAtaques);
    EXPECT_FALSE(Datos(id).m_bDetectarTropas);
}
} // namespace
