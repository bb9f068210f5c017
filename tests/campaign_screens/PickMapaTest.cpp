// Picking on a small fake campaign map of pick boxes: kinds by filter, the nearest object first, a dragged
// group left out of its own pick only, and the ground under a ray.
#include "campaign_screens/map/PickMapa.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "CajaPick.h"
#include "core/math/Ray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Checks what a ray picks on a small map of boxes and where it meets the ground. The fixture
// registers provinces, armies, a fleet, a building and a sea route in a CRayPicker, and the tests
// send vertical rays through pick_mapa::Pick with a filter and compare kind and numbers. Armies 7
// and 9 overlap so that distance and exclusion can both be tested at one point. The ground test
// needs no picker: it calls PuntoSuelo and Contexto on plain values.
class PickMapaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Picker.Init(16));
        Caja({0, 0, 0}, {1000, 10, 1000}, CUIGameGestMapa::PICK_PROVINCIA_TIERRA, 100);
        Caja({1000, 0, 0}, {2000, 10, 1000}, CUIGameGestMapa::PICK_PROVINCIA_MAR, 200);
        Caja({480, 10, 480}, {520, 60, 520}, CUIGameGestMapa::PICK_EJERCITO, 7);
        Caja({470, 10, 470}, {530, 40, 530}, CUIGameGestMapa::PICK_EJERCITO, 9); // under army 7
        Caja({1480, 10, 480}, {1520, 60, 520}, CUIGameGestMapa::PICK_FLOTA, 8);
        Caja({280, 10, 280}, {320, 50, 320}, CUIGameGestMapa::PICK_EDIFICIO_MILITAR, 30);
        Caja({1020, 10, 20}, {1060, 50, 60}, 11, 4, 5); // a sea route between the end points 4 and 5
    }
    void TearDown() override
    {
        // Unregistering takes the record out of the list, so the first node is asked for again
        // until none is left.
        while (PickRecord* p = m_Picker.GetFirstNode())
            m_Picker.UnregisterPickableNode(p);
    }
    void Caja(const TVector3& vMin, const TVector3& vMax, uint32_t uTipo, uint32_t uID, uint32_t uID2 = 0)
    {
        // The picker receives the raw pointer, and the unique_ptr keeps the box at one address
        // while the vector grows.
        m_Cajas.push_back(std::make_unique<CCajaPick>(vMin, vMax));
        ASSERT_NE(m_Picker.RegisterPickSource(m_Cajas.back().get(), m_Cajas.back().get(), uTipo, uID, uID2),
                  nullptr);
    }
    // Starts at height 1000, above the highest box top of 60, so among the boxes it crosses the
    // one with the higher top is nearest: army 7 at 940 before army 9 at 960.
    static CRay Vertical(float x, float z) { return CRay({x, 1000.0f, z}, {0.0f, -1.0f, 0.0f}); }

    // Declared before the picker and so destroyed after it.
    std::vector<std::unique_ptr<CCajaPick>> m_Cajas;
    CRayPicker m_Picker;
};

TEST_F(PickMapaTest, TheNearestObjectOfTheKindsAskedFor)
{
    using F = bool (*)(const PickRecord&);
    const struct
    {
        float x, z;
        F filtro;
        // Expected result; with nothing hit the kind is kNada and both numbers are 0.
        uint32_t uTipo, uID, uID2;
    } casos[] = {
        {500, 500, &CUIGameGestMapa::FiltroNoProvincia, 2, 7, 0},
        {500, 500, &CUIGameGestMapa::FiltroProvincia, 0, 100, 0},
        {500, 500, &CUIGameGestMapa::FiltroFlota, pick_mapa::kNada, 0, 0},
        {1500, 500, &CUIGameGestMapa::FiltroAgrupacion, 3, 8, 0},
        {1500, 500, &CUIGameGestMapa::FiltroProvincia, 1, 200, 0},
        {300, 300, &CUIGameGestMapa::FiltroEdificioMilitar, 8, 30, 0},
        {300, 300, &CUIGameGestMapa::FiltroEdificioOtro, pick_mapa::kNada, 0, 0},
        {1040, 40, &CUIGameGestMapa::FiltroNoProvincia, 11, 4, 5},
        {5000, 5000, &CUIGameGestMapa::FiltroProvincia, pick_mapa::kNada, 0, 0},
    };
    for (const auto& caso : casos)
    {
        const pick_mapa::SPick pick = pick_mapa::Pick(m_Picker, Vertical(caso.x, caso.z), caso.filtro);
        EXPECT_EQ(pick.uTipo, caso.uTipo) << caso.x << ", " << caso.z;
        EXPECT_EQ(pick.uID, caso.uID) << caso.x << ", " << caso.z;
        EXPECT_EQ(pick.uID2, caso.uID2) << caso.x << ", " << caso.z;
    }
}

