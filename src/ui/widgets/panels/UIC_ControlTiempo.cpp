// The countdown control.
#include "ui/widgets/panels/UIC_ControlTiempo.h"

#include "core/runtime/GameTimer.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

namespace
{
// Cut to 32 bits, the clock wraps, but Update subtracts modulo 2^32: a start of 4294967196 and a
// reading of 100 still give 200 ms.
uint32_t NowMs()
{
    return static_cast<uint32_t>(GetGameTimer().GetTimeMs());
}
} // namespace

CUIC_ControlTiempo::CUIC_ControlTiempo(CProc* pParent) : CUIC_Text(pParent) {}

bool CUIC_ControlTiempo::Start(const CSBNode& params)
{
    // The time sits beside the text's block, not in it. The start of the count is taken in
    // SetActive, not here.
    m_uTiempo = static_cast<uint32_t>(params.GetChild("TIEMPO").GetInt(60));
    const CSBNode control = params.GetChild("CONTROL");
    if (control.IsEmpty())
        return false;
    return CUIC_Text::Start(control);
}

void CUIC_ControlTiempo::SetActive(bool bActive)
{
    if (bActive)
        m_uStart = NowMs();
}

std::string CUIC_ControlTiempo::FormatRemaining(uint32_t uSeconds)
{
    const uint32_t uHours = uSeconds / 3600;
    const uint32_t uMinutes = (uSeconds / 60) % 60;
    const uint32_t uSecs = uSeconds % 60;
    std::string text;
    // The colon goes in front of a field only when something precedes it: 3725 seconds give 1, 2
    // and 5, written "1:02:05".
    const auto field = [&text](uint32_t uValue, bool bTwoDigits)
    {
        if (!text.empty())
            text += ':';
        if (bTwoDigits && uValue < 10)
            text += '0';
        text += std::to_string(uValue);
    };
    if (uHours != 0)
        field(uHours, false);
    if (uMinutes != 0 || uHours != 0)
        field(uMinutes, true);
    if (uSecs != 0 || uMinutes != 0)
        field(uSecs, true);
    return text;
}

void CUIC_ControlTiempo::Update()
{
    // A clock that reads before the start has counted nothing yet.
    const auto iSinceStart = static_cast<int32_t>(NowMs() - m_uStart);
    const uint32_t uElapsed = iSinceStart < 0 ? 0 : static_cast<uint32_t>(iSinceStart) / 1000;
    // Strictly greater, so zero remaining lasts a full second: with 60, the end comes at 61
    // elapsed seconds.
    if (uElapsed > m_uTiempo)
    {
        if (m_uTiempo != 0)
        {
            sUIMsg msg;
            msg.uMsg = MSG_GAME_FIN_DESPLIEGUE_INICIAL_TROPAS;
            msg.uSender = m_uFliID;
            // The receiver may destroy this control while handling the message; after that no
            // member may be touched, not even by Kill.
            const CControlGuard guard(*this);
            SendMessage(msg);
            if (!guard.Alive())
                return;
        }
        Kill();
        return;
    }
    const uint32_t uRemaining = m_uTiempo - uElapsed;
    // The text is rebuilt only when the whole second changes.
    if (uRemaining == m_uRestante)
        return;
    m_uRestante = uRemaining;
    SetText(StrHandle(FormatRemaining(uRemaining).c_str()));
}

#include "platform/Safeguards.h"
