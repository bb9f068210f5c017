// The list box: its reader, its lines and window, its sliders, its clicks and scrolling.
#include "ui/framework/windows/UIC_ListBox.h"

#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIMsg.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Packs a colour as 0xAARRGGBB. Each channel is clamped to 0..255 before the shift, so an
// out-of-range value cannot spill into its neighbour: alpha 0xFF with 255, 255, 0 gives
// 0xFFFFFF00. A missing channel takes its own default.
uint32_t ReadRgb(const CSBNode& node, uint32_t uAlpha, int32_t iR, int32_t iG, int32_t iB)
{
    const auto channel = [&node](const char* pszKey, int32_t iDefault)
    { return static_cast<uint32_t>(std::clamp(node.GetChild(pszKey).GetInt(iDefault), 0, 255)); };
    return (uAlpha << 24) | (channel("R", iR) << 16) | (channel("G", iG) << 8) | channel("B", iB);
}

// Gives null both for a line without a control and for a control that is not a text, so callers
// test the result before using it.
CUIC_Text* TextOf(const iListBoxObj& item)
{
    return dynamic_cast<CUIC_Text*>(item.pControl);
}
} // namespace

// Lets go of the control without destroying it. A caller that still has to kill it must copy the
// pointer first, as RemoveItem does.
void iListBoxObj::Release(bool bDeactivate)
{
    if (bDeactivate && pControl != nullptr)
        pControl->SetActive(false);
    pControl = nullptr;
}

// Shows selection by colour alone. The list remembers which line is selected, and a line whose
// control is not a text stays as it is.
void iListBoxText::Select()
{
    if (CUIC_Text* pText = TextOf(*this))
        pText->SetColour(SelectColor, false);
}

void iListBoxText::Deselect()
{
    if (CUIC_Text* pText = TextOf(*this))
        pText->SetColour(NormalColor, false);
}

// Clears the text part first, then leaves hiding and dropping the control to the base version.
void iListBoxText::Release(bool bDeactivate)
{
    NormalColor = 0xFFFFFFFF;
    SelectColor = 0xFFFFFFFF;
    hText = StrHandle();
    iListBoxObj::Release(bDeactivate);
}

CUIC_ListBox::sUICListBoxInitParams::sUICListBoxInitParams()
{
    // The record for line texts starts inactive, because whether a line shows depends on the range
    // of visible lines.
    textInitParams.bIsActive = false;
}

// Fills the record from the block, using a default for most missing keys. It fails only when the
// base keys or a given slider block cannot be read.
bool ReadListBoxParams(const CSBNode& node, CUIC_ListBox::sUICListBoxInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    const int32_t iX = node.GetChild("X").GetInt(0);
    const int32_t iY = node.GetChild("Y").GetInt(0);
    const int32_t iSX = node.GetChild("SX").GetInt(1);
    const int32_t iSY = node.GetChild("SY").GetInt(1);
    // The block gives a corner and a size, while the zone wants edges: X 10 with SX 200 gives left
    // 10 and right 210.
    params.rAreaZona = SUIRect{iX, iY, iX + iSX, iY + iSY};
    params.iDXPos = node.GetChild("DX").GetInt(0);
    params.iDYPos = node.GetChild("DY").GetInt(0);
    // A slider's delta and size count only when all four are given.
    if (node.HasKey("VDX") && node.HasKey("VDY") && node.HasKey("VSX") && node.HasKey("VSY"))
    {
        params.deltaXSliderV = node.GetChild("VDX").GetInt(0);
        params.deltaYSliderV = node.GetChild("VDY").GetInt(0);
        params.anchoSliderV = node.GetChild("VSX").GetInt(0);
        params.altoSliderV = node.GetChild("VSY").GetInt(0);
    }
    if (node.HasKey("HDX") && node.HasKey("HDY") && node.HasKey("HSX") && node.HasKey("HSY"))
    {
        params.deltaXSliderH = node.GetChild("HDX").GetInt(0);
        params.deltaYSliderH = node.GetChild("HDY").GetInt(0);
        params.anchoSliderH = node.GetChild("HSX").GetInt(0);
        params.altoSliderH = node.GetChild("HSY").GetInt(0);
    }
    if (node.HasKey("FILE"))
    {
        CUIC_Bitmap::sUICBitmapInitParams& bitmap = params.bitmapInitParams;
        params.bUseBitmap = true;
        bitmap.hFileName = node.GetChild("FILE").GetValueHandle();
        bitmap.iXPos = iX;
        bitmap.iYPos = iY;
        // Without a size of its own, the background takes the size of the list area.
        bitmap.iAncho = node.GetChild("FILE_SX").GetInt(iSX);
        bitmap.iAlto = node.GetChild("FILE_SY").GetInt(iSY);
        bitmap.priority = static_cast<uint8_t>(node.GetChild("PRIORITY").GetInt(0));
        bitmap.iUPos = node.GetChild("U").GetInt(0);
        bitmap.iVPos = node.GetChild("V").GetInt(0);
        bitmap.transparency =
            static_cast<uint8_t>(std::clamp(node.GetChild("TRANSPARENCY").GetInt(255), 0, 255));
        bitmap.bAlpha = node.GetChild("ALPHA").GetBool(false);
    }
    const CSBNode text = node.GetChild("TEXT");
    CUIC_Text::sUICTextInitParams& textParams = params.textInitParams;
    textParams.hFont = text.GetChild("FONT").GetValueHandle(textParams.hFont);
    textParams.fScale = text.GetChild("SCALE").GetFloat(1.0f);
    textParams.color = ReadRgb(text.GetChild("COLOR"), 0xFF, 255, 255, 255);
    params.selectionColor = ReadRgb(text.GetChild("SELECTION"), 0xFF, 255, 255, 0);
    const double fR = (textParams.color >> 16) & 0xFF;
    const double fG = (textParams.color >> 8) & 0xFF;
    const double fB = textParams.color & 0xFF;
    // When SHADOW is missing, the text's brightness decides, taken as the length of its RGB
    // vector. White gives about 442 and gets a shadow; 64, 64, 64 gives about 111 and does not.
    params.bTextShadow = node.GetChild("SHADOW").GetBool(std::sqrt(fR * fR + fG * fG + fB * fB) >= 128.0);
    const CSBNode shadow = node.GetChild("SHADOW_COLOR");
    params.textShadowColor =
        ReadRgb(shadow, static_cast<uint32_t>(std::clamp(shadow.GetChild("A").GetInt(128), 0, 255)), 0, 0, 0);
    params.textShadowDist = node.GetChild("SHADOW_DIST").GetInt(2);
    params.bCanSelect = node.GetChild("CAN_SELECT").GetBool(true);
    if (node.HasKey("SLIDER_VERTICAL"))
    {
        // The presence of the block is what asks for a slider, and one that cannot be read fails
        // the whole list.
        if (!ReadSliderParams(node.GetChild("SLIDER_VERTICAL"), params.sliderVerticalParams))
            return false;
        params.bSliderVertical = true;
    }
    if (node.HasKey("SLIDER_HORIZONTAL"))
    {
        if (!ReadSliderParams(node.GetChild("SLIDER_HORIZONTAL"), params.sliderHorizontalParams))
            return false;
        params.bSliderHorizontal = true;
    }
    return true;
}

