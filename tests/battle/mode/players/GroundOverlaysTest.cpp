// The local human player's ground overlays: which selected troops show their reach and how, the tutorial's
// circles, and the lines recorded on the ground.
#include "HumanPlayerFixture.h"

#include "battle/mode/players/GroundOverlays.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/states/TropaStateMelee.h"
#include "graphics/environment/GroundSource.h"
#include "render/debug/DebugDraw.h"

#include <cmath>
#include <memory>

#include "platform/Safeguards.h"

namespace
{
/// A battalion outside any tree with a troop AI of its own.
struct STropaPrueba
{
    // Builds a battalion that passes the conditions for showing its reach: living soldiers, the
    // fire action, a range and the selected flag. The tests then break one condition at a time, so
    // each troop that goes missing has a single cause.
    explicit STropaPrueba(uint32_t uBando)
    {
        tropa = std::make_unique<CTropaBase>(nullptr);
        game::svcDatosTropa& d = tropa->m_svcDatosTropa;
        ai = std::make_unique<CTropaAI>(d);
        // The AI is built on the battalion's data and the data point back at the AI, so both
        // pointers must be set before the player looks at the troop.
        d.m_pTropaAI = ai.get();
        d.m_TipoBando = uBando;
        d.m_ClaseTropa = 0;
        d.m_UnidadesVivas = 20;
        d.m_uFlagsAccionesDisponibles = 0x40;
        d.m_fRngDis3 = 600.0f;
        d.m_Pos.pos = {1000.0f, 2000.0f};
        ai->m_svcDatosAITropa.m_Seleccionada = true;
    }
    game::svcDatosTropa& Datos() { return tropa->m_svcDatosTropa; }

