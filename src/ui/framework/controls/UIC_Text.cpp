// The text control: reading its block, cutting the text at its codes, drawing the segments and laying
// them out.
#include "ui/framework/controls/UIC_Text.h"

#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Shows a line of text that may change colour or leave gaps in the middle. The localised text is
// cut at its backslash codes into segments, and each segment gets its own graphics object from the
// scene. InitText loads the font, builds the segments and, for centred or right-aligned text,
// turns the anchor point into an area; SetPosition then places the segments one after another.
// m_TextInfo keeps the font, style and position, from which SetText can build again without the
// first record. The setters for colour, layer, priority and alpha run over the segments in
// m_GrxTexts.
const char* const kDefaultFont = "Fonts/Default.fnt";

/// Positions and areas come from definitions and may be any int: sums of them are made wide and held to
/// what an int can hold.
int32_t ClampCoordinate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Gives -1 for a character that is no hex digit, which SplitMarkup uses to end a colour component
// early.
int32_t HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

uint32_t ReadComponent(const CSBNode& block, const char* key, uint32_t uDefault)
{
    // Keeps the low eight bits, so a value out of range wraps and does not saturate: 300 becomes
    // 44 and -1 becomes 255.
    return static_cast<uint32_t>(block.GetChild(key).GetInt(static_cast<int32_t>(uDefault))) & 0xFF;
}

/// Narrow and wide handles of the same letters are distinct entries; for the text shown they are the same.
bool SameText(const StrHandle& a, const StrHandle& b)
{
    if (a == b)
        return true;
    // Both handles must be set before their letters are compared; an empty one equals just another
    // empty one, by the test above.
    return a && b && StrHandleGetWString(a.Id()) == StrHandleGetWString(b.Id());
}

std::u16string LocalisedText(const StrHandle& hKey)
{
    const StrHandle hText = GetLocalizedText(hKey);
    return StrHandleGetWString(hText.Id());
}
} // namespace

CUIC_Text::sUICTextInitParams::sUICTextInitParams() : hFont(kDefaultFont), hText(" ") {}

bool ReadTextParams(const CSBNode& node, CUIC_Text::sUICTextInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    params.hFont = node.GetChild("FONT").GetValueHandle(StrHandle(kDefaultFont));
    params.iXPos = node.GetChild("X").GetInt(0);
    params.iYPos = node.GetChild("Y").GetInt(0);
    params.iDXPos = node.GetChild("DX").GetInt(0);
    params.iDYPos = node.GetChild("DY").GetInt(0);
    params.fScale = node.GetChild("SCALE").GetFloat(1.0f);
    const StrHandle hAlign = node.GetChild("ALIGN").GetValueHandle();
    // Alignment is 0 for left, 1 for centre and 2 for right; a missing or unknown word counts as
    // left.
    params.align = hAlign == StrHandle("CENTER") ? 1 : hAlign == StrHandle("RIGHT") ? 2 : 0;
    const CSBNode colour = node.GetChild("COLOR");
    if (!colour.IsEmpty())
    {
        // The text colour is always opaque, and a component missing from the block counts as 255.
        // Without the block the record's own colour stays.
        params.color = 0xFF000000 | (ReadComponent(colour, "R", 255) << 16) |
                       (ReadComponent(colour, "G", 255) << 8) | ReadComponent(colour, "B", 255);
    }
    params.hText = node.GetChild("TEXT").GetValueHandle(StrHandle(""));
    // Light text gets a shadow unless the block says otherwise.
    const double fRed = (params.color >> 16) & 0xFF;
    const double fGreen = (params.color >> 8) & 0xFF;
    const double fBlue = params.color & 0xFF;
    // Brightness is the length of the colour taken as a vector: grey 74 gives about 128.2 and
    // counts as light, grey 73 gives about 126.4 and does not.
    const bool bLight = std::sqrt(fRed * fRed + fGreen * fGreen + fBlue * fBlue) >= 128.0;
    params.bShadow = node.GetChild("SHADOW").GetBool(bLight);
    const CSBNode shadow = node.GetChild("SHADOW_COLOR");
    if (!shadow.IsEmpty())
    {
        const uint32_t uOld = params.shadowColor;
        // Each component missing from the block keeps its part of the record's default shadow
        // colour. Unlike the text colour, the shadow has an alpha of its own.
        params.shadowColor = (ReadComponent(shadow, "A", uOld >> 24) << 24) |
                             (ReadComponent(shadow, "R", (uOld >> 16) & 0xFF) << 16) |
                             (ReadComponent(shadow, "G", (uOld >> 8) & 0xFF) << 8) |
                             ReadComponent(shadow, "B", uOld & 0xFF);
    }
    params.shadowDist = node.GetChild("SHADOW_DIST").GetInt(2);
    const CSBNode area = node.GetChild("CENTER_AREA");
    params.bUseCenterArea = !area.IsEmpty();
    if (params.bUseCenterArea)
    {
        params.centerArea = {area.GetChild("X1").GetInt(0), area.GetChild("Y1").GetInt(0),
                             area.GetChild("X2").GetInt(0), area.GetChild("Y2").GetInt(0)};
    }
    return true;
}

