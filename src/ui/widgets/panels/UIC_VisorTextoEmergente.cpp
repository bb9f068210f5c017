// The floating-text viewer: reading its block, adding lines, the layout pass and the ageing of the lines.
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"

#include "core/procs/LogicStepCounter.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/GameTimer.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Text.h"

#include <algorithm>
#include <string>

namespace
{
// These stand in when a caller passes 0 as the life or the fade-out time, and the shorter AddText
// forms pass them directly.
constexpr uint32_t kDefaultLifeMs = 6000;
constexpr uint32_t kDefaultFadeOutMs = 1500;
constexpr uint32_t kWhiteText = 0xFFFFFFFF;

// Builds an opaque colour with alpha in the top byte, then red, green and blue. A missing
// component takes its default, and a given one keeps only its low 8 bits, so 300 becomes 44. The
// values 64, 64, 255 give 0xFF4040FF.
uint32_t ReadRgb(const CSBNode& colour, uint32_t uR, uint32_t uG, uint32_t uB)
{
    const auto component = [&colour](const char* key, uint32_t uDefault)
    { return static_cast<uint32_t>(colour.GetChild(key).GetInt(static_cast<int32_t>(uDefault))) & 0xFF; };
    return 0xFF000000u | (component("R", uR) << 16) | (component("G", uG) << 8) | component("B", uB);
}

uint32_t ReadPlayerColour(const CSBNode& params, const char* key, uint32_t uR, uint32_t uG, uint32_t uB)
{
    return ReadRgb(params.GetChild(key).GetChild("COLOR"), uR, uG, uB);
}
} // namespace

CUIC_VisorTextoEmergente::CUIC_VisorTextoEmergente(CProc* pParent) : CUIC(pParent) {}

CUIC_VisorTextoEmergente::~CUIC_VisorTextoEmergente()
{
    // Destroyed without a kill (its parent freed first, or deleted by hand): the lines go all the same.
    ClearLines();
}

bool CUIC_VisorTextoEmergente::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    m_x = params.GetChild("X").GetInt(0);
    m_y = params.GetChild("Y").GetInt(0);
    const std::string halign = params.GetChild("HALIGN").GetText("LEFT");
    // A missing key means LEFT, while any text other than LEFT or RIGHT centres the lines. VALIGN
    // below works the same way with TOP and BOTTOM.
    m_halign = halign == "LEFT" ? ALIGN_LEFT : halign == "RIGHT" ? ALIGN_RIGHT : ALIGN_CENTER;
    const std::string valign = params.GetChild("VALIGN").GetText("TOP");
    m_valign = valign == "TOP" ? ALIGN_TOP : valign == "BOTTOM" ? ALIGN_BOTTOM : ALIGN_CENTER;
    m_DefFont = params.GetChild("DEFAULT_FONT").GetValueHandle(StrHandle("Fonts\\Default.fnt"));
    const CSBNode colour = params.GetChild("DEFAULT_COLOR");
    if (!colour.IsEmpty())
        m_DefCol = ReadRgb(colour, 255, 255, 255);
    m_fDefScale = params.GetChild("DEFAULT_SCALE").GetFloat(1.0f);
    // The two limits exclude each other. Layout picks its mode by testing whether m_nMaxHeight is
    // 0, so the unused limit is cleared here, and a MAX_HEIGHT of 0 falls back to counting lines
    // against a limit of 0.
    if (params.HasKey("MAX_HEIGHT"))
    {
        m_nMaxHeight = params.GetChild("MAX_HEIGHT").GetInt(200);
        m_nMaxLines = 0;
    }
    else
    {
        m_nMaxLines = params.GetChild("MAX_LINES").GetInt(5);
        m_nMaxHeight = 0;
    }
    // A width of 0 turns wrapping off.
    m_nMaxWidth = params.GetChild("MAX_WIDTH").GetInt(0);
    m_colorFrancia = ReadPlayerColour(params, "JUG_FRANCIA", 64, 64, 255);
    m_colorInglaterra = ReadPlayerColour(params, "JUG_INGLATERRA", 255, 64, 64);
    m_colorAustria = ReadPlayerColour(params, "JUG_AUSTRIA", 255, 255, 0);
    m_colorPrusia = ReadPlayerColour(params, "JUG_PRUSIA", 128, 128, 255);
    m_colorRusia = ReadPlayerColour(params, "JUG_RUSIA", 64, 255, 64);
    m_colorNeutro = ReadPlayerColour(params, "JUG_NEUTRO", 128, 128, 128);
    // -1 marks the vertical centre as not yet set, so the first centred layout jumps to its target
    // instead of gliding there.
    m_CurVCenter = -1;
    m_DesVCenter = -1;
    return m_bInit;
}

