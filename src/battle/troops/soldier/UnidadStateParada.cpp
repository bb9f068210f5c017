#include "battle/troops/soldier/UnidadStateParada.h"

#include "battle/troops/soldier/UnidadBase.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/Random.h"

namespace
{
bool IsGunCrew(const CUnidadBase& unidad)
{
    return unidad.m_svcDatosUnidad.m_ClaseTropa == kClaseArtilleria;
}
} // namespace

void UnidadState_Parada::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* /*pParams*/)
{
    CUnidadBase& unidad = *m_UnidadAI;
    if (IsGunCrew(unidad) && unidad.HasAnimation(kAnimDejar) && !unidad.IsAnimationPlaying(kAnimDescansar1) &&
        !unidad.IsAnimationPlaying(kAnimDisparar) && !unidad.IsAnimationPlaying(kAnimDejar))
    {
        m_WaitFrames = unidad.GetAnimationLength(kAnimDejar);
        unidad.PlayAnimationDefault(kAnimDejar, 0.0f, true);
        m_FrameCount = 0;
        m_SubCase = 2;
        return;
    }
    m_nLoopsLeft = 0;
    m_bExternalAni = false;
    m_ExternalAniID = 0;
    m_ExternalStartFrame = 0.0f;
    Rest(kAnimDescansar1);
    m_SubCase = 0;
}

void UnidadState_Parada::Rest(int32_t anim)
{
    CUnidadBase& unidad = *m_UnidadAI;
    if (IsGunCrew(unidad))
    {
        unidad.PlayAnimationDefault(anim, RandomFloat(), true);
        return;
    }
    float start = 0.0f;
    if (anim == kAnimDescansar1)
    {
        const float r = RandomFloat();
        const auto n = static_cast<uint32_t>(RandomRange(4, 20));
        const uint32_t length = unidad.GetAnimationLength(anim);
        // A soldier without a model has no lengths: he waits no time at all.
        const float span = length > 0 ? static_cast<float>(length - 1) * r : 0.0f;
        m_WaitFrames = n * static_cast<uint32_t>(span);
        start = r;
    }
    else
        m_WaitFrames = unidad.GetAnimationLength(anim);
    m_FrameCount = 0;
    unidad.PlayAnimationDefault(anim, start, true);
}

bool UnidadState_Parada::CountTo(uint32_t limit)
{
    return ++m_FrameCount >= limit;
}

void UnidadState_Parada::Update()
{
    CUnidadBase& unidad = *m_UnidadAI;
    switch (m_SubCase)
    {
    case 1:
        if (CountTo(m_WaitFrames))
        {
            Rest(kAnimDescansar1);
            m_SubCase = 0;
        }
        return;
    case 2:
        if (CountTo(m_WaitFrames > 0 ? m_WaitFrames - 1 : 0))
        {
            Rest(kAnimDescansar1);
            m_SubCase = 0;
        }
        return;
    default:
        break;
    }
    if (m_bExternalAni)
    {
        if (CountTo(m_WaitFrames))
        {
            if (m_nLoopsLeft > 0)
            {
                --m_nLoopsLeft;
                m_FrameCount = 0;
                unidad.PlayAnimationDefault(m_ExternalAniID, m_ExternalStartFrame, false);
            }
            else
                m_bExternalAni = false;
        }
        return;
    }
    if (IsGunCrew(unidad))
        return;
    if (CountTo(m_WaitFrames))
    {
        Rest(unidad.GetIdleAnim());
        m_SubCase = 1;
    }
}

float UnidadState_Parada::PlayExternal(int32_t anim, int32_t loops)
{
    if (loops <= 0)
        return 0.0f;
    CUnidadBase& unidad = *m_UnidadAI;
    m_bExternalAni = true;
    m_nLoopsLeft = loops - 1;
    const float r = RandomFloat();
    m_ExternalStartFrame = r;
    m_ExternalAniID = anim;
    unidad.PlayAnimationDefault(anim, r, true);
    m_FrameCount = 0;
    m_WaitFrames = unidad.GetAnimationLength(anim);
    const uint32_t fps = GetGameTimer().GetRate();
    return fps > 0 ? static_cast<float>(m_WaitFrames) * static_cast<float>(loops) / static_cast<float>(fps)
                   : 0.0f;
}

bool UnidadState_Parada::StopExternalLoop()
{
    if (m_bExternalAni)
        m_nLoopsLeft = 0;
    return m_bExternalAni;
}

#include "platform/Safeguards.h"
