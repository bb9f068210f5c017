// CCelda: the cell's text placed in its box.
#include "ui/widgets/panels/Celda.h"

#include "platform/Safeguards.h"

// Places one measured text in a box and keeps the scene's text object at that place. Init measures
// the text once and creates the object; SetPosition reuses those sizes and the same alignment
// rule, and m_Draw remembers what the scene was last given. Release gives back the text and then
// its font, and Init runs it first so that a cell can be filled again.
void CCelda::CalcPosTexto(int32_t iX, int32_t iY, int32_t& iTextX, int32_t& iTextY) const
{
    iTextX = iX;
    iTextY = iY;
    if (m_CeldaInfo.iFont < 0)
        return;
    switch (m_CeldaInfo.align)
    {
    case 0:
        iTextX = iX + 2;
        break;
    case 1:
        // Half the box is taken in whole numbers: at x 100, a box 51 wide and a text 20 wide give
        // 125 - 10 = 115.
        iTextX = static_cast<int32_t>(static_cast<float>(iX + m_CeldaInfo.iWidth / 2) - m_fTextWidth * 0.5f);
        break;
    case 2:
        // Keeps the same 2 units from the edge as left alignment: at x 100, width 50 and text
        // width 20 give 128.
        iTextX = static_cast<int32_t>(static_cast<float>(iX + m_CeldaInfo.iWidth) - m_fTextWidth) - 2;
        break;
    default:
        break;
    }
    // The two minus signs cancel out. At y 40, height 20 and text height 12 give 40 + 4 = 44; a
    // text taller than the box starts above it.
    iTextY = iY - static_cast<int32_t>((static_cast<float>(m_CeldaInfo.iHeight) - m_fTextHeight) * -0.5f);
}

bool CCelda::Init(const StrHandle& hFontName, int32_t iWidth, int32_t iHeight, int32_t iX, int32_t iY,
                  const StrHandle& hText, uint32_t uColour, float fScale, int32_t iLayer, uint32_t uAlign,
                  bool bShadow, uint32_t uShadowColour, int32_t iShadowDist)
{
    Release();
    // The alignment, box size and font must be stored before CalcPosTexto is called, since it
    // reads them from m_CeldaInfo.
    m_CeldaInfo.align = uAlign;
    // The text is drawn and measured wide, whichever form the caller's handle has.
    m_CeldaInfo.hText = StrHandle(std::u16string_view(StrHandleGetWString(hText.Id())));
    m_CeldaInfo.hFontName = hFontName;
    m_CeldaInfo.fScale = fScale;
    m_CeldaInfo.iWidth = iWidth;
    m_CeldaInfo.iHeight = iHeight;
    m_iBoxX = iX;
    m_iBoxY = iY;
    IUIScene2D* pScene = GetUIPorts().pScene;
    // A missing scene counts as a failed font, so past the next check pScene is not null.
    m_CeldaInfo.iFont = pScene != nullptr ? pScene->LoadFont(hFontName) : -1;
    if (m_CeldaInfo.iFont < 0)
        return false;
    const std::u16string& text = StrHandleGetWString(m_CeldaInfo.hText.Id());
    m_fTextWidth = pScene->GetTextWidth(m_CeldaInfo.iFont, text, fScale);
    m_fTextHeight = pScene->GetTextHeight(m_CeldaInfo.iFont, text, fScale);
    CalcPosTexto(iX, iY, m_CeldaInfo.iTextX, m_CeldaInfo.iTextY);
    m_Draw = SGrxTextParams();
    m_Draw.iFont = m_CeldaInfo.iFont;
    m_Draw.iX = m_CeldaInfo.iTextX;
    m_Draw.iY = m_CeldaInfo.iTextY;
    m_Draw.hText = m_CeldaInfo.hText;
    m_Draw.uColour = uColour;
    m_Draw.fScale = fScale;
    m_Draw.bShadow = bShadow;
    m_Draw.uShadowColour = uShadowColour;
    m_Draw.iShadowDist = iShadowDist;
    m_pText = pScene->CreateText();
    if (m_pText != nullptr && !m_pText->Init(m_Draw, iLayer))
    {
        // The font stays loaded after this failure, until Release gives it back.
        pScene->ReleaseObject(m_pText);
        m_pText = nullptr;
    }
    m_bValid = m_pText != nullptr;
    return m_bValid;
}

void CCelda::SetPosition(int32_t iX, int32_t iY)
{
    // A table lays every row out again after a fill, when most cells keep their place.
    if (iX == m_iBoxX && iY == m_iBoxY)
        return;
    m_iBoxX = iX;
    m_iBoxY = iY;
    CalcPosTexto(iX, iY, m_CeldaInfo.iTextX, m_CeldaInfo.iTextY);
    // The box position is stored even without a text object; the scene is called only when the
    // drawn position really changes.
    if (m_pText == nullptr || (m_Draw.iX == m_CeldaInfo.iTextX && m_Draw.iY == m_CeldaInfo.iTextY))
        return;
    m_Draw.iX = m_CeldaInfo.iTextX;
    m_Draw.iY = m_CeldaInfo.iTextY;
    m_pText->Reinit(m_Draw);
}

void CCelda::SetVisible(bool bVisible)
{
    if (m_pText != nullptr)
        m_pText->SetActive(bVisible);
}

void CCelda::SetLayer(int32_t iLayer)
{
    if (m_pText != nullptr)
        m_pText->SetLayer(iLayer);
}

void CCelda::Release()
{
    // A font loaded for a text that could not be made is given back too, not only a valid cell's.
    IUIScene2D* pScene = GetUIPorts().pScene;
    if (m_pText != nullptr && pScene != nullptr)
        pScene->ReleaseObject(m_pText);
    m_pText = nullptr;
    if (m_CeldaInfo.iFont >= 0 && pScene != nullptr)
        pScene->ReleaseFont(m_CeldaInfo.iFont);
    // With the font at -1 and the text null, a second call finds nothing to release.
    m_CeldaInfo.iFont = -1;
    m_bValid = false;
}
