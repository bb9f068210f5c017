// The battalion and ship queues: list limits, payment when an entry becomes the player's first, the full
// barracks, refunds by kind, besieged provinces, creation with its notices, a creation that fails,
// and the game state's flag that completes units at once.
#include "turn/ProductionStage.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Drives the troop and ship queues through orders, turn starts and cancellations, then reads the
// results from the player's money, the notices and the list of units the fake map made. SetUp
// gives each test one French barracks with ten free places in Île-de-France. A player starts with
// 1000 and an entry costs 100, so a balance of 900 means exactly one payment stands. Tests flip
// the stage's switches for free places, ability to pay, siege and failing creation between steps,
// and the order of switch and call decides which rule is being exercised.
class ProductionQueueTest : public ProductionStage
{
protected:
    void SetUp() override
    {
        // An ASSERT that fails in the base SetUp returns from that function alone. This macro
        // stops here as well, before the lines below use a stage that is half built.
        ASSERT_NO_FATAL_FAILURE(ProductionStage::SetUp());
        m_uIle = Provincia("ILE_DE_FRANCE");
        m_uInfanteria = m_Sample.Tropa("INFANTERIA", "FRANCIA");
        // The map owns the building through a unique_ptr, so this address stays good when a test
        // adds further buildings.
        m_pCuartel = &m_MapaColas.Edificio(0, m_uFrancia, m_uIle, 0);
        m_uCuartel = m_pCuartel->GetID();
    }
    // With one argument this reads the turns a troop takes; the overload with two arguments runs
    // turns. GetDef's result is used unchecked, so the index must be a known troop.
    uint32_t Turnos(uint32_t uIdxTropa) { return m_Sample.m_Defs.GetDefTropas().GetDef(uIdxTropa)->uTurnos; }
    /// Starts the player's turn until the entry is made (at most that many turns).
    void Turnos(uint32_t uIDJugador, uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i)
            m_pTropas->OnInicioTurnoJugador(uIDJugador);
    }

    uint32_t m_uIle = 0;
    uint32_t m_uInfanteria = 0;
    CEdificioCola* m_pCuartel = nullptr;
    uint32_t m_uCuartel = 0;
};

TEST_F(ProductionQueueTest, ABuildingTakesSevenOrdersOnlyFromItsOwnerAndForKnownTroops)
{
    EXPECT_FALSE(m_pTropas->Encargar(m_uPrusia, m_uCuartel, m_uInfanteria, false)) << "another player's barracks";
    EXPECT_FALSE(m_pTropas->Encargar(m_uFrancia, m_uCuartel, 999999, false)) << "no such troop";
    EXPECT_FALSE(m_pTropas->Encargar(m_uFrancia, 999999, m_uInfanteria, false)) << "no such building";
    // The limit comes from the class, so the loop fills the list exactly and the next order is the
    // first that must be refused.
    for (uint32_t i = 0; i < svcGeneradorEfectivos::kMaxEnCola; ++i)
        EXPECT_TRUE(m_pTropas->Encargar(m_uFrancia, m_uCuartel, m_uInfanteria, false)) << i;
    EXPECT_FALSE(m_pTropas->Encargar(m_uFrancia, m_uCuartel, m_uInfanteria, false)) << "the eighth";
    // 1000 less one cost of 100. Paying for the whole list would have left far less.
    EXPECT_EQ(Dinero(m_uFrancia), 900) << "only the player's first entry is paid";

    // A port's list is its own, with the same limit.
    CEdificioCola& puerto = m_MapaColas.Edificio(3, m_uFrancia, m_uIle, 0);
    const uint32_t uFragata = m_Sample.Barco("FRAGATA", "FRANCIA");
    for (uint32_t i = 0; i < svcGeneradorEfectivos::kMaxEnCola; ++i)
        EXPECT_TRUE(m_pBarcos->Encargar(m_uFrancia, puerto.GetID(), uFragata, false)) << i;
    EXPECT_FALSE(m_pBarcos->Encargar(m_uFrancia, puerto.GetID(), uFragata, false));
    EXPECT_FALSE(m_pBarcos->Encargar(m_uFrancia, puerto.GetID(), 999999, false)) << "no such ship";

    // Not started, nothing is taken.
    svcGeneradorTropas parada(svcGeneradorEfectivos::SServicios{&m_Estado, &m_Reglas, m_pJugadores.get(),
                                                               &m_MapaColas, nullptr,
                                                               &m_Sample.m_Defs.GetDefTropas(), nullptr});
    // A second barracks with an empty list, because m_uCuartel is full by now and would refuse the
    // order whatever the state of the queue.
    CEdificioCola& otro = m_MapaColas.Edificio(0, m_uFrancia, m_uIle, 0);
    EXPECT_FALSE(parada.Encargar(m_uFrancia, otro.GetID(), m_uInfanteria, false));
}

