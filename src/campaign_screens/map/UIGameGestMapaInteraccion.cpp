// The campaign map screen's picking and selection: what lies under a screen point, the map's ground there,
// and the selection shown in the contents dialog.
#include "campaign_screens/map/UIGameGestMapa.h"

#include "campaign/defs/MapDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/MapRecords.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/groups/FlotaComercial.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/map/PickMapa.h"
#include "campaign_screens/panels/UIC_DlgContenidoPoliticoMilitar.h"
#include "campaign_screens/panels/UIC_GestorToolTipDinamico.h"
#include "campaign_screens/panels/UIC_PanelConstrucciones.h"
#include "core/math/Ray.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/RayPicker.h"
#include "ui/framework/controls/UIC_Text.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Tag of the text control that serves as the tooltip at the cursor, separate from the GTDI legend.
constexpr uint32_t kTooltipMapa = FourCC("GTTP");

// Contexts: 0 and 1 are provinces, 2 an army, 3 a fleet, 4 a building's garrison and 5 the ships
// in a port. The building contexts share the province sound. Null means silence.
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
    // The default branch stands for context 5, so the range has to be checked before the call, as
    // SetContexto does. A context of 9 would otherwise come back as a port.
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

// Turns a screen point into a ray in the world. Without a camera it returns false and leaves ray
// as it was, so callers must test the result before using it.
bool CUIGameGestMapa::RayoPantalla(float x, float y, CRay& ray) const
{
    const game::ICamera* pCamara = m_Camara.Get();
    if (pCamara == nullptr)
        return false;
    const game::ICamera::SScreenRay rayo = pCamara->UnprojectScreen(x, y);
    ray = CRay(rayo.origin, rayo.direction);
    return true;
}

// Common entry for all picking on this screen: it finds the picker, builds the ray and leaves out
// whatever is being dragged. An empty pick is returned when the picker or camera is missing, so
// callers treat that like empty ground.
pick_mapa::SPick CUIGameGestMapa::PickEnPantalla(float x, float y, bool (*pFiltro)(const PickRecord&)) const
{
    CRayPicker* pPicker = m_Picker.Get();
    // The screen's handle may be empty, in which case the process tree is asked on each call. The
    // result is not stored.
    if (pPicker == nullptr)
        if (CProcTree* pTree = m_Mapa.GetTree(); pTree != nullptr)
            pPicker = pTree->FindService<CRayPicker>();
    CRay ray;
    if (pPicker == nullptr || !RayoPantalla(x, y, ray))
        return {};
    // A dragged group or trade fleet would hide what it is dropped on.
    if (m_ActAgrupDrag.tipo < 2)
        return pick_mapa::Pick(*pPicker, ray, pFiltro, m_ActAgrupDrag.tipo == 0 ? PICK_EJERCITO : PICK_FLOTA,
                               m_ActAgrupDrag.uIDAgrupacion);
    // Trade fleets share the kind PICK_FLOTA with war fleets, so the fleet identifier is what
    // singles out the one to ignore. An identifier of 0 means that none is being dragged.
    if (m_ActFlotaComercialDrag.uIDFlota != 0)
        return pick_mapa::Pick(*pPicker, ray, pFiltro, PICK_FLOTA, m_ActFlotaComercialDrag.uIDFlota);
    return pick_mapa::Pick(*pPicker, ray, pFiltro);
}

uint32_t CUIGameGestMapa::PickProvincia(float x, float y) const
{
    const pick_mapa::SPick pick = PickEnPantalla(x, y, &FiltroProvincia);
    // 0 means no province, the value its callers test for.
    return pick.Hay() ? pick.uID : 0;
}

TVector3 CUIGameGestMapa::ScreenToMapa(float x, float y) const
{
    CRay ray;
    // Without a camera the result is a value-initialised vector, which callers cannot tell apart
    // from a real point with those coordinates.
    return RayoPantalla(x, y, ray) ? pick_mapa::PuntoSuelo(ray) : TVector3{};
}

