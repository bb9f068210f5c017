// The purger of stale notices: kinds kept, a passage permit that ended, the tutorial setting, and several
// expired notices in a row.
#include "app/services/DatosArranque.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/turn/driver/PurgadorNotificaciones.h"
#include "support/SampleCampaignState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks which notices a purge takes from a player's list, with the passage permit and the
// tutorial flag as the conditions that change the answer. The fake relations service grants one
// directed pair at a time, so swapping its two ends tells whose permit is asked about. Aviso adds
// notices to France's list and Tipos reads the kinds back in order, which lets a test compare the
// whole list after a purge.
class PermisosPurgaTest final : public svcGestorRelaciones
{
public:
    bool TienePermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        return uIDJugador == m_uDesde && uIDOtro == m_uHacia;
    }
    uint32_t m_uDesde = 0;
    uint32_t m_uHacia = 0;
};

class NoticePurgerTest : public SampleCampaignStateTest
{
protected:
    void SetUp() override
    {
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_uRusia = Jugador("JUG_RUSIA");
    }
    void Aviso(int32_t tipo, uint32_t uSrc)
    {
        sNotificacion aviso;
        aviso.tipo = tipo;
        aviso.uIDJugadorSrc = uSrc;
        aviso.uIDJugadorDest = m_uFrancia;
        // One text parameter each, so a test can see whether a purge stripped it or left it.
        aviso.hStrParams = {StrHandle("LTEXT_A")};
        m_Estado.GetJugador(m_uFrancia)->notificaciones.push_back(aviso);
    }
    std::vector<int32_t> Tipos()
    {
        std::vector<int32_t> tipos;
        for (const sNotificacion& aviso : m_Estado.GetJugador(m_uFrancia)->notificaciones)
            tipos.push_back(aviso.tipo);
        return tipos;
    }

    PermisosPurgaTest m_Permisos;
    // Holds pointers to the fixture's own objects, so a change to the permits or the start data
    // counts from the next purge on.
    CPurgadorNotificaciones m_Purgador{{&m_Estado, &m_Permisos, &m_Arranque}};
    uint32_t m_uFrancia = 0;
    uint32_t m_uRusia = 0;
};

TEST_F(NoticePurgerTest, PassagePermitNoticesGoWhenThePermitHasEnded)
{
    for (int32_t tipo : {0, 22, 24, 90, 2, 131, 132, 161})
        Aviso(tipo, m_uRusia);
    // The permit runs from France, which receives the notices, to Russia, which sent them. In this
    // direction kind 22 stays; reversed, it goes.
    m_Permisos.m_uDesde = m_uFrancia;
    m_Permisos.m_uHacia = m_uRusia;
    m_Purgador.PurgarNotificacionesCaducadas(m_uFrancia);
    EXPECT_EQ(Tipos(), (std::vector<int32_t>{0, 22, 24, 90, 2, 131, 132, 161})) << "without the tutorial all stay";
    m_Permisos.m_uDesde = m_uRusia;
    m_Permisos.m_uHacia = m_uFrancia;
    m_Purgador.PurgarNotificacionesCaducadas(m_uFrancia);
    EXPECT_EQ(Tipos(), (std::vector<int32_t>{0, 24, 90, 2, 131, 132, 161})) << "the receiver's permit counts";
    // An ID without a player must simply return.
    m_Purgador.PurgarNotificacionesCaducadas(4242);
}

TEST_F(NoticePurgerTest, TheTutorialRemovesQuestsAndHeirsAndStripsTechnologyNotices)
{
    for (int32_t tipo : {24, 90, 0, 131, 132, 2})
        Aviso(tipo, m_uRusia);
    m_Arranque.m_uFlagTutoriales = CPurgadorNotificaciones::kBitTutorial;
    EXPECT_TRUE(m_Purgador.Init());
    m_Purgador.PurgarNotificacionesCaducadas(m_uFrancia);
    // Six go in and two come out. 24 and 90, and then 131 and 132, stand side by side, so a
    // removal that skipped the next element would leave one of each pair.
    EXPECT_EQ(Tipos(), (std::vector<int32_t>{158, 2})) << "neighbouring expired notices all go";
    EXPECT_TRUE(m_Estado.GetJugador(m_uFrancia)->notificaciones.front().hStrParams.empty());
    EXPECT_EQ(m_Estado.GetJugador(m_uFrancia)->notificaciones.back().hStrParams.size(), 1u);
    EXPECT_TRUE(m_Purgador.Fin());
    // Nothing is left to close the second time.
    EXPECT_FALSE(m_Purgador.Fin());
}
} // namespace
