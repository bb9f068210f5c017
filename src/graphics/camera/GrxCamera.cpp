// The game camera: Normal mode with inertia, zoom, ground following and pitch adaptation, the definition
// reader, the state records' byte form, travels, following and camera paths.
#include "graphics/camera/GrxCamera.h"

#include "audio/SoundManager.h"
#include "core/files/Stream.h"
#include "core/math/Angles.h"
#include "core/runtime/GameTimer.h"
#include "core/sb/SBNode.h"
#include "graphics/camera/CameraObjective.h"
#include "graphics/camera/RayPicker.h"
#include "graphics/environment/GroundSource.h"
#include "graphics/scene/GrxScene.h"
#include "platform/Log.h"
#include "render/debug/DebugDraw.h"
#include "render/files/ModelLoader.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxMesh.h"
#include "render/terrain/GrxTerrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
constexpr float kDegToRad = 2.0f * kPi / 360.0f;
/// Whole periods the inertia decays by.
constexpr float kInertiaPeriodMs = 50.0f;
/// Ground samples per side beyond this would stall every frame; a file asking for more is refused.
constexpr int32_t kMaxSamples = 100;
// The listener's focus lies this far ahead of the camera along its horizontal heading;
// UpdateListener puts it on the ground there.
constexpr float kListenerDistance = 3000.0f;
constexpr float kListenerHeightWithoutGround = 500.0f;
// The picking segment starts this far above the queried position and runs kPickLength down, so
// with these two values it reaches from 10000 above the position to 10000 below it.
constexpr float kPickHeight = 10000.0f;
constexpr float kPickLength = 20000.0f;
constexpr uint32_t kDebugRed = 0xFFFF0000u;
constexpr uint32_t kDebugMagenta = 0xFFFF00FFu;
/// World units a camera held to its view may stand past the bound its view gives.
constexpr float kViewLimitSlack = 0.05f;

// Zero counts as positive, so the result is a direction of -1 or 1 and not 0.
float Sign(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

/// Moves value towards goal by step (>= 0) without passing it.
float Approach(float value, float goal, float step)
{
    const float d = goal - value;
    // Returning the goal itself, not a sum close to it, lets callers test for arrival with ==, as
    // SZoom::Update does. From 0.1 towards 0.15 with a step of 0.1 the result is exactly 0.15.
    if (std::fabs(d) <= step)
        return goal;
    return value + Sign(d) * step;
}

// Moves each axis of the inertia on its own: a wanted 0 decays in whole periods (uUpdates), a
// wanted value that some axis has already matched in size is taken at once, and a larger one is
// ramped up by acceleration times dt. The decay counts periods while the ramp uses milliseconds,
// so a frame with no full period can speed up an axis but not slow one down.
void UpdateVector(TVector3& current, const TVector3& wanted, float acceleration, float factor, float dt,
                  uint32_t uUpdates)
{
    // The largest size over the three axes, read before the loop changes them. An axis that starts
    // now takes over speed already gained on another: with x at 0.8 and z newly wanted at 1, z
    // starts from 0.8 and not from 0.
    const float m = std::max({std::fabs(current.x), std::fabs(current.y), std::fabs(current.z)});
    float* pC[3] = {&current.x, &current.y, &current.z};
    const float w[3] = {wanted.x, wanted.y, wanted.z};
    for (int i = 0; i < 3; ++i)
    {
        float& c = *pC[i];
        if (w[i] == 0.0f)
        {
            if (uUpdates == 0)
                continue;
            // With a factor of 0.6, one elapsed period takes 1.0 to 0.6, and two periods within
            // one frame take it to 0.3.
            c = c * factor / static_cast<float>(uUpdates);
            // Without this cut the decay would creep on for a long time. From 1.0 with a factor of
            // 0.6 and one period per call, the tenth call gives about 0.006, which becomes 0.
            if (c > -0.01f && c < 0.01f)
                c = 0.0f;
        }
        else if (std::fabs(w[i]) <= m)
        {
            // This also holds for a change of direction: at full speed a wanted -1 replaces 1 in
            // one frame, with no slowing through 0.
            c = w[i];
        }
        else if (!std::isfinite(acceleration))
        {
            // No acceleration time: the wanted value at once (an infinite ramp times a 0 ms frame is NaN).
            c = std::clamp(w[i], -1.0f, 1.0f);
        }
        else
        {
            // An acceleration of 0.002 per ms adds 0.032 in a 16 ms frame. The bound is 1 and not
            // the wanted value, so a wanted 0.5 may be passed for a frame; the branch for sizes
            // already reached then sets it to 0.5.
            c = std::clamp(Sign(w[i]) * (m + acceleration * dt), -1.0f, 1.0f);
        }
    }
}

/// Fixed-width little records: 4 bytes per number, 1 per bool.
class CRecordWriter
{
public:
    // The stream is held by reference and must outlive the writer; WriteRecord makes one writer
    // per record.
    explicit CRecordWriter(CStream& stream) : m_stream(stream) {}
    void operator()(const float& value) { Put(&value, 4); }
    void operator()(const uint32_t& value) { Put(&value, 4); }
    void operator()(const int32_t& value) { Put(&value, 4); }
    // Written as a single 0 or 1, so the stream does not depend on how the compiler stores a bool.
    void operator()(const bool& value)
    {
        const uint8_t byte = value ? 1 : 0;
        Put(&byte, 1);
    }
    bool IsGood() const { return m_bGood; }

private:
    void Put(const void* pData, int32_t count)
    {
        // The first short write latches the failure and the later calls do nothing, so the
        // visitors need no checks and one IsGood at the end speaks for the whole record.
        if (m_bGood)
            m_bGood = m_stream.Write(pData, count) == count;
    }

    CStream& m_stream;
    bool m_bGood = true;
};

// Mirrors CRecordWriter overload by overload, so that the same visitor function gives both
// directions the same order and widths. A type added to one needs its counterpart in the other.
class CRecordReader
{
public:
    explicit CRecordReader(CStream& stream) : m_stream(stream) {}
    void operator()(float& value) { Get(&value, 4); }
    void operator()(uint32_t& value) { Get(&value, 4); }
    void operator()(int32_t& value) { Get(&value, 4); }
    void operator()(bool& value)
    {
        uint8_t byte = 0;
        Get(&byte, 1);
        // Any non-zero byte reads as true, not just the 1 that the writer puts.
        value = byte != 0;
    }
    bool IsGood() const { return m_bGood; }

private:
    void Get(void* pData, int32_t count)
    {
        // After one short read the rest of the record is skipped. The target may then be partly
        // filled, which is why ReadRecord reads into a copy.
        if (m_bGood)
            m_bGood = m_stream.Read(pData, count) == count;
    }

    CStream& m_stream;
    bool m_bGood = true;
};

// Takes a non-const vector because the reader fills it; the writer goes through the same function
// and leaves it as it was.
template <typename F> void VisitVector(TVector3& v, F& f)
{
    f(v.x);
    f(v.y);
    f(v.z);
}

// The order of these calls is the byte form: moving, adding or removing one makes earlier records
// unreadable. The result is 48 bytes, twelve fields of 4, with no tag or version in front.
template <typename F> void VisitInertia(IGrxCamera::SInertia& r, F& f)
{
    f(r.fTime);
    VisitVector(r.mov, f);
    VisitVector(r.rot, f);
    f(r.fFactorMov);
    f(r.fAccelerationMov);
    f(r.fFactorRot);
    f(r.fAccelerationRot);
    f(r.uUpdates);
}

// Eight numbers of 4 bytes each, so 32 bytes; VisitData embeds them directly after the inertia.
template <typename F> void VisitZoom(IGrxCamera::SZoom& r, F& f)
{
    f(r.fActual);
    f(r.fDest);
    f(r.fMin);
    f(r.fMax);
    f(r.fStepAdvance);
    f(r.fSpeed);
    f(r.fSpeedFactor);
    f(r.fMinEffectiveSpeed);
}

// Lays out the camera record. The mode, the objective and the travel (goToTarget) are not part of
// it, so reading a record leaves the mode and the travel as they were, while SData::Read deals
// with the objective itself.
template <typename F> void VisitData(IGrxCamera::SData& r, F& f)
{
    VisitVector(r.pos, f);
    VisitVector(r.angle, f);
    VisitVector(r.dirMov, f);
    VisitVector(r.dirRot, f);
    VisitVector(r.target, f);
    for (float& value : r.limits)
        f(value);
    for (float& value : r.limitsModifier)
        f(value);
    f(r.bUseLimits);
    f(r.bFreeCamera);
    f(r.bUseTerrain);
    f(r.bUseRealTime);
    f(r.allowedMov);
    // The list order is the stream order, so a new number has to be added with care: anywhere in
    // this list it shifts all that follows.
    for (float* p : {&r.fSpeedMov,
                     &r.fSpeedRot,
                     &r.fZoomBaseHeight,
                     &r.fZoomMaxHeight,
                     &r.fZoomMinHeight,
                     &r.fMinHeight,
                     &r.fHeight,
                     &r.fZoomBaseFOV,
                     &r.fZoomMaxFOV,
                     &r.fZoomMinFOV,
                     &r.fZoomVarFOV,
                     &r.fZoomBasePitch,
                     &r.fZoomMaxPitch,
                     &r.fZoomMinPitch,
                     &r.fZoomVarPitch,
                     &r.fZoomPitch,
                     &r.fZoomMaxSpeed,
                     &r.fZoomMinSpeed,
                     &r.fActualSpeed,
                     &r.fHeightSpeed,
                     &r.fHeightSpeedMinFactor,
                     &r.fZoomBaseTargetPitch,
                     &r.fZoomMaxTargetPitch,
                     &r.fZoomMinTargetPitch,
                     &r.fZoomTargetPitch,
                     &r.fTargetPitchSpeed,
                     &r.fTargetPitchSpeedMinFactor,
                     &r.fTargetPitchSpeedSmoothAngle,
                     &r.fTargetPitchSpeedSmoothMin,
                     &r.fZoomBaseTargetDist,
                     &r.fZoomMaxTargetDist,
                     &r.fZoomMinTargetDist,
                     &r.fTargetDist})
        f(*p);
    f(r.uSamples);
    f(r.fSamplingDist);
    VisitInertia(r.inertia, f);
    VisitZoom(r.zoom, f);
    f(r.bDrawDebug);
    f(r.bUsePivot);
    f(r.bSwitchModeOnEnd);
    f(r.fGoToSpeedFactor);
}

/// The record's members through the visitor into the stream; false when the stream took less.
template <typename R, typename V> bool WriteRecord(const R& record, CStream& stream, V visit)
{
    CRecordWriter writer(stream);
    // The visitors take a non-const record so that one function can serve reading too. Casting the
    // const away changes nothing here, since the writer's overloads take const references.
    visit(const_cast<R&>(record), writer);
    return writer.IsGood();
}

/// The record's members from the stream; false, the record unchanged, when the stream ends early.
template <typename R, typename V> bool ReadRecord(R& record, CStream& stream, V visit)
{
    R copy = record;
    CRecordReader reader(stream);
    visit(copy, reader);
    if (!reader.IsGood())
        return false;
    record = copy;
    return true;
}

bool IsNumber(const CSBNode& node)
{
    // The emptiness test has to come first, because the node's data is dereferenced right after
    // it.
    return !node.IsEmpty() &&
           (node.GetData()->uKind == SB_KIND_NUMBER || node.GetData()->uKind == SB_KIND_KEYED_NUMBER);
}

// The match is exact and in upper case: "true" or "True" is no bool text, and ReadDefinition then
// uses the key's fallback.
bool IsBoolText(const CSBNode& node)
{
    if (node.IsEmpty() || !SBIsTextKind(node.GetData()->uKind))
        return false;
    const char* pszText = node.GetText("");
    return std::strcmp(pszText, "TRUE") == 0 || std::strcmp(pszText, "FALSE") == 0;
}

/// The first two values of a block; false unless both are numbers (the key is then ignored). A value that is
/// not a block reads as the fallbacks.
bool ReadPair(const CSBNode& node, float fallbackA, float fallbackB, float& a, float& b)
{
    // The node must not be empty, since its data is dereferenced here; ReadDefinition checks that
    // before each call.
    if (node.GetData()->uKind != SB_KIND_BLOCK)
    {
        a = fallbackA;
        b = fallbackB;
        return true;
    }
    // On this and the next refusal a and b keep what the caller put in them. Values after the
    // second are ignored.
    if (node.GetCount() < 2)
        return false;
    const CSBNode first = node.GetChildAt(0);
    const CSBNode second = node.GetChildAt(1);
    if (!IsNumber(first) || !IsNumber(second))
        return false;
    a = first.GetFloat(fallbackA);
    b = second.GetFloat(fallbackB);
    return true;
}

/// (1 / seconds) per millisecond; no time at all is an infinite ramp, which the inertia takes as "at once".
float AccelerationFromTime(float seconds)
{
    if (seconds == 0.0f)
        return std::numeric_limits<float>::infinity();
    // Half a second gives 2 per second and so 0.002 per millisecond: after 500 ms the inertia has
    // gone from 0 to 1.
    return (1.0f / seconds) * 0.001f;
}
} // namespace