CUIC_ListBox::CUIC_ListBox(CProc* pParent) : CUIC(pParent) {}

// Frees the line records only; their controls are not deleted here.
CUIC_ListBox::~CUIC_ListBox()
{
    for (iListBoxObj* pItem : m_Lista)
        delete pItem;
    m_Lista.clear();
}

bool CUIC_ListBox::Start(const CSBNode& params)
{
    sUICListBoxInitParams record;
    return ReadListBoxParams(params, record) && Init(record);
}

// Covers the background, the zone and both sliders. Line controls are left out, since RemoveItem
// and RemoveAll deal with them.
void CUIC_ListBox::KillOwnChildren()
{
    KillChild(m_pFondo);
    KillChild(m_pZonaSensible);
    KillChild(m_sliderV.pSlider);
    KillChild(m_sliderH.pSlider);
}

// Can be called again on a live list, because the earlier children are killed first. Creation runs
// as a chain on bOk: after the first failure nothing more is created, and the common exit below
// tears down what exists.
bool CUIC_ListBox::Init(const sUICListBoxInitParams& params)
{
    KillOwnChildren();
    bool bOk = CUIC::Init(params);
    if (bOk && params.bUseBitmap)
    {
        m_pFondo = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        bOk = m_pFondo != nullptr && m_pFondo->Init(params.bitmapInitParams);
    }
    if (bOk)
    {
        CUIC_ZonaSensible::sUICZonaSensibleInitParams zone;
        zone.bIsActive = params.bIsActive;
        zone.rZona = params.rAreaZona;
        zone.uEventos = CUIC_ZonaSensible::kMouseEvents;
        m_pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
        bOk = m_pZonaSensible != nullptr && m_pZonaSensible->Init(zone);
    }
    // Pairs each slider slot with its settings and id, so that one loop builds both.
    const struct
    {
        SSlider& slider;
        bool bWanted;
        const CUIC_Slider::sUICSliderInitParams& record;
        uint32_t uId;
    } sliders[] = {
        {m_sliderV, params.bSliderVertical, params.sliderVerticalParams, ID_SLIDER_VERTICAL},
        {m_sliderH, params.bSliderHorizontal, params.sliderHorizontalParams, ID_SLIDER_HORIZONTAL}};
    for (const auto& entry : sliders)
    {
        // Reset before the test below, so a slider that is not wanted is also marked as hidden.
        entry.slider.bMostrar = false;
        if (!bOk || !entry.bWanted)
            continue;
        CUIC_Slider::sUICSliderInitParams record = entry.record;
        // A slider starts hidden with an empty range, whatever its block says. AddItem shows it
        // once the lines need it.
        record.bIsActive = false;
        record.iValorMinimo = 0;
        record.iValorMaximo = 0;
        record.iValorActual = 0;
        entry.slider.pSlider = CreateChildControl<CUIC_Slider>("UIC_SLIDER", this);
        bOk = entry.slider.pSlider != nullptr && entry.slider.pSlider->Init(record);
        if (!bOk)
            entry.slider.pSlider = nullptr; // a slider that fails kills itself
        else
            entry.slider.pSlider->m_uFliID = entry.uId;
    }
    if (!bOk)
    {
        // The kill has to come before Stop, which only forgets these pointers and would leave
        // nothing to kill.
        KillOwnChildren();
        Stop();
        return false;
    }
    // The alpha byte is forced to 0xFF, so normal and selected lines are drawn opaque whatever the
    // record holds.
    m_ColorNormal = params.textInitParams.color | 0xFF000000u;
    m_bCanSelect = params.bCanSelect;
    if (m_bCanSelect)
        m_ColorSeleccion = params.selectionColor | 0xFF000000u;
    m_bTextShadow = params.bTextShadow;
    m_textShadowColor = params.textShadowColor;
    m_textShadowDist = params.textShadowDist;
    m_deltaXSliderV = params.deltaXSliderV;
    m_deltaYSliderV = params.deltaYSliderV;
    m_deltaXSliderH = params.deltaXSliderH;
    m_deltaYSliderH = params.deltaYSliderH;
    m_anchoSliderV = params.anchoSliderV;
    m_altoSliderV = params.altoSliderV;
    m_anchoSliderH = params.anchoSliderH;
    m_altoSliderH = params.altoSliderH;
    m_PosDesp[0] = params.iDXPos;
    m_PosDesp[1] = params.iDYPos;
    PlaceSliders();
    ResetScroll();
    // SetActive returns at once when the state does not change. Inverting the flag first makes the
    // call go through and hand the initial state to the children.
    const bool bActive = m_bIsActive;
    m_bIsActive = !bActive;
    SetActive(bActive);
    return true;
}

