// Camera nodes and the renderer's camera stack.
#include "render/scene/GrxCamera.h"

#include "render/device/GrxDevice.h"
#include "render/scene/AnimController.h"
#include "render/sprites/Sprites.h"

#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Derives view, projection and frustum from a camera's pose and lens on demand, and keeps the
// stack that decides which camera the device draws with. Setters only clear validity flags; the
// getters rebuild what is stale, so a change to pose or lens must clear each flag that depends on
// it. Apply first takes the pose from a playing path, then sends the matrices and viewport to the
// device. The stack holds a reference to each entry, while the current camera is a plain pointer.
// Free cameras take their pose from angles or a quaternion, target cameras from two nodes.
std::vector<CGrxCameraNode*> g_vCameraStack;
CGrxCameraNode* g_pCurrentCamera = nullptr;

// Gives zeros without a device, so callers must handle an empty size before dividing.
void BackBufferSize(float& width, float& height)
{
    IGrxDevice* device = GetGrxDevice();
    width = device != nullptr ? static_cast<float>(device->GetBackBufferWidth()) : 0.0f;
    height = device != nullptr ? static_cast<float>(device->GetBackBufferHeight()) : 0.0f;
}

/// The horizontal part of a direction, normalised; false when it has no horizontal length above epsilon.
bool HorizontalAxis(TVector3 axis, float epsilon, TVector3& out)
{
    axis.y = 0.0f;
    const float length = Length(axis);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(length > epsilon))
        return false;
    out = axis * (1.0f / length);
    return true;
}
} // namespace