// Exact comparison without tolerance: 0 equals -0, and a vector holding a NaN is not equal even to
// itself.
bool Vec2Equal(const TVector2& a, const TVector2& b)
{
    return a.x == b.x && a.y == b.y;
}

// Defined as the negation of Vec2Equal, so the two cannot disagree; a NaN makes this one true.
bool Vec2NotEqual(const TVector2& a, const TVector2& b)
{
    return !Vec2Equal(a, b);
}

// --- state records --------------------------------------------------------------------------------------

bool IGrxCamera::SInertia::Write(CStream& stream) const
{
    return WriteRecord(
        *this, stream, [](SInertia& r, auto& f) { VisitInertia(r, f); });
}

bool IGrxCamera::SInertia::Read(CStream& stream)
{
    return ReadRecord(
        *this, stream, [](SInertia& r, auto& f) { VisitInertia(r, f); });
}

// Collects frame time into whole periods for the decay and keeps the rest for the next frame. With
// 30 ms left over and a frame of 80 ms the sum is 110: two periods are taken and 10 ms stay. Both
// vectors then move with the same period count.
void IGrxCamera::SInertia::Update(float dt, const TVector3& dirMov, const TVector3& dirRot)
{
    fTime += dt;
    const float periods = fTime / kInertiaPeriodMs;
    // The upper bound keeps the conversion to 32 bits defined for a huge frame time, and a NaN
    // fails the first comparison and gives 0 periods.
    uUpdates = periods >= 1.0f ? static_cast<uint32_t>(std::min(periods, 4.0e9f)) : 0u;
    if (uUpdates != 0)
        fTime -= static_cast<float>(uUpdates) * kInertiaPeriodMs;
    UpdateVector(mov, dirMov, fAccelerationMov, fFactorMov, dt, uUpdates);
    UpdateVector(rot, dirRot, fAccelerationRot, fFactorRot, dt, uUpdates);
}

bool IGrxCamera::SZoom::Write(CStream& stream) const
{
    return WriteRecord(
        *this, stream, [](SZoom& r, auto& f) { VisitZoom(r, f); });
}

bool IGrxCamera::SZoom::Read(CStream& stream)
{
    return ReadRecord(
        *this, stream, [](SZoom& r, auto& f) { VisitZoom(r, f); });
}

// Returns true for each call that moved the zoom, including the one that reaches the goal, so
// callers run ApplyZoom once more with the final value. The false comes with the next call.
bool IGrxCamera::SZoom::Update(float dt)
{
    if (fActual == fDest)
        return false;
    const float d = fDest - fActual;
    float s = fSpeed;
    if (fSpeedFactor != 0.0f)
    {
        // Slows the zoom near its goal. With fMin -1, fMax 0.5 and a factor of 0.5 the braking
        // range is 0.75; 0.15 before the goal the speed is down to 0.2 of fSpeed, and beyond 0.75
        // it is full.
        const float range = fSpeedFactor * std::fabs(fMax - fMin);
        float r = range != 0.0f ? std::fabs(d) / range : 1.0f;
        // The floor makes the zoom arrive: without it the speed would shrink along with the
        // remaining distance and the last part would drag on.
        r = std::max(r, fMinEffectiveSpeed);
        s = fSpeed * std::min(r, 1.0f);
    }
    // The absolute value makes the step a distance, as Approach requires, even with a negative
    // speed.
    fActual = Approach(fActual, fDest, std::fabs(s * dt));
    return true;
}

void IGrxCamera::SGoto::Reset()
{
    uTime = 0;
    uActualTime = 0;
    uTimeStamp = 0;
    startPos = {};
    endPos = {};
    fAngleStart = 0.0f;
    fAngleEnd = 0.0f;
    bMapLimitX = false;
    bMapLimitY = false;
    target = {};
    bUseAngle = false;
    fAdaptationFactor = 10.0f;
    nextMode = kModeNormal;
}

bool IGrxCamera::SData::Write(CStream& stream) const
{
    return WriteRecord(
        *this, stream, [](SData& r, auto& f) { VisitData(r, f); });
}

bool IGrxCamera::SData::Read(CStream& stream)
{
    if (!ReadRecord(*this, stream, [](SData& r, auto& f) { VisitData(r, f); }))
        return false;
    // The stream carries no objective, and the one held belonged to the state just replaced. It
    // goes only after a complete read; a failed one leaves it in place. A camera still in Follow
    // mode finds the null in UpdateFollow and returns to Normal.
    delete pObjective;
    pObjective = nullptr;
    return true;
}

// --- life ------------------------------------------------------------------------------------------------

IGrxCamera::~IGrxCamera()
{
    ReleaseResources();
}

bool IGrxCamera::Init(CGrxFreeCamera* pNode)
{
    // A null node is refused and the present one stays in use; ReleaseResources is the way to let
    // go of a node.
    if (pNode == nullptr)
        return false;
    // The new reference is taken before the old one is dropped, so that passing the node already
    // held cannot bring its count to zero in between.
    pNode->AddRef();
    if (m_pNode != nullptr)
    {
        // Has to run while m_pNode is still the old node, because the path is detached through
        // that node's controller.
        ReleasePath();
        m_pNode->Release();
    }
    m_pNode = pNode;
    m_Name = StrHandle("GAME_CAMERA");
    return true;
}

