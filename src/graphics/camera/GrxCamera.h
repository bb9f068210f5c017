// IGrxCamera: the game camera, graphic object kind 12, driving the engine's main camera node with inertia,
// zoom, ground following, map limits, timed travels, following an objective and recorded camera paths.
#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Vector.h"
#include "graphics/scene/GrxObject.h"

#include <array>
#include <cstdint>

class CGrxCameraNode;
class CGrxFreeCamera;
class CGrxCameraPath;
class CRayPicker;
class CSBNode;
class CStream;
struct Frustum;

namespace game
{
class IGroundSource;

/// Exact component-wise comparison of two 2-D vectors.
bool Vec2Equal(const TVector2& a, const TVector2& b);
bool Vec2NotEqual(const TVector2& a, const TVector2& b);

class IGrxCamera : public CGrxObject
{
public:
    class ICameraObjective;

    enum EMode : int32_t
    {
        kModeNormal = 0,
        kModeGoTo = 2,
        kModeFollow = 3,
        kModePath = 4,
    };

    /// Bits of `allowedMov`.
    enum EAllowed : uint32_t
    {
        kAllowMovement = 1,
        kAllowRotation = 2,
        kAllowZoom = 4,
    };

    /// Smoothed movement: components ramp up together and decay every whole 50 ms period once released.
    struct SInertia
    {
        virtual ~SInertia() = default;
        /// Members in order, 4 bytes per number; false when the stream took less.
        virtual bool Write(CStream& stream) const;
        /// False, the record unchanged, on a short stream.
        virtual bool Read(CStream& stream);
        /// Advances the period count and both vectors towards the wanted directions.
        void Update(float dt, const TVector3& dirMov, const TVector3& dirRot);

        float fTime = 0.0f; ///< milliseconds towards the next 50 ms period
        TVector3 mov{};
        TVector3 rot{};
        float fFactorMov = 0.6f;
        float fAccelerationMov = 0.001f; ///< growth per millisecond; infinite means at once
        float fFactorRot = 0.6f;
        float fAccelerationRot = 0.001f;
        uint32_t uUpdates = 0; ///< whole 50 ms periods completed this frame
    };

    /// Zoom values are dimensionless: fMin the farthest view, fMax the closest.
    struct SZoom
    {
        virtual ~SZoom() = default;
        virtual bool Write(CStream& stream) const;
        virtual bool Read(CStream& stream);
        /// Moves fActual towards fDest; true while it was moving.
        bool Update(float dt);

        float fActual = 0.0f;
        float fDest = 0.0f;
        float fMin = -1.0f;
        float fMax = 0.5f;
        float fStepAdvance = 0.15f;
        float fSpeed = 0.002f; ///< per millisecond
        float fSpeedFactor = 0.5f;
        float fMinEffectiveSpeed = 0.25f;
    };

    /// A timed travel to a ground point on the real clock.
    struct SGoto
    {
        virtual ~SGoto() = default;
        /// Times, positions and angles 0, flags false, adaptation 10, next mode Normal.
        void Reset();

        uint32_t uTime = 0;
        uint32_t uActualTime = 0;
        uint32_t uTimeStamp = 0;
        TVector2 startPos{};
        TVector2 endPos{};
        float fAngleStart = 0.0f;
        float fAngleEnd = 0.0f;
        bool bMapLimitX = false;
        bool bMapLimitY = false;
        TVector2 target{};
        bool bUseAngle = false;
        float fAdaptationFactor = 10.0f;
        int32_t nextMode = kModeNormal;
    };

    /// The whole camera state.
    struct SData
    {
        virtual ~SData() = default;
        SData() = default;
        SData(const SData&) = default;
        SData& operator=(const SData&) = default;
        /// Everything from pos to fSamplingDist, inertia, zoom, then the debug, pivot, path-end flags and the
        /// travel speed factor; neither the mode, the travel nor the objective.
        virtual bool Write(CStream& stream) const;
        /// False, the record unchanged, on a short stream. Drops the objective pointer (the camera owns it).
        virtual bool Read(CStream& stream);

