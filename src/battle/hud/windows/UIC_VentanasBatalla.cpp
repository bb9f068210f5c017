// The battle's start, result and message windows.
#include "battle/hud/windows/UIC_VentanasBatalla.h"

#include "core/sb/SBNode.h"

#include "platform/Safeguards.h"

namespace
{
/// Sets the caption where the window's style puts it.
void SetCaptionKey(CUIC_Dialogo& dialog, const StrHandle& hCaption)
{
    // A dialog without a window has no style to ask, so the title position falls back to 0.
    dialog.SetCaption(hCaption,
                      dialog.GetVentana() != nullptr ? dialog.GetVentana()->GetCaption().titlePos : 0);
}

/// Closes the box and tells its receiver which button did.
void CloseWith(CUIC_MessageBox& box, uint32_t uBoton)
{
    // The box is hidden before the message goes out, so a receiver that reacts to it finds the box
    // already inactive.
    box.SetActive(false);
    sUIMsg close;
    close.uMsg = MSG_GAME_CLOSE_DIALOGO;
    close.uSender = box.m_uFliID;
    close.Param(1) = uBoton;
    box.SendMessage(close);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// CUIC_VentanaInicioBatalla

CUIC_VentanaInicioBatalla::CUIC_VentanaInicioBatalla(CProc* pParent) : CUIC_MessageBox(pParent) {}

bool CUIC_VentanaInicioBatalla::Start(const CSBNode& params)
{
    if (!CUIC_MessageBox::Start(params))
        return false;
    // The key is required. The base has already started by now, so it is stopped again before
    // reporting failure.
    if (!params.HasKey("INFO_CONFLICTOS_FILE"))
    {
        Stop();
        return false;
    }
    m_hSBInfoConflictosFile = params.GetChild("INFO_CONFLICTOS_FILE").GetValueHandle();
    m_hActDescProvConflicto = StrHandle();
    return true;
}

void CUIC_VentanaInicioBatalla::SetActive(bool bActive)
{
    // Hiding passes at any time. Showing needs a description chosen by ShowForProvince, so a
    // general activation cannot bring up a box without its text.
    if (!bActive || m_hActDescProvConflicto)
        CUIC_MessageBox::SetActive(bActive);
}

void CUIC_VentanaInicioBatalla::ShowForProvince(const StrHandle& hProvincia)
{
    // The description stays set when the box is hidden, so after one successful call later ones
    // end here until Start clears it. A call that found no text leaves it unset and can be
    // repeated.
    if (m_hActDescProvConflicto)
        return;
    CSBNode file;
    if (!m_hSBInfoConflictosFile || !file.LoadFile(m_hSBInfoConflictosFile))
        return;
    // A null province and one without a block of its own both fall back to "DEFAULT"; if that is
    // missing too, nothing is changed or shown.
    CSBNode node = hProvincia ? file.GetChild(hProvincia) : CSBNode();
    if (node.IsEmpty())
        node = file.GetChild("DEFAULT");
    if (node.IsEmpty())
        return;
    SetCaptionKey(*this, node.GetChild("TITLE").GetValueHandle());
    SetText(node.GetChild("TEXT").GetValueHandle());
    // The default's description stands for the province asked about.
    m_hActDescProvConflicto = hProvincia ? hProvincia : StrHandle("DEFAULT");
    // This comes after the description is stored, because SetActive refuses to show without one.
    SetActive(true);
}

// ---------------------------------------------------------------------------------------------------------
// CUIC_VentanaResultadoBatalla

CUIC_VentanaResultadoBatalla::CUIC_VentanaResultadoBatalla(CProc* pParent) : CUIC_MessageBox(pParent) {}

bool CUIC_VentanaResultadoBatalla::Start(const CSBNode& params)
{
    if (!CUIC_MessageBox::Start(params))
        return false;
    const CSBNode info = params.GetChild("INFO_RESULT");
    m_InfoResult.hVictoryText = info.GetChild("VICTORY").GetChild("TEXT").GetValueHandle();
    m_InfoResult.hDefeatText = info.GetChild("DEFEAT").GetChild("TEXT").GetValueHandle();
    m_InfoResult.hRetreatText = info.GetChild("RETREAT").GetChild("TEXT").GetValueHandle();
    // With no result set, SetActive(true) is ignored until ShowResult provides one.
    m_BattleResult = RESULTADO_NINGUNO;
    return true;
}

void CUIC_VentanaResultadoBatalla::Stop()
{
    // Cleared before the base stops, so the window cannot be activated again with an old result.
    m_BattleResult = RESULTADO_NINGUNO;
    CUIC_MessageBox::Stop();
}

void CUIC_VentanaResultadoBatalla::SetActive(bool bActive)
{
    if (!bActive || m_BattleResult != RESULTADO_NINGUNO)
        CUIC_MessageBox::SetActive(bActive);
}

void CUIC_VentanaResultadoBatalla::OnChildMessage(sUIMsg& msg)
{
    // Only the release of the accept button closes the window. Other child messages end here and
    // are not passed on.
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == BUTTON_ACEPTAR)
        CloseWith(*this, BUTTON_ACEPTAR);
}

void CUIC_VentanaResultadoBatalla::ShowResult(uint32_t uResultado, const StrHandle& hCaption, bool bEnTiempo)
{
    // With no result the caption and text stay untouched and the call only hides the window.
    if (uResultado != RESULTADO_NINGUNO)
    {
        SetCaptionKey(*this, hCaption);
        // A retreat on time reads as a defeat on time: there is no text of its own.
        const StrHandle hDerrotaEnTiempo("LTEXT_UI_BATALLA_RESULTVENT_DEFEAT_TIME_TEXT");
        switch (uResultado)
        {
        case RESULTADO_VICTORIA:
            // On time the text is a fixed key; otherwise it is the one Start read from
            // "INFO_RESULT". Defeat and retreat choose in the same way.
            SetText(bEnTiempo ? StrHandle("LTEXT_UI_BATALLA_RESULTVENT_VICTORY_TIME_TEXT")
                              : m_InfoResult.hVictoryText);
            break;
        case RESULTADO_DERROTA:
            SetText(bEnTiempo ? hDerrotaEnTiempo : m_InfoResult.hDefeatText);
            break;
        case RESULTADO_RETIRADA:
            SetText(bEnTiempo ? hDerrotaEnTiempo : m_InfoResult.hRetreatText);
            break;
        default:
            break;
        }
    }
    // Stored before SetActive, which checks it: the other way round, the first result would not be
    // shown.
    m_BattleResult = uResultado;
    SetActive(uResultado != RESULTADO_NINGUNO);
}

// ---------------------------------------------------------------------------------------------------------
// CUIC_MessageBoxBatalla

CUIC_MessageBoxBatalla::CUIC_MessageBoxBatalla(CProc* pParent) : CUIC_MessageBox(pParent) {}

bool CUIC_MessageBoxBatalla::Start(const CSBNode& params)
{
    if (!CUIC_MessageBox::Start(params))
        return false;
    m_hTexto = StrHandle("");
    return true;
}

void CUIC_MessageBoxBatalla::SetActive(bool bActive)
{
    // The handle is tested before its first character is read, so a null one is never
    // dereferenced. A box with nothing to say stays closed, while hiding works regardless.
    if (!bActive || (m_hTexto && m_hTexto.Text()[0] != '\0'))
        CUIC_MessageBox::SetActive(bActive);
}

void CUIC_MessageBoxBatalla::OnChildMessage(sUIMsg& msg)
{
    // Messages other than button releases go on to the box's own receiver. Releases are handled
    // here, and one from a button other than accept or cancel is dropped.
    if (msg.uMsg != MSG_GAME_BUTTON_RELEASE)
    {
        SendMessage(msg);
        return;
    }
    // The button's id travels with the closing message, which is how the receiver tells accept
    // from cancel.
    if (msg.uSender == BUTTON_ACEPTAR || msg.uSender == BUTTON_CANCELAR)
        CloseWith(*this, msg.uSender);
}

void CUIC_MessageBoxBatalla::Show(const StrHandle& hTexto, const StrHandle& hCaption)
{
    // The text must be stored before SetActive, which decides by it whether the box may open.
    m_hTexto = hTexto;
    SetCaptionKey(*this, hCaption);
    SetText(m_hTexto);
    SetActive(true);
}