void IGrxCamera::ReleaseResources()
{
    // The node's controller points at the path: stop it before either goes.
    ReleasePath();
    m_Name = StrHandle();
    if (m_pNode != nullptr)
    {
        m_pNode->Release();
        m_pNode = nullptr;
    }
    DeleteObjective();
    // The ground and the picker are just forgotten, without a release or a delete: the camera does
    // not own them. All pointers are null afterwards, so the destructor may run this a second
    // time.
    m_pGround = nullptr;
    m_pPicker = nullptr;
}

void IGrxCamera::DeleteObjective()
{
    // The objective is owned by the camera, and deleting null does nothing, so callers need not
    // ask whether there is one.
    delete m_data.pObjective;
    m_data.pObjective = nullptr;
}

// --- per frame -------------------------------------------------------------------------------------------

void IGrxCamera::Update()
{
    // The choice of clock is made once here and handed down as dt. A travel's progress is the
    // exception: UpdateGoTo measures it with the game timer.
    const float dt = m_data.bUseRealTime ? GetGameTimer().GetMeasuredFrameTime() : GetFrameTiming().fFrameMs;
    UpdateFrame(dt);
}

// Runs the step of the current mode, then applies the node, then places the listener. The order
// matters on a path, where the node takes its pose only in Apply and the listener would otherwise
// lag a frame. A mode switched inside a step gets its own step in the next frame.
void IGrxCamera::UpdateFrame(float dt)
{
    if (m_pNode == nullptr)
        return;
    switch (m_data.mode)
    {
    case kModeNormal:
        UpdateNormal(dt);
        break;
    case kModeGoTo:
        UpdateGoTo(dt);
        break;
    case kModeFollow:
        UpdateFollow(dt);
        break;
    case kModePath:
        UpdatePath(dt);
        break;
    default:
        break;
    }
    m_pNode->Apply();
    UpdateListener();
    // The mode is read after the step, so the frame in which a path hands over to Normal draws the
    // marks already.
    if (m_data.bDrawDebug && m_data.mode != kModePath)
    {
        const TVector3 look = GetLookAtPoint();
        DebugDrawArrow(look, look, 300.0f, 600.0f, kDebugRed);
        DebugDrawCross(look, 100.0f, kDebugMagenta);
    }
}