CGrxCameraNode::CGrxCameraNode()
    : m_pController(CAnimController::Create()), m_fFov(std::numbers::pi_v<float> / 4.0f)
{
    AddFlags(kGrxNodeCamera);
    MatrixTranslation(m_fixedFrame, 10000.0f, 0.0f, 5000.0f);
    MatrixIdentity(m_view);
    MatrixIdentity(m_cameraMatrix);
    MatrixIdentity(m_projection);
    MatrixIdentity(m_viewProjection);
    MatrixIdentity(m_inverseProjection);
    float width = 0.0f;
    float height = 0.0f;
    BackBufferSize(width, height);
    // Taken once, at construction; a later change of the back buffer does not reach this viewport
    // by itself.
    m_viewport = {0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
}

CGrxCameraNode::~CGrxCameraNode()
{
    // A camera applied without being pushed is not held by anyone; forget it rather than keep a stale
    // pointer.
    if (g_pCurrentCamera == this)
        g_pCurrentCamera = nullptr;
    m_pController->Release();
}

bool CGrxCameraNode::PlayPath(CGrxCameraPath* pPath, bool bLoop, uint32_t uMode)
{
    if (pPath == nullptr || pPath->GetFrameCount() == 0)
        return false;
    m_pController->SetRate(pPath->GetFps());
    if (!m_pController->Play(pPath, 0, kAnimLastFrame, 0, bLoop ? kAnimLoopForever : 1))
        return false;
    m_bPlaying = true;
    StartingPath(uMode);
    // Must run before the new mode is stored: the free camera records its current matrix here, and
    // that matrix may still have to be built under the old mode.
    m_uReferenceMode = uMode;
    InvalidateView();
    InvalidateFrustum();
    return true;
}

void CGrxCameraNode::SetFixedFrame(const TMatrix4& frame)
{
    m_fixedFrame = frame;
    // Only mode 2 reads the fixed frame, so in other modes the cached matrices stay valid.
    if (m_uReferenceMode == 2)
    {
        InvalidateView();
        InvalidateFrustum();
    }
}

// Mode 2 gives the fixed frame and mode 3 the parent's world matrix. Other modes, and mode 3
// without a parent, give identity; the free camera handles mode 1 itself.
TMatrix4 CGrxCameraNode::ReferenceFrame()
{
    TMatrix4 frame;
    MatrixIdentity(frame);
    if (m_uReferenceMode == 2)
        frame = m_fixedFrame;
    else if (m_uReferenceMode == 3 && GetParent() != nullptr)
        frame = *GetParent()->GetWorldMatrix();
    return frame;
}

// Moves only the controller's position; the camera takes up the new pose when Apply calls
// FollowPath.
void CGrxCameraNode::AdvancePath(uint32_t elapsedMs)
{
    if (m_bPlaying)
        m_pController->Update(elapsedMs);
}

void CGrxCameraNode::FinishPath()
{
    // An endless loop would wrap at the end instead of finishing, so looping is switched off
    // first.
    m_pController->SetLoop(0);
    const float length = std::fabs(static_cast<float>(m_pController->GetEndFrame()) -
                                   static_cast<float>(m_pController->GetStartFrame()));
    const float perMs = m_pController->GetRate() * m_pController->GetSpeed();
    // Rate times speed is frames per second, so 90 frames at 30 take 3000 ms. That is the whole
    // segment's time, rounded up, and so reaches the end from any position within it.
    if (length != 0.0f && perMs > 0.0f)
        m_pController->Update(static_cast<uint32_t>(std::ceil(length * 1000.0f / perMs)));
}

void CGrxCameraNode::StopPath()
{
    m_pController->ClearAnimation();
    m_bPlaying = false;
}

float CGrxCameraNode::GetPathRate() const
{
    return m_pController->GetRate();
}

// Fails when no path plays or when either side of the frame pair is not a camera path, which
// includes a cleared animation. On success the pointers refer to keys inside the paths and are not
// copies.
bool CGrxCameraNode::PathKeys(const SGrxCameraKey*& pFrom, const SGrxCameraKey*& pTo, float& t) const
{
    if (!m_bPlaying)
        return false;
    const SAnimFramePair pair = m_pController->GetFramePair();
    const auto* from = dynamic_cast<const CGrxCameraPath*>(pair.pFrom);
    const auto* to = dynamic_cast<const CGrxCameraPath*>(pair.pTo);
    if (from == nullptr || to == nullptr)
        return false;
    pFrom = &from->GetKey(pair.uFromFrame);
    pTo = &to->GetKey(pair.uToFrame);
    t = pair.fBlend;
    return true;
}

const TMatrix4* CGrxCameraNode::GetView()
{
    // One flag covers two matrices, because each UpdateView fills both the view and its inverse,
    // the camera matrix.
    if (!m_bViewValid)
    {
        UpdateView();
        m_bViewValid = true;
    }
    return &m_view;
}

const TMatrix4* CGrxCameraNode::GetCameraMatrix()
{
    GetView();
    return &m_cameraMatrix;
}

const TMatrix4* CGrxCameraNode::GetProjection()
{
    if (!m_bProjectionValid)
    {
        UpdateProjection();
        m_bProjectionValid = true;
    }
    return &m_projection;
}

const TMatrix4* CGrxCameraNode::GetInverseProjection()
{
    GetProjection();
    return &m_inverseProjection;
}

const TMatrix4* CGrxCameraNode::GetViewProjection()
{
    if (!m_bViewProjectionValid)
    {
        // Vectors are rows here, so the view comes first. Both getters refresh their own matrix,
        // and invalidating either one also clears this product's flag.
        MatrixMultiply(m_viewProjection, *GetView(), *GetProjection());
        m_bViewProjectionValid = true;
    }
    return &m_viewProjection;
}

void CGrxCameraNode::UpdateProjection()
{
    float width = 0.0f;
    float height = 0.0f;
    GetAspectSize(width, height);
    // A zero-sized viewport or back buffer has no aspect ratio: draw square rather than divide by zero.
    const float aspect = width > 0.0f && height > 0.0f ? width / height : 1.0f;
    MatrixPerspective(m_projection, m_fFov, aspect, m_fNear, m_fFar);
    // Computed with the projection so that a single flag serves both.
    MatrixInverse(m_inverseProjection, m_projection);
}

void CGrxCameraNode::UpdateFrustum()
{
    float width = 0.0f;
    float height = 0.0f;
    BackBufferSize(width, height);
    // The back buffer's shape is preferred; the viewport stands in when there is no device or its
    // size is zero.
    if (!(width > 0.0f && height > 0.0f))
    {
        width = static_cast<float>(m_viewport.Width);
        height = static_cast<float>(m_viewport.Height);
    }
    const float ratio = width > 0.0f && height > 0.0f ? height / width : 1.0f;
    const float half = m_fFov / 2.0f;
    // The field of view is taken as horizontal. At 90 degrees and 4:3, the half angle is 45 and
    // the vertical half is atan(0.75), about 36.9 degrees.
    const float vertical = std::atan(ratio * std::tan(half));
    const float ch = std::cos(half);
    const float sh = std::sin(half);
    const float cv = std::cos(vertical);
    const float sv = std::sin(vertical);
    const TVector3 origin{};
    // In view space the camera sits at the origin looking along +z, and the normals point inwards.
    // The order is far, near, left, right, top, bottom; the last four planes pass through the eye,
    // so the origin serves as their point.
    const TVector3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {ch, 0, sh}, {-ch, 0, sh}, {0, -cv, sv}, {0, cv, sv}};
    const TVector3 points[6] = {{0, 0, m_fFar}, {0, 0, m_fNear}, origin, origin, origin, origin};
    const TMatrix4& camera = *GetCameraMatrix();
    for (int i = 0; i < 6; ++i)
    {
        // The same planes are kept in view space and in world space. World normals are normalised
        // again because a reference frame may carry scale.
        m_viewFrustum.planes[i] = Plane::FromNormalAndPoint(normals[i], points[i]);
        m_frustum.planes[i] = Plane::FromNormalAndPoint(Normalise(TransformVector(normals[i], camera)),
                                                        TransformPoint(points[i], camera));
    }
}

