// A screen in front of the real input service behind a headless 1024 by 768 main window: tests inject
// window events (moves, buttons, wheel, keys) and read the UI messages that reach the screen's owner.
#pragma once

#include "FakeSound.h"
#include "UIFixture.h"
#include "ui/framework/ports/UIInputAdapter.h"

#include <memory>
#include <vector>

/// One UI message as the screen's owner received it.
struct SReceived
{
    uint32_t uMsg = 0;
    uint32_t uSender = 0;
    int32_t a[6] = {}; ///< parameters 1 to 6
};

class CRecordingOwner final : public IUIOwner
{
public:
    void OnUIMessage(sUIMsg& msg) override
    {
        SReceived received{msg.uMsg, msg.uSender};
        for (uint32_t i = 0; i < 6; ++i)
            received.a[i] = static_cast<int32_t>(msg.Param(i + 1));
        m_Received.push_back(received);
        if (m_OnMessage)
            m_OnMessage(msg);
    }
    std::vector<SReceived> m_Received;
    std::function<void(sUIMsg&)> m_OnMessage;
};

// SDL's button numbers.
inline constexpr int kLeftButton = 1;
inline constexpr int kMiddleButton = 2;
inline constexpr int kRightButton = 3;

class PointerFixture : public UIFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A control of the key added to the screen from the block text and activated; null when it did not
    /// start (the screen leaves it out).
    template <class T> T* Add(const char* key, const std::string& block, const char (&id)[5] = "BOTN")
    {
        CUIC* pControl = m_pScreen->AddControl(StrHandle(key), FourCC(id), ParseSbText(block));
        if (pControl == nullptr || pControl->IsDead())
            return nullptr;
        pControl->SetActive(true);
        m_pInputAdapter->UpdateHover();
        return dynamic_cast<T*>(pControl);
    }

    // Each helper injects one window event and pumps it through the window procedure.
    void Move(int x, int y);
    /// Presses are half a second apart, so no two make a double click unless asked.
    void Press(int button, int x, int y);
    void Release(int button, int x, int y);
    void Click(int button, int x, int y);
    void DoubleClick(int button, int x, int y);
    void Wheel(int notches);
    void Key(bool bDown, int scancode, int keycode, uint16_t modifiers, bool bRepeat = false);
    /// Logic steps of the process tree.
    void Step(uint32_t uSteps);

    /// The message numbers received since the last look, then forgotten.
    std::vector<uint32_t> Numbers();
    /// The messages received since the last look, then forgotten.
    std::vector<SReceived> Take();

    CRecordingOwner m_Owner;
    CRecordingSound m_Sound{[this] { return m_iNow; }};
    std::unique_ptr<CUIInputAdapter> m_pInputAdapter;
    CUI* m_pScreen = nullptr;

private:
    void Pump();
};
