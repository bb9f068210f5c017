// CLoadingProgress: the loading screen's bar, moved through nested stages while modes and screens load.
#pragma once

#include "core/procs/LoadingProgress.h"

#include <cstdint>
#include <vector>

class ILoadingBar;

class CLoadingProgress final : public ILoadingProgress
{
public:
    /// The one instance, which start-proc lists drive once registered.
    static CLoadingProgress& Get();

    /// While inactive: takes the bar (null for none), empties the stages and makes the whole bar one stage.
    void Start(ILoadingBar* pBar);
    /// Ends the whole-bar stage, forgets the bar and the stages.
    void Stop();
    void SetProgress(float fPercent) override;
    void BeginStage(float fEndPercent) override;
    void EndStage() override;

    bool IsActive() const { return m_bActive; }
    ILoadingBar* GetBar() const { return m_pBar; }
    /// Percentage of the whole bar, 0 to 100.
    float GetPercent() const { return m_fPercent; }
    uint32_t GetStageCount() const { return static_cast<uint32_t>(m_Stages.size()); }

private:
    struct SStage
    {
        float fBase;
        float fEnd;
        float fSpan;
    };

    /// A percentage of the current stage as a percentage of the whole bar.
    float Map(float fPercent) const;

    ILoadingBar* m_pBar = nullptr;
    float m_fPercent = 0.0f;
    std::vector<SStage> m_Stages;
    bool m_bActive = false;
};