// Returns the counters to those of an empty list without touching the lines themselves. Key
// numbering restarts at 0, so keys given out earlier can come up again. It also clears m_bDone,
// which RemoveAll has to preserve.
void CUIC_ListBox::ResetScroll()
{
    m_iMaxLinea = 0;
    m_iMaxCaracter = 0;
    m_iCaracterActual = 0;
    m_iLineaActual = 0;
    m_iLimSuperior = 0;
    m_iLimInferior = 0;
    m_iOcupado = 0;
    m_iClaves = 0;
    m_bDone = false;
    m_iLineaSeleccionada = -1;
}

void CUIC_ListBox::Stop()
{
    if (m_bInit)
    {
        // The tree frees the children; lines removed now leave their controls to it.
        m_pFondo = nullptr;
        // With the pointers cleared and m_bDone set, RemoveAll below frees the line records but
        // kills no control and touches no slider.
        m_pZonaSensible = nullptr;
        m_sliderV = SSlider();
        m_sliderH = SSlider();
        m_bDone = true;
        RemoveAll();
    }
    CUIC::Stop();
}

// Passes the call on to the zone and the sliders. Either slider may be absent, hence the null
// test.
void CUIC_ListBox::Resume()
{
    CUIC::Resume();
    for (CUIC* pChild : {static_cast<CUIC*>(m_pZonaSensible), static_cast<CUIC*>(m_sliderV.pSlider),
                         static_cast<CUIC*>(m_sliderH.pSlider)})
        if (pChild != nullptr)
            pChild->Resume();
}

void CUIC_ListBox::Suspend()
{
    CUIC::Suspend();
    for (CUIC* pChild : {static_cast<CUIC*>(m_pZonaSensible), static_cast<CUIC*>(m_sliderV.pSlider),
                         static_cast<CUIC*>(m_sliderH.pSlider)})
        if (pChild != nullptr)
            pChild->Suspend();
}

void CUIC_ListBox::SetActive(bool bActive)
{
    if (bActive == m_bIsActive)
        return;
    CUIC::SetActive(bActive);
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetActive(bActive);
    if (m_pFondo != nullptr)
        m_pFondo->SetActive(bActive);
    // A slider the content does not need stays hidden even when the list becomes active.
    for (SSlider* pSlider : {&m_sliderV, &m_sliderH})
        if (pSlider->pSlider != nullptr && pSlider->bMostrar)
            pSlider->pSlider->SetActive(bActive);
    // Only lines from m_iLimInferior up to, but not including, m_iLimSuperior are shown; the rest
    // stay inactive until scrolling brings them in.
    for (int32_t i = 0; i < GetLineCount(); ++i)
    {
        CUIC* pControl = m_Lista[static_cast<size_t>(i)]->pControl;
        if (pControl != nullptr)
            pControl->SetActive(bActive && i >= m_iLimInferior && i < m_iLimSuperior);
    }
}

int32_t CUIC_ListBox::GetX() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetX() : 0;
}

int32_t CUIC_ListBox::GetY() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetY() : 0;
}

// The width left for text, not that of the zone: 12 is taken off, and a visible slider docked at
// the edge takes its own width too. A zone 200 wide with a 16-wide slider leaves 172. The result
// therefore changes whenever the vertical slider is shown or hidden.
int32_t CUIC_ListBox::GetWidth() const
{
    if (m_pZonaSensible == nullptr || m_pZonaSensible->GetWidth() == 0)
        return 0;
    int32_t iWidth = m_pZonaSensible->GetWidth() - 12;
    if (m_sliderV.pSlider != nullptr && m_sliderV.bMostrar)
    {
        if (m_deltaXSliderV == 0 && m_deltaYSliderV == 0)
            iWidth -= m_sliderV.pSlider->GetWidth();
        else if (m_deltaXSliderV < 0 && m_deltaXSliderV + m_anchoSliderV > 0 && m_deltaYSliderV <= 0 &&
                 m_deltaYSliderV + m_altoSliderV > 0)
            iWidth += m_deltaXSliderV;
    }
    return iWidth;
}

