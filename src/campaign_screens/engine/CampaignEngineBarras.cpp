// The campaign map's comparison charts: scene objects of the bar-chart kind, numbered with the other map
// objects.
#include "campaign_screens/engine/CampaignEngine.h"
#include "core/strings/StrHandle.h"
#include "graphics/campaign/GrxBarChart.h"

#include <string>
#include <vector>

// Loads and fills the comparison charts and draws their labels, each chart addressed by its map
// object number. Calls naming one chart pass through this lookup, which gives null for an unknown
// number, another type of object or no scene; they then do nothing or return false. The type
// recorded at creation is what makes the downcast valid.
game::CGrxBarChart* CCampaignEngine::Barras(uint32_t uObjeto) const
{
    const SObjetoMapa* pObjeto = Objeto(uObjeto);
    return pObjeto != nullptr && pObjeto->uTipo == game::kGrxBarChart ? static_cast<game::CGrxBarChart*>(pObjeto->pGrx)
                                                                      : nullptr;
}

bool CCampaignEngine::CargarBarras(uint32_t uObjeto, const StrHandle& hModelo, const StrHandle* pTexturas,
                                   uint32_t uTexturas)
{
    game::CGrxBarChart* pBarras = Barras(uObjeto);
    if (pBarras == nullptr || !hModelo)
        return false;
    pBarras->Load(hModelo.Text());
    // Whether the load worked is read from the bars it left, so textures go only to a chart that
    // has some.
    if (pBarras->GetBars().empty())
        return false;
    std::vector<std::string> texturas;
    // An empty handle still takes its place as an empty string, so later textures keep their
    // indexes.
    for (uint32_t i = 0; pTexturas != nullptr && i < uTexturas; ++i)
        texturas.emplace_back(pTexturas[i] ? pTexturas[i].Text() : "");
    pBarras->LoadColourTextures(texturas);
    return true;
}

void CCampaignEngine::SetNumBarras(uint32_t uObjeto, uint32_t uNum)
{
    // A number above kMaxVariants is ignored and the chart keeps its variant.
    if (game::CGrxBarChart* pBarras = Barras(uObjeto); pBarras != nullptr && uNum <= game::CGrxBarChart::kMaxVariants)
        pBarras->SelectVariant(static_cast<int32_t>(uNum));
}

void CCampaignEngine::SetValorBarra(uint32_t uObjeto, uint32_t uBarra, float fValor)
{
    if (game::CGrxBarChart* pBarras = Barras(uObjeto))
        pBarras->SetBarValue(uBarra, fValor);
}

void CCampaignEngine::SetTextoBarra(uint32_t uObjeto, uint32_t uBarra, const char* pszTexto)
{
    if (game::CGrxBarChart* pBarras = Barras(uObjeto))
        pBarras->SetBarLabel(uBarra, StrHandleGetWString(StrHandle(pszTexto != nullptr ? pszTexto : "").Id()));
}

void CCampaignEngine::SetColorBarra(uint32_t uObjeto, uint32_t uBarra, uint32_t uColor)
{
    if (game::CGrxBarChart* pBarras = Barras(uObjeto))
        pBarras->SetBarColour(uBarra, uColor);
}

void CCampaignEngine::RefrescarBarras()
{
    // Hidden charts are passed over, so their labels are not drawn.
    for (const auto& [uID, objeto] : m_Objetos)
        if (objeto.uTipo == game::kGrxBarChart && objeto.pGrx->IsVisible())
            static_cast<game::CGrxBarChart*>(objeto.pGrx)->DrawBarLabels();
}

#include "platform/Safeguards.h"
