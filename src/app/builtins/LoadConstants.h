// Durations, angles and colours fixed when the program is loaded, grouped by the part that uses them.
#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Vector.h"

#include <cstdint>

// Durations are fixed before the configuration is read, so they use the built-in logic rate whatever
// "config.sb" says later.
inline constexpr uint32_t kLoadLogicFps = 10;
inline constexpr float kLoadStepSeconds = 0.1f;

/// Whole logic steps in `seconds` at the built-in rate; the product is a 32-bit float, so 0.35 gives 3.
constexpr int32_t LoadSteps(float seconds)
{
    return static_cast<int32_t>(seconds * static_cast<float>(kLoadLogicFps));
}

/// Logic steps as a float, for durations kept unrounded.
constexpr float LoadStepsF(float seconds)
{
    return seconds * static_cast<float>(kLoadLogicFps);
}

// Battalions: the reload-time table that troop descriptors index.
inline constexpr int32_t kReloadTimeSteps[5] = {LoadSteps(8.0f), LoadSteps(6.0f), LoadSteps(4.5f),
                                                LoadSteps(3.5f), LoadSteps(2.0f)};
// Troop and soldier states.
inline constexpr int32_t kReformDelaySteps = LoadSteps(1.5f);
inline constexpr int32_t kSoldierGoToSteps[4] = {LoadSteps(0.6f), LoadSteps(0.0f), LoadSteps(0.5f),
                                                 LoadSteps(0.5f)};
inline constexpr int32_t kFiringSpreadSteps = LoadSteps(0.35f);
inline constexpr int32_t kTroopMeleeSteps[2] = {LoadSteps(0.2f), LoadSteps(0.5f)};
/// Cannonball flight times of the soldier melee and gun-firing states.
inline constexpr float kCannonballFlightSteps[4] = {LoadStepsF(1.25f), LoadStepsF(1.75f), LoadStepsF(2.25f),
                                                    LoadStepsF(2.75f)};
inline constexpr int32_t kSoldierStateLimitSteps = LoadSteps(100.0f);
// Troop movement: added to the acceleration factor on each moving step.
inline constexpr float kMoveAccelIncrement = 1.5f * kLoadStepSeconds;
// The battle narrator: repeat delay, 90 seconds, late-battle window, naval silence.
inline constexpr int32_t kNarratorSteps[4] = {LoadSteps(30.0f), LoadSteps(90.0f), LoadSteps(120.0f),
                                              LoadSteps(120.0f)};
// Land-battle logic: steps of the start-up run.
inline constexpr uint8_t kBattleRunCountSteps = static_cast<uint8_t>(LoadSteps(1.25f));
// Ships: formation re-sort, cone display, wake sector life, collision hold-off.
inline constexpr int32_t kFormationResortSteps = LoadSteps(2.0f);
inline constexpr int32_t kConeDisplaySteps = LoadSteps(1.0f);
inline constexpr int32_t kWakeSectorLifeSteps = LoadSteps(25.0f);
inline constexpr int32_t kCollisionHoldOffSteps = LoadSteps(4.0f);
// Sinking ships: list step in radians and acceleration in world units, per step.
inline constexpr float kSinkingListStep = 0.09f * kLoadStepSeconds;
inline constexpr float kSinkingAcceleration = 40.0f * kLoadStepSeconds;
// Network lobby dialogs: at least one step.
inline constexpr int32_t kLobbyDialogSteps = LoadSteps(0.25f) > 0 ? LoadSteps(0.25f) : 1;
// Campaign map screen: hold delay of 350 ms.
inline constexpr int32_t kMapHoldDelaySteps = LoadSteps(0.35f);

namespace load_detail
{
inline constexpr double kPi = 3.141592653589793; ///< 4 × arctan(1) in double precision

constexpr float Radians(double degrees)
{
    return static_cast<float>(degrees * 2.0 * kPi / 360.0);
}

/// Power series, exact to double precision for the small angles used here.
constexpr double Cos(double x)
{
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 20; ++n)
    {
        term *= -x * x / ((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

constexpr double Sin(double x)
{
    double term = x;
    double sum = x;
    for (int n = 1; n < 20; ++n)
    {
        term *= -x * x / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
} // namespace load_detail

// Angles in radians.
inline constexpr float kRad90 = load_detail::Radians(90.0);     ///< graphic objects, game camera, ocean
inline constexpr float kRad1_8 = load_detail::Radians(1.8);     ///< graphic objects
inline constexpr float kRad0_085 = load_detail::Radians(0.085); ///< game camera
inline constexpr float kRad37 = load_detail::Radians(37.0);     ///< game camera
inline constexpr float kRad0_005 = load_detail::Radians(0.005); ///< camera records
inline constexpr float kRad45 = load_detail::Radians(45.0);     ///< battalions
inline constexpr float kCos45 = static_cast<float>(load_detail::Cos(static_cast<double>(kRad45)));
inline constexpr float kSin45 = static_cast<float>(load_detail::Sin(static_cast<double>(kRad45)));
/// Look-around limits of the troop state of standing still.
inline constexpr float kLookAroundMin = load_detail::Radians(-30.0);
inline constexpr float kLookAroundMax = load_detail::Radians(30.0);

// Colours.
constexpr uint32_t LoadArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

/// Red, green, blue and alpha of the grey of graphic objects.
inline constexpr float kObjectGrey[4] = {0.71f, 0.71f, 0.71f, 1.0f};
/// The ocean's colours: red, dark red, green, dark green, blue, dark blue, yellow, magenta, cyan, white.
inline constexpr uint32_t kOceanColours[10] = {
    LoadArgb(255, 255, 0, 0),     LoadArgb(255, 155, 0, 0),   LoadArgb(255, 0, 255, 0),
    LoadArgb(255, 0, 155, 0),     LoadArgb(255, 0, 0, 255),   LoadArgb(255, 0, 0, 155),
    LoadArgb(255, 255, 255, 0),   LoadArgb(255, 255, 0, 255), LoadArgb(255, 0, 255, 255),
    LoadArgb(255, 255, 255, 255),
};
/// The two colours of campaign players.
inline constexpr uint32_t kCampaignPlayerColours[2] = {LoadArgb(255, 95, 89, 88), LoadArgb(255, 69, 75, 88)};

// Vectors and matrices.
inline constexpr TVector3 kAxisX = {1.0f, 0.0f, 0.0f};
inline constexpr TVector3 kAxisY = {0.0f, 1.0f, 0.0f};
inline constexpr TVector3 kAxisZ = {0.0f, 0.0f, 1.0f};
/// Camera, terrain decals, path planner, naval scenery.
inline constexpr TVector3 kUp = kAxisY;
inline constexpr TVector3 kDown = {-kAxisY.x, -kAxisY.y, -kAxisY.z};
/// Listener axes of the sound manager.
inline constexpr TVector3 kLeft = {-kAxisX.x, -kAxisX.y, -kAxisX.z};
inline constexpr TVector3 kRight = kAxisX;
inline constexpr TVector2 kZero2 = {0.0f, 0.0f};
inline constexpr TMatrix4 kIdentity4 = {
    {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