        int32_t mode = kModeNormal;
        TVector3 pos{};
        TVector3 angle{};
        TVector3 dirMov{};
        TVector3 dirRot{};
        TVector3 target{};
        std::array<float, 6> limits{};         ///< min x, y, z then max x, y, z
        std::array<float, 4> limitsModifier{}; ///< inward margins: left, top, right, bottom
        bool bUseLimits = false;
        bool bFreeCamera = true;
        bool bUseTerrain = false;
        bool bUseRealTime = true;
        uint32_t allowedMov = kAllowMovement | kAllowRotation | kAllowZoom;
        float fSpeedMov = 10.0f;
        float fSpeedRot = 0.0014835f;
        float fZoomBaseHeight = 0.0f;
        float fZoomMaxHeight = 0.0f;
        float fZoomMinHeight = 0.0f;
        float fMinHeight = 0.0f;
        float fHeight = 0.0f;
        float fZoomBaseFOV = 1.0f;
        float fZoomMaxFOV = 1.0f;
        float fZoomMinFOV = 1.0f;
        float fZoomVarFOV = 0.0f;
        float fZoomBasePitch = 0.6457718f;
        float fZoomMaxPitch = 0.6457718f;
        float fZoomMinPitch = 0.6457718f;
        float fZoomVarPitch = 0.0f;
        float fZoomPitch = 0.0f;
        float fZoomMaxSpeed = 0.5f;
        float fZoomMinSpeed = 0.5f;
        float fActualSpeed = 1.0f;
        float fHeightSpeed = 10.0f;
        float fHeightSpeedMinFactor = 0.0f;
        float fZoomBaseTargetPitch = 0.0f;
        float fZoomMaxTargetPitch = 0.0f;
        float fZoomMinTargetPitch = 0.0f;
        float fZoomTargetPitch = 0.0f;
        float fTargetPitchSpeed = 0.0f;
        float fTargetPitchSpeedMinFactor = 0.0f;
        float fTargetPitchSpeedSmoothAngle = 2.5f;
        float fTargetPitchSpeedSmoothMin = 0.05f;
        float fZoomBaseTargetDist = 2000.0f;
        float fZoomMaxTargetDist = 0.0f;
        float fZoomMinTargetDist = 0.0f;
        float fTargetDist = 2000.0f;
        uint32_t uSamples = 5;
        float fSamplingDist = 550.0f;
        SInertia inertia;
        SZoom zoom;
        SGoto goToTarget;
        bool bDrawDebug = false;
        bool bUsePivot = true;
        bool bSwitchModeOnEnd = true;
        ICameraObjective* pObjective = nullptr; ///< owned by the camera, never by a copy
        float fGoToSpeedFactor = 5.0f;
    };

    IGrxCamera() = default;
    ~IGrxCamera() override;

    // CGrxObject
    int32_t GetType() const override { return kGrxCamera; }
    const StrHandle& GetName() const override { return m_Name; }
    void SetVisible(bool) override {}
    bool IsVisible() const override { return true; }
    void Update() override;
    void ReleaseResources() override;
    void ApplyColour(const SGrxColour&) override {}
    void ApplyAlpha(float, bool, bool) override {}
    virtual CGrxFreeCamera* GetCameraNode() const { return m_pNode; }

    /// Attaches the node (one reference) and names the camera; false for a null node.
    bool Init(CGrxFreeCamera* pNode);
    /// The frame's step with a given frame time in milliseconds (Update takes it from the game clock).
    void UpdateFrame(float dt);
    void ReadDefinition(const CSBNode& node);
    bool SetMode(int32_t mode, bool bApply);
    int32_t GetMode() const { return m_data.mode; }

    void SetFreeCamera(bool bFree) { m_data.bFreeCamera = bFree; }
    void SetUseLimits(bool bUse) { m_data.bUseLimits = bUse; }
    void SetLimits(const std::array<float, 6>& box) { m_data.limits = box; }
    /// Held, the limits bound the ground the camera shows rather than where it stands: the ground under the
    /// middle of each screen edge is kept inside the box (on the plane of its lowest y), and along an axis
    /// where the box is narrower than that view the camera is held with the box's middle as near the middle
    /// of the screen as both edges, outside the box, allow. A camera whose edges do not all look down at the
    /// ground keeps to the box itself.
    void SetLimitsHoldView(bool bHold) { m_bLimitsHoldView = bHold; }
    bool GetLimitsHoldView() const { return m_bLimitsHoldView; }
    /// Sets or clears the bits; the new bits.
    uint32_t SetAllowedMovement(uint32_t bits, bool bOn);
    void SetGroundSource(const IGroundSource* pGround) { m_pGround = pGround; }
    const IGroundSource* GetGroundSource() const { return m_pGround; }
    void SetPicker(CRayPicker* pPicker) { m_pPicker = pPicker; }
    CRayPicker* GetPicker() const { return m_pPicker; }

