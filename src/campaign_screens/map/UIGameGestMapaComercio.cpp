// The campaign map screen's commercial mode: the route tooltip over a trade route, and the drag of a trade
// fleet onto a port it may open a sea route to.
#include "campaign_screens/map/UIGameGestMapa.h"

#include "app/StartupConfig.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/FlotaComercial.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign/world/comercio/MundoComercio.h"
#include "campaign_screens/map/ArrastreMapa.h"
#include "campaign_screens/map/PickMapa.h"
#include "campaign_screens/map/PuntoRaton.h"
#include "campaign_screens/map/RutaTooltipMapa.h"
#include "campaign_screens/panels/UIC_DlgContenidoPoliticoMilitar.h"
#include "campaign_screens/panels/UIC_GestorToolTipDinamico.h"
#include "campaign_screens/panels/UIC_PanelConstrucciones.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/ports/UIPorts.h"

#include <algorithm>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Fills the tooltip of a trade route and carries a trade fleet from the click to the drop on a
// port. The tooltip reads two route tables cached for one owner at a time: PropietarioRutas picks
// the owner, and LlenarTablasRutas refills the tables when the owner changes or a sea route is
// made. The drag runs in order: ClickFlotaComercial stores the fleet, DragFlotaComercial lights
// its ports and moves it, DropFlotaComercial turns the building under the cursor into a port
// index, and SoltarFlotaComercial makes the route or puts the fleet back. The steps share the
// click and drag records, and 0 there means no fleet.
constexpr uint32_t kEstiloRuta = FourCC("LYRU");
constexpr uint32_t kBlancoRuta = 0xFFFFFFFFu;
constexpr uint32_t kGrisRuta = 0xFF808080u;
// Both row tables are indexed by row number minus one, so their order must follow rows 1 to 3 as
// the trade service numbers them.
constexpr uint32_t kFilasValor[] = {FourCC("WTO1"), FourCC("WTO2"), FourCC("WTO3")};
constexpr uint32_t kFilasNombre[] = {FourCC("WTN1"), FourCC("WTN2"), FourCC("WTN3")};

// Falls back to the key itself, so a text missing from the tables shows up on screen as its key
// instead of a blank.
std::string TextoDe(const char* pszClave)
{
    const StrHandle h = GetLocalizedText(StrHandle(pszClave));
    return h ? h.Text() : pszClave;
}

} // namespace

// While the contents dialog lists a province's buildings, the routes are those of that province's
// owner. A province that is not found or has owner 0 falls through to the local player, as does
// any other content.
uint32_t CUIGameGestMapa::PropietarioRutas() const
{
    const auto* pContenido = Control<CUIC_DlgContenidoPoliticoMilitar>(FourCC("DCPM"));
    const svcMapaGestion* pMapa = m_Mapa.Get();
    if (pContenido != nullptr && pMapa != nullptr &&
        pContenido->GetContextInfo().tipoContenido ==
            CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA)
        if (const CProvincia* pProvincia = pMapa->GetProvincia(pContenido->GetContextInfo().uIDObjContext);
            pProvincia != nullptr && pProvincia->GetIDJugador() != 0)
            return pProvincia->GetIDJugador();
    return m_uIDJugador;
}

// Owner 0, no trade world and a refused permission all end in hiding the routes. Without the trade
// service nothing changes.
void CUIGameGestMapa::MostrarRutasJugador(uint32_t uIDJugador)
{
    svcGestorComercial* pComercio = m_Comercio.Get();
    if (pComercio == nullptr)
        return;
    const IMundoComercio* pMundo = pComercio->GetMundo();
    if (uIDJugador != 0 && pMundo != nullptr && pMundo->PuedeVerRutas(m_uIDJugador, uIDJugador))
        pComercio->MostrarRutas(uIDJugador, m_uIDJugador);
    else
        pComercio->OcultarRutas();
}

