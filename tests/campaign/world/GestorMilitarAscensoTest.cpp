// Promotions through the players service: a commander's promotion with its notice, one without, and a rank
// with no upgrade.
#include "campaign/defs/TropaDefs.h"
#include "campaign/world/military/GestorMilitar.h"
#include "turn/ProductionStage.h"

#include <gtest/gtest.h>

namespace
{
// Adds the military service to the production stage and connects it to the stage's players
// service, so that a promotion's notice ends up in the player's record, where the test reads it.
class GestorMilitarAscensoTest : public ProductionStage
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up ends this one too, before the services it should have
        // prepared are used.
        ASSERT_NO_FATAL_FAILURE(ProductionStage::SetUp());
        svcGestorMilitar::SServicios servicios;
        servicios.pEstado = &m_Estado;
        servicios.pDefTropas = &m_Sample.m_Defs.GetDefTropas();
        servicios.pConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
        servicios.pJugadores = m_pJugadores.get();
        m_pMilitar = std::make_unique<svcGestorMilitar>(servicios);
    }
    void TearDown() override
    {
        // The military service holds a plain pointer to the players service, so it goes before the
        // stage is taken down.
        m_pMilitar.reset();
        ProductionStage::TearDown();
    }
    uint32_t Mando(const char* pszTropa)
    {
        return m_Estado.AddBatallonEnProvincia(m_Sample.Tropa(pszTropa, "FRANCIA"), Provincia("ILE_DE_FRANCE"),
                                               m_uFrancia);
    }

    std::unique_ptr<svcGestorMilitar> m_pMilitar;
};

TEST_F(GestorMilitarAscensoTest, APromotionPostsTheNoticeOfTheNewRankOnlyWhenAsked)
{
    const uint32_t uGeneral = Mando("GENERAL");
    m_pMilitar->Ascender(uGeneral, true);
    // The battalion keeps its identifier and changes its definition in place.
    EXPECT_EQ(m_Estado.GetBatallon(uGeneral)->uIdxIDDef, m_Sample.Tropa("MARISCAL", "FRANCIA"));
    ASSERT_EQ(Tipos(m_uFrancia), (std::vector<int32_t>{Tipo("NG_GENERAL2MARISCAL")}));
    const sNotificacion& aviso = Record(m_uFrancia).notificaciones.front();
    EXPECT_EQ(aviso.params, (std::vector<uint32_t>{uGeneral}));
    EXPECT_EQ(aviso.uIDJugadorDest, m_uFrancia);

    // Without the notice, and a marshal, who has no upgrade, stays as he is.
    const uint32_t uOtro = Mando("GENERAL");
    m_pMilitar->Ascender(uOtro, false);
    EXPECT_EQ(m_Estado.GetBatallon(uOtro)->uIdxIDDef, m_Sample.Tropa("MARISCAL", "FRANCIA"));
    // uGeneral is already a marshal, so nothing is posted even though the notice is asked for.
    m_pMilitar->Ascender(uGeneral, true);
    EXPECT_EQ(m_Estado.GetBatallon(uGeneral)->uIdxIDDef, m_Sample.Tropa("MARISCAL", "FRANCIA"));
    EXPECT_EQ(Tipos(m_uFrancia).size(), 1u);
    // An unknown battalion is ignored, again without a notice.
    m_pMilitar->Ascender(999999, true);
    EXPECT_EQ(Tipos(m_uFrancia).size(), 1u);
}
} // namespace
