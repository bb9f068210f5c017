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
/// province, the province stands below the turn viewer in the middle of the screen.
constexpr float kAlNorte = 1050.0f;
/// Zoom steps from the campaign camera's height.
constexpr int kPasos = 100;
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
    if (game::ICamera* pCamara = pEngine->GetCamara())
    {
        pCamara->StopMovement();
        pCamara->CenterOn(TVector2{centro.x, centro.z + kAlNorte});
        // Step by step down to the closest the camera allows (a step past it is refused).
        for (int i = 0; i < kPasos; ++i)
            pCamara->ZoomIn(1.0f);
    }
    std::printf("look %s\n", sProvincia.c_str());
    return true;
}

#include "platform/Safeguards.h"
