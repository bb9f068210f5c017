// The screen check over the controls' tree: each visible control's drawn texts and, for the controls a
// player points at, their boxes.
#include "ui/framework/service/ScreenCheck.h"

#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/controls/UIC_Opcion.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/controls/UIC_Spin.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_ListBox.h"
#include "ui/framework/windows/UIC_ToolTip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int32_t kCheckScreenWidth = 1024;
constexpr int32_t kCheckScreenHeight = 768;
/// Pixels a text may pass its control's edge by: the fonts' side bearings and shadows.
constexpr int32_t kFitSlack = 4;

struct SCheckRect
{
    int32_t iLeft = 0;
    int32_t iTop = 0;
    int32_t iRight = 0; ///< one past the last column
    int32_t iBottom = 0;
    bool IsEmpty() const { return iRight <= iLeft || iBottom <= iTop; }
};

bool Overlap(const SCheckRect& a, const SCheckRect& b)
{
    return a.iLeft < b.iRight && b.iLeft < a.iRight && a.iTop < b.iBottom && b.iTop < a.iBottom;
}

bool Inside(const SCheckRect& inner, const SCheckRect& outer, int32_t iSlack)
{
    return inner.iLeft >= outer.iLeft - iSlack && inner.iTop >= outer.iTop - iSlack &&
           inner.iRight <= outer.iRight + iSlack && inner.iBottom <= outer.iBottom + iSlack;
}

SCheckRect BoxOf(const CUIC& control)
{
    // A list's own size is the room its lines have; it draws over its whole zone.
    if (const auto* pList = dynamic_cast<const CUIC_ListBox*>(&control); pList != nullptr && pList->GetZone())
        return BoxOf(*pList->GetZone());
    return {control.GetX(), control.GetY(), control.GetX() + control.GetWidth(),
            control.GetY() + control.GetHeight()};
}

/// The controls a player points at or types into: their boxes may not lie under another's text or box.
bool IsPointedAt(const CUIC& control)
{
    return dynamic_cast<const CUIC_Boton*>(&control) != nullptr ||
           dynamic_cast<const CUIC_EditBox*>(&control) != nullptr ||
           dynamic_cast<const CUIC_ListBox*>(&control) != nullptr ||
           dynamic_cast<const CUIC_Slider*>(&control) != nullptr ||
           dynamic_cast<const CUIC_Opcion*>(&control) != nullptr ||
           dynamic_cast<const CUIC_Spin*>(&control) != nullptr;
}

/// One thing drawn: a text, or the box of a control pointed at.
struct SDrawn
{
    const CUIC* pOwner = nullptr; ///< the outermost pointed-at control it belongs to, else the text itself
    std::string sName;            ///< of the control that draws it
    SCheckRect rect;
    bool bText = false;
    std::string sText;
};

/// The controls of one window: a screen or a dialog.
struct SWindowItems
{
    std::string sWindow;
    std::vector<SDrawn> items;
    SCheckRect box; ///< a dialog's own; empty for a screen
};

std::string NameOf(const CUIC& control, const std::string& sParent)
{
    const std::string sId = FourCCToString(control.m_uFliID);
    if (control.m_uFliID != 0 && std::all_of(sId.begin(), sId.end(), [](char c) { return c >= ' ' && c <= '~'; }))
        return "'" + sId + "'";
    return sParent.empty() ? std::string("a control without id") : sParent + "'s part";
}

SCheckRect TextRect(const CUIC_Text& text, bool& bDrawn)
{
    SCheckRect rect;
    bDrawn = false;
    for (const CUIC_Text::sGrxTextInfo& segment : text.GetSegments())
    {
        if (segment.pGrxText == nullptr || !segment.pGrxText->IsActive() || !segment.text)
            continue;
        const SCheckRect one{segment.x, segment.y,
                             segment.x + static_cast<int32_t>(std::ceil(segment.pGrxText->GetWidth())),
                             segment.y + static_cast<int32_t>(std::ceil(segment.pGrxText->GetHeight()))};
        if (one.IsEmpty())
            continue;
        if (!bDrawn)
            rect = one;
        rect.iLeft = std::min(rect.iLeft, one.iLeft);
        rect.iTop = std::min(rect.iTop, one.iTop);
        rect.iRight = std::max(rect.iRight, one.iRight);
        rect.iBottom = std::max(rect.iBottom, one.iBottom);
        bDrawn = true;
    }
    return rect;
}