// Two orders share one barracks. The first is paid when ordered and the second waits, so once the
// first is made the unpaid one stands in front and shows what an unpaid entry does there.
TEST_F(ProductionQueueTest, AnUnpaidEntryBlocksTheLaterOnesUntilThePlayerCanPay)
{
    ASSERT_TRUE(m_pTropas->Encargar(m_uFrancia, m_uCuartel, m_uInfanteria, false));
    ASSERT_TRUE(m_pTropas->Encargar(m_uFrancia, m_uCuartel, m_uInfanteria, false));
    EXPECT_EQ(Dinero(m_uFrancia), 900) << "only the player's first entry is paid";
    const sProduccion* pSegunda = m_pTropas->GetSiguienteEntrada(m_uCuartel, m_pTropas->GetPrimeraEntrada(m_uCuartel));
    ASSERT_NE(pSegunda, nullptr);
    EXPECT_TRUE(pSegunda->bEnEspera);

    // The first is made; the second, now the player's entry, cannot be paid and does not advance.
    const uint32_t uTurnos = Turnos(m_uInfanteria);
    // Switched off only after the first entry was paid, so that one can still be finished.
    m_pTropas->m_bPuedePagar = false;
    // The first uTurnos starts finish the first entry. The extra one gives the second a chance to
    // advance, which it must not take.
    Turnos(m_uFrancia, uTurnos + 1);
    EXPECT_EQ(m_MapaColas.m_Creados, (std::vector<uint32_t>{m_uInfanteria}));
    // The pair is the troop and its turns left. The full uTurnos shows that no work was done on
    // the unpaid entry.
    EXPECT_EQ(m_pTropas->GetProduccionActual(m_uFrancia, m_uCuartel), std::make_pair(m_uInfanteria, uTurnos));
    EXPECT_TRUE(m_pTropas->GetPrimeraEntrada(m_uCuartel)->bEnEspera);
    EXPECT_EQ(Dinero(m_uFrancia), 900);

    // Once the player can pay, the turn's start pays it and it advances the same turn.
    m_pTropas->m_bPuedePagar = true;
    m_pTropas->OnInicioTurnoJugador(m_uFrancia);
    // 900 less the second entry's 100.
    EXPECT_EQ(Dinero(m_uFrancia), 800);
    EXPECT_FALSE(m_pTropas->GetPrimeraEntrada(m_uCuartel)->bEnEspera);
    EXPECT_EQ(m_pTropas->GetProduccionActual(m_uFrancia, m_uCuartel).second, uTurnos - 1);
    // The fraction is turns done over turns needed: a troop of 4 turns with 3 left would give 1/4.
    EXPECT_FLOAT_EQ(m_pTropas->GetFraccionCompletada(m_uFrancia, m_uCuartel),
                    1.0f / static_cast<float>(uTurnos));
}

// The entry works down normally while the building is full and is held at its last turn, so a
// place that frees later lets it finish at the next turn start.
TEST_F(ProductionQueueTest, AFullBarracksHoldsTheLastTurnAndTellsItsOwnerOnce)
{
    const uint32_t uGeneral = m_Sample.Tropa("GENERAL", "FRANCIA");
    ASSERT_TRUE(m_pTropas->Encargar(m_uFrancia, m_uCuartel, uGeneral, false));
    m_pCuartel->m_uPlazas = 0;
    // For a troop of n turns, n - 1 starts bring the entry down to 1 and the other three find no
    // place. Three blocked starts are what make the single notice below meaningful.
    Turnos(m_uFrancia, Turnos(uGeneral) + 2);
    EXPECT_TRUE(m_MapaColas.m_Creados.empty());
    EXPECT_EQ(m_pTropas->GetProduccionActual(m_uFrancia, m_uCuartel).second, 1u);
    EXPECT_EQ(Tipos(m_uFrancia), (std::vector<int32_t>{Tipo("NG_CUARTELLENOALPRODUCIR")}));
    const sNotificacion& lleno = Record(m_uFrancia).notificaciones.front();
    // The parameters are the troop's definition index, then the province.
    EXPECT_EQ(lleno.params, (std::vector<uint32_t>{uGeneral, m_uIle}));
    EXPECT_EQ(lleno.prioridad, 2);

    // A place frees: the commander is made, with its notice naming the building and the battalion.
    m_pCuartel->m_uPlazas = 1;
    m_pTropas->OnInicioTurnoJugador(m_uFrancia);
    ASSERT_EQ(m_MapaColas.m_Creados, (std::vector<uint32_t>{uGeneral}));
    // A pair of zeros is the answer for a building with nothing in production.
    EXPECT_EQ(m_pTropas->GetProduccionActual(m_uFrancia, m_uCuartel), std::make_pair(0u, 0u));
    // The earlier notice stays in the list and the commander's is added behind it.
    ASSERT_EQ(Tipos(m_uFrancia).size(), 2u);
    const sNotificacion& mando = Record(m_uFrancia).notificaciones.back();
    EXPECT_EQ(mando.tipo, Tipo("NG_MANDO_CONSTRUCCION"));
    ASSERT_EQ(mando.params.size(), 2u);
    EXPECT_NE(m_Estado.GetBatallon(mando.params[1]), nullptr);

    // A line battalion brings no notice.
    ASSERT_TRUE(m_pTropas->Encargar(m_uFrancia, m_uCuartel, m_uInfanteria, true));
    EXPECT_EQ(Tipos(m_uFrancia).size(), 2u);
}

