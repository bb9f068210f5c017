// The campaign map screen's dragging of armies and fleets: the press and its hold delay, the drag with its
// destinations lit and the model following the mouse, and the drop turned into one command for the
// controller by the drop rules, which ask the campaign through the services.
#include "campaign_screens/map/UIGameGestMapa.h"

#include "app/StartupConfig.h"
#include "app/services/GestorVentanaTutorial.h"
#include "campaign/defs/DefStream.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/groups/FlotaComercial.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/dialogs/UIC_VentanaOrganizacionEjercitos.h"
#include "campaign_screens/map/ArrastreMapa.h"
#include "campaign_screens/map/PickMapa.h"
#include "campaign_screens/map/PuntoRaton.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/widgets/scripting/UI_LUAGestionManager.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Highlight states a province passes through in a drag: BeginAgrupDrag sets each destination to 1,
// ResaltarProvinciaDestino raises the one under the mouse to 2 and drops it back to 1 when the
// mouse leaves, and QuitarResaltadoDrag returns the destinations to 0.
constexpr uint32_t kEstadoNinguno = 0;
constexpr uint32_t kEstadoValida = 1;
constexpr uint32_t kEstadoDestino = 2;
/// The movement status bits that keep a group where it is.
constexpr uint32_t kBitsInmovil = 0x7E;

/// The drop rules' questions answered from the campaign services.
class CConsultasSoltarServicios final : public arrastre_mapa::IConsultasSoltar
{
public:
    // The services may be null: each question then gets a fixed answer (false or 0) and each
    // action does nothing, so the drop rules need no null checks of their own.
    CConsultasSoltarServicios(svcGestorMilitar* pMilitar, const svcMapaGestion* pMapa,
                              const svcGestorDiplomacia* pDiplomacia, uint32_t uIDJugador,
                              const std::vector<uint32_t>& validas,
                              CUIC_VentanaOrganizacionEjercitos* pOrganizacion = nullptr)
        : m_pMilitar(pMilitar), m_pMapa(pMapa), m_pDiplomacia(pDiplomacia), m_uIDJugador(uIDJugador),
          m_Validas(validas), m_pOrganizacion(pOrganizacion)
    {
    }
    // Two armies count as together when they have the same owner and stand in the same province;
    // type 0 in these calls is the army type.
    bool EjercitosJuntos(uint32_t uIDEjercito, uint32_t uIDOtro) const override
    {
        if (m_pMilitar == nullptr || m_pMapa == nullptr)
            return false;
        return m_pMilitar->GetAgrupacionVirtual(0, uIDEjercito) ==
                   m_pMilitar->GetAgrupacionVirtual(0, uIDOtro) &&
               m_pMapa->GetIDProvinciaAgrupacion(0, uIDEjercito) ==
                   m_pMapa->GetIDProvinciaAgrupacion(0, uIDOtro);
    }
    bool PuedenUnirseFlotas(uint32_t uIDFlota, uint32_t uIDOtra) const override
    {
        return m_pMilitar != nullptr && m_pMilitar->PuedenUnirseFlotas(uIDFlota, uIDOtra);
    }
    bool PuedenEncontrarseFlotas(uint32_t uIDFlota, uint32_t uIDOtra) const override
    {
        return m_pMilitar != nullptr && m_pMilitar->PuedeInterceptarFlota(uIDFlota, uIDOtra);
    }
    // Unlike the questions, this changes the campaign at once, while the drop rules are still
    // running. The dragged fleet should not be looked up again after that.
    void UnirFlotas(uint32_t uIDFlota, uint32_t uIDOtra) override
    {
        if (m_pMilitar != nullptr)
            m_pMilitar->FusionarFlotas(uIDFlota, uIDOtra);
    }
    void AbrirOrganizacion(uint32_t uIDEjercito, uint32_t uIDOtro) override
    {
        if (m_pOrganizacion != nullptr)
            m_pOrganizacion->SetEjercitos(uIDEjercito, uIDOtro);
    }
    uint32_t ProvinciaAgrupacion(uint32_t uTipo, uint32_t uIDAgrupacion) const override
    {
        return m_pMapa != nullptr ? m_pMapa->GetIDProvinciaAgrupacion(uTipo, uIDAgrupacion) : 0;
    }
    // Keeps only bits 1 to 6 of the status, so nonzero means the group is held. A status of 0x81
    // gives 0, while 0x05 gives 0x04. Without the service the group counts as free.
    uint32_t EstadoMovimiento(uint32_t uTipo, uint32_t uIDAgrupacion) const override
    {
        return m_pMilitar != nullptr ? m_pMilitar->GetEstadoAgrupacion(uIDAgrupacion, uTipo) & kBitsInmovil
                                     : 0;
    }
    // Membership in the list worked out when the drag began, not a new search of the map; an empty
    // list refuses every province.
    bool ProvinciaValida(uint32_t uIDProvincia) const override
    {
        return std::find(m_Validas.begin(), m_Validas.end(), uIDProvincia) != m_Validas.end();
    }
    uint32_t Hostilidad(uint32_t uIDProvincia) const override
    {
        return m_pDiplomacia != nullptr ? m_pDiplomacia->IsHostilAPais(m_uIDJugador, uIDProvincia) : 0;
    }

private:
    svcGestorMilitar* m_pMilitar;
    const svcMapaGestion* m_pMapa;
    const svcGestorDiplomacia* m_pDiplomacia;
    uint32_t m_uIDJugador;
    // Held by reference, not copied, so the list must outlive this object and stay unchanged while
    // the rules run. DropAgrupacion passes the drag's own list and clears the drag only after
    // Soltar has returned.
    const std::vector<uint32_t>& m_Validas;
    // May be null when the window does not exist; AbrirOrganizacion then does nothing.
    CUIC_VentanaOrganizacionEjercitos* m_pOrganizacion;
};

} // namespace

