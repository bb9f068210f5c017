// CUIC_CreditsRoller: scrolls the credits upwards through an area in a loop, one text object per line, and
// tells its receiver each time the last line has left the area.
#pragma once

#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

class IGrxText2D;

class CUIC_CreditsRoller final : public CUIC
{
public:
    struct sUICCreditsRollerInitParams : CUIC::sUICInitParams
    {
        SUIRect rArea{512, 0, 1536, 768};
        uint32_t uRollSpeed = 50; ///< pixels per second
        CUIC_Text::sUICTextInitParams header;
        CUIC_Text::sUICTextInitParams body;
    };

    explicit CUIC_CreditsRoller(CProc* pParent);
    ~CUIC_CreditsRoller() override;

    /// Fails without both text formats.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void SetActive(bool bActive) override;
    void SetLayer(int32_t iLayer) override;

    /// One step of motion at the game-clock time now (milliseconds); only while active.
    void Roll(uint32_t uNow);

    const SUIRect& GetArea() const { return m_rArea; }
    size_t GetLineCount() const { return m_Lines.size(); }
    int32_t GetLineX(size_t i) const { return m_Lines[i].iX; }
    int32_t GetLineY(size_t i) const { return m_Lines[i].iY; }
    bool IsLineShown(size_t i) const;

private:
    struct SLine
    {
        IGrxText2D* pText = nullptr;
        SGrxTextParams params;
        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iHeight = 0;
    };

    bool AddLine(const StrHandle& hText, const CUIC_Text::sUICTextInitParams& format, int32_t iFont);
    /// Every line again below the area.
    void LayOut();
    void MoveLine(SLine& line, int32_t iY);
    /// Shows the lines within the area (hides all when false).
    void ShowLines(bool bShow);
    /// The line overlaps the area, or is just below it.
    bool IsInArea(const SLine& line) const;
    void ReleaseLines();

    SUIRect m_rArea{512, 0, 1536, 768};
    uint32_t m_uLastTime = 0;
    uint32_t m_uRollSpeed = 50;
    float m_fPixelLeft = 0.0f;
    int32_t m_iLayer = 0;
    std::vector<SLine> m_Lines;
    std::vector<int32_t> m_Fonts;
};
