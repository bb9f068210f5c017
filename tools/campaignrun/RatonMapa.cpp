/*
 * Plays a human's mouse events on the campaign map by turning names into screen points and sending
 * the messages a real mouse would cause. JugarRatonMapa resolves a name through Punto, which tries
 * armies, fleets, the player's buildings and then provinces, and accepts a point just when picking
 * there finds the thing named. Clicks and drags go to the map, while "orgdrag" goes to the grids
 * of the army organisation window. Points are resolved before the first message is sent, so a
 * failed event leaves a complaint in sError and no half-made gesture.
 */
#include "RatonMapa.h"

#include "HumanoMapaRun.h"
#include "ProcSearch.h"
#include "PuntoCentral.h"

#include "app/FrameLoop.h"
#include "app/MainWindow.h"
#include "app/input/InputEvents.h"
#include "app/plugins/Plugins.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/turn/logic/LogicaGestionBaseProc.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/dialogs/UIC_VentanaOrganizacionEjercitos.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "campaign_screens/map/PickMapa.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace
{
/// The grid a province's point is looked for on.
constexpr int kPasoRejilla = 8;
/// Points a drag passes through between its press and its release.
constexpr int kPasosArrastre = 8;

struct SPunto
{
    int32_t x = 0;
    int32_t y = 0;
};

std::string SinBlancos(const StrHandle& h)
{
    const std::string s = h ? h.Text() : "";
    // Cuts the blanks at the end: in a name of five letters and two blanks the last letter is at
    // 4, so 5 characters are kept. With nothing but blanks the search gives npos, npos + 1 wraps
    // to 0 and the result is empty.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

template <class T> const T* Servicio(ELogicaServicio eServicio)
{
    // Null when there is no process tree, no live campaign logic or no such service, so callers
    // test the result. The cast is not checked at run time: T must be the class kept in that slot.
    CProcTree* pArbol = GetGameRoot();
    const auto* pLogica = pArbol != nullptr ? FindLiveProc<CLogicaGestionBaseProc>(&pArbol->GetRoot()) : nullptr;
    return pLogica != nullptr ? static_cast<const T*>(pLogica->GetServicio(eServicio)) : nullptr;
}

struct SGrupo
{
    // This number goes as it is to GetAgrupacion and also chooses the pick type in
    // PuntoAgrupacion, so the values must agree in all three places.
    uint32_t uTipo = 0; ///< 0 army, 1 fleet
    uint32_t uID = 0;
    uint32_t uIDProvincia = 0;
};

/// The army or fleet of that name.
std::optional<SGrupo> Agrupacion(const CEstadoJuego& estado, const std::string& sNombre)
{
    // Armies are searched before fleets, so an army hides a fleet of the same name, and among
    // equal names the first in the list is taken.
    for (const SEjercito* p = estado.FirstEjercito(); p != nullptr; p = estado.NextEjercito(p))
        if (SinBlancos(p->hName) == sNombre)
            return SGrupo{0, p->uIDEjercito, p->actProv.uIDProvincia};
    for (const TFlota* p = estado.FirstFlota(); p != nullptr; p = estado.NextFlota(p))
        if (SinBlancos(p->hNombre) == sNombre)
            return SGrupo{1, p->uIDFlota, p->actProv.uIDProvincia};
    return std::nullopt;
}

/// Where the group's figure shows on the 1024 x 768 screen, checked by picking it there.
std::optional<SPunto> PuntoAgrupacion(const CUIGameGestMapa& mapa, uint32_t uTipo, uint32_t uID)
{
    // The camera belongs to the campaign engine. If the engine is of another class or absent, the
    // cast gives null and the group simply has no point.
    auto* pEngine = dynamic_cast<CCampaignEngine*>(Plugins().pCampaignEngine);
    game::ICamera* pCamara = pEngine != nullptr ? pEngine->GetCamara() : nullptr;
    const svcGestorMilitar* pMilitar = Servicio<svcGestorMilitar>(ELogicaServicio::GestorMilitar);
    const CAgrupacionMilitar* pGrupo = pMilitar != nullptr ? pMilitar->GetAgrupacion(uTipo, uID) : nullptr;
    if (pCamara == nullptr || pGrupo == nullptr)
        return std::nullopt;
    const TVector2 v = pCamara->ProjectToScreen(pGrupo->GetPosicionFigura());
    // The projection is in real screen pixels, while picks and messages use the 1024 x 768 layout.
    // With a scale of 1.5, a projected 600 becomes 400.
    const float x = v.x / GetScreenScaleX();
    const float y = v.y / GetScreenScaleY();
    const uint32_t uPick = uTipo == 0 ? CUIGameGestMapa::PICK_EJERCITO : CUIGameGestMapa::PICK_FLOTA;
    // The figure stands on its point: the pick volume may begin a little above it.
    for (float fArriba = 0.0f; fArriba <= 24.0f; fArriba += 2.0f)
    {
        // Heights 0, 2, 4 and so on up to 24 are tried, and the first that picks this very group
        // is used. Another figure in front gives a different identifier, so the search goes on
        // upwards.
        const pick_mapa::SPick pick = mapa.PickEnPantalla(x, y - fArriba, &CUIGameGestMapa::FiltroAgrupacion);
        if (pick.uTipo == uPick && pick.uID == uID)
            return SPunto{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y - fArriba))};
    }
    // Reached when the group is off the screen or covered at all the heights tried.
    return std::nullopt;
}

