// CUIC_ZonaSensible: an invisible rectangle registered with the input service that turns each input event
// into the UI message of the same number, with an optional tooltip that follows the pointer.
#pragma once

#include "ui/framework/windows/UIC_ToolTip.h"

class CUIC_ZonaSensible : public CUIC
{
public:
    struct sUICZonaSensibleInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 21; }

        SUIRect rZona;
        uint32_t uEventos = 0;
        bool bDBClickAsRelease = false;
        bool bCaptureKeys = false;
        bool bUseToolTip = false;
        CUIC_ToolTip::sUICToolTipInitParams toolTipParams;
    };

    /// Every pointer event ("MOUSE").
    static constexpr uint32_t kMouseEvents = 0x1FFF7;
    /// Key down and key up ("KEYS").
    static constexpr uint32_t kKeyEvents = 0x300000;
    /// The double clicks of the three buttons.
    static constexpr uint32_t kDoubleClickEvents = 0x4440;

    explicit CUIC_ZonaSensible(CProc* pParent);
    ~CUIC_ZonaSensible() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// Registers the zone disabled; it takes input once activated while running. A tooltip that cannot be
    /// made fails it.
    bool Init(const sUICZonaSensibleInitParams& params);

    void SetActive(bool bActive) override;
    /// Moves the top-left corner, keeping the size; hides the tooltip.
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_Rect.left; }
    int32_t GetY() const override { return m_Rect.top; }
    int32_t GetWidth() const override { return m_Rect.right - m_Rect.left; }
    int32_t GetHeight() const override { return m_Rect.bottom - m_Rect.top; }
    void SetLayer(int32_t iLayer) override;

    void SetRect(const SUIRect& rect);
    void SetSize(int32_t iWidth, int32_t iHeight);
    void EnableDoubleClicks();
    void SetToolTipText(const StrHandle& hText);

    const SUIRect& GetRect() const { return m_Rect; }
    CUIC_ToolTip* GetToolTip() const { return m_pToolTip; }

    bool m_bDBClickAsRelease = false;
    bool m_bCaptureKeys = false;

protected:
    bool OnInputEvent(const SUIInputEvent& event) override;

private:
    void UpdateArea();
    void SetInputEnabled(bool bEnabled);

    SUIRect m_Rect;
    CUIC_ToolTip* m_pToolTip = nullptr;
};

/// Base keys, "EVENTOS" (none: every pointer event), "RECT", "DBCLICK_AS_RELEASE", "CAPTURE_KEYS",
/// "TOOL_TIP".
bool ReadZonaSensibleParams(const CSBNode& node, CUIC_ZonaSensible::sUICZonaSensibleInitParams& params);