    // Declared before the AI so that it is destroyed after it: the AI was built on data that live
    // inside this battalion.
    std::unique_ptr<CTropaBase> tropa;
    std::unique_ptr<CTropaAI> ai;
};

class GroundOverlaysTest : public HumanPlayerFixture
{
protected:
    /// The battalions and their troop AIs are procs of the tree: they go before it shuts down.
    void TearDown() override
    {
        // The player's map holds raw pointers into m_Prueba, so it is emptied before the
        // battalions are freed. Only then does the base fixture take the tree down.
        if (m_pJugador != nullptr)
            m_pJugador->m_Tropas.clear();
        m_Prueba.clear();
        HumanPlayerFixture::TearDown();
    }
    // Registers the battalion with the player under uId but doesn't select it; SelectTroops() does
    // that. The player must already exist. Entries are held by pointer, so the returned reference
    // stays valid while m_Prueba grows.
    STropaPrueba& Add(uint32_t uId, uint32_t uBando)
    {
        m_Prueba.push_back(std::make_unique<STropaPrueba>(uBando));
        m_pJugador->m_Tropas[uId] = m_Prueba.back()->tropa.get();
        return *m_Prueba.back();
    }
    // Presses or releases the ranges key by calling the player directly, as a UI event from the
    // key's sender code.
    void Key(bool bDown)
    {
        sUIMsg msg;
        msg.uMsg = bDown ? MSG_KEY_DOWN : MSG_KEY_UP;
        msg.uSender = FourCC("KPRA");
        m_pJugador->OnUIMessage(msg);
    }
    std::vector<std::unique_ptr<STropaPrueba>> m_Prueba;
};

// Measures from c to the first contour point only, which is enough for a ring because its points
// all lie at the same distance. The contour must not be empty.
float Radius(const SGroundOverlay& o, const TVector2& c)
{
    return std::hypot(o.contorno.front().x - c.x, o.contorno.front().y - c.y);
}

TEST_F(GroundOverlaysTest, SelectedTroopsShowTheirReachWhileTheRangesKeyIsHeld)
{
    // The player comes first because Add() writes into its troop map.
    CJugadorHumanoPrueba& j = PlayingPlayer();
    Add(1, 1);                                              // fires: its firing zone
    Add(2, 0).Datos().m_FormacionAct.m_Tipo = 16;           // a square: a ring
    Add(3, 1).Datos().m_UnidadesVivas = 0;                  // no soldiers
    Add(4, 1).Datos().m_uFlagsAccionesDisponibles = 0;      // may not fire
    Add(5, 1).ai->m_svcDatosAITropa.m_Seleccionada = false; // not selected in its troop AI
    STropaPrueba& melee = Add(6, 1);                        // fighting a melee
    // No state machine runs here, so the melee state and its combat sub-case are set by hand. This
    // is what keeps troop 6 out of the expected list.
    auto* pMelee = new TropaState_Melee(melee.ai.get());
    pMelee->m_SubCase = TropaState_Melee::kCombate;
    melee.ai->m_svcDatosAITropa.m_State = pMelee;
    STropaPrueba& artilleria = Add(7, 0); // artillery shows its reach without the fire action
    artilleria.Datos().m_ClaseTropa = 2;
    artilleria.Datos().m_uFlagsAccionesDisponibles = 0;
    Add(8, 1); // not in the selection
    // Troop 8 is known to the player and would qualify, so its absence from the result proves that
    // the selection is what counts.
    SelectTroops({1, 2, 3, 4, 5, 6, 7});

    j.Update();
    EXPECT_TRUE(j.m_Overlays.empty()) << "the key is not held";

    Key(true);
    ASSERT_TRUE(j.IsShowingRanges());
    j.Update();
    // DrawOverlays() records one entry per call. Two updates have run, yet there is a single
    // entry, because the one before the key press drew nothing.
    ASSERT_EQ(j.m_Overlays.size(), 1u);
    const std::vector<SGroundOverlay>& o = j.m_Overlays[0];
    // Overlays follow the selection order: index 0 is troop 1, index 1 is troop 2 and index 2 is
    // troop 7. Troops 3 to 6 each fail one condition.
    ASSERT_EQ(o.size(), 3u) << "troops 1, 2 and 7";
    EXPECT_EQ(o[0].contorno.size(), 4u) << "a firing zone";
    EXPECT_EQ(o[0].fElevacion, kElevacionZonaDisparo);
    // Side 1 takes the attacker's colour and side 0 the defender's, as troop 2 shows below.
    EXPECT_EQ(o[0].uColor, kColorAtacante);
    EXPECT_EQ(o[1].contorno.size(), kSegmentosAnillo);
    EXPECT_EQ(o[1].fElevacion, kElevacionAnillo);
    EXPECT_EQ(o[1].uColor, kColorDefensor);
    // The ring is centred on the battalion's position and its radius is m_fRngDis3, both set in
    // the STropaPrueba constructor.
    EXPECT_NEAR(Radius(o[1], {1000.0f, 2000.0f}), 600.0f, 0.01f);
    EXPECT_EQ(o[2].contorno.size(), 4u) << "artillery that is not firing shows its zone";

    Key(false);
    j.Update();
    // The count stays at 1 from the earlier step: a step without the key makes no draw call,
    // rather than one with an empty list.
    EXPECT_EQ(j.m_Overlays.size(), 1u) << "released: nothing more is drawn";
}

TEST_F(GroundOverlaysTest, ATutorialRingsTheScriptsPoints)
{
    // Each circle is x, y and radius. They are in place from the start, so the first update draws
    // nothing only because the tutorial flag is off.
    m_pHud->m_Circles = {{100.0f, 200.0f, 300.0f}, {-50.0f, 0.0f, 25.0f}};
    CJugadorHumanoPrueba& j = PlayingPlayer();
    j.Update();
    EXPECT_TRUE(j.m_Overlays.empty()) << "not a tutorial";

    // Switching the flag on takes effect at the next update, without creating the player again.
    m_pDatos->m_uFlagTutoriales = 1;
    j.Update();
    ASSERT_EQ(j.m_Overlays.size(), 1u);
    ASSERT_EQ(j.m_Overlays[0].size(), 2u);
    EXPECT_EQ(j.m_Overlays[0][0].uColor, kColorCirculoTutorial);
    EXPECT_NEAR(Radius(j.m_Overlays[0][0], {100.0f, 200.0f}), 300.0f, 0.01f);
    EXPECT_NEAR(Radius(j.m_Overlays[0][1], {-50.0f, 0.0f}), 25.0f, 0.01f);
}

// Level ground at height 100 with no terrain object, so the height of a drawn line can be worked
// out exactly.
class CSueloPlano final : public game::IGroundSource
{
public:
    CGrxTerrain* GetTerrain() const override { return nullptr; }
    float GetGroundHeightAt(float, float) const override { return 100.0f; }
};

TEST(GroundOverlayDrawing, ALongRingIsAClosedTranslucentLineLiftedOverTheGround)
{
    // The debug lines and triangles are kept outside the test, so they are cleared before drawing
    // and again at the end to keep other tests from counting them.
    ClearDebug();
    CGroundOverlays overlays;
    const CSueloPlano suelo;
    overlays.Draw({RingOverlay({0.0f, 0.0f}, 2000.0f, kColorAtacante)}, &suelo);
    const std::vector<SDebugWorldLine>& lineas = GetDebugWorldLines();
    // Sides of about 392 units are longer than the style's 50: each is one straight line.
    ASSERT_EQ(lineas.size(), kSegmentosAnillo);
    // The opacity sits in the top byte above the colour: 65 for the outline here (0x41000000) and
    // 100 for the filled triangles below (0x64000000).
    EXPECT_EQ(lineas.front().uColour, (65u << 24) | kColorAtacante);
    // The line's height is the ground's 100, plus the ring's elevation, plus another 7 for the
    // outline.
    EXPECT_FLOAT_EQ(lineas.front().a.y, 100.0f + kElevacionAnillo + 7.0f);
    // The last segment must end where the first begins, in x and z, or the ring would show a gap.
    EXPECT_FLOAT_EQ(lineas.back().b.x, lineas.front().a.x) << "the loop is closed";
    EXPECT_FLOAT_EQ(lineas.back().b.z, lineas.front().a.z);
    EXPECT_EQ(GetDebugWorldTriangles().front().uColour, (100u << 24) | kColorAtacante);
    EXPECT_GE(GetDebugCounts().uScopes, 1u) << "drawn under the overlays' state block";

    ClearDebug();
    // A null ground is accepted: there is no height to lay the ring on, so no line is recorded.
    overlays.Draw({RingOverlay({0.0f, 0.0f}, 100.0f, kColorDefensor)}, nullptr);
    EXPECT_TRUE(GetDebugWorldLines().empty()) << "no ground";
    ClearDebug();
}
} // namespace