// The view direction flattened to the ground and brought to length 1. Orbiting, centring,
// following and the listener build on it, so they are independent of how steeply the camera looks
// down.
TVector3 IGrxCamera::HorizontalForward() const
{
    if (m_pNode == nullptr)
        return {0.0f, 0.0f, 1.0f};
    const TVector3 direction = m_pNode->GetDirection();
    const TVector3 flat{direction.x, 0.0f, direction.z};
    if (LengthSquared(flat) > 1e-12f)
        return Normalise(flat);
    // Looking straight up or down leaves no horizontal part to normalise, so the yaw stands in: 0
    // gives +z and a quarter turn gives +x. StartGoTo's atan2(x, z) uses the same convention.
    const float yaw = m_pNode->GetAngles()->y;
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

void IGrxCamera::PlaceAt(const TVector3& position)
{
    if (m_pNode != nullptr)
        m_pNode->SetPosition(position);
}

TVector3 IGrxCamera::GetPosition() const
{
    return m_pNode != nullptr ? *m_pNode->GetWorldPosition() : TVector3{};
}

TVector3 IGrxCamera::GetAngles() const
{
    return m_pNode != nullptr ? *m_pNode->GetAngles() : TVector3{};
}

const Frustum* IGrxCamera::GetFrustum() const
{
    return m_pNode != nullptr ? m_pNode->GetFrustum() : nullptr;
}

// The point fTargetDist ahead, measured horizontally and dropped to the ground. Without ground it
// lies level with the camera.
TVector3 IGrxCamera::GetLookAtPoint() const
{
    const TVector3 position = GetPosition();
    TVector3 point = position + HorizontalForward() * m_data.fTargetDist;
    point.y = m_pGround != nullptr ? m_pGround->GetGroundHeightAt(point.x, point.z) : position.y;
    return point;
}

void IGrxCamera::UpdateNormal(float dt)
{
    // The zoom runs first because ApplyZoom sets the height and pitch goals used below. The limits
    // come before the height, so that the ground is sampled where the camera really ends up, and
    // the pitch comes last because it depends on the final position and height.
    if (m_data.zoom.Update(dt))
    {
        // Keys do not move the camera while the zoom moves.
        ClearInertia();
        ApplyZoom();
    }
    else if (m_data.bUsePivot)
    {
        PivotMove(dt);
    }
    else
    {
        FreeMove(dt);
    }
    ApplyLimits();
    AdaptHeight(true, dt);
    AdaptPitch(true, dt);
}

// Moves the camera itself but hands the turn back in radians, because FreeMove turns on the spot
// and PivotMove around a point. The inertia advances even while movement or rotation is barred,
// and a free camera ignores those bars.
TVector3 IGrxCamera::MoveWithInertia(float dt)
{
    m_data.inertia.Update(dt, m_data.dirMov, m_data.dirRot);
    const bool bFree = m_data.bFreeCamera;
    // The inertia is a share from -1 to 1, fActualSpeed the zoom's factor and fSpeedMov units per
    // ms: full inertia at 0.01 units per ms and a zoom factor of 1 gives 0.16 units in a 16 ms
    // frame.
    const TVector3 move = ((m_data.allowedMov & kAllowMovement) != 0 || bFree)
                              ? m_data.inertia.mov * (m_data.fActualSpeed * m_data.fSpeedMov) * dt
                              : TVector3{};
    m_pNode->Move(move.x, move.z, 1);
    // Vertical movement belongs to the free camera; otherwise AdaptHeight decides the height and
    // would overrule it.
    if (bFree && move.y != 0.0f)
    {
        TVector3 position = GetPosition();
        position.y += move.y;
        PlaceAt(position);
    }
    return ((m_data.allowedMov & kAllowRotation) != 0 || bFree) ? m_data.inertia.rot * m_data.fSpeedRot * dt
                                                                : TVector3{};
}

void IGrxCamera::FreeMove(float dt)
{
    if (m_pNode == nullptr)
        return;
    const TVector3 turn = MoveWithInertia(dt);
    if (turn.x != 0.0f || turn.y != 0.0f || turn.z != 0.0f)
        m_pNode->SetAngles(GetAngles() + turn);
}

void IGrxCamera::PivotMove(float dt)
{
    if (m_pNode == nullptr)
        return;
    const TVector3 turn = MoveWithInertia(dt);
    if (turn.x == 0.0f && turn.y == 0.0f && turn.z == 0.0f)
        return;
    // Orbit the point ahead at the camera's height: constant height and horizontal distance.
    const TVector3 pivot = GetPosition() + HorizontalForward() * m_data.fTargetDist;
    PlaceAt(pivot);
    m_pNode->SetAngles(GetAngles() + turn);
    // The forward vector must be read anew after the turn. From (0, 0) facing +z at distance 2000
    // the pivot is (0, 2000); after a quarter turn towards +x the camera stands at (-2000, 2000)
    // and still faces it.
    PlaceAt(pivot - HorizontalForward() * m_data.fTargetDist);
}

// Turns the single zoom value into height, field of view, pitch, speed and target distance. Each
// is interpolated in a straight line from its base at zoom 0 to its maximum or minimum at the end
// on that side. The results are goals that AdaptHeight and AdaptPitch take up; the field of view
// alone goes to the node at once. A free camera keeps its values.
void IGrxCamera::ApplyZoom()
{
    if (m_data.bFreeCamera)
        return;
    SData& d = m_data;
    const float z = d.zoom.fActual;
    const bool bUp = z >= 0.0f;
    // A zero extreme would divide by zero: the base values hold there.
    const float extreme = bUp ? d.zoom.fMax : d.zoom.fMin;
    // Runs from 0 at the base to 1 at the extreme on either side, since a negative zoom is divided
    // by a negative fMin: -0.5 of -1 and 0.25 of 0.5 both give 0.5.
    const float t = extreme != 0.0f ? z / extreme : 0.0f;
    const float height = bUp ? d.fZoomMaxHeight : d.fZoomMinHeight;
    const float fov = bUp ? d.fZoomMaxFOV : d.fZoomMinFOV;
    const float pitch = bUp ? d.fZoomMaxPitch : d.fZoomMinPitch;
    const float targetPitch = bUp ? d.fZoomMaxTargetPitch : d.fZoomMinTargetPitch;
    const float speed = bUp ? d.fZoomMaxSpeed : d.fZoomMinSpeed;
    const float targetDist = bUp ? d.fZoomMaxTargetDist : d.fZoomMinTargetDist;
    // With a base of 1000 and a maximum-zoom height of 800, half way (t = 0.5) gives 900.
    d.fHeight = d.fZoomBaseHeight - (d.fZoomBaseHeight - height) * t;
    if (m_pNode != nullptr)
        m_pNode->SetFov(d.fZoomBaseFOV - (d.fZoomBaseFOV - fov) * t);
    d.fZoomPitch = d.fZoomBasePitch - (d.fZoomBasePitch - pitch) * t;
    d.fZoomTargetPitch = d.fZoomBaseTargetPitch - (d.fZoomBaseTargetPitch - targetPitch) * t;
    // The extremes hold a change of speed, not a speed: 0.25 at fMax slows the camera to 0.75
    // there, and -0.5 at fMin raises it to 1.5.
    d.fActualSpeed = 1.0f - t * speed;
    d.fTargetDist = d.fZoomBaseTargetDist - (d.fZoomBaseTargetDist - targetDist) * t;
    // This bounds the height above the ground; AdaptHeight applies the same fMinHeight once more
    // to the world height.
    if (d.fHeight < d.fMinHeight)
        d.fHeight = d.fMinHeight;
}

// Takes whatever field of view the node has now as the base and offsets the extremes from it. With
// fZoomVarFOV 0.2, fMax 0.5 and fMin -1 they become base - 0.1 and base + 0.2, so the zoom bounds
// and the variation must be set before the call.
void IGrxCamera::RefreshFovBase()
{
    if (m_pNode != nullptr)
        m_data.fZoomBaseFOV = m_pNode->GetFov();
    m_data.fZoomMaxFOV = m_data.fZoomBaseFOV - m_data.fZoomVarFOV * m_data.zoom.fMax;
    m_data.fZoomMinFOV = m_data.fZoomBaseFOV - m_data.fZoomVarFOV * m_data.zoom.fMin;
}

// Finds how far the visible ground reaches from the camera, as x and z offsets, by casting rays
// through the middles of the four screen edges and through the screen's centre onto a level plane.
// On false the outputs may be partly written and must not be used.
bool IGrxCamera::GetViewSpan(float& minX, float& maxX, float& minZ, float& maxZ, TVector2& centre) const
{
    if (m_pNode == nullptr)
        return false;
    const D3DVIEWPORT9& viewport = *m_pNode->GetViewport();
    const float left = static_cast<float>(viewport.X);
    const float top = static_cast<float>(viewport.Y);
    const float width = static_cast<float>(viewport.Width);
    const float height = static_cast<float>(viewport.Height);
    if (!(width > 0.0f && height > 0.0f))
        return false;
    const TVector3 position = GetPosition();
    // The plane is the box's lower height and not the real ground, so hills do not make the span
    // jump.
    const float ground = m_data.limits[1];
    // The middle of the screen last.
    const float edges[5][2] = {{left + width * 0.5f, top},
                               {left + width * 0.5f, top + height},
                               {left, top + height * 0.5f},
                               {left + width, top + height * 0.5f},
                               {left + width * 0.5f, top + height * 0.5f}};
    bool bFirst = true;
    for (const auto& edge : edges)
    {
        TVector3 origin{};
        TVector3 direction{};
        m_pNode->ScreenRay(edge[0], edge[1], false, origin, direction);
        // An edge at or above the horizon shows ground without end.
        if (!(direction.y < 0.0f) || !(origin.y > ground))
            return false;
        // The test above guarantees a falling ray that starts above the plane, so the divisor is
        // not zero. From 1000 above the plane with a direction.y of -0.5, t is 2000.
        const float t = (ground - origin.y) / direction.y;
        const float x = origin.x + direction.x * t - position.x;
        const float z = origin.z + direction.z * t - position.z;
        // A ray just below the horizon can still overflow to infinity; such a view counts as
        // endless too.
        if (!std::isfinite(x) || !std::isfinite(z))
            return false;
        // Recognised by address, which works because the loop variable is a reference into the
        // array. The centre is reported on its own and does not widen the span.
        if (&edge == &edges[4])
        {
            centre = {x, z};
            break;
        }
        minX = bFirst ? x : std::min(minX, x);
        maxX = bFirst ? x : std::max(maxX, x);
        minZ = bFirst ? z : std::min(minZ, z);
        maxZ = bFirst ? z : std::max(maxZ, z);
        bFirst = false;
    }
    return true;
}

// Brings a place into the limit box less its margins, changing x and z just where they lie
// outside. With m_bLimitsHoldView the box bounds the ground seen and not the camera's own place;
// if the view has no end on the ground, the plain bounds apply to the camera.
void IGrxCamera::ClampToLimits(float& x, float& z) const
{
    const std::array<float, 6>& box = m_data.limits;
    const std::array<float, 4>& margin = m_data.limitsModifier;
    // The margins are stored as left, top, right, bottom, and top lies towards greater z. A box
    // from 0 to 10000 in x with 500 left and 300 right leaves 500 to 9700.
    float minX = box[0] + margin[0];
    float maxX = box[3] - margin[2];
    float minZ = box[2] + margin[3];
    float maxZ = box[5] - margin[1];
    float spanMinX = 0.0f;
    float spanMaxX = 0.0f;
    float spanMinZ = 0.0f;
    float spanMaxZ = 0.0f;
    TVector2 centre{};
    if (m_bLimitsHoldView && GetViewSpan(spanMinX, spanMaxX, spanMinZ, spanMaxZ, centre))
    {
        // The offsets count from the camera, with the minimum usually negative: a view from -800
        // to 800 narrows 500 to 9700 down to 1300 to 8900.
        minX -= spanMinX;
        maxX -= spanMaxX;
        minZ -= spanMinZ;
        maxZ -= spanMaxZ;
        // A view wider than the box shows it all: from where both edges overhang it equally, the camera moves
        // towards the place that has the box's middle in the middle of the screen as far as both edges stay
        // outside the box (so that it moves on smoothly as the zoom passes the box's size).
        const auto hold = [](float& lo, float& hi, float middle)
        {
            if (lo > hi)
                lo = hi = std::clamp(middle, hi, lo);
        };
        // In a box from 0 to 1000 without margins, a view from -800 to 800 gives bounds of 800 and
        // 200, which have crossed. With the screen's centre at offset 0 the middle is 500, it lies
        // between them, and both bounds become 500.
        hold(minX, maxX, (box[0] + box[3]) * 0.5f - centre.x);
        // TVector2 keeps the ground's z in its y, hence centre.y here.
        hold(minZ, maxZ, (box[2] + box[5]) * 0.5f - centre.y);
        // The rays cast from the clamped place round a little differently: a camera within this of its
        // bound stays, or it would be moved (and a follow ended) at every frame.
        if (x < minX && x >= minX - kViewLimitSlack)
            minX = x;
        if (x > maxX && x <= maxX + kViewLimitSlack)
            maxX = x;
        if (z < minZ && z >= minZ - kViewLimitSlack)
            minZ = z;
        if (z > maxZ && z <= maxZ + kViewLimitSlack)
            maxZ = z;
    }
    if (x < minX)
        x = minX;
    else if (x > maxX)
        x = maxX;
    if (z < minZ)
        z = minZ;
    else if (z > maxZ)
        z = maxZ;
}

// True means that the camera was really moved, which UpdateFollow takes as the reason to stop
// following. The exact comparison is sound because ClampToLimits hands back unchanged any
// coordinate within its bounds.
bool IGrxCamera::ApplyLimits()
{
    if (!m_data.bUseLimits || m_data.bFreeCamera || m_pNode == nullptr)
        return false;
    const TVector3 position = GetPosition();
    float x = position.x;
    float z = position.z;
    ClampToLimits(x, z);
    if (x == position.x && z == position.z)
        return false;
    PlaceAt({x, position.y, z});
    return true;
}

// The highest ground in a square of (2n + 1) by (2n + 1) points that reaches distance to each side
// of the centre. With n = 5 and a distance of 550 that is 121 points 110 apart. Taking the highest
// keeps the camera clear of a ridge beside it and not just of the ground below it.
float IGrxCamera::SampleGroundHeight(const TVector3& centre, float distance, uint32_t n) const
{
    float h = 0.0f;
    // The picker is asked first for the centre; without a hit the ground source answers, and
    // without either the ground counts as 0.
    const bool bPicked = PickGroundHeight(centre, h);
    if (!bPicked)
        h = m_pGround != nullptr ? m_pGround->GetGroundHeightAt(centre.x, centre.z) : 0.0f;
    if (m_pGround == nullptr)
        return h;
    // No samples beyond the centre (distance / 0 x 0 would be NaN): the centre is the square's one even
    // point.
    if (n == 0)
        return bPicked ? std::max(h, m_pGround->GetGroundHeightAt(centre.x, centre.z)) : h;
    const CGrxTerrain* pTerrain = m_pGround->GetTerrain();
    const float spacing = distance / static_cast<float>(n);
    // ReadDefinition refuses more than kMaxSamples, but a count that came through SData::Read or
    // SetState is not checked there, so the loop is bounded here. The spacing still comes from the
    // full n, so a capped grid covers a smaller square.
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(n, kMaxSamples));
    for (int32_t row = -count; row <= count; ++row)
    {
        const float z = centre.z + static_cast<float>(row) * spacing;
        // Adding count makes the first row and column even whatever n is. With n = 5 six rows and
        // six columns are even, so 36 of the 121 points take the costlier query.
        const bool bEvenRow = ((row + count) & 1) == 0;
        for (int32_t column = -count; column <= count; ++column)
        {
            const float x = centre.x + static_cast<float>(column) * spacing;
            // Only every other point asks the costlier query that knows bridges and buildings.
            const bool bFull = bEvenRow && ((column + count) & 1) == 0;
            // Without a terrain to ask, the ground source answers for the remaining points as
            // well.
            const float sample = (bFull || pTerrain == nullptr) ? m_pGround->GetGroundHeightAt(x, z)
                                                                : pTerrain->GetHeight(x, z);
            h = std::max(h, sample);
        }
    }
    return h;
}