void CUIC_VisorTextoEmergente::Stop()
{
    // The texts are created under the viewer's parent, not under the viewer, so they do not end
    // with it and must be killed here.
    ClearLines();
    CUIC::Stop();
}

void CUIC_VisorTextoEmergente::SetActive(bool bActive)
{
    // The call is passed to the lines alone; the base class's SetActive is not called.
    for (const SText& line : m_text)
        if (CUIC_Text* pText = LiveControl(line))
            pText->SetActive(bActive);
}

// The text controls belong to the parent and can end without the viewer being told. The pointer is
// looked up in the tree together with its serial number before it is dereferenced, so a different
// control at the same address is not taken for the line's own. IsDead may be asked only after that
// check.
CUIC_Text* CUIC_VisorTextoEmergente::LiveControl(const SText& line) const
{
    if (line.m_pText == nullptr || !IsControlAlive(GetTree(), line.m_pText, line.m_uSerial) ||
        line.m_pText->IsDead())
        return nullptr;
    return line.m_pText;
}

// Erasing moves the following lines down one index, so a loop that removes its current line must
// not advance afterwards. The index must be below the size of the list.
void CUIC_VisorTextoEmergente::RemoveLine(size_t uIndex)
{
    if (CUIC_Text* pText = LiveControl(m_text[uIndex]))
        pText->Kill();
    m_text.erase(m_text.begin() + static_cast<std::ptrdiff_t>(uIndex));
}

void CUIC_VisorTextoEmergente::ClearLines()
{
    for (const SText& line : m_text)
        if (CUIC_Text* pText = LiveControl(line))
            pText->Kill();
    m_text.clear();
}

CUIC_Text* CUIC_VisorTextoEmergente::MakeText(const StrHandle& hText, const StrHandle& hFont,
                                              uint32_t uColour, float fScale)
{
    CProcTree* pTree = GetTree();
    // The text becomes a sibling of the viewer, which is why LiveControl, ClearLines and the
    // destructor have to look after its lifetime.
    CProc* pParent = pTree != nullptr ? pTree->GetParentProc(this) : nullptr;
    CProc* pProc = CObjectFactory::Create("UIC_TEXT", pParent);
    auto* pText = dynamic_cast<CUIC_Text*>(pProc);
    if (pText == nullptr)
    {
        // The factory may return an object of another type; it is killed rather than left in the
        // tree without an owner.
        if (pProc != nullptr)
            pProc->Kill();
        return nullptr;
    }
    CUIC_Text::sUICTextInitParams params;
    params.hText = hText;
    params.hFont = hFont;
    params.color = uColour;
    params.fScale = fScale;
    if (!pText->Init(params))
    {
        pText->Kill();
        return nullptr;
    }
    return pText;
}

bool CUIC_VisorTextoEmergente::AddText(const StrHandle& hText, uint32_t uColour, const StrHandle& hFont,
                                       float fScale, uint32_t uLifeMs, uint32_t uFadeOutMs,
                                       uint32_t uFadeInMs, bool bPushOldText, bool bKeepTogether)
{
    // An empty font handle and a scale of exactly 0 both ask for the viewer's defaults.
    CUIC_Text* pText =
        MakeText(hText, hFont ? hFont : m_DefFont, uColour, fScale == 0.0f ? m_fDefScale : fScale);
    if (pText == nullptr)
        return false;
    SText line;
    line.m_pText = pText;
    // The serial is stored next to the pointer because LiveControl needs both to recognise the
    // control later.
    line.m_uSerial = pText->GetSerial();
    line.m_uTotalLife = uLifeMs != 0 ? uLifeMs : kDefaultLifeMs;
    line.m_uFadeOutTime = uFadeOutMs != 0 ? uFadeOutMs : kDefaultFadeOutMs;
    // Unlike the two times above, 0 is kept here and means that the line appears at full opacity
    // at once.
    line.m_uFadeInTime = uFadeInMs;
    line.m_bPushOldText = bPushOldText;
    line.m_bKeepTogether = bKeepTogether;
    m_text.push_back(line);
    // The layout runs at once so that the new line is wrapped, measured and placed before the next
    // Update. It may also push out the oldest line.
    Layout(nullptr);
    return true;
}