// The height left for lines: a zone 200 high gives 184, and a visible horizontal slider 20 high
// brings it down to 164. Line counting rests on this value, so it has to be read after the sliders
// are settled.
int32_t CUIC_ListBox::GetHeight() const
{
    if (m_pZonaSensible == nullptr || m_pZonaSensible->GetHeight() == 0)
        return 0;
    int32_t iHeight = m_pZonaSensible->GetHeight() - 16;
    if (m_sliderH.pSlider != nullptr && m_sliderH.bMostrar)
        iHeight -= m_sliderH.pSlider->GetHeight();
    return iHeight;
}

// Works from the zone's current rectangle, so it must run after the zone moves or changes size and
// after bMostrar changes. Without deltas the vertical slider docks at the right edge and the
// horizontal one at the bottom; with them, position and size come from the settings, relative to
// the zone's top left corner.
void CUIC_ListBox::PlaceSliders()
{
    if (m_pZonaSensible == nullptr)
        return;
    const SUIRect zone = m_pZonaSensible->GetRect();
    const bool bBoth = m_sliderV.bMostrar && m_sliderH.bMostrar;
    if (CUIC_Slider* pV = m_sliderV.pSlider)
    {
        const bool bDelta = m_deltaXSliderV != 0 || m_deltaYSliderV != 0;
        const int32_t iWidth = bDelta ? m_anchoSliderV : pV->GetWidth();
        int32_t iHeight = bDelta ? m_altoSliderV : zone.bottom - zone.top;
        // When both sliders show, each gives up the other's thickness so that they do not overlap
        // in the corner: in a zone 100 high with a horizontal slider 12 high, the docked vertical
        // one is 88 high.
        if (bBoth && m_sliderH.pSlider != nullptr)
            iHeight -= m_sliderH.pSlider->GetHeight();
        pV->SetPosition(bDelta ? zone.left + m_deltaXSliderV : zone.right - iWidth,
                        bDelta ? zone.top + m_deltaYSliderV : zone.top);
        pV->SetSize(iWidth, iHeight);
    }
    if (CUIC_Slider* pH = m_sliderH.pSlider)
    {
        const bool bDelta = m_deltaXSliderH != 0 || m_deltaYSliderH != 0;
        const int32_t iHeight = bDelta ? m_altoSliderH : pH->GetHeight();
        int32_t iWidth = bDelta ? m_anchoSliderH : zone.right - zone.left;
        if (bBoth && m_sliderV.pSlider != nullptr)
            iWidth -= m_sliderV.pSlider->GetWidth();
        pH->SetPosition(bDelta ? zone.left + m_deltaXSliderH : zone.left,
                        bDelta ? zone.top + m_deltaYSliderH : zone.bottom - iHeight);
        pH->SetSize(iWidth, iHeight);
    }
}

void CUIC_ListBox::ShowSlider(SSlider& slider, bool bShow)
{
    if (slider.pSlider == nullptr || slider.bMostrar == bShow)
        return;
    // The flag is set before placing, because the layout of both sliders depends on it. In an
    // inactive list the slider is only marked, and SetActive shows it later.
    slider.bMostrar = bShow;
    PlaceSliders();
    slider.pSlider->SetActive(bShow && m_bIsActive);
}

// The configured offset is added to each request, and everything then moves by the distance from
// the current place. With the zone at 100 and an offset of 10, asking for 150 moves zone and lines
// by 60, to 160. Repeated calls do not pile up the offset, since the target is absolute.
void CUIC_ListBox::SetPosition(int32_t iX, int32_t iY)
{
    iX += m_PosDesp[0];
    iY += m_PosDesp[1];
    // Both distances must be taken before the zone moves, because GetX and GetY read the zone.
    const int32_t iDX = iX - GetX();
    const int32_t iDY = iY - GetY();
    if (m_pFondo != nullptr)
        m_pFondo->SetPosition(iX, iY);
    if (m_pZonaSensible != nullptr)
    {
        SUIRect rect = m_pZonaSensible->GetRect();
        rect = SUIRect{rect.left + iDX, rect.top + iDY, rect.right + iDX, rect.bottom + iDY};
        m_pZonaSensible->SetRect(rect);
    }
    for (iListBoxObj* pItem : m_Lista)
        if (pItem->pControl != nullptr)
            pItem->pControl->SetPosition(pItem->pControl->GetX() + iDX, pItem->pControl->GetY() + iDY);
    PlaceSliders();
}

// Only the zone, the background and the sliders follow here. The range of visible lines is worked
// out again by a later WindowFrom.
void CUIC_ListBox::SetSize(int32_t iWidth, int32_t iHeight)
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetSize(iWidth, iHeight);
    if (m_pFondo != nullptr)
        m_pFondo->SetSize(iWidth, iHeight, false);
    PlaceSliders();
}

// The value is kept as well as passed on, so that AddItem can give it to lines added later.
void CUIC_ListBox::SetPriority(int32_t iPriority)
{
    m_iPriority = iPriority;
    for (CUIC* pChild : {static_cast<CUIC*>(m_pFondo), static_cast<CUIC*>(m_pZonaSensible),
                         static_cast<CUIC*>(m_sliderV.pSlider), static_cast<CUIC*>(m_sliderH.pSlider)})
        if (pChild != nullptr)
            pChild->SetPriority(iPriority);
    for (iListBoxObj* pItem : m_Lista)
        if (pItem->pControl != nullptr)
            pItem->pControl->SetPriority(iPriority);
}

