// The blinking button and the check box.
#include "ui/framework/controls/UIC_BotonIntermitente.h"

#include "app/StartupConfig.h"
#include "app/services/GestorVentanaTutorial.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

// Adds two variants of the text button: one that alternates a second background with its normal
// look on a timer, and one that latches on each click. The blinking button's Start reads the
// record itself, sets up the text button from it and creates the extra background; Update then
// counts time and flips that background, while changes of activity or suspension put it dark
// again. The check box keeps its state in the inherited pressed flag, flips it on a click and then
// tells its receiver.
CUIC_BotonIntermitente::CUIC_BotonIntermitente(CProc* pParent) : CUIC_BotonTexto(pParent) {}

CUIC_BotonIntermitente::~CUIC_BotonIntermitente()
{
    Stop();
}

bool CUIC_BotonIntermitente::Start(const CSBNode& params)
{
    sUICBotonTextoInitParams record;
    CUIC_ImagenTileable::sUICImagenTileableInitParams blink;
    bool bRead = ReadBotonTextoParams(params, record);
    const CSBNode block = params.GetChild("FONDO").GetChild("INTERMITENTE");
    if (bRead && record.bTileable)
    {
        // A tileable button without an "INTERMITENTE" block still starts; its blinking background
        // then keeps the frame record's defaults.
        if (!block.IsEmpty())
            bRead = ReadImagenTileableParams(block, blink);
    }
    else if (bRead)
    {
        if (block.IsEmpty())
        {
            bRead = false;
        }
        else
        {
            // Keys missing from the block fall back on the released picture, so a block with only
            // "U" and "V" shows another part of the same file.
            blink = SingleBackground(record,
                                     block.GetChild("FILE").GetValueHandle(record.hFileBacks[LOOK_SOLTADO]),
                                     block.GetChild("U").GetInt(record.iU[LOOK_SOLTADO]),
                                     block.GetChild("V").GetInt(record.iV[LOOK_SOLTADO]));
        }
    }
    if (!bRead || !CUIC_BotonTexto::Init(record))
    {
        Stop();
        return false;
    }
    m_fBlinkTimer = params.GetChild("BLINK_TIMER").GetFloat(500.0f);
    m_fTimer = 0.0f;
    m_bLited = false;
    m_bBlinking = false;
    // Time is counted in nominal whole milliseconds per logic frame, not measured: 60 frames a
    // second give 16, so a 500 ms period ends on the 32nd update, at 512.
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    m_uMspf = uFps != 0 ? 1000u / uFps : 0u;
    m_pBackParpadeo = CreateChildControl<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE", this);
    const bool bBack = m_pBackParpadeo != nullptr && m_pBackParpadeo->Init(blink);
    if (!bBack)
        KillChild(m_pBackParpadeo);
    SetPosition(record.iX, record.iY);
    return bBack;
}

void CUIC_BotonIntermitente::Stop()
{
    // Only the pointer is dropped, so calls that come after Stop find null and skip the
    // background.
    m_pBackParpadeo = nullptr;
    CUIC_BotonTexto::Stop();
}

void CUIC_BotonIntermitente::GoDark()
{
    if (m_pBackParpadeo != nullptr)
        m_pBackParpadeo->SetActive(false);
    m_bLited = false;
}

void CUIC_BotonIntermitente::SetBlinking(bool bBlinking)
{
    if (bBlinking && !m_bBlinking)
    {
        m_fTimer = 0.0f;
        m_bLited = false;
    }
    if (m_pBackParpadeo != nullptr)
        m_pBackParpadeo->SetActive(false);
    m_bBlinking = bBlinking;
}

void CUIC_BotonIntermitente::Update()
{
    if (m_bIsActive && GetNode() != nullptr && !IsSuspended() && m_bBlinking)
    {
        m_fTimer += static_cast<float>(m_uMspf);
        if (m_fTimer >= m_fBlinkTimer)
        {
            m_fTimer = 0.0f;
            // Hover and press freeze the look while the period keeps restarting.
            if (!m_bIsPulsado && !m_bIsInArea)
            {
                m_bLited = !m_bLited;
                if (m_pBackParpadeo != nullptr)
                    m_pBackParpadeo->SetActive(m_bLited);
            }
        }
    }
    CUIC_BotonTexto::Update();
}

