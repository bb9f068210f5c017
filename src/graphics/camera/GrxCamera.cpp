// The game camera's operations.
#include "graphics/camera/GrxCamera.h"

#include "graphics/camera/CameraObjective.h"
#include "graphics/scene/GrxScene.h"

#include "platform/Safeguards.h"

namespace game
{
bool Vec2Equal(const TVector2& a, const TVector2& b)
{
    return a.x == b.x && a.y == b.y;
}

bool Vec2NotEqual(const TVector2& a, const TVector2& b)
{
    return !Vec2Equal(a, b);
}

bool IGrxCamera::SInertia::Write(CStream&) const
{
    return false;
}
bool IGrxCamera::SInertia::Read(CStream&)
{
    return false;
}
void IGrxCamera::SInertia::Update(float, const TVector3&, const TVector3&) {}
bool IGrxCamera::SZoom::Write(CStream&) const
{
    return false;
}
bool IGrxCamera::SZoom::Read(CStream&)
{
    return false;
}
bool IGrxCamera::SZoom::Update(float)
{
    return false;
}
void IGrxCamera::SGoto::Reset()
{
    *this = SGoto();
}
bool IGrxCamera::SData::Write(CStream&) const
{
    return false;
}
bool IGrxCamera::SData::Read(CStream&)
{
    return false;
}

IGrxCamera::~IGrxCamera() = default;
void IGrxCamera::Update() {}
void IGrxCamera::ReleaseResources() {}
bool IGrxCamera::Init(CGrxFreeCamera*)
{
    return false;
}
void IGrxCamera::UpdateFrame(float) {}
void IGrxCamera::ReadDefinition(const CSBNode&) {}
bool IGrxCamera::SetMode(int32_t, bool)
{
    return true;
}
uint32_t IGrxCamera::SetAllowedMovement(uint32_t, bool)
{
    return m_data.allowedMov;
}
void IGrxCamera::ZoomIn(float) {}
void IGrxCamera::ZoomOut(float) {}
void IGrxCamera::ResetZoom() {}
void IGrxCamera::StartGoTo(const TVector2&, float, bool, uint32_t, int32_t) {}
void IGrxCamera::StopGoTo() {}
void IGrxCamera::SetObjective(ICameraObjective* pObjective)
{
    delete pObjective;
}
bool IGrxCamera::PlayPath(const char*, int32_t, bool)
{
    return false;
}
bool IGrxCamera::PlayPathEx(const char*, int32_t, int32_t, bool)
{
    return false;
}
void IGrxCamera::SetPathSpeed(float) {}
bool IGrxCamera::IsPathPlaying() const
{
    return false;
}
void IGrxCamera::FinishPath() {}
void IGrxCamera::SetPathReference(const TMatrix4&) {}
float IGrxCamera::GetPathLength() const
{
    return 0.0f;
}
uint32_t IGrxCamera::GetPathFrameCount() const
{
    return 0;
}
void IGrxCamera::CenterOn(float, float) {}
TVector3 IGrxCamera::GetPosition() const
{
    return {};
}
TVector3 IGrxCamera::GetAngles() const
{
    return {};
}
const Frustum* IGrxCamera::GetFrustum() const
{
    return nullptr;
}
TVector3 IGrxCamera::GetLookAtPoint() const
{
    return {};
}
void IGrxCamera::GetState(SData& out) const
{
    out = m_data;
    out.pObjective = nullptr;
}
void IGrxCamera::SetState(const SData&) {}
void IGrxCamera::ClearInertia() {}
void IGrxCamera::UpdateNormal(float) {}
void IGrxCamera::UpdateGoTo(float) {}
void IGrxCamera::UpdateFollow(float) {}
void IGrxCamera::UpdatePath(float) {}
void IGrxCamera::FreeMove(float) {}
void IGrxCamera::PivotMove(float) {}
void IGrxCamera::ApplyZoom() {}
void IGrxCamera::RefreshFovBase() {}
bool IGrxCamera::ApplyLimits()
{
    return false;
}
void IGrxCamera::ClampToLimits(float&, float&) const {}
void IGrxCamera::AdaptHeight(bool, float) {}
void IGrxCamera::AdaptPitch(bool, float) {}
float IGrxCamera::SampleGroundHeight(const TVector3&, float, uint32_t) const
{
    return 0.0f;
}
bool IGrxCamera::PickGroundHeight(const TVector3&, float&) const
{
    return false;
}
float IGrxCamera::GetTargetElevation() const
{
    return 0.0f;
}
void IGrxCamera::UpdateListener() {}
void IGrxCamera::DeleteObjective() {}
void IGrxCamera::ReleasePath() {}
bool IGrxCamera::StartPath(const char*, bool, uint32_t, bool)
{
    return false;
}
TVector3 IGrxCamera::HorizontalForward() const
{
    return {};
}
void IGrxCamera::PlaceAt(const TVector3&) {}
} // namespace game
