// The wrapped-text control: its reader, setting a coded text as lines, and relayout on resize.
#include "ui/framework/windows/UIC_WrapText.h"

#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/UIStyles.h"

#include <cstring>

#include "platform/Safeguards.h"

// Shows coded text as a list of word-wrapped lines. Start reads a block into a parameter record;
// Init then configures m_Layout with the control's font, scale and alignment and passes on any
// text. SetText is the centre: it keeps the raw handle, lets m_Layout split the localized text at
// the current width, and adds the resulting lines to the inherited list. SetSize runs it again
// from the raw handle. SetText also records whether the slider shows, which Resume uses to switch
// the sensitive zone.
bool ShowTextIn(CUIC* pControl, const StrHandle& hText)
{
    if (auto* pWrap = dynamic_cast<CUIC_WrapText*>(pControl))
        pWrap->SetText(hText);
    else if (auto* pText = dynamic_cast<CUIC_Text*>(pControl))
        pText->SetText(hText);
    else
        return false;
    return true;
}

bool ReadWrapTextParams(const CSBNode& node, CUIC_WrapText::sUICWrapTextInitParams& params)
{
    // The style goes in first, so keys read from the block afterwards replace its values.
    const bool bStyled = CopyUIStyle(UI_STYLE_WRAP_TEXT, node.GetChild("STYLE").GetValueHandle(), params);
    if (!ReadListBoxParams(node, params))
        return false;
    // A styled block without "ALIGN" keeps the record's alignment. An "ALIGN" that matches no
    // word, such as "center" in lower case, gives justified even over a style.
    if (node.HasKey("ALIGN") || !bStyled)
    {
        const char* pszAlign = node.GetChild("ALIGN").GetText("");
        if (std::strcmp(pszAlign, "LEFT") == 0)
            params.align = CWrapTextLayout::ALIGN_LEFT;
        else if (std::strcmp(pszAlign, "CENTER") == 0)
            params.align = CWrapTextLayout::ALIGN_CENTRE;
        else if (std::strcmp(pszAlign, "RIGHT") == 0)
            params.align = CWrapTextLayout::ALIGN_RIGHT;
        else
            params.align = CWrapTextLayout::ALIGN_JUSTIFIED;
    }
    params.hText = node.GetChild("MSG").GetValueHandle(params.hText);
    return true;
}

CUIC_WrapText::CUIC_WrapText(CProc* pParent) : CUIC_ListBoxText(pParent) {}

bool CUIC_WrapText::Start(const CSBNode& params)
{
    sUICWrapTextInitParams record;
    return ReadWrapTextParams(params, record) && Init(record);
}

bool CUIC_WrapText::Init(const sUICListBoxInitParams& params)
{
    if (!CUIC_ListBoxText::Init(params))
        return false;
    const auto* pWrap = dynamic_cast<const sUICWrapTextInitParams*>(&params);
    m_Align = pWrap != nullptr ? pWrap->align : CWrapTextLayout::ALIGN_JUSTIFIED;
    // Must come before SetText: the layout measures with this scene and font, and without a scene
    // every width is 0.
    m_Layout.Configure(GetUIPorts().pScene, m_iFont, m_hFont, m_fScale, m_Align);
    if (pWrap != nullptr && pWrap->hText)
        SetText(pWrap->hText);
    else
        m_bZonaSensible = false;
    return true;
}

void CUIC_WrapText::Resume()
{
    // The base goes first so that the choice below decides the zone's final state.
    CUIC_ListBoxText::Resume();
    if (m_pZonaSensible == nullptr)
        return;
    if (m_bZonaSensible)
        m_pZonaSensible->Resume();
    else
        m_pZonaSensible->Suspend();
}

void CUIC_WrapText::OnChildMessage(sUIMsg& msg)
{
    // Scrolling only: the text reports nothing and selects nothing.
    ScrollByChildMessage(msg);
}

void CUIC_WrapText::SetSize(int32_t iWidth, int32_t iHeight)
{
    // The new size must be in place first, since SetText wraps to GetWidth().
    CUIC_ListBoxText::SetSize(iWidth, iHeight);
    // A copy is passed because SetText assigns to m_hRawText while still reading its argument.
    if (m_hRawText)
        SetText(StrHandle(m_hRawText));
}

StrHandle CUIC_WrapText::GetVisibleText(iListBoxObj* pItem, int32_t iFirst)
{
    const iListBoxText* pLine = dynamic_cast<const iListBoxText*>(pItem);
    std::u16string shown;
    if (pLine != nullptr && pLine->hText)
    {
        // iFirst counts characters to skip: 6 turns "Hello world" into "world".
        const std::u16string& whole = StrHandleGetWString(pLine->hText.Id());
        if (iFirst <= 0)
            shown = whole;
        else if (static_cast<size_t>(iFirst) < whole.size())
            shown = whole.substr(static_cast<size_t>(iFirst));
    }
    if (shown.empty())
        shown = u" ";
    return StrHandle(std::u16string_view(shown));
}

void CUIC_WrapText::SetScale(float fScale)
{
    m_fScale = fScale;
    m_Layout.Configure(GetUIPorts().pScene, m_iFont, m_hFont, m_fScale, m_Align);
}

void CUIC_WrapText::SetText(const StrHandle& hText, int32_t iAlign, std::optional<uint32_t> colour,
                            bool bReset)
{
    // The handle is kept unlocalized, so a relayout looks the text up again.
    m_hRawText = hText;
    const StrHandle hLocalized = GetLocalizedText(hText);
    RemoveAll();
    m_Layout.SetWidth(GetWidth());
    m_Layout.SetText(StrHandleGetWString(hLocalized.Id()), iAlign, colour, bReset);
    for (const CWrapTextLayout::SLine& line : m_Layout.GetLines())
    {
        // AddText has no font or scale parameter, so both are set in members before the call.
        m_hFontNewLine = line.hFont;
        m_fScaleNewLine = line.fScale;
        AddText(StrHandle(std::u16string_view(line.text)), true, line.colour, line.iAlign);
    }
    m_hFontNewLine = m_Layout.GetNextFont();
    m_fScaleNewLine = m_Layout.GetNextScale();
    ScrollToTop();
    m_bZonaSensible = GetVerticalSlider().bMostrar;
}