// Makes an object the current selection: records the context kind, fills the contents dialog and
// plays the matching sound. The identifier's meaning depends on the kind, for example a province
// for 0 but an army for 2.
void CUIGameGestMapa::SetContexto(uint32_t uTipo, uint32_t uID)
{
    // Recorded before the range check, so a value above 5 still replaces the old context while the
    // dialog and sound are left alone.
    m_MIContext = static_cast<int32_t>(uTipo);
    if (uTipo > 5)
        return;
    if (auto* pContenido = Control<CUIC_DlgContenidoPoliticoMilitar>(FourCC("DCPM")); pContenido != nullptr)
    {
        using D = CUIC_DlgContenidoPoliticoMilitar;
        switch (ContenidoDeContexto(uTipo))
        {
        case D::CONTENIDO_EDIFICIOS_PROVINCIA:
        {
            // The province stays the content even while its buildings cannot be shown: the statistics modes
            // read it from here.
            D::sContextInfo& info = pContenido->ContextInfo();
            // Units shown before go; the province's own marker is the screen's selection's.
            if (info.tipoContenido != D::CONTENIDO_EDIFICIOS_PROVINCIA)
                pContenido->ClearContenido();
            info.uIDJugador = m_uIDJugador;
            info.uIDObjContext = uID;
            info.tipoContenido = D::CONTENIDO_EDIFICIOS_PROVINCIA;
            pContenido->ShowEdificiosProvincia();
            // Part of the state handed to the statistics functions, so they know the last province
            // chosen.
            m_uIDUltimaProvinciaSel = uID;
            // Comes after the context and the last province are set, so whoever works out the
            // routes' owner finds the new selection in place.
            LlenarTablasRutas(PropietarioRutas());
            break;
        }
        case D::CONTENIDO_EJERCITO:
            pContenido->ShowEjercito(uID, m_uIDJugador);
            break;
        case D::CONTENIDO_FLOTA:
            pContenido->ShowFlota(uID, m_uIDJugador);
            break;
        case D::CONTENIDO_BATALLONES_EDIFICIO:
            pContenido->ShowGuarnicionEdificio(uID, m_uIDJugador);
            break;
        default:
            pContenido->ShowBarcosPuerto(uID, m_uIDJugador);
            break;
        }
    }
    // Outside the dialog branch, so the sound is heard even if the contents dialog does not exist.
    if (const char* pszSonido = SonidoContexto(uTipo); pszSonido != nullptr)
        Sonido(pszSonido);
}

void CUIGameGestMapa::SeleccionarProvincia(uint32_t uIDProvincia)
{
    const CEvaluadorReglas* pReglas = m_Reglas.Get();
    // Without the rules evaluator visibility cannot be decided, and the province is treated as
    // hidden. Neither the contents nor the building panel changes then.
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
    // Land provinces become the full selection. A sea province, or any province when there is no
    // map, goes to the building panel alone and leaves the contents dialog unchanged.
    if (pMapa != nullptr && pMapa->GetTipoProvincia(uIDProvincia) == 0)
        SeleccionarProvincia(uIDProvincia);
    else if (auto* pConstruccion = Control<CUIC_PanelConstrucciones>(FourCC("PCON"));
             pConstruccion != nullptr)
        pConstruccion->SetProvincia(uIDProvincia, m_uIDJugador);
}

void CUIGameGestMapa::SeleccionarEnMapaSinGrupo(float x, float y)
{
    // Objects standing on the map take precedence over the ground, so the province is selected
    // when no object at all is under the point.
    const pick_mapa::SPick pick = PickEnPantalla(x, y, &FiltroNoProvincia);
    if (!pick.Hay())
    {
        SeleccionarProvinciaEnPantalla(x, y);
        return;
    }
    const svcMapaGestion* pMapa = m_Mapa.Get();
    // An object hit that cannot be selected ends the click instead of falling through to the
    // province. Groups end here too, as just military buildings and ports are handled.
    if (pMapa == nullptr || pMapa->GetMapMode() != 0 ||
        (pick.uTipo != PICK_EDIFICIO_MILITAR && pick.uTipo != PICK_EDIFICIO_PUERTO))
        return;
    const CEdificio* pEdificio = pMapa->GetEdificio(pick.uID);
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    const CJugador* pJugador = pJugadores != nullptr ? pJugadores->GetJugador(m_uIDJugador) : nullptr;
    // Owning the building is not enough: the player must also hold the province it stands in. Both
    // are checked because a building and its province are asked for their owner separately.
    if (pEdificio == nullptr || pJugador == nullptr || pEdificio->GetIDJugador() != m_uIDJugador ||
        !pJugador->HasProvincia(pEdificio->GetIDProvincia()))
        return;
    // The pick kind is translated into a selection context, and the building panel then follows to
    // the building's province so that both show the same place.
    SetContexto(pick_mapa::Contexto(pick.uTipo), pick.uID);
    if (auto* pConstruccion = Control<CUIC_PanelConstrucciones>(FourCC("PCON")); pConstruccion != nullptr)
        pConstruccion->SetProvincia(pEdificio->GetIDProvincia(), m_uIDJugador);
}