const Frustum* CGrxCameraNode::GetFrustum()
{
    if (!m_bFrustumValid)
    {
        UpdateFrustum();
        m_bFrustumValid = true;
    }
    return &m_frustum;
}

const Frustum* CGrxCameraNode::GetViewFrustum()
{
    GetFrustum();
    return &m_viewFrustum;
}

uint32_t CGrxCameraNode::ClassifySphere(const Sphere& sphere)
{
    return GetFrustum()->ClassifySphere(sphere);
}

// Returns kFrustumOutside at the first plane with the box wholly behind it. Otherwise each
// straddled plane sets its bit, so 0 means fully inside, and straddling planes 1 and 2 gives 6.
// The near plane is tried first.
uint32_t CGrxCameraNode::ClassifyBox(const COBB& box)
{
    const Frustum& frustum = *GetFrustum();
    uint32_t straddled = 0;
    for (const int plane : {1, 0, 2, 3, 4, 5})
    {
        const int side = box.ClassifyPlane(frustum.planes[plane]);
        if (side == kPlaneBehind)
            return kFrustumOutside;
        if (side == kPlaneStraddles)
            straddled |= 1u << plane;
    }
    return straddled;
}

void CGrxCameraNode::SetNear(float value)
{
    m_fNear = value;
    LensChanged();
}

void CGrxCameraNode::SetFar(float value)
{
    m_fFar = value;
    LensChanged();
}

void CGrxCameraNode::SetFov(float value)
{
    const float pi = std::numbers::pi_v<float>;
    // Keeps the angle strictly between 0 and pi, where the tangent of its half is finite and
    // positive. Zero or less becomes 0.1, while a small positive value such as 0.05 is kept.
    if (value <= 0.0f)
        value = 0.1f;
    else if (value >= pi)
        value = pi - 0.1f;
    m_fFov = value;
    LensChanged();
}

// The reference taken here is given back by Pop or ClearCameraStack, so a pushed camera outlives
// its owner's release.
void CGrxCameraNode::Push()
{
    Apply();
    g_vCameraStack.push_back(this);
    AddRef();
}

void CGrxCameraNode::Pop()
{
    if (g_vCameraStack.empty())
        return;
    CGrxCameraNode* top = g_vCameraStack.back();
    g_vCameraStack.pop_back();
    // Cleared before the release, which may destroy the camera. If another camera was applied
    // without being pushed, it stays current until the next stack entry is applied.
    if (g_pCurrentCamera == top)
        g_pCurrentCamera = nullptr;
    top->Release();
    if (!g_vCameraStack.empty())
        g_vCameraStack.back()->Apply();
}

