// The text-icon grid object: its texts from records or styles, the text shown with each state, and the box
// around picture and text.
#include "ui/widgets/panels/TextIconVisorMatrizObj.h"

#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"

#include <algorithm>
#include <string>

namespace
{
// Keeps one optional text per state of the icon, in four slots, beside the pictures that the base
// class holds. The texts come from records through InitTexts or from named styles through
// InitFromStyles, both by way of CreateText, and m_bInitd tells whether a set of them is in place.
// SetState then shows the slot that matches the state and hides the rest, while position, layer
// and wording go to every filled slot. Position and size queries go through GetBox, which joins
// picture and text.
bool IsGiven(const StrHandle& hName)
{
    return hName && StrHandleGetLength(hName.Id()) != 0;
}

/// The text style of the name; null when the text table has none.
const CUIC_Text::sUICTextInitParams* TextStyle(const StrHandle& hName)
{
    if (!IsGiven(hName) || !UIStyleExists(UI_STYLE_TEXT, hName))
        return nullptr;
    // The cast gives null for a style of another type, which callers treat like a missing style.
    return dynamic_cast<const CUIC_Text::sUICTextInitParams*>(GetUIStyle(UI_STYLE_TEXT, hName));
}

/// The given text style, else "TEXT_" followed by the bitmap style's name.
StrHandle TextStyleName(const StrHandle& hGiven, const StrHandle& hBitmapStyle)
{
    // A given name wins even if the text table lacks it; there is no second try with the derived
    // name. With none given, bitmap style "ICON_A" leads to "TEXT_ICON_A".
    if (IsGiven(hGiven))
        return hGiven;
    std::string name = "TEXT_";
    if (IsGiven(hBitmapStyle))
        name += hBitmapStyle.Text();
    return StrHandle(name.c_str());
}
} // namespace

CTextIconVisorMatrizObj::~CTextIconVisorMatrizObj()
{
    if (m_bInitd)
        ReleaseTexts(false);
}

CUIC_Text* CTextIconVisorMatrizObj::GetText(uint32_t uState) const
{
    // The range check matters because TextSlot answers any unknown state with the normal slot;
    // without it STATE_NONE would return the normal text. The const_cast only reaches the slot to
    // read it.
    return uState <= STATE_VACIO ? const_cast<CTextIconVisorMatrizObj*>(this)->TextSlot(uState) : nullptr;
}

// Returns the slot by reference so that the loops over the states can fill and clear the members
// through it.
CUIC_Text*& CTextIconVisorMatrizObj::TextSlot(uint32_t uState)
{
    switch (uState)
    {
    case STATE_SELECT:
        return m_pTextSelect;
    case STATE_PULSADA:
        return m_pTextPulsado;
    case STATE_VACIO:
        return m_pTextVacio;
    default:
        return m_pTextNormal;
    }
}

void CTextIconVisorMatrizObj::ReleaseTexts(bool bKill)
{
    // Every slot ends null whether its text is killed or just forgotten, so a second call finds
    // nothing left to kill.
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
    {
        CUIC_Text*& pText = TextSlot(u);
        if (bKill)
            KillChild(pText);
        pText = nullptr;
    }
}

bool CTextIconVisorMatrizObj::Init(CUIC* pOwner, const CUIC_Bitmap::sUICBitmapInitParams* pNormal,
                                   const CUIC_Bitmap::sUICBitmapInitParams* pSelect,
                                   const CUIC_Bitmap::sUICBitmapInitParams* pPulsada,
                                   const CUIC_Bitmap::sUICBitmapInitParams* pVacio, const StrHandle* pTip)
{
    // Makes no texts; those need a separate call to InitTexts.
    return CIconVisorMatrizObj::Init(pOwner, pNormal, pSelect, pPulsada, pVacio, pTip);
}

