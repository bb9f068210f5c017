// The sample battle's art in a window on the fake clock, on the demonstration's milestone battlefield
// (Austria's white coats against France's blue): where the armies meet, both sides near and far with the
// volleys' flashes and smoke; and, before any move, the ground from above, where the road crosses the deep
// river on its bridge, the ford lies to the west and the woods stand north of them. Each frame is compared with
// a reference picture. It needs a display (CI runs it under xvfb-run); without one it skips.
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
#include "graphics/environment/GroundSource.h"
#include "graphics/scene/GrxObject.h"
#include "graphics/scene/GrxScene.h"
#include "render/scene/GrxCamera.h"
#include "support/WindowEvents.h"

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

TEST_F(GlBattleArtWindow, TheSidesWearTheirColoursNearAndFarAmidTheVolleysSmoke)
{
    const CWatchedBattleCamera sonda(nullptr, &m_pLogica->GetGestorTropas());
    uint32_t uPasos = 0;
    while (!sonda.FightCentre() && uPasos < kPasosHastaContacto && m_uFrame < 2 * kPasosHastaContacto)
        uPasos += Frames(1);
    ASSERT_TRUE(sonda.FightCentre().has_value()) << "the armies never met within " << kPasosHastaContacto;
    // Some seconds of fire along the lines.
    Frames(40);
    const std::optional<TVector2> lucha = sonda.FightCentre();
    ASSERT_TRUE(lucha.has_value());
    EXPECT_GT(LiveParticleEffects(), 0u) << "the volleys show their flashes and smoke";
    // A camera key takes the camera from the watched battle's following for a while.
    window_events::PushKey(true, SDL_SCANCODE_LEFT, SDLK_LEFT, 0, false);
    Frames(1);
    window_events::PushKey(false, SDL_SCANCODE_LEFT, SDLK_LEFT, 0, false);
    // The camera glides to a stop.
    Frames(10);
    const game::IGroundSource* pSuelo = m_pCamara->GetGrxCamera()->GetGroundSource();
    ASSERT_NE(pSuelo, nullptr);
    const float fSuelo = pSuelo->GetGroundHeightAt(lucha->x, lucha->y);
    // Near: the soldiers of both sides drawn whole; far: past the distance where they are drawn simply.
    LookFrom({lucha->x - 2500.0f, fSuelo + 2200.0f, lucha->y - 2500.0f}, {lucha->x, fSuelo, lucha->y});
    Frames(1);
    ExpectPicture("ArtSidesNear.bmp");
    LookFrom({lucha->x - 9000.0f, fSuelo + 7000.0f, lucha->y - 9000.0f}, {lucha->x, fSuelo, lucha->y});
    Frames(1);
    ExpectPicture("ArtSidesFar.bmp");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}

TEST_F(GlBattleArtWindow, TheGroundShowsTheRoadTheRiverItsFordAndTheWoods)
{
    // From the south, high: the bridge at (37500, 37500) with the road, the ford at (13500, 37500) beside the
    // mud, the village's fields, the north-west wood about (12000, 64500) and the attackers deployed north.
    LookFrom({20000.0f, 36000.0f, 6000.0f}, {20000.0f, 0.0f, 40000.0f});
    Frames(1);
    ExpectPicture("ArtGround.bmp");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}
} // namespace