void CGrxCameraNode::Apply()
{
    // Comes first because following a path changes pose and lens; the getters below then rebuild
    // from the new values.
    FollowPath();
    if (IGrxDevice* device = GetGrxDevice())
    {
        device->SetTransform(D3DTS_VIEW, *GetView());
        device->SetTransform(D3DTS_PROJECTION, *GetProjection());
        const D3DVIEWPORT9* current = device->GetViewport();
        // The viewport is sent only when some field differs from what the device already has.
        const bool same = current != nullptr && current->X == m_viewport.X && current->Y == m_viewport.Y &&
                          current->Width == m_viewport.Width && current->Height == m_viewport.Height &&
                          current->MinZ == m_viewport.MinZ && current->MaxZ == m_viewport.MaxZ;
        if (!same)
            device->SetViewport(m_viewport);
    }
    g_pCurrentCamera = this;
    // Billboards face whichever camera draws the frame.
    SetBillboardCameraWorld(*GetCameraMatrix());
}

void CGrxCameraNode::SetViewport(const D3DVIEWPORT9& viewport)
{
    m_viewport = viewport;
}

// The frustum has a flag of its own that this does not clear, so callers that change the pose also
// call InvalidateFrustum.
void CGrxCameraNode::InvalidateView()
{
    m_bViewValid = false;
    m_bViewProjectionValid = false;
}

void CGrxCameraNode::InvalidateProjection()
{
    m_bProjectionValid = false;
    m_bViewProjectionValid = false;
}

void CGrxCameraNode::InvalidateAll()
{
    InvalidateView();
    InvalidateProjection();
    InvalidateFrustum();
}

// Called for changes of the node's placement. The projection depends only on lens and aspect, so
// it is kept.
void CGrxCameraNode::Invalidate()
{
    CGrxNode::Invalidate();
    InvalidateFrustum();
    InvalidateView();
}

void CGrxCameraNode::MoveForward(float distance)
{
    MoveBy(GetDirection() * distance);
}

// Mode 0 uses a and b directly as x and z offsets. Mode 1 moves along the camera's right and
// forward axes flattened to the horizontal, so looking down does not change height. Other modes do
// nothing.
void CGrxCameraNode::Move(float a, float b, int mode)
{
    if (mode == 0)
    {
        MoveBy({a, 0.0f, b});
        return;
    }
    if (mode != 1)
        return;
    const TMatrix4& camera = *GetCameraMatrix();
    TVector3 fallbackRight{};
    TVector3 fallbackForward{};
    FallbackAxes(fallbackRight, fallbackForward);
    TVector3 right{};
    TVector3 forward{};
    if (!HorizontalAxis({camera.m[0], camera.m[1], camera.m[2]}, HorizontalEpsilon(), right))
        right = fallbackRight;
    // A camera looking straight up or down has no horizontal forward part to normalise, so the
    // fallback axis is used.
    if (!HorizontalAxis({camera.m[8], camera.m[9], camera.m[10]}, HorizontalEpsilon(), forward))
        forward = fallbackForward;
    MoveBy(right * a + forward * b);
}

TVector3 CGrxCameraNode::Unproject(float x, float y, float z, bool bViewSpace)
{
    const TMatrix4& p = *GetProjection();
    const float width = static_cast<float>(m_viewport.Width);
    const float height = static_cast<float>(m_viewport.Height);
    const float denominator = p.m[10] - z;
    if (!(width > 0.0f && height > 0.0f) || denominator == 0.0f || p.m[0] == 0.0f || p.m[5] == 0.0f)
        return {};
    // Solves the projection's depth equation for view depth. With m[10] = 1.25 and m[14] = -1.25,
    // z = 0 gives depth 1 and z = 1 gives depth 5. The pixel is then scaled back by that depth,
    // with y negated because screen y runs downwards. Cases that would divide by zero returned the
    // zero vector above.
    const float depth = -p.m[14] / denominator;
    const TVector3 view{depth * ((x - static_cast<float>(m_viewport.X)) * 2.0f / width - 1.0f) / p.m[0],
                        -depth * ((y - static_cast<float>(m_viewport.Y)) * 2.0f / height - 1.0f) / p.m[5],
                        depth};
    return bViewSpace ? view : TransformPoint(view, *GetCameraMatrix());
}

