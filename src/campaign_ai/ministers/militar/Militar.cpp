// The military minister's start and its per-turn relations snapshot.
#include "campaign_ai/ministers/militar/Militar.h"

bool CAIGestion_Militar::Init(IAIGestion_President* pPresident, const StrHandle& hFichero,
                              uint32_t /*uIDJugador*/)
{
    return LoadDefs(pPresident, hFichero);
}

void CAIGestion_Militar::ClearOrders()
{
    CAIGestion_MinisterNotBuilt::ClearOrders();
    ActualizarRelaciones();
}

void CAIGestion_Militar::ActualizarRelaciones()
{
    if (m_svcGestorJugadores.Get() == nullptr || m_svcGestorRelaciones.Get() == nullptr)
    {
        m_svcMilitarRelaciones.Clear();
        return;
    }
    ::ActualizarRelaciones(m_svcMilitarRelaciones, *m_svcGestorJugadores.Get(), *m_svcGestorRelaciones.Get());
}
#include "platform/Safeguards.h"
