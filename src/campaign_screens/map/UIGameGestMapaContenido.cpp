// The campaign map screen and the contents dialog's entries: a battalion or ship dragged onto the map, what
// it may be dropped on there, and the information dialog of an entry right-clicked.
#include "campaign_screens/map/UIGameGestMapa.h"

#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/map/PickMapa.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/ports/UIPorts.h"

#include <algorithm>
#include <bit>

#include "platform/Safeguards.h"

namespace
{
// The contents dialog's content kinds.
constexpr uint32_t kCtoGuarnicion = 2;
constexpr uint32_t kCtoAmarrados = 3;
constexpr uint32_t kCtoEjercito = 4;
constexpr uint32_t kCtoFlota = 5;
constexpr uint32_t kCtoDesembarco = 6;
constexpr uint32_t kCtoMsgInicio = 75;
constexpr uint32_t kCtoMsgFin = 76;
constexpr uint32_t kCtoMsgClick = 77;
// Covers bits 18 to 21 of a unit's type. Any one of them set marks a commander.
constexpr uint32_t kCtoBitsMando = 0x3C0000;

/// Parameters of the contents dialog's messages and of the copy forwarded.
enum EParamContenido : uint32_t
{
    P_TIPO = 1,
    P_CONTEXTO = 2,
    P_EFECTIVO = 3,
    P_EJERCITO = 4,
    P_CUARTEL = 5,
    P_PUERTO = 6,
    P_FLOTA = 7,
    P_PROVINCIA = 9,
    P_X = 10,
    P_Y = 11,
    // First of three consecutive parameters, 12 to 14, that hold the x, y and z of a map point.
    P_MAPA_X = 12,
};

// Gives 1 for the two ship contents and 0 for everything else, the group kind the military service
// expects.
uint32_t TipoEfectivoContenido(uint32_t uTipoContenido)
{
    return uTipoContenido == kCtoAmarrados || uTipoContenido == kCtoFlota ? 1 : 0;
}

// The range test relies on the building picks having consecutive values that end at
// PICK_EDIFICIO_MILITAR.
bool FiltroDestinoDeContenido(const PickRecord& record)
{
    const uint32_t uTipo = CUIGameGestMapa::PickTipo(record);
    return uTipo == CUIGameGestMapa::PICK_EJERCITO || uTipo == CUIGameGestMapa::PICK_FLOTA ||
           (uTipo >= CUIGameGestMapa::PICK_EDIFICIO_1 && uTipo <= CUIGameGestMapa::PICK_EDIFICIO_MILITAR);
}

void EscribirPuntoContenido(sUIMsg& msg, const TVector3& v)
{
    msg.Param(P_MAPA_X) = std::bit_cast<uint32_t>(v.x);
    msg.Param(P_MAPA_X + 1) = std::bit_cast<uint32_t>(v.y);
    msg.Param(P_MAPA_X + 2) = std::bit_cast<uint32_t>(v.z);
}
} // namespace

// Works on the list kept in the drag record, so the highlight must be removed before that list is
// cleared.
void CUIGameGestMapa::ResaltarProvinciasContenido(uint32_t uEstado)
{
    if (svcMapaGestion* pMapa = m_Mapa.Get(); pMapa != nullptr)
        for (const uint32_t uIDProvincia : m_DlgCPoliticoMilitar.setProvValidas)
            pMapa->SetEstadoResaltadoProvincia(uIDProvincia, uEstado);
}