// When m_pTutorialArrastre is set it alone answers, here and in EventoTutorial; the script manager
// is asked only without it.
bool CUIGameGestMapa::TutorialEnCurso() const
{
    if (m_pTutorialArrastre != nullptr)
        return m_pTutorialArrastre->EnCurso();
    const svcGestorVentanaTutorial* pTutorial = m_Tutorial.Get();
    return pTutorial != nullptr && pTutorial->m_pLuaManagerTutorial != nullptr &&
           pTutorial->m_pLuaManagerTutorial->IsSequencing();
}

// Tells the tutorial about a step of the drag and returns true when the tutorial forbids it.
// Callers treat true as a veto: the press is ignored, or the drop becomes a rejected movement.
bool CUIGameGestMapa::EventoTutorial(uint32_t uEvento, uint32_t uID, uint32_t uCodigo)
{
    sMsg evento;
    evento.m_uMsg = 1;
    evento.m_P1 = uEvento;
    evento.m_P2 = uID;
    evento.m_P3 = uCodigo;
    if (m_pTutorialArrastre != nullptr)
        return m_pTutorialArrastre->Evento(evento);
    // The event is sent first and the block is asked for afterwards, so the answer can take
    // account of what the script did on hearing it.
    SendMsg(StrHandle("LUAManagerTutorial"), &evento);
    return m_pLuaManager != nullptr && m_pLuaManager->IsGameMessageBlocked(evento);
}

// A type of 0 (army) or 1 (fleet) in m_ActAgrupDrag is what marks a drag in progress; anything
// above 1 means none. The group is looked up by its id on each call and may be null, so callers
// test the result.
CAgrupacionMilitar* CUIGameGestMapa::AgrupacionArrastrada() const
{
    svcGestorMilitar* pMilitar = m_Militar.Get();
    if (pMilitar == nullptr || m_ActAgrupDrag.tipo > 1)
        return nullptr;
    return pMilitar->GetAgrupacion(m_ActAgrupDrag.tipo, m_ActAgrupDrag.uIDAgrupacion);
}