// Casts a segment straight down through the position and reports the height of the nearest hit. On
// false the height is left unwritten, and SampleGroundHeight asks the ground source.
bool IGrxCamera::PickGroundHeight(const TVector3& position, float& height) const
{
    if (m_pPicker == nullptr)
        return false;
    const CRay ray({position.x, position.y + kPickHeight, position.z}, {0.0f, -kPickLength, 0.0f});
    if (!m_pPicker->PickSegment(ray, CRayPicker::kStopNever))
        return false;
    const auto* pHit = m_pPicker->GetNearestHit();
    if (pHit == nullptr)
        return false;
    height = ray.PointAt(pHit->m_fT).y;
    return true;
}

// With terrain in use, fHeight is the height above the highest ground nearby; without it, fHeight
// is the world height itself and is taken at once, smooth or not.
void IGrxCamera::AdaptHeight(bool bSmooth, float dt)
{
    if (m_data.bFreeCamera || m_pNode == nullptr)
        return;
    TVector3 position = GetPosition();
    float height = m_data.fHeight;
    if (m_data.bUseTerrain && m_pGround != nullptr)
    {
        const float goal =
            SampleGroundHeight(position, m_data.fSamplingDist, m_data.uSamples) + m_data.fHeight;
        if (bSmooth)
        {
            const float d = goal - position.y;
            // Full speed from a gap of fHeight upwards, less in proportion below it: a gap of 250
            // with an fHeight of 1000 moves at a quarter of fHeightSpeed. An fHeight of 0 fails
            // the comparison, so there is no division by zero.
            const float rate = std::fabs(d) < m_data.fHeight ? std::fabs(d) / m_data.fHeight : 1.0f;
            height = Approach(position.y, goal, std::fabs(rate * m_data.fHeightSpeed * dt));
        }
        else
        {
            height = goal;
        }
        // Bounds the world height after the smoothing, so a camera below the minimum jumps to it
        // and does not glide there.
        if (height < m_data.fMinHeight)
            height = m_data.fMinHeight;
    }
    if (height != position.y)
    {
        position.y = height;
        PlaceAt(position);
    }
}

// The angle between the level heading and the line to the look-at point, from 0 up and without a
// sign. A camera 1000 above a point 1000 ahead gets 45 degrees.
float IGrxCamera::GetTargetElevation() const
{
    const TVector3 toTarget = Normalise(GetLookAtPoint() - GetPosition());
    // A dot product of unit vectors may round past 1.
    return std::acos(std::clamp(Dot(HorizontalForward(), toTarget), -1.0f, 1.0f));
}

// Turns the camera so that the look-at point stands off the view axis by the zoom's ideal angle.
// Without terrain in use the zoom's own pitch is taken at once.
void IGrxCamera::AdaptPitch(bool bSmooth, float dt)
{
    if (m_data.bFreeCamera || m_pNode == nullptr)
        return;
    TVector3 angles = GetAngles();
    float pitch = m_data.fZoomPitch;
    if (m_data.bUseTerrain && m_pGround != nullptr)
    {
        // With the camera 1000 above a point 2000 ahead the elevation is about 26.6 degrees; an
        // ideal angle of 5 degrees makes the goal 21.6.
        const float goal = GetTargetElevation() - m_data.fZoomTargetPitch;
        // The turning speed grows with the zoom, from the minimum factor at fMin to full at fMax.
        // With bounds of -1 and 0.5, zoom 0 lies two thirds along, so a minimum factor of 0.4
        // gives 0.8.
        const float range = m_data.zoom.fMax - m_data.zoom.fMin;
        const float minFactor = m_data.fTargetPitchSpeedMinFactor;
        // Equal extremes leave no range to place the zoom in: full speed.
        const float k = range != 0.0f ? minFactor + ((m_data.zoom.fActual - m_data.zoom.fMin) / range) *
                                                        (1.0f - minFactor)
                                      : 1.0f;
        if (bSmooth)
        {
            const float smoothAngle = m_data.fTargetPitchSpeedSmoothAngle;
            // Within the smooth angle the turn slows as the goal nears: 2 degrees off with a
            // smooth angle of 10 gives 0.2. The minimum below lifts that, to 0.3 say, so that the
            // goal is reached.
            float q = smoothAngle == 0.0f ? 1.0f : std::min(std::fabs(angles.x - goal) / smoothAngle, 1.0f);
            q = std::max(q, m_data.fTargetPitchSpeedSmoothMin);
            pitch = Approach(angles.x, goal, std::fabs(q * m_data.fTargetPitchSpeed * k * dt));
        }
        else
        {
            pitch = goal;
        }
    }
    if (pitch != angles.x)
    {
        angles.x = pitch;
        m_pNode->SetAngles(angles);
    }
}

// Places the camera so that it looks at (x, z) with its heading kept, and snaps height and pitch
// to their goals instead of gliding there. It also ends any other mode, which deletes a followed
// objective.
void IGrxCamera::CenterOn(float x, float z)
{
    if (m_pNode == nullptr)
        return;
    // The camera belongs behind the point: facing +z at distance 2000, the point (5000, 5000) puts
    // it at (5000, 3000).
    const TVector3 forward = HorizontalForward();
    TVector3 position{x - forward.x * m_data.fTargetDist, GetPosition().y,
                      z - forward.z * m_data.fTargetDist};
    ApplyZoom();
    // The switch is made without applying the mode, since the zoom has just been applied above.
    if (m_data.mode != kModeNormal)
        SetMode(kModeNormal, false);
    if (m_data.bFreeCamera || !m_data.bUseTerrain || m_pGround == nullptr)
    {
        // Here fHeight is a world height, as in AdaptHeight. The limits are not applied in this
        // branch; the next Normal frame does that.
        position.y = m_data.fHeight;
        PlaceAt(position);
        return;
    }
    PlaceAt(position);
    // The limits go before the sampling, so that the height fits the ground at the place finally
    // taken.
    ApplyLimits();
    position = GetPosition();
    position.y = SampleGroundHeight(position, m_data.fSamplingDist, m_data.uSamples) + m_data.fHeight;
    PlaceAt(position);
    // The unsmoothed form sets the pitch at once, so the frame time of 0 plays no part.
    AdaptPitch(false, 0.0f);
}

// Gives the sound manager the camera's place and a focus on the ground ahead. It runs after the
// node is applied in each mode, so the sound follows paths and travels too.
void IGrxCamera::UpdateListener()
{
    if (m_pNode == nullptr)
        return;
    const TVector3 position = GetPosition();
    const TVector3 forward = HorizontalForward();
    TVector3 focus = position + forward * kListenerDistance;
    if (m_pGround != nullptr)
    {
        const CGrxTerrain* pTerrain = m_pGround->GetTerrain();
        focus.y = pTerrain != nullptr ? pTerrain->GetHeight(focus.x, focus.z)
                                      : m_pGround->GetGroundHeightAt(focus.x, focus.z);
    }
    else
    {
        focus.y = kListenerHeightWithoutGround;
    }
    GetSoundManager().SetListener(position, focus);
    GetSoundManager().SetListenerFacing(forward);
}

// --- modes and controls ----------------------------------------------------------------------------------

bool IGrxCamera::SetMode(int32_t mode, bool bApply)
{
    // Setting the current mode again is a no-op even with bApply: inertia and zoom stay as they
    // are.
    if (mode == m_data.mode)
        return true;
    const int32_t previous = m_data.mode;
    m_data.mode = mode;
    // An objective exists only in Follow mode. SetObjective therefore stores the new one before it
    // switches, and switching to any other mode frees it.
    if (mode != kModeFollow)
        DeleteObjective();
    // Needed even without bApply, because a node still playing would go on posing itself from the
    // path.
    if (previous == kModePath)
        StopNodePath();
    if (!bApply)
        return true;
    if (mode == kModeNormal)
    {
        ClearInertia();
        // A path may have changed the field of view.
        if (previous == kModePath)
            RefreshFovBase();
        // Comes after RefreshFovBase, which reads the node's field of view, while this call
        // overwrites it with the zoomed one.
        ApplyZoom();
    }
    else if (mode == kModeFollow)
    {
        ClearInertia();
    }
    return true;
}

// Sets or clears just the given bits, which may be several at once, and returns the whole new
// mask.
uint32_t IGrxCamera::SetAllowedMovement(uint32_t bits, bool bOn)
{
    if (bOn)
        m_data.allowedMov |= bits;
    else
        m_data.allowedMov &= ~bits;
    return m_data.allowedMov;
}

void IGrxCamera::ZoomIn(float amount)
{
    if ((m_data.allowedMov & kAllowZoom) == 0 || m_data.mode == kModePath || m_data.bFreeCamera)
        return;
    // Moves the goal alone; SZoom::Update brings the zoom there in Normal and Follow mode. A step
    // past fMax is dropped whole and not cut to fit: with steps of 0.15 and a maximum of 0.5, the
    // goal stops at 0.45.
    const float dest = m_data.zoom.fDest + amount * m_data.zoom.fStepAdvance;
    if (dest <= m_data.zoom.fMax)
        m_data.zoom.fDest = dest;
}

void IGrxCamera::ZoomOut(float amount)
{
    if ((m_data.allowedMov & kAllowZoom) == 0 || m_data.mode == kModePath || m_data.bFreeCamera)
        return;
    // Steps of 0.15 down from 0 with a minimum of -1 end at -0.9, since the next would give -1.05
    // and is dropped whole.
    const float dest = m_data.zoom.fDest - amount * m_data.zoom.fStepAdvance;
    if (dest > m_data.zoom.fMin)
        m_data.zoom.fDest = dest;
}

