// The campaign map screen's picking and selection: what lies under a screen point, the map's ground there,
// and the selection shown in the contents dialog.
#include "campaign_screens/map/UIGameGestMapa.h"

#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/MapaGestion.h"
#include "campaign_screens/map/PickMapa.h"
#include "campaign_screens/panels/UIC_DlgContenidoPoliticoMilitar.h"
#include "campaign_screens/panels/UIC_PanelConstrucciones.h"
#include "core/math/Ray.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/RayPicker.h"

#include "platform/Safeguards.h"

namespace
{
const char* SonidoContexto(uint32_t uTipo)
{
    switch (uTipo)
    {
    case 2:
        return "S_FXSELECCION_OFICIAL";
    case 3:
        return "S_FXSELECCION_BARCO";
    case 0:
    case 1:
    case 4:
    case 5:
        return "S_FXSELECCION_PROVINCIA";
    default:
        return nullptr;
    }
}

/// The contents dialog's content kind for a selection context 0 to 5.
uint32_t ContenidoDeContexto(uint32_t uTipo)
{
    using D = CUIC_DlgContenidoPoliticoMilitar;
    switch (uTipo)
    {
    case 0:
    case 1:
        return D::CONTENIDO_EDIFICIOS_PROVINCIA;
    case 2:
        return D::CONTENIDO_EJERCITO;
    case 3:
        return D::CONTENIDO_FLOTA;
    case 4:
        return D::CONTENIDO_BATALLONES_EDIFICIO;
    default:
        return D::CONTENIDO_BARCOS_EDIFICIO;
    }
}
} // namespace

bool CUIGameGestMapa::RayoPantalla(float x, float y, CRay& ray) const
{
    const game::ICamera* pCamara = m_Camara.Get();
    if (pCamara == nullptr)
        return false;
    const game::ICamera::SScreenRay rayo = pCamara->UnprojectScreen(x, y);
    ray = CRay(rayo.origin, rayo.direction);
    return true;
}

pick_mapa::SPick CUIGameGestMapa::PickEnPantalla(float x, float y, bool (*pFiltro)(const PickRecord&)) const
{
    CProcTree* pTree = m_Mapa.GetTree();
    CRayPicker* pPicker = pTree != nullptr ? pTree->FindService<CRayPicker>() : nullptr;
    CRay ray;
    if (pPicker == nullptr || !RayoPantalla(x, y, ray))
        return {};
    // A dragged group would hide what it is dropped on.
    const bool bArrastre = m_ActAgrupDrag.tipo < 2;
    return pick_mapa::Pick(*pPicker, ray, pFiltro,
                           bArrastre ? (m_ActAgrupDrag.tipo == 0 ? PICK_EJERCITO : PICK_FLOTA) : pick_mapa::kNada,
                           bArrastre ? m_ActAgrupDrag.uIDAgrupacion : 0);
}

uint32_t CUIGameGestMapa::PickProvincia(float x, float y) const
{
    const pick_mapa::SPick pick = PickEnPantalla(x, y, &FiltroProvincia);
    return pick.Hay() ? pick.uID : 0;
}

TVector3 CUIGameGestMapa::ScreenToMapa(float x, float y) const
{
    CRay ray;
    return RayoPantalla(x, y, ray) ? pick_mapa::PuntoSuelo(ray) : TVector3{};
}

void CUIGameGestMapa::SetContexto(uint32_t uTipo, uint32_t uID)
{
    m_MIContext = static_cast<int32_t>(uTipo);
    if (uTipo > 5)
        return;
    if (auto* pContenido = Control<CUIC_DlgContenidoPoliticoMilitar>(FourCC("DCPM")); pContenido != nullptr)
    {
        CUIC_DlgContenidoPoliticoMilitar::sContextInfo& info = pContenido->ContextInfo();
        info.uIDJugador = m_uIDJugador;
        info.uIDObjContext = uID;
        info.tipoContenido = ContenidoDeContexto(uTipo);
        // The army, fleet, garrison and moored-ship contents belong to the contents dialog's own work.
        if (info.tipoContenido == CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA)
        {
            pContenido->ShowEdificiosProvincia();
            m_uIDUltimaProvinciaSel = uID;
        }
    }
    if (const char* pszSonido = SonidoContexto(uTipo); pszSonido != nullptr)
        Sonido(pszSonido);
}

void CUIGameGestMapa::SeleccionarProvincia(uint32_t uIDProvincia)
{
    const CEvaluadorReglas* pReglas = m_Reglas.Get();
    if (pReglas == nullptr || !pReglas->IsProvinciaVisible(m_uIDJugador, uIDProvincia))
        return;
    SetContexto(0, uIDProvincia);
    if (auto* pConstruccion = Control<CUIC_PanelConstrucciones>(FourCC("PCON")); pConstruccion != nullptr)
        pConstruccion->SetProvincia(uIDProvincia, m_uIDJugador);
}

void CUIGameGestMapa::SeleccionarProvinciaEnPantalla(float x, float y)
{
    const uint32_t uIDProvincia = PickProvincia(x, y);
    if (uIDProvincia == 0)
        return;
    const svcMapaGestion* pMapa = m_Mapa.Get();
    if (pMapa != nullptr && pMapa->GetTipoProvincia(uIDProvincia) == 0)
        SeleccionarProvincia(uIDProvincia);
    else if (auto* pConstruccion = Control<CUIC_PanelConstrucciones>(FourCC("PCON")); pConstruccion != nullptr)
        pConstruccion->SetProvincia(uIDProvincia, m_uIDJugador);
}