// Records the press on a group and returns true only when it is accepted, which makes the caller
// forward the message. No drag starts here: that waits for the first drag message.
bool CUIGameGestMapa::ClickAgrupacion(const sUIMsg& msg)
{
    const pick_mapa::SPick pick = PickEnPantalla(static_cast<float>(punto_raton::X(msg)),
                                                 static_cast<float>(punto_raton::Y(msg)), &FiltroAgrupacion);
    const uint32_t uTipo = pick_mapa::TipoAgrupacion(pick.uTipo);
    // The tutorial hears of the press before the hover and ownership checks, so it also learns of
    // presses that hit no group, which arrive with id and code 0.
    if (TutorialEnCurso() &&
        EventoTutorial(kEventoInicioArrastre, uTipo <= 1 ? pick.uID : 0, uTipo <= 1 ? pick.uTipo : 0))
        return false;
    // Only the group the hover shows counts: the rules have let the player see it.
    if (uTipo > 1 || static_cast<int32_t>(pick.uTipo) != m_InfoInteract.objType ||
        pick.uID != m_InfoInteract.uIDObj)
        return false;
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const uint32_t uDueno = pMilitar != nullptr ? pMilitar->GetAgrupacionVirtual(uTipo, pick.uID) : 0;
    uint32_t uContador = 0;
    if (uDueno == m_uIDJugador)
    {
        // Worked out once, on the first press on one of the player's own groups, and kept for the
        // rest of the run; a later change of the logic rate does not alter it.
        static const uint32_t kRetardo = arrastre_mapa::RetardoArrastre(GetStartupConfig().GetLogicFps());
        uContador = kRetardo;
    }
    else if (!AgrupacionVisible(uTipo, pick.uID))
        return false;
    m_InfoMouseClick.uIDAgrupClick = pick.uID;
    m_InfoMouseClick.objType = m_InfoInteract.objType;
    m_InfoMouseClick.uDragModeCounter = uContador;
    return true;
}

// The press stays recorded until the release, so the first branch serves both the start of a drag
// and its later moves. It returns true even when BeginAgrupDrag refuses, so the message is still
// forwarded.
bool CUIGameGestMapa::OnMapaLDrag(const sUIMsg& msg)
{
    if (m_InfoMouseClick.uIDAgrupClick != 0)
    {
        // The order of the test matters: a drag under way skips BeginAgrupDrag, which would
        // otherwise rebuild the destinations and replay the pick-up sound on each mouse move.
        if (m_ActAgrupDrag.tipo <= 1 || BeginAgrupDrag(msg))
            DragAgrupacion(punto_raton::X(msg), punto_raton::Y(msg));
        return true;
    }
    if (m_ActAgrupDrag.tipo > 1)
        return false;
    DragAgrupacion(punto_raton::X(msg), punto_raton::Y(msg));
    return true;
}