/// The player's building of that definition identifier, first in the map's order of provinces; null when
/// none.
const CEdificio* Edificio(const CEstadoJuego& estado, const std::string& sNombre, uint32_t uIDJugador)
{
    const auto* pMapa = Servicio<svcMapaGestion>(ELogicaServicio::MapaGestion);
    const svcIdxDefsConverter* pConverter = estado.GetServicios().mapa.pConverter;
    // Index 0 stands for a name that is no building definition, or for a missing converter. The
    // search over provinces is then skipped, and Punto goes on to try the name as a province.
    const uint32_t uIdx = pConverter != nullptr
                              ? pConverter->GetIdxFromID(StrHandle(sNombre.c_str()), DEFCTX_CONSTRUCCIONES)
                              : 0;
    if (pMapa == nullptr || uIdx == 0)
        return nullptr;
    for (const CProvincia* pProvincia : pMapa->GetProvincias())
    {
        // A new list for each province, so buildings of the one before are not seen again. A null
        // province leaves it empty and the loop below does nothing.
        CKeyedPoolList edificios(true);
        if (pProvincia != nullptr)
            pMapa->GetEdificiosJugadorProvincia(uIDJugador, pProvincia->GetID(), edificios);
        for (const CKeyedPoolList::SNode* p = edificios.GetFirst(); p != nullptr; p = p->m_pNext)
            if (const CEdificio* pEdificio = pMapa->GetEdificio(p->m_data);
                pEdificio != nullptr && pEdificio->GetIdxIDDef() == uIdx)
                return pEdificio;
    }
    return nullptr;
}

/// Where the building's figure shows, checked by picking it there.
std::optional<SPunto> PuntoEdificio(const CUIGameGestMapa& mapa, const CEdificio& edificio)
{
    auto* pEngine = dynamic_cast<CCampaignEngine*>(Plugins().pCampaignEngine);
    game::ICamera* pCamara = pEngine != nullptr ? pEngine->GetCamara() : nullptr;
    if (pCamara == nullptr)
        return std::nullopt;
    // The same conversion and upward search as for groups, starting from the position of the
    // building's figure.
    const TVector2 v = pCamara->ProjectToScreen(edificio.GetFigura().GetPosicion());
    const float x = v.x / GetScreenScaleX();
    const float y = v.y / GetScreenScaleY();
    // The filter leaves provinces out, but other things on the map can still be picked, so both
    // identifier and type are compared. The type test is a range and depends on the building pick
    // types lying together between PICK_EDIFICIO_1 and PICK_EDIFICIO_OTRO.
    for (float fArriba = 0.0f; fArriba <= 24.0f; fArriba += 2.0f)
        if (const pick_mapa::SPick pick =
                mapa.PickEnPantalla(x, y - fArriba, &CUIGameGestMapa::FiltroNoProvincia);
            pick.Hay() && pick.uID == edificio.GetID() && pick.uTipo >= CUIGameGestMapa::PICK_EDIFICIO_1 &&
            pick.uTipo <= CUIGameGestMapa::PICK_EDIFICIO_OTRO)
            return SPunto{static_cast<int32_t>(std::lround(x)),
                          static_cast<int32_t>(std::lround(y - fArriba))};
    return std::nullopt;
}