// Goes from the object in the contents dialog to its owner, and from the owner to his capital. Any
// gap on that path leaves the current selection untouched.
void CUIGameGestMapa::SeleccionarCapitalDeContexto()
{
    const auto* pContenido = Control<CUIC_DlgContenidoPoliticoMilitar>(FourCC("DCPM"));
    svcMapaGestion* pMapa = m_Mapa.Get();
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    if (pContenido == nullptr || pMapa == nullptr)
        return;
    using D = CUIC_DlgContenidoPoliticoMilitar;
    const D::sContextInfo& info = pContenido->GetContextInfo();
    uint32_t uDueno = 0;
    switch (info.tipoContenido)
    {
    // Both kinds carry a building's identifier as their context, so the owner is read from the
    // building.
    case D::CONTENIDO_BATALLONES_EDIFICIO:
    case D::CONTENIDO_BARCOS_EDIFICIO:
        if (const CEdificio* pEdificio = pMapa->GetEdificio(info.uIDObjContext); pEdificio != nullptr)
            uDueno = pEdificio->GetIDJugador();
        break;
    case D::CONTENIDO_EJERCITO:
    case D::CONTENIDO_FLOTA:
        // Groups are addressed by a kind and an identifier: 0 for an army, 1 for a fleet. The
        // result is used as the owning player.
        if (pMilitar != nullptr)
            uDueno = pMilitar->GetAgrupacionVirtual(info.tipoContenido == D::CONTENIDO_EJERCITO ? 0 : 1,
                                                    info.uIDObjContext);
        break;
    default:
        return;
    }
    const uint32_t uCapital = uDueno != 0 ? pMapa->GetIDProvinciaCapitalJugador(uDueno) : 0;
    if (uCapital == 0)
        return;
    SetContexto(0, uCapital);
    if (auto* pConstruccion = Control<CUIC_PanelConstrucciones>(FourCC("PCON")); pConstruccion != nullptr)
        pConstruccion->SetProvincia(uCapital, m_uIDJugador);
}

// The tables are cleared before anything else, so owner 0 leaves them empty. The owner is recorded
// even then, which keeps MostrarTooltipRuta from asking again on each call for the same owner.
void CUIGameGestMapa::LlenarTablasRutas(uint32_t uIDJugador)
{
    m_RutasTerrestres.clear();
    m_RutasMaritimas.clear();
    m_uIDJugadorRutas = uIDJugador;
    if (const svcGestorComercial* pComercio = m_Comercio.Get(); pComercio != nullptr && uIDJugador != 0)
    {
        pComercio->GetInfoRutasTerrestres(uIDJugador, m_RutasTerrestres);
        pComercio->GetInfoRutasMaritimas(uIDJugador, m_RutasMaritimas);
    }
}

