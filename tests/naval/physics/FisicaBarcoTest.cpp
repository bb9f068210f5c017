// Ship collision bodies and the physics manager: polygons and normals, the two-body test's cases, the
// response's normals, depths, rebound or stop, correction, force and decaying perturbation, the pass order
// and timing, removal renumbering the list, and the debug lines.
#include "naval/physics/FisicaBarco.h"
#include "naval/physics/FisicaNaval.h"
#include "naval/physics/GestorFisicaBarcos.h"
#include "render/debug/DebugDraw.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Rectangular hulls are placed and the collision results left in each body are read back. Casco
// creates a body through the manager, and Colocar reports every position through SetEstado; the
// report that completes the set makes the manager test the pairs. Tests that depend on the order
// of reports place the hulls by hand, and two call Colisionar directly on bodies of their own.
// Hull coordinates are physics units: one is 100 world units, and physics y becomes world z. The
// impact scale, the wind and the current manager are global state, so a test sets the scale it
// needs before the pass.
class FisicaBarcoTest : public ::testing::Test
{
protected:
    /// A rectangular hull of half beam hx and half length hy, placed at pos heading north.
    CFisicaBarco* Casco(float hx, float hy, const TVector2& pos, float fMasa = 40000.0f, int32_t iID = 0)
    {
        CFisicaBarco* p = m_Gestor.CrearCuerpo();
        // The corners run clockwise from the port stern. An edge's normal lies to the left of its
        // direction, so this order makes all four point out of the hull.
        for (const TVector2& v : {TVector2{-hx, -hy}, TVector2{-hx, hy}, TVector2{hx, hy}, TVector2{hx, -hy}})
            p->AddPunto(v);
        p->SetMasa(fMasa);
        p->SetUserID(iID);
        // Kept in step with the manager's list: Colocar pairs entry i with body i. Removing a body
        // shifts the list but not this vector, so the tests that remove bodies give positions by
        // hand.
        m_Pos.push_back(pos);
        return p;
    }
    /// Every body placed once, in list order: the last one runs the pass.
    void Colocar()
    {
        for (uint32_t i = 0; i < m_Gestor.GetNumCuerpos(); ++i)
            m_Gestor.GetCuerpo(i)->SetEstado(m_Pos[i], {0.0f, 1.0f}, 0.0f);
    }

    svcGestorFisicaBarcos m_Gestor;
    std::vector<TVector2> m_Pos;
};
} // namespace

TEST_F(FisicaBarcoTest, AddedVerticesGetTheirEdgeNormalsAndTheBoundingRadius)
{
    CFisicaBarco* p = Casco(1.0f, 5.0f, {0.0f, 0.0f});
    ASSERT_EQ(p->GetPuntos().size(), 4u);
    // (-1,-5) -> (-1,5) is the port side: its normal points to port.
    EXPECT_FLOAT_EQ(p->GetPuntos()[0].m_normal.x, -1.0f);
    EXPECT_FLOAT_EQ(p->GetPuntos()[1].m_normal.y, 1.0f);
    EXPECT_FLOAT_EQ(p->GetPuntos()[3].m_normal.y, -1.0f) << "the closing edge";
    // The farthest corner from the origin sets the radius: sqrt(1 x 1 + 5 x 5) = sqrt(26), about
    // 5.1.
    EXPECT_FLOAT_EQ(p->GetRadioCirc(), std::sqrt(26.0f));
    p->ClearPuntos();
    EXPECT_TRUE(p->GetPuntos().empty());
}