    void SetMoveDirection(const TVector3& direction) { m_data.dirMov = direction; }
    const TVector3& GetMoveDirection() const { return m_data.dirMov; }
    void SetRotateDirection(const TVector3& direction) { m_data.dirRot = direction; }

    void ZoomIn(float amount);
    void ZoomOut(float amount);
    void ResetZoom();

    // Travels, following and paths.
    void StartGoTo(const TVector2& target, float angle, bool bUseAngle, uint32_t uTime, int32_t nextMode);
    void StopGoTo();
    bool IsGoTo() const { return m_data.mode == kModeGoTo; }
    /// Takes ownership; a second objective for the same identity is deleted and the first kept.
    void SetObjective(ICameraObjective* pObjective);
    ICameraObjective* GetObjective() const { return m_data.pObjective; }
    /// Plays the file's camera path once; relative 1 plays it from the camera's present placement. False
    /// when the file gives no path (the camera still enters Path mode).
    bool PlayPath(const char* pszFile, int32_t relative, bool bSwitchOnEnd);
    /// Loop non-zero repeats; reference mode 0 absolute, 1 relative to the present placement, 2 relative to
    /// the matrix of SetPathReference.
    bool PlayPathEx(const char* pszFile, int32_t loop, int32_t referenceMode, bool bSwitchOnEnd);
    void SetPathSpeed(float factor);
    bool IsPathPlaying() const;
    void FinishPath();
    void SetPathReference(const TMatrix4& reference);
    /// The playing path's length in milliseconds at its frame rate; 0 without one.
    float GetPathLength() const;
    uint32_t GetPathFrameCount() const;

    void CenterOn(float x, float z);
    TVector3 GetPosition() const;
    TVector3 GetAngles() const;
    const Frustum* GetFrustum() const;
    TVector3 GetLookAtPoint() const;
    void GetState(SData& out) const;
    void SetState(const SData& state);
    void ClearInertia();

    // The per-frame steps, open for tests and benchmarks.
    void UpdateNormal(float dt);
    void UpdateGoTo(float dt);
    void UpdateFollow(float dt);
    void UpdatePath(float dt);
    void FreeMove(float dt);
    void PivotMove(float dt);
    void ApplyZoom();
    void RefreshFovBase();
    bool ApplyLimits();
    void ClampToLimits(float& x, float& z) const;
    void AdaptHeight(bool bSmooth, float dt);
    void AdaptPitch(bool bSmooth, float dt);
    float SampleGroundHeight(const TVector3& centre, float distance, uint32_t n) const;
    bool PickGroundHeight(const TVector3& position, float& height) const;
    float GetTargetElevation() const;
    void UpdateListener();

    const SData& GetData() const { return m_data; }
    /// Direct access for tests and the controller's tuning; the zoom-derived members follow ApplyZoom.
    SData& GetDataForWriting() { return m_data; }
    CGrxCameraPath* GetPathResource() const { return m_pPath; }

private:
    void DeleteObjective();
    void ReleasePath();
    /// Stops the node's path where it is, when one plays.
    void StopNodePath();
    bool StartPath(const char* pszFile, bool bLoop, uint32_t uReferenceMode, bool bSwitchOnEnd);
    /// The node's forward axis without its vertical part, normalised; the yaw's direction when level.
    TVector3 HorizontalForward() const;
    void PlaceAt(const TVector3& position);
    /// The ground under the middle of each screen edge, from the camera's place (x and z): the least and
    /// the greatest of each, and the ground under the middle of the screen. False when an edge does not look
    /// down at the limits' ground.
    bool GetViewSpan(float& minX, float& maxX, float& minZ, float& maxZ, TVector2& centre) const;
    /// Steps the inertia and moves by it; the turn the keys ask for this frame.
    TVector3 MoveWithInertia(float dt);

    CGrxFreeCamera* m_pNode = nullptr;
    StrHandle m_Name;
    CGrxCameraPath* m_pPath = nullptr;
    SData m_data;
    const IGroundSource* m_pGround = nullptr;
    CRayPicker* m_pPicker = nullptr;
    float m_fPathCarryMs = 0.0f; ///< path time below a whole millisecond, kept for the next frame
    bool m_bLimitsHoldView = false;
};
} // namespace game