void CUIC_ListBox::SetLayer(int32_t iLayer)
{
    m_iLayer = iLayer;
    for (CUIC* pChild : {static_cast<CUIC*>(m_pFondo), static_cast<CUIC*>(m_sliderV.pSlider),
                         static_cast<CUIC*>(m_sliderH.pSlider)})
        if (pChild != nullptr)
            pChild->SetLayer(iLayer);
    for (iListBoxObj* pItem : m_Lista)
        if (pItem->pControl != nullptr)
            pItem->pControl->SetLayer(iLayer);
}

// The fades and SetAlpha act on the line controls alone, and only on those with a graphic; the
// fades also respect each control's own wish to fade.
void CUIC_ListBox::FadeIn(float fSeconds)
{
    for (iListBoxObj* pItem : m_Lista)
        if (pItem->pControl != nullptr && pItem->pControl->HasGraphic() && pItem->pControl->GetWantFadeIn())
            pItem->pControl->FadeIn(fSeconds);
}

void CUIC_ListBox::FadeOut(float fSeconds)
{
    for (iListBoxObj* pItem : m_Lista)
        if (pItem->pControl != nullptr && pItem->pControl->HasGraphic() && pItem->pControl->GetWantFadeOut())
            pItem->pControl->FadeOut(fSeconds);
}

void CUIC_ListBox::SetAlpha(uint8_t uAlpha)
{
    for (iListBoxObj* pItem : m_Lista)
        if (pItem->pControl != nullptr && pItem->pControl->HasGraphic())
            pItem->pControl->SetAlpha(uAlpha);
}

// Null for an index outside the list. Callers rely on this to pass -1 for no selection, or the
// line count for an unknown key.
iListBoxObj* CUIC_ListBox::GetItem(int32_t iIndex) const
{
    return iIndex >= 0 && iIndex < GetLineCount() ? m_Lista[static_cast<size_t>(iIndex)] : nullptr;
}

// Gives the part of a line that fits, starting at character iFirst; a negative iFirst starts from
// the beginning. Fitting is estimated from the average character width: 20 characters measuring
// 200 in a width of 120 average 10 each, so 12 are kept. A line without text, or with nothing left
// to show, gives a single space.
StrHandle CUIC_ListBox::GetVisibleText(iListBoxObj* pItem, int32_t iFirst)
{
    const iListBoxText* pText = dynamic_cast<const iListBoxText*>(pItem);
    if (pText == nullptr || !pText->hText)
        return StrHandle(" ");
    const std::u16string& whole = StrHandleGetWString(pText->hText.Id());
    const int32_t iLength = static_cast<int32_t>(whole.size());
    if (iLength > m_iMaxCaracter)
        m_iMaxCaracter = iLength;
    std::u16string shown;
    if (iFirst < 0)
        shown = whole;
    else if (iFirst < iLength)
        shown = whole.substr(static_cast<size_t>(iFirst));
    const int32_t iWidth = GetWidth();
    if (iWidth < pItem->iAncho && iLength > 0)
    {
        // A line narrower than its character count averages 0 in whole numbers, which would then
        // be divided by.
        int32_t iAverage = pItem->iAncho / iLength;
        if (iAverage == 0)
            iAverage = 1;
        const size_t uKeep = static_cast<size_t>(std::max(0, iWidth / iAverage));
        if (shown.size() > uKeep)
            shown.resize(uKeep);
    }
    // Only a line as long as the longest seen so far sets the range, so shorter lines cannot
    // shrink it. With 20 characters of which 12 show, the range ends at 9.
    if (m_sliderH.pSlider != nullptr && iLength >= m_iMaxCaracter)
        m_sliderH.pSlider->SetRange(0, std::max(1, iLength + 1 - static_cast<int32_t>(shown.size())));
    if (shown.empty())
        shown = u" ";
    return StrHandle(std::u16string_view(shown));
}

// Activates the control without regard to the visible range, so Relayout has to hide lines outside
// it afterwards. The result tells AddItem whether the text was cut; false here means this version
// does not call for the horizontal slider.
bool CUIC_ListBox::RefreshItem(iListBoxObj* pItem, int32_t)
{
    if (pItem->pControl != nullptr)
        pItem->pControl->SetActive(m_bIsActive);
    return false;
}

void CUIC_ListBox::PlaceLine(iListBoxObj& item, int32_t iY)
{
    if (item.pControl == nullptr)
        return;
    // Alignment 1 centres the line, 2 sets it to the right, and other values leave it at the left
    // margin.
    int32_t iX = GetX() + kMargin;
    if (item.iAlineacion == 1)
        iX = GetX() + (GetWidth() - item.iAncho) / 2 + kMargin;
    else if (item.iAlineacion == 2)
        iX = GetX() + GetWidth() - item.iAncho + kMargin;
    item.pControl->SetPosition(iX, iY);
}

// Refreshes each line, hides those outside the visible range and stacks the rest from the top.
// Hidden lines add nothing to iY, so the first visible one lands on the top margin. With
// bPositions false the lines stay where they are, which is enough for horizontal scrolling.
void CUIC_ListBox::Relayout(bool bPositions)
{
    int32_t iY = GetY() + kMargin;
    for (int32_t i = 0; i < GetLineCount(); ++i)
    {
        iListBoxObj& item = *m_Lista[static_cast<size_t>(i)];
        RefreshItem(&item, i);
        const bool bVisible = i >= m_iLimInferior && i < m_iLimSuperior;
        if (!bVisible)
        {
            if (item.pControl != nullptr)
                item.pControl->SetActive(false);
            continue;
        }
        if (bPositions)
            PlaceLine(item, iY);
        iY += item.iAlto;
    }
}

