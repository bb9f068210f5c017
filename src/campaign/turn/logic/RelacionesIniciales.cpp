// Initial relations between the players of a new campaign.
#include "campaign/turn/logic/RelacionesIniciales.h"

#include "campaign/state/EstadoJuego.h"
#include "core/sb/SBNode.h"

#include <cstring>
#include <vector>

namespace
{
// Fills the relation cells of a new campaign from two definition trees. AplicarRelacionesIniciales
// first collects the players that have a node, then walks each one's node against all the players,
// sets the hostility of the pair and passes the pair's node to EstadoDiplomatico. A relation is
// held in two cells, A to B and B to A; war and alliance write both, while a passage permit writes
// only A's. Entries are applied in player order, so later ones work on what earlier ones left.
void EstadoDiplomatico(CEstadoJuego& estado, uint32_t uA, uint32_t uB, const CSBNode& nodo)
{
    const CSBNode ed = nodo.GetChild("ESTADO_DIPLOMATICO");
    if (ed.IsEmpty())
        return;
    const char* pszEstado = ed.GetChild("ESTADO").GetText("");
    const uint32_t uTurnos = static_cast<uint32_t>(ed.GetChild("TURNOS").GetInt(0));
    TCeldaRelacion* pAB = estado.GetCeldaRelacion(uA, uB);
    TCeldaRelacion* pBA = estado.GetCeldaRelacion(uB, uA);
    if (pAB == nullptr || pBA == nullptr)
        return;
    if (std::strcmp(pszEstado, "GUERRA") == 0)
    {
        pAB->estadoDiplomatico = ED_GUERRA;
        pBA->estadoDiplomatico = ED_GUERRA;
    }
    else if (std::strcmp(pszEstado, "PERMISO_PASO") == 0)
        pAB->turnos.uPermisoPaso = uTurnos;
    else if (std::strcmp(pszEstado, "PROTECCION_MUTUA") == 0)
    {
        // B joins every pact A already has.
        std::vector<uint32_t> socios{uA};
        for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        {
            // A has no relation with itself and is already first in the list, so its own ID is
            // passed over.
            const TCeldaRelacion* pCelda =
                p->uIDJugador != uA ? estado.GetCeldaRelacion(uA, p->uIDJugador) : nullptr;
            if (pCelda != nullptr && pCelda->estadoDiplomatico == ED_ALIANZA)
                socios.push_back(p->uIDJugador);
        }
        // B may already be a partner, for instance when B's own node names A after A's named B.
        // Nothing is changed then, and the turns set the first time stay.
        for (const uint32_t uSocio : socios)
            if (uSocio == uB)
                return;
        // Each partner is allied with B in both directions. With A = 1 already allied to 2 and 3,
        // and B = 4, the list is {1, 2, 3} and the pairs 1-4, 2-4 and 3-4 become alliances with
        // the same number of turns.
        for (const uint32_t uSocio : socios)
        {
            TCeldaRelacion* pMB = estado.GetCeldaRelacion(uSocio, uB);
            TCeldaRelacion* pBM = estado.GetCeldaRelacion(uB, uSocio);
            if (pMB == nullptr || pBM == nullptr)
                continue;
            pMB->estadoDiplomatico = ED_ALIANZA;
            pBM->estadoDiplomatico = ED_ALIANZA;
            pMB->turnos.uProteccionMutua = uTurnos;
            pBM->turnos.uProteccionMutua = uTurnos;
        }
        if (socios.size() == 1)
            estado.GetProteccionesMutuas().push_back({uA, uB, StrHandle()});
    }
}
} // namespace

void AplicarRelacionesIniciales(CEstadoJuego& estado, const CSBNode& general, const CSBNode& local)
{
    const SJugador* pLocal = estado.FindJugadorLocalHumano();
    const uint32_t uLocal = pLocal != nullptr ? pLocal->uIDJugador : 0;
    std::vector<uint32_t> conEntrada;
    for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
    {
        const CSBNode& fichero = p->uIDJugador == uLocal ? local : general;
        if (fichero.HasKey(estado.GetIDDefJugador(p->uIDJugador)))
            conEntrada.push_back(p->uIDJugador);
    }
    // A player without a node gives nothing itself, but another player's node can still name it
    // and so change its cells.
    for (const uint32_t uA : conEntrada)
    {
        const CSBNode nodoA = (uA == uLocal ? local : general).GetChild(estado.GetIDDefJugador(uA));
        for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        {
            const uint32_t uB = p->uIDJugador;
            // For the player itself an empty node is used, so the test below skips it just like a
            // player that A's node does not name.
            const CSBNode nodoB = uB != uA ? nodoA.GetChild(estado.GetIDDefJugador(uB)) : CSBNode();
            if (nodoB.IsEmpty())
                continue;
            const CSBNode hostilidad = nodoB.GetChild("HOSTILIDAD");
            TCeldaRelacion* pAB = estado.GetCeldaRelacion(uA, uB);
            TCeldaRelacion* pBA = estado.GetCeldaRelacion(uB, uA);
            if (!hostilidad.IsEmpty() && pAB != nullptr && pBA != nullptr)
            {
                // The pair shares one value, so when both players name each other the later one
                // wins: if 1 gives 10 for 2 and then 2 gives 30 for 1, both cells end at 30.
                // Without "HOSTILIDAD" the cells keep what they had.
                pAB->fGradoHostilidad = hostilidad.GetFloat(TCeldaRelacion::kHostilidadInicial);
                pBA->fGradoHostilidad = pAB->fGradoHostilidad;
            }
            EstadoDiplomatico(estado, uA, uB, nodoB);
        }
    }
}

#include "platform/Safeguards.h"
