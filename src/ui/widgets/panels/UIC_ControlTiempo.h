// CUIC_ControlTiempo: a text that counts seconds down from its activation, shows what remains and, when
// the time is over, tells its receiver and removes itself.
#pragma once

#include "ui/framework/controls/UIC_Text.h"

#include <cstdint>
#include <string>

class CUIC_ControlTiempo final : public CUIC_Text
{
public:
    explicit CUIC_ControlTiempo(CProc* pParent);
    ~CUIC_ControlTiempo() override = default;

    /// "TIEMPO" seconds (60 without it); false without the text's block "CONTROL".
    bool Start(const CSBNode& params) override;
    /// Activating restarts the count; neither way changes the control's flag or its text's visibility.
    void SetActive(bool bActive) override;
    void Update() override;

    /// The remaining seconds as the control writes them: "1:01:01", "01:00", "59", "05"; empty for 0.
    static std::string FormatRemaining(uint32_t uSeconds);

    uint32_t m_uTiempo = 0;
    uint32_t m_uStart = 0;
    uint32_t m_uRestante = 0;
};