// Follows the money and the matching expense line together: a refund has to raise the first and
// lower the second by the same 100.
TEST_F(ProductionQueueTest, CancelledOrdersAreRefundedOnlyWhenPaidAndByKind)
{
    // A reference into the player's record, so each check below reads the current figures.
    const auto& gastos = Record(m_uFrancia).infoReporteEconomico.gastos;
    ASSERT_TRUE(m_pTropas->Encargar(m_uFrancia, m_uCuartel, m_uInfanteria, false));
    EXPECT_EQ(gastos.batallonesProduccion.iDinero, 100);
    ASSERT_TRUE(m_pTropas->Encargar(m_uFrancia, m_uCuartel, m_uInfanteria, false));
    EXPECT_EQ(Dinero(m_uFrancia), 900);
    // Keeps the second entry unpaid once it moves to the front. Paying for it would take 100 again
    // and hide the refund.
    m_pTropas->m_bPuedePagar = false;
    // The paid one goes: its cost comes back on the battalions' line; the unpaid one gives nothing back.
    m_pTropas->Cancelar(m_uFrancia, m_uCuartel, m_uInfanteria, 0);
    EXPECT_EQ(Dinero(m_uFrancia), 1000);
    EXPECT_EQ(gastos.batallonesProduccion.iDinero, 0);
    m_pTropas->Cancelar(m_uFrancia, m_uCuartel, m_uInfanteria, 5); // none such: nothing
    // The entry left was never paid, so clearing it must leave 1000 and not 1100.
    m_pTropas->CancelarTodoJugador(m_uFrancia);
    EXPECT_EQ(Dinero(m_uFrancia), 1000);
    EXPECT_EQ(m_pTropas->GetPrimeraEntrada(m_uCuartel), nullptr);

    // Ships are paid and refunded on their own line.
    CEdificioCola& puerto = m_MapaColas.Edificio(3, m_uFrancia, m_uIle, 0);
    const uint32_t uFragata = m_Sample.Barco("FRAGATA", "FRANCIA");
    // Each queue has its own pay switch. The ship queue's is still on, so this order is charged
    // although the troop queue's is off.
    ASSERT_TRUE(m_pBarcos->Encargar(m_uFrancia, puerto.GetID(), uFragata, false));
    EXPECT_EQ(gastos.barcosProduccion.iDinero, 100);
    // Emptying the port's list refunds its paid entry like a cancellation: 900 + 100 = 1000.
    m_pBarcos->VaciarUbicacion(puerto.GetID());
    EXPECT_EQ(Dinero(m_uFrancia), 1000);
    EXPECT_EQ(gastos.barcosProduccion.iDinero, 0);
    EXPECT_EQ(gastos.batallonesProduccion.iDinero, 0);
}

// Covers two ways a paid entry may fail to yield a unit: a siege, which freezes it without loss,
// and a refused creation, which drops it and returns its cost.
TEST_F(ProductionQueueTest, ABesiegedProvinceStopsItsBuildingsAndAFailedCreationIsGivenBack)
{
    ASSERT_TRUE(m_pTropas->Encargar(m_uFrancia, m_uCuartel, m_uInfanteria, false));
    const uint32_t uTurnos = Turnos(m_uInfanteria);
    m_MapaColas.m_Provincias[m_uIle].m_bAsediada = true;
    Turnos(m_uFrancia, uTurnos + 1);
    // uTurnos + 1 starts would have finished the entry in a free province; here all its turns are
    // still to do.
    EXPECT_EQ(m_pTropas->GetProduccionActual(m_uFrancia, m_uCuartel).second, uTurnos);
    m_MapaColas.m_Provincias[m_uIle].m_bAsediada = false;

    m_MapaColas.m_bFalla = true;
    // Must exist before the turns run, so that the message written during them is caught.
    LogCapture log;
    // The siege cost no progress, so exactly uTurnos starts reach the creation, which the map now
    // refuses.
    Turnos(m_uFrancia, uTurnos);
    EXPECT_EQ(m_pTropas->GetPrimeraEntrada(m_uCuartel), nullptr);
    EXPECT_EQ(Dinero(m_uFrancia), 1000) << "the cost came back";
    EXPECT_TRUE(log.Contains("could not be made")) << "and the log says so";
    EXPECT_TRUE(Record(m_uFrancia).notificaciones.empty());
}

