// CWrapTextLayout: turns a text with backslash layout codes into the lines of a word-wrapped text control
// (paragraphs, alignment, font and scale per paragraph, justification, colour runs carried across lines).
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IUIScene2D;

class CWrapTextLayout
{
public:
    enum EAlign : int32_t
    {
        ALIGN_JUSTIFIED = -1, ///< the control's alignment only: left-aligned, lines stretched
        ALIGN_LEFT = 0,
        ALIGN_CENTRE = 1,
        ALIGN_RIGHT = 2,
    };

    /// One line of the control, as the text list box adds it.
    struct SLine
    {
        std::u16string text; ///< with its codes; a colour run open at its start is re-opened
        int32_t iAlign = ALIGN_LEFT;
        std::optional<uint32_t> colour; ///< the caller's colour; none for the list's normal colour
        StrHandle hFont;
        float fScale = 1.0f;
    };

    /// Widths are measured in the scene's font iFont; hFont and fScale are the control's own font and
    /// configured scale, iAlign its "ALIGN".
    void Configure(IUIScene2D* pScene, int32_t iFont, const StrHandle& hFont, float fScale, int32_t iAlign);
    void SetWidth(int32_t iWidth) { m_iWidth = iWidth; }
    int32_t GetWidth() const { return m_iWidth; }

    /// Replaces every line with the text's. iAlign -1 takes the control's; reset restores the control's
    /// font and scale before the first paragraph.
    void SetText(std::u16string_view text, int32_t iAlign = -1, std::optional<uint32_t> colour = std::nullopt,
                 bool bReset = true);
    /// Adds one paragraph without paragraph codes, as one line when it fits, else wrapped.
    void AddParagraph(std::u16string_view text, int32_t iAlign, std::optional<uint32_t> colour);
    void Clear(bool bReset);

    const std::vector<SLine>& GetLines() const { return m_Lines; }
    bool IsJustified() const { return m_bJustify; }
    float GetNextScale() const { return m_fScale; }
    const StrHandle& GetNextFont() const { return m_hNewFont; }

private:
    void WrapParagraph(std::u16string_view text, int32_t iAlign, std::optional<uint32_t> colour);
    void JustifyLine(std::u16string& line) const;
    void AddLine(std::u16string text, int32_t iAlign, std::optional<uint32_t> colour);
    /// The visible width in whole pixels at the scale of the next line.
    int32_t VisibleWidth(std::u16string_view text) const;
    float RawWidth(std::u16string_view text) const;
    /// Reads the codes that follow a paragraph break from index i; answers the index after them.
    size_t ReadBreakCodes(std::u16string_view text, size_t i);
    int32_t AlignOfLetter(char16_t letter) const;

    IUIScene2D* m_pScene = nullptr;
    int32_t m_iFont = -1;
    StrHandle m_hFont;
    float m_fConfiguredScale = 1.0f;
    int32_t m_Align = ALIGN_JUSTIFIED;
    int32_t m_iWidth = 0;

    bool m_bJustify = false;
    float m_fScale = 1.0f;        ///< of the paragraph being built
    StrHandle m_hNewFont;         ///< of the paragraph being built
    float m_fScaleNewLine = 1.0f; ///< of the lines added next
    StrHandle m_hFontNewLine;     ///< of the lines added next
    std::vector<SLine> m_Lines;
};