TEST_F(PickMapaTest, ADraggedGroupIsLeftOutOfItsOwnPickOnly)
{
    pick_mapa::SPick pick =
        pick_mapa::Pick(m_Picker, Vertical(500, 500), &CUIGameGestMapa::FiltroEjercito, CUIGameGestMapa::PICK_EJERCITO, 7);
    EXPECT_EQ(pick.uID, 9u) << "the army beneath the dragged one";
    pick = pick_mapa::Pick(m_Picker, Vertical(500, 500), &CUIGameGestMapa::FiltroEjercito, CUIGameGestMapa::PICK_FLOTA, 7);
    EXPECT_EQ(pick.uID, 7u) << "a fleet with the army's number leaves the army pickable";
    pick = pick_mapa::Pick(m_Picker, Vertical(500, 500), &CUIGameGestMapa::FiltroEjercito);
    EXPECT_EQ(pick.uID, 7u) << "pickable again after the pick";
    // The exclusion must not outlast the pick: every record has to be enabled again, or the army
    // would stay unpickable.
    for (PickRecord* p = m_Picker.GetFirstNode(); p != nullptr; p = m_Picker.GetNextNode(p))
        EXPECT_EQ(p->m_bEnabled, 1u);
}

TEST(PickMapaSueloTest, TheGroundUnderARay)
{
    const struct
    {
        CRay ray;
        TVector3 punto;
    } casos[] = {
        {CRay({100, 50, 200}, {0, -1, 0}), {100, 0, 200}},
        {CRay({0, 100, 0}, {2, -1, 0}), {200, 0, 0}},
        {CRay({0, 100, 0}, {1, 0, 0}), {0, 0, 0}},         // parallel to the ground
        {CRay({0, 100, 0}, {0, 1, 0}), {0, 0, 0}},         // away from it
        {CRay({-20000, 100, 0}, {0, -1, 0}), {0, 0, 0}},   // beyond the map's near edge
        {CRay({400000, 100, 100000}, {0, -1, 0}), {0, 0, 0}}, // beyond its far corner
    };
    for (const auto& caso : casos)
    {
        // A ray without a usable ground point gives the origin. For {0, 100, 0} along {2, -1, 0}
        // the ray falls 100 while x advances 200, hence {200, 0, 0}.
        const TVector3 p = pick_mapa::PuntoSuelo(caso.ray);
        EXPECT_EQ(p.x, caso.punto.x);
        EXPECT_EQ(p.y, caso.punto.y);
        EXPECT_EQ(p.z, caso.punto.z);
    }
    // Indexed by pick kind: both province kinds share context 0, and the kinds without a context
    // of their own give 6.
    const uint32_t auContextos[14] = {0, 0, 2, 3, 6, 6, 5, 6, 4, 6, 6, 6, 6, 6};
    for (uint32_t uTipo = 0; uTipo < 14; ++uTipo)
        EXPECT_EQ(pick_mapa::Contexto(uTipo), auContextos[uTipo]) << "kind " << uTipo;
}
} // namespace