// Space 0 takes a world point and 1 a view-space point; any other value means already projected
// coordinates with w = 1.
TVector2 CGrxCameraNode::Project(const TVector3& point, int space)
{
    TVector3 p = point;
    float w = 1.0f;
    const TMatrix4* m = space == 0 ? GetViewProjection() : space == 1 ? GetProjection() : nullptr;
    if (m != nullptr)
    {
        p = TransformPoint(point, *m);
        w = point.x * m->m[3] + point.y * m->m[7] + point.z * m->m[11] + m->m[15];
    }
    // Points at or behind the eye plane have no image and give (0, 0), which is also a valid
    // pixel, so the result alone cannot tell them apart.
    if (!(w > 0.0f))
        return {0.0f, 0.0f};
    const float width = static_cast<float>(m_viewport.Width);
    const float height = static_cast<float>(m_viewport.Height);
    // Maps -1 to 1 onto the viewport size with y flipped: in 800 by 600, the centre is (400, 300)
    // and x/w = 0.5 lands at 600.
    return {width * 0.5f * (p.x / w + 1.0f), height * 0.5f * (1.0f - p.y / w)};
}

void CGrxCameraNode::ScreenRay(float x, float y, bool bViewSpace, TVector3& origin, TVector3& direction)
{
    origin = Unproject(x, y, 0.0f, bViewSpace);
    // Not normalised: origin plus direction is the point at depth value 1, so a hit parameter from
    // 0 to 1 covers the visible depth.
    direction = Unproject(x, y, 1.0f, bViewSpace) - origin;
}

float CGrxFreeCamera::GetRoll()
{
    return GetAngles()->z;
}

TVector3 CGrxFreeCamera::GetDirection()
{
    const TMatrix4& camera = *GetCameraMatrix();
    return {camera.m[8], camera.m[9], camera.m[10]};
}

// Ends any quaternion pose, so the next UpdateView builds from this position and the stored
// angles.
void CGrxFreeCamera::SetPosition(const TVector3& position)
{
    SetWorldPosition(position);
    m_vPosition = position;
    m_bOrientationSet = false;
    InvalidateView();
    InvalidateFrustum();
}

void CGrxFreeCamera::SetViewport(const D3DVIEWPORT9& viewport)
{
    CGrxCameraNode::SetViewport(viewport);
    // Without an explicit aspect the projection takes its shape from the viewport, so it goes
    // stale here as well.
    InvalidateAll();
}

// Read from the camera matrix, so it includes the reference frame. The result points to a member
// that the next call overwrites.
const TVector3* CGrxFreeCamera::GetWorldPosition()
{
    const TMatrix4& placement = *GetCameraMatrix();
    m_vPlacement = {placement.m[12], placement.m[13], placement.m[14]};
    return &m_vPlacement;
}

const TVector3* CGrxFreeCamera::GetAngles()
{
    // After SetOrientation the angles are unknown and are worked out from the view only when asked
    // for. The view holds the inverse rotation, hence the sign change.
    if (!m_bAnglesValid)
    {
        TVector3 angles{};
        MatrixToEulerZYX(*GetView(), angles);
        m_vAngles = -angles;
        m_bAnglesValid = true;
    }
    return &m_vAngles;
}

void CGrxFreeCamera::SetAngles(const TVector3& angles)
{
    // Saves the current place before the quaternion pose is dropped; the flag must still be set
    // here, because a stale matrix would be rebuilt from it.
    if (m_bOrientationSet)
        m_vPosition = *GetWorldPosition();
    m_vAngles = angles;
    m_bAnglesValid = true;
    m_bOrientationSet = false;
    InvalidateView();
    InvalidateFrustum();
}

// From now on the viewport's shape no longer affects the projection; GetAspectSize reports this
// ratio as a width over a height of 1.
void CGrxFreeCamera::SetAspect(float aspect)
{
    m_fAspect = aspect;
    m_bAspectSet = true;
    InvalidateProjection();
    InvalidateFrustum();
}

