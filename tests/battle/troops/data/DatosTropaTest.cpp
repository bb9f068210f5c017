// The battalion's data record and its small records: the values of new records, resetting and starting.
#include "battle/troops/data/DatosTropa.h"

#include <gtest/gtest.h>

using namespace game;

// Pins the values a record has before anything fills it in. Several are not zero, so clearing the
// memory of a record would not give the same state.
TEST(DatosTropaTest, NewRecordHoldsItsDefaults)
{
    ASSERT_TRUE(StrHandleTableInit());
    {
        // The block ends the record's life, and with it any handles it holds, before the string
        // table shuts down.
        svcDatosTropa troop;
        EXPECT_EQ(troop.m_ClaseTropa, 4u);
        EXPECT_EQ(troop.m_TipoBando, 3u);
        EXPECT_EQ(troop.m_EnemigoID, kNingunId);
        EXPECT_EQ(troop.m_AtacadoPorID, kNingunId);
        EXPECT_EQ(troop.m_idEdificio, kNingunId);
        EXPECT_EQ(troop.m_idModulo, kNingunId);
        EXPECT_EQ(troop.m_IdPosTropa, kNingunId);
        EXPECT_FLOAT_EQ(troop.m_Resistencia, 100.0f);
        // Bits 0, 5, 8 and 12 are set.
        EXPECT_EQ(troop.m_uFlagsAutomatismos, 0x1121u);
        // Bits 0 to 19 except bit 17, so a new record has one terrain kind switched off.
        EXPECT_EQ(troop.m_uFlagsTipoTerreno, 0xDFFFFu);
        EXPECT_TRUE(troop.m_bModoDefensivo);
        EXPECT_TRUE(troop.m_bColocada);
        EXPECT_FALSE(troop.m_OrdenUsuario.m_Valid);
        EXPECT_EQ(troop.m_Automatismo.m_Estado, 0u);
        EXPECT_TRUE(troop.m_Automatismo.m_IrAPosInicial);
        EXPECT_EQ(troop.m_Pos.sec, nullptr);
        EXPECT_TRUE(troop.m_FormacionAct.m_FirstFilaFront);
        EXPECT_FLOAT_EQ(troop.m_VelAngCabeza, 0.0436332f);
        for (uint8_t byte : troop.m_Slice)
            EXPECT_EQ(byte, 0);
    }
    StrHandleTableShutdown();
}

// One soldier stands for each started hundred of life: 750 gives 8, as 800 does, and a single
// point still gives 1. A negative life answers 0 and doesn't wrap round to a huge unsigned count.
TEST(DatosTropaTest, MaxSoldiersRoundTheLifeUp)
{
    EXPECT_EQ(svcDatosTropa::MaxUnidadesFromVida(750), 8u);
    EXPECT_EQ(svcDatosTropa::MaxUnidadesFromVida(800), 8u);
    EXPECT_EQ(svcDatosTropa::MaxUnidadesFromVida(1), 1u);
    EXPECT_EQ(svcDatosTropa::MaxUnidadesFromVida(0), 0u);
    EXPECT_EQ(svcDatosTropa::MaxUnidadesFromVida(-5), 0u);
}

TEST(DatosTropaTest, ResettingAnOrderReleasesTheSenderAndKeepsThePosition)
{
    ASSERT_TRUE(StrHandleTableInit());
    {
        sOrdenUsuario order;
        order.m_Msg = 12;
        order.m_MsgP3 = 4;
        // The temporary handle is gone at the end of this statement, which leaves the order as the
        // only holder of the text.
        order.m_MsgFrom = StrHandle("GestorGrupos");
        order.m_PosInicial.pos = {5.0f, 7.0f};
        order.m_Valid = order.m_OrdenObligada = order.m_HoldPos = order.m_Correr = true;
        order.m_EstadoFinOrden = 2;
        // A bare id holds no reference, so it can be used after the reset to ask whether the text
        // is still in the table.
        const StrHandleId sender = order.m_MsgFrom.Id();
        order.Reset();
        EXPECT_EQ(order.m_Msg, 0u);
        EXPECT_EQ(order.m_MsgP3, 0u);
        EXPECT_FALSE(order.m_MsgFrom);
        EXPECT_EQ(StrHandleGetLength(sender), 0u); // its only reference was released
        EXPECT_FALSE(order.m_Valid || order.m_OrdenObligada || order.m_HoldPos || order.m_Correr);
        EXPECT_EQ(order.m_EstadoFinOrden, 0u);
        // The start position survives the reset, so code that reuses an order must not take it as
        // cleared.
        EXPECT_FLOAT_EQ(order.m_PosInicial.pos.x, 5.0f);
        EXPECT_FLOAT_EQ(order.m_PosInicial.pos.y, 7.0f);
    }
    StrHandleTableShutdown();
}

// Start stores the final state, the position, the angle and the hold flag, and moves the state
// from 0 to 1. Reset undoes all of these except the position.
TEST(DatosTropaTest, AutomatismStartsAndResetsKeepingItsPosition)
{
    sAutomatismo automatism;
    TPosMundo where{{3.0f, 4.0f}, nullptr};
    automatism.Start(5, where, 1.5f, true);
    EXPECT_EQ(automatism.m_Estado, 1u);
    EXPECT_EQ(automatism.m_EstadoFinAutomatismo, 5u);
    EXPECT_FLOAT_EQ(automatism.m_AngInicial, 1.5f);
    EXPECT_TRUE(automatism.m_HoldPos);
    // Changed from its default so that the reset is seen to set it back to true, while the other
    // flag goes back to false.
    automatism.m_IrAPosInicial = false;
    automatism.Reset();
    EXPECT_EQ(automatism.m_Estado, 0u);
    EXPECT_EQ(automatism.m_EstadoFinAutomatismo, 0u);
    EXPECT_FLOAT_EQ(automatism.m_AngInicial, 0.0f);
    EXPECT_TRUE(automatism.m_IrAPosInicial);
    EXPECT_FALSE(automatism.m_HoldPos);
    EXPECT_FLOAT_EQ(automatism.m_PosInicial.pos.x, 3.0f);

    // A const object without an initialiser compiles only if the type gives its members their
    // values. The duration has to be a whole multiple of 30 ticks and more than zero.
    const sEnemigoIndirectoArt entry;
    EXPECT_EQ(entry.m_EnemigoID, 0u);
    EXPECT_GT(entry.m_TicksDuracion, 0u);
    EXPECT_EQ(entry.m_TicksDuracion % 30u, 0u);
}