// Returns true only once the tooltip is shown. All the refusals come before the first control is
// written, so a false leaves the tooltip's texts as they were.
bool CUIGameGestMapa::MostrarTooltipRuta(uint32_t uTipo, uint32_t uIdxA, uint32_t uIdxB)
{
    const svcGestorComercial* pComercio = m_Comercio.Get();
    const IMundoComercio* pMundo = pComercio != nullptr ? pComercio->GetMundo() : nullptr;
    auto* pGestor = Control<CUIC_GestorToolTipDinamico>(FourCC("GTDI"));
    if (pMundo == nullptr || pGestor == nullptr)
        return false;
    // Any pick other than a land route is treated as a sea route, and this one flag then chooses
    // the table, the definitions and the value getters.
    const bool bTerrestre = uTipo == PICK_RUTA_TERRESTRE;
    const uint32_t uTipoRuta = bTerrestre ? RUTA_TERRESTRE : RUTA_MARITIMA;
    const uint32_t uDueno = PropietarioRutas();
    if (uDueno != m_uIDJugadorRutas)
        LlenarTablasRutas(uDueno);
    const auto& tabla = bTerrestre ? m_RutasTerrestres : m_RutasMaritimas;
    // The two ends are looked up in the order given by the pick.
    const auto it = tabla.find({uIdxA, uIdxB});
    if (it == tabla.end())
        return false;
    // Both ends must lie on discovered land or sea, and the player must be let see the owner's routes.
    const auto provincia = [&](uint32_t uIdx)
    { return bTerrestre ? pMundo->GetProvinciaCapital(uIdx) : pMundo->GetProvinciaPuerto(uIdx); };
    std::vector<uint32_t> conocidas;
    pMundo->GetProvinciasConocidas(m_uIDJugador, conocidas);
    const auto conocida = [&conocidas](uint32_t uIDProvincia)
    {
        // Identifier 0 means the end has no province, and it is refused before the search.
        return uIDProvincia != 0 &&
               std::find(conocidas.begin(), conocidas.end(), uIDProvincia) != conocidas.end();
    };
    if (!conocida(provincia(uIdxA)) || !conocida(provincia(uIdxB)) ||
        !pMundo->PuedeVerRutas(m_uIDJugador, uDueno))
        return false;

    const TInfoRutaComercial& info = it->second;
    const uint32_t uNivel = pMundo->GetNivelRuta(uTipoRuta, uDueno, uIdxA, uIdxB);
    // Land ends are named from the capital definitions and sea ends from the port ones. A missing
    // table, a missing definition and an empty name all leave the handle empty, so they share the
    // fallback below.
    const auto nombre = [&](uint32_t uIdx) -> std::string
    {
        StrHandle h;
        if (bTerrestre && m_DefCapitales.Get() != nullptr)
            if (const sDefCapital* pDef = m_DefCapitales.Get()->GetDef(uIdx); pDef != nullptr)
                h = GetLocalizedText(pDef->hName);
        if (!bTerrestre && m_DefPuertos.Get() != nullptr)
            if (const sDefPuerto* pDef = m_DefPuertos.Get()->GetDef(uIdx); pDef != nullptr)
                h = GetLocalizedText(pDef->hName);
        // A definition without a name shows its identifier.
        if (!h)
            h = pMundo->GetIDDefinicion(uTipoRuta, uIdx);
        return h ? h.Text() : "";
    };
    // An empty string leaves the control's text alone and colour 0 leaves its colour alone, so one
    // call can change either or both. A control missing from the style is skipped.
    const auto texto = [&](uint32_t uId, const std::string& s, uint32_t uColor = 0)
    {
        auto* pTexto = dynamic_cast<CUIC_Text*>(pGestor->GetControlEstilo(kEstiloRuta, uId));
        if (pTexto == nullptr)
            return;
        if (!s.empty())
            pTexto->SetText(StrHandle(s.c_str()));
        if (uColor != 0)
            pTexto->SetColour(uColor, true);
    };
    texto(FourCC("WTTI"), nombre(uIdxA) + " - " + nombre(uIdxB));
    const StrHandle* pNombreDueno =
        m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetNombreJugador(uDueno) : nullptr;
    // The blank is a space because an empty string would be ignored by texto, and the control
    // would keep the text it already had.
    texto(FourCC("WTPA"),
          pNombreDueno != nullptr && *pNombreDueno ? GetLocalizedText(*pNombreDueno).Text() : " ");
    // Rows count from 1 for the service and the highlight rules, and from 0 in the tables: row 2
    // writes to kFilasValor[1], which is WTO2.
    for (uint32_t uFila = 1; uFila <= 3; ++uFila)
    {
        const int32_t iValor = bTerrestre ? pComercio->GetValorRutaTerrestre(uDueno, uIdxA, uIdxB, uFila)
                                          : pComercio->GetValorRutaMaritima(uDueno, uIdxA, uIdxB, uFila);
        texto(kFilasValor[uFila - 1], std::to_string(iValor),
              ruta_tooltip::FilaValorResaltada(uFila, info.estado, uNivel) ? kBlancoRuta : kGrisRuta);
        // Only the colour changes here. The name's highlight depends on the level alone, while the
        // value's also depends on the route's state.
        texto(kFilasNombre[uFila - 1], "",
              ruta_tooltip::FilaNombreResaltada(uFila, uNivel) ? kBlancoRuta : kGrisRuta);
    }
    const ruta_tooltip::STextoEstado estado = ruta_tooltip::TextoEstado(info.estado, uNivel);
    // The level is added only when it is not 0: level 2 appends " 2" to the state's text.
    texto(FourCC("WTES"), TextoDe(estado.pszClave) +
                              (estado.uNivel != 0 ? " " + std::to_string(estado.uNivel) : std::string()));
    texto(FourCC("WTCO"),
          TextoDe("LTEXT_UI_RECAUDACION_IMPUESTOS") + " : " +
              std::to_string(ruta_tooltip::Impuestos(static_cast<uint32_t>(info.iIngresoOrigen),
                                                     static_cast<uint32_t>(info.iIngresoDestino))));
    texto(FourCC("WTPF"),
          TextoDe("LTEXT_UI_RECAUDACION_CONTRABANDO") + " : " +
              std::to_string(ruta_tooltip::Contrabando(info.estado, static_cast<uint32_t>(info.iIngreso))));
    // The style is shown last, when its controls have already been filled.
    pGestor->MostrarEstilo(kEstiloRuta);
    return true;
}