void CGrxFreeCamera::SetOrientation(const TQuaternion& orientation, const TVector3& position)
{
    m_orientation = orientation;
    m_vOrientationPosition = position;
    m_bOrientationSet = true;
    m_bAnglesValid = false;
    InvalidateView();
    InvalidateFrustum();
}

void CGrxFreeCamera::UpdateView()
{
    // The pose is built in the reference frame, then carried into the world by it.
    TMatrix4 local;
    if (m_bOrientationSet)
    {
        QuaternionToMatrix(local, m_orientation);
        MatrixSetTranslation(local, m_vOrientationPosition);
        m_vPosition = m_vOrientationPosition;
    }
    else
    {
        TMatrix4 view;
        MatrixView(view, m_vPosition, m_vAngles);
        MatrixInverse(local, view);
    }
    // Mode 0 has no reference frame, so the multiplication is skipped. Otherwise the local pose is
    // applied first and the frame second.
    if (m_uReferenceMode == 0)
        m_cameraMatrix = local;
    else
        MatrixMultiply(m_cameraMatrix, local, ReferenceFrame());
    MatrixInverse(m_view, m_cameraMatrix);
}

CGrxFreeCamera::CGrxFreeCamera()
{
    MatrixIdentity(m_storedFrame);
    // The object's address makes a name no other live camera shares. If registering fails, no
    // listener is set and FollowPath relies on the controller's finished state.
    if (Register(StrHandle(std::to_string(reinterpret_cast<std::uintptr_t>(this)))))
        m_pController->SetListener(CReceptorMsg::GetName());
}

void CGrxFreeCamera::OnMessage(const sMsg* pMsg)
{
    // A looping path reports kAnimLooped instead, so it does not stop the camera.
    if (pMsg != nullptr && pMsg->m_uMsg == kAnimEnded)
        m_bFinished = true;
}

void CGrxFreeCamera::StartingPath(uint32_t uMode)
{
    m_bFinished = false;
    // Mode 1 plays the path relative to where the camera stood at its start, so that pose is
    // recorded once and later used as the reference frame.
    if (uMode == 1)
        m_storedFrame = *GetCameraMatrix();
}

TMatrix4 CGrxFreeCamera::ReferenceFrame()
{
    if (m_uReferenceMode == 1)
        return m_storedFrame;
    return CGrxCameraNode::ReferenceFrame();
}

void CGrxFreeCamera::GetAspectSize(float& width, float& height)
{
    if (m_bAspectSet)
    {
        width = m_fAspect;
        height = 1.0f;
        return;
    }
    width = static_cast<float>(m_viewport.Width);
    height = static_cast<float>(m_viewport.Height);
}

void CGrxFreeCamera::MoveBy(const TVector3& offset)
{
    // Moves whichever pose is in use, so a quaternion pose keeps its orientation instead of
    // falling back to the angles.
    const TVector3 position = m_bOrientationSet ? m_vOrientationPosition : m_vPosition;
    if (m_bOrientationSet)
        SetOrientation(m_orientation, position + offset);
    else
        SetPosition(position + offset);
}

void CGrxFreeCamera::FallbackAxes(TVector3& right, TVector3& forward)
{
    const float roll = GetRoll();
    const float yaw = GetAngles()->y;
    right = {std::cos(roll), 0.0f, std::sin(roll)};
    forward = {std::sin(yaw), 0.0f, std::cos(yaw)};
}

void CGrxFreeCamera::LensChanged()
{
    InvalidateProjection();
    InvalidateFrustum();
}

