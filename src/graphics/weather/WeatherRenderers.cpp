// The game's rain and sand renderers behind the weather cycle's interfaces.
#include "graphics/weather/WeatherRenderers.h"

#include "graphics/weather/GrxArena.h"
#include "graphics/weather/GrxLluvia.h"

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Puts two drawing classes behind the weather cycle's interfaces, so that the cycle never sees the
// concrete CGrxLluvia or CGrxArena. Each wrapper holds its renderer by value and passes every call
// straight on, keeping no state of its own. The factories at the end are the only way to get at
// the wrappers, which stay private to this file.
class CRainRenderer final : public IRainRenderer
{
public:
    CRainRenderer(IGroundSource* pGround, IOceanSurface* pOcean) : m_Rain(pGround, pOcean) {}

    void SetParams(const TDefLluvia& entry) override { m_Rain.SetParams(entry); }
    void FadeTo(float fFraction) override { m_Rain.FadeTo(fFraction); }
    bool IsFaded() const override { return m_Rain.IsFaded(); }
    bool HasVisibleDrops() const override { return m_Rain.HasVisibleDrops(); }
    void SetEnabled(bool bOn) override { m_Rain.SetEnabled(bOn); }
    bool IsEnabled() const override { return m_Rain.IsEnabled(); }
    float GetDensityRatio() const override { return m_Rain.GetDensityRatio(); }
    void SetWindDirection(float fRadians) override { m_Rain.SetWindDirection(fRadians); }
    void SetWindSpeed(float fSpeed) override { m_Rain.SetWindSpeed(fSpeed); }
    void Draw() override { m_Rain.Draw(); }

private:
    CGrxLluvia m_Rain;
};

// The sand counterpart needs the ground only; unlike the rain it is given no ocean surface.
class CSandRenderer final : public ISandRenderer
{
public:
    explicit CSandRenderer(IGroundSource* pGround) : m_Sand(pGround) {}

    void SetParams(const TDefArena& entry) override { m_Sand.SetParams(entry); }
    void FadeTo(float fOpacity) override { m_Sand.FadeTo(fOpacity); }
    void SetEnabled(bool bOn) override { m_Sand.SetEnabled(bOn); }
    bool IsEnabled() const override { return m_Sand.IsEnabled(); }
    void Draw() override { m_Sand.Draw(); }

private:
    CGrxArena m_Sand;
};
} // namespace

// The caller owns the result and may destroy it through the interface, whose destructor is
// virtual. The signature has to match FRainRendererFactory, so that another factory can take its
// place.
std::unique_ptr<IRainRenderer> CreateRainRenderer(IGroundSource* pGround, IOceanSurface* pOcean)
{
    return std::make_unique<CRainRenderer>(pGround, pOcean);
}

std::unique_ptr<ISandRenderer> CreateSandRenderer(IGroundSource* pGround)
{
    return std::make_unique<CSandRenderer>(pGround);
}
} // namespace game