void IGrxCamera::ResetZoom()
{
    if ((m_data.allowedMov & kAllowZoom) == 0 || m_data.mode == kModePath || m_data.bFreeCamera)
        return;
    // Zoom 0 is where ApplyZoom yields the base values.
    m_data.zoom.fDest = 0.0f;
}

// Stops the motion but keeps the factors and accelerations, which come from the definition. dirMov
// and dirRot also stay, so a key still held ramps up again from 0.
void IGrxCamera::ClearInertia()
{
    m_data.inertia.mov = {};
    m_data.inertia.rot = {};
    m_data.inertia.uUpdates = 0;
    m_data.inertia.fTime = 0.0f;
}

void IGrxCamera::GetState(SData& out) const
{
    out = m_data;
    // The node holds the live place and angles; those in m_data may be stale and are replaced in
    // the copy.
    out.pos = GetPosition();
    out.angle = GetAngles();
    // The camera owns its objective; a copy must not outlive it holding the pointer.
    out.pObjective = nullptr;
}

void IGrxCamera::SetState(const SData& state)
{
    // Set aside because the assignment below overwrites the pointer, and the camera would lose an
    // object it must delete. The pointer in the given state is not taken over.
    ICameraObjective* pOwn = m_data.pObjective;
    if (state.mode != kModePath)
        StopNodePath();
    m_data = state;
    m_data.pObjective = pOwn;
    // Keeps the rule that Follow mode and an objective go together: without one the mode falls
    // back to Normal, and in another mode the objective is deleted.
    if (m_data.mode == kModeFollow && pOwn == nullptr)
        m_data.mode = kModeNormal;
    else if (m_data.mode != kModeFollow && pOwn != nullptr)
        DeleteObjective();
    if (m_pNode != nullptr)
    {
        PlaceAt(m_data.pos);
        m_pNode->SetAngles(m_data.angle);
    }
    // Recomputes height, speed, distance and lens from the restored zoom, so those values in the
    // state are overwritten unless the camera is free.
    ApplyZoom();
}

// --- definition ------------------------------------------------------------------------------------------

void IGrxCamera::ReadDefinition(const CSBNode& node)
{
    // Absent keys leave their members alone, so a definition can change part of a camera. The
    // reading order matters: several keys derive their values from the zoom bounds and from bases
    // read before them.
    SData& d = m_data;
    d.inertia.mov = {};
    d.inertia.rot = {};
    d.inertia.uUpdates = 0;
    d.inertia.fTime = 0.0f;
    // The zoom starts at its base, with goal and actual value equal so that no zoom movement
    // begins.
    d.zoom.fActual = 0.0f;
    d.zoom.fDest = 0.0f;

    // A present key whose value cannot be read takes the fallback, converted like a read value.
    auto readFloat = [&node](const char* pszKey, float fallback, auto&& apply)
    {
        const CSBNode value = node.GetChild(pszKey);
        if (!value.IsEmpty())
            apply(IsNumber(value) ? value.GetFloat(fallback) : fallback);
    };
    auto readBool = [&node](const char* pszKey, bool fallback, auto&& apply)
    {
        const CSBNode value = node.GetChild(pszKey);
        if (!value.IsEmpty())
            apply(IsNumber(value) || IsBoolText(value) ? value.GetBool(fallback) : fallback);
    };

    readBool(
        "USE_PIVOT", false, [&](bool v) { d.bUsePivot = v; });
    readBool(
        "DRAW_DEBUG", false, [&](bool v) { d.bDrawDebug = v; });
    // Speeds come per second and are kept per millisecond, the unit of dt: 10 becomes 0.01.
    readFloat(
        "VELMOV", 10.0f, [&](float v) { d.fSpeedMov = v * 0.001f; });
    // Degrees per second become radians per millisecond: 90 gives about 0.00157.
    readFloat(
        "VELROT", 0.0014835f, [&](float v) { d.fSpeedRot = v * 0.001f * kDegToRad; });
    readBool(
        "ADAPTAR_SUELO", false, [&](bool v) { d.bUseTerrain = v; });
    readFloat(
        "INERTIA_FACTOR_MOV", 0.6f, [&](float v) { d.inertia.fFactorMov = v; });
    readFloat(
        "INERTIA_FACTOR_ROT", 0.6f, [&](float v) { d.inertia.fFactorRot = v; });
    readFloat(
        "INERTIA_ACCELERATION_TIME_MOV", 0.0f,
        [&](float v) { d.inertia.fAccelerationMov = AccelerationFromTime(v); });
    readFloat(
        "INERTIA_ACCELERATION_TIME_ROT", 0.0f,
        [&](float v) { d.inertia.fAccelerationRot = AccelerationFromTime(v); });
    // Both zoom bounds must be read before the ZOOM_VAR keys, which multiply by them.
    readFloat(
        "ZOOM_MIN", -1.0f, [&](float v) { d.zoom.fMin = v; });
    readFloat(
        "ZOOM_MAX", 0.5f, [&](float v) { d.zoom.fMax = v; });
    readFloat(
        "ZOOM_STEP", 0.15f, [&](float v) { d.zoom.fStepAdvance = v; });
    readFloat(
        "ZOOM_SPEED", 0.002f, [&](float v) { d.zoom.fSpeed = v * 0.001f; });
    readFloat(
        "ZOOM_FACTOR", 0.5f, [&](float v) { d.zoom.fSpeedFactor = v; });
    readFloat(
        "ZOOM_MIN_EFFECTIVE_SPEED", 0.0f, [&](float v) { d.zoom.fMinEffectiveSpeed = v * 0.01f; });
    readFloat("ZOOM_BASE_HEIGHT", 0.0f, [&](float v) { d.fZoomBaseHeight = v; });
    readFloat(
        "ZOOM_VAR_HEIGHT", 0.0f,
        [&](float v)
        {
            // With a base of 1000, a variation of 400 and bounds of -1 and 0.5, the heights are
            // 800 at the maximum and 1400 at the minimum: zooming in lowers the camera.
            d.fZoomMaxHeight = d.fZoomBaseHeight - v * d.zoom.fMax;
            d.fZoomMinHeight = d.fZoomBaseHeight - v * d.zoom.fMin;
        });
    readFloat(
        "MIN_HEIGHT", 0.0f, [&](float v) { d.fMinHeight = v; });
    readFloat("ZOOM_VAR_FOV", 0.0f, [&](float v) { d.fZoomVarFOV = v * kDegToRad; });
    // Runs whether or not ZOOM_VAR_FOV was present, because the base comes from the node and the
    // extremes depend on the zoom bounds too.
    RefreshFovBase();

    const CSBNode angle = node.GetChild("ANGLE");
    float pitch = 0.0f;
    float yaw = 0.0f;
    if (!angle.IsEmpty() && ReadPair(angle, 0.0f, 0.0f, pitch, yaw))
    {
        // The pair is pitch, then yaw, in degrees; the third angle is set to 0.
        d.angle = {pitch * kDegToRad, yaw * kDegToRad, 0.0f};
        if (m_pNode != nullptr)
            m_pNode->SetAngles(d.angle);
    }

    readFloat("ZOOM_VAR_PITCH", 0.0f, [&](float v) { d.fZoomVarPitch = v * kDegToRad; });
    // Follows the ANGLE key, so that a pitch just set there becomes the base of the zoom's pitch
    // range.
    if (m_pNode != nullptr)
        d.fZoomBasePitch = GetAngles().x;
    d.fZoomMaxPitch = d.fZoomBasePitch - d.fZoomVarPitch * d.zoom.fMax;
    d.fZoomMinPitch = d.fZoomBasePitch - d.fZoomVarPitch * d.zoom.fMin;

    readFloat(
        "ZOOM_VAR_SPEED", 0.0f,
        [&](float v)
        {
            // The value is a percentage per unit of zoom: 50 with bounds of -1 and 0.5 gives 0.25
            // and -0.5, which ApplyZoom subtracts from 1.
            d.fZoomMaxSpeed = v * 0.01f * d.zoom.fMax;
            d.fZoomMinSpeed = v * 0.01f * d.zoom.fMin;
        });
    readFloat(
        "HEIGHT_SPEED", 10.0f, [&](float v) { d.fHeightSpeed = v * 0.001f; });
    readFloat("ZOOM_BASE_TARGET_DIST", 2000.0f, [&](float v) { d.fZoomBaseTargetDist = v; });
    readFloat("ZOOM_VAR_TARGET_DIST", 0.0f,
              [&](float v)
              {
                  d.fZoomMaxTargetDist = d.fZoomBaseTargetDist - v * d.zoom.fMax;
                  d.fZoomMinTargetDist = d.fZoomBaseTargetDist - v * d.zoom.fMin;
              });
    const CSBNode sampling = node.GetChild("SAMPLING");
    if (!sampling.IsEmpty())
    {
        // A value that is not a number counts as 5 without a log line; a number out of range is
        // logged and replaced by 5.
        const int32_t samples = IsNumber(sampling) ? sampling.GetInt(5) : 5;
        if (samples >= 0 && samples <= kMaxSamples)
        {
            d.uSamples = static_cast<uint32_t>(samples);
        }
        else
        {
            platform::LogLine("camera: SAMPLING " + std::to_string(samples) + " refused (0 to " +
                              std::to_string(kMaxSamples) + "), 5 used");
            d.uSamples = 5;
        }
    }
    readFloat(
        "SAMPLING_DIST", 550.0f, [&](float v) { d.fSamplingDist = v; });
    readFloat("PITCH_IDEAL_ANGLE", 0.0f, [&](float v) { d.fZoomBaseTargetPitch = v * kDegToRad; });
    readFloat(
        "PITCH_IDEAL_ANGLE_ZOOM_VAR", 0.0f,
        [&](float v)
        {
            d.fZoomMaxTargetPitch = d.fZoomBaseTargetPitch - v * kDegToRad * d.zoom.fMax;
            d.fZoomMinTargetPitch = d.fZoomBaseTargetPitch - v * kDegToRad * d.zoom.fMin;
        });
    readFloat(
        "PITCH_SPEED", 0.0f, [&](float v) { d.fTargetPitchSpeed = v * 0.001f * kDegToRad; });
    readFloat(
        "PITCH_SPEED_MIN_FACTOR", 0.0f, [&](float v) { d.fTargetPitchSpeedMinFactor = v * 0.01f; });
    readFloat(
        "PITCH_SPEED_SMOOTH_ANGLE", 0.0f, [&](float v) { d.fTargetPitchSpeedSmoothAngle = v * kDegToRad; });
    readFloat(
        "PITCH_SPEED_SMOOTH_MIN", 0.0f, [&](float v) { d.fTargetPitchSpeedSmoothMin = v * 0.01f; });
    readFloat(
        "GOTOTARGET_ADAPTATION_FACTOR", 0.0f, [&](float v) { d.goToTarget.fAdaptationFactor = v * 0.01f; });
    readFloat("GOTOTARGET_SPEED_FACTOR", 0.0f, [&](float v) { d.fGoToSpeedFactor = v; });

    const CSBNode target = node.GetChild("TARGET");
    float targetX = 0.0f;
    float targetZ = 0.0f;
    // The block test is not redundant: ReadPair accepts a value that is no block as the fallbacks,
    // which here would centre the camera on the origin. The key is read after those for height,
    // sampling and pitch, because CenterOn uses them at once.
    if (!target.IsEmpty() && target.GetData()->uKind == SB_KIND_BLOCK &&
        ReadPair(target, 0.0f, 0.0f, targetX, targetZ))
        CenterOn(targetX, targetZ);

    readFloat(
        "MIN_DIST_LIMIT_LEFT", 0.0f, [&](float v) { d.limitsModifier[0] = v; });
    readFloat(
        "MIN_DIST_LIMIT_TOP", 0.0f, [&](float v) { d.limitsModifier[1] = v; });
    readFloat(
        "MIN_DIST_LIMIT_RIGHT", 0.0f, [&](float v) { d.limitsModifier[2] = v; });
    readFloat(
        "MIN_DIST_LIMIT_BOTTOM", 0.0f, [&](float v) { d.limitsModifier[3] = v; });
    readBool(
        "ENABLE_MOVEMENT", false, [&](bool v) { SetAllowedMovement(kAllowMovement, v); });
    readBool(
        "ENABLE_ROTATION", false, [&](bool v) { SetAllowedMovement(kAllowRotation, v); });
    readBool("ENABLE_ZOOM", false, [&](bool v) { SetAllowedMovement(kAllowZoom, v); });
}