// Sets the visible range to start at iLine, with m_iLimSuperior one past the last line. The line
// that reaches or crosses the bottom still counts: with 90 left below the margin and lines of 20,
// five are taken. A start at the line count gives an empty range.
void CUIC_ListBox::WindowFrom(int32_t iLine)
{
    m_iLimInferior = iLine;
    m_iLimSuperior = iLine;
    int32_t iTotal = kMargin;
    const int32_t iHeight = GetHeight();
    for (int32_t i = iLine; i < GetLineCount() && iTotal < iHeight; ++i)
    {
        iTotal += m_Lista[static_cast<size_t>(i)]->iAlto;
        ++m_iLimSuperior;
    }
}

// Finds the furthest line that may stand at the top, by counting heights back from the end the
// same way WindowFrom counts forward. With 90 to fill and eight lines of 20, the last five fill it
// and the result is 3. If all the lines together fall short, it is 0.
int32_t CUIC_ListBox::BottomStart() const
{
    int32_t iTotal = kMargin;
    const int32_t iHeight = GetHeight();
    int32_t iStart = GetLineCount();
    while (iStart > 0 && iTotal < iHeight)
        iTotal += m_Lista[static_cast<size_t>(--iStart)]->iAlto;
    return iStart;
}

// The slider's value is the index of the top line, so its range ends at the last allowed top line.
void CUIC_ListBox::SetVerticalRange()
{
    if (m_sliderV.pSlider != nullptr)
        m_sliderV.pSlider->SetRange(0, m_iMaxLinea);
}

// Takes ownership of pItem, which must not be null, and returns the key that names the line from
// then on. Sliders are settled first, because showing one changes the room that the later steps
// measure.
int32_t CUIC_ListBox::AddItem(iListBoxObj* pItem, bool bFollow)
{
    // Refreshed before it is stored, so the current line count is the index the line is about to
    // get.
    const bool bCut = RefreshItem(pItem, GetLineCount());
    m_Lista.push_back(pItem);
    if (pItem->pControl != nullptr)
    {
        pItem->pControl->SetLayer(m_iLayer);
        if (m_iPriority >= 0)
            pItem->pControl->SetPriority(m_iPriority);
    }
    bool bChanged = false;
    if (!m_sliderV.bMostrar && m_sliderV.pSlider != nullptr && m_iOcupado + pItem->iAlto > GetHeight())
    {
        ShowSlider(m_sliderV, true);
        bChanged = true;
    }
    if (!m_sliderH.bMostrar && m_sliderH.pSlider != nullptr && bCut)
    {
        ShowSlider(m_sliderH, true);
        bChanged = true;
    }
    m_iOcupado += pItem->iAlto;
    // Must follow both slider decisions and the push: BottomStart reads the remaining height and
    // counts the new line.
    m_iMaxLinea = BottomStart();
    // Without follow the view stays where it is; with it, the new line is brought into the window.
    if (bFollow && m_iOcupado > GetHeight() && m_iLineaActual != m_iMaxLinea)
    {
        m_iLineaActual = m_iMaxLinea;
        bChanged = true;
    }
    WindowFrom(m_iLineaActual);
    SetVerticalRange();
    if (bFollow && m_sliderV.pSlider != nullptr)
        m_sliderV.pSlider->SetValue(m_iLineaActual);
    if (bChanged)
        Relayout(true);
    else
    {
        const int32_t iIndex = GetLineCount() - 1;
        const bool bVisible = iIndex >= m_iLimInferior && iIndex < m_iLimSuperior;
        // When nothing else moved, only the new line is placed, below the summed heights of the
        // earlier ones: after three lines of 20 it goes 60 under the margin.
        PlaceLine(*pItem, GetY() + kMargin + m_iOcupado - pItem->iAlto);
        if (pItem->pControl != nullptr)
            pItem->pControl->SetActive(bVisible && m_bIsActive);
    }
    // Keys count upwards and stay with their line, whereas an index shifts when an earlier line is
    // removed.
    pItem->iClave = m_iClaves++;
    return pItem->iClave;
}

void CUIC_ListBox::KillLine(CUIC& control)
{
    // A killed control is freed only when the tree's walk reaches it, and the walk skips a suspended
    // parent: hidden at once, a removed line never stays drawn beside the one that replaced it.
    control.SetActive(false);
    control.Kill();
}

// Removes and frees one line, then brings selection, sliders and visible range back in step. An
// index outside the list does nothing. With bRelayout false the remaining lines are not
// repositioned.
void CUIC_ListBox::RemoveItem(int32_t iIndex, bool bDeactivate, bool bRelayout)
{
    iListBoxObj* pItem = GetItem(iIndex);
    if (pItem == nullptr)
        return;
    m_iOcupado -= pItem->iAlto;
    // Released before the kill, so a deactivation never reaches a control the tree has let go.
    CUIC* pControl = pItem->pControl;
    pItem->Release(bDeactivate && !m_bDone);
    if (!m_bDone && pControl != nullptr)
        KillLine(*pControl);
    delete pItem;
    m_Lista.erase(m_Lista.begin() + iIndex);
    if (m_iLineaSeleccionada == iIndex)
        m_iLineaSeleccionada = -1;
    else if (m_iLineaSeleccionada > iIndex)
        --m_iLineaSeleccionada;
    if (m_bDone)
        return;
    // Tested before the horizontal slider, because hiding this one widens the text area that the
    // next test measures.
    if (m_sliderV.bMostrar && GetHeight() >= m_iOcupado)
        ShowSlider(m_sliderV, false);
    if (m_sliderH.bMostrar)
    {
        const int32_t iWidth = GetWidth();
        const bool bWide = std::any_of(m_Lista.begin(), m_Lista.end(),
                                       [iWidth](const iListBoxObj* p) { return p->iAncho > iWidth; });
        if (!bWide)
            ShowSlider(m_sliderH, false);
    }
    m_iMaxLinea = BottomStart();
    // A shorter list may no longer allow the current top line, so the view is pulled back to the
    // last allowed one.
    m_iLineaActual = std::min(m_iLineaActual, m_iMaxLinea);
    WindowFrom(m_iLineaActual);
    SetVerticalRange();
    if (bRelayout)
        Relayout(true);
}

