// CPurgadorNotificaciones: the expiry test by notice kind.
#include "campaign/turn/driver/PurgadorNotificaciones.h"

#include "app/services/DatosArranque.h"
#include "app/services/TreeAttachment.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/notices/ConvNotificacionesTipos.h"

// Drops a player's waiting notices that no longer apply, judging each by its kind against the
// passage permits and the tutorial flags. PurgarNotificacionesCaducadas walks the stored list and
// asks IsNotificacionCaducada about each entry, which may also rewrite the notice in place.
// Services not found here stay null, and the tests then keep the notices.
CPurgadorNotificaciones::CPurgadorNotificaciones()
{
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        m_Servicios.pEstado = pTree->FindService<CEstadoJuego>();
        m_Servicios.pRelaciones = pTree->FindService<svcGestorRelaciones>();
        m_Servicios.pDatosArranque = pTree->FindService<svcDatosArranque>();
    }
}

// Tests one bit of the mask: flags of 6 give true, flags of 3 give false.
bool CPurgadorNotificaciones::Tutorial() const
{
    return m_Servicios.pDatosArranque != nullptr && (m_Servicios.pDatosArranque->m_uFlagTutoriales & kBitTutorial) != 0;
}

bool CPurgadorNotificaciones::IsNotificacionCaducada(sNotificacion& notificacion) const
{
    switch (notificacion.tipo)
    {
    case 0:
        if (Tutorial())
        {
            notificacion.tipo = kTipoNotificacionTecTutorial;
            notificacion.hStrParams.clear();
        }
        return false;
    case 22:
        // Expired once the notice's recipient no longer holds passage from its sender; the
        // argument order matters.
        return m_Servicios.pRelaciones != nullptr &&
               !m_Servicios.pRelaciones->TienePermisoPaso(notificacion.uIDJugadorDest, notificacion.uIDJugadorSrc);
    case 24:
    case 90:
    case 131:
    case 132:
        return Tutorial();
    default:
        return false;
    }
}

void CPurgadorNotificaciones::PurgarNotificacionesCaducadas(uint32_t uIDJugador) const
{
    SJugador* pJugador = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr)
        return;
    // Erasing invalidates the iterator, so the loop continues from the one erase returns.
    for (auto it = pJugador->notificaciones.begin(); it != pJugador->notificaciones.end();)
        it = IsNotificacionCaducada(*it) ? pJugador->notificaciones.erase(it) : std::next(it);
}

#include "platform/Safeguards.h"
