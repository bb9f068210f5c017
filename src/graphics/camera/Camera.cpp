// The camera controller: the game camera's lifetime, key translation and forwarding, and its registration as
// the game-mode base proc's camera service.
#include "graphics/camera/Camera.h"

#include "app/MainWindow.h"
#include "app/plugins/Plugins.h"
#include "app/services/TreeAttachment.h"
#include "graphics/camera/CameraObjective.h"
#include "graphics/environment/Environment.h"
#include "graphics/scene/GrxScene.h"
#include "platform/Log.h"
#include "render/scene/GrxCamera.h"

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// The masks keep the two directions apart: each update reads only its own group from the shared
// flag word.
constexpr uint32_t kMoveKeys = ICamera::kKeyForward | ICamera::kKeyBack | ICamera::kKeyRight |
                               ICamera::kKeyLeft | ICamera::kKeyUp | ICamera::kKeyDown;
constexpr uint32_t kRotateKeys =
    ICamera::kKeyTurnRight | ICamera::kKeyTurnLeft | ICamera::kKeyTiltUp | ICamera::kKeyTiltDown;
constexpr int32_t kModeKeysMode = 2;

// `bits` may hold several flags, which are set or cleared together while the rest stay as they
// are.
void SetBits(uint32_t& flags, uint32_t bits, bool bOn)
{
    flags = bOn ? flags | bits : flags & ~bits;
}

bool Held(uint32_t flags, uint32_t bit)
{
    return (flags & bit) != 0;
}
} // namespace

// Shutdown does nothing when it has already run, so destroying a cleared controller is fine.
ICamera::~ICamera()
{
    Shutdown();
}

bool ICamera::Init()
{
    // A second Init thus starts afresh, with the earlier camera released before its members are
    // overwritten.
    Shutdown();
    CGrxScene* pScene = GetScene();
    CGrxFreeCamera* pNode = GetMainCamera();
    if (pScene == nullptr || pNode == nullptr)
    {
        platform::LogLine("camera: no scene manager or main camera node");
        return false;
    }
    CGrxObject* pObject = pScene->CreateObject(kGrxCamera);
    auto* pCamera = dynamic_cast<IGrxCamera*>(pObject);
    if (pCamera == nullptr || !pCamera->Init(pNode))
    {
        // The release takes `pObject`, because `pCamera` is null when the object turned out to be
        // of another type.
        pScene->ReleaseObject(pObject);
        return false;
    }
    // The members are filled only after everything succeeded, so a failed Init leaves them null
    // and `m_bInit` false.
    m_pCamera = pCamera;
    m_pScene = pScene;
    pCamera->SetFreeCamera(false);
    pCamera->SetMode(IGrxCamera::kModeNormal, true);
    m_Mode = 0;
    // This must follow the assignment of `m_pCamera`: it sends zero directions to the new camera,
    // which without a camera would go nowhere.
    StopMovement();
    pCamera->StopGoTo();
    m_bInit = true;
    return true;
}

void ICamera::Shutdown()
{
    if (!m_bInit)
        return;
    // Clearing the flag first makes any further call return at once.
    m_bInit = false;
    // A scene manager that shut down first has deleted every camera with it.
    if (GetScene() != m_pScene)
        m_pCamera = nullptr;
    // This comes after the scene comparison, since it calls into the camera and must not touch one
    // that is already deleted. With a null camera it only clears the key flags.
    StopMovement();
    if (m_pCamera != nullptr)
    {
        m_pCamera->StopGoTo();
        // The camera returns to the scene manager that created it, which at this point is also the
        // current one.
        m_pScene->ReleaseObject(m_pCamera);
    }
    m_pCamera = nullptr;
    m_pScene = nullptr;
}

void ICamera::ReadDefinition(const CSBNode& node)
{
    // The flags are cleared and both directions recomputed, so the camera stops moving by keys
    // before it takes its new definition.
    m_uKeyFlags = 0;
    UpdateMoveDirection();
    UpdateRotateDirection();
    if (m_pCamera != nullptr)
        m_pCamera->ReadDefinition(node);
}

// The direction is rebuilt from all held movement keys rather than adjusted by the change. `bits`
// is not masked: a rotation flag passed here would be stored but have no effect until the rotation
// direction is next recomputed.
void ICamera::SetMoveKeyFlag(uint32_t bits, bool bOn)
{
    SetBits(m_uKeyFlags, bits, bOn);
    UpdateMoveDirection();
}

void ICamera::SetRotateKeyFlag(uint32_t bits, bool bOn)
{
    SetBits(m_uKeyFlags, bits, bOn);
    UpdateRotateDirection();
}

void ICamera::SetModeKeyFlag(uint32_t bits, bool bOn)
{
    // Outside that mode releases are ignored as well as presses. Neither direction update reads
    // these bits, so none follows.
    if (m_Mode == kModeKeysMode)
        SetBits(m_uKeyFlags, bits, bOn);
}

