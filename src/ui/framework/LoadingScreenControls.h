// The loading screen's controls for the game-mode base proc, built through the child-control factory.
#pragma once

#include "app/procs/LoadingScreen.h"
#include "ui/framework/UICFactory.h"

class CLoadingScreenControls final : public ILoadingScreenControls
{
public:
    ~CLoadingScreenControls() override;
    bool Init(CProc* pOwner) override;
    bool CreateFromFile(const StrHandle& hFile) override;
    void SetLayer(uint32_t uLayer) override;
    /// The bitmap loader is a later control; without it there is no picture to show.
    bool ShowRandomPicture(StrHandle& hName) override;
    void SetActive(bool bActive) override;
    /// The discrete progress bar is a later control; none until then.
    ILoadingBar* FindProgressBar() override;
    void Reset() override;

    const game::UICFactory& GetFactory() const { return m_Factory; }

private:
    game::UICFactory m_Factory;
};