// Returns what lies under the point only if it can take the dragged unit, and an empty pick
// otherwise. With bFin set, an army giving up a battalion is also asked whether it may, so a
// target lit while hovering can still be refused at the drop.
pick_mapa::SPick CUIGameGestMapa::DestinoContenido(float x, float y, bool bFin) const
{
    const sDlgCPoliticoMilitar& d = m_DlgCPoliticoMilitar;
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const svcMapaGestion* pMapa = m_Mapa.Get();
    const pick_mapa::SPick pick = PickEnPantalla(x, y, &FiltroDestinoDeContenido);
    if (!pick.Hay() || pMilitar == nullptr || pMapa == nullptr)
        return {};
    const uint32_t uUnidad = d.uIDObjIcon;
    const uint32_t uTipo = d.tipoContenido;
    // The unit's present group, needed so that it does not count as a target for its own unit.
    const uint32_t uPropia = pMilitar->GetIDAgrupacionDeEfectivo(TipoEfectivoContenido(uTipo), uUnidad);
    bool bToma = false;
    switch (pick.uTipo)
    {
    case PICK_EJERCITO:
        // A commander leads an army; he never joins one.
        bToma =
            (uTipo == kCtoGuarnicion || uTipo == kCtoEjercito) && pick.uID != uPropia &&
            (pMilitar->GetTipoEfectivo(uUnidad, 0) & kCtoBitsMando) == 0 &&
            pMilitar->GetAgrupacionVirtual(0, pick.uID) == pMilitar->GetIDJugadorDeAgrupacion(0, uUnidad) &&
            pMilitar->PuedeTransferirConPlaza(0, pick.uID, uUnidad);
        // Only a battalion taken from an army has an army to ask. One from a garrison skips this
        // step.
        if (bToma && bFin && uTipo == kCtoEjercito)
        {
            // The army must be able to give the battalion up.
            const CEjercito* pEjercito = pMilitar->GetEjercito(uPropia);
            // If the source army cannot be found, there is nobody to object and the target stands.
            bToma = pEjercito == nullptr || pEjercito->PuedeQuitarEfectivo(uUnidad);
        }
        break;
    case PICK_FLOTA:
        bToma = (uTipo == kCtoAmarrados || uTipo == kCtoFlota) && pick.uID != uPropia &&
                pMilitar->PuedeTransferirConPlaza(1, pick.uID, uUnidad);
        break;
    case PICK_EDIFICIO_MILITAR:
    {
        // The cast gives null for a missing building as well as for one of another class, and the
        // test below covers both.
        const auto* pCuartel = dynamic_cast<const CEdificioMilitar*>(pMapa->GetEdificio(pick.uID));
        bToma = (uTipo == kCtoGuarnicion || uTipo == kCtoEjercito) && pCuartel != nullptr &&
                (pMilitar->GetTipoEfectivo(uUnidad, 0) & kCtoBitsMando) == 0 &&
                pCuartel->PuedeAcuartelar(uUnidad, true, true);
        break;
    }
    // The filter lets through only armies, fleets and buildings, so what is left here are the
    // other building picks. They count only if the building is a port, and only for a ship taken
    // from a fleet.
    default:
    {
        const auto* pPuerto = dynamic_cast<const CEdificioPuerto*>(pMapa->GetEdificio(pick.uID));
        bToma = uTipo == kCtoFlota && pPuerto != nullptr && pPuerto->PuedeAmarrar(uUnidad, true);
        break;
    }
    }
    return bToma ? pick : pick_mapa::SPick{};
}

// Tests the icon's point instead of the cursor's, since the drop is judged there too. With the
// icon at 100 and the mouse at 110 when the drag began, the offset is -10, and a cursor at 300
// tests 290. The old highlight is removed first, so a refusal leaves none.
bool CUIGameGestMapa::UpdateInteractContenido(int32_t iX, int32_t iY)
{
    CancelInteract(true);
    const int32_t iXIcono = iX + m_DlgCPoliticoMilitar.iDeltaXposActiveDrag;
    const int32_t iYIcono = iY + m_DlgCPoliticoMilitar.iDeltaYposActiveDrag;
    if (!DestinoContenido(static_cast<float>(iXIcono), static_cast<float>(iYIcono), false).Hay())
        return false;
    return UpdateInteract(iXIcono, iYIcono);
}

