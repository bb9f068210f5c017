// The campaign map made ready for a picture, as the map screen shows it at a turn's start.
#include "MapaCampanaVista.h"

#include "ProcSearch.h"

#include "app/plugins/Plugins.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/turn/logic/LogicaGestionBaseProc.h"
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/procs/ProcTree.h"

#include <functional>

namespace
{
// Walks the tree depth first and hands each live proc to visitar before the procs below it. The
// node passed in is only a starting point and is not visited itself.
void Recorrer(const SProcNode* pNodo, const std::function<void(CProc*)>& visitar)
{
    for (const SProcNode* pHijo = pNodo->FirstChild(); pHijo != nullptr; pHijo = pHijo->NextSibling())
    {
        // A dead node is skipped together with its whole subtree, so nothing below it reaches
        // visitar.
        if (pHijo->bDead)
            continue;
        visitar(pHijo->pProc);
        Recorrer(pHijo, visitar);
    }
}
} // namespace

std::vector<CProvincia*> ProvinciasDelMapa(const CProcTree& arbol)
{
    std::vector<CProvincia*> provincias;
    Recorrer(&arbol.GetRoot(),
             [&](CProc* pProc)
             {
                 if (auto* pProvincia = dynamic_cast<CProvincia*>(pProc))
                     provincias.push_back(pProvincia);
             });
    return provincias;
}

svcMapaGestion* MapaDelJuego(const CProcTree& arbol)
{
    const auto* pLogica = FindLiveProc<CLogicaGestionBaseProc>(&arbol.GetRoot());
    // The service pointer is asked for only when a live logic proc was found, which makes null the
    // answer outside the campaign.
    return pLogica != nullptr
               ? static_cast<svcMapaGestion*>(pLogica->GetServicio(ELogicaServicio::MapaGestion))
               : nullptr;
}

CProvincia* PrepararVistaMapa(const CProcTree& arbol)
{
    svcMapaGestion* pMapa = MapaDelJuego(arbol);
    if (pMapa == nullptr)
        return nullptr;
    pMapa->ActualizarVisibilidad();
    pMapa->SetMapMode(0);
    for (CProvincia* pProvincia : ProvinciasDelMapa(arbol))
    {
        const CCapital* pCapital = pProvincia->GetCapitalObjeto();
        // The null test must come first, since the figure is read through the capital. A holder of
        // 0 counts as nobody.
        if (pCapital == nullptr || !pCapital->GetFigura().Existe() || pProvincia->GetIDJugador() == 0)
            continue;
        pProvincia->Seleccionar();
        if (Plugins().pCampaignEngine != nullptr)
            Plugins().pCampaignEngine->CentrarCamara(pCapital->GetFigura().GetPosicion());
        return pProvincia;
    }
    // Visibility and map mode have already been changed when no province qualifies.
    return nullptr;
}
