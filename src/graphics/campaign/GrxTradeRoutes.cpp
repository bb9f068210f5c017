// Trade routes: the route list read from the model's mesh names, the state textures and the draw of the
// routes shown.
#include "graphics/campaign/GrxTradeRoutes.h"

#include "core/strings/TextCompare.h"
#include "graphics/campaign/MapNodes.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/ModelCache.h"
#include "render/TextureCache.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"

#include "platform/Safeguards.h"

namespace game
{
namespace
{
bool SameText(const StrHandle& a, const char* pszB)
{
    return StrCmpNoCase(a.Text(), pszB) == 0;
}

bool Joins(const CGrxTradeRoutes::SRoute& route, const char* pszA, const char* pszB)
{
    return (SameText(route.first, pszA) && SameText(route.second, pszB)) ||
           (SameText(route.first, pszB) && SameText(route.second, pszA));
}
} // namespace

CGrxTradeRoutes::~CGrxTradeRoutes()
{
    CGrxTradeRoutes::ReleaseResources();
}

void CGrxTradeRoutes::ReleaseTextures()
{
    for (uint32_t& uTexture : m_auTextures)
    {
        if (uTexture != 0)
            GetTextureCache().Release(uTexture);
        uTexture = 0;
    }
}

void CGrxTradeRoutes::ReleaseResources()
{
    m_vRoutes.clear();
    GiveBackMapModel(m_pModel);
    GiveBackMapModel(m_pPickModel);
    ReleaseTextures();
}

bool CGrxTradeRoutes::Load(const char* pszModel, const char* pszPickModel, const std::vector<std::string>& textures)
{
    m_vRoutes.clear();
    GiveBackMapModel(m_pModel);
    GiveBackMapModel(m_pPickModel);
    m_pModel = GetModelCache().LoadAnimatedModel(pszModel != nullptr ? pszModel : "", kCacheFreeWhenUnused);
    if (m_pModel == nullptr)
        return false;
    m_pPickModel = GetModelCache().LoadModel(pszPickModel != nullptr ? pszPickModel : "", kCacheFreeWhenUnused);
    CloneSubtreeMaterials(m_pModel, true);
    for (CGrxNode* pNode = m_pModel; pNode != nullptr; pNode = pNode->GetNextInTree())
    {
        if (!pNode->HasFlags(kGrxNodeGeometry))
            continue;
        const std::string& name = pNode->GetName();
        const size_t dash = name.find('-');
        const std::string first = dash == std::string::npos ? name : name.substr(0, dash);
        const std::string second = dash == std::string::npos ? name : name.substr(dash + 1);
        if (Find(first.c_str(), second.c_str()) != nullptr)
            continue;
        CGrxNode* pPick = m_pPickModel != nullptr ? m_pPickModel->FindByName(name.c_str(), true) : nullptr;
        if (pPick != nullptr && !pPick->HasFlags(kGrxNodeGeometry))
            pPick = nullptr;
        m_vRoutes.push_back({StrHandle(first.c_str()), StrHandle(second.c_str()), pNode, pPick, 0, true});
    }
    if (textures.size() == kStateCount)
    {
        ReleaseTextures();
        for (uint32_t i = 0; i < kStateCount; ++i)
            m_auTextures[i] = GetTextureCache().Load(textures[i].c_str());
    }
    SetAllRoutesState(0);
    SetVisible(true);
    return true;
}

CGrxTradeRoutes::SRoute* CGrxTradeRoutes::Find(const char* pszA, const char* pszB)
{
    for (SRoute& route : m_vRoutes)
        if (Joins(route, pszA, pszB))
            return &route;
    return nullptr;
}

const CGrxTradeRoutes::SRoute* CGrxTradeRoutes::FindRoute(const char* pszA, const char* pszB) const
{
    return const_cast<CGrxTradeRoutes*>(this)->Find(pszA, pszB);
}

void CGrxTradeRoutes::ApplyState(SRoute& route, uint32_t uState)
{
    route.uState = uState;
    const uint32_t uTexture = GetStateTexture(uState);
    if (uTexture == 0 || route.pNode == nullptr)
        return;
    SetSubtreeTexture(route.pNode, uTexture, false);
    BuildSubtreeStates(route.pNode, false);
}

void CGrxTradeRoutes::SetRouteShown(const StrHandle& a, const StrHandle& b, bool bShown)
{
    if (SRoute* pRoute = Find(a.Text(), b.Text()))
        pRoute->bShown = bShown;
}

void CGrxTradeRoutes::SetRouteState(const StrHandle& a, const StrHandle& b, uint32_t uState)
{
    if (SRoute* pRoute = Find(a.Text(), b.Text()))
        ApplyState(*pRoute, uState);
}

CGrxNode* CGrxTradeRoutes::GetRoutePickNode(const StrHandle& a, const StrHandle& b) const
{
    const SRoute* pRoute = FindRoute(a.Text(), b.Text());
    return pRoute != nullptr ? pRoute->pPickNode : nullptr;
}

void CGrxTradeRoutes::SetAllRoutesState(uint32_t uState)
{
    for (SRoute& route : m_vRoutes)
        ApplyState(route, uState);
}

void CGrxTradeRoutes::Update()
{
    if (!m_bVisible || m_pModel == nullptr)
        return;
    AdvanceAnimation(m_pModel);
    for (const SRoute& route : m_vRoutes)
        if (route.bShown && route.pNode != nullptr)
            route.pNode->Render(false, true);
}
} // namespace game
