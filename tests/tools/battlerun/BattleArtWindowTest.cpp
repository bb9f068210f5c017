// The sample battle's art in a window on the fake clock, on the demonstration's milestone battlefield
// (Austria's white coats against France's blue): before any move, both sides near and far, and the ground
// from above, where the road crosses the deep river on its bridge, the ford lies to the west and the woods
// stand north of them; then the volleys' flashes and smoke where the armies meet. Each frame is compared with a
// reference picture. It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/battlerun/corvessa_battlerun_tests --gtest_filter='GlBattleArtWindow.*'
//   (one command line; each test in a process of its own, as CTest runs them).
#include "BattleWindowHarness.h"

#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/procs/WatchedBattleCamera.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/GrxCamera.h"
#include "graphics/scene/GrxObject.h"
#include "graphics/scene/GrxScene.h"
#include "render/scene/GrxCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
/// The milestone's armies meet well within this many steps.
constexpr uint32_t kPasosHastaContacto = 3000;

class GlBattleArtWindow : public BattleWindowTest
{
protected:
    void SetUp() override
    {
        if (StartGame("Game/GameModes/Batalla/Pruebas/demo_hito.sb"))
            WaitForBattle();
    }

    /// The effects the scene draws now: the volleys' flashes and smoke among them.
    static size_t LiveParticleEffects()
    {
        const std::vector<game::CGrxObject*>& objetos = game::GetScene()->GetDrawables();
        return static_cast<size_t>(std::count_if(objetos.begin(), objetos.end(),
                                                 [](const game::CGrxObject* p)
                                                 { return p != nullptr && p->GetType() == game::kGrxParticles; }));
    }

    /// The camera held where the test puts it, from a point in the air looking at another.
    void LookFrom(const TVector3& desde, const TVector3& hacia) const
    {
        game::IGrxCamera* pCamara = m_pCamara->GetGrxCamera();
        pCamara->SetFreeCamera(true);
        pCamara->ClearInertia();
        const TVector3 d{hacia.x - desde.x, hacia.y - desde.y, hacia.z - desde.z};
        const float fLargo = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float fYaw = std::atan2(d.x, d.z);
        const float fPitch = std::atan2(d.y, std::hypot(d.x, d.z));
        CGrxFreeCamera* pNodo = pCamara->GetCameraNode();
        pNodo->SetPosition(desde);
        // The turns whose view runs along the wanted direction, whatever the signs the node's angles take.
        float fMejor = -2.0f;
        TVector3 elegidos{};
        for (const float fSignoPitch : {1.0f, -1.0f})
            for (const float fSignoYaw : {1.0f, -1.0f})
            {
                const TVector3 angulos{fSignoPitch * fPitch, fSignoYaw * fYaw, 0.0f};
                pNodo->SetAngles(angulos);
                const TVector3 v = pNodo->GetDirection();
                const float fCoseno = (v.x * d.x + v.y * d.y + v.z * d.z) / fLargo;
                if (fCoseno > fMejor)
                {
                    fMejor = fCoseno;
                    elegidos = angulos;
                }
            }
        pNodo->SetAngles(elegidos);
        EXPECT_GT(fMejor, 0.99f) << "the camera looks where the test wants";
    }
};

TEST_F(GlBattleArtWindow, TheSidesWearTheirColoursNearAndFar)
{
    // Where they deployed: the French north of the river about (37500, 44000), the Austrians in and south of
    // the village about (37500, 27000); near, each battalion one colour, and from afar both armies.
    // Troops found hidden where the camera looked before are tested again over the next frames.
    LookFrom({37500.0f, 4000.0f, 49000.0f}, {37500.0f, 1000.0f, 44000.0f});
    Frames(3);
    ExpectPicture("ArtFrenchNear.png");
    LookFrom({37500.0f, 4000.0f, 22000.0f}, {37500.0f, 1000.0f, 27000.0f});
    Frames(3);
    ExpectPicture("ArtAustriansNear.png");
    LookFrom({52000.0f, 14000.0f, 35500.0f}, {37500.0f, 0.0f, 35500.0f});
    Frames(3);
    ExpectPicture("ArtSidesFar.png");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}

TEST_F(GlBattleArtWindow, AVolleyShowsItsFlashesAndSmoke)
{
    const CWatchedBattleCamera sonda(nullptr, &m_pLogica->GetGestorTropas());
    uint32_t uPasos = 0;
    while (!sonda.FightCentre() && uPasos < kPasosHastaContacto && m_uFrame < 2 * kPasosHastaContacto)
        uPasos += Frames(1);
    ASSERT_TRUE(sonda.FightCentre().has_value()) << "the armies never met within " << kPasosHastaContacto;
    // Some seconds of fire along the lines, seen where the watched battle's camera takes it.
    Frames(40);
    EXPECT_GT(LiveParticleEffects(), 0u) << "the volleys show their flashes and smoke";
    ExpectPicture("ArtVolley.png");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}

TEST_F(GlBattleArtWindow, TheGroundShowsTheRoadTheRiverItsFordAndTheWoods)
{
    // From the south, high: the bridge at (37500, 37500) with the road, the ford at (13500, 37500) beside the
    // mud, the village's fields, the north-west wood about (12000, 64500) and the attackers deployed north.
    LookFrom({20000.0f, 36000.0f, 6000.0f}, {20000.0f, 0.0f, 40000.0f});
    Frames(1);
    ExpectPicture("ArtGround.png");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}
} // namespace
