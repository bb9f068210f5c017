// The text list box: its line controls, their sizes and texts, and the list's measuring font.
#include "ui/framework/windows/UIC_ListBoxText.h"

#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/UIChildControl.h"

#include "platform/Safeguards.h"

// Each line is an item record paired with a child text control: AddText builds the control from
// the list's font, scale, colours and shadow, measures it and hands the record to the base list,
// which owns it. The record keeps the whole text, while RefreshItem puts just the visible part on
// the control, starting at the current character. Init comes before adding lines, because it sets
// the font and scale they are made with. The font handle from the scene port is released on a new
// Init, on Stop and on destruction.
CUIC_ListBoxText::CUIC_ListBoxText(CProc* pParent) : CUIC_ListBox(pParent) {}

CUIC_ListBoxText::~CUIC_ListBoxText()
{
    ReleaseMeasureFont();
}

void CUIC_ListBoxText::ReleaseMeasureFont()
{
    if (m_iFont >= 0)
        if (IUIScene2D* pScene = GetUIPorts().pScene)
            pScene->ReleaseFont(m_iFont);
    // With -1 in place a second call does nothing, as when destruction follows Stop.
    m_iFont = -1;
}

bool CUIC_ListBoxText::Init(const sUICListBoxInitParams& params)
{
    if (!CUIC_ListBox::Init(params))
        return false;
    ReleaseMeasureFont();
    m_hFont = params.textInitParams.hFont;
    if (IUIScene2D* pScene = GetUIPorts().pScene)
        m_iFont = pScene->LoadFont(m_hFont);
    m_fScale = params.textInitParams.fScale;
    m_fScaleNewLine = m_fScale;
    m_hFontNewLine = m_hFont;
    return true;
}

void CUIC_ListBoxText::Stop()
{
    ReleaseMeasureFont();
    CUIC_ListBox::Stop();
}

void CUIC_ListBoxText::RemoveAll()
{
    // Removing index 0 without relayout drains the list through RemoveItem; the loop relies on
    // each call shortening it.
    while (!m_Lista.empty())
        RemoveItem(0, false, false);
    CUIC_ListBox::RemoveAll();
}

bool CUIC_ListBoxText::RefreshItem(iListBoxObj* pItem, int32_t)
{
    iListBoxText* pLine = dynamic_cast<iListBoxText*>(pItem);
    if (pLine == nullptr || !pLine->hText)
        return false;
    const StrHandle hShown = GetVisibleText(pItem, m_iCaracterActual);
    if (CUIC_Text* pText = dynamic_cast<CUIC_Text*>(pItem->pControl))
    {
        pText->SetText(hShown);
        pText->SetActive(m_bIsActive);
    }
    // Characters are compared, not ids: "Hello world" shown as "Hello" answers true.
    return StrHandleGetWString(hShown.Id()) != StrHandleGetWString(pLine->hText.Id());
}

void CUIC_ListBoxText::MeasureLine(iListBoxObj& item, float fScale)
{
    if (item.pControl == nullptr)
        return;
    // At scale 1.5 a control 100 wide and 20 high gives 104 by 24, since the extra 4.5 is
    // truncated.
    const float fExtra = 3.0f * fScale;
    item.iAlto = static_cast<int32_t>(static_cast<float>(item.pControl->GetHeight()) + fExtra);
    item.iAncho = static_cast<int32_t>(static_cast<float>(item.pControl->GetWidth()) + fExtra);
}

int32_t CUIC_ListBoxText::AddText(const StrHandle& hText, bool bFollow, std::optional<uint32_t> colour,
                                  int32_t iAlign)
{
    iListBoxText* pLine = new iListBoxText;
    pLine->hText = hText;
    pLine->SelectColor = m_ColorSeleccion;
    CUIC_Text::sUICTextInitParams text;
    text.bIsActive = false;
    text.hFont = m_hFontNewLine;
    text.hText = hText;
    text.iXPos = GetX() + kMargin;
    text.iYPos = GetY() + m_iOcupado + kMargin;
    text.fScale = m_fScaleNewLine;
    text.color = m_ColorNormal;
    text.bShadow = m_bTextShadow;
    text.shadowColor = m_textShadowColor;
    text.shadowDist = m_textShadowDist;
    CUIC_Text* pText = CreateChildControl<CUIC_Text>("UIC_TEXT", this);
    if (pText != nullptr && !pText->Init(text))
    {
        // The line is still added without a control; its size then stays 0 and RefreshItem skips
        // the missing control.
        pText->Kill();
        pText = nullptr;
    }
    pLine->pControl = pText;
    if (pText != nullptr)
        pText->SetLayer(m_iLayer);
    MeasureLine(*pLine, m_fScaleNewLine);
    pLine->iAlineacion = iAlign;
    pLine->iTipo = 0;
    pLine->NormalColor = colour.value_or(m_ColorNormal);
    if (colour && pText != nullptr)
        pText->SetColour(*colour, false);
    return AddItem(pLine, bFollow);
}

void CUIC_ListBoxText::SetLineText(const StrHandle& hText, int32_t iIndex)
{
    iListBoxText* pLine = dynamic_cast<iListBoxText*>(GetItem(iIndex));
    if (pLine == nullptr)
        return;
    pLine->hText = hText;
    // The control takes the uncut text first so that MeasureLine sees the full width.
    if (CUIC_Text* pText = dynamic_cast<CUIC_Text*>(pLine->pControl))
        pText->SetText(hText);
    MeasureLine(*pLine, m_fScale);
    const int32_t iLength = static_cast<int32_t>(StrHandleGetWString(hText.Id()).size());
    // The maximum only grows here: after 45 characters, a text of 10 leaves the slider's range at
    // 45.
    if (iLength > m_iMaxCaracter)
    {
        m_iMaxCaracter = iLength;
        if (m_sliderH.pSlider != nullptr)
            m_sliderH.pSlider->SetRange(0, iLength);
    }
}
