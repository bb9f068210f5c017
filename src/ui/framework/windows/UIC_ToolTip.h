// CUIC_ToolTip: a text with a stretchable background that shows up beside the pointer once the pointer has
// rested for a delay, kept inside the virtual screen.
#pragma once

#include "ui/framework/controls/UIC_ImagenTileable.h"
#include "ui/framework/controls/UIC_Text.h"

class CUIC_ToolTip : public CUIC_Text
{
public:
    struct sUICToolTipInitParams : CUIC_Text::sUICTextInitParams
    {
        uint32_t GetKind() const override { return 20; }

        uint32_t uTimeToShowText = 0; ///< milliseconds
        uint32_t clrBackRect = 0xFFFFFFFF;
        CUIC_ImagenTileable::sUICImagenTileableInitParams fondoParams;
    };

    /// The tooltip's layer, whatever a screen asks.
    static constexpr int32_t kLayer = 7;

    explicit CUIC_ToolTip(CProc* pParent);
    ~CUIC_ToolTip() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Suspend() override;
    bool Init(const sUICToolTipInitParams& params);

    /// True arms the delay (only while the node runs); false hides text and background at once.
    void SetActive(bool bActive) override;
    /// Places at the point plus the offset, clamped to the screen by the background's size.
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    void SetLayer(int32_t iLayer) override;

    void SetText(const StrHandle& hText);
    /// Restarts a pending delay and moves to the pointer.
    void FollowPointer(int32_t iX, int32_t iY);
    /// Shows at the pointer, unless the text is empty.
    void Show();

    /// Arms the delay of the tooltip a button or a sensitive zone carries; other controls have none.
    static void SetActiveForward(CUIC* pControl);

    bool IsPending() const { return m_bIsActivePending; }
    uint32_t GetDelaySteps() const { return m_uTimeToShowText; }
    CUIC_ImagenTileable* GetBackground() const { return m_pBackImg; }

private:
    void SizeBackground(int32_t iWidth, int32_t iHeight);

    int32_t m_iXRes = 1024;
    int32_t m_iYRes = 768;
    int32_t m_DeltaPos[2] = {0, 0};
    CUIC_ImagenTileable* m_pBackImg = nullptr;
    bool m_bIsActivePending = false;
    uint32_t m_uTimeToShowText = 0;
    uint32_t m_uShowTextCounter = 0;
};

/// The text keys, "STYLE" (a tooltip style replaces the record; an unknown name fails), the text keys
/// again over it, "SHOW_TIME" and "IMAGEN_FONDO".
bool ReadToolTipParams(const CSBNode& node, CUIC_ToolTip::sUICToolTipInitParams& params);