bool CUIC_VisorTextoEmergente::AddTextDefault(const StrHandle& hText)
{
    return AddText(hText, kWhiteText, StrHandle(), 0.0f, kDefaultLifeMs, kDefaultFadeOutMs, 0, true, false);
}

uint32_t CUIC_VisorTextoEmergente::PlayerColour(const StrHandle& hPlayer) const
{
    if (hPlayer == StrHandle("JUG_FRANCIA"))
        return m_colorFrancia;
    if (hPlayer == StrHandle("JUG_GRAN_BRETANYA"))
        return m_colorInglaterra;
    if (hPlayer == StrHandle("JUG_AUSTRIA"))
        return m_colorAustria;
    if (hPlayer == StrHandle("JUG_PRUSIA"))
        return m_colorPrusia;
    if (hPlayer == StrHandle("JUG_RUSIA"))
        return m_colorRusia;
    // Any other name, including an empty one, gets the neutral colour.
    return m_colorNeutro;
}

bool CUIC_VisorTextoEmergente::AddTextForPlayer(const StrHandle& hText, const StrHandle& hPlayer)
{
    return AddText(hText, PlayerColour(hPlayer), StrHandle(), 0.0f, kDefaultLifeMs, kDefaultFadeOutMs, 0,
                   true, false);
}

void CUIC_VisorTextoEmergente::AddText(const StrHandle& hText, uint32_t uColour, const StrHandle* phFont,
                                       uint32_t uShowMs, uint32_t uFadeInMs, uint32_t uFadeOutMs,
                                       uint32_t uFlagA, uint32_t uFlagB)
{
    // The fade times change order here: this form takes the fade-in first, the other takes the
    // fade-out first. A null font pointer becomes an empty handle and so selects the default font.
    // The first flag lets the line push out old text, the second keeps wrapped pieces together.
    AddText(hText, uColour, phFont != nullptr ? *phFont : StrHandle(), 0.0f, uShowMs, uFadeOutMs, uFadeInMs,
            uFlagA != 0, uFlagB != 0);
}

// Alpha rises over the fade-in, stays at 255 and falls over the fade-out. With a life of 6000, a
// fade-in of 500 and a fade-out of 1500, a line has 127 at 250 ms, 255 at 3000 ms and 128 at 5250
// ms. The fade-out must not exceed the life, or the subtraction below would wrap round; Layout
// trims the times of visible lines to ensure it.
uint8_t CUIC_VisorTextoEmergente::LineAlpha(const SText& line)
{
    const uint32_t uLived = line.m_uLife;
    const uint32_t uTotal = line.m_uTotalLife;
    const uint32_t uIn = line.m_uFadeInTime;
    const uint32_t uOut = line.m_uFadeOutTime;
    if (!line.m_bVisible)
        return 0;
    // A fade-in of 0 never enters this branch, so the division is by a positive number. The
    // product is taken in 64 bits so that long times cannot overflow it.
    if (uLived < uIn)
        return static_cast<uint8_t>(std::min<uint64_t>(uint64_t{uLived} * 255 / uIn, 255));
    if (uLived < uTotal - uOut)
        return 255;
    // A piece whose share of the life rounded to 0 has no fade-out to divide by.
    if (uOut == 0)
        return 255;
    // The unsigned difference may wrap for a moment, but adding the time lived brings it back to
    // the time spent fading. At 5250 of 6000 with a fade-out of 1500 that is 750, which gives 255
    // - 127 = 128.
    const uint32_t uValue = 255 - (uOut - uTotal + uLived) * 255 / uOut;
    return static_cast<uint8_t>(uValue <= 255 ? uValue : 255);
}