void CUIC_BotonIntermitente::Resume()
{
    CUIC_BotonTexto::Resume();
    if (m_pBackParpadeo != nullptr)
        m_pBackParpadeo->Resume();
    // The blinking flag is left alone, so a button that was blinking goes on from its dark phase.
    GoDark();
}

void CUIC_BotonIntermitente::Suspend()
{
    CUIC_BotonTexto::Suspend();
    if (m_pBackParpadeo != nullptr)
        m_pBackParpadeo->Suspend();
    GoDark();
}

void CUIC_BotonIntermitente::SetActive(bool bActive)
{
    CUIC_BotonTexto::SetActive(bActive);
    GoDark();
}

void CUIC_BotonIntermitente::SetPosition(int32_t iX, int32_t iY)
{
    CUIC_BotonTexto::SetPosition(iX, iY);
    if (m_pBackParpadeo != nullptr)
        m_pBackParpadeo->SetPosition(iX, iY);
}

CUIC_CheckBox::CUIC_CheckBox(CProc* pParent) : CUIC_BotonTexto(pParent) {}

CUIC_CheckBox::~CUIC_CheckBox()
{
    Stop();
}

bool CUIC_CheckBox::Start(const CSBNode& params)
{
    if (!CUIC_BotonTexto::Start(params))
        return false;
    // The behaviour is known only once the base has read the record, hence the check after a
    // successful start and the Stop to undo it.
    if (m_TipoComportamiento != BEHAVIOUR_FIJO)
    {
        Stop();
        return false;
    }
    m_bPlaySoundSoltandose = true;
    return true;
}

void CUIC_CheckBox::Release()
{
    CUIC_BotonTexto::Release();
    if (m_bPlaySoundSoltandose && m_pSonidoPulsacion != nullptr)
        m_pSonidoPulsacion->SetActive(true);
}

void CUIC_CheckBox::SetChecked(bool bChecked)
{
    if (bChecked)
        Press(false);
    else
        Release();
}

void CUIC_CheckBox::Toggle()
{
    if (m_bIsPulsado)
        Release();
    else
        Press(false);
}

void CUIC_CheckBox::Suspend()
{
    // Must come before the base call: Release shows the released background and hides the disabled
    // one, which would undo the look that the base Suspend sets.
    if (m_bIsPulsado)
        Release();
    CUIC_BotonTexto::Suspend();
}

void CUIC_CheckBox::OnChildMessage(sUIMsg& msg)
{
    if (!m_bInit)
        return;
    const CControlGuard guard(*this);
    if (m_pTutorial != nullptr && m_pTutorial->m_pLuaManagerTutorial != nullptr &&
        m_pTutorial->m_pLuaManagerTutorial->IsSequencing() &&
        m_pTutorial->m_pLuaManagerTutorial->IsUIMessageBlocked(msg))
        return;
    HandleFocusKeys(msg);
    // Handling the focus keys may end this control, so no member may be touched before this test.
    if (!guard.Alive())
        return;
    if (msg.uMsg != m_ButtonEvents.uClick)
    {
        HandleButtonMessage(msg);
        return;
    }
    if (!m_bIsPulsado)
    {
        Press(true);
    }
    else
    {
        Release();
        // Release leaves the plain released look. With the pointer still over the box the hover
        // look is put back, and Select shows it only once the box is no longer pressed.
        if (m_bIsInArea)
            Select(true);
    }
    // Sent after the state has changed, so a receiver that asks IsChecked gets the new value. The
    // other fields of the click are passed on as they came.
    sUIMsg pushed = msg;
    pushed.uMsg = MSG_GAME_CHECKBOX_PUSHED;
    pushed.uSender = m_uFliID;
    SendMessage(pushed);
}

#include "platform/Safeguards.h"