// --- travels ---------------------------------------------------------------------------------------------

void IGrxCamera::StartGoTo(const TVector2& target, float angle, bool bUseAngle, uint32_t uTime,
                           int32_t nextMode)
{
    if (m_pNode == nullptr)
        return;
    SGoto& g = m_data.goToTarget;
    // The travel is cleared before nextMode is stored, as Reset sets that to Normal.
    g.Reset();
    g.nextMode = nextMode;
    // Entering the travel deletes a followed objective and stops a playing path, as both would
    // pull the camera elsewhere.
    if (m_data.mode != kModeGoTo)
        SetMode(kModeGoTo, true);
    const TVector3 position = GetPosition();
    // A time of 0 asks for one derived from the distance: 500 units at a factor of 5 and 0.01
    // units per ms take 10000 ms. The distance runs from the camera to the target point, not to
    // the final camera place.
    if (uTime == 0)
    {
        // No speed means no travel: it ends at once. Durations beyond 32 bits are held at the most.
        const float dx = target.x - position.x;
        const float dz = target.y - position.z;
        const float speed = m_data.fGoToSpeedFactor * m_data.fSpeedMov;
        const float ms = speed > 0.0f ? std::sqrt(dx * dx + dz * dz) / speed : 0.0f;
        // Written as a negation so that a NaN from the computation lands here and gives 0 instead
        // of an undefined conversion.
        if (!(ms >= 0.0f))
            uTime = 0;
        else if (ms >= 4294967296.0f)
            uTime = 0xFFFFFFFFu;
        else
            uTime = static_cast<uint32_t>(ms);
    }
    g.uTime = uTime;
    g.uActualTime = 0;
    g.uTimeStamp = static_cast<uint32_t>(GetGameTimer().GetTimeMs());
    g.target = target;
    g.bUseAngle = bUseAngle;

    const TVector3 angles = GetAngles();
    g.fAngleStart = angles.y;
    g.fAngleEnd = bUseAngle ? angle : angles.y;
    g.startPos = {position.x, position.z};

    // The node is turned to the final heading just long enough to read its forward vector, then
    // put back. The end place must lie behind the target as seen on arrival, not as seen now.
    m_pNode->SetAngles({angles.x, g.fAngleEnd, angles.z});
    const TVector3 forward = HorizontalForward();
    m_pNode->SetAngles(angles);
    g.endPos = {target.x - forward.x * m_data.fTargetDist, target.y - forward.z * m_data.fTargetDist};

    // Without limits in force the box says nothing about where the travel may end.
    if (m_data.bUseLimits && !m_data.bFreeCamera)
    {
        float x = g.endPos.x;
        float z = g.endPos.y;
        ClampToLimits(x, z);
        if (x != g.endPos.x || z != g.endPos.y)
        {
            // A clamped end place no longer has the target straight ahead, so the heading is
            // recomputed to face it, even if the caller asked for no turn. Where rotation is
            // barred the heading stays as requested.
            g.endPos = {x, z};
            if ((m_data.allowedMov & kAllowRotation) != 0)
            {
                g.bUseAngle = true;
                g.fAngleEnd = std::atan2(target.x - x, target.y - z);
            }
        }
    }
    if (g.fAngleEnd == g.fAngleStart)
    {
        g.bUseAngle = false;
    }
    else
    {
        // Takes the shorter way round: from 350 to 10 degrees the difference of -340 becomes 20,
        // and the end is stored as 370, so that the plain interpolation in UpdateGoTo does not
        // swing back through 180.
        float difference = std::remainder(g.fAngleEnd - g.fAngleStart, kTwoPi);
        if (difference > kPi)
            difference -= kTwoPi;
        else if (difference < -kPi)
            difference += kTwoPi;
        g.fAngleEnd = g.fAngleStart + difference;
    }
    ClearInertia();
    // Clears the wanted directions as well as the inertia, so the camera does not drift off on
    // arrival until a direction is set again.
    m_data.dirMov = {};
    m_data.dirRot = {};
}

void IGrxCamera::UpdateGoTo(float dt)
{
    if (m_pNode == nullptr)
        return;
    SGoto& g = m_data.goToTarget;
    const uint32_t now = static_cast<uint32_t>(GetGameTimer().GetTimeMs());
    // The unsigned difference stays right when the 32-bit clock wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32. The 64-bit sum cannot wrap before it is cut to the duration.
    const uint64_t elapsed = static_cast<uint64_t>(g.uActualTime) + static_cast<uint32_t>(now - g.uTimeStamp);
    g.uActualTime = static_cast<uint32_t>(std::min<uint64_t>(elapsed, g.uTime));
    g.uTimeStamp = now;
    // A duration of 0 counts as complete, so the first update arrives. The division is done in
    // double because a float cannot hold large millisecond counts exactly.
    const float t =
        g.uTime == 0 ? 1.0f
                     : static_cast<float>(static_cast<double>(g.uActualTime) / static_cast<double>(g.uTime));
    TVector3 position = GetPosition();
    // Computed afresh from start and end for each frame, so rounding does not add up and uneven
    // frames do not alter the route. Height is left to AdaptHeight.
    position.x = g.startPos.x + (g.endPos.x - g.startPos.x) * t;
    position.z = g.startPos.y + (g.endPos.y - g.startPos.y) * t;
    PlaceAt(position);
    // Stretching dt speeds up both adaptations to keep pace with the travel: with a factor of 10 a
    // 16 ms frame adapts as 160 ms would.
    AdaptHeight(true, dt * g.fAdaptationFactor);
    AdaptPitch(true, dt * g.fAdaptationFactor);
    if (g.bUseAngle)
    {
        // Read again after AdaptPitch, so that writing the yaw does not undo the new pitch.
        TVector3 angles = GetAngles();
        angles.y = g.fAngleStart + (g.fAngleEnd - g.fAngleStart) * t;
        m_pNode->SetAngles(angles);
    }
    if (g.uActualTime >= g.uTime)
        StopGoTo();
}

void IGrxCamera::StopGoTo()
{
    // Must come before Reset, which overwrites nextMode. If that is Follow, no objective is left
    // from before the travel, and UpdateFollow falls back to Normal.
    SetMode(m_data.goToTarget.nextMode, true);
    m_data.goToTarget.Reset();
}

