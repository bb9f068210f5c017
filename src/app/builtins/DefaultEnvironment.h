// The environment record (sky, fog, camera planes) and the default that holds from start-up until a mode
// applies its own.
#pragma once

#include <cstdint>
#include <string>

struct SEnvironmentRecord
{
    bool m_bSky = false;
    std::string m_SkyModel;
    float m_vSkyOffset[3] = {0.0f, 0.0f, 0.0f};
    bool m_bFog = false;
    uint32_t m_uFogColor = 0; ///< ARGB
    /// Fog start and end as fractions of the distance between the near and far planes.
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 0.0f;
    float m_fFogDensity = 0.0f; ///< kept in the record; applying it does not use it
    uint32_t m_uBackColor = 0;  ///< ARGB; kept in the record; applying it does not use it
    float m_fNear = 0.0f;
    float m_fFar = 0.0f;
    float m_fFov = 0.0f; ///< radians
};

SEnvironmentRecord GetDefaultEnvironment();
