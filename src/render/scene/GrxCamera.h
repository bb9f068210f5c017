// Camera nodes (a free camera posed directly, a target camera aiming at a node), their projection, frustum
// and culling, and the renderer's camera stack.
#pragma once

#include "core/math/Frustum.h"
#include "core/messaging/ReceptorMsg.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxNode.h"
#include "render/scene/GrxTargetNode.h"

/// The part both camera classes share: viewport, lens, cached matrices and frustum.
class CGrxCameraNode : public CGrxNode, public CReceptorMsg
{
public:
    CGrxCameraNode();
    ~CGrxCameraNode() override;
    /// The node's name; the receiver name is CReceptorMsg::GetName.
    using CGrxNode::GetName;

    CAnimController* GetController() override { return m_pController; }
    /// Plays the path from its first to its last key, for ever when looping, else once. The mode is also the
    /// reference mode: 0 the first form of the keys, absolute; 1 the second form, relative to the camera's
    /// placement when the path starts; 2 relative to the fixed frame; 3 relative to the parent. False for a
    /// null or empty path.
    bool PlayPath(CGrxCameraPath* pPath, bool bLoop, uint32_t uMode);
    bool PlayPathOnce(CGrxCameraPath* pPath, uint32_t uMode) { return PlayPath(pPath, false, uMode); }
    /// Advances a playing path by the elapsed time.
    void AdvancePath(uint32_t elapsedMs);
    bool IsPlaying() const { return m_bPlaying; }
    /// Ends the path at once (its last key is shown at the next Apply).
    void FinishPath();
    /// Stops a playing path where it is: the camera keeps its present pose.
    void StopPath();
    float GetPathRate() const;
    /// The frame poses are relative to in reference mode 2 (a translation by (10000, 0, 5000) at first).
    void SetFixedFrame(const TMatrix4& frame);
    uint32_t GetReferenceMode() const { return m_uReferenceMode; }

    const TMatrix4* GetView();
    const TMatrix4* GetProjection();
    const TMatrix4* GetCameraMatrix();
    const TMatrix4* GetInverseProjection();
    const TMatrix4* GetViewProjection();
    float GetNear() const { return m_fNear; }
    float GetFar() const { return m_fFar; }
    float GetFov() const { return m_fFov; }
    /// World-space planes: far, near, left, right, top, bottom.
    const Frustum* GetFrustum();
    /// The view-space planes the world ones were made from.
    const Frustum* GetViewFrustum();
    /// kFrustumOutside, or the set of planes the volume straddles (0: inside).
    uint32_t ClassifySphere(const Sphere& sphere);
    uint32_t ClassifyBox(const COBB& box);
    virtual float GetRoll() = 0;
    virtual TVector3 GetDirection() = 0;
    void SetNear(float value);
    void SetFar(float value);
    /// Clamped into (0, pi): 0 or less gives 0.1, pi or more gives pi - 0.1.
    void SetFov(float value);
    virtual void SetPosition(const TVector3& position) = 0;

    /// Applies this camera and keeps a reference on the renderer's camera stack.
    void Push();
    /// Drops the top of the stack (and its reference) and applies the new top.
    void Pop();
    /// Sets the device's view, projection and (when it differs) viewport; makes this camera current.
    void Apply();
    virtual void SetViewport(const D3DVIEWPORT9& viewport);
    const D3DVIEWPORT9* GetViewport() const { return &m_viewport; }

    void InvalidateView();
    void InvalidateProjection();
    void InvalidateFrustum() { m_bFrustumValid = false; }
    void InvalidateAll();
    void Invalidate() override;

    void MoveForward(float distance);
    /// Mode 0: world x and z; mode 1: the camera's horizontal right and forward axes; others do nothing.
    void Move(float a, float b, int mode);
    /// Screen point at depth z (0 near, 1 far) in view space or, unless asked for view space, world space.
    TVector3 Unproject(float x, float y, float z, bool bViewSpace);
    /// Space 0: world point; 1: view-space point; others: already projected. Behind the camera: (0, 0).
    TVector2 Project(const TVector3& point, int space);
    /// Origin at depth 0 and the (unnormalised) direction to the point at depth 1.
    void ScreenRay(float x, float y, bool bViewSpace, TVector3& origin, TVector3& direction);

protected:
    /// Rebuilds m_view and m_cameraMatrix.
    virtual void UpdateView() = 0;
    /// Width and height that give the aspect ratio.
    virtual void GetAspectSize(float& width, float& height) = 0;
    virtual void MoveBy(const TVector3& offset) = 0;
    /// The fallback right/forward axes of a horizontal move when the camera looks straight up or down.
    virtual void FallbackAxes(TVector3& right, TVector3& forward) = 0;
    virtual float HorizontalEpsilon() const = 0;
    void UpdateProjection();
    void UpdateFrustum();
    /// A change of near, far or field of view: the free camera rebuilds projection and frustum only.
    virtual void LensChanged() = 0;
    /// Poses the camera from the controller's current keys of the playing path.
    virtual void FollowPath() = 0;
    /// Called by PlayPath before the reference mode changes.
    virtual void StartingPath(uint32_t uMode) { (void)uMode; }
    /// The frame the pose is relative to: identity in mode 0 and in mode 3 without a parent.
    virtual TMatrix4 ReferenceFrame();
    /// The path's two keys and blend factor; false when nothing plays.
    bool PathKeys(const SGrxCameraKey*& pFrom, const SGrxCameraKey*& pTo, float& t) const;