// Touching and responding are separate results: Colisionar returns whether the outlines meet,
// while a collision is recorded, on both bodies at once, only in the case with two crossings.
TEST_F(FisicaBarcoTest, TheTwoBodyTestAndWhenItResponds)
{
    struct SCaso
    {
        const char* pszNombre;
        TVector2 tamB;
        TVector2 posB;
        bool bToca;
        bool bResponde;
    };
    const float r = std::sqrt(26.0f);
    for (const SCaso& c : {
             // With centres 2r apart the circles only touch, which does not count. At 2.5 the
             // circles overlap, but the half beams add up to 2, leaving a gap of 0.5. At (1.5, 1)
             // B covers x 0.5 to 2.5 and y -4 to 6, so its corner (0.5, -4) is inside A, A's
             // corner (1, 5) is inside B, and the edges cross at (0.5, 5) and (1, -4). The cross
             // has no corner of either hull inside the other.
             SCaso{"circles touching exactly", {1.0f, 5.0f}, {2.0f * r, 0.0f}, false, false},
             SCaso{"apart inside the circles", {1.0f, 5.0f}, {2.5f, 0.0f}, false, false},
             SCaso{"corner overlap, two crossings", {1.0f, 5.0f}, {1.5f, 1.0f}, true, true},
             SCaso{"a cross: four crossings", {5.0f, 1.0f}, {0.0f, 0.0f}, true, false},
         })
    {
        CFisicaBarco a;
        CFisicaBarco b;
        for (const TVector2& v : {TVector2{-1, -5}, TVector2{-1, 5}, TVector2{1, 5}, TVector2{1, -5}})
            a.AddPunto(v);
        const TVector2 t = c.tamB;
        for (const TVector2& v :
             {TVector2{-t.x, -t.y}, TVector2{-t.x, t.y}, TVector2{t.x, t.y}, TVector2{t.x, -t.y}})
            b.AddPunto(v);
        a.SetMasa(1.0f);
        b.SetMasa(1.0f);
        a.SetEstado({0.0f, 0.0f}, {0.0f, 1.0f}, 0.0f);
        b.SetEstado(c.posB, {0.0f, 1.0f}, 0.0f);
        EXPECT_EQ(a.Colisionar(b), c.bToca) << c.pszNombre;
        EXPECT_EQ(a.GetNumColisiones(), c.bResponde ? 1u : 0u) << c.pszNombre;
        EXPECT_EQ(b.GetNumColisiones(), c.bResponde ? 1u : 0u) << c.pszNombre;
    }
}

TEST_F(FisicaBarcoTest, ASingleVertexCollidesOnlyByContainment)
{
    CFisicaBarco a;
    CFisicaBarco b;
    for (const TVector2& v : {TVector2{-1, -5}, TVector2{-1, 5}, TVector2{1, 5}, TVector2{1, -5}})
        a.AddPunto(v);
    // One vertex has no edge that could cross A's outline, so the contact has a contained vertex
    // but no crossings: it is reported as a touch and no collision is recorded.
    b.AddPunto({0.0f, 0.1f});
    a.SetEstado({0.0f, 0.0f}, {0.0f, 1.0f}, 0.0f);
    b.SetEstado({0.0f, 0.0f}, {0.0f, 1.0f}, 0.0f);
    EXPECT_TRUE(a.Colisionar(b));
    EXPECT_EQ(a.GetNumColisiones(), 0u);
    EXPECT_EQ(a.GetVertsChoque().size(), 1u);
}