// The port counterpart of the full barracks: the entry is paused at its end in the same way, but
// its owner gets no notice until the ship exists.
TEST_F(ProductionQueueTest, AShipIsMadeWithItsNoticeAndWaitsSilentlyForABerth)
{
    CEdificioCola& puerto = m_MapaColas.Edificio(3, m_uFrancia, m_uIle, 0);
    const uint32_t uFragata = m_Sample.Barco("FRAGATA", "FRANCIA");
    const sDefBarco* pDef = m_Sample.m_Defs.GetDefBarcos().GetDef(uFragata);
    ASSERT_NE(pDef, nullptr);
    // Guards the sample data: the notice expected below is the one for ships outside types 4 to 6.
    ASSERT_TRUE(pDef->tipo < 4 || pDef->tipo > 6) << "a warship";
    ASSERT_TRUE(m_pBarcos->Encargar(m_uFrancia, puerto.GetID(), uFragata, false));
    puerto.m_uPlazas = 0;
    for (uint32_t i = 0; i < pDef->uTurnos + 2; ++i)
        m_pBarcos->OnInicioTurnoJugador(m_uFrancia);
    EXPECT_TRUE(m_pBarcos->GetPrimeraEntrada(puerto.GetID())->bProdPausada);
    EXPECT_TRUE(Record(m_uFrancia).notificaciones.empty());
    puerto.m_uPlazas = 1;
    m_pBarcos->OnInicioTurnoJugador(m_uFrancia);
    ASSERT_EQ(Tipos(m_uFrancia), (std::vector<int32_t>{Tipo("NG_BARCO_CONSTRUCCION")}));
    const sNotificacion& aviso = Record(m_uFrancia).notificaciones.front();
    ASSERT_EQ(aviso.params.size(), 2u);
    // The ship's ID is the first parameter here, while the commander's notice carries the
    // battalion's ID second.
    EXPECT_NE(m_Estado.GetBarco(aviso.params[0]), nullptr);
    EXPECT_EQ(m_pBarcos->GetTipoEfectivo(), 0u);
    EXPECT_EQ(m_pTropas->GetTipoEfectivo(), 1u);
}
} // namespace

// Runs the same entry under three settings in turn: flags meant for other queues, the units' flag
// with no room, and the units' flag with room.
TEST_F(ProductionQueueTest, TheUnitsFlagCompletesABattalionAtOnceOnlyWhereItsBuildingHasRoom)
{
    const uint32_t uArtilleria = m_Sample.Tropa("ARTILLERIA", "FRANCIA");
    // Two starts pass before the entry may be completed, so it needs more than two turns or it
    // would be finished by ordinary work.
    ASSERT_GT(Turnos(uArtilleria), 2u);
    m_Estado.m_dwCheats = 0x1 | 0x400; // the buildings' and research's flags leave units alone
    ASSERT_TRUE(m_pTropas->Encargar(m_uFrancia, m_uCuartel, uArtilleria, false));
    Turnos(m_uFrancia, 1);
    EXPECT_TRUE(m_MapaColas.m_Creados.empty());
    m_Estado.m_dwCheats = 0x2;
    m_pCuartel->m_uPlazas = 0;
    Turnos(m_uFrancia, 1);
    EXPECT_TRUE(m_MapaColas.m_Creados.empty()) << "no room: the entry only advances";
    // One ordinary turn under the other flags and one while the barracks was full: a troop of 5
    // turns would have 3 left.
    EXPECT_EQ(m_pTropas->GetProduccionActual(m_uFrancia, m_uCuartel).second, Turnos(uArtilleria) - 2);
    m_pCuartel->m_uPlazas = 1;
    Turnos(m_uFrancia, 1);
    EXPECT_EQ(m_MapaColas.m_Creados, (std::vector<uint32_t>{uArtilleria}));
    EXPECT_EQ(m_pTropas->GetProduccionActual(m_uFrancia, m_uCuartel), std::make_pair(0u, 0u));
}
