// CUIC_WrapText: a text list box whose lines come from word-wrapping a coded text to its width; the text
// is laid out again whenever the control is resized.
#pragma once

#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/framework/windows/WrapTextLayout.h"

class CUIC_WrapText : public CUIC_ListBoxText
{
public:
    struct sUICWrapTextInitParams : sUICListBoxInitParams
    {
        uint32_t GetKind() const override { return 22; }
        int32_t align = CWrapTextLayout::ALIGN_JUSTIFIED;
        StrHandle hText;
    };

    explicit CUIC_WrapText(CProc* pParent);

    bool Start(const CSBNode& params) override;
    void Resume() override;
    void OnChildMessage(sUIMsg& msg) override;
    bool Init(const sUICListBoxInitParams& params) override;
    void SetSize(int32_t iWidth, int32_t iHeight) override;
    StrHandle GetVisibleText(iListBoxObj* pItem, int32_t iFirst) override;

    /// Replaces every line with the text (a text-table key or a literal coded text). iAlign -1 takes the
    /// control's own; a colour colours every line; reset restores the control's font and scale first.
    void SetText(const StrHandle& hText, int32_t iAlign = -1, std::optional<uint32_t> colour = std::nullopt,
                 bool bReset = true);
    /// The list's scale for the lines laid out from now on (the shown text keeps its own until set again).
    void SetScale(float fScale);

    int32_t GetAlign() const { return m_Align; }
    bool IsJustified() const { return m_Layout.IsJustified(); }
    bool UsesZone() const { return m_bZonaSensible; }
    const StrHandle& GetRawText() const { return m_hRawText; }

private:
    CWrapTextLayout m_Layout;
    bool m_bZonaSensible = false;
    StrHandle m_hRawText;
    int32_t m_Align = CWrapTextLayout::ALIGN_JUSTIFIED;
};

/// Shows the text in a wrapped text or a one-line text control (a one-line value needs no box of margins
/// around it); false, and nothing done, for any other control or none.
bool ShowTextIn(CUIC* pControl, const StrHandle& hText);

/// Reads a wrapped-text block ("STYLE" first, then the list keys, "ALIGN" and "MSG"); false when the list
/// keys cannot be read.
bool ReadWrapTextParams(const CSBNode& node, CUIC_WrapText::sUICWrapTextInitParams& params);
