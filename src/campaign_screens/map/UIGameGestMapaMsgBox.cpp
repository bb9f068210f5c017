// The campaign map screen's message-box queue: boxes by priority, one shown at a time, each answer handed to
// the listener with the parameters queued with its box, and the sound of each notification kind.
#include "campaign_screens/map/UIGameGestMapa.h"

#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "ui/framework/windows/UIC_MessageBox.h"

#include "platform/Safeguards.h"

// Keeps message boxes in a list sorted by falling priority and shows them one at a time.
// PushMsgBox inserts a box behind those of equal or higher priority: with 5, 3, 3 waiting, a 4
// goes after the 5 and another 3 goes last. ShowNextMsgBox takes the front one when no box is
// active and the screen is not suspended, and keeps its six parameters in actMsgBox.
// OnMsgBoxRespuesta puts them into the answer, clears the active flag and calls ShowNextMsgBox
// again, so each answer brings up the next box.
void CUIGameGestMapa::PushMsgBox(const sMsgBoxStackInfo& info)
{
    auto pos = m_MsgBoxState.msgBoxStack.begin();
    while (pos != m_MsgBoxState.msgBoxStack.end() && pos->prioridad >= info.prioridad)
        ++pos;
    m_MsgBoxState.msgBoxStack.insert(pos, info);
    ShowNextMsgBox();
}

void CUIGameGestMapa::ShowNextMsgBox()
{
    // A box still shown keeps the panels hidden; they come back only once no box is left.
    if (m_MsgBoxState.actMsgBox.bMsgBoxActive)
        return;
    if (m_MsgBoxState.msgBoxStack.empty())
    {
        MostrarPaneles(true);
        return;
    }
    // Under a window covering the screen the box waits until the screen resumes.
    if (IsSuspended())
        return;
    // Copied by value, because pop_front destroys the element.
    const sMsgBoxStackInfo info = m_MsgBoxState.msgBoxStack.front();
    m_MsgBoxState.msgBoxStack.pop_front();
    const uint32_t uId = info.tipo == 2 ? FourCC("CMBX") : info.tipo == 1 ? FourCC("CMBG") : FourCC("CMSB");
    // A box with neither flags nor buttons gets flag 1, so it ends up as 0x20000001; with flags 0
    // and its own buttons it is 0x20000000.
    const uint32_t uFlags = info.uFlags == 0 && info.botones.empty() ? 1u : info.uFlags;
    if (auto* pBox = Control<CUIC_MessageBox>(uId); pBox != nullptr)
        pBox->Show(info.hTitulo, info.hText, uFlags | 0x20000000u, info.botones, info.iconParams);
    if (m_Camara.Get() != nullptr)
        m_Camara.Get()->StopMovement();
    CancelInteract(true);
    sActMsgBoxInfo& act = m_MsgBoxState.actMsgBox;
    // The queue entry is gone by the time the player answers, so its parameters are kept here
    // until then.
    const uint32_t params[6] = {info.uParam1, info.uParam2, info.uParam3,
                                info.uParam4, info.uParam5, info.uParam6};
    std::copy(std::begin(params), std::end(params), act.uParams);
    act.bMsgBoxActive = true;
    PlaySonidoNotificacion(info.tipoNotificacion);
    MostrarPaneles(false);
}

void CUIGameGestMapa::OnMsgBoxRespuesta(const sUIMsg& msg, sUIMsg& respuesta)
{
    respuesta = sUIMsg();
    respuesta.uMsg = msg.uMsg;
    respuesta.uSender = msg.uSender;
    respuesta.Param(1) = msg.Param(1);
    // Only the low byte is passed on: 0x1234 becomes 0x34.
    respuesta.Param(2) = msg.Param(2) & 0xFFu;
    respuesta.Param(3) = msg.Param(3);
    // The queued parameters follow the box's own three: uParam1 lands in Param(4) and uParam6 in
    // Param(9).
    for (uint32_t i = 0; i < 6; ++i)
        respuesta.Param(4 + i) = m_MsgBoxState.actMsgBox.uParams[i];
    // Must come after the copy above, since ShowNextMsgBox overwrites uParams with the next box's,
    // and before that call, which returns at once while the flag is set.
    m_MsgBoxState.actMsgBox.bMsgBoxActive = false;
    m_uCajaTapada = 0;
    ShowNextMsgBox();
}

void CUIGameGestMapa::PlaySonidoNotificacion(int32_t tipoNotificacion)
{
    // Stays in force for the kinds not listed below.
    const char* pszSonido = "S_FXUI_ABRIR_VENTANA";
    switch (tipoNotificacion)
    {
    case 0:
    case 24:
        pszSonido = "S_FXQUEST_HABILITADO";
        break;
    case 1:
        pszSonido = "S_FXOTROS_GAME_INTRO_SPEECH";
        break;
    case 2:
        pszSonido = "S_FXCONSTRUCCION_EDIFICIO";
        break;
    case 4:
        pszSonido = "S_FXTECNOLOGIA_CAMBIO_ERA";
        break;
    case 9:
    case 45:
    case 95:
        pszSonido = "S_FXUI_DECLARACION_GUERRA";
        break;
    case 20:
        pszSonido = "S_FXCONQUISTA_PROVINCIA";
        break;
    case 21:
        pszSonido = "S_FXPERDIDA_PROVINCIA";
        break;
    case 23:
        pszSonido = "S_FXPERDIDA_CAPITAL";
        break;
    case 25:
        pszSonido = "S_FXQUEST_COMPLETADO";
        break;
    case 26:
    case 82:
        pszSonido = "S_FXUI_ANEXION_PACIFICA";
        break;
    case 31:
        pszSonido = "S_FXOTROS_UPDATE_PANEL_RECURSOS";
        break;
    case 75:
        pszSonido = "S_FXCONSTRUCCION_BARCO";
        break;
    case 80:
    case 81:
        pszSonido = "S_FXCONQUISTA_CAPITAL";
        break;
    case 83:
        // The one kind with two sounds: this one starts here and the other at the end of the
        // method.
        Sonido("S_FXPERDIDA_PROVINCIA");
        pszSonido = "S_FXOTROS_UPDATE_PANEL_RECURSOS";
        break;
    case 90:
    case 131:
        pszSonido = "S_FXUI_ELECCION_HEREDERO";
        break;
    case 121:
    case 135:
    case 136:
        pszSonido = "S_FXUI_REBELION";
        break;
    default:
        break;
    }
    Sonido(pszSonido);
}
