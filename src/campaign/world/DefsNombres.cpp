// The names service's start: its file read and its counters reset for a new campaign.
#include "campaign/world/DefsNombres.h"

#include "app/services/TreeAttachment.h"
#include "campaign/state/EstadoJuego.h"
#include "core/sb/SBNode.h"

// Looks up the campaign state once, at construction, and later resets the name counters kept there
// rather than any of its own.
svcDefsNombres::svcDefsNombres()
{
    CTreeAttachment tree;
    if (tree.GetTree() != nullptr)
        m_pEstado = tree.GetTree()->FindService<CEstadoJuego>();
    tree.Attach<svcDefsNombres>(this);
}

bool svcDefsNombres::CargarNombres(const StrHandle& hFile)
{
    CSBNode root;
    // Follows the latest load, so a failed second read makes IsInitd false again.
    m_bInitd = root.LoadFile(hFile);
    return m_bInitd;
}

void svcDefsNombres::ReiniciarContadores()
{
    if (m_pEstado == nullptr)
        return;
    // Taken by reference, since the zeros must land in the stored records and not in copies.
    for (TInfo_Nombres_Jugador& info : m_pEstado->GetDatosMapa().m_infoNombres)
        for (TInfo_Nombre* pLista : {&info.mandos, &info.barcos})
        {
            pLista->uNumVuelta = 0;
            pLista->uNombreActual = 0;
        }
}

#include "platform/Safeguards.h"