CUIC_Text::EMarkup CUIC_Text::ClassifyMarkup(char16_t c)
{
    if (c == u'C' || c == u'c')
        return MARKUP_COLOUR;
    if (c == u'S' || c == u's')
        return MARKUP_SPACES;
    return MARKUP_NONE;
}

// Cuts the text at its codes. With a white default, "\cFF0000Red\c end" gives "Red" in 0xFFFF0000
// and " end" in white: the first colour code reads six hex digits, the next one goes back to the
// default and reads none.
std::vector<CUIC_Text::SSegment> CUIC_Text::SplitMarkup(std::u16string_view text, uint32_t defaultColour)
{
    std::vector<SSegment> segments;
    uint32_t uColour = defaultColour;
    bool bDefault = true;
    SSegment current;
    current.color = uColour;
    size_t uShown = 0; // characters of the text kept so far, over all segments
    size_t i = 0;
    const size_t n = text.size();
    while (i < n)
    {
        const char16_t c = text[i];
        if (c != u'\\')
        {
            current.text += c;
            ++uShown;
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break; // a backslash at the very end is dropped
        const EMarkup eKind = ClassifyMarkup(text[i + 1]);
        if (eKind == MARKUP_NONE)
        {
            // A backslash before any other character stays, together with that character. Two
            // backslashes are thus used up as a pair, and a "c" after them is plain text.
            current.text += text.substr(i, 2);
            uShown += 2;
            i += 2;
            continue;
        }
        i += 2;
        // Before any character is shown, codes alter the first segment in place. Later each code
        // closes the current segment even when it has no text, so the gap in "ab\s3\cFF0000x"
        // survives as a segment of its own.
        if (uShown > 0)
        {
            segments.push_back(std::move(current));
            current = SSegment();
            // The new segment carries on in the colour in force, so a space code in coloured text
            // does not end the colour.
            current.color = uColour;
            current.bDefaultColor = bDefault;
        }
        if (eKind == MARKUP_SPACES)
        {
            int32_t iSpaces = 0;
            while (i < n && text[i] >= u'0' && text[i] <= u'9')
            {
                // Held to the limit after each digit, so a long row of digits cannot make the
                // count grow on. A code without digits gives 0.
                iSpaces = std::min(iSpaces * 10 + (text[i] - u'0'), kMaxTextSpaces);
                ++i;
            }
            current.iSpaces = iSpaces;
            continue;
        }
        if (!bDefault)
        {
            uColour = defaultColour;
            bDefault = true;
        }
        else
        {
            uint32_t uRgb = 0;
            // Each component takes up to two hex digits. In "\cFG1" the F is used up, the G makes
            // the first component 0 and is not consumed, and the other two stop at the same G; the
            // colour is black and "G1" is shown.
            for (int32_t iComponent = 0; iComponent < 3; ++iComponent)
            {
                uint32_t uValue = 0;
                for (int32_t iDigit = 0; iDigit < 2 && i < n; ++iDigit)
                {
                    const int32_t iHex = HexDigit(text[i]);
                    if (iHex < 0)
                    {
                        uValue = 0; // the character stays in the text
                        break;
                    }
                    uValue = uValue * 16 + static_cast<uint32_t>(iHex);
                    ++i;
                }
                uRgb = (uRgb << 8) | uValue;
            }
            uColour = 0xFF000000 | uRgb;
            bDefault = false;
        }
        current.color = uColour;
        current.bDefaultColor = bDefault;
    }
    // A last segment without text is dropped, and with it any gap asked for at the very end.
    if (!current.text.empty())
        segments.push_back(std::move(current));
    return segments;
}

CUIC_Text::CUIC_Text(CProc* pParent) : CUIC(pParent) {}

CUIC_Text::~CUIC_Text()
{
    Stop();
    m_TextInfo.hFontName = StrHandle();
}

int32_t CUIC_Text::SpaceWidth() const
{
    IUIScene2D* pScene = GetUIPorts().pScene;
    if (pScene == nullptr)
        return 0;
    return static_cast<int32_t>(pScene->GetTextWidth(m_TextInfo.iFont, u" ", m_TextInfo.fScale));
}

// The objects go back to the scene that made them before the list that holds them is emptied.
void CUIC_Text::ReleaseSegments()
{
    IUIScene2D* pScene = GetUIPorts().pScene;
    for (sGrxTextInfo& segment : m_GrxTexts)
        if (pScene != nullptr && segment.pGrxText != nullptr)
            pScene->ReleaseObject(segment.pGrxText);
    m_GrxTexts.clear();
}

// Needs the font already loaded in m_TextInfo.iFont, while scale and style come from the record.
// When it fails midway, the segments made so far stay in m_GrxTexts, where ReleaseSegments finds
// them.
bool CUIC_Text::BuildSegments(const sUICTextInitParams& params)
{
    IUIScene2D* pScene = GetUIPorts().pScene;
    if (pScene == nullptr)
        return false;
    const std::vector<SSegment> segments = SplitMarkup(LocalisedText(params.hText), params.color);
    const int32_t iSpace = static_cast<int32_t>(pScene->GetTextWidth(m_TextInfo.iFont, u" ", params.fScale));
    int32_t iCursor = params.iXPos;
    std::u16string joined;
    for (const SSegment& segment : segments)
    {
        sGrxTextInfo info;
        info.iDXPos = segment.iSpaces;
        info.bDefaultColor = segment.bDefaultColor;
        info.iFont = m_TextInfo.iFont;
        // With the cursor at 100, a space 6 wide and a gap of 3, the segment starts at 118; if it
        // is 40 wide, the next one counts from 158.
        info.x = iCursor + iSpace * segment.iSpaces;
        info.y = params.iYPos;
        info.color = segment.color;
        info.scale = params.fScale;
        info.text = StrHandle(std::u16string_view(segment.text));
        info.bShadow = params.bShadow;
        info.shadowColor = params.shadowColor;
        info.shadowDist = params.shadowDist;
        info.pGrxText = pScene->CreateText();
        if (info.pGrxText == nullptr)
            return false;
        SGrxTextParams draw{info.iFont, info.x,       info.y,           info.text,      info.color,
                            info.scale, info.bShadow, info.shadowColor, info.shadowDist};
        if (!info.pGrxText->Init(draw, m_iLayer))
        {
            // The object is not in m_GrxTexts yet, so ReleaseSegments would not reach it.
            pScene->ReleaseObject(info.pGrxText);
            return false;
        }
        if (m_iPriority >= 0)
            info.pGrxText->SetPriority(static_cast<uint8_t>(m_iPriority));
        info.pGrxText->SetActive(m_bIsActive);
        // The width is asked of the object after its Init, which gave it the text, font and scale
        // to measure.
        iCursor = info.x + static_cast<int32_t>(info.pGrxText->GetWidth());
        m_GrxTexts.push_back(std::move(info));
        // Builds the text as it is seen, with gaps as real spaces and no codes: "a\s2b" becomes "a
        // b". SetText compares new text with this form.
        joined.append(static_cast<size_t>(segment.iSpaces), u' ');
        joined += segment.text;
    }
    m_TextInfo.hText = StrHandle(std::u16string_view(joined));
    return true;
}

bool CUIC_Text::InitText(const sUICTextInitParams& params, bool bAlignFromParams)
{
    IUIScene2D* pScene = GetUIPorts().pScene;
    // A control started again gives back what its first start built.
    ReleaseSegments();
    // The new font is taken before the old one is let go, so a font kept across the restart stays loaded.
    const int32_t iOldFont = m_TextInfo.iFont;
    m_TextInfo.iFont = pScene != nullptr ? pScene->LoadFont(params.hFont) : -1;
    if (pScene != nullptr && iOldFont >= 0)
        pScene->ReleaseFont(iOldFont);
    if (m_TextInfo.iFont < 0)
        return false;
    m_TextInfo.hFontName = params.hFont;
    // BuildSegments gives m_iLayer to each object, so it is reset before the call.
    m_iLayer = 0;
    if (!BuildSegments(params))
        return false;
    m_TextInfo.bUseCenterArea = params.bUseCenterArea;
    m_TextInfo.centerArea = params.centerArea;
    m_TextInfo.defaultColor = params.color;
    m_TextInfo.fScale = params.fScale;
    // Start keeps the alignment of the block even beside a centre area. Init drops it when there
    // is an area, so that SetPosition adds the given position to the centred place and does not
    // ignore it.
    m_TextInfo.align = !bAlignFromParams && params.bUseCenterArea ? 0 : params.align;
    m_TextInfo.bShadow = params.bShadow;
    m_TextInfo.shadowColor = params.shadowColor;
    m_TextInfo.shadowDist = params.shadowDist;
    m_TextInfo.initPos[0] = params.iXPos;
    m_TextInfo.initPos[1] = params.iYPos;
    m_TextInfo.diffPos[0] = params.iDXPos;
    m_TextInfo.diffPos[1] = params.iDYPos;
    // AnchorAt reads the font, scale and alignment from m_TextInfo, so it comes after they are
    // stored. It is left out when the record has its own area, which it would overwrite.
    if (!params.bUseCenterArea)
        AnchorAt(params.iXPos, params.iYPos, params.hText);
    return true;
}

bool CUIC_Text::Start(const CSBNode& params)
{
    sUICTextInitParams record;
    if (!CUIC::Start(params) || !ReadTextParams(params, record) || !InitText(record, true))
    {
        Stop();
        return false;
    }
    return m_bInit;
}

bool CUIC_Text::Init(const sUICTextInitParams& params)
{
    CUIC::Init(params);
    if (!InitText(params, false))
    {
        Stop();
        return false;
    }
    return m_bInit;
}

void CUIC_Text::Stop()
{
    if (!m_bInit)
        return;
    m_iLayer = 0;
    // The segments are drawn with the font, so they are released before it.
    ReleaseSegments();
    m_TextInfo.hText = StrHandle();
    if (IUIScene2D* pScene = GetUIPorts().pScene)
        pScene->ReleaseFont(m_TextInfo.iFont);
    m_TextInfo.iFont = -1;
    CUIC::Stop();
}

void CUIC_Text::SetActive(bool bActive)
{
    for (sGrxTextInfo& segment : m_GrxTexts)
        segment.pGrxText->SetActive(bActive);
    CUIC::SetActive(bActive);
}

// Adds the gaps before the segments to their widths, so the result covers the whole line as
// SetPosition lays it out. The sum is cut to a whole number once, at the end.
int32_t CUIC_Text::GetWidth() const
{
    const int32_t iSpace = SpaceWidth();
    float fWidth = 0.0f;
    for (const sGrxTextInfo& segment : m_GrxTexts)
        fWidth += segment.pGrxText->GetWidth() + static_cast<float>(iSpace * segment.iDXPos);
    return static_cast<int32_t>(fWidth);
}

int32_t CUIC_Text::GetHeight() const
{
    float fHeight = 0.0f;
    // The tallest segment sets the height of the line; without segments it is 0.
    for (const sGrxTextInfo& segment : m_GrxTexts)
        fHeight = std::max(fHeight, segment.pGrxText->GetHeight());
    return static_cast<int32_t>(fHeight);
}

void CUIC_Text::SetPosition(int32_t iX, int32_t iY)
{
    // Centred and right-aligned text has its place in the centre area already, so the position
    // asked for is ignored; it moves through its area or diffPos.
    if (m_TextInfo.align == 1 || m_TextInfo.align == 2)
    {
        iX = 0;
        iY = 0;
    }
    int64_t iOriginX = int64_t{iX} + m_TextInfo.diffPos[0];
    int64_t iOriginY = int64_t{iY} + m_TextInfo.diffPos[1];
    if (m_TextInfo.bUseCenterArea)
    {
        const SUIRect& area = m_TextInfo.centerArea;
        // The area's edges are inclusive, hence the 1. From 100 to 199 with a text 40 wide, 60 is
        // left over and the text starts at 130. A text 120 wide leaves -20 and starts at 90,
        // spilling over evenly on both sides.
        iOriginX += area.left + ((int64_t{area.right} - area.left + 1 - GetWidth()) >> 1);
        iOriginY += area.top + ((int64_t{area.bottom} - area.top + 1 - GetHeight()) >> 1);
    }
    const int64_t iSpace = SpaceWidth();
    int64_t iCursor = iOriginX;
    for (sGrxTextInfo& segment : m_GrxTexts)
    {
        segment.x = ClampCoordinate(iCursor + iSpace * segment.iDXPos);
        segment.y = ClampCoordinate(iOriginY);
        segment.pGrxText->Reinit({segment.iFont, segment.x, segment.y, segment.text, segment.color,
                                  segment.scale, segment.bShadow, segment.shadowColor, segment.shadowDist});
        // Continues from the clamped place and the width after Reinit, so each segment follows the
        // one before it as it is really drawn.
        iCursor = int64_t{segment.x} + static_cast<int32_t>(segment.pGrxText->GetWidth());
    }
    // Stored without diffPos, so SetDiffPos can lay the text out again from here without adding an
    // offset twice.
    m_TextInfo.initPos[0] = iX;
    m_TextInfo.initPos[1] = iY;
}

// Turns an anchor point into a centre area of the text's size, because SetPosition lays out
// aligned text through an area. Left-aligned text needs none and returns at once.
void CUIC_Text::AnchorAt(int32_t iX, int32_t iY, const StrHandle& hText)
{
    if (m_TextInfo.align != 1 && m_TextInfo.align != 2)
        return;
    IUIScene2D* pScene = GetUIPorts().pScene;
    if (pScene == nullptr)
        return;
    const std::u16string text = LocalisedText(hText);
    const int32_t iWidth =
        static_cast<int32_t>(pScene->GetTextWidth(m_TextInfo.iFont, text, m_TextInfo.fScale));
    const int32_t iHeight =
        static_cast<int32_t>(pScene->GetTextHeight(m_TextInfo.iFont, text, m_TextInfo.fScale));
    const int64_t iX64 = iX;
    const int64_t iY64 = iY;
    // A plain text 50 wide at X 200 gets the area 175 to 225 when centred, so it starts at 175.
    // Right-aligned it gets 150 to 200 and ends at the anchor.
    if (m_TextInfo.align == 1)
        m_TextInfo.centerArea = {ClampCoordinate(iX64 - iWidth / 2), ClampCoordinate(iY64 - iHeight / 2),
                                 ClampCoordinate(iX64 + iWidth / 2), ClampCoordinate(iY64 + iHeight / 2)};
    else
        m_TextInfo.centerArea = {ClampCoordinate(iX64 - iWidth), iY, iX, ClampCoordinate(iY64 + iHeight)};
    m_TextInfo.bUseCenterArea = true;
    SetPosition(0, 0);
}

void CUIC_Text::SetText(const StrHandle& hText)
{
    // The same visible text is left alone, which spares releasing and building all the objects
    // again.
    if (!m_bInit || SameText(hText, m_TextInfo.hText))
        return;
    ReleaseSegments();
    // The first record is not kept, so one is put together from m_TextInfo. The font is not part
    // of it, as BuildSegments uses the loaded one.
    sUICTextInitParams params;
    params.hText = hText;
    params.color = m_TextInfo.defaultColor;
    params.fScale = m_TextInfo.fScale;
    params.bShadow = m_TextInfo.bShadow;
    params.shadowColor = m_TextInfo.shadowColor;
    params.shadowDist = m_TextInfo.shadowDist;
    params.iXPos = m_TextInfo.initPos[0];
    params.iYPos = m_TextInfo.initPos[1];
    const SUIRect& area = m_TextInfo.centerArea;
    if (m_TextInfo.bUseCenterArea)
    {
        params.iXPos += area.left;
        params.iYPos += area.top;
    }
    if (!BuildSegments(params))
        return;
    int32_t iAnchorX = params.iXPos;
    int32_t iAnchorY = params.iYPos;
    // Recovers the anchor from the old area before AnchorAt replaces it: 175 to 225 gives 200
    // again, so a longer or shorter text stays centred on the same point. For right-aligned text
    // it is the right edge and the top.
    if (m_TextInfo.bUseCenterArea && m_TextInfo.align == 1)
    {
        iAnchorX = (area.left + area.right) / 2;
        iAnchorY = (area.top + area.bottom) / 2;
    }
    else if (m_TextInfo.bUseCenterArea && m_TextInfo.align == 2)
    {
        iAnchorX = area.right;
        iAnchorY = area.top;
    }
    const StrHandle hJoined = m_TextInfo.hText;
    AnchorAt(iAnchorX, iAnchorY, hText);
    m_TextInfo.hText = hJoined;
}

void CUIC_Text::SetColour(uint32_t uColour, bool bOnlyDefault)
{
    // Kept for SetText too, whose new segments start from this colour.
    m_TextInfo.defaultColor = uColour;
    for (sGrxTextInfo& segment : m_GrxTexts)
    {
        // Segments coloured by a code in the text keep that colour when just the default is to
        // change.
        if (bOnlyDefault && !segment.bDefaultColor)
            continue;
        segment.iFont = m_TextInfo.iFont;
        segment.color = uColour;
        segment.pGrxText->Reinit({segment.iFont, segment.x, segment.y, segment.text, segment.color,
                                  segment.scale, segment.bShadow, segment.shadowColor, segment.shadowDist});
    }
}

void CUIC_Text::SetPriority(int32_t iPriority)
{
    // Held to what the object's 8-bit priority can carry: 300 becomes 255 and -5 becomes 0. The
    // stored value is also given to segments built later.
    m_iPriority = std::clamp(iPriority, 0, 255);
    for (sGrxTextInfo& segment : m_GrxTexts)
        segment.pGrxText->SetPriority(static_cast<uint8_t>(m_iPriority));
}

void CUIC_Text::SetLayer(int32_t iLayer)
{
    for (sGrxTextInfo& segment : m_GrxTexts)
        segment.pGrxText->SetLayer(iLayer);
    // Remembered for the segments that the next SetText builds.
    m_iLayer = iLayer;
}

void CUIC_Text::FadeIn(float fSeconds)
{
    for (sGrxTextInfo& segment : m_GrxTexts)
        segment.pGrxText->FadeAlpha(1.0f, FadeSecondsToMs(fSeconds));
}

void CUIC_Text::FadeOut(float fSeconds)
{
    for (sGrxTextInfo& segment : m_GrxTexts)
        segment.pGrxText->FadeAlpha(0.0f, FadeSecondsToMs(fSeconds));
}

void CUIC_Text::FadeToAlpha(float fSeconds, uint8_t uAlpha)
{
    // The object takes alpha from 0 to 1, so 255 is fully opaque and 128 is about 0.5.
    for (sGrxTextInfo& segment : m_GrxTexts)
        segment.pGrxText->FadeAlpha(static_cast<float>(uAlpha) / 255.0f, FadeSecondsToMs(fSeconds));
}

void CUIC_Text::SetAlpha(uint8_t uAlpha)
{
    for (sGrxTextInfo& segment : m_GrxTexts)
        segment.pGrxText->SetAlpha(static_cast<float>(uAlpha) / 255.0f);
}

void CUIC_Text::SetCenterArea(int32_t iX1, int32_t iY1, int32_t iX2, int32_t iY2)
{
    m_TextInfo.bUseCenterArea = true;
    m_TextInfo.centerArea = {iX1, iY1, iX2, iY2};
    // Laying out again at once centres the text in the new area; the current position is added to
    // it only for left-aligned text.
    SetPosition(GetX(), GetY());
}

void CUIC_Text::SetDiffPos(int32_t iDX, int32_t iDY)
{
    m_TextInfo.diffPos[0] = iDX;
    m_TextInfo.diffPos[1] = iDY;
    // The new offset replaces the old one, since initPos holds the position without it.
    SetPosition(m_TextInfo.initPos[0], m_TextInfo.initPos[1]);
}

#include "platform/Safeguards.h"