// Starts the drag of the pressed group. The checks come first, so a refusal leaves the drag, the
// highlights and the panels as they were.
bool CUIGameGestMapa::BeginAgrupDrag(const sUIMsg& msg)
{
    const uint32_t uTipo = pick_mapa::TipoAgrupacion(static_cast<uint32_t>(m_InfoMouseClick.objType));
    svcGestorMilitar* pMilitar = m_Militar.Get();
    svcMapaGestion* pMapa = m_Mapa.Get();
    const uint32_t uID = m_InfoMouseClick.uIDAgrupClick;
    if (uTipo > 1 || pMilitar == nullptr || pMapa == nullptr ||
        pMilitar->GetAgrupacionVirtual(uTipo, uID) != m_uIDJugador)
        return false;

    // Filled as a local and stored in m_ActAgrupDrag only when complete, because a type of 0 or 1
    // there already tells the other methods that a drag is running.
    sDragAgrupInfo drag;
    drag.uIDAgrupacion = uID;
    drag.tipo = uTipo;
    if (const CAgrupacionMilitar* pGrupo = pMilitar->GetAgrupacion(uTipo, uID); pGrupo != nullptr)
        drag.vecPos = pGrupo->GetPosicion();
    drag.iXDragPos = punto_raton::X(msg);
    drag.iYDragPos = punto_raton::Y(msg);
    drag.uIDProvSelect = pMapa->GetIDProvinciaAgrupacion(uTipo, uID);

    CKeyedPoolList alcanzables(true);
    // A tutorial may hold the destinations it allows; without any the search decides.
    if (TutorialEnCurso())
    {
        if (m_pTutorialArrastre != nullptr)
            for (const uint32_t uIDProvincia : m_pTutorialArrastre->ProvinciasPermitidas())
                alcanzables.Insert(uIDProvincia);
        else if (m_pLuaManager != nullptr)
            for (const auto* p = m_pLuaManager->GetProvinciasPermitidas().GetFirst(); p != nullptr;
                 p = p->m_pNext)
                alcanzables.Insert(p->m_data);
    }
    // Also the normal path outside a tutorial, where the list is still empty. The search starts
    // from the group's province, and its movement mask takes the army's strength into account; a
    // fleet passes a fixed 1.
    if (alcanzables.GetCount() == 0)
        pMapa->GetProvinciasAlcanzables(
            drag.uIDProvSelect,
            arrastre_mapa::MascaraMovimiento(uTipo, uTipo == 0 ? pMilitar->GetNumEfectivos(0, uID) : 1), 1,
            alcanzables);
    CKeyedPoolList todas(true);
    const uint32_t dwCheats = m_Estado.Get() != nullptr ? m_Estado.Get()->GetCheats() : 0;
    // Without this cheat bit the list of all provinces stays empty and is passed on like that.
    if ((dwCheats & arrastre_mapa::kCheatTodasProvincias) != 0)
        pMapa->GetProvinciasDeTipo(uTipo, todas);
    drag.setProvAyacentes = arrastre_mapa::ProvinciasDestino(DefSetMembers(alcanzables), false, {}, dwCheats,
                                                             DefSetMembers(todas));
    m_ActAgrupDrag = drag;

    CancelInteract(true);
    for (const uint32_t uIDProvincia : m_ActAgrupDrag.setProvAyacentes)
        pMapa->SetEstadoResaltadoProvincia(uIDProvincia, kEstadoValida);
    // Done after the loop, which would otherwise set the starting province back to merely valid if
    // it is among the destinations.
    pMapa->SetEstadoResaltadoProvincia(m_ActAgrupDrag.uIDProvSelect, kEstadoDestino);
    // The mouse may already be over another province than the one the group stands in, so the
    // highlight is brought up to date before the first move.
    ResaltarProvinciaDestino(drag.iXDragPos, drag.iYDragPos, false);
    if (CAgrupacionMilitar* pGrupo = AgrupacionArrastrada(); pGrupo != nullptr)
        pGrupo->Ampliar();
    if (IUICursor* pCursor = GetUIPorts().pCursor; pCursor != nullptr)
        pCursor->SetVisible(false);
    MostrarPaneles(false);
    Sonido(uTipo == 0 ? "S_FXMOVIMIENTO_COGER_OFICIAL" : "S_FXMOVIMIENTO_COGER_BARCO");
    m_InfoMouseClick.uDragModeCounter = 0;
    return true;
}

