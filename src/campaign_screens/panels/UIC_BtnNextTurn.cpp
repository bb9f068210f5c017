// The next-turn button's calendar: its months read from the definition and the advance of one day.
#include "campaign_screens/panels/UIC_BtnNextTurn.h"

#include "core/sb/SBNode.h"

#include "platform/Safeguards.h"

bool CUIC_BtnNextTurn::Start(const CSBNode& params)
{
    if (!CUIC_BotonTexto::Start(params))
        return false;
    const CSBNode meses = params.GetChild("MESES");
    if (meses.IsEmpty())
        return false;
    for (uint32_t i = 0; i < meses.GetCount(); ++i)
    {
        const CSBNode mes = meses.GetChildAt(i);
        sMesInfo info;
        info.hTextMes = StrHandle(mes.GetChild("NOMBRE").GetText(""));
        // The day count is kept in 8 bits, as the calendar stores it.
        info.uDiasMes = static_cast<uint8_t>(mes.GetChild("DIAS").GetInt(0));
        m_GestorMeses.meses.push_back(info);
    }
    return true;
}

void CUIC_BtnNextTurn::Stop()
{
    m_GestorMeses.meses.clear();
    CUIC_BotonTexto::Stop();
}

void CUIC_BtnNextTurn::AvanzarDia()
{
    sGestionMeses& g = m_GestorMeses;
    if (g.meses.empty())
        return;
    if (g.uIdxMesActual >= g.meses.size())
        g.uIdxMesActual = 0;
    g.uDiaActual = static_cast<uint8_t>(g.uDiaActual + 1);
    if (g.uDiaActual <= g.meses[g.uIdxMesActual].uDiasMes)
        return;
    g.uDiaActual = 1;
    if (++g.uIdxMesActual >= g.meses.size())
    {
        ++g.uAnyoActual;
        g.uIdxMesActual = 0;
    }
}