// Handles three messages. A click opens an information dialog, a start fills the drag record and
// forwards the message with a map point, and an end writes the chosen target into the same message
// and forwards it only if there is one.
void CUIGameGestMapa::OnContenidoMsg(sUIMsg& msg)
{
    svcGestorMilitar* pMilitar = m_Militar.Get();
    sDlgCPoliticoMilitar& d = m_DlgCPoliticoMilitar;
    const uint32_t uTipo = msg.Param(P_TIPO);
    const auto iX = static_cast<int32_t>(msg.Param(P_X));
    const auto iY = static_cast<int32_t>(msg.Param(P_Y));
    if (msg.uMsg == kCtoMsgClick)
    {
        const uint32_t uID = msg.Param(P_EFECTIVO);
        // Content 1 needs no military service. The unit contents below are ignored without it.
        if (uTipo == 1)
        {
            Sonido("S_FXUI_INFORMACION_TERRITORIO");
            AbrirInfo(FourCC("DLIE"), m_uIDJugador, uID);
        }
        else if ((uTipo == kCtoGuarnicion || uTipo == kCtoEjercito) && pMilitar != nullptr)
        {
            Sonido("S_FXUI_INFORMACION_TROPA");
            const bool bMando = (pMilitar->GetTipoEfectivo(uID, 0) & kCtoBitsMando) != 0;
            AbrirInfo(bMando ? FourCC("DLIM") : FourCC("DLIT"), pMilitar->GetIDJugadorDeAgrupacion(0, uID),
                      uID);
        }
        else if ((uTipo == kCtoAmarrados || uTipo == kCtoFlota) && pMilitar != nullptr)
        {
            Sonido("S_FXSELECCION_DESPLEGAR_INFORMACION");
            AbrirInfo(FourCC("DLIB"), pMilitar->GetIDJugadorDeAgrupacion(1, uID), uID);
        }
        return;
    }
    if (msg.uMsg == kCtoMsgInicio)
    {
        // Only contents 2 to 5 can start a drag here. Content 6 is handled at the end message
        // alone.
        if (uTipo < kCtoGuarnicion || uTipo > kCtoFlota || pMilitar == nullptr)
            return;
        // Replaces the whole record, so no province or offset from an earlier drag remains.
        d = {};
        d.tipoContenido = uTipo;
        d.uIDObjContext = msg.Param(P_CONTEXTO);
        d.uIDObjIcon = msg.Param(P_EFECTIVO);
        d.bDragActive = true;
        // The last known mouse position serves when there is no input port to ask.
        int32_t iXRaton = m_iXRaton;
        int32_t iYRaton = m_iYRaton;
        if (IUIInput* pInput = GetUIPorts().pInput; pInput != nullptr)
            pInput->GetMousePosition(iXRaton, iYRaton);
        d.iDeltaXposActiveDrag = iX - iXRaton;
        d.iDeltaYposActiveDrag = iY - iYRaton;
        d.uIDProvincia = pMilitar->GetIDProvinciaEfectivo(d.uIDObjIcon, TipoEfectivoContenido(uTipo));
        // A unit in an army or fleet may go to the provinces the service lists for its separation.
        // A garrisoned or moored one is limited to the province it is in, and has none if that is
        // 0.
        CKeyedPoolList validas(true);
        if (uTipo == kCtoEjercito)
            pMilitar->GetProvinciasSeparacionBatallon(d.uIDObjIcon, validas);
        else if (uTipo == kCtoFlota)
            pMilitar->GetProvinciasSeparacionBarco(d.uIDObjIcon, validas);
        else if (d.uIDProvincia != 0)
            validas.Insert(d.uIDProvincia);
        for (const CKeyedPoolList::SNode* p = validas.GetFirst(); p != nullptr; p = p->m_pNext)
            d.setProvValidas.push_back(p->m_data);
        Sonido(uTipo == kCtoGuarnicion || uTipo == kCtoEjercito ? "S_FXUI_COGER_ARRASTAR_TROPA"
                                                                : "S_FXUI_DRAG_ELEMENTO");
        ResaltarProvinciasContenido(1);
        EscribirPuntoContenido(msg, ScreenToMapa(static_cast<float>(iX), static_cast<float>(iY)));
        Reenviar(msg);
        return;
    }
    if (msg.uMsg != kCtoMsgFin)
        return;

    // Must come before the list is cleared further down, or the provinces would stay lit.
    ResaltarProvinciasContenido(0);
    // Kept aside because the loop below sets them to 0, and content 6 needs them back.
    const uint32_t uEjercitoMsg = msg.Param(P_EJERCITO);
    const uint32_t uFlotaMsg = msg.Param(P_FLOTA);
    // Wipes the targets that came with the message, so the receiver sees only what this drop
    // chooses.
    for (const uint32_t uParam : {P_EJERCITO, P_CUARTEL, P_PUERTO, P_FLOTA, P_PROVINCIA})
        msg.Param(uParam) = 0;
    const auto x = static_cast<float>(iX);
    const auto y = static_cast<float>(iY);
    const uint32_t uProvincia = PickProvincia(x, y);
    const bool bValida =
        std::find(d.setProvValidas.begin(), d.setProvValidas.end(), uProvincia) != d.setProvValidas.end();
    const pick_mapa::SPick destino = pMilitar != nullptr ? DestinoContenido(x, y, true) : pick_mapa::SPick{};
    bool bHay = false;
    // Writes a target and marks the drop as accepted. Without a call to it the message is not
    // forwarded.
    const auto poner = [&msg, &bHay](uint32_t uParam, uint32_t uValor)
    {
        msg.Param(uParam) = uValor;
        bHay = true;
    };
    const bool bMando =
        pMilitar != nullptr && (pMilitar->GetTipoEfectivo(d.uIDObjIcon, 0) & kCtoBitsMando) != 0;
    switch (uTipo)
    {
    case kCtoGuarnicion:
        // A commander is placed by province and a battalion by army. A commander dropped over an
        // army therefore still goes to the province, if it is a valid one.
        if (bMando && bValida)
            poner(P_PROVINCIA, uProvincia);
        else if (!bMando && destino.uTipo == PICK_EJERCITO)
            poner(P_EJERCITO, destino.uID);
        break;
    case kCtoAmarrados:
        // A fleet that can take the ship wins over the province, so the province is used only when
        // there is no such fleet.
        if (destino.uTipo == PICK_FLOTA)
            poner(P_FLOTA, destino.uID);
        else if (bValida)
            poner(P_PROVINCIA, uProvincia);
        break;
    case kCtoEjercito:
        if (destino.uTipo == PICK_EDIFICIO_MILITAR)
            poner(P_CUARTEL, destino.uID);
        else if (destino.uTipo == PICK_EJERCITO)
            poner(P_EJERCITO, destino.uID);
        break;
    case kCtoFlota:
    {
        if (destino.uTipo == PICK_FLOTA)
            poner(P_FLOTA, destino.uID);
        else if (destino.Hay())
            poner(P_PUERTO, destino.uID);
        else if (bValida)
        {
            // Only bare water or land: a fleet or port that does not take the ship is no place for it.
            const pick_mapa::SPick otro = PickEnPantalla(x, y, &FiltroDestinoDeContenido);
            // The wide filter also finds targets that DestinoContenido refused, and one of those
            // blocks the drop.
            if (!otro.Hay())
                poner(P_PROVINCIA, uProvincia);
        }
        break;
    }
    case kCtoDesembarco:
        // Any province will do here, without a look at the valid list. The army and fleet from the
        // message are restored beside it.
        if (uProvincia != 0)
        {
            poner(P_PROVINCIA, uProvincia);
            msg.Param(P_EJERCITO) = uEjercitoMsg;
            msg.Param(P_FLOTA) = uFlotaMsg;
        }
        break;
    default:
        break;
    }
    // The sound follows the content dragged and plays even when the drop found no target.
    if (uTipo == kCtoGuarnicion || uTipo == kCtoEjercito || uTipo == kCtoDesembarco)
        Sonido("S_FXUI_SOLTAR_TROPA");
    else if (uTipo == kCtoAmarrados || uTipo == kCtoFlota)
        Sonido("S_FXUI_DROP_ELEMENTO");
    // The drag is closed before the early return below, so a failed drop ends it as well.
    d.bDragActive = false;
    d.setProvValidas.clear();
    CancelInteract(true);
    if (!bHay)
        return;
    EscribirPuntoContenido(msg, ScreenToMapa(x, y));
    Reenviar(msg);
}