/// A point of the screen well inside the province: of the grid points that pick it, the one nearest their
/// mean.
std::optional<SPunto> PuntoProvincia(const CUIGameGestMapa& mapa, uint32_t uIDProvincia)
{
    // The grid begins half a step in, at (4, 4), and goes on in steps of 8 within 1023 by 767. A
    // province that shows in a patch narrower than the step can fall between the points and count
    // as not showing. A smaller step finds more but costs more picks.
    const auto punto = PuntoCentral(
        kPasoRejilla / 2, kPasoRejilla / 2, 1023, 767, kPasoRejilla,
        [&mapa, uIDProvincia](int x, int y)
        { return mapa.PickProvincia(static_cast<float>(x), static_cast<float>(y)) == uIDProvincia; });
    if (!punto)
        return std::nullopt;
    return SPunto{punto->x, punto->y};
}

/// The point of a group or a province by its name.
std::optional<SPunto> Punto(const CEstadoJuego& estado, const CUIGameGestMapa& mapa, const std::string& sNombre,
                            std::string& sError)
{
    // Once a group has the name, the search ends here even if its figure is hidden. It does not
    // fall back to a building or province of the same name, which would aim the mouse at something
    // else.
    if (const auto grupo = Agrupacion(estado, sNombre))
    {
        const auto punto = PuntoAgrupacion(mapa, grupo->uTipo, grupo->uID);
        if (!punto)
            sError = sNombre + " does not show on the screen";
        return punto;
    }
    // Just buildings of the map's own player are considered. The name is a definition identifier,
    // so with several of a kind the first one found is meant.
    if (const CEdificio* pEdificio = Edificio(estado, sNombre, mapa.GetJugador()))
    {
        const auto punto = PuntoEdificio(mapa, *pEdificio);
        if (!punto)
            sError = sNombre + " does not show on the screen";
        return punto;
    }
    // As with the orders, a province's identifier is that of its name's handle. Its existence is
    // checked apart, so that an unknown name and a province out of view get different complaints.
    const uint32_t uIDProvincia = StrHandle(sNombre.c_str()).Id();
    const auto* pMapa = Servicio<svcMapaGestion>(ELogicaServicio::MapaGestion);
    if (pMapa == nullptr || pMapa->GetProvincia(uIDProvincia) == nullptr)
    {
        sError = sNombre + " names no army, fleet, building of the player or province";
        return std::nullopt;
    }
    const auto punto = PuntoProvincia(mapa, uIDProvincia);
    if (!punto)
        sError = sNombre + " does not show on the screen";
    return punto;
}

/// The province a group or the player's building stands in, or the name itself for a province.
std::string Lugar(const CEstadoJuego& estado, const CUIGameGestMapa& mapa, const std::string& sNombre)
{
    // Follows the same precedence as Punto, so the place printed belongs to the thing that is then
    // clicked. The building search is skipped when a group has matched.
    const auto grupo = Agrupacion(estado, sNombre);
    const CEdificio* pEdificio = grupo ? nullptr : Edificio(estado, sNombre, mapa.GetJugador());
    const uint32_t uIDProvincia = grupo                  ? grupo->uIDProvincia
                                  : pEdificio != nullptr ? pEdificio->GetIDProvincia()
                                                         : 0;
    if (!grupo && pEdificio == nullptr)
        return sNombre;
    // A group or building without a province, or one whose identifier has no text, prints "?".
    const char* psz = uIDProvincia != 0 ? StrHandleGetText(uIDProvincia) : nullptr;
    return psz != nullptr ? psz : "?";
}