// --- following -------------------------------------------------------------------------------------------

void IGrxCamera::SetObjective(ICameraObjective* pObjective)
{
    // Null is ignored and does not end following; another mode has to be set for that. Any other
    // pointer passes into the camera's ownership.
    if (pObjective == nullptr)
        return;
    ICameraObjective* pOld = m_data.pObjective;
    // A null identity (a battalion's objective, say) matches nothing, or the first would stay for ever.
    if (pOld != nullptr && pOld != pObjective && pOld->GetTarget() != nullptr &&
        pOld->GetTarget() == pObjective->GetTarget())
    {
        // The same object is followed already, so the present objective stays and the new one is
        // deleted here. The caller must not use its pointer after the call.
        delete pObjective;
        return;
    }
    // Passing the objective already held must not delete it, since it is stored again just below.
    if (pOld != pObjective)
        delete pOld;
    m_data.pObjective = pObjective;
    if (m_data.mode != kModeFollow)
        SetMode(kModeFollow, true);
}

// Glides until the look-at point, not the camera, meets the objective. Reaching the limits or
// pressing a movement key ends the following for good, because SetMode deletes the objective;
// turning keys only orbit.
void IGrxCamera::UpdateFollow(float dt)
{
    if (m_pNode == nullptr)
        return;
    if (m_data.pObjective == nullptr)
    {
        SetMode(kModeNormal, true);
        return;
    }
    // Unlike in Normal mode, the zoom does not hold up the movement. It goes first because
    // ApplyZoom may change fTargetDist, on which the look-at point depends.
    const bool bZooming = m_data.zoom.Update(dt);
    if (bZooming)
        ApplyZoom();
    const TVector3 look = GetLookAtPoint();
    TVector2 point{};
    m_data.pObjective->GetTargetPoint(point);
    const TVector2 d{point.x - look.x, point.y - look.z};
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    float w = 1.0f;
    // The speed grows with the gap: 500 units at a target distance of 2000 give 0.25.
    // fGoToSpeedFactor caps it, and the floor of 0.1 lets the camera close the last stretch. While
    // zooming the weight stays 1.
    if (!bZooming && m_data.fTargetDist != 0.0f)
        w = std::max(std::min(distance / m_data.fTargetDist, m_data.fGoToSpeedFactor), 0.1f);
    // Bounding the step by the distance prevents overshooting and swinging back and forth. A
    // positive step also means a positive distance, so the divisions below do not meet zero.
    const float step = std::min(w * m_data.fActualSpeed * m_data.fSpeedMov * dt, distance);
    if (step > 0.0f)
    {
        TVector3 position = GetPosition();
        position.x += d.x * step / distance;
        position.z += d.y * step / distance;
        PlaceAt(position);
    }
    PivotMove(dt);
    // From here on the mode may be Normal and the objective deleted; the rest of the step no
    // longer touches it.
    if (ApplyLimits())
        SetMode(kModeNormal, true);
    AdaptHeight(true, dt);
    AdaptPitch(true, dt);
    const TVector3& keys = m_data.dirMov;
    if (keys.x != 0.0f || keys.y != 0.0f || keys.z != 0.0f)
        SetMode(kModeNormal, true);
}

// --- camera paths ----------------------------------------------------------------------------------------

void IGrxCamera::ReleasePath()
{
    if (m_pPath == nullptr)
        return;
    // The animation is cleared only if it is this path, so another one on the same controller is
    // left alone. It has to happen before the release, or the controller would keep a pointer to a
    // path the camera has given up.
    if (m_pNode != nullptr && m_pNode->GetController() != nullptr &&
        m_pNode->GetController()->GetAnimation() == m_pPath)
        m_pNode->GetController()->ClearAnimation();
    m_pPath->Release();
    m_pPath = nullptr;
    m_fPathCarryMs = 0.0f;
}

bool IGrxCamera::StartPath(const char* pszFile, bool bLoop, uint32_t uReferenceMode, bool bSwitchOnEnd)
{
    if (m_pNode == nullptr)
        return false;
    // The earlier path goes first, so a file that then fails to load leaves none playing from
    // before.
    ReleasePath();
    CGrxModelLoader* pLoader = GetModelLoader();
    if (pLoader != nullptr && pszFile != nullptr)
        m_pPath = pLoader->LoadCameraPath(pszFile, 0);
    bool bPlaying = false;
    if (m_pPath != nullptr)
    {
        bPlaying = m_pNode->PlayPath(m_pPath, bLoop, uReferenceMode);
        if (!bPlaying)
            ReleasePath();
    }
    // Path mode is entered even if nothing plays, and the return value tells which. With
    // bSwitchOnEnd the next update then goes straight to Normal; without it the camera stays where
    // it is until another mode is set.
    if (m_data.mode != kModePath)
        SetMode(kModePath, true);
    m_data.bSwitchModeOnEnd = bSwitchOnEnd;
    return bPlaying;
}

bool IGrxCamera::PlayPath(const char* pszFile, int32_t relative, bool bSwitchOnEnd)
{
    // Just the value 1 selects reference mode 1; any other means 0. This form does not loop.
    return StartPath(pszFile, false, relative == 1 ? 1u : 0u, bSwitchOnEnd);
}

bool IGrxCamera::PlayPathEx(const char* pszFile, int32_t loop, int32_t referenceMode, bool bSwitchOnEnd)
{
    // Modes outside 0 to 2 are treated as 0 and not refused.
    const uint32_t uMode =
        referenceMode >= 0 && referenceMode <= 2 ? static_cast<uint32_t>(referenceMode) : 0u;
    return StartPath(pszFile, loop != 0, uMode, bSwitchOnEnd);
}

void IGrxCamera::UpdatePath(float dt)
{
    if (m_pNode == nullptr)
        return;
    if (IsPathPlaying())
    {
        // The node steps whole milliseconds; the fractions are carried to the next frame.
        m_fPathCarryMs += std::max(dt, 0.0f);
        // With frames of 16.7 ms the first step is 16 and carries 0.7, the next has 17.4, steps 17
        // and carries 0.4. Dropping the fractions would make paths run slow. The bound keeps the
        // conversion to 32 bits defined.
        const float whole = std::floor(std::min(m_fPathCarryMs, 4.0e9f));
        m_fPathCarryMs -= whole;
        m_pNode->AdvancePath(static_cast<uint32_t>(whole));
    }
    // Asked again after the advance, so a path that has just ended switches in this same frame.
    if (m_data.bSwitchModeOnEnd && !IsPathPlaying())
    {
        // The node shows the last key only when next applied; pose it now so that Normal mode takes the
        // path's lens as its base.
        if (m_pNode->IsPlaying())
            m_pNode->Apply();
        SetMode(kModeNormal, true);
    }
}

void IGrxCamera::StopNodePath()
{
    // A playing node poses itself from the path at every Apply, which would undo every other mode's moves.
    if (m_pNode != nullptr && m_pNode->IsPlaying())
        m_pNode->StopPath();
}

bool IGrxCamera::IsPathPlaying() const
{
    // Stricter than the node's own IsPlaying, which can still be true once the last key is
    // reached: the controller must hold this camera's path and not have finished it.
    if (m_pNode == nullptr || m_pPath == nullptr || !m_pNode->IsPlaying())
        return false;
    const CAnimController* pController = m_pNode->GetController();
    return pController != nullptr && pController->GetAnimation() == m_pPath && !pController->IsFinished();
}

void IGrxCamera::FinishPath()
{
    if (!IsPathPlaying())
        return;
    // Jumps to the end and poses the node at once, so that a position read straight afterwards is
    // the final one. A switch to Normal, if asked for, follows in the next UpdatePath.
    m_pNode->FinishPath();
    m_pNode->Apply();
}

void IGrxCamera::SetPathSpeed(float factor)
{
    // The factor goes straight to the controller and is not kept here, so one set while there is
    // no controller is lost.
    if (m_pNode != nullptr && m_pNode->GetController() != nullptr)
        m_pNode->GetController()->SetSpeed(factor);
}

void IGrxCamera::SetPathReference(const TMatrix4& reference)
{
    if (m_pNode != nullptr)
        m_pNode->SetFixedFrame(reference);
}

float IGrxCamera::GetPathLength() const
{
    if (m_pNode == nullptr || m_pNode->GetController() == nullptr)
        return 0.0f;
    const CAnimController* pController = m_pNode->GetController();
    const IGrxAnimation* pAnimation = pController->GetAnimation();
    const float rate = pController->GetRate();
    if (pAnimation == nullptr || !(rate > 0.0f))
        return 0.0f;
    // In milliseconds: 90 frames at a rate of 30 give 3000. The speed set by SetPathSpeed does not
    // enter the formula, and a rate that is zero, negative or NaN has already returned 0.
    return static_cast<float>(pAnimation->GetFrameCount()) * 1000.0f / rate;
}

// Counts the frames of whatever animation the controller holds, and gives 0 when there is none.
uint32_t IGrxCamera::GetPathFrameCount() const
{
    if (m_pNode == nullptr || m_pNode->GetController() == nullptr)
        return 0;
    const IGrxAnimation* pAnimation = m_pNode->GetController()->GetAnimation();
    return pAnimation != nullptr ? pAnimation->GetFrameCount() : 0u;
}
} // namespace game
