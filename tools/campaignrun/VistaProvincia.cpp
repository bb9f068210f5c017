#include "VistaProvincia.h"

#include "app/plugins/Plugins.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "graphics/camera/Camera.h"

#include <cstdio>

namespace
{
/// The camera looks north at a slant over the point it is centred on: centred this far north of the
/// province, the province stands below the turn viewer and the pointer in the middle of the screen, as seen
/// from the Europe camera's closest.
constexpr float kAlNorte = 1500.0f;
/// Zoom steps from the campaign camera's height.
constexpr int kPasos = 100;

/// The map's bounds, as the human's map controller gives them to the camera (a run of computer players alone
/// has none); false without them.
bool LimitarCamara(game::ICamera& camara, const svcMapaGestion* pMapa)
{
    TVector3 vMin{};
    TVector3 vMax{};
    if (pMapa == nullptr || !pMapa->GetCajaProvincias(vMin, vMax))
        return false;
    camara.SetUseLimits(true);
    camara.SetLimitsHoldView(true);
    camara.SetLimits({vMin.x, vMin.y, vMin.z, vMax.x, vMax.y, vMax.z});
    return true;
}
} // namespace

bool MirarProvincia(const std::string& sProvincia, svcMapaGestion* pMapa)
{
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(StrHandle(sProvincia).Id()) : nullptr;
    auto* pEngine = dynamic_cast<CCampaignEngine*>(Plugins().pCampaignEngine);
    TVector3 centro{0.0f, 0.0f, 0.0f};
    TVector3 semi{0.0f, 0.0f, 0.0f};
    if (pProvincia == nullptr || pEngine == nullptr ||
        !pEngine->GetCajaObjeto(pProvincia->GetFigura().uObjeto, centro, semi))
    {
        std::fprintf(stderr, "campaignrun: --look %s names no province on the map\n", sProvincia.c_str());
        return false;
    }
    if (game::ICamera* pCamara = pEngine->GetCamara(); pCamara != nullptr && LimitarCamara(*pCamara, pMapa))
    {
        pCamara->StopMovement();
        // Step by step down to the closest the camera allows (a step past it is refused), there at once: the
        // bounds hold a camera that shows the whole map over its middle, and would hold it there.
        for (int i = 0; i < kPasos; ++i)
            pCamara->ZoomIn(1.0f);
        if (game::IGrxCamera* pGrx = pCamara->GetGrxCamera())
        {
            game::IGrxCamera::SZoom& zoom = pGrx->GetDataForWriting().zoom;
            zoom.fActual = zoom.fDest;
        }
        pCamara->CenterOn(TVector2{centro.x, centro.z + kAlNorte});
    }
    std::printf("look %s\n", sProvincia.c_str());
    return true;
}

bool AlejarCamara(svcMapaGestion* pMapa)
{
    auto* pEngine = dynamic_cast<CCampaignEngine*>(Plugins().pCampaignEngine);
    game::ICamera* pCamara = pEngine != nullptr ? pEngine->GetCamara() : nullptr;
    if (pCamara == nullptr || !LimitarCamara(*pCamara, pMapa))
    {
        std::fprintf(stderr, "campaignrun: --far has no camera or no map\n");
        return false;
    }
    pCamara->StopMovement();
    // Step by step up to the farthest the camera allows (a step past it is refused).
    for (int i = 0; i < kPasos; ++i)
        pCamara->ZoomOut(1.0f);
    std::printf("far\n");
    return true;
}

#include "platform/Safeguards.h"
