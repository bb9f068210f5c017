// What the rain and sand renderers share: the fade of their density or opacity.
#pragma once

#include <cstdint>

namespace game
{
struct SWeatherFade
{
    float fTarget = 0.0f;
    float fRate = 0.0f; ///< per ms
    float fCountdown = 0.0f;
    bool bDone = true;

    /// Fades the value to the target over the time in ms; without a positive time the value is set at once
    /// rather than divided by zero or never reached.
    void Start(float& value, float target, float timeMs)
    {
        fTarget = target;
        if (!(timeMs > 0.0f))
        {
            value = target;
            fCountdown = 0.0f;
            fRate = 0.0f;
            bDone = true;
            return;
        }
        fCountdown = timeMs;
        fRate = (target - value) / timeMs;
        bDone = false;
    }

    /// Lands exactly on the target once the time has run out.
    void Step(float& value, float frameMs)
    {
        if (bDone)
            return;
        if (fCountdown > 0.0f)
        {
            fCountdown -= frameMs;
            value += frameMs * fRate;
        }
        if (fCountdown <= 0.0f)
        {
            value = fTarget;
            bDone = true;
        }
    }
};
} // namespace game