    CAnimController* m_pController;
    bool m_bPlaying = false;
    uint32_t m_uReferenceMode = 0;
    TMatrix4 m_fixedFrame;

    TMatrix4 m_view;
    TMatrix4 m_cameraMatrix;
    D3DVIEWPORT9 m_viewport{};
    float m_fNear = 1.0f;
    float m_fFar = 1000.0f;
    float m_fFov;

private:
    TMatrix4 m_projection;
    TMatrix4 m_viewProjection;
    TMatrix4 m_inverseProjection;
    Frustum m_frustum{};
    Frustum m_viewFrustum{};
    bool m_bFrustumValid = false;
    bool m_bViewValid = false;
    bool m_bProjectionValid = false;
    bool m_bViewProjectionValid = false;
};

/// Posed by position and angles (about x, y, z; roll third) or by an orientation and a position.
class CGrxFreeCamera final : public CGrxCameraNode
{
public:
    /// Registers under the decimal text of its address and has its controller report there.
    CGrxFreeCamera();
    void OnMessage(const sMsg* pMsg) override;

    float GetRoll() override;
    TVector3 GetDirection() override;
    void SetPosition(const TVector3& position) override;
    void SetViewport(const D3DVIEWPORT9& viewport) override;
    /// Where the camera sits: the translation of its camera matrix.
    const TVector3* GetWorldPosition() override;
    const TVector3* GetAngles();
    void SetAngles(const TVector3& angles);
    /// Overrides the viewport's width / height in the projection.
    void SetAspect(float aspect);
    void SetOrientation(const TQuaternion& orientation, const TVector3& position);
    CGrxNode* Clone(bool bDeep) override;

protected:
    void UpdateView() override;
    void GetAspectSize(float& width, float& height) override;
    void MoveBy(const TVector3& offset) override;
    void FallbackAxes(TVector3& right, TVector3& forward) override;
    float HorizontalEpsilon() const override { return 1e-6f; }
    void LensChanged() override;
    void FollowPath() override;
    void StartingPath(uint32_t uMode) override;
    TMatrix4 ReferenceFrame() override;

private:
    TMatrix4 m_storedFrame;
    bool m_bFinished = false;
    float m_fAspect = 1.0f;
    bool m_bAspectSet = false;
    bool m_bAnglesValid = true;
    TVector3 m_vAngles{};
    TVector3 m_vPosition{};
    bool m_bOrientationSet = false;
    TQuaternion m_orientation{0.0f, 0.0f, 0.0f, 1.0f};
    TVector3 m_vOrientationPosition{};
    TVector3 m_vPlacement{};
};

/// Looks from its own node towards a target node it owns (not a child).
class CGrxTargetCamera final : public CGrxCameraNode
{
public:
    CGrxTargetCamera();
    ~CGrxTargetCamera() override;

    /// Target cameras take no messages.
    void OnMessage(const sMsg* pMsg) override { (void)pMsg; }
    float GetRoll() override { return m_fRoll; }
    TVector3 GetDirection() override;
    void SetPosition(const TVector3& position) override;
    const TVector3* GetTargetPosition() { return m_pTarget->GetWorldPosition(); }
    CGrxNode* GetTarget() const { return m_pTarget; }
    void SetTarget(const TVector3& position);
    void SetRoll(float roll);
    /// Turns the camera about its target by Rx(x)·Ry(y): in world axes (mode 0) or view axes (mode 1).
    void OrbitTarget(float angleX, float angleY, int mode);
    /// Turns the target about the camera: by that rotation in view space (mode 0) or its inverse (mode 1).
    void TurnAroundCamera(float angleX, float angleY, int mode);
    /// Moves the camera to the point and the target by the same offset.
    void SetPositionKeepAim(const TVector3& position);
    void Refresh() override;
    CGrxNode* Clone(bool bDeep) override;
    /// The target node moved: view and frustum are built again.
    void OnTargetMoved() override;

protected:
    void UpdateView() override;
    void GetAspectSize(float& width, float& height) override;
    void MoveBy(const TVector3& offset) override;
    void FallbackAxes(TVector3& right, TVector3& forward) override;
    float HorizontalEpsilon() const override { return 0.0f; }
    void LensChanged() override { InvalidateAll(); }
    void FollowPath() override;

private:
    CGrxTargetNode* m_pTarget;
    float m_fRoll = 0.0f;
};

/// The camera applied last, or null.
CGrxCameraNode* GetCurrentCamera();
/// Releases every camera on the stack and forgets the current one (renderer shutdown, tests).
void ClearCameraStack();