CGrxNode* CGrxFreeCamera::Clone(bool bDeep)
{
    auto* copy = new CGrxFreeCamera;
    CloneInto(copy, bDeep);
    copy->m_viewport = m_viewport;
    copy->m_fNear = m_fNear;
    copy->m_fFar = m_fFar;
    copy->m_fFov = m_fFov;
    copy->m_fAspect = m_fAspect;
    copy->m_bAspectSet = m_bAspectSet;
    // Asked through the getter so that angles left stale by a quaternion pose are worked out
    // before copying. No path state is copied here, and the copy has a controller of its own.
    copy->m_vAngles = *GetAngles();
    copy->m_vPosition = m_vPosition;
    copy->m_bOrientationSet = m_bOrientationSet;
    copy->m_orientation = m_orientation;
    copy->m_vOrientationPosition = m_vOrientationPosition;
    copy->InvalidateAll();
    return copy;
}

void CGrxFreeCamera::FollowPath()
{
    const SGrxCameraKey* from = nullptr;
    const SGrxCameraKey* to = nullptr;
    float t = 0.0f;
    if (!PathKeys(from, to, t))
        return;
    m_fFov = from->fFov + (to->fFov - from->fFov) * t;
    LensChanged();
    // Keys carry two poses, and mode 1 uses the second. Both ends of the blend must come from the
    // same set.
    const bool bSecond = m_uReferenceMode == 1;
    TQuaternion orientation{};
    QuaternionSlerp(orientation, bSecond ? from->qSecond : from->qFirst, bSecond ? to->qSecond : to->qFirst,
                    t);
    const TVector3 a = bSecond ? from->vSecond : from->vFirst;
    const TVector3 b = bSecond ? to->vSecond : to->vFirst;
    SetOrientation(orientation, a + (b - a) * t);
    // The last key of a path played once stays; the camera stops following. Without a message registry the
    // controller's own state says so.
    if (m_bFinished || m_pController->IsFinished())
    {
        m_bPlaying = false;
        m_bFinished = false;
    }
}

void CGrxTargetCamera::FollowPath()
{
    const SGrxCameraKey* from = nullptr;
    const SGrxCameraKey* to = nullptr;
    float t = 0.0f;
    if (!PathKeys(from, to, t))
        return;
    m_fNear = from->fNear + (to->fNear - from->fNear) * t;
    m_fFar = from->fFar + (to->fFar - from->fFar) * t;
    m_fFov = from->fFov + (to->fFov - from->fFov) * t;
    m_fRoll = from->fRoll + (to->fRoll - from->fRoll) * t;
    const auto placement = [t](const TMatrix4& a, const TMatrix4& b)
    {
        TQuaternion qa{};
        TQuaternion qb{};
        QuaternionFromMatrix(qa, a);
        QuaternionFromMatrix(qb, b);
        TQuaternion q{};
        QuaternionSlerp(q, qa, qb, t);
        TMatrix4 m;
        QuaternionToMatrix(m, q);
        return m;
    };
    SetLocalMatrix(placement(from->aCamera[2], to->aCamera[2]));
    m_pTarget->SetLocalMatrix(placement(from->aTarget[2], to->aTarget[2]));
    // Lens, camera and target have all changed by now, so one call marks every cached matrix
    // stale.
    InvalidateAll();
    // This camera sets no listener, so the end of the path is read from the controller.
    if (m_pController->IsFinished())
        m_bPlaying = false;
}

CGrxTargetCamera::CGrxTargetCamera() : m_pTarget(new CGrxTargetNode)
{
    m_pTarget->SetOwner(this);
}

// The view depends on both ends of the line of sight, so a move of the target alone makes it
// stale.
void CGrxTargetCamera::OnTargetMoved()
{
    InvalidateView();
    InvalidateFrustum();
}

CGrxTargetCamera::~CGrxTargetCamera()
{
    m_pTarget->Release();
}

TVector3 CGrxTargetCamera::GetDirection()
{
    return Normalise(*GetTargetPosition() - *GetWorldPosition());
}

// The target stays where it is, so this also turns the camera; SetPositionKeepAim moves both and
// keeps the direction.
void CGrxTargetCamera::SetPosition(const TVector3& position)
{
    SetWorldPosition(position);
}

void CGrxTargetCamera::SetTarget(const TVector3& position)
{
    m_pTarget->SetWorldPosition(position);
    InvalidateView();
    InvalidateFrustum();
}

void CGrxTargetCamera::SetRoll(float roll)
{
    m_fRoll = roll;
    InvalidateView();
    InvalidateFrustum();
}