// Moves the destination highlight to the province under the mouse. Going from 5 to 7, both
// destinations, sets 5 from 2 to 1 and 7 from 1 to 2 and plays the sound. Going on to 9, which is
// no destination, sets 7 back to 1 and leaves 9 unlit. With bSilencio neither highlight nor sound
// changes.
void CUIGameGestMapa::ResaltarProvinciaDestino(int32_t iX, int32_t iY, bool bSilencio)
{
    svcMapaGestion* pMapa = m_Mapa.Get();
    const uint32_t uIDProvincia = PickProvincia(static_cast<float>(iX), static_cast<float>(iY));
    // Comparing with the last province makes the sound play once on entering a province, not on
    // each mouse move inside it.
    if (pMapa != nullptr && uIDProvincia != m_ActAgrupDrag.uIDProvSelect && !bSilencio)
    {
        // Only a province now lit as destination is lowered; without this test, leaving a province
        // that was never a destination would light it as valid.
        if (m_ActAgrupDrag.uIDProvSelect != 0 &&
            pMapa->GetEstadoResaltadoProvincia(m_ActAgrupDrag.uIDProvSelect) == kEstadoDestino)
            pMapa->SetEstadoResaltadoProvincia(m_ActAgrupDrag.uIDProvSelect, kEstadoValida);
        if (uIDProvincia != 0 && pMapa->GetEstadoResaltadoProvincia(uIDProvincia) == kEstadoValida)
        {
            pMapa->SetEstadoResaltadoProvincia(uIDProvincia, kEstadoDestino);
            Sonido("S_FXSELECCION_RESALTE_ELEMENTO");
        }
    }
    // Stored even when the province is no destination or the call is silent, because the drop
    // reads it as the target and leaves the rules to accept or refuse it.
    m_ActAgrupDrag.uIDProvSelect = uIDProvincia;
}

// Moves the model by the distance between the map points under the previous and the current mouse
// position, so it keeps its offset from the cursor. If those points are (10, 0, 4) and (12, 0, 5),
// the position changes by (2, 0, 1).
void CUIGameGestMapa::DragAgrupacion(int32_t iX, int32_t iY)
{
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const bool bPuedeMoverse =
        pMilitar != nullptr && pMilitar->IsAgrupacionLibre(m_ActAgrupDrag.uIDAgrupacion, m_ActAgrupDrag.tipo);
    // A group that is not free still follows the mouse, but the destination highlight stops
    // following it.
    ResaltarProvinciaDestino(iX, iY, !bPuedeMoverse);
    const TVector3 vDesde = ScreenToMapa(static_cast<float>(m_ActAgrupDrag.iXDragPos),
                                         static_cast<float>(m_ActAgrupDrag.iYDragPos));
    const TVector3 vHasta = ScreenToMapa(static_cast<float>(iX), static_cast<float>(iY));
    m_ActAgrupDrag.vecPos = m_ActAgrupDrag.vecPos + (vHasta - vDesde);
    if (CAgrupacionMilitar* pGrupo = AgrupacionArrastrada(); pGrupo != nullptr)
        pGrupo->SetPosicion(m_ActAgrupDrag.vecPos, true);
    // Updated only after the previous point has been converted; storing it earlier would make
    // every step zero.
    m_ActAgrupDrag.iXDragPos = iX;
    m_ActAgrupDrag.iYDragPos = iY;
    // Keeps the hover current during the drag: the release reads from it the barracks, port or
    // other object under the mouse.
    UpdateInteractRaton(iX, iY);
}

// Places the model directly at the map point under the mouse. When the view moves under a still
// mouse, the difference used by DragAgrupacion would be zero, since both screen points are the
// same. The offset from the cursor is lost here.
void CUIGameGestMapa::SeguirCamaraDrag(int32_t iX, int32_t iY)
{
    if (m_ActAgrupDrag.tipo > 1)
        return;
    ResaltarProvinciaDestino(iX, iY, false);
    m_ActAgrupDrag.vecPos = ScreenToMapa(static_cast<float>(iX), static_cast<float>(iY));
    if (CAgrupacionMilitar* pGrupo = AgrupacionArrastrada(); pGrupo != nullptr)
        pGrupo->SetPosicion(m_ActAgrupDrag.vecPos, true);
    m_ActAgrupDrag.iXDragPos = iX;
    m_ActAgrupDrag.iYDragPos = iY;
    UpdateInteractRaton(iX, iY);
}

