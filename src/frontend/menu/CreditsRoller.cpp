// The credits roller: lines laid out below the area, moved up by the game clock while active.
#include "frontend/menu/CreditsRoller.h"

#include "core/runtime/GameTimer.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "ui/framework/ports/UIPorts.h"

#include <cmath>

// Builds one scene text per credits line and scrolls them in a loop. Start reads the formats,
// loads both fonts and makes the lines with AddLine, and LayOut stacks them below the area. Update
// passes the game clock to Roll, which turns elapsed time into whole pixels, moves the lines and
// shows those in the area. When the last one has left at the top, Roll lays them out again and
// sends MSG_VIDEO_END. ReleaseLines gives back texts and fonts, both from Stop and from the
// destructor.
CUIC_CreditsRoller::CUIC_CreditsRoller(CProc* pParent) : CUIC(pParent) {}

CUIC_CreditsRoller::~CUIC_CreditsRoller()
{
    // Covers a roller destroyed without a Stop; after one, both lists are empty and nothing is
    // released twice.
    ReleaseLines();
}

bool CUIC_CreditsRoller::Start(const CSBNode& params)
{
    sUICCreditsRollerInitParams record;
    const int32_t iX = params.GetChild("X").GetInt(512);
    const int32_t iY = params.GetChild("Y").GetInt(0);
    // SX and SY are sizes, not corners: with no parameters the area runs from 512, 0 to 1536, 768.
    record.rArea = {iX, iY, iX + params.GetChild("SX").GetInt(1024), iY + params.GetChild("SY").GetInt(768)};
    record.uRollSpeed = static_cast<uint32_t>(params.GetChild("ROLL_SPEED").GetInt(50));
    const CSBNode header = params.GetChild("HEADER_FORMAT");
    const CSBNode body = params.GetChild("BODY_FORMAT");
    IUIScene2D* pScene = GetUIPorts().pScene;
    if (header.IsEmpty() || body.IsEmpty() || !ReadTextParams(header, record.header) ||
        !ReadTextParams(body, record.body) || pScene == nullptr || !CUIC::Start(params))
    {
        Stop();
        return false;
    }
    // Set before the list is read, because AddLine centres each line on m_rArea.
    m_rArea = record.rArea;
    m_uRollSpeed = record.uRollSpeed;
    const int32_t iHeaderFont = pScene->LoadFont(record.header.hFont);
    const int32_t iBodyFont = pScene->LoadFont(record.body.hFont);
    // Recorded before the first line is made, so that the Stop after a failed line releases the
    // fonts too.
    m_Fonts = {iHeaderFont, iBodyFont};
    const CSBNode list = params.GetChild("CREDITS_LIST");
    bool bOk = true;
    // A blank line keeps the font of the line before it.
    const CUIC_Text::sUICTextInitParams* pLastFormat = &record.body;
    int32_t iLastFont = iBodyFont;
    // The first line that fails ends the loop, and the Stop below releases those already made.
    for (CSBNode child = list.GetFirstChild(); bOk && !child.IsEmpty(); child = child.GetNextSibling())
        if (child.HasKey("HEADER"))
        {
            pLastFormat = &record.header;
            iLastFont = iHeaderFont;
            bOk = AddLine(GetLocalizedText(child.GetChild("HEADER").GetValueHandle()), record.header,
                          iHeaderFont);
        }
        else if (child.HasKey("BODY"))
        {
            pLastFormat = &record.body;
            iLastFont = iBodyFont;
            bOk = AddLine(GetLocalizedText(child.GetChild("BODY").GetValueHandle()), record.body, iBodyFont);
        }
        else
            bOk = AddLine(StrHandle(" "), *pLastFormat, iLastFont);
    if (!bOk)
    {
        Stop();
        return false;
    }
    LayOut();
    ShowLines(m_bIsActive);
    return true;
}

bool CUIC_CreditsRoller::AddLine(const StrHandle& hText, const CUIC_Text::sUICTextInitParams& format,
                                 int32_t iFont)
{
    IUIScene2D* pScene = GetUIPorts().pScene;
    SLine line;
    line.params.iFont = iFont;
    line.params.hText = hText ? hText : StrHandle(" ");
    line.params.uColour = format.color;
    line.params.fScale = format.fScale;
    line.params.bShadow = format.bShadow;
    line.params.uShadowColour = format.shadowColor;
    line.params.iShadowDist = format.shadowDist;
    line.pText = pScene->CreateText();
    if (line.pText == nullptr)
        return false;
    if (!line.pText->Init(line.params, m_iLayer))
    {
        // The text is not in m_Lines yet, so ReleaseLines would miss it.
        pScene->ReleaseObject(line.pText);
        return false;
    }
    // Rounded up, so that whole-pixel stacking leaves room for the full line: a height of 20.2
    // takes 21 pixels.
    line.iHeight = static_cast<int32_t>(std::ceil(line.pText->GetHeight()));
    // Centred on the area's left edge.
    line.iX = m_rArea.left - static_cast<int32_t>(line.pText->GetWidth() / 2.0f);
    m_Lines.push_back(line);
    return true;
}

