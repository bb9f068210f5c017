// The tooltip: reading its record over its style, the delay counted in logic steps, placement by the pointer.
#include "ui/framework/windows/UIC_ToolTip.h"

#include "app/StartupConfig.h"
#include "app/options/TooltipSwitch.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"

// Shows a short text beside the pointer after a delay, over an optional tiled background.
// SetActive(true) merely arms a countdown; Update runs it down once per call and then Show places
// and reveals text and background together. FollowPointer restarts a running countdown, so the
// pointer has to rest before anything appears, while SetActive(false) and Suspend cancel at once.
// When a background exists it sets the outer size and position, and the text is centred inside it.
bool ReadToolTipParams(const CSBNode& node, CUIC_ToolTip::sUICToolTipInitParams& params)
{
    const bool bText = ReadTextParams(node, params);
    if (node.HasKey("STYLE") &&
        !CopyUIStyle(UI_STYLE_TOOLTIP, node.GetChild("STYLE").GetValueHandle(), params))
        return false;
    if (!bText)
        return false;
    // The block's own keys win over the style's.
    ReadTextParams(node, params);
    params.uTimeToShowText = static_cast<uint32_t>(node.GetChild("SHOW_TIME").GetInt(300));
    if (node.HasKey("IMAGEN_FONDO"))
        return ReadImagenTileableParams(node.GetChild("IMAGEN_FONDO"), params.fondoParams);
    return true;
}

CUIC_ToolTip::CUIC_ToolTip(CProc* pParent) : CUIC_Text(pParent) {}

CUIC_ToolTip::~CUIC_ToolTip()
{
    // In a destructor this virtual call runs this class's Stop, not an override further down.
    Stop();
}

bool CUIC_ToolTip::Start(const CSBNode& params)
{
    sUICToolTipInitParams record;
    if (!CUIC_Text::Start(params) || !ReadToolTipParams(params, record) || !Init(record))
    {
        // The background has to be killed before Stop, which only drops the pointer to it.
        KillChild(m_pBackImg);
        Stop();
        return false;
    }
    return true;
}

bool CUIC_ToolTip::Init(const sUICToolTipInitParams& params)
{
    // After a successful Start the text part is already initialised and is not set up again.
    if (!m_bInit)
        CUIC_Text::Init(params);
    if (!m_bInit)
        return false;
    // The record's position is used as an offset from the pointer, not as a place on the screen.
    m_DeltaPos[0] = params.iXPos;
    m_DeltaPos[1] = params.iYPos;
    // Whole steps of the logic rate; integer arithmetic drops the fraction as the rate times seconds would.
    const uint64_t uSteps =
        static_cast<uint64_t>(GetStartupConfig().GetLogicFps()) * params.uTimeToShowText / 1000u;
    // At 25 steps a second, 300 ms gives 7500 / 1000 = 7 steps. The product is taken in 64 bits so
    // that a long time cannot overflow before the division.
    m_uTimeToShowText = static_cast<uint32_t>(uSteps);
    KillChild(m_pBackImg);
    m_pBackImg = CreateChildControl<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE", this);
    // The background is optional: if it fails, the tooltip goes on with its text alone.
    if (m_pBackImg != nullptr && !m_pBackImg->Init(params.fondoParams))
        KillChild(m_pBackImg);
    SizeBackground(CUIC_Text::GetWidth(), CUIC_Text::GetHeight());
    m_iXRes = 1024;
    m_iYRes = 768;
    SetActive(false);
    SetLayer(kLayer);
    return true;
}

void CUIC_ToolTip::Stop()
{
    if (m_bInit)
        m_pBackImg = nullptr;
    m_bIsActivePending = false;
    CUIC_Text::Stop();
}

void CUIC_ToolTip::SetActive(bool bActive)
{
    if (bActive)
    {
        // A tooltip outside the process tree or suspended ignores the request. Asking again while
        // pending starts the full delay over.
        if (GetNode() != nullptr && !IsSuspended())
        {
            m_bIsActivePending = true;
            m_uShowTextCounter = m_uTimeToShowText;
        }
        return;
    }
    m_bIsActivePending = false;
    m_uShowTextCounter = 0;
    if (m_pBackImg != nullptr)
        m_pBackImg->SetActive(false);
    CUIC_Text::SetActive(false);
}

