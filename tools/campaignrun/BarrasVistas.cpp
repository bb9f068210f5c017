#include "BarrasVistas.h"

#include "campaign/world/players/BarraComparativas.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "app/plugins/Plugins.h"
#include "graphics/camera/Camera.h"

#include <cstdio>

namespace
{
/// The camera is centred this far south of the chart, which then stands below the turn viewer in the middle
/// of the screen.
constexpr float kDesplazamiento = 450.0f;
} // namespace

bool MostrarBarrasProvincia(const std::string& sProvincia, svcMapaGestion* pMapa)
{
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(StrHandle(sProvincia).Id()) : nullptr;
    CGestorBarraComparativas* pBarras = pProvincia != nullptr ? pProvincia->GetBarraEstado() : nullptr;
    if (pBarras == nullptr || !pBarras->IsInitOk())
    {
        std::fprintf(stderr, "campaignrun: --bars %s names no province with a comparison chart\n",
                     sProvincia.c_str());
        return false;
    }
    pBarras->SetNumBarras(3);
    // An empty label shows the value as a percentage; a value past the limit stands at it.
    const float afValores[] = {56.7f, 120.0f, 350.0f};
    const uint32_t auColores[] = {0, 4, 8};
    for (uint32_t i = 0; i < 3; ++i)
    {
        pBarras->SetValor(i, afValores[i]);
        pBarras->SetColor(i, auColores[i]);
    }
    pBarras->SetTexto(0, "");
    pBarras->SetTextoEntero(1, 1580);
    pBarras->SetTexto(2, "max");
    pBarras->SetVisible(true);
    if (auto* pEngine = dynamic_cast<CCampaignEngine*>(Plugins().pCampaignEngine))
        if (game::ICamera* pCamara = pEngine->GetCamara())
        {
            const TVector3 pos = pEngine->GetPosicionObjeto(pBarras->GetObjeto());
            pCamara->StopMovement();
            pCamara->CenterOn(TVector2{pos.x, pos.z - kDesplazamiento});
            // Step by step down to the closest the camera allows (a step past it is refused).
            for (int i = 0; i < 100; ++i)
                pCamara->ZoomIn(1.0f);
        }
    std::printf("bars %s\n", sProvincia.c_str());
    return true;
}