CUIC_Text* CTextIconVisorMatrizObj::CreateText(const CUIC_Text::sUICTextInitParams& params, CUIC* pOwner)
{
    if (pOwner == nullptr)
        return nullptr;
    CUIC_Text* pText = CreateChildControl<CUIC_Text>("UIC_TEXT", pOwner);
    // The caller learns of a failed Init by the null that KillChild leaves in pText.
    if (pText != nullptr && !pText->Init(params))
        KillChild(pText);
    return pText;
}

bool CTextIconVisorMatrizObj::InitTexts(CUIC* pOwner, const CUIC_Text::sUICTextInitParams* pNormal,
                                        const CUIC_Text::sUICTextInitParams* pSelect,
                                        const CUIC_Text::sUICTextInitParams* pPulsada,
                                        const CUIC_Text::sUICTextInitParams* pVacio)
{
    // The old texts go before the new records are looked at, so a call without a normal record
    // still ends with no texts.
    if (m_bInitd)
        ReleaseTexts(true);
    m_bInitd = false;
    if (pNormal == nullptr)
        return false;
    // Indexed by state number, so the order here must match the values of the STATE_ constants.
    const CUIC_Text::sUICTextInitParams* const apRecords[4] = {pNormal, pSelect, pPulsada, pVacio};
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
    {
        if (apRecords[u] == nullptr)
            continue;
        TextSlot(u) = CreateText(*apRecords[u], pOwner);
        if (TextSlot(u) == nullptr)
        {
            // Also removes the texts made for earlier states; m_bInitd is still false, so Release
            // would skip them.
            ReleaseTexts(true);
            return false;
        }
    }
    m_bInitd = true;
    SetState(STATE_NONE);
    return true;
}

bool CTextIconVisorMatrizObj::InitFromStyles(CUIC* pOwner, const StrHandle& hNormal, const StrHandle& hSelect,
                                             const StrHandle& hPulsada, const StrHandle& hTextNormal,
                                             const StrHandle& hTextSelect, const StrHandle& hTextPulsada,
                                             const StrHandle& hTextVacio)
{
    // Clears pictures and texts of an earlier set first, as the slots are overwritten below
    // without a look at what they hold.
    Release(true);
    // From here to the end of the loop m_bInitd serves as the running result: the loop stops as
    // soon as it turns false, and it does not start if the pictures failed.
    m_bInitd = InitWithState(pOwner, &hNormal, &hSelect, &hPulsada, nullptr, nullptr, STATE_NONE);
    // The empty state has no picture here, so its text is the one given or plain "TEXT_".
    const StrHandle ahNames[4] = {TextStyleName(hTextNormal, hNormal), TextStyleName(hTextSelect, hSelect),
                                  TextStyleName(hTextPulsada, hPulsada),
                                  TextStyleName(hTextVacio, StrHandle())};
    for (uint32_t u = STATE_NORMAL; m_bInitd && u <= STATE_VACIO; ++u)
    {
        const CUIC_Text::sUICTextInitParams* pStyle = TextStyle(ahNames[u]);
        if (pStyle == nullptr)
        {
            // A missing style is fatal for the normal state only; any other state just keeps an
            // empty slot.
            m_bInitd = u != STATE_NORMAL;
            continue;
        }
        TextSlot(u) = CreateText(*pStyle, pOwner);
        // A style that exists but whose text cannot be made fails the whole call, even for an
        // optional state.
        m_bInitd = TextSlot(u) != nullptr;
    }
    if (!m_bInitd)
    {
        // The parts are released one by one because Release leaves the texts alone while m_bInitd
        // is false.
        ReleaseTexts(true);
        ReleaseImages(true);
        m_bInit = false;
        return false;
    }
    SetState(STATE_NONE);
    return true;
}

void CTextIconVisorMatrizObj::SetText(const StrHandle& hText)
{
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
        if (CUIC_Text* pText = GetText(u))
            pText->SetText(hText);
}