namespace
{
// Tolerates a missing map or a building that no longer exists, so a highlight can be taken off
// without checking first.
void ResaltarEdificio(svcMapaGestion* pMapa, uint32_t uIDEdificio, bool bResaltado)
{
    if (CEdificio* pEdificio = pMapa != nullptr ? pMapa->GetEdificio(uIDEdificio) : nullptr;
        pEdificio != nullptr)
        pEdificio->SetResaltado(bResaltado);
}
} // namespace

void CUIGameGestMapa::SetSobreDestino(bool bSobreDestino)
{
    // Marks the dragged group as being over a place to drop it. Without a dragged group nothing
    // happens, so plain hovering can call this as well.
    if (CAgrupacionMilitar* pGrupo = AgrupacionArrastrada(); pGrupo != nullptr)
        pGrupo->SetSobreDestino(bSobreDestino);
}

// Takes back what UpdateInteract did for the recorded target, going by its kind, and then hides
// the tooltip. With bTodo false, groups keep their highlight and the recorded identifiers survive,
// though the kind is cleared.
void CUIGameGestMapa::CancelInteract(bool bTodo)
{
    const int32_t iTipo = m_InfoInteract.objType;
    // No target is recorded, so there is nothing to undo. This makes repeated calls cheap and
    // harmless.
    if (iTipo == static_cast<int32_t>(pick_mapa::kNada))
        return;
    // A missing map counts as military mode, the same reading UpdateInteract uses, so highlight
    // and removal take the same branch.
    const bool bModoMilitar = m_Mapa.Get() == nullptr || m_Mapa.Get()->GetMapMode() == 0;
    switch (iTipo)
    {
    case PICK_EJERCITO:
    case PICK_FLOTA:
        if (!bTodo)
            break;
        if (!bModoMilitar)
        {
            // Outside military mode the recorded identifier belongs to a trade fleet, so it must
            // be looked up in the trade service and not the military one.
            if (CFlotaComercial* pFlota = m_Comercio.Get() != nullptr
                                              ? m_Comercio.Get()->GetFlotaComercial(m_InfoInteract.uIDObj)
                                              : nullptr;
                pFlota != nullptr)
                pFlota->SetResaltado(false);
            break;
        }
        if (m_Militar.Get() != nullptr)
            m_Militar.Get()->SetResaltado(pick_mapa::TipoAgrupacion(static_cast<uint32_t>(iTipo)),
                                          m_InfoInteract.uIDObj, false);
        SetSobreDestino(false);
        break;
    case PICK_EDIFICIO_1:
    case PICK_EDIFICIO_4:
    {
        // A port the dragged trade fleet may sail to stays lit as its destination.
        const auto& puertos = m_ActFlotaComercialDrag.puertos;
        if (std::none_of(puertos.begin(), puertos.end(),
                         [this](const auto& p) { return p.first == m_InfoInteract.uIDObj; }))
            ResaltarEdificio(m_Mapa.Get(), m_InfoInteract.uIDObj, false);
        // Hovering over a destination port also lit the dragged trade fleet, so its light is taken
        // off together with the port's.
        if (CFlotaComercial* pFlota =
                m_Comercio.Get() != nullptr && m_ActFlotaComercialDrag.uIDFlota != 0
                    ? m_Comercio.Get()->GetFlotaComercial(m_ActFlotaComercialDrag.uIDFlota)
                    : nullptr;
            pFlota != nullptr)
            pFlota->SetResaltado(false);
        break;
    }
    case PICK_EDIFICIO_PUERTO:
    case PICK_EDIFICIO_MILITAR:
    case PICK_EDIFICIO_OTRO:
        // Removes the highlight without asking who owns the building. Switching it off on a
        // building that was never lit is simply a repeat of its state.
        ResaltarEdificio(m_Mapa.Get(), m_InfoInteract.uIDObj, false);
        SetSobreDestino(false);
        break;
    case PICK_RUTA_TERRESTRE:
    case PICK_RUTA_MARITIMA:
        // Route information is shown in the legend control, not in the text tooltip, and style 0
        // takes it away.
        if (auto* pGestor = Control<CUIC_GestorToolTipDinamico>(FourCC("GTDI")); pGestor != nullptr)
            pGestor->MostrarEstilo(0);
        break;
    default:
        break;
    }
    if (auto* pTooltip = Control<CUIC_Text>(kTooltipMapa); pTooltip != nullptr)
    {
        // The text is emptied as well as hidden, so old words do not appear if the control is
        // activated before a new text is set.
        pTooltip->SetText(StrHandle(""));
        pTooltip->SetActive(false);
    }
    // The kind is what marks a target as present, so clearing it makes the next UpdateInteract
    // treat the same object as new.
    m_InfoInteract.objType = static_cast<int32_t>(pick_mapa::kNada);
    if (bTodo)
        m_InfoInteract.uIDObj = m_InfoInteract.uIDObj2 = 0;
}

