// What the weather cycle asks of the rain and sand renderers, and the factories that make them; tests put
// recording renderers in their place.
#pragma once

#include <memory>

namespace game
{
class IGroundSource;
class IOceanSurface;
struct TDefArena;
struct TDefLluvia;

class IRainRenderer
{
public:
    virtual ~IRainRenderer() = default;
    /// Takes the entry's parameters and starts the fade to its density over its fade time.
    virtual void SetParams(const TDefLluvia& entry) = 0;
    /// Fades to a fraction of the maximum density.
    virtual void FadeTo(float fFraction) = 0;
    virtual bool IsFaded() const = 0;
    virtual bool HasVisibleDrops() const = 0;
    virtual void SetEnabled(bool bOn) = 0;
    virtual bool IsEnabled() const = 0;
    /// The present density as a fraction of the maximum; 0 while the maximum is 0.
    virtual float GetDensityRatio() const = 0;
    virtual void SetWindDirection(float fRadians) = 0;
    virtual void SetWindSpeed(float fSpeed) = 0;
    virtual void Draw() = 0;
};

class ISandRenderer
{
public:
    virtual ~ISandRenderer() = default;
    /// Takes the entry's parameters and starts the fade to its opacity over its fade time.
    virtual void SetParams(const TDefArena& entry) = 0;
    virtual void FadeTo(float fOpacity) = 0;
    virtual void SetEnabled(bool bOn) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void Draw() = 0;
};

using FRainRendererFactory = std::unique_ptr<IRainRenderer> (*)(IGroundSource* pGround,
                                                                IOceanSurface* pOcean);
using FSandRendererFactory = std::unique_ptr<ISandRenderer> (*)(IGroundSource* pGround);

/// The renderers the game draws with.
std::unique_ptr<IRainRenderer> CreateRainRenderer(IGroundSource* pGround, IOceanSurface* pOcean);
std::unique_ptr<ISandRenderer> CreateSandRenderer(IGroundSource* pGround);
} // namespace game
