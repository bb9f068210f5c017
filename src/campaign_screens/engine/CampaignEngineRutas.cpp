// The campaign map's trade routes: one drawing of every segment, each painted by its state and picked
// through its own volume.
#include "campaign_screens/engine/CampaignEngine.h"
#include "core/strings/StrHandle.h"
#include "graphics/campaign/GrxTradeRoutes.h"
#include "graphics/scene/GrxScene.h"

#include <string>
#include <vector>

// The new object starts hidden, so nothing shows until SetVisibleRutas is called. The returned ID
// is the key into m_Rutas that the other route methods take; 0 reports failure, and no ID is used
// up in that case.
uint32_t CCampaignEngine::CrearRutas()
{
    game::CGrxScene* pScene = game::GetScene();
    if (pScene == nullptr)
        return 0;
    game::CGrxObject* pObjeto = pScene->CreateObject(game::kGrxTradeRoutes);
    auto* pRutas = dynamic_cast<game::CGrxTradeRoutes*>(pObjeto);
    if (pRutas == nullptr)
    {
        // A null pRutas can also mean that an object was created but is of another type. It is
        // released here because no m_Rutas entry will ever lead back to it.
        if (pObjeto != nullptr)
            pScene->ReleaseObject(pObjeto);
        return 0;
    }
    pRutas->SetVisible(false);
    const uint32_t uID = m_uSiguienteObjeto++;
    m_Rutas[uID] = pRutas;
    return uID;
}

game::CGrxTradeRoutes* CCampaignEngine::Rutas(uint32_t uObjeto) const
{
    const auto it = m_Rutas.find(uObjeto);
    return it != m_Rutas.end() ? it->second : nullptr;
}

bool CCampaignEngine::SetVisibleRutas(uint32_t uObjeto, bool bVisible)
{
    game::CGrxTradeRoutes* pRutas = Rutas(uObjeto);
    if (pRutas == nullptr)
        return false;
    pRutas->SetVisible(bVisible);
    return true;
}

// The pointer is copied out before the erase, which invalidates the iterator. The ID leaves the
// map even when there is no scene to release the object from.
bool CCampaignEngine::LiberarRutas(uint32_t uObjeto)
{
    const auto it = m_Rutas.find(uObjeto);
    if (it == m_Rutas.end())
        return false;
    game::CGrxTradeRoutes* pRutas = it->second;
    m_Rutas.erase(it);
    if (game::CGrxScene* pScene = game::GetScene(); pScene != nullptr)
        pScene->ReleaseObject(pRutas);
    return true;
}

bool CCampaignEngine::CargarRutas(uint32_t uObjeto, const StrHandle& hModelo, const StrHandle& hVolumen,
                                  const StrHandle* pTexturas, uint32_t uTexturas)
{
    game::CGrxTradeRoutes* pRutas = Rutas(uObjeto);
    if (pRutas == nullptr || !hModelo)
        return false;
    std::vector<std::string> texturas;
    // A null handle becomes an empty string instead of being skipped, so each later texture keeps
    // its index. A null array gives an empty list.
    for (uint32_t i = 0; pTexturas != nullptr && i < uTexturas; ++i)
        texturas.emplace_back(pTexturas[i] ? pTexturas[i].Text() : "");
    return pRutas->Load(hModelo.Text(), hVolumen ? hVolumen.Text() : nullptr, texturas);
}

uint32_t CCampaignEngine::RegistrarTramoRuta(uint32_t uObjeto, const StrHandle& hA, const StrHandle& hB,
                                             uint32_t uTipo, uint32_t uIdxA, uint32_t uIdxB)
{
    const game::CGrxTradeRoutes* pRutas = Rutas(uObjeto);
    if (pRutas == nullptr || !hA || !hB)
        return 0;
    const game::CGrxTradeRoutes::SRoute* pTramo = pRutas->FindRoute(hA.Text(), hB.Text());
    if (pTramo == nullptr)
        return 0;
    // A segment without a volume of its own is picked through its drawn node.
    CGrxNode* pNodo = pTramo->pPickNode != nullptr ? pTramo->pPickNode : pTramo->pNode;
    PickRecord* pRegistro = pNodo != nullptr ? m_RayPicker.RegisterPickableNode(pNodo, uTipo, uIdxA, uIdxB) : nullptr;
    if (pRegistro == nullptr)
        return 0;
    // The volume number is taken only once registration has succeeded. The entry keeps the pick
    // record together with the ID of the routes object it belongs to.
    const uint32_t uVolumen = m_uSiguienteVolumen++;
    m_Volumenes[uVolumen] = SVolumenMapa{pRegistro, uObjeto};
    return uVolumen;
}

void CCampaignEngine::SetEstadoTramoRuta(uint32_t uObjeto, const StrHandle& hA, const StrHandle& hB,
                                         uint32_t uEstado, bool bVisible)
{
    if (game::CGrxTradeRoutes* pRutas = Rutas(uObjeto))
    {
        pRutas->SetRouteState(hA, hB, uEstado);
        pRutas->SetRouteShown(hA, hB, bVisible);
    }
}

#include "platform/Safeguards.h"