class CScreenWalk
{
public:
    void Walk(const SProcNode* pNode, SWindowItems& window, const CUIC* pOwner, const std::string& sParent)
    {
        for (const SProcNode* pChild = pNode->FirstChild(); pChild != nullptr; pChild = pChild->NextSibling())
        {
            const auto* pControl = pChild->bDead ? nullptr : dynamic_cast<const CUIC*>(pChild->pProc);
            if (pControl == nullptr || !pControl->IsActive() ||
                dynamic_cast<const CUIC_ToolTip*>(pControl) != nullptr)
                continue;
            const std::string sName = NameOf(*pControl, sParent);
            if (dynamic_cast<const CUIC_Dialogo*>(pControl) != nullptr)
            {
                // A window of its own: what it covers is not compared with it.
                m_Windows.push_back({window.sWindow + " > " + sName, {}, BoxOf(*pControl)});
                const size_t uIndex = m_Windows.size() - 1;
                SWindowItems inner = std::move(m_Windows[uIndex]);
                Walk(pChild, inner, nullptr, sName);
                m_Windows[uIndex] = std::move(inner);
                continue;
            }
            const CUIC* pItemOwner = pOwner;
            if (pItemOwner == nullptr && IsPointedAt(*pControl))
            {
                pItemOwner = pControl;
                const SCheckRect box = BoxOf(*pControl);
                if (!box.IsEmpty())
                    window.items.push_back({pControl, sName, box, false, {}});
            }
            if (const auto* pText = dynamic_cast<const CUIC_Text*>(pControl))
                AddText(*pText, window, pItemOwner, sName);
            Walk(pChild, window, pItemOwner, sName);
        }
    }

    std::vector<SWindowItems> m_Windows;

private:
    void AddText(const CUIC_Text& text, SWindowItems& window, const CUIC* pOwner, const std::string& sName)
    {
        bool bDrawn = false;
        const SCheckRect rect = TextRect(text, bDrawn);
        if (!bDrawn)
            return;
        const std::string sText = text.GetTextInfo().hText ? text.GetTextInfo().hText.Text() : "";
        window.items.push_back({pOwner != nullptr ? pOwner : &text, sName, rect, true, sText});
        // A text in a centring area must fit the area; one in a control pointed at, the control.
        const CUIC_Text::sTextInfo& info = text.GetTextInfo();
        if (info.bUseCenterArea && pOwner == nullptr)
        {
            const SCheckRect area{info.centerArea.left, info.centerArea.top, info.centerArea.right,
                                  info.centerArea.bottom};
            if (!area.IsEmpty() && rect.iRight - rect.iLeft > area.iRight - area.iLeft + kFitSlack)
                m_Faults.push_back(window.sWindow + ": " + sName + " \"" + sText + "\" is wider than its area");
        }
        // A caption wholly beside its box (a check box's, an option's) is a label; one that starts in the box
        // and leaves it is cut.
        else if (pOwner != nullptr && pOwner != &text)
        {
            const SCheckRect box = BoxOf(*pOwner);
            if (!box.IsEmpty() && Overlap(rect, box) && !Inside(rect, box, kFitSlack))
                m_Faults.push_back(window.sWindow + ": " + sName + " \"" + sText + "\" runs out of its control");
        }
        else if (const auto* pEdit = dynamic_cast<const CUIC_EditBox*>(&text))
        {
            const SCheckRect box = BoxOf(*pEdit);
            if (!box.IsEmpty() && !Inside(rect, box, kFitSlack))
                m_Faults.push_back(window.sWindow + ": " + sName + " \"" + sText + "\" runs out of its box");
        }
    }

public:
    std::vector<std::string> m_Faults;
};