// Swings the camera about a fixed target at an unchanged distance. Mode 0 turns the offset about
// the world axes. Mode 1 takes it into view space, turns it there and brings it back, so the
// angles refer to the camera's own axes.
void CGrxTargetCamera::OrbitTarget(float angleX, float angleY, int mode)
{
    if (mode != 0 && mode != 1)
        return;
    TMatrix4 turn;
    MatrixRotationXYZ(turn, {angleX, angleY, 0.0f}, true);
    const TVector3 target = *GetTargetPosition();
    TVector3 offset = *GetWorldPosition() - target;
    if (mode == 1)
        offset =
            TransformVector(TransformVector(TransformVector(offset, *GetView()), turn), *GetCameraMatrix());
    else
        offset = TransformVector(offset, turn);
    SetWorldPosition(target + offset);
    InvalidateView();
    InvalidateFrustum();
}

// The camera stays and the target swings around it in view space. For a rotation the transpose is
// the inverse, so mode 1 turns the opposite way to mode 0.
void CGrxTargetCamera::TurnAroundCamera(float angleX, float angleY, int mode)
{
    if (mode != 0 && mode != 1)
        return;
    TMatrix4 turn;
    MatrixRotationXYZ(turn, {angleX, angleY, 0.0f}, true);
    if (mode == 1)
        MatrixTransposeInPlace(turn);
    const TVector3 inView = TransformPoint(*GetTargetPosition(), *GetView());
    SetTarget(TransformPoint(TransformVector(inView, turn), *GetCameraMatrix()));
}

void CGrxTargetCamera::SetPositionKeepAim(const TVector3& position)
{
    MoveBy(position - *GetWorldPosition());
}

void CGrxTargetCamera::Refresh()
{
    InvalidateFrustum();
    InvalidateView();
}

void CGrxTargetCamera::UpdateView()
{
    const TVector3 eye = *GetWorldPosition();
    const TVector3 target = *GetTargetPosition();
    // The roll tilts the up vector within the xy plane: 0 gives (0, 1, 0) and a quarter turn gives
    // (1, 0, 0).
    MatrixLookAt(m_view, eye, target, {std::sin(m_fRoll), std::cos(m_fRoll), 0.0f});
    MatrixInverse(m_cameraMatrix, m_view);
}

void CGrxTargetCamera::GetAspectSize(float& width, float& height)
{
    BackBufferSize(width, height);
}

void CGrxTargetCamera::MoveBy(const TVector3& offset)
{
    // Read before the camera moves, so both ends shift by the same offset from their old places.
    const TVector3 target = *GetTargetPosition();
    SetWorldPosition(*GetWorldPosition() + offset);
    SetTarget(target + offset);
}

void CGrxTargetCamera::FallbackAxes(TVector3& right, TVector3& forward)
{
    right = {std::cos(m_fRoll), 0.0f, std::sin(m_fRoll)};
    forward = right;
}

CGrxNode* CGrxTargetCamera::Clone(bool bDeep)
{
    auto* copy = new CGrxTargetCamera;
    CloneInto(copy, bDeep);
    copy->m_viewport = m_viewport;
    copy->m_fNear = m_fNear;
    copy->m_fFar = m_fFar;
    copy->m_fFov = m_fFov;
    copy->m_fRoll = m_fRoll;
    // The copy made its own target node in its constructor, so only the placement is copied and
    // the two cameras aim independently.
    copy->m_pTarget->SetLocalMatrix(*m_pTarget->GetLocalMatrix());
    copy->InvalidateAll();
    return copy;
}

// Adds no reference; null when no camera is applied.
CGrxCameraNode* GetCurrentCamera()
{
    return g_pCurrentCamera;
}

// Unlike Pop, applies no camera on the way down. Each entry leaves the stack before its release,
// so a destructor that runs then does not find itself still listed.
void ClearCameraStack()
{
    while (!g_vCameraStack.empty())
    {
        CGrxCameraNode* top = g_vCameraStack.back();
        g_vCameraStack.pop_back();
        top->Release();
    }
    g_pCurrentCamera = nullptr;
}