void CUIC_CreditsRoller::ReleaseLines()
{
    IUIScene2D* pScene = GetUIPorts().pScene;
    // The texts go before the fonts they were made with.
    for (SLine& line : m_Lines)
        if (pScene != nullptr && line.pText != nullptr)
            pScene->ReleaseObject(line.pText);
    m_Lines.clear();
    if (pScene != nullptr)
        for (const int32_t iFont : m_Fonts)
            if (iFont >= 0)
                pScene->ReleaseFont(iFont);
    m_Fonts.clear();
}

void CUIC_CreditsRoller::Stop()
{
    ReleaseLines();
    CUIC::Stop();
}

void CUIC_CreditsRoller::MoveLine(SLine& line, int32_t iY)
{
    line.iY = iY;
    line.params.iX = line.iX;
    line.params.iY = iY;
    // The text takes its new place from the whole parameter record, which is why each line keeps
    // its own.
    if (line.pText != nullptr)
        line.pText->Reinit(line.params);
}

void CUIC_CreditsRoller::LayOut()
{
    // With the bottom at 768 and heights of 20 and 30, the first three lines start at 768, 791 and
    // 824.
    int32_t iY = m_rArea.bottom;
    for (SLine& line : m_Lines)
    {
        MoveLine(line, iY);
        iY += line.iHeight + 3;
    }
}

void CUIC_CreditsRoller::ShowLines(bool bShow)
{
    // Laid out below the area, the lines show as the roll brings them in, not all at once over the page.
    for (SLine& line : m_Lines)
        if (line.pText != nullptr)
            line.pText->SetActive(bShow && IsInArea(line));
}

bool CUIC_CreditsRoller::IsLineShown(size_t i) const
{
    return m_Lines[i].pText != nullptr && m_Lines[i].pText->IsActive();
}

void CUIC_CreditsRoller::Update()
{
    if (m_bIsActive)
        Roll(static_cast<uint32_t>(GetGameTimer().GetTimeMs()));
}

void CUIC_CreditsRoller::Roll(uint32_t uNow)
{
    if (!m_bIsActive)
        return;
    // Zero means there is no earlier step to measure from: the first Roll after SetActive only
    // stores the time.
    if (m_uLastTime != 0)
        m_fPixelLeft += static_cast<float>(uNow - m_uLastTime) / 1000.0f * static_cast<float>(m_uRollSpeed);
    m_uLastTime = uNow;
    // The fraction is carried over, so slow speeds keep their pace. At 50 pixels per second, a
    // step of 16 ms adds 0.8 and moves nothing; the next makes 1.6, which moves the lines by 1 and
    // keeps 0.6.
    if (m_fPixelLeft <= 1.0f)
        return;
    const int32_t iPixels = static_cast<int32_t>(m_fPixelLeft);
    m_fPixelLeft -= static_cast<float>(iPixels);
    for (SLine& line : m_Lines)
        MoveLine(line, line.iY - iPixels);
    for (size_t i = 0; i < m_Lines.size(); ++i)
    {
        SLine& line = m_Lines[i];
        const bool bAbove = line.iY + line.iHeight <= m_rArea.top;
        // No null test is needed, since AddLine stores a line only once its text exists.
        line.pText->SetActive(IsInArea(line));
        // The last line is the lowest, so when it is above the area the others are too.
        if (bAbove && i + 1 == m_Lines.size())
        {
            // The lines are back at their start before the message goes out, so the receiver finds
            // a new round ready.
            LayOut();
            sUIMsg end;
            end.uMsg = MSG_VIDEO_END;
            end.uSender = m_uFliID;
            SendMessage(end);
            return;
        }
    }
}

void CUIC_CreditsRoller::SetActive(bool bActive)
{
    // Cleared even when the state does not change, so that time spent inactive never turns into a
    // jump.
    m_uLastTime = 0;
    const bool bChanged = bActive != m_bIsActive;
    CUIC::SetActive(bActive);
    // Repeating the current state does not restart the roll; only a real activation lays the lines
    // out again.
    if (!bChanged)
        return;
    if (bActive)
        LayOut();
    ShowLines(bActive);
}

bool CUIC_CreditsRoller::IsInArea(const SLine& line) const
{
    const bool bAbove = line.iY + line.iHeight <= m_rArea.top;
    // The height is subtracted, so a line is switched on a little before it enters. With the
    // bottom at 768 and a height of 20, a line at 788 is still below and one at 787 counts as
    // inside.
    const bool bBelow = m_rArea.bottom <= line.iY - line.iHeight;
    return !bAbove && !bBelow;
}

void CUIC_CreditsRoller::SetLayer(int32_t iLayer)
{
    // Kept for the lines AddLine makes later, which are initialised with it.
    m_iLayer = iLayer;
    for (SLine& line : m_Lines)
        if (line.pText != nullptr)
            line.pText->SetLayer(iLayer);
}

#include "platform/Safeguards.h"
