// The human map controller's live world over real armies, fleets and buildings: the organisation and map
// orders of the map screen's events reach the military and map services only for groups and units of the
// player itself, and buildings only of the kind the order needs.
#include "campaign_screens/controller/MundoHumanoMapa.h"

#include "support/MilitarMapaStage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace mundo_humano_test
{
class MundoHumanoMapaTest : public CMilitarMapaStage
{
protected:
    // The stage goes first because the world is built on its process tree.
    void SetUp() override
    {
        CMilitarMapaStage::SetUp();
        m_pMundo = CrearMundoHumanoMapa(*m_pTree);
        ASSERT_NE(m_pMundo, nullptr);
    }
    // The reverse of SetUp: the world is released while the tree it was built on still stands.
    void TearDown() override
    {
        m_pMundo.reset();
        CMilitarMapaStage::TearDown();
    }
    /// The army holding the battalion.
    uint32_t EjercitoDe(uint32_t uBatallon) const
    {
        // An unknown battalion gives 0, which then fails the comparison with the army expected to
        // hold it.
        const SBatallon* p = m_Estado.GetBatallon(uBatallon);
        return p != nullptr ? p->uIDEjercito : 0;
    }
    // The army's first battalion, or 0 if the army is gone or empty. It reads the current state,
    // so the answer can change after a move.
    uint32_t Primero(const CEjercito& ejercito) const
    {
        const SEjercito* p = m_Estado.GetEjercito(ejercito.GetIDAgrupacion());
        return p != nullptr && !p->setBatallones.IsEmpty() ? p->setBatallones.GetAt(0) : 0;
    }

    std::unique_ptr<IMundoHumanoMapa> m_pMundo;
};

TEST_F(MundoHumanoMapaTest, OrganisationOrdersTakeOnlyThePlayersOwnGroupsAndUnits)
{
    const StrHandle hInfanteria("INFANTERIA");
    // All three armies stand in the same province, so distance cannot be what refuses an order.
    // The first two hold two battalions, so that sending one away does not empty the army.
    CEjercito& propio = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {hInfanteria, hInfanteria});
    CEjercito& ajeno = Ejercito(m_uAustria, "ILE_DE_FRANCE", {hInfanteria, hInfanteria});
    CEjercito& ajeno2 = Ejercito(m_uAustria, "ILE_DE_FRANCE", {hInfanteria});
    const uint32_t uPropio = propio.GetIDAgrupacion();
    const uint32_t uAjeno = ajeno.GetIDAgrupacion();
    const uint32_t uAjeno2 = ajeno2.GetIDAgrupacion();
    const uint32_t bPropio = Primero(propio);
    const uint32_t bAjeno = Primero(ajeno);
    const uint32_t bAjeno2 = Primero(ajeno2);
    // One missing battalion, reported as 0, makes the whole product 0, so a single check covers
    // the three.
    ASSERT_NE(bPropio * bAjeno * bAjeno2, 0u);
    IMundoHumanoMapa& mundo = *m_pMundo;
    // France's orders naming Austria's groups or units, between Austria's own armies too, where only the
    // owner's check stands in the way.
    const uint32_t f = m_uFrancia;
    // The table holds lambdas so that no order runs until its turn in the loop, where the state
    // can be checked right after it. They capture by reference and so must run while the locals
    // above are alive.
    const struct
    {
        const char* pszOrden;
        std::function<bool()> orden;
    } ajenas[] = {
        {"moving between Austria's armies",
         [&] { return mundo.MoverEfectivo(f, 0, uAjeno, bAjeno, uAjeno2); }},
        {"an exchange between Austria's armies",
         [&] { return mundo.IntercambiarEfectivos(f, 0, uAjeno, bAjeno, uAjeno2, bAjeno2); }},
        {"Austria's unit joining Austria's army",
         [&] { return mundo.TransferirEfectivo(f, 0, uAjeno2, bAjeno); }},
        {"a unit into Austria's army", [&] { return mundo.MoverEfectivo(f, 0, uPropio, bPropio, uAjeno); }},
        {"an exchange with Austria",
         [&] { return mundo.IntercambiarEfectivos(f, 0, uPropio, bPropio, uAjeno, bAjeno); }},
        {"merging Austria's units", [&] { return mundo.FusionarBatallones(f, bAjeno, bAjeno2); }},
        {"Austria's army boarding", [&] { return mundo.AplicarOrdenMapa(f, 113, uAjeno, 0); }},
    };
    // A false result is not enough: after each refusal the three battalions must still be in their
    // first armies, which would reveal an exchange carried out halfway.
    for (const auto& caso : ajenas)
    {
        EXPECT_FALSE(caso.orden()) << caso.pszOrden;
        EXPECT_EQ(EjercitoDe(bPropio), uPropio) << caso.pszOrden;
        EXPECT_EQ(EjercitoDe(bAjeno), uAjeno) << caso.pszOrden;
        EXPECT_EQ(EjercitoDe(bAjeno2), uAjeno2) << caso.pszOrden;
    }
    // The owner's own orders go through.
    EXPECT_TRUE(mundo.MoverEfectivo(m_uAustria, 0, uAjeno, bAjeno, uAjeno2));
    // The same move that France was refused in the first row; only the ordering player differs.
    EXPECT_EQ(EjercitoDe(bAjeno), uAjeno2);
    // bAjeno now belongs to uAjeno2, so the exchange names it there. Primero(ajeno) is read afresh
    // and gives the battalion that stayed behind in uAjeno.
    EXPECT_TRUE(mundo.IntercambiarEfectivos(m_uAustria, 0, uAjeno2, bAjeno, uAjeno, Primero(ajeno)));
    // The exchange has brought the battalion back to the army it began in.
    EXPECT_EQ(EjercitoDe(bAjeno), uAjeno);
}
TEST_F(MundoHumanoMapaTest, MapOrdersTakeThePlayersOwnGroupsAndBuildingsOfTheirKind)
{
    const StrHandle hInfanteria("INFANTERIA");
    // Just the ID is kept, not the army reference, because the army ceases to exist once it is
    // quartered at the end of the test.
    const uint32_t uPropio = Ejercito(m_uFrancia, "ILE_DE_FRANCE", {hInfanteria}).GetIDAgrupacion();
    const uint32_t uAjeno = Ejercito(m_uAustria, "ILE_DE_FRANCE", {hInfanteria}).GetIDAgrupacion();
    // Built for France in the province where both armies stand, so the refusals below are not a
    // matter of place.
    const uint32_t uCuartel = m_Servicio.ConstruirEnProvincia(m_uFrancia, Provincia("ILE_DE_FRANCE"),
                                                              Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES));
    const uint32_t uFlotaAjena =
        Flota(m_uAustria, "CANAL_DE_LA_MANCHA", "AUSTRIA", {"FRAGATA"}).GetIDAgrupacion();
    ASSERT_NE(uCuartel, 0u);
    IMundoHumanoMapa& mundo = *m_pMundo;
    const uint32_t f = m_uFrancia;
    // Each row has its own reason for refusal. In the port row Austria itself gives the order for
    // its own fleet, so the owner of the fleet is not what stops it. The orders run in the loop,
    // not here.
    const struct
    {
        const char* pszOrden;
        std::function<bool()> orden;
    } rechazadas[] = {
        {"Austria's army into France's barracks",
         [&] { return mundo.AcuartelarEjercito(f, uAjeno, uCuartel); }},
        {"into no building", [&] { return mundo.AcuartelarEjercito(f, uPropio, 999); }},
        {"Austria's fleet moored", [&] { return mundo.AmarrarFlota(f, uFlotaAjena, uCuartel); }},
        {"a barracks taken for a port",
         [&] { return mundo.AmarrarFlota(m_uAustria, uFlotaAjena, uCuartel); }},
        {"boarding Austria's fleet", [&] { return mundo.AplicarOrdenMapa(f, 113, uPropio, uFlotaAjena); }},
        {"an order the map knows nothing of", [&] { return mundo.AplicarOrdenMapa(f, 115, uPropio, 0); }},
    };
    for (const auto& caso : rechazadas)
    {
        EXPECT_FALSE(caso.orden()) << caso.pszOrden;
        // Quartering removes an army from the state, so finding both armies still there shows that
        // the refused order did not take effect.
        EXPECT_NE(m_Estado.GetEjercito(uPropio), nullptr) << caso.pszOrden;
        EXPECT_NE(m_Estado.GetEjercito(uAjeno), nullptr) << caso.pszOrden;
    }
    // The player's own army goes into its own barracks, and leaves the map as an army.
    EXPECT_TRUE(mundo.AcuartelarEjercito(f, uPropio, uCuartel));
    // This order has to come last, since the refused orders above need uPropio to name a living
    // army.
    EXPECT_EQ(m_Estado.GetEjercito(uPropio), nullptr);
}
} // namespace mundo_humano_test
