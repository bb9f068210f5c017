// IAIGestion_Hucha: the base life cycle and the reserve kept in the player's AI record.
#include "campaign_ai/Hucha.h"

#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign_ai/President.h"

// Holds resources back for one AI player by editing an entry in that player's saved record; the
// box itself stores no amount. Init supplies the president, the kind and the game state, and
// GetReserveRecord then looks the entry up anew on each call. Reading, adding and subtracting go
// through that lookup, so without an entry a read gives zero and a change does nothing.
IAIGestion_Hucha::~IAIGestion_Hucha()
{
    m_svcEstadoJuego = nullptr;
    m_bInit = false;
}

bool IAIGestion_Hucha::Init(IAIGestion_President* pPresident, int32_t iTipoHucha, svcEstadoJuego* pEstado)
{
    m_pPresident = pPresident;
    m_tipoHucha = iTipoHucha;
    m_svcEstadoJuego = pEstado;
    m_bInit = true;
    return true;
}

void IAIGestion_Hucha::Shutdown()
{
    if (!m_bInit)
        return;
    // The president pointer stays set, but a null state is enough to make GetReserveRecord return
    // null from here on.
    m_svcEstadoJuego = nullptr;
    m_bInit = false;
}

sRiquezas* IAIGestion_Hucha::GetReserveRecord() const
{
    if (m_svcEstadoJuego == nullptr || m_pPresident == nullptr)
        return nullptr;
    CDatosIAGestion* pDatos = m_svcEstadoJuego->GetDatosIAGestion();
    const uint32_t uIDJugador = m_pPresident->GetIDJugador();
    if (pDatos == nullptr || !pDatos->HayIA(uIDJugador))
        return nullptr;
    return ReserveEntry(pDatos->GetIAEconomica(uIDJugador).datosAhorro, m_tipoHucha);
}

sRiquezas IAIGestion_Hucha::GetReserve() const
{
    const sRiquezas* pReserva = GetReserveRecord();
    return pReserva != nullptr ? *pReserva : sRiquezas();
}

void IAIGestion_Hucha::AddReserve(const sRiquezas& cantidad)
{
    if (sRiquezas* pReserva = GetReserveRecord())
        *pReserva += cantidad;
}

void IAIGestion_Hucha::SubtractReserve(const sRiquezas& cantidad)
{
    if (sRiquezas* pReserva = GetReserveRecord())
        *pReserva -= cantidad;
}

#include "platform/Safeguards.h"
