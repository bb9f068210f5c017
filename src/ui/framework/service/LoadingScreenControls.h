// The loading screen's controls for the game-mode base proc, built through the child-control factory.
#pragma once

#include "app/procs/LoadingScreen.h"
#include "ui/framework/service/UICFactory.h"

class CLoadingScreenControls final : public ILoadingScreenControls
{
public:
    ~CLoadingScreenControls() override;
    bool Init(CProc* pOwner) override;
    bool CreateFromFile(const StrHandle& hFile) override;
    void SetLayer(uint32_t uLayer) override;
    /// A random picture of the bitmap loader 'BMLO'; false without the loader or a picture.
    bool ShowRandomPicture(StrHandle& hName) override;
    void SetActive(bool bActive) override;
    /// The percentage bar 'BPLO', when the screen has one.
    ILoadingBar* FindProgressBar() override;
    void Reset() override;

    const game::UICFactory& GetFactory() const { return m_Factory; }

private:
    /// The loading progress drives the bar through this; it looks the bar up on every call because the
    /// tree may free the controls meanwhile.
    class CBarLink final : public ILoadingBar
    {
    public:
        explicit CBarLink(const game::UICFactory& factory) : m_Factory(factory) {}
        int32_t GetMaximum() const override;
        void SetPosition(int32_t iPosition) override;

    private:
        const game::UICFactory& m_Factory;
    };

    game::UICFactory m_Factory;
    CBarLink m_BarLink{m_Factory};
};
