// CUIC_Text: one line of localised text with inline colour and spacing codes, drawn as one on-screen text
// per segment and placed at a point, aligned on it or centred in an area.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <string>
#include <vector>

/// The most space widths a "\S" code asks for; longer runs of digits are cut to it.
inline constexpr int32_t kMaxTextSpaces = 1024;

class CUIC_Text : public CUIC
{
public:
    struct sUICTextInitParams : CUIC::sUICInitParams
    {
        sUICTextInitParams();
        uint32_t GetKind() const override { return 19; }

        StrHandle hFont;
        int32_t iXPos = 0;
        int32_t iYPos = 0;
        int32_t iDXPos = 0;
        int32_t iDYPos = 0;
        float fScale = 1.0f;
        uint32_t color = 0xFFFFFFFF;
        StrHandle hText;
        bool bUseCenterArea = false;
        SUIRect centerArea; ///< x1, y1, x2, y2
        int32_t align = 0;  ///< 0 left, 1 centre, 2 right
        bool bShadow = false;
        uint32_t shadowColor = 0x80000000;
        int32_t shadowDist = 2;
    };

    struct sTextInfo
    {
        StrHandle hText; ///< the segments' texts joined, each after its spaces
        int32_t iFont = -1;
        StrHandle hFontName;
        uint32_t defaultColor = 0xFFFFFFFF;
        int32_t initPos[2] = {0, 0};
        int32_t diffPos[2] = {0, 0};
        float fScale = 1.0f;
        bool bUseCenterArea = false;
        SUIRect centerArea;
        int32_t align = 0;
        bool bShadow = false;
        uint32_t shadowColor = 0x80000000;
        int32_t shadowDist = 2;
    };

    struct sGrxTextInfo
    {
        IGrxText2D* pGrxText = nullptr;
        int32_t iDXPos = 0; ///< space widths before the segment
        bool bDefaultColor = true;
        int32_t iFont = -1;
        int32_t x = 0;
        int32_t y = 0;
        uint32_t color = 0xFFFFFFFF;
        float scale = 1.0f;
        StrHandle text;
        bool bShadow = false;
        uint32_t shadowColor = 0x80000000;
        int32_t shadowDist = 2;
    };

    /// One segment of a marked-up text before it is drawn.
    struct SSegment
    {
        std::u16string text;
        int32_t iSpaces = 0;
        uint32_t color = 0xFFFFFFFF;
        bool bDefaultColor = true;
    };

    enum EMarkup : int32_t
    {
        MARKUP_NONE = 0,
        MARKUP_SPACES = 1,
        MARKUP_COLOUR = 2,
    };

    explicit CUIC_Text(CProc* pParent);
    ~CUIC_Text() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    bool Init(const sUICTextInitParams& params);

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_TextInfo.initPos[0]; }
    int32_t GetY() const override { return m_TextInfo.initPos[1]; }
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetLayer(int32_t iLayer) override;
    /// Drawn over the sprites of its layer up to this priority, under the higher ones (a window's texts
    /// under a window over it); a text never given one is drawn over every sprite of its layer.
    void SetPriority(int32_t iPriority) override;
    bool HasGraphic() const override { return true; }
    void FadeIn(float fSeconds) override;
    void FadeOut(float fSeconds) override;
    void SetAlpha(uint8_t uAlpha) override;

    /// Nothing when the handle is the one shown.
    void SetText(const StrHandle& hText);
    void SetColour(uint32_t uColour, bool bOnlyDefault);
    void FadeToAlpha(float fSeconds, uint8_t uAlpha);
    void SetCenterArea(int32_t iX1, int32_t iY1, int32_t iX2, int32_t iY2);
    void SetDiffPos(int32_t iDX, int32_t iDY);
    void AnchorAt(int32_t iX, int32_t iY, const StrHandle& hText);

    static EMarkup ClassifyMarkup(char16_t c);
    /// Cuts a text at its codes; the colour of unmarked text is `defaultColour`.
    static std::vector<SSegment> SplitMarkup(std::u16string_view text, uint32_t defaultColour);

    const sTextInfo& GetTextInfo() const { return m_TextInfo; }
    const std::vector<sGrxTextInfo>& GetSegments() const { return m_GrxTexts; }

protected:
    /// Space width of the font at the scale, truncated.
    int32_t SpaceWidth() const;
    /// Builds and draws the segments of the record's text; false at the first that fails.
    bool BuildSegments(const sUICTextInitParams& params);
    void ReleaseSegments();
    /// Everything Start and Init share after the base; false when the control cannot start.
    bool InitText(const sUICTextInitParams& params, bool bAlignFromParams);

    sTextInfo m_TextInfo;
    std::vector<sGrxTextInfo> m_GrxTexts;
    int32_t m_iLayer = 0;
    int32_t m_iPriority = -1; ///< none given
};

/// Reads a text block; fails only when the base keys do.
bool ReadTextParams(const CSBNode& node, CUIC_Text::sUICTextInitParams& params);
