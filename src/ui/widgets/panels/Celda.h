// CCelda: one cell of a table, a single line of text in a box, aligned left, centred or right and centred
// vertically. It owns its on-screen text and a reference on its font; it is not a control.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/ports/UIPorts.h"

#include <cstdint>

class CCelda final
{
public:
    struct sCeldaInfo
    {
        StrHandle hText;
        int32_t iFont = -1;
        StrHandle hFontName;
        int32_t iTextX = 0; ///< where the text is drawn, after alignment
        int32_t iTextY = 0;
        float fScale = 1.0f;
        int32_t iWidth = 0; ///< the box
        int32_t iHeight = 0;
        uint32_t align = 0; ///< 0 left, 1 centre, 2 right; others: no horizontal adjustment
    };

    CCelda() = default;
    ~CCelda() { Release(); }
    CCelda(const CCelda&) = delete;
    CCelda& operator=(const CCelda&) = delete;

    /// Loads the font, places the text in the box (x, y, width, height) and creates the text in the layer,
    /// shown; false when the font cannot be loaded or the text cannot be made.
    bool Init(const StrHandle& hFontName, int32_t iWidth, int32_t iHeight, int32_t iX, int32_t iY,
              const StrHandle& hText, uint32_t uColour, float fScale, int32_t iLayer, uint32_t uAlign,
              bool bShadow, uint32_t uShadowColour, int32_t iShadowDist);
    /// Moves the box and places the text in it again.
    void SetPosition(int32_t iX, int32_t iY);
    void SetVisible(bool bVisible);
    void SetLayer(int32_t iLayer);
    /// Gives the text back to the scene and drops the font reference; harmless when already released.
    void Release();

    bool IsValid() const { return m_bValid; }
    const sCeldaInfo& GetInfo() const { return m_CeldaInfo; }
    IGrxText2D* GetText() const { return m_pText; }

    /// The text's top-left corner in the box at (x, y) by the alignment rule; (x, y) without a font.
    void CalcPosTexto(int32_t iX, int32_t iY, int32_t& iTextX, int32_t& iTextY) const;

private:
    bool m_bValid = false;
    sCeldaInfo m_CeldaInfo;
    IGrxText2D* m_pText = nullptr;
    SGrxTextParams m_Draw;
    /// The text's size, measured once with the font: moves and scrolls only place it again.
    float m_fTextWidth = 0.0f;
    float m_fTextHeight = 0.0f;
    /// The box's top-left corner.
    int32_t m_iBoxX = 0;
    int32_t m_iBoxY = 0;
};
