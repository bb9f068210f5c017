// ICamera and IGrxCamera: the game camera controller and its engine camera as the interface's scripts drive
// them; the camera library attaches its controller under the ICamera type.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

/// The engine camera: its state and the camera path it plays.
class IGrxCamera
{
public:
    /// Everything needed to put the camera back where it was.
    struct SData
    {
        float afPosition[3] = {};
        float afTarget[3] = {};
        float fZoom = 0.0f;
        float fAngle = 0.0f;
    };

    virtual void GetState(SData& state) const = 0;
    virtual void SetState(const SData& state) = 0;
    /// The playing path's matrix becomes a translation.
    virtual void SetPathTransform(float fX, float fY, float fZ) = 0;
    virtual void SetPathSpeed(float fSpeed) = 0;
    virtual float GetPathFrameRate() const = 0;
    virtual uint32_t GetPathFrameCount() const = 0;

protected:
    ~IGrxCamera() = default;
};

/// The game camera controller.
class ICamera
{
public:
    virtual IGrxCamera* GetGrxCamera() = 0;
    virtual bool IsPlayingPath() const = 0;
    /// Puts a playing path at its end at once.
    virtual void FinishPath() = 0;
    virtual bool PlayPath(const StrHandle& hName, bool bRepeat, uint32_t uMode) = 0;
    virtual void GoTo(float fX, float fY, uint32_t uMs) = 0;
    virtual void GoToWithAngle(float fX, float fY, float fAngle, uint32_t uMs) = 0;
    virtual void ZoomIn(float fSteps) = 0;
    virtual void ZoomOut(float fSteps) = 0;
    virtual void ResetZoom() = 0;

protected:
    ~ICamera() = default;
};