// Replaces one line by pieces cut at spaces to fit the maximum width, each with its own text
// control. The line must have a live control. False means that no piece could be made and the line
// is gone, so the index now refers to the line after it.
bool CUIC_VisorTextoEmergente::Wrap(size_t uIndex)
{
    IUIScene2D* pScene = GetUIPorts().pScene;
    // A copy is taken because the list entry is erased below, while its times and flags are still
    // needed for the pieces.
    const SText wrapped = m_text[uIndex];
    const CUIC_Text::sTextInfo& info = wrapped.m_pText->GetTextInfo();
    const std::u16string text = StrHandleGetWString(info.hText.Id());
    const auto width = [&](std::u16string_view part) {
        // Without a scene each width is 0, so nothing exceeds the limit and the text stays in one
        // piece.
        return pScene != nullptr ? static_cast<int32_t>(pScene->GetTextWidth(info.iFont, part, info.fScale))
                                 : 0;
    };

    std::vector<std::u16string_view> pieces;
    std::u16string_view rest(text);
    const auto skipSpaces = [&rest]()
    {
        const size_t uFirst = rest.find_first_not_of(u' ');
        rest = uFirst == std::u16string_view::npos ? std::u16string_view() : rest.substr(uFirst);
    };
    skipSpaces();
    while (!rest.empty())
    {
        size_t uCut = std::u16string_view::npos;
        // The loop tries longer and longer prefixes and keeps the last space that fits. If "alpha
        // beta gamma" is too wide but "alpha beta" fits, the cut falls at the second space; the
        // leading space is then skipped and "gamma" is the next piece. As the rest never starts
        // with a space, a cut cannot give an empty piece and the loop always advances.
        if (width(rest) > m_nMaxWidth)
        {
            for (size_t uSpace = rest.find(u' '); uSpace != std::u16string_view::npos;
                 uSpace = rest.find(u' ', uSpace + 1))
            {
                if (width(rest.substr(0, uSpace)) > m_nMaxWidth)
                    break;
                uCut = uSpace;
            }
        }
        // Pieces are views into the local text, which must stay alive and unchanged until the
        // controls are made.
        pieces.push_back(uCut == std::u16string_view::npos ? rest : rest.substr(0, uCut));
        rest = uCut == std::u16string_view::npos ? std::u16string_view() : rest.substr(uCut);
        skipSpaces();
    }

    std::vector<SText> made;
    for (const std::u16string_view piece : pieces)
    {
        CUIC_Text* pText = MakeText(StrHandle(piece), info.hFontName, info.defaultColor, info.fScale);
        // A piece whose control cannot be made is left out, and the others are still used.
        if (pText == nullptr)
            continue;
        SText line = wrapped;
        line.m_pText = pText;
        line.m_uSerial = pText->GetSerial();
        line.m_uLife = 0;
        // Pieces shown one after another share the life by their length: 6000 ms for 40 characters
        // gives 3300 to a piece of 22 and 2550 to one of 17. Pieces kept together get the full
        // life each. The product is taken in 64 bits to avoid overflow.
        line.m_uTotalLife =
            wrapped.m_bKeepTogether || text.empty()
                ? wrapped.m_uTotalLife
                : static_cast<uint32_t>(uint64_t{wrapped.m_uTotalLife} * piece.size() / text.size());
        // The first piece made starts visible; Layout shows the others when it reaches them. The
        // -1 values below make Measure ask the new control for its own size instead of using that
        // of the whole line.
        line.m_bVisible = made.empty();
        line.m_DesY = -1;
        line.m_CurY = -1;
        line.m_iHeight = -1;
        line.m_iWidth = -1;
        made.push_back(line);
    }
    // The old control is killed only now because info refers to its data, which the loop above
    // reads for each piece.
    wrapped.m_pText->Kill();
    m_text.erase(m_text.begin() + static_cast<std::ptrdiff_t>(uIndex));
    // The pieces take the old line's place, so the order of the list is kept.
    m_text.insert(m_text.begin() + static_cast<std::ptrdiff_t>(uIndex), made.begin(), made.end());
    return !made.empty();
}