void ICamera::StopMovement()
{
    // The flags are cleared even without a camera, so no key pressed earlier carries over into the
    // next one.
    m_uKeyFlags = 0;
    UpdateMoveDirection();
    UpdateRotateDirection();
    if (m_pCamera == nullptr)
        return;
    m_pCamera->SetMode(IGrxCamera::kModeNormal, true);
    m_pCamera->ClearInertia();
}

bool ICamera::SpeedFromOption(int32_t value, float& fSpeed)
{
    if (value < 0 || value > 9)
        return false;
    // Option 0 gives 0.25, 3 gives 0.75 and 9 gives 1.75. For a refused value `fSpeed` is left
    // untouched.
    fSpeed = 0.25f + static_cast<float>(value) / 6.0f;
    return true;
}

bool ICamera::SetSpeedOption(int32_t value)
{
    float fSpeed = 0.0f;
    if (!SpeedFromOption(value, fSpeed))
        return false;
    SetMoveSpeed(fSpeed);
    return true;
}

void ICamera::SetMoveSpeed(float fSpeed)
{
    m_VelMovCamera = {fSpeed, fSpeed, fSpeed};
    // Recomputing at once lets keys that are already held take the new speed without being pressed
    // again.
    UpdateMoveDirection();
}

// The z component is not changed, and UpdateRotateDirection reads only x and y.
void ICamera::SetRotateSpeed(float fSpeed)
{
    m_VelRotCamera.x = fSpeed;
    m_VelRotCamera.y = fSpeed;
    UpdateRotateDirection();
}

// Opposite keys cancel out, and the result is not normalised: forward and right at speed 1 give
// (1, 0, 1), about 1.41 long. A zero direction is sent as well, which is how releasing the last
// key ends the movement.
void ICamera::UpdateMoveDirection()
{
    TVector3 direction{0.0f, 0.0f, 0.0f};
    const uint32_t keys = m_uKeyFlags & kMoveKeys;
    if (Held(keys, kKeyLeft))
        direction.x -= m_VelMovCamera.x;
    if (Held(keys, kKeyRight))
        direction.x += m_VelMovCamera.x;
    if (Held(keys, kKeyForward))
        direction.z += m_VelMovCamera.z;
    if (Held(keys, kKeyBack))
        direction.z -= m_VelMovCamera.z;
    if (Held(keys, kKeyUp))
        direction.y += m_VelMovCamera.y;
    if (Held(keys, kKeyDown))
        direction.y -= m_VelMovCamera.y;
    if (m_pCamera != nullptr)
        m_pCamera->SetMoveDirection(direction);
}

// Pitch is in x and yaw in y. At speed 1, turning left while tilting down gives (1, -1, 0).
void ICamera::UpdateRotateDirection()
{
    TVector3 direction{0.0f, 0.0f, 0.0f};
    const uint32_t keys = m_uKeyFlags & kRotateKeys;
    if (Held(keys, kKeyTurnLeft))
        direction.y -= m_VelRotCamera.y;
    if (Held(keys, kKeyTurnRight))
        direction.y += m_VelRotCamera.y;
    if (Held(keys, kKeyTiltUp))
        direction.x -= m_VelRotCamera.x;
    if (Held(keys, kKeyTiltDown))
        direction.x += m_VelRotCamera.x;
    if (m_pCamera != nullptr)
        m_pCamera->SetRotateDirection(direction);
}

void ICamera::GoTo(const TVector2& point, uint32_t uTime)
{
    // The angle of 0 is only a filler; the false after it says that no angle is requested, unlike
    // in GoToWithAngle.
    if (m_pCamera != nullptr)
        m_pCamera->StartGoTo(point, 0.0f, false, uTime, IGrxCamera::kModeNormal);
}

void ICamera::GoToWithAngle(const TVector2& point, float angle, uint32_t uTime)
{
    if (m_pCamera != nullptr)
        m_pCamera->StartGoTo(point, angle, true, uTime, IGrxCamera::kModeNormal);
}

bool ICamera::IsGoTo() const
{
    return m_pCamera != nullptr && m_pCamera->IsGoTo();
}

void ICamera::CenterOn(const TVector2& point)
{
    if (m_pCamera != nullptr)
        m_pCamera->CenterOn(point.x, point.y);
}

// Ownership passes to this call in either case, so the caller must not delete the objective or
// count on it afterwards.
void ICamera::SetObjective(IGrxCamera::ICameraObjective* pObjective)
{
    if (m_pCamera != nullptr)
        m_pCamera->SetObjective(pObjective);
    else
        delete pObjective;
}

void ICamera::ZoomIn(float amount)
{
    if (m_pCamera != nullptr)
        m_pCamera->ZoomIn(amount);
}

void ICamera::ZoomOut(float amount)
{
    if (m_pCamera != nullptr)
        m_pCamera->ZoomOut(amount);
}

void ICamera::ResetZoom()
{
    if (m_pCamera != nullptr)
        m_pCamera->ResetZoom();
}

void ICamera::SetLimits(const std::array<float, 6>& box)
{
    if (m_pCamera != nullptr)
        m_pCamera->SetLimits(box);
}

