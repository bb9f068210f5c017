// CUIC_ListBoxText: a list box whose lines are text controls made in the list's font, scale, colours and
// shadow, with the list's font kept loaded for measuring.
#pragma once

#include "ui/framework/windows/UIC_ListBox.h"

#include <optional>

class CUIC_ListBoxText : public CUIC_ListBox
{
public:
    explicit CUIC_ListBoxText(CProc* pParent);
    ~CUIC_ListBoxText() override;

    void Stop() override;
    bool Init(const sUICListBoxInitParams& params) override;
    void RemoveAll() override;
    bool RefreshItem(iListBoxObj* pItem, int32_t iIndex) override;

    /// Answers the new line's key. Without a colour the line takes the list's normal colour.
    int32_t AddText(const StrHandle& hText, bool bFollow, std::optional<uint32_t> colour = std::nullopt,
                    int32_t iAlign = 0);
    /// Indexes outside the lines change nothing.
    void SetLineText(const StrHandle& hText, int32_t iIndex);

    /// The loaded font the lines are measured in, -1 without one.
    int32_t GetMeasureFont() const { return m_iFont; }
    float GetMeasureScale() const { return m_fScale; }
    const StrHandle& GetFont() const { return m_hFont; }

protected:
    void ReleaseMeasureFont();
    /// A line's size: its control's plus three times the scale, truncated.
    static void MeasureLine(iListBoxObj& item, float fScale);

    float m_fScaleNewLine = 1.0f;
    StrHandle m_hFontNewLine;
    StrHandle m_hFont;
    int32_t m_iFont = -1;
    float m_fScale = 1.0f; ///< the list's configured scale
};