// A negative height means not measured yet. The size is then kept, so the control is asked once
// and not on each pass.
void CUIC_VisorTextoEmergente::Measure(SText& line)
{
    if (line.m_iHeight < 0)
    {
        line.m_iHeight = line.m_pText->GetHeight();
        line.m_iWidth = line.m_pText->GetWidth();
    }
}

// Walks from the oldest line to the newest, dropping dead ones, applying the limit, wrapping and
// settling the times, then hands the visible range to Place. With pStates the placing is recorded
// instead of applied, but lines are still removed and wrapped.
void CUIC_VisorTextoEmergente::Layout(std::vector<SLineState>* pStates)
{
    int32_t iUsed = 0;
    size_t i = 0;
    while (i < m_text.size())
    {
        m_text[i].m_bVisible = true;
        CUIC_Text* pText = LiveControl(m_text[i]);
        // "No font" is -1: a line whose font failed has nothing to show.
        if (pText == nullptr || pText->GetTextInfo().iFont < 0)
        {
            RemoveLine(i);
            continue;
        }
        Measure(m_text[i]);
        const int32_t iHeight = m_text[i].m_iHeight;
        // iUsed holds pixels when a maximum height is set and a number of lines otherwise.
        if (m_nMaxHeight != 0)
        {
            // With a limit of 200 and 180 used, a line of 30 does not fit. A line that pushes old
            // text removes the oldest entry and the pass goes on; any other is hidden and ends the
            // pass, so it waits for room.
            if (iUsed + iHeight > m_nMaxHeight)
            {
                if (!m_text[i].m_bPushOldText)
                {
                    m_text[i].m_bVisible = false;
                    break;
                }
                RemoveLine(0);
                continue;
            }
            iUsed += iHeight;
        }
        else if (iUsed + 1 > m_nMaxLines && m_text[i].m_bPushOldText)
        {
            if (iHeight + iUsed <= 0)
            {
                m_text[i].m_bVisible = false;
                break;
            }
            RemoveLine(0);
            continue;
        }
        else
        {
            iUsed += 1;
        }
        // The wrapped line has already been added to iUsed, and that amount now stands for its
        // first piece. The loop reaches the remaining pieces next and counts them itself.
        if (m_nMaxWidth != 0 && m_text[i].m_iWidth > m_nMaxWidth)
        {
            // With no piece made, the line that moved into this place is examined afresh.
            if (!Wrap(i))
                continue;
        }
        SText& line = m_text[i];
        if (i > 0 && line.m_bVisible && !line.m_bPushOldText && !line.m_bKeepTogether && line.m_uLife == 0)
        {
            // A chained line waits until the one before it has gone.
            const SText& previous = m_text[i - 1];
            // A life of 1 marks the extension as done, so the next pass does not add it again. If
            // the previous line has 4000 ms left and this one has 3300, its total becomes 7300,
            // and it outlasts the other by its own 3300. The minimum keeps the unsigned difference
            // from going below 0.
            line.m_uLife = 1;
            line.m_uTotalLife += previous.m_uTotalLife - std::min(previous.m_uLife, previous.m_uTotalLife);
        }
        if (line.m_bVisible && line.m_uFadeInTime + line.m_uFadeOutTime > line.m_uTotalLife)
        {
            // The fade-in has precedence and the fade-out gets what is left: a life of 1000 with
            // fades of 400 and 1500 ends up with 400 and 600.
            line.m_uFadeInTime = std::min(line.m_uFadeInTime, line.m_uTotalLife);
            line.m_uFadeOutTime = line.m_uTotalLife - line.m_uFadeInTime;
        }
        ++i;
    }
    if (m_valign == ALIGN_CENTER)
    {
        m_DesVCenter = m_y - iUsed / 2;
        if (m_CurVCenter == -1)
            m_CurVCenter = m_DesVCenter;
    }
    if (m_valign == ALIGN_CENTER && m_CurVCenter == -1)
        return;
    Place(std::min(i, m_text.size()), iUsed, pStates);
}