void ICamera::SetUseLimits(bool bUse)
{
    if (m_pCamera != nullptr)
        m_pCamera->SetUseLimits(bUse);
}

void ICamera::SetLimitsHoldView(bool bHold)
{
    if (m_pCamera != nullptr)
        m_pCamera->SetLimitsHoldView(bHold);
}

// The answer is true even without a camera, so it does not show that the setting was applied.
bool ICamera::SetAllowedMovement(uint32_t bits, bool bOn)
{
    if (m_pCamera != nullptr)
        m_pCamera->SetAllowedMovement(bits, bOn);
    return true;
}

// This bypasses the key flags, so the next movement key change or SetMoveSpeed replaces the
// direction given here.
void ICamera::SetMoveDirection(const TVector3& direction)
{
    if (m_pCamera != nullptr)
        m_pCamera->SetMoveDirection(direction);
}

TVector3 ICamera::GetMoveDirection() const
{
    return m_pCamera != nullptr ? m_pCamera->GetMoveDirection() : TVector3{0.0f, 0.0f, 0.0f};
}

// Without a camera the answer is the origin, which cannot be told from a real position there;
// IsInitialised makes the difference clear.
TVector3 ICamera::GetPosition() const
{
    return m_pCamera != nullptr ? m_pCamera->GetPosition() : TVector3{0.0f, 0.0f, 0.0f};
}

TVector3 ICamera::GetAngles() const
{
    return m_pCamera != nullptr ? m_pCamera->GetAngles() : TVector3{0.0f, 0.0f, 0.0f};
}

TVector3 ICamera::GetLookAtPoint() const
{
    return m_pCamera != nullptr ? m_pCamera->GetLookAtPoint() : TVector3{0.0f, 0.0f, 0.0f};
}

bool ICamera::PlayPath(const char* pszFile, int32_t relative, bool bSwitchOnEnd)
{
    return m_pCamera != nullptr && m_pCamera->PlayPath(pszFile, relative, bSwitchOnEnd);
}

bool ICamera::PlayPathEx(const char* pszFile, int32_t loop, int32_t referenceMode, bool bSwitchOnEnd)
{
    return m_pCamera != nullptr && m_pCamera->PlayPathEx(pszFile, loop, referenceMode, bSwitchOnEnd);
}

bool ICamera::IsNodeFlagSet() const
{
    return m_pCamera != nullptr && m_pCamera->IsPathPlaying();
}

void ICamera::FinishPath()
{
    if (m_pCamera != nullptr)
        m_pCamera->FinishPath();
}

// The stop goes directly to the camera node, while FinishPath goes through the game camera.
void ICamera::StopPath()
{
    if (CGrxFreeCamera* pNode = Node())
        pNode->StopPath();
}

CGrxFreeCamera* ICamera::Node() const
{
    return m_pCamera != nullptr ? m_pCamera->GetCameraNode() : nullptr;
}

// The virtual coordinates are scaled to back-buffer pixels first. Without a camera node the ray
// keeps a zero origin and a zero direction, so callers should be ready for a direction of no
// length.
ICamera::SScreenRay ICamera::UnprojectScreen(float x, float y) const
{
    SScreenRay ray;
    if (CGrxFreeCamera* pNode = Node())
        pNode->ScreenRay(x * GetScreenScaleX(), y * GetScreenScaleY(), false, ray.origin, ray.direction);
    return ray;
}

// The result is not scaled back to the virtual screen, so it must be divided by the screen scales
// before it can be given to UnprojectScreen. Without a node it is (0, 0), the same answer as for a
// point behind the camera.
TVector2 ICamera::ProjectToScreen(const TVector3& point) const
{
    CGrxFreeCamera* pNode = Node();
    return pNode != nullptr ? pNode->Project(point, 0) : TVector2{0.0f, 0.0f};
}

// Creation only builds the controller; the game camera itself appears in the start hook, when a
// scene and a main camera node are needed. The service pointer passes through void*, so each hook
// casts it back to exactly the ICamera type that was created.
void RegisterCameraService(SPlugins& plugins)
{
    SModeServiceHooks hooks;
    hooks.pfnCreate = []() -> void*
    {
        auto* pCamera = new ICamera();
        CTreeAttachment tree;
        tree.Attach(pCamera);
        return pCamera;
    };
    hooks.pfnStart = [](void* pService, const StrHandle&)
    {
        // A failed Init is passed on as false, and the log line is written only after a real
        // start.
        if (!static_cast<ICamera*>(pService)->Init())
            return false;
        platform::LogLine("camera: the game camera started");
        return true;
    };
    hooks.pfnClear = [](void* pService) { static_cast<ICamera*>(pService)->Shutdown(); };
    // The destructor calls Shutdown, so the camera is released even if the clear hook did not run
    // first.
    hooks.pfnDestroy = [](void* pService) { delete static_cast<ICamera*>(pService); };
    plugins.ModeService(EModeService::Camera) = hooks;
}
} // namespace game