TEST_F(FisicaBarcoTest, RammedFromAsternTheLeaderStopsWhileTheRammerReboundsWithItsCorrectionAndForce)
{
    SetFuerzaImpactoMaxima(1000.0f);
    CFisicaBarco* a = Casco(1.0f, 5.0f, {0.0f, 0.0f}, 40000.0f, 7);
    // B spans y -14.5 to -4.5, so its bow is 0.5 past A's stern at -5. Its half beam of 0.8 is
    // narrower than A's, which puts both bow corners inside A and both crossings on the stern
    // edge, at x -0.8 and 0.8.
    CFisicaBarco* b = Casco(0.8f, 5.0f, {0.0f, -9.5f}, 120000.0f, 9);
    Colocar();
    ASSERT_EQ(a->GetNumColisiones(), 1u);
    ASSERT_EQ(b->GetNumColisiones(), 1u);
    // The body earlier in the list leads the pair, whichever of the two did the ramming.
    EXPECT_TRUE(a->GetControlColision());
    EXPECT_FALSE(b->GetControlColision());
    // The contact is the mean of B's two bow corners and the two crossings on A's stern.
    EXPECT_FLOAT_EQ(a->GetPuntoChoque().y, -4.75f);
    EXPECT_FLOAT_EQ(a->GetNormalUltimoChoque().y, 1.0f) << "towards A";
    EXPECT_FLOAT_EQ(b->GetNormalUltimoChoque().y, -1.0f);
    // A's normal (0, 1) agrees with its heading, so it does not rebound. B's normal (0, -1)
    // opposes the same heading, so it does.
    EXPECT_FALSE(a->GetRebote()) << "pushed along its own heading";
    EXPECT_TRUE(b->GetRebote());
    EXPECT_NEAR(b->GetDirChoque().y, -0.3f, 1e-6f);
    // Each is 0.25 deep: corrections of 0.5 apart.
    EXPECT_NEAR(a->GetOffsetCorreccion().y, 0.5f, 1e-5f);
    EXPECT_NEAR(b->GetOffsetCorreccion().y, -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(a->GetFuerzaChoque(), 2.0f) << "against a ship three times heavier";
    // 240000 is twice the rammer's mass of 120000. The record holds it divided by the scale set
    // above: 240000 / 1000 = 240.
    EXPECT_FLOAT_EQ(a->GetFuerzaChoqueFisica(), 240000.0f);
    const game::SColision& rec = a->GetColision(0);
    EXPECT_EQ(rec.m_userID_otro, 9);
    EXPECT_FLOAT_EQ(rec.m_fuerza_choque, 240.0f);
    EXPECT_FLOAT_EQ(rec.m_posicion_mundo.y, 1500.0f);
    EXPECT_FLOAT_EQ(rec.m_posicion_mundo.z, -475.0f);
    EXPECT_FLOAT_EQ(a->GetPuntoChoqueLocal().z, -475.0f);
    // Out of range: the shared zero record.
    EXPECT_EQ(a->GetColision(1).m_userID_otro, 0);
    EXPECT_EQ(a->GetColision(1).m_fuerza_choque, 0.0f);

    // The perturbation starts at 2 x 30 / 120 against the normal and falls by 2 / 120 a step to 0.
    for (int paso = 0; paso < 31; ++paso)
    {
        // The hulls are now 100 apart, so no new contact restarts the perturbation. It goes from
        // -0.5 at step 0 to -2 / 120 at step 29, and step 30 checks that it stays at 0 without
        // changing sign.
        a->SetEstado({0.0f, 50.0f}, {0.0f, 1.0f}, 0.0f);
        const float fEsperado = paso < 30 ? -2.0f * static_cast<float>(30 - paso) / 120.0f : 0.0f;
        EXPECT_NEAR(a->GetImpactoLong(), fEsperado, 1e-6f) << paso;
        EXPECT_NEAR(a->GetImpactoLat(), 0.0f, 1e-6f);
        // B has to report as well, or the manager would go on waiting for it and the step would
        // never be completed.
        b->SetEstado({0.0f, -50.0f}, {0.0f, 1.0f}, 0.0f);
    }
}

TEST_F(FisicaBarcoTest, DebugLinesDrawTheOutlineItsNormalsAndTheLastContactInWorldUnits)
{
    // Recording is global, so it is switched off and emptied again at the end to keep these lines
    // out of other tests.
    SetDebugRecording(true);
    ClearDebug();
    CFisicaBarco* a = Casco(1.0f, 5.0f, {0.0f, 0.0f});
    CFisicaBarco* b = Casco(0.8f, 5.0f, {20.0f, 0.0f});
    Colocar();
    ASSERT_EQ(a->GetNumColisiones(), 0u);
    a->DebugDraw();
    const std::vector<SDebugWorldLine>& lines = GetDebugWorldLines();
    ASSERT_EQ(lines.size(), 8u) << "four edges and four normals, no contact";
    // The starboard edge, from the bow corner (1, 5) to the stern corner (1, -5), then its normal.
    EXPECT_FLOAT_EQ(lines[4].a.x, 100.0f);
    EXPECT_FLOAT_EQ(lines[4].a.z, 500.0f);
    EXPECT_FLOAT_EQ(lines[4].b.z, -500.0f);
    EXPECT_FLOAT_EQ(lines[4].a.y, 1500.0f);
    EXPECT_FLOAT_EQ(lines[5].b.x, 300.0f) << "two units to starboard of the edge's middle";
    EXPECT_FLOAT_EQ(lines[5].b.z, 0.0f);

    // Rammed from astern: the contact's cross, its normal and the rebound join the outline.
    ClearDebug();
    // Placed by hand because m_Pos still holds B's first position, 20 units away. The pass runs on
    // the last report, here A's, whatever the order in the list.
    b->SetEstado({0.0f, -9.5f}, {0.0f, 1.0f}, 0.0f);
    a->SetEstado({0.0f, 0.0f}, {0.0f, 1.0f}, 0.0f);
    ASSERT_EQ(a->GetNumColisiones(), 1u);
    a->DebugDraw();
    ASSERT_EQ(GetDebugWorldLines().size(), 12u);
    EXPECT_FLOAT_EQ(GetDebugWorldLines()[10].a.z, -475.0f) << "from the contact";
    EXPECT_FLOAT_EQ(GetDebugWorldLines()[10].b.z, -275.0f) << "along the normal towards the hull";
    SetDebugRecording(false);
    ClearDebug();
}

TEST_F(FisicaBarcoTest, AScaleOfZeroLeavesForcesUnscaledWithOneLogLine)
{
    LogCapture log;
    SetFuerzaImpactoMaxima(0.0f);
    SetFuerzaImpactoMaxima(0.0f);
    // The second zero adds no line, so repeated calls do not fill the log.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("FUERZA_IMPACTO_MAXIMA"));
    CFisicaBarco* a = Casco(1.0f, 5.0f, {0.0f, 0.0f});
    Casco(0.8f, 5.0f, {0.0f, -9.5f});
    Colocar();
    ASSERT_EQ(a->GetNumColisiones(), 1u);
    // With no scale the record keeps the raw force, twice the default mass of 40000, and nothing
    // is divided by zero.
    EXPECT_FLOAT_EQ(a->GetColision(0).m_fuerza_choque, 80000.0f);
    EXPECT_TRUE(std::isfinite(a->GetColision(0).m_fuerza_choque));
}

TEST_F(FisicaBarcoTest, ThePassRunsWhenTheLastBodyIsPlacedTestingEachPairOnceWithTheEarlierLeading)
{
    CFisicaBarco* a = Casco(1.0f, 5.0f, {0.0f, 0.0f});
    CFisicaBarco* b = Casco(1.0f, 5.0f, {1.5f, 1.0f});
    // B and C are 3 apart in x with half beams of 1 each, so a gap of 1 remains between them while
    // both overlap A.
    CFisicaBarco* c = Casco(1.0f, 5.0f, {-1.5f, 1.0f});
    a->SetEstado(m_Pos[0], {0.0f, 1.0f}, 0.0f);
    a->SetEstado(m_Pos[0], {0.0f, 1.0f}, 0.0f);
    EXPECT_EQ(m_Gestor.GetContadorActualizaciones(), 1u) << "a body reporting twice counts once";
    b->SetEstado(m_Pos[1], {0.0f, 1.0f}, 0.0f);
    EXPECT_EQ(a->GetNumColisiones(), 0u) << "not yet: one body still to move";
    c->SetEstado(m_Pos[2], {0.0f, 1.0f}, 0.0f);
    EXPECT_EQ(m_Gestor.GetContadorActualizaciones(), 0u);
    // A meets B and C and leads both; B and C are apart.
    EXPECT_EQ(a->GetNumColisiones(), 2u);
    EXPECT_EQ(b->GetNumColisiones(), 1u);
    EXPECT_EQ(c->GetNumColisiones(), 1u);
    EXPECT_TRUE(a->GetControlColision());
    EXPECT_FALSE(b->GetControlColision());
    EXPECT_EQ(a->GetEstadoPaso(), 0);
    // The next pass empties the lists before testing again.
    Colocar();
    // Still 2 and not 4: contacts do not pile up from one pass to the next.
    EXPECT_EQ(a->GetNumColisiones(), 2u);
}

TEST_F(FisicaBarcoTest, ASingleBodyCountsAndResetsWithoutATest)
{
    CFisicaBarco* a = Casco(1.0f, 5.0f, {0.0f, 0.0f});
    a->SetEstado({0.0f, 0.0f}, {0.0f, 1.0f}, 0.0f);
    EXPECT_EQ(m_Gestor.GetContadorActualizaciones(), 0u);
    EXPECT_EQ(a->GetEstadoPaso(), 0);
}

TEST_F(FisicaBarcoTest, RemovingTheFirstOfThreeRenumbersTheOthers)
{
    CFisicaBarco* a = Casco(1.0f, 5.0f, {0.0f, 0.0f});
    CFisicaBarco* b = Casco(1.0f, 5.0f, {0.0f, 0.0f});
    CFisicaBarco* c = Casco(1.0f, 5.0f, {0.0f, 0.0f});
    // A body's id is its index in the manager's list, so it changes when an earlier body is
    // removed and must not be stored as a lasting identity.
    EXPECT_EQ(c->GetIdGestor(), 2);
    m_Gestor.EliminarCuerpo(a);
    ASSERT_EQ(m_Gestor.GetNumCuerpos(), 2u);
    EXPECT_EQ(b->GetIdGestor(), 0);
    EXPECT_EQ(c->GetIdGestor(), 1);
    EXPECT_EQ(m_Gestor.GetCuerpo(1), c);
    CFisicaBarco ajeno;
    m_Gestor.EliminarCuerpo(&ajeno);
    EXPECT_EQ(m_Gestor.GetNumCuerpos(), 2u) << "a body not in the list is left alone";
}

TEST_F(FisicaBarcoTest, ABodyRemovedAfterMovingLeavesTheCountSoThePassKeepsRunning)
{
    CFisicaBarco* a = Casco(1.0f, 5.0f, {0.0f, 0.0f});
    CFisicaBarco* b = Casco(1.0f, 5.0f, {1.5f, 1.0f});
    CFisicaBarco* c = Casco(1.0f, 5.0f, {50.0f, 0.0f});
    c->SetEstado({50.0f, 0.0f}, {0.0f, 1.0f}, 0.0f);
    m_Gestor.EliminarCuerpo(c);
    // C's report leaves with it. If the count stayed at 1, A's report would bring it to 2 of 2 and
    // the pass would run before B had moved.
    EXPECT_EQ(m_Gestor.GetContadorActualizaciones(), 0u);
    a->SetEstado({0.0f, 0.0f}, {0.0f, 1.0f}, 0.0f);
    EXPECT_EQ(a->GetNumColisiones(), 0u);
    b->SetEstado({1.5f, 1.0f}, {0.0f, 1.0f}, 0.0f);
    EXPECT_EQ(a->GetNumColisiones(), 1u) << "the pass ran once the two bodies left had moved";
    // Removing the one body still to move runs the pass for those that have.
    CFisicaBarco* d = Casco(1.0f, 5.0f, {-50.0f, 0.0f});
    a->SetEstado({0.0f, 0.0f}, {0.0f, 1.0f}, 0.0f);
    b->SetEstado({1.5f, 1.0f}, {0.0f, 1.0f}, 0.0f);
    EXPECT_EQ(m_Gestor.GetContadorActualizaciones(), 2u);
    // Two of three bodies have reported. Without D those two are the whole list, so the removal
    // itself completes the pass and the counter returns to 0.
    m_Gestor.EliminarCuerpo(d);
    EXPECT_EQ(m_Gestor.GetContadorActualizaciones(), 0u);
    EXPECT_EQ(a->GetNumColisiones(), 1u);
}

// A plain TEST, without the fixture, so that no other manager is alive. The inner block ends the
// manager's life before the defaults are checked.
TEST(FisicaNavalTest, TheWindIsClampedAndEachManagerStartsTheBattleAfresh)
{
    {
        svcGestorFisicaBarcos gestor;
        EXPECT_EQ(GetFisicaNaval().m_pGestor, &gestor);
        SetViento(20.0f, 0.0f);
        EXPECT_FLOAT_EQ(GetFisicaNaval().m_fFuerzaViento, 12.0f);
        EXPECT_FLOAT_EQ(GetFisicaNaval().m_fCosenoViento, 1.0f);
        // A value other than the default, so that the 0 read after the block shows a real reset.
        SetFuerzaImpactoMaxima(4.0f);
    }
    EXPECT_EQ(GetFisicaNaval().m_pGestor, nullptr);
    EXPECT_FLOAT_EQ(GetFisicaNaval().m_fFuerzaViento, 6.0f);
    EXPECT_FLOAT_EQ(GetFisicaNaval().m_fSenoViento, 1.0f);
    EXPECT_FLOAT_EQ(GetFisicaNaval().m_fFuerzaImpactoMaxima, 0.0f);
}