void CTextIconVisorMatrizObj::SetPosition(int32_t iX, int32_t iY)
{
    // Hidden texts move too, so a later change of state needs no new placing.
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
        if (CUIC_Text* pText = GetText(u))
            pText->SetPosition(iX, iY);
    CIconVisorMatrizObj::SetPosition(iX, iY);
}

void CTextIconVisorMatrizObj::SetVisible(bool bVisible)
{
    // Only the current state's text is switched; turning on the others would show several texts at
    // once.
    if (CUIC_Text* pText = GetText(m_State))
        pText->SetActive(bVisible);
    CIconVisorMatrizObj::SetVisible(bVisible);
}

void CTextIconVisorMatrizObj::SetLayer(int32_t iLayer)
{
    CIconVisorMatrizObj::SetLayer(iLayer);
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
        if (CUIC_Text* pText = GetText(u))
            pText->SetLayer(iLayer);
}

void CTextIconVisorMatrizObj::Release(bool bKill)
{
    // Clearing the flag keeps a later Release or the destructor from going over the texts again;
    // the pictures are released in either case.
    if (m_bInitd)
    {
        ReleaseTexts(bKill);
        m_bInitd = false;
    }
    CIconVisorMatrizObj::Release(bKill);
}

void CTextIconVisorMatrizObj::SetState(uint32_t uState)
{
    // A text shows only if its slot is the new state and the object is visible. STATE_NONE matches
    // no slot and so hides them all; a higher value leaves the texts alone but is still passed to
    // the base.
    if (uState <= STATE_NONE)
        for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
            if (CUIC_Text* pText = GetText(u))
                pText->SetActive(u == uState && m_bShow);
    CIconVisorMatrizObj::SetState(uState);
}

CTextIconVisorMatrizObj::SBox CTextIconVisorMatrizObj::GetBox(uint32_t uState) const
{
    int32_t iImageX = 0;
    int32_t iImageY = 0;
    // The base versions are named outright because this class's overrides call GetBox, and a
    // virtual call would recurse without end.
    CIconVisorMatrizObj::GetImagePos(uState, iImageX, iImageY);
    const auto iImageWidth = static_cast<int32_t>(CIconVisorMatrizObj::GetImageWidth(uState));
    const auto iImageHeight = static_cast<int32_t>(CIconVisorMatrizObj::GetImageHeight(uState));
    const CUIC_Text* pText = GetText(uState);
    const int32_t iTextX = pText != nullptr ? pText->GetX() : 0;
    const int32_t iTextY = pText != nullptr ? pText->GetY() : 0;
    const int32_t iTextWidth = pText != nullptr ? pText->GetWidth() : 0;
    const int32_t iTextHeight = pText != nullptr ? pText->GetHeight() : 0;
    SBox box;
    // A picture at (100, 50) of 32 by 32 and a text at (140, 60) of 40 by 12 give x 100, y 50,
    // width 180 - 100 = 80 and height 82 - 50 = 32. Without the text, the origin pulls the box to
    // x 0 and width 132.
    box.iX = std::min(iImageX, iTextX);
    box.iY = std::min(iImageY, iTextY);
    box.iWidth = std::max(iImageX + iImageWidth, iTextX + iTextWidth) - box.iX;
    box.iHeight = std::max(iImageY + iImageHeight, iTextY + iTextHeight) - box.iY;
    return box;
}

void CTextIconVisorMatrizObj::GetImagePos(uint32_t uState, int32_t& iX, int32_t& iY) const
{
    const SBox box = GetBox(uState);
    iX = box.iX;
    iY = box.iY;
}

uint32_t CTextIconVisorMatrizObj::GetImageWidth(uint32_t uState) const
{
    // Clamped before the cast, since a negative width would turn into a huge unsigned one.
    return static_cast<uint32_t>(std::max(0, GetBox(uState).iWidth));
}

uint32_t CTextIconVisorMatrizObj::GetImageHeight(uint32_t uState) const
{
    return static_cast<uint32_t>(std::max(0, GetBox(uState).iHeight));
}

#include "platform/Safeguards.h"