// An unknown key becomes the line count, which RemoveItem ignores.
void CUIC_ListBox::RemoveItemByKey(int32_t iKey, bool bDeactivate, bool bRelayout)
{
    RemoveItem(IndexOfKey(iKey), bDeactivate, bRelayout);
}

void CUIC_ListBox::RemoveAll()
{
    for (iListBoxObj* pItem : m_Lista)
    {
        if (!m_bDone && pItem->pControl != nullptr)
            KillLine(*pItem->pControl);
        delete pItem;
    }
    m_Lista.clear();
    // ResetScroll clears m_bDone, so it is saved and put back. Otherwise the list would forget, in
    // the middle of Stop, that its controls are no longer its to kill.
    const bool bDone = m_bDone;
    ResetScroll();
    m_bDone = bDone;
    for (SSlider* pSlider : {&m_sliderV, &m_sliderH})
        if (pSlider->pSlider != nullptr)
        {
            pSlider->pSlider->SetRange(0, 0);
            ShowSlider(*pSlider, false);
        }
}

// An index outside the list keeps the present selection. The old line is deselected first, so
// choosing the same line again still ends with it highlighted.
void CUIC_ListBox::Select(int32_t iIndex)
{
    iListBoxObj* pItem = GetItem(iIndex);
    if (pItem == nullptr)
        return;
    if (iListBoxObj* pOld = GetItem(m_iLineaSeleccionada))
        pOld->Deselect();
    pItem->Select();
    m_iLineaSeleccionada = iIndex;
}

// Moves the view by one line and stops at the top. The slider's value is not touched; the wheel
// code and ScrollToShow set it after the call.
void CUIC_ListBox::LineUp()
{
    if (m_iLineaActual <= 0)
        return;
    --m_iLineaActual;
    WindowFrom(m_iLineaActual);
    Relayout(true);
}

void CUIC_ListBox::LineDown()
{
    if (m_iLineaActual >= m_iMaxLinea)
        return;
    ++m_iLineaActual;
    WindowFrom(m_iLineaActual);
    Relayout(true);
}

// Unlike LineUp, this sets the slider itself. When the view is already at the top, nothing is
// done.
void CUIC_ListBox::ScrollToTop()
{
    if (m_iLineaActual <= 0)
        return;
    m_iLineaActual = 0;
    WindowFrom(0);
    if (m_sliderV.pSlider != nullptr)
        m_sliderV.pSlider->SetValue(0);
    Relayout(true);
}

void CUIC_ListBox::ScrollToBottom()
{
    if (m_iLineaActual >= m_iMaxLinea)
        return;
    m_iLineaActual = m_iMaxLinea;
    WindowFrom(m_iLineaActual);
    if (m_sliderV.pSlider != nullptr)
        m_sliderV.pSlider->SetValue(m_iMaxLinea);
    Relayout(true);
}

// Moves line by line until the index is visible. It also ends when a step changes nothing, so an
// index past the end stops at the bottom and a negative one at the top.
void CUIC_ListBox::ScrollToShow(int32_t iIndex)
{
    for (;;)
    {
        const int32_t iBefore = m_iLineaActual;
        if (iIndex < m_iLimInferior)
            LineUp();
        else if (iIndex >= m_iLimSuperior)
            LineDown();
        if (m_iLineaActual == iBefore)
            return;
        if (m_sliderV.pSlider != nullptr)
            m_sliderV.pSlider->SetValue(m_iLimInferior);
    }
}

// Finds the line under a point by adding up heights from the top visible line. A shared edge goes
// to the upper line: with lines of 20, a distance of 20 hits the first and 21 the second. Below
// the last line the last line is returned; outside the zone, or in an empty list, -1.
int32_t CUIC_ListBox::LineAt(int32_t iX, int32_t iY) const
{
    if (m_pZonaSensible == nullptr || GetLineCount() == 0)
        return -1;
    const SUIRect& rect = m_pZonaSensible->GetRect();
    if (iX < rect.left || iX > rect.right || iY < rect.top || iY > rect.bottom)
        return -1;
    const int32_t iD = iY - rect.top;
    int32_t iSum = 0;
    for (int32_t i = m_iLineaActual; i < GetLineCount(); ++i)
    {
        const int32_t iHeight = m_Lista[static_cast<size_t>(i)]->iAlto;
        if (iD >= iSum && iD <= iSum + iHeight)
            return i;
        iSum += iHeight;
    }
    return GetLineCount() - 1;
}

