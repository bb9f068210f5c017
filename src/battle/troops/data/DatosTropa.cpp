// The data record of one battalion and its small records.
#include "battle/troops/data/DatosTropa.h"

#include "core/runtime/GameTimer.h"

// Puts the order and automatism records into an idle or running state and turns total life into a
// soldier count. The header's constructors call the Reset methods, so new records start idle.
// Neither Reset touches the start position.
void sOrdenUsuario::Reset()
{
    m_Msg = m_MsgP1 = m_MsgP2 = m_MsgP3 = m_MsgP4 = 0;
    StrHandleClear(m_MsgFrom);
    m_OrdenObligada = false;
    m_Valid = false;
    m_HoldPos = false;
    m_Correr = false;
    m_EstadoFinOrden = 0;
}

void sAutomatismo::Reset()
{
    m_Estado = 0;
    m_EstadoFinAutomatismo = 0;
    m_AngInicial = 0.0f;
    m_IrAPosInicial = true;
    m_HoldPos = false;
}

void sAutomatismo::Start(uint32_t endState, const game::TPosMundo& position, float heading, bool hold)
{
    m_EstadoFinAutomatismo = endState;
    m_Estado = 1;
    m_PosInicial = position;
    m_AngInicial = heading;
    m_IrAPosInicial = true;
    m_HoldPos = hold;
}

sEnemigoIndirectoArt::sEnemigoIndirectoArt() : m_TicksDuracion(30u * GetGameTimer().GetRate()) {}

namespace game
{
svcDatosTropa::svcDatosTropa() = default;

uint32_t svcDatosTropa::MaxUnidadesFromVida(int32_t vidaTotal)
{
    if (vidaTotal <= 0)
        return 0;
    // Widening to 64 bits keeps the + 99 from overflowing near the int32 maximum; 250 gives 349 /
    // 100 = 3, 200 gives 2.
    return static_cast<uint32_t>((static_cast<int64_t>(vidaTotal) + 99) / 100);
}
} // namespace game

#include "platform/Safeguards.h"