// Whether the player may see a group. A group whose GetAgrupacionVirtual result is the player
// passes without asking the rules. For others the rules decide by type, and a type above 1 or
// missing rules means not visible.
bool CUIGameGestMapa::AgrupacionVisible(uint32_t uTipo, uint32_t uID) const
{
    if (m_Militar.Get() != nullptr && m_Militar.Get()->GetAgrupacionVirtual(uTipo, uID) == m_uIDJugador)
        return true;
    const CEvaluadorReglas* pReglas = m_Reglas.Get();
    if (pReglas == nullptr || uTipo > 1)
        return false;
    return uTipo == 0 ? pReglas->IsEjercitoVisible(m_uIDJugador, uID)
                      : pReglas->IsFlotaVisible(m_uIDJugador, uID);
}

// Updates the highlight and tooltip for the object under the mouse and returns whether there is
// one to react to. Provinces are filtered out. The target is stored in m_InfoInteract, which
// CancelInteract later reads to undo the same effects.
bool CUIGameGestMapa::UpdateInteract(int32_t iX, int32_t iY)
{
    const pick_mapa::SPick pick =
        PickEnPantalla(static_cast<float>(iX), static_cast<float>(iY), &FiltroNoProvincia);
    svcMapaGestion* pMapa = m_Mapa.Get();
    const bool bModoMilitar = pMapa == nullptr || pMapa->GetMapMode() == 0;
    if (!pick.Hay())
    {
        // Over empty ground the route legend is removed here. The recorded target itself is not
        // changed in this branch.
        if (!bModoMilitar && (m_InfoInteract.objType == static_cast<int32_t>(PICK_RUTA_TERRESTRE) ||
                              m_InfoInteract.objType == static_cast<int32_t>(PICK_RUTA_MARITIMA)))
            if (auto* pGestor = Control<CUIC_GestorToolTipDinamico>(FourCC("GTDI")); pGestor != nullptr)
                pGestor->MostrarEstilo(0);
        return false;
    }
    // Both identifiers are compared because a route is picked with two of them, so two routes may
    // share the first. For an unchanged target the tooltip just follows the mouse, which spares
    // the highlighting and lookup on each movement.
    if (static_cast<int32_t>(pick.uTipo) == m_InfoInteract.objType && pick.uID == m_InfoInteract.uIDObj &&
        pick.uID2 == m_InfoInteract.uIDObj2)
    {
        if (auto* pTooltip = Control<CUIC_Text>(kTooltipMapa); pTooltip != nullptr)
            pTooltip->SetPosition(iX, iY);
        return true;
    }
    // The old target must be undone before the new one is lit, since the record can hold just one
    // and would otherwise lose track of what to switch off.
    CancelInteract(true);
    StrHandle hTooltip;
    svcGestorMilitar* pMilitar = m_Militar.Get();
    bool bResultado = false;
    switch (pick.uTipo)
    {
    case PICK_EJERCITO:
    case PICK_FLOTA:
    {
        // Outside the political-military mode only trade fleets are hovered, and not while dragging.
        if (!bModoMilitar)
        {
            CFlotaComercial* pFlota =
                m_Comercio.Get() != nullptr ? m_Comercio.Get()->GetFlotaComercial(pick.uID) : nullptr;
            // A type above 1 means no dragged group, and an identifier of 0 no dragged trade
            // fleet. Both must hold, and the fleet must be known to the trade service.
            if (m_ActAgrupDrag.tipo > 1 && m_ActFlotaComercialDrag.uIDFlota == 0 && pFlota != nullptr)
            {
                pFlota->SetResaltado(true);
                bResultado = true;
            }
            break;
        }
        if (pMilitar == nullptr)
            break;
        const uint32_t uTipo = pick_mapa::TipoAgrupacion(pick.uTipo);
        // A group the player may not see gives neither name nor highlight, so the mouse does not
        // reveal it. The result stays false.
        if (AgrupacionVisible(uTipo, pick.uID))
        {
            pMilitar->SetResaltado(uTipo, pick.uID, true);
            hTooltip = pMilitar->GetNombreAgrupacion(uTipo, pick.uID);
            SetSobreDestino(true);
            bResultado = true;
        }
        break;
    }
    case PICK_CAPITAL:
    {
        const svcEstadoJuego* pEstado = m_Estado.Get();
        const CDatosMapaGestion* pDatos = pEstado != nullptr ? pEstado->GetDatosMapaGestion() : nullptr;
        // The name is reached in steps: game state, map data, capital record and its definition.
        // Any step may be missing, and then the tooltip is left out.
        const sCapital* pCapital = pDatos != nullptr ? pDatos->GetCapital(pick.uID) : nullptr;
        const sDefCapital* pDef = pCapital != nullptr && m_DefCapitales.Get() != nullptr
                                      ? m_DefCapitales.Get()->GetDef(pCapital->uIdxIDDefThis)
                                      : nullptr;
        if (pDef != nullptr)
            hTooltip = pDef->hName;
        // Set even without a name, so a capital counts as a target whenever it is hit.
        bResultado = true;
        break;
    }
    case PICK_EDIFICIO_1:
    case PICK_EDIFICIO_4:
    {
        // Only as a port the dragged trade fleet may sail to.
        const auto& puertos = m_ActFlotaComercialDrag.puertos;
        const CEdificio* pEdificio = pMapa != nullptr ? pMapa->GetEdificio(pick.uID) : nullptr;
        // Refused in military mode, for an unknown building or when the port is not in the dragged
        // fleet's list. That list holds pairs whose first value is the building identifier.
        if (bModoMilitar || pEdificio == nullptr ||
            std::none_of(puertos.begin(), puertos.end(),
                         [&pick](const auto& p) { return p.first == pick.uID; }))
            break;
        if (CFlotaComercial* pFlota = m_Comercio.Get() != nullptr ? m_Comercio.Get()->GetFlotaComercial(
                                                                        m_ActFlotaComercialDrag.uIDFlota)
                                                                  : nullptr;
            pFlota != nullptr)
            pFlota->SetResaltado(true);
        ResaltarEdificio(pMapa, pick.uID, true);
        hTooltip = pEdificio->GetNombreDef();
        bResultado = true;
        break;
    }
    case PICK_EDIFICIO_PUERTO:
    case PICK_EDIFICIO_MILITAR:
    {
        const CEdificio* pEdificio = pMapa != nullptr ? pMapa->GetEdificio(pick.uID) : nullptr;
        // Own buildings are lit and offered as a place to drop a group. Those of other players
        // still show their name and count as a target, but get no highlight.
        if (pEdificio != nullptr && pEdificio->GetIDJugador() == m_uIDJugador)
        {
            ResaltarEdificio(pMapa, pick.uID, true);
            SetSobreDestino(true);
        }
        if (pEdificio != nullptr)
            hTooltip = pEdificio->GetNombreDef();
        bResultado = pEdificio != nullptr;
        break;
    }
    case PICK_RUTA_TERRESTRE:
    case PICK_RUTA_MARITIMA:
        // Both identifiers go to the route tooltip. If it has nothing to show, the legend is
        // cleared so that an earlier route does not remain.
        bResultado = MostrarTooltipRuta(pick.uTipo, pick.uID, pick.uID2);
        if (!bResultado)
            if (auto* pGestor = Control<CUIC_GestorToolTipDinamico>(FourCC("GTDI")); pGestor != nullptr)
                pGestor->MostrarEstilo(0);
        break;
    default:
        break;
    }
    // The target is recorded just when the case above accepted it. A refused one leaves the record
    // cleared by CancelInteract, so it is examined afresh at the next movement.
    if (bResultado)
    {
        m_InfoInteract.objType = static_cast<int32_t>(pick.uTipo);
        m_InfoInteract.uIDObj = pick.uID;
        m_InfoInteract.uIDObj2 = pick.uID2;
        // An empty handle leaves the tooltip hidden, as happens for trade fleets and routes, which
        // set no text here.
        if (auto* pTooltip = Control<CUIC_Text>(kTooltipMapa); pTooltip != nullptr && hTooltip)
        {
            pTooltip->SetPosition(iX, iY);
            pTooltip->SetText(hTooltip);
            pTooltip->SetActive(true);
        }
    }
    return bResultado;
}

