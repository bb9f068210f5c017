// ICamera: the camera controller every game mode holds, which owns the game camera for the mode's lifetime,
// turns held keys into its movement and rotation directions and forwards every other request to it.
#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Vector.h"
#include "graphics/camera/GrxCamera.h"

#include <array>
#include <cstdint>

class CSBNode;
struct SPlugins;

namespace game
{
class CGrxScene;

class ICamera
{
public:
    /// The key flags: movement keys in the low byte, rotation keys in the second.
    enum EKeyFlag : uint32_t
    {
        kKeyForward = 0x1,
        kKeyBack = 0x2,
        kKeyRight = 0x4,
        kKeyLeft = 0x8,
        kKeyUp = 0x10,
        kKeyDown = 0x20,
        kKeyTurnRight = 0x100, ///< yaw grows
        kKeyTurnLeft = 0x200,
        kKeyTiltUp = 0x400, ///< pitch shrinks: a positive pitch looks down
        kKeyTiltDown = 0x800,
        kKeyModeA = 0x1000, ///< mode keys: kept only while m_Mode is 2
        kKeyModeB = 0x2000,
    };

    /// A stored camera description; nothing fills them yet.
    struct TDescCamera
    {
        TVector3 m_Pos{};
        TVector3 m_Angle{};
        float m_ZNear = 0.0f;
        float m_ZFar = 0.0f;
        float m_FOV = 0.0f;
        float m_Length = 0.0f;
        bool m_bFreeCamera = false;
        bool m_bInit = false;
    };

    /// The world ray under a screen point: the point at depth 0 and the vector to the point at depth 1.
    struct SScreenRay
    {
        TVector3 origin{};
        TVector3 direction{};
    };

    ICamera() = default;
    ~ICamera();
    ICamera(const ICamera&) = delete;
    ICamera& operator=(const ICamera&) = delete;

    /// Shuts down any camera first, then creates the game camera through the scene manager on the
    /// environment's main camera node, in Normal mode with no keys held. False, with nothing created, when
    /// there is no scene manager, no main camera node or no creator for the camera kind.
    bool Init();
    /// Gives the camera back to the scene manager; nothing when not initialised.
    void Shutdown();
    bool IsInitialised() const { return m_bInit; }
    /// The game camera, null while not initialised.
    IGrxCamera* GetGrxCamera() const { return m_pCamera; }

    /// Clears the held keys (they must be pressed again) and reads the camera keys of the node.
    void ReadDefinition(const CSBNode& node);
    void SetMoveKeyFlag(uint32_t bits, bool bOn);
    void SetRotateKeyFlag(uint32_t bits, bool bOn);
    void SetModeKeyFlag(uint32_t bits, bool bOn);
    uint32_t GetKeyFlags() const { return m_uKeyFlags; }
    /// Releases every key and stops the camera at once in Normal mode, ending any travel or follow.
    void StopMovement();

    /// The speed the camera-speed game option stands for: 0 to 9 give 0.25 + value / 6; others none (false).
    static bool SpeedFromOption(int32_t value, float& fSpeed);
    /// The camera-speed game option: every movement component takes its speed; other values change nothing
    /// (false).
    bool SetSpeedOption(int32_t value);
    /// Every movement component takes the speed.
    void SetMoveSpeed(float fSpeed);
    /// Both turning speeds (pitch and yaw) take the speed.
    void SetRotateSpeed(float fSpeed);
    const TVector3& GetVelMovCamera() const { return m_VelMovCamera; }
    const TVector3& GetVelRotCamera() const { return m_VelRotCamera; }

    /// A time of 0 lets the camera derive the duration from the distance.
    void GoTo(const TVector2& point, uint32_t uTime);
    void GoToWithAngle(const TVector2& point, float angle, uint32_t uTime);
    bool IsGoTo() const;
    void CenterOn(const TVector2& point);
    /// The camera takes ownership; without a camera the objective is deleted.
    void SetObjective(IGrxCamera::ICameraObjective* pObjective);
    void ZoomIn(float amount);
    void ZoomOut(float amount);
    void ResetZoom();
    void SetLimits(const std::array<float, 6>& box);
    void SetUseLimits(bool bUse);
    /// IGrxCamera::SetLimitsHoldView.
    void SetLimitsHoldView(bool bHold);
    bool SetAllowedMovement(uint32_t bits, bool bOn);
    void SetMoveDirection(const TVector3& direction);
    TVector3 GetMoveDirection() const;
    TVector3 GetPosition() const;
    TVector3 GetAngles() const;
    TVector3 GetLookAtPoint() const;

    /// Camera paths: relative 1 plays from the camera's present placement.
    bool PlayPath(const char* pszFile, int32_t relative, bool bSwitchOnEnd);
    /// Loop non-zero repeats; reference mode 0 absolute, 1 relative to the present placement, 2 relative to
    /// the camera's path reference.
    bool PlayPathEx(const char* pszFile, int32_t loop, int32_t referenceMode, bool bSwitchOnEnd);
    /// True while a camera path plays.
    bool IsNodeFlagSet() const;
    void FinishPath();
    /// Stops the path where it is.
    void StopPath();

    /// The ray under a point of the 1024 x 768 virtual screen.
    SScreenRay UnprojectScreen(float x, float y) const;
    /// The point in back-buffer pixels; (0, 0) behind the camera.
    TVector2 ProjectToScreen(const TVector3& point) const;

    int32_t GetMode() const { return m_Mode; }
    float GetVelVarFOV() const { return m_VelVarFOV; }
    const TDescCamera& GetStatus(uint32_t index) const { return m_Status[index % m_Status.size()]; }

private:
    void UpdateMoveDirection();
    void UpdateRotateDirection();
    CGrxFreeCamera* Node() const;

    IGrxCamera* m_pCamera = nullptr;
    CGrxScene* m_pScene = nullptr; ///< the scene manager that made the camera
    uint32_t m_uKeyFlags = 0;
    int32_t m_Mode = 0; ///< 2 would let the mode keys through; nothing sets it
    TVector3 m_VelMovCamera{1.0f, 1.0f, 1.0f};
    TVector3 m_VelRotCamera{1.0f, 1.0f, 1.0f};
    float m_VelVarFOV = 0.00008727f; ///< 0.005 degrees; kept, unused
    std::array<TDescCamera, 3> m_Status{};
    bool m_bInit = false;
};

/// Fills the game-mode base proc's camera slot: built and attached under the ICamera key with the base proc,
/// started with Init, cleared with Shutdown.
void RegisterCameraService(SPlugins& plugins);
} // namespace game
