// CLoadingProgress: nested stages mapped onto one bar, and the frames drawn while loading blocks the loop;
// also the maker of loading-screen control sets.
#include "app/procs/LoadingScreenProgress.h"

#include "app/plugins/Plugins.h"
#include "app/procs/LoadingScreen.h"

#include <algorithm>

// Maps progress reported inside nested stages onto one bar and draws a frame at each step. Start
// opens a stage covering the whole bar, BeginStage and EndStage nest further ones within it, and
// SetProgress moves the bar within the innermost. Calls outside Start and Stop do nothing.
ILoadingScreenControls* CreateLoadingScreenControls()
{
    const auto pfnCreate = Plugins().pfnCreateLoadingScreenControls;
    return pfnCreate != nullptr ? pfnCreate() : nullptr;
}

CLoadingProgress& CLoadingProgress::Get()
{
    static CLoadingProgress s_Progress;
    return s_Progress;
}

void CLoadingProgress::Start(ILoadingBar* pBar)
{
    if (m_bActive)
        return;
    m_pBar = pBar;
    m_fPercent = 0.0f;
    m_Stages.clear();
    m_bActive = true;
    BeginStage(100.0f);
}

void CLoadingProgress::Stop()
{
    if (!m_bActive)
        return;
    EndStage();
    m_Stages.clear();
    m_Stages.shrink_to_fit();
    m_pBar = nullptr;
    m_bActive = false;
}

float CLoadingProgress::Map(float fPercent) const
{
    if (m_Stages.empty())
        return fPercent;
    const SStage& stage = m_Stages.back();
    // With the bar at 20, BeginStage(60) gives base 20 and span 40, so 50 percent of that stage
    // maps to 20 + 0.5 * 40 = 40.
    return stage.fBase + fPercent * 0.01f * stage.fSpan;
}

void CLoadingProgress::SetProgress(float fPercent)
{
    if (!m_bActive || m_pBar == nullptr)
        return;
    m_fPercent = std::clamp(Map(fPercent), 0.0f, 100.0f);
    m_pBar->SetPosition(static_cast<int32_t>(m_fPercent * 0.01f * static_cast<float>(m_pBar->GetMaximum())));
    if (const auto pfnRenderFrame = Plugins().pfnRenderLoadingFrame)
        pfnRenderFrame(true);
}

void CLoadingProgress::BeginStage(float fEndPercent)
{
    if (!m_bActive)
        return;
    const float fBase = m_fPercent;
    // The end is mapped through the enclosing stage, so it must be computed before the push.
    const float fEnd = Map(fEndPercent);
    m_Stages.push_back({fBase, fEnd, fEnd - fBase});
    SetProgress(0.0f);
}

void CLoadingProgress::EndStage()
{
    if (!m_bActive || m_Stages.empty())
        return;
    // Filling the stage before the pop leaves m_fPercent at its end, where the next stage begins.
    SetProgress(100.0f);
    m_Stages.pop_back();
}

#include "platform/Safeguards.h"
