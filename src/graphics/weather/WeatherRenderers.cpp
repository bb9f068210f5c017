// The game's rain and sand renderers behind the weather cycle's interfaces.
#include "graphics/weather/WeatherRenderers.h"

#include "platform/Safeguards.h"

namespace game
{
std::unique_ptr<IRainRenderer> CreateRainRenderer(IGroundSource*, IOceanSurface*)
{
    return nullptr;
}

std::unique_ptr<ISandRenderer> CreateSandRenderer(IGroundSource*)
{
    return nullptr;
}
} // namespace game