// Needs the drag's destination list and group, so it has to run before LimpiarDrag.
void CUIGameGestMapa::QuitarResaltadoDrag()
{
    if (svcMapaGestion* pMapa = m_Mapa.Get(); pMapa != nullptr)
        for (const uint32_t uIDProvincia : m_ActAgrupDrag.setProvAyacentes)
            pMapa->SetEstadoResaltadoProvincia(uIDProvincia, kEstadoNinguno);
    if (CAgrupacionMilitar* pGrupo = AgrupacionArrastrada(); pGrupo != nullptr)
        pGrupo->RestaurarEscala();
}

// Ends the press in one of three ways: a drag is dropped, a press without a drag selects its
// group, and a release with neither selects whatever is on the map there. Returns true only when
// comando holds a command to send.
bool CUIGameGestMapa::OnMapaLRelease(const sUIMsg& msg, sUIMsg& comando)
{
    // Taken before CancelInteract ends the hover; the drop still needs the object that was under
    // the mouse.
    const uint32_t uIDHover = m_InfoInteract.uIDObj;
    m_ActAgrupDrag.uIDCuartel = m_InfoInteract.objType == PICK_EDIFICIO_MILITAR ? uIDHover : 0;
    m_ActAgrupDrag.uIDPtoMilitar = m_InfoInteract.objType == PICK_EDIFICIO_PUERTO ? uIDHover : 0;
    CancelInteract(true);
    bool bComando = false;
    if (m_ActAgrupDrag.tipo <= 1)
    {
        // Comes before the drop because the rules may merge the dragged fleet into another, and
        // the drop clears the drag information this call reads.
        QuitarResaltadoDrag();
        if (IUICursor* pCursor = GetUIPorts().pCursor; pCursor != nullptr)
            pCursor->SetVisible(true);
        bComando = DropAgrupacion(msg, uIDHover, comando);
    }
    else if (m_InfoMouseClick.uIDAgrupClick != 0)
    {
        // A press without a drag selects the group.
        const uint32_t uTipo = pick_mapa::TipoAgrupacion(static_cast<uint32_t>(m_InfoMouseClick.objType));
        if (uTipo <= 1)
            SetContexto(uTipo == 0 ? 2 : 3, m_InfoMouseClick.uIDAgrupClick);
        LimpiarProvinciaPanel();
    }
    else
        SeleccionarEnMapaSinGrupo(static_cast<float>(punto_raton::X(msg)), static_cast<float>(punto_raton::Y(msg)));
    // Forgets the press in all three cases; a leftover id would let the next drag message start
    // dragging the old group.
    m_InfoMouseClick = sInfoMouseClick();
    LimpiarDrag();
    if (IUIInput* pInput = GetUIPorts().pInput; pInput != nullptr)
        pInput->UpdateHover();
    return bComando;
}

