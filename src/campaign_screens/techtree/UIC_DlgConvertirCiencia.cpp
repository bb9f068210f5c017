// The science conversion dialog: the money share follows the dial within what science is left, and the
// texts and bar follow the share.
#include "campaign_screens/techtree/UIC_DlgConvertirCiencia.h"

#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextFormat.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"
#include "ui/widgets/panels/UIC_Dial.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// Edits the player's shares live: each dial move is capped, written to the player at once, and
// then shown again in the dial, text and bar. Abrir has to run first, because it stores the player
// id that the other methods look up and the shares that Restaurar goes back to. With no player
// found, the methods leave the shares and controls alone.
const uint32_t kBPCI = FourCC("BPCI");
const uint32_t kDIOR = FourCC("DIOR");
const uint32_t kWTOR = FourCC("WTOR");
constexpr uint32_t kCuotaDinero = 0;
constexpr uint32_t kCuotaCiencia = 4;
} // namespace

uint32_t PasosDeCuota(float fCuota, uint32_t uMaximo)
{
    // With 10 steps, 0.49999997 comes to just under 5 and would truncate to 4; the slack lifts it
    // to 5, while 0.45 still gives 4. The floor at 0 matters because converting a negative float
    // to unsigned is undefined.
    constexpr float kHolgura = 1e-4f;
    return static_cast<uint32_t>(
        std::max(0.0f, std::trunc(fCuota * static_cast<float>(uMaximo) + kHolgura)));
}

int32_t DineroDeCiencia(int32_t iCiencia, float fPorcentaje, float fFactorGobierno)
{
    // The negated comparison also turns away a NaN share, which a plain "<= 0" would let through.
    if (iCiencia <= 0 || !(fPorcentaje > 0.0f))
        return 0;
    // Science is cut to whole points before the factor applies: 7 at a share of 0.5 gives 3, so a
    // factor of 2 yields 6, not 7.
    const float fConvertida = std::trunc(static_cast<float>(iCiencia) * fPorcentaje);
    return sRiquezas::TruncateToAmount(fConvertida * fFactorGobierno);
}

CJugador* CUIC_DlgConvertirCiencia::Jugador() const
{
    return m_uIDJugador != 0 && m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetJugadorMutable(m_uIDJugador)
                                                              : nullptr;
}

void CUIC_DlgConvertirCiencia::ActualizarBarra(const CJugador& jugador)
{
    if (auto* pBarra = dynamic_cast<CUIC_BarraProgresoDiscreta*>(GetControl(kBPCI)); pBarra != nullptr)
        pBarra->SetValue(PasosDeCuota(jugador.GetInvCiencia(kCuotaCiencia), pBarra->GetMaxValue()));
}

void CUIC_DlgConvertirCiencia::Abrir(uint32_t uIDJugador)
{
    // Stored before the lookup because Jugador() reads this member.
    m_uIDJugador = uIDJugador;
    const CJugador* pJugador = Jugador();
    if (pJugador == nullptr)
        return;
    ActualizarBarra(*pJugador);
    for (uint32_t i = 0; i < sPorcentajeRiquezas::kShares; ++i)
        m_PorcentajeInicial.vRiqueza[i] = pJugador->GetInvCiencia(i);
    const float fDinero = pJugador->GetInvCiencia(kCuotaDinero);
    if (auto* pDial = dynamic_cast<CUIC_Dial*>(GetControl(kDIOR)); pDial != nullptr && pDial->GetBar() != nullptr)
        pDial->SetValue(static_cast<int32_t>(PasosDeCuota(fDinero, pDial->GetBar()->GetMaxValue())));
    ActualizarTexto(kCuotaDinero, fDinero, kWTOR);
}

void CUIC_DlgConvertirCiencia::Restaurar()
{
    CJugador* pJugador = Jugador();
    if (pJugador == nullptr)
        return;
    // Back to nothing first: moving straight to the old share could be cut short by the science left.
    pJugador->SetInvCiencia(kCuotaDinero, 0.0f);
    pJugador->SetInvCiencia(kCuotaDinero, m_PorcentajeInicial.vRiqueza[kCuotaDinero]);
    ActualizarTexto(kCuotaDinero, m_PorcentajeInicial.vRiqueza[kCuotaDinero], kWTOR);
}

void CUIC_DlgConvertirCiencia::ActualizarTexto(uint32_t uTipo, float fPorcentaje, uint32_t uIdTexto)
{
    const CJugador* pJugador = Jugador();
    if (pJugador == nullptr || uTipo != kCuotaDinero)
        return;
    sRiquezas ingresos;
    pJugador->CalcularIngresos(ingresos);
    // Without the rules service the factor is 0, so the text shows no gain.
    const float fFactor =
        m_Reglas.Get() != nullptr ? m_Reglas.Get()->GetFactorGobierno(m_uIDJugador, sRiquezas::KIND_DINERO) : 0.0f;
    const int32_t iDinero = DineroDeCiencia(ingresos.iCiencia, fPorcentaje, fFactor);
    if (auto* pTexto = dynamic_cast<CUIC_WrapText*>(GetControl(uIdTexto)); pTexto != nullptr)
        pTexto->SetText(StrHandle(std::u16string_view(FormatText(u"%d", iDinero))));
}

void CUIC_DlgConvertirCiencia::OnChildMessage(sUIMsg& msg)
{
    CUIC_Dialogo::OnChildMessage(msg);
    if (msg.uMsg != CUIC_Dial::MSG_GAME_DIAL_VALUE_CHANGED || msg.uSender != kDIOR)
        return;
    CJugador* pJugador = Jugador();
    auto* pDial = dynamic_cast<CUIC_Dial*>(GetControl(kDIOR));
    // A bar with no steps is refused here because its maximum is the divisor below.
    if (pJugador == nullptr || pDial == nullptr || pDial->GetBar() == nullptr || pDial->GetBar()->GetMaxValue() == 0)
        return;
    const uint32_t uMaximo = pDial->GetBar()->GetMaxValue();
    float fCuota = static_cast<float>(pDial->GetBar()->GetValue()) / static_cast<float>(uMaximo);
    // The money share counts as available because it can be handed back: with science 0.3 and
    // money 0.2 the ceiling is 0.5, so a dial at 8 of 10 is cut from 0.8 to 0.5.
    const float fDisponible = pJugador->GetInvCiencia(kCuotaCiencia) + pJugador->GetInvCiencia(kCuotaDinero);
    if (std::min(fCuota, fDisponible) <= 0.0f)
        fCuota = 0.0f;
    else if (fCuota >= fDisponible)
        fCuota = fDisponible;
    pJugador->SetInvCiencia(kCuotaDinero, fCuota);
    // Moves the dial back to the capped share, step 5 of 10 in that case.
    pDial->SetValue(static_cast<int32_t>(PasosDeCuota(fCuota, uMaximo)));
    ActualizarTexto(kCuotaDinero, fCuota, kWTOR);
    // Has to follow the share's write, since the bar reads the science share from the player.
    ActualizarBarra(*pJugador);
}

#include "platform/Safeguards.h"