void CUIC_ToolTip::Suspend()
{
    CUIC_Text::Suspend();
    SetActive(false);
}

void CUIC_ToolTip::Update()
{
    // Switching tooltips off freezes the countdown without cancelling it.
    if (!TooltipsEnabled() || !m_bIsActivePending)
        return;
    // Zero is tested before counting down, so a delay of 7 shows on the eighth Update.
    if (m_uShowTextCounter == 0)
        Show();
    else
        --m_uShowTextCounter;
}

void CUIC_ToolTip::Show()
{
    // The request stays pending with an empty text, so a text set later appears on the next
    // Update.
    if (!m_TextInfo.hText || StrHandleGetLength(m_TextInfo.hText.Id()) == 0)
        return;
    int32_t iX = 0;
    int32_t iY = 0;
    IUIInput* pInput = GetUIPorts().pInput;
    if (pInput != nullptr && pInput->GetMousePosition(iX, iY) && (iX != GetX() || iY != GetY()))
        SetPosition(iX, iY);
    if (m_pBackImg != nullptr)
        m_pBackImg->SetActive(true);
    CUIC_Text::SetActive(true);
    m_bIsActivePending = false;
}

void CUIC_ToolTip::SetPosition(int32_t iX, int32_t iY)
{
    int32_t iTargetX = iX + m_DeltaPos[0];
    int32_t iTargetY = iY + m_DeltaPos[1];
    // Without a background the text alone is kept on the screen.
    const int32_t iWidth = m_pBackImg != nullptr ? m_pBackImg->GetWidth() : CUIC_Text::GetWidth();
    const int32_t iHeight = m_pBackImg != nullptr ? m_pBackImg->GetHeight() : CUIC_Text::GetHeight();
    // Only the right and bottom edges are checked. At width 100, x 924 just fits, while x 1000 is
    // pulled back to 1024 - 100 - 4 = 920.
    if (iTargetX + iWidth - 1 >= m_iXRes)
        iTargetX = m_iXRes - iWidth - 4;
    if (iTargetY + iHeight - 1 >= m_iYRes)
        iTargetY = m_iYRes - iHeight - 4;
    if (m_pBackImg != nullptr)
        m_pBackImg->SetPosition(iTargetX, iTargetY);
    CUIC_Text::SetPosition(iTargetX, iTargetY);
}

int32_t CUIC_ToolTip::GetX() const
{
    return m_pBackImg != nullptr ? m_pBackImg->GetX() : CUIC_Text::GetX();
}

int32_t CUIC_ToolTip::GetY() const
{
    return m_pBackImg != nullptr ? m_pBackImg->GetY() : CUIC_Text::GetY();
}

void CUIC_ToolTip::SetLayer(int32_t)
{
    // The requested layer is ignored, which keeps text and background on kLayer.
    CUIC_Text::SetLayer(kLayer);
    if (m_pBackImg != nullptr)
        m_pBackImg->SetLayer(kLayer);
}

void CUIC_ToolTip::SetText(const StrHandle& hText)
{
    CUIC_Text::SetText(hText);
    // A new text changes the measured size, so the background must be fitted again.
    SizeBackground(CUIC_Text::GetWidth(), CUIC_Text::GetHeight());
}

void CUIC_ToolTip::FollowPointer(int32_t iX, int32_t iY)
{
    // Once shown, nothing is pending and the tooltip simply moves along.
    if (m_bIsActivePending)
        m_uShowTextCounter = m_uTimeToShowText;
    SetPosition(iX, iY);
}

void CUIC_ToolTip::SizeBackground(int32_t iWidth, int32_t iHeight)
{
    // Without a background the text keeps its own place; there is no area to centre it in.
    if (m_pBackImg == nullptr)
        return;
    // The 6 extra leave 3 on each side of the centred text: 80 by 14 asks for 86 by 20.
    m_pBackImg->SetSize(iWidth + 6, iHeight + 6);
    SetCenterArea(0, 0, m_pBackImg->GetWidth(), m_pBackImg->GetHeight());
}

#include "platform/Safeguards.h"