// Turns the end of the drag into at most one command. The caller has already removed the
// highlights; this method clears the drag and brings back the panels on both of its exits.
bool CUIGameGestMapa::DropAgrupacion(const sUIMsg& msg, uint32_t uIDHover, sUIMsg& comando)
{
    if (CAgrupacionMilitar* pGrupo = AgrupacionArrastrada(); pGrupo != nullptr)
        pGrupo->SetPosicion(pGrupo->GetPosicion(), true);
    // Looks for a group under the last point the drag handled, while the iX and iY given to the
    // rules below come from the release message.
    const pick_mapa::SPick objetivo =
        PickEnPantalla(static_cast<float>(m_ActAgrupDrag.iXDragPos),
                       static_cast<float>(m_ActAgrupDrag.iYDragPos), &FiltroAgrupacion);
    if (TutorialEnCurso())
    {
        // The tutorial hears what the group was dropped on: a group, a barracks, a port or a province.
        const uint32_t uTipoObjetivo = pick_mapa::TipoAgrupacion(objetivo.uTipo);
        // The province is the fallback target. A group under the mouse wins over a barracks, a
        // barracks over a port, and only a plain province is checked for being sea instead of
        // land.
        uint32_t uIDObjetivo = m_ActAgrupDrag.uIDProvSelect;
        uint32_t uCodigo = PICK_PROVINCIA_TIERRA;
        if (uTipoObjetivo <= 1)
        {
            uIDObjetivo = objetivo.uID;
            uCodigo = objetivo.uTipo;
        }
        else if (m_ActAgrupDrag.uIDCuartel != 0)
        {
            uIDObjetivo = m_ActAgrupDrag.uIDCuartel;
            uCodigo = PICK_EDIFICIO_MILITAR;
        }
        else if (m_ActAgrupDrag.uIDPtoMilitar != 0)
        {
            uIDObjetivo = m_ActAgrupDrag.uIDPtoMilitar;
            uCodigo = PICK_EDIFICIO_PUERTO;
        }
        else if (m_Mapa.Get() != nullptr && m_Mapa.Get()->GetUbicacionProvincia(uIDObjetivo) != 0)
            uCodigo = PICK_PROVINCIA_MAR;
        // On a veto the drop rules are not run at all. Returning true makes the caller send the
        // rejection in place of a movement.
        if (EventoTutorial(kEventoFinArrastre, uIDObjetivo, uCodigo))
        {
            comando = sUIMsg();
            comando.uMsg = arrastre_mapa::kMsgMovimientoRechazado;
            comando.uSender = FourCC("PCEC");
            comando.Param(2) = 2;
            LimpiarDrag();
            // The panels went away with the drag; nothing else would bring them back.
            MostrarPaneles(true);
            return true;
        }
    }
    arrastre_mapa::SSoltar s;
    s.uTipo = m_ActAgrupDrag.tipo;
    s.uIDAgrupacion = m_ActAgrupDrag.uIDAgrupacion;
    s.uIDObjetivo = objetivo.uID;
    s.uTipoObjetivo = pick_mapa::TipoAgrupacion(objetivo.uTipo);
    s.uIDHover = uIDHover;
    s.uIDCuartel = m_ActAgrupDrag.uIDCuartel;
    s.uIDPuerto = m_ActAgrupDrag.uIDPtoMilitar;
    s.uIDProvincia = m_ActAgrupDrag.uIDProvSelect;
    s.iX = punto_raton::X(msg);
    s.iY = punto_raton::Y(msg);
    s.vecPos[0] = m_ActAgrupDrag.vecPos.x;
    s.vecPos[1] = m_ActAgrupDrag.vecPos.y;
    s.vecPos[2] = m_ActAgrupDrag.vecPos.z;
    CConsultasSoltarServicios consultas(m_Militar.Get(), m_Mapa.Get(), m_Diplomacia.Get(), m_uIDJugador,
                                        m_ActAgrupDrag.setProvAyacentes,
                                        Control<CUIC_VentanaOrganizacionEjercitos>(FourCC("VOEJ")));
    // The rules may also act through consultas, merging fleets or opening the organisation window,
    // so a result with nothing to send does not mean that nothing happened.
    const arrastre_mapa::SResultadoSoltar r = arrastre_mapa::Soltar(s, consultas);
    if (r.pszSonido != nullptr)
        Sonido(r.pszSonido);
    // comando is left untouched when there is nothing to send, and the false returned tells the
    // caller not to use it.
    if (r.bEnviar)
        comando = r.comando;
    LimpiarDrag();
    MostrarPaneles(true);
    return r.bEnviar;
}