// Entry point for mouse movement. A drag from the contents dialog has its own handler, free
// movement goes straight to UpdateInteract, and a group dragged on the map must first pass the
// test of whether the object below can receive it.
bool CUIGameGestMapa::UpdateInteractRaton(int32_t iX, int32_t iY)
{
    if (m_DlgCPoliticoMilitar.bDragActive)
        return UpdateInteractContenido(iX, iY);
    if (m_ActAgrupDrag.tipo > 1)
        return UpdateInteract(iX, iY);
    // Done on each movement while dragging, so the highlight of a former target goes even when the
    // new point offers none.
    CancelInteract(true);
    // While a group is dragged only what it may be dropped on is shown.
    const pick_mapa::SPick pick =
        PickEnPantalla(static_cast<float>(iX), static_cast<float>(iY), &FiltroNoProvincia);
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const svcMapaGestion* pMapa = m_Mapa.Get();
    if (!pick.Hay() || pMilitar == nullptr || pMapa == nullptr)
        return false;
    const uint32_t uID = m_ActAgrupDrag.uIDAgrupacion;
    bool bObjetivo = false;
    if (m_ActAgrupDrag.tipo == 0)
    {
        if (pick.uTipo == PICK_EJERCITO)
            bObjetivo =
                pMilitar->GetAgrupacionVirtual(0, pick.uID) == m_uIDJugador &&
                pMapa->GetIDProvinciaAgrupacion(0, pick.uID) == pMapa->GetIDProvinciaAgrupacion(0, uID);
        else if (pick.uTipo == PICK_FLOTA)
        {
            const auto* pFlota = dynamic_cast<const CFlota*>(pMilitar->GetAgrupacion(1, pick.uID));
            // Boarding needs a real CFlota, the same GetAgrupacionVirtual result for fleet and
            // army, and the fleet's own consent through PuedeEmbarcar. The null test has to come
            // first because the last condition uses the pointer.
            bObjetivo =
                pFlota != nullptr &&
                pMilitar->GetAgrupacionVirtual(1, pick.uID) == pMilitar->GetAgrupacionVirtual(0, uID) &&
                pFlota->PuedeEmbarcar(uID);
        }
        else if (pick.uTipo == PICK_EDIFICIO_MILITAR)
        {
            // The cast confirms that the picked building really is a CEdificioMilitar before it is
            // asked whether it can quarter the army.
            const auto* pCuartel = dynamic_cast<const CEdificioMilitar*>(pMapa->GetEdificio(pick.uID));
            bObjetivo = pCuartel != nullptr && pCuartel->PuedeAcuartelarEjercito(uID, true);
        }
    }
    else if (pick.uTipo == PICK_FLOTA)
        bObjetivo =
            pMilitar->PuedenUnirseFlotas(uID, pick.uID) || pMilitar->PuedeInterceptarFlota(uID, pick.uID);
    else if (pick.uTipo >= PICK_EDIFICIO_1 && pick.uTipo <= PICK_EDIFICIO_4)
    {
        // The kind range relies on the order of the pick constants and admits more than ports. The
        // cast to CEdificioPuerto settles it, and the port then decides whether the fleet can
        // moor.
        const auto* pPuerto = dynamic_cast<const CEdificioPuerto*>(pMapa->GetEdificio(pick.uID));
        bObjetivo = pPuerto != nullptr && pPuerto->PuedeAmarrarFlota(uID, true);
    }
    // For a target that cannot receive the group UpdateInteract is not called, so nothing is lit
    // and the result is false. A suitable one still has to be accepted there, so the map mode and
    // visibility rules apply as well.
    return bObjetivo && UpdateInteract(iX, iY);
}