/// A drag's message carries, as the map zone's do, the press point first and the point reached next.
void Raton(CUIGameGestMapa& mapa, uint32_t uMsg, const SPunto& p, const SPunto* pPulsado = nullptr)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    // The messages pose as coming from the map's sensitive zone and are handed straight to the
    // map, so they are handled before this call returns.
    msg.uSender = FourCC("ZMAP");
    const SPunto& primero = pPulsado != nullptr ? *pPulsado : p;
    msg.Param(1) = static_cast<uint32_t>(primero.x);
    msg.Param(2) = static_cast<uint32_t>(primero.y);
    // Parameters 3 and 4 are filled just for drags. For moves, presses and releases pPulsado is
    // null and the point itself goes in 1 and 2.
    if (pPulsado != nullptr)
    {
        msg.Param(3) = static_cast<uint32_t>(p.x);
        msg.Param(4) = static_cast<uint32_t>(p.y);
    }
    mapa.OnUIMessage(msg);
}
/// The middle of the other army's grid cell showing that key, or of its first empty cell for key 0.
std::optional<SPunto> PuntoCelda(const CUIC_VisorMatrizCtrls& visor, uint32_t uKey)
{
    // The key is compared with the zone's identifier, and the first match is used. A cell from 100
    // to 140 across and 200 to 260 down gives (120, 230).
    for (const CUIC_ZonaSensible* pZona : visor.GetZones())
        if (pZona != nullptr && pZona->m_uFliID == uKey)
        {
            const SUIRect& r = pZona->GetRect();
            return SPunto{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        }
    return std::nullopt;
}

void MensajeVisor(CUIC_VentanaOrganizacionEjercitos& ventana, uint32_t uMsg, uint32_t uVisor, uint32_t uKey,
                  const SPunto& p)
{
    // Grid messages carry the cell's key in parameter 1 and the mouse point in 4 and 5, unlike
    // those of the map zone, which start with the point.
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = uVisor;
    msg.Param(1) = uKey;
    msg.Param(4) = static_cast<uint32_t>(p.x);
    msg.Param(5) = static_cast<uint32_t>(p.y);
    ventana.OnChildMessage(msg);
}

/// The dragged army's battalion at the first place, dragged onto the other army's battalion at the second
/// place, or onto its first empty cell, as the window's grids tell a drag.
bool JugarOrganizacion(const SEventoHumano& evento, const CEstadoJuego& estado, CUIGameGestMapa& mapa,
                       std::string& sError)
{
    std::printf("map %u orgdrag %s %s\n", estado.GetDatosMapa().m_uActTurn, evento.sObjeto.c_str(),
                evento.sDestino.empty() ? "free" : evento.sDestino.c_str());
    auto* pVentana = dynamic_cast<CUIC_VentanaOrganizacionEjercitos*>(mapa.GetControl(FourCC("VOEJ")));
    // The window must exist, be active and have its two armies set, because the battalion lists
    // read below come from those armies.
    if (pVentana == nullptr || !pVentana->IsActive() || !pVentana->IsSetEjercitos())
    {
        sError = "the army organisation window is not open";
        return false;
    }
    const auto* pOrigen = dynamic_cast<const CUIC_VisorMatrizCtrls*>(pVentana->GetControl(FourCC("VEDR")));
    const auto* pDestino = dynamic_cast<const CUIC_VisorMatrizCtrls*>(pVentana->GetControl(FourCC("VEDE")));
    const auto& batallones = pVentana->GetEjerDrag().batallones;
    const auto& otros = pVentana->GetEjerDest().batallones;
    // Places count from 1 and must be given as numbers, since stoul throws on other text.
    const size_t uPlaza = std::stoul(evento.sObjeto);
    // Place 0 stands for "no battalion named" and makes the drop go to an empty cell.
    const size_t uOtra = evento.sDestino.empty() ? 0 : std::stoul(evento.sDestino);
    if (pOrigen == nullptr || pDestino == nullptr || uPlaza > batallones.size() || uOtra > otros.size())
    {
        sError = "the organisation window shows no battalion at that place";
        return false;
    }
    // Place 1 is index 0. The key ties the battalion in the army's list to the cell that shows it
    // in the grid.
    const uint32_t uKey = batallones[uPlaza - 1].uIDVisorKey;
    const auto desde = PuntoCelda(*pOrigen, uKey);
    const auto hasta = PuntoCelda(*pDestino, uOtra != 0 ? otros[uOtra - 1].uIDVisorKey : 0);
    if (!desde || !hasta)
    {
        // The complaint about an empty cell is right just when the dragged battalion was found and
        // no target was named; in the other cases a named battalion has no cell.
        sError = uOtra != 0 || !desde ? "the battalion does not show in its grid"
                                      : "the other army has no empty cell";
        return false;
    }
    // The order imitates a real drag: begin in the source grid, leave it, enter the other grid,
    // end. The end still comes from the source grid with the dragged key, and its point is the
    // drop cell.
    MensajeVisor(*pVentana, MSG_GAME_VISOR_MATRIZ_BEGINLDRAG, FourCC("VEDR"), uKey, *desde);
    MensajeVisor(*pVentana, MSG_GAME_VISOR_MATRIZ_ONVISORLEAVE, FourCC("VEDR"), 0, *hasta);
    MensajeVisor(*pVentana, MSG_GAME_VISOR_MATRIZ_ONVISORENTER, FourCC("VEDE"), 0, *hasta);
    MensajeVisor(*pVentana, MSG_GAME_VISOR_MATRIZ_ENDLDRAG, FourCC("VEDR"), uKey, *hasta);
    return true;
}
} // namespace