void CUIC_VisorTextoEmergente::Place(size_t uEnd, int32_t iUsed, std::vector<SLineState>* pStates)
{
    int32_t iAcc = 0;
    for (size_t uIndex = uEnd; uIndex-- > 0;)
    {
        SText& line = m_text[uIndex];
        CUIC_Text* pText = line.m_pText;
        Measure(line);
        const int32_t iHeight = line.m_iHeight;
        const int32_t iWidth = line.m_iWidth;
        const int32_t iY = m_valign == ALIGN_TOP      ? m_y + iAcc
                           : m_valign == ALIGN_BOTTOM ? m_y - iHeight - iAcc
                                                      : m_CurVCenter + iUsed - iAcc;
        const int32_t iX = m_halign == ALIGN_LEFT    ? m_x
                           : m_halign == ALIGN_RIGHT ? m_x - iWidth
                                                     : m_x - iWidth / 2;
        const uint8_t uAlpha = LineAlpha(line);
        // Only the alpha byte is replaced; the red, green and blue of the text stay as they were.
        const uint32_t uColour = (pText->GetTextInfo().defaultColor & 0x00FFFFFFu) | (uint32_t{uAlpha} << 24);
        if (pStates != nullptr)
        {
            pStates->push_back({pText->GetTextInfo().hText, uColour, iX, iY});
        }
        else
        {
            // Most steps move nothing; the texts are rebuilt only when their place or alpha changes.
            if (pText->GetX() != iX || pText->GetY() != iY)
                pText->SetPosition(iX, iY);
            if (pText->GetTextInfo().defaultColor != uColour)
            {
                pText->SetColour(uColour, true);
                pText->SetAlpha(uAlpha);
            }
            line.m_DesY = iY;
            line.m_CurY = iY;
        }
        iAcc += iHeight;
    }
}

// Places the lines first, then moves the centre and ages the lines, so a change made here to the
// centre or the list shows in the next layout.
void CUIC_VisorTextoEmergente::Update()
{
    if (!m_text.empty())
        Layout(nullptr);
    if (m_valign == ALIGN_CENTER && m_DesVCenter != 0)
    {
        // With no lines left the centre is unset again, so the next text starts at its target.
        // Otherwise the centre glides one pixel towards the target, and only when the step counter
        // is a multiple of 3.
        if (m_text.empty())
            m_CurVCenter = -1;
        else if (m_CurVCenter == -1)
            m_CurVCenter = m_DesVCenter;
        else if (GetLogicStepCounter() % 3 == 0 && m_CurVCenter != m_DesVCenter)
            m_CurVCenter += m_CurVCenter < m_DesVCenter ? 1 : -1;
    }
    const uint32_t uRate = GetGameTimer().GetRate();
    // The whole division drops the fraction: a rate of 30 gives 33 ms. A rate of 0 gives 0, so the
    // lines do not age.
    const uint32_t uStepMs = uRate != 0 ? 1000 / uRate : 0;
    size_t i = 0;
    while (i < m_text.size())
    {
        SText& line = m_text[i];
        // Hidden lines do not age, so a line waiting for room keeps its full time until it is
        // shown.
        if (!line.m_bVisible)
        {
            ++i;
            continue;
        }
        line.m_uLife += uStepMs;
        if (line.m_uLife < line.m_uTotalLife)
        {
            ++i;
            continue;
        }
        if (i == 0 && m_valign == ALIGN_CENTER)
        {
            // The remaining lines keep their places.
            if (LiveControl(line) != nullptr)
            {
                Measure(line);
                // Under a height limit, the next layout's used height shrinks by this line's
                // height, and raising the centre by the same amount cancels that. With a centre of
                // 100 and 60 used, the newest line is at 160; after a line of 20 goes, 120 + 40 is
                // still 160. The centre then glides to its new target.
                m_CurVCenter += line.m_iHeight;
            }
        }
        // The index stays as it is, because the next line has moved into this place.
        RemoveLine(i);
    }
}

#include "platform/Safeguards.h"