void CompareWindow(const SWindowItems& window, std::vector<std::string>& faults)
{
    const SCheckRect screen{0, 0, kCheckScreenWidth, kCheckScreenHeight};
    for (size_t i = 0; i < window.items.size(); ++i)
    {
        const SDrawn& one = window.items[i];
        if (one.bText && LooksLikeKey(one.sText))
            faults.push_back(window.sWindow + ": " + one.sName + " shows the key \"" + one.sText + "\"");
        const std::string sWhat = one.sName + (one.bText ? " \"" + one.sText + "\"" : "");
        if (!Inside(one.rect, screen, 0))
            faults.push_back(window.sWindow + ": " + sWhat + " leaves the screen");
        else if (!window.box.IsEmpty() && !Inside(one.rect, window.box, kFitSlack))
            faults.push_back(window.sWindow + ": " + sWhat + " lies outside its window");
        for (size_t j = i + 1; j < window.items.size(); ++j)
        {
            const SDrawn& other = window.items[j];
            if (other.pOwner == one.pOwner || !Overlap(one.rect, other.rect))
                continue;
            const auto describe = [](const SDrawn& item)
            { return item.sName + (item.bText ? " \"" + item.sText + "\"" : std::string(" (box)")); };
            faults.push_back(window.sWindow + ": " + describe(one) + " overlaps " + describe(other));
        }
    }
}

/// A byte of a word: ASCII letters, digits, underscores and every byte of a UTF-8 sequence.
bool IsWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}

bool IsIdWord(std::string_view word)
{
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
           std::all_of(word.begin(), word.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}
} // namespace

bool LooksLikeKey(std::string_view text)
{
    if (text.find("LTEXT_") != std::string_view::npos)
        return true;
    std::vector<std::string_view> words;
    for (size_t i = 0; i < text.size();)
    {
        size_t j = i;
        while (j < text.size() && IsWordByte(text[j]))
            ++j;
        if (j > i)
            words.push_back(text.substr(i, j - i));
        i = std::max(j, i + 1);
    }
    for (const std::string_view word : words)
        if (IsIdWord(word) && word.find('_') != std::string_view::npos && word.front() != '_' &&
            word.back() != '_')
            return true;
    // A whole text of one word in capitals is an id where a name belongs; short ones are abbreviations.
    return words.size() == 1 && words[0] == text && words[0].size() >= 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::vector<std::string> CheckScreen(const CUI& screen)
{
    const std::string sScreen = screen.GetNameComm() ? screen.GetNameComm().Text() : "a screen";
    CScreenWalk walk;
    walk.m_Windows.push_back({sScreen, {}, {}});
    if (const SProcNode* pNode = screen.GetNode())
    {
        SWindowItems top = std::move(walk.m_Windows[0]);
        walk.Walk(pNode, top, nullptr, "");
        walk.m_Windows[0] = std::move(top);
    }
    std::vector<std::string> faults = std::move(walk.m_Faults);
    for (const SWindowItems& window : walk.m_Windows)
        CompareWindow(window, faults);
    return faults;
}

std::vector<std::string> CheckScreensOnShow()
{
    std::vector<std::string> faults;
    CControlInterfaces* pService = GetControlInterfaces();
    if (pService == nullptr)
        return faults;
    for (const auto* pNode = pService->GetService().GetActive().GetFirst(); pNode != nullptr;
         pNode = pNode->m_pNext)
    {
        const CUI* pUI = pNode->m_data.pUI;
        if (pUI == nullptr || !pUI->IsShown())
            continue;
        std::vector<std::string> one = CheckScreen(*pUI);
        faults.insert(faults.end(), one.begin(), one.end());
    }
    return faults;
}