bool JugarRatonMapa(const SEventoHumano& evento, const CEstadoJuego& estado, CUIGameGestMapa& mapa,
                    std::string& sError)
{
    // Handled first because its objects are places in an army, which Punto would try to read as
    // names.
    if (evento.sRaton == "orgdrag")
        return JugarOrganizacion(evento, estado, mapa, sError);
    // Printed before the points are resolved, so the output shows the event even when it fails
    // afterwards.
    std::printf("map %u %s %s %s\n", estado.GetDatosMapa().m_uActTurn, evento.sRaton.c_str(),
                evento.sObjeto.c_str(), Lugar(estado, mapa, evento.sObjeto).c_str());
    const auto desde = Punto(estado, mapa, evento.sObjeto, sError);
    if (!desde)
        return false;
    if (evento.sRaton == "mapclick")
    {
        // The pointer is moved first so that the map knows what lies under it before the press,
        // and the release completes the click.
        Raton(mapa, MSG_MOUSE_MOVE, *desde);
        Raton(mapa, evento.bDerecho ? MSG_MOUSE_R_CLICK : MSG_MOUSE_L_CLICK, *desde);
        Raton(mapa, evento.bDerecho ? MSG_MOUSE_R_RELEASE : MSG_MOUSE_L_RELEASE, *desde);
        return true;
    }
    // Events other than "mapclick" are drags from here on. Punto also accepts buildings and
    // provinces, but a drag has to start on an army or fleet.
    if (!Agrupacion(estado, evento.sObjeto))
    {
        sError = evento.sObjeto + " names no army or fleet";
        return false;
    }
    // The destination may be anything Punto can resolve, including another group or a province.
    const auto hasta = Punto(estado, mapa, evento.sDestino, sError);
    if (!hasta)
        return false;
    Raton(mapa, MSG_MOUSE_MOVE, *desde);
    Raton(mapa, MSG_MOUSE_L_CLICK, *desde);
    for (int i = 1; i <= kPasosArrastre; ++i)
    {
        // Multiplying before dividing keeps the steps even and makes the last one land exactly on
        // the target. From x 100 to 190 the first step is 100 + 90 / 8 = 111 and the eighth is
        // 190; dividing first would end at 188.
        const SPunto p{desde->x + (hasta->x - desde->x) * i / kPasosArrastre,
                       desde->y + (hasta->y - desde->y) * i / kPasosArrastre};
        // The press point goes along with each step, as the drag message needs it ahead of the
        // point reached.
        Raton(mapa, MSG_MOUSE_L_DRAG, p, &*desde);
    }
    // A held drag ends without a release, leaving the button down over the target.
    if (!evento.bSostenido)
        Raton(mapa, MSG_MOUSE_L_RELEASE, *hasta);
    return true;
}