// Abandons whichever drag is running, of a trade fleet or of a military group, without a command
// and without telling the tutorial. It can be called with no drag at all: it then only clears the
// press and the hover.
void CUIGameGestMapa::CancelAgrupDrag()
{
    // A trade fleet dragged goes back to its place, its ports dark.
    if (m_ActFlotaComercialDrag.uIDFlota != 0)
    {
        if (CFlotaComercial* pFlota = m_Comercio.Get() != nullptr ? m_Comercio.Get()->GetFlotaComercial(
                                                                        m_ActFlotaComercialDrag.uIDFlota)
                                                                  : nullptr;
            pFlota != nullptr)
        {
            pFlota->RestaurarEscala();
            pFlota->SetResaltado(false);
            pFlota->RestaurarPosicion();
        }
        QuitarResaltadoPuertos();
        m_ActFlotaComercialDrag = sFlotaComercialDragInfo();
        MostrarPaneles(true);
    }
    if (m_ActAgrupDrag.tipo <= 1)
    {
        if (CAgrupacionMilitar* pGrupo = AgrupacionArrastrada(); pGrupo != nullptr)
            pGrupo->SetPosicion(pGrupo->GetPosicion(), true);
        // Has to precede LimpiarDrag below, since it finds the provinces and the group through the
        // drag information.
        QuitarResaltadoDrag();
        if (IUICursor* pCursor = GetUIPorts().pCursor; pCursor != nullptr)
            pCursor->SetVisible(true);
        // The panels went away with the drag; nothing else would bring them back.
        MostrarPaneles(true);
    }
    LimpiarDrag();
    m_InfoMouseClick = sInfoMouseClick();
    CancelInteract(true);
}

// Repeats the hover test at the last stored mouse position, for when the map may have changed
// under a mouse that sent no message. With the mouse outside the map nothing is touched.
void CUIGameGestMapa::ActualizarBajoRaton()
{
    if (m_bInZonaMapa && !UpdateInteractRaton(m_iXRaton, m_iYRaton))
        CancelInteract(true);
}

// Routes the map's mouse messages and returns true for each kind it handles, even if the press or
// drag itself was refused; refusal only means that the message is not forwarded.
bool CUIGameGestMapa::RatonPoliticoMilitar(sUIMsg& msg)
{
    // Only these messages update the stored position; entering, leaving and releasing keep the
    // last one, which ActualizarBajoRaton uses.
    if (msg.uMsg == MSG_MOUSE_MOVE || msg.uMsg == MSG_MOUSE_L_CLICK || msg.uMsg == MSG_MOUSE_L_DRAG)
    {
        m_iXRaton = punto_raton::X(msg);
        m_iYRaton = punto_raton::Y(msg);
    }
    switch (msg.uMsg)
    {
    case MSG_MOUSE_MOVE:
        // A move also counts as being inside the map, so the hover works even if no enter message
        // came first.
        m_bInZonaMapa = true;
        if (!UpdateInteractRaton(punto_raton::X(msg), punto_raton::Y(msg)))
            CancelInteract(true);
        return true;
    case MSG_MOUSE_ENTER:
        m_bInZonaMapa = true;
        return true;
    case MSG_MOUSE_LEAVE:
        m_bInZonaMapa = false;
        CancelInteract(true);
        return true;
    case MSG_MOUSE_L_CLICK:
        if (ClickAgrupacion(msg))
            Reenviar(msg);
        return true;
    case MSG_MOUSE_L_DRAG:
        if (OnMapaLDrag(msg))
            Reenviar(msg);
        return true;
    case MSG_MOUSE_R_RELEASE:
        AbrirInfoBajoCursor(punto_raton::X(msg), punto_raton::Y(msg));
        return true;
    case MSG_MOUSE_L_RELEASE:
    {
        sUIMsg comando;
        if (OnMapaLRelease(msg, comando))
        {
            // The command is forwarded instead of the release message itself. The refresh comes
            // after it, so that the content is rebuilt once the embarkation or fleet merge has
            // been passed on.
            Reenviar(comando);
            if (comando.uMsg == arrastre_mapa::kMsgEmbarqueEjercito ||
                comando.uMsg == arrastre_mapa::kMsgUnirFlotas)
                RefrescarContenido(true);
        }
        return true;
    }
    default:
        return false;
    }
}