// Stricter than LineAt, since blank space below the last line has no key. With three lines of 20
// and a point 100 down, LineAt gives 2 and this gives -1.
int32_t CUIC_ListBox::KeyAt(int32_t iX, int32_t iY) const
{
    const int32_t iLine = LineAt(iX, iY);
    if (iLine < 0)
        return -1;
    const int32_t iD = iY - m_pZonaSensible->GetRect().top;
    int32_t iSum = 0;
    for (int32_t i = m_iLineaActual; i <= iLine; ++i)
    {
        const int32_t iHeight = m_Lista[static_cast<size_t>(i)]->iAlto;
        if (i == iLine)
            return iD >= iSum && iD <= iSum + iHeight ? m_Lista[static_cast<size_t>(i)]->iClave : -1;
        iSum += iHeight;
    }
    return -1;
}

int32_t CUIC_ListBox::GetKeyOfLine(int32_t iIndex) const
{
    const iListBoxObj* pItem = GetItem(iIndex);
    return pItem != nullptr ? pItem->iClave : -1;
}

// Searches every line, because keys and indexes drift apart after a removal. A key not found gives
// the line count, an index GetItem answers with null.
int32_t CUIC_ListBox::IndexOfKey(int32_t iKey) const
{
    for (int32_t i = 0; i < GetLineCount(); ++i)
        if (m_Lista[static_cast<size_t>(i)]->iClave == iKey)
            return i;
    return GetLineCount();
}

// Handles slider and wheel messages and returns true when it has used one up, which tells
// OnChildMessage not to treat it as a click.
bool CUIC_ListBox::ScrollByChildMessage(const sUIMsg& msg)
{
    if (msg.uSender == ID_SLIDER_VERTICAL || msg.uSender == ID_SLIDER_HORIZONTAL)
    {
        const bool bVertical = msg.uSender == ID_SLIDER_VERTICAL;
        // Both values are made signed before subtracting, so a drag backwards gives a negative
        // step: from 7 to 4 is -3.
        const int32_t iDelta = static_cast<int32_t>(msg.Param(2)) - static_cast<int32_t>(msg.Param(1));
        if (msg.uMsg != MSG_GAME_SLIDER_UP && msg.uMsg != MSG_GAME_SLIDER_DOWN &&
            msg.uMsg != MSG_GAME_SLIDER_DRAG)
            return false;
        if (bVertical)
        {
            if (msg.uMsg == MSG_GAME_SLIDER_UP)
                LineUp();
            else if (msg.uMsg == MSG_GAME_SLIDER_DOWN)
                LineDown();
            else
            {
                m_iLineaActual = std::clamp(m_iLineaActual + iDelta, 0, m_iMaxLinea);
                WindowFrom(m_iLineaActual);
                Relayout(true);
            }
        }
        else
        {
            if (msg.uMsg == MSG_GAME_SLIDER_UP)
                m_iCaracterActual = std::max(0, m_iCaracterActual - 1);
            else if (msg.uMsg == MSG_GAME_SLIDER_DOWN)
            {
                if (m_iCaracterActual < m_sliderH.pSlider->GetMaximum())
                    ++m_iCaracterActual;
            }
            else if (m_iCaracterActual + iDelta >= 0 && m_iCaracterActual + iDelta <= m_iMaxCaracter)
                m_iCaracterActual += iDelta;
            // Only the characters shown change, so the lines are refreshed without being moved.
            Relayout(false);
        }
        return true;
    }
    if (msg.uMsg == MSG_MOUSE_WHEEL)
    {
        // Only the sign counts: one wheel message moves one line, however many notches it reports.
        const int32_t iNotches = static_cast<int32_t>(msg.Param(3));
        if (iNotches > 0)
            LineUp();
        else if (iNotches < 0)
            LineDown();
        if (m_sliderV.pSlider != nullptr)
            m_sliderV.pSlider->SetValue(m_iLineaActual);
        return true;
    }
    return false;
}

// Scrolling messages are sent on unchanged after being handled. Clicks go out with the line, its
// key and the point in parameters 1 to 4, and other messages stop here. A line or key of -1
// travels as an unsigned value, so the receiver has to cast it back.
void CUIC_ListBox::OnChildMessage(sUIMsg& msg)
{
    if (ScrollByChildMessage(msg))
    {
        SendMessage(msg);
        return;
    }
    if (msg.uMsg != MSG_MOUSE_L_CLICK && msg.uMsg != MSG_MOUSE_L_DBLCLICK)
        return;
    const int32_t iX = static_cast<int32_t>(msg.Param(1));
    const int32_t iY = static_cast<int32_t>(msg.Param(2));
    const int32_t iLine = LineAt(iX, iY);
    const int32_t iKey = KeyAt(iX, iY);
    // Works on a copy, leaving the incoming message as it was for the sender.
    sUIMsg out = msg;
    out.Param(1) = static_cast<uint32_t>(iLine);
    out.Param(2) = static_cast<uint32_t>(iKey);
    out.Param(3) = static_cast<uint32_t>(iX);
    out.Param(4) = static_cast<uint32_t>(iY);
    // A double click is reported even when selection is off, and does not change the selection
    // itself. A single click on a list that cannot select keeps its original message id but still
    // carries the line and key.
    if (iLine >= 0 && msg.uMsg == MSG_MOUSE_L_DBLCLICK)
        out.uMsg = MSG_GAME_LISTBOX_LINE_DBCLICK;
    else if (iLine >= 0 && m_bCanSelect)
    {
        Select(iLine);
        out.uMsg = MSG_GAME_LISTBOX_LINE_SELECT;
    }
    SendMessage(out);
}