// Does not check the owner, so the fleet returned may belong to another player. Nothing picked and
// no trade service both give null.
CFlotaComercial* CUIGameGestMapa::PickFlotaComercial(float x, float y) const
{
    const pick_mapa::SPick pick = PickEnPantalla(x, y, &FiltroFlota);
    const svcGestorComercial* pComercio = m_Comercio.Get();
    return pick.Hay() && pComercio != nullptr ? pComercio->GetFlotaComercial(pick.uID) : nullptr;
}

// Takes the click only for a fleet of the local player. Otherwise it returns false with the click
// record unchanged.
bool CUIGameGestMapa::ClickFlotaComercial(const sUIMsg& msg)
{
    const pick_mapa::SPick pick = PickEnPantalla(static_cast<float>(punto_raton::X(msg)),
                                                 static_cast<float>(punto_raton::Y(msg)), &FiltroFlota);
    const svcGestorComercial* pComercio = m_Comercio.Get();
    const CFlotaComercial* pFlota =
        pick.Hay() && pComercio != nullptr ? pComercio->GetFlotaComercial(pick.uID) : nullptr;
    if (pFlota == nullptr || pFlota->GetIDJugador() != m_uIDJugador)
        return false;
    // Worked out once, on the first accepted click, and kept for later ones, so a later change of
    // the logic rate has no effect here.
    static const uint32_t kRetardo = arrastre_mapa::RetardoArrastre(GetStartupConfig().GetLogicFps());
    // DragFlotaComercial finds the fleet again through this identifier, so no pointer is kept
    // between messages.
    m_InfoMouseClick.uIDAgrupClick = pick.uID;
    m_InfoMouseClick.objType = m_InfoInteract.objType;
    m_InfoMouseClick.uDragModeCounter = kRetardo;
    return true;
}

// Serves both the start and each later step of the drag. It returns false when no fleet was
// clicked or the clicked one no longer exists.
bool CUIGameGestMapa::DragFlotaComercial(const sUIMsg& msg)
{
    svcGestorComercial* pComercio = m_Comercio.Get();
    CFlotaComercial* pFlota = m_InfoMouseClick.uIDAgrupClick != 0 && pComercio != nullptr
                                  ? pComercio->GetFlotaComercial(m_InfoMouseClick.uIDAgrupClick)
                                  : nullptr;
    if (pFlota == nullptr)
        return false;
    const int32_t iX = punto_raton::X(msg), iY = punto_raton::Y(msg);
    sFlotaComercialDragInfo& drag = m_ActFlotaComercialDrag;
    // Identifier 0 in the drag record marks the first step, so this setup runs once per drag.
    if (drag.uIDFlota == 0)
    {
        pFlota->RestaurarEscala();
        pFlota->SetResaltado(false);
        drag = sFlotaComercialDragInfo();
        drag.uIDFlota = m_InfoMouseClick.uIDAgrupClick;
        drag.vecPos = pFlota->GetPosicionFigura();
        // The last cursor point starts at the current one, so the first step moves the fleet by
        // nothing.
        drag.iXDragPos = iX;
        drag.iYDragPos = iY;
        // The ports it may sail to are lit: the port building standing for each.
        std::vector<uint32_t> destinos;
        // The service answers with port indices, while picks and highlights work with building
        // identifiers. The pairs stored below keep both, so the drop can go from one to the other.
        pComercio->GetDestinosFlota(m_uIDJugador, drag.uIDFlota, destinos);
        if (svcMapaGestion* pMapa = m_Mapa.Get(); pMapa != nullptr)
            for (const uint32_t uIdxPuerto : destinos)
                if (const CEdificio* pPuerto = pMapa->GetEdificioPuertoPorIdx(uIdxPuerto); pPuerto != nullptr)
                    if (CEdificio* pEdificio = pMapa->GetEdificio(pPuerto->GetID()); pEdificio != nullptr)
                    {
                        pEdificio->SetResaltado(true);
                        // Only ports that were really lit are listed, and the drop accepts no
                        // others.
                        drag.puertos.emplace_back(pEdificio->GetID(), uIdxPuerto);
                    }
        Sonido("S_FXMOVIMIENTO_COGER_BARCO");
    }
    ResaltarProvinciaDestino(iX, iY, false);
    // The fleet moves by the difference between two map points, not to the cursor itself, so it
    // keeps its offset from the point where it was grabbed. If the cursor goes from map x 10 to
    // 12, a fleet at 9 goes to 11.
    const TVector3 vDesde =
        ScreenToMapa(static_cast<float>(drag.iXDragPos), static_cast<float>(drag.iYDragPos));
    const TVector3 vHasta = ScreenToMapa(static_cast<float>(iX), static_cast<float>(iY));
    drag.vecPos = drag.vecPos + (vHasta - vDesde);
    pFlota->SetPosicion(drag.vecPos);
    // Stored after the move, so the next step measures from here and does not count the same
    // movement twice.
    drag.iXDragPos = iX;
    drag.iYDragPos = iY;
    if (!UpdateInteractRaton(iX, iY))
        CancelInteract(true);
    MostrarPaneles(false);
    return true;
}

