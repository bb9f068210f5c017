// The default environment record.
#include "app/builtins/DefaultEnvironment.h"

#include "app/builtins/BuiltinNames.h"
#include "app/builtins/LoadConstants.h"

// Returns a record by value with sky and fog both off; the sky offset, not set here, keeps the
// zeros of its member initialisers.
SEnvironmentRecord GetDefaultEnvironment()
{
    SEnvironmentRecord record;
    record.m_bSky = false;
    record.m_SkyModel = kSkyBoxModel;
    record.m_bFog = false;
    record.m_uFogColor = LoadArgb(255, 192, 161, 118);
    // With the planes below, 0.2 of the 54725 units between them is 10945.
    record.m_fFogStart = 0.2f;
    record.m_fFogEnd = 1.0f;
    record.m_fFogDensity = 0.6f;
    record.m_uBackColor = 0;
    record.m_fNear = 275.0f;
    record.m_fFar = 55000.0f;
    record.m_fFov = 1.2f;
    return record;
}

#include "platform/Safeguards.h"