// Looks each building up again and skips those that are gone. The list is emptied in any case, so
// a second call has nothing to do.
void CUIGameGestMapa::QuitarResaltadoPuertos()
{
    if (svcMapaGestion* pMapa = m_Mapa.Get(); pMapa != nullptr)
        for (const auto& [uIDEdificio, uIdxPuerto] : m_ActFlotaComercialDrag.puertos)
            if (CEdificio* pEdificio = pMapa->GetEdificio(uIDEdificio); pEdificio != nullptr)
                pEdificio->SetResaltado(false);
    m_ActFlotaComercialDrag.puertos.clear();
}

// Turns the building under the cursor into a port index by way of the list made at the start of
// the drag, then leaves the outcome to SoltarFlotaComercial.
void CUIGameGestMapa::DropFlotaComercial(int32_t iTipoHover, uint32_t uIDHover)
{
    svcGestorComercial* pComercio = m_Comercio.Get();
    const uint32_t uIDFlota = m_ActFlotaComercialDrag.uIDFlota;
    CFlotaComercial* pFlota = pComercio != nullptr ? pComercio->GetFlotaComercial(uIDFlota) : nullptr;
    if (pFlota == nullptr)
        return;
    pFlota->RestaurarEscala();
    // 0 stands for no port, and with it the fleet goes back.
    uint32_t uIdxPuerto = 0;
    if (iTipoHover == static_cast<int32_t>(PICK_EDIFICIO_1) ||
        iTipoHover == static_cast<int32_t>(PICK_EDIFICIO_4))
        for (const auto& [uIDEdificio, uIdx] : m_ActFlotaComercialDrag.puertos)
            if (uIDEdificio == uIDHover)
                uIdxPuerto = uIdx;
    // The lit ports are listed in the drag record, so they are put out before LimpiarDrag. The
    // fleet's identifier was copied earlier for the same reason.
    QuitarResaltadoPuertos();
    // The destination follows for groups only.
    LimpiarDrag();
    // The port is checked again because the list dates from the start of the drag. The index is
    // tested first, so the service is not asked about port 0.
    SoltarFlotaComercial(uIDFlota,
                         uIdxPuerto != 0 && pComercio->EsDestinoFlota(m_uIDJugador, uIDFlota, uIdxPuerto),
                         uIdxPuerto);
}

// Ends the drag in one of two ways: the route is made, or the fleet returns to its place. A
// failure while making the route is treated like a forbidden port.
void CUIGameGestMapa::SoltarFlotaComercial(uint32_t uIDFlota, bool bPermitido, uint32_t uIdxPuerto)
{
    svcGestorComercial* pComercio = m_Comercio.Get();
    CFlotaComercial* pFlota = pComercio != nullptr ? pComercio->GetFlotaComercial(uIDFlota) : nullptr;
    if (pFlota == nullptr)
        return;
    // Done before the route is made, since the pointer must not be used after that succeeds.
    pFlota->SetResaltado(false);
    // The route sends the ship away: the fleet is gone once it is made.
    if (!bPermitido || !pComercio->GenerarRutaMaritima(m_uIDJugador, uIDFlota, uIdxPuerto))
    {
        pFlota->RestaurarPosicion();
        return;
    }
    ActualizarRiquezas(false);
    // Refilled even if the owner is the same, because MostrarTooltipRuta refills only on a change
    // of owner and would not find the new route.
    LlenarTablasRutas(PropietarioRutas());
    Sonido("S_FXOTROS_RUTA_MARITIMA");
}
