// CUIC_DlgContenidoPoliticoMilitar: viewer switching, map markers, caption and army name, notifications and
// icon look-ups.
#include "campaign_screens/panels/UIC_DlgContenidoPoliticoMilitar.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/panels/UIC_DlgVisorEdificios.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include "platform/Safeguards.h"

namespace
{
// Keeps what is visible in step with the content recorded in m_ContextInfo: the current viewer,
// the map marker, the caption and the army name box. Controls are looked up by four-character id
// at the moment of use, and a missing one is tolerated. SetVisorActivo switches viewers, while
// SetActive decides from the content kind which controls may be active. Messages from the children
// enter through OnChildMessage, which either turns them into reports and renames or lights the
// icon whose key they carry. The records in m_Info link that key to the icon and to the campaign
// unit.
constexpr uint32_t kDLED = FourCC("DLED");
constexpr uint32_t kVMEF = FourCC("VMEF");
constexpr uint32_t kVMEH = FourCC("VMEH");
constexpr uint32_t kVMBA = FourCC("VMBA");
constexpr uint32_t kEBNI = FourCC("EBNI");
constexpr uint32_t kICOF = FourCC("ICOF");
/// The military service's group kinds.
constexpr uint32_t kAgrupacionEjercito = 0;
constexpr uint32_t kAgrupacionFlota = 1;
} // namespace

CUIC_DlgContenidoPoliticoMilitar::CUIC_DlgContenidoPoliticoMilitar(CProc* pParent) : CUIC_Dialogo(pParent) {}

CUIC_DlgContenidoPoliticoMilitar::~CUIC_DlgContenidoPoliticoMilitar() = default;

// Copies two separate states, the active flag and the running state; the control runs only if the
// dialog has a node and is not suspended. Null is accepted, so callers can pass the result of
// GetControl unchecked.
void CUIC_DlgContenidoPoliticoMilitar::SeguirAlDialogo(CUIC* pControl) const
{
    if (pControl == nullptr)
        return;
    pControl->SetActive(IsActive());
    if (GetNode() != nullptr && !IsSuspended())
        pControl->Resume();
    else
        pControl->Suspend();
}

void CUIC_DlgContenidoPoliticoMilitar::Apagar(CUIC* pControl) const
{
    if (pControl == nullptr)
        return;
    pControl->SetActive(false);
    pControl->Suspend();
}

// Touches the active flag alone: unlike Apagar, it neither suspends nor resumes the control.
void CUIC_DlgContenidoPoliticoMilitar::Activar(uint32_t uId, bool bActivo) const
{
    if (CUIC* pControl = GetControl(uId))
        pControl->SetActive(bActivo);
}

// Replaces the pointer and nothing else; a button held before is neither killed nor switched off
// here.
void CUIC_DlgContenidoPoliticoMilitar::SetBotonOficial(CUIC* pBoton)
{
    m_pBotonOficial = pBoton;
}

// The old viewer is switched off before the new one takes the dialog's state. 'VMEF' does not
// travel alone: the slot grid 'VMEH' and the officer button go off and on with it. Asking for the
// current id changes nothing, so this call does not reactivate a viewer that was deactivated by
// other means.
CUIC* CUIC_DlgContenidoPoliticoMilitar::SetVisorActivo(uint32_t uId)
{
    if (uId == m_uIDActVisor)
        return uId != 0 ? GetControl(uId) : nullptr;
    if (m_uIDActVisor != 0)
    {
        Apagar(GetControl(m_uIDActVisor));
        if (m_uIDActVisor == kVMEF)
        {
            Activar(kVMEH, false);
            Apagar(m_pBotonOficial);
        }
    }
    CUIC* pVisor = uId != 0 ? GetControl(uId) : nullptr;
    SeguirAlDialogo(pVisor);
    if (uId == kVMEF)
    {
        Activar(kVMEH, IsActive());
        SeguirAlDialogo(m_pBotonOficial);
    }
    // The id is kept even when no control answers to it; the next switch then hands null to
    // Apagar, which ignores it.
    m_uIDActVisor = uId;
    return pVisor;
}

void CUIC_DlgContenidoPoliticoMilitar::SetObjSelect(uint32_t uTipo, uint32_t uIDObj, bool bSelect)
{
    // A repeated request stops here. Code that needs the marker set again for the same object must
    // first change bObjSelect, as Mostrado does.
    if (uTipo == m_ContextInfo.tipoContenido && uIDObj == m_ContextInfo.uIDObjContext &&
        bSelect == m_ContextInfo.bObjSelect)
        return;
    svcMapaGestion* pMapa = m_Mapa.Get();
    svcGestorMilitar* pMilitar = m_Militar.Get();
    switch (uTipo)
    {
    case CONTENIDO_EDIFICIOS_PROVINCIA:
        if (CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(uIDObj) : nullptr)
        {
            if (bSelect)
                pProvincia->Seleccionar();
            else
                pProvincia->Deseleccionar();
            // The order matters: SetVisorActivo may give the list the dialog's active state, and
            // the next line then overrides it with bSelect, so unmarking a province leaves its
            // building list inactive.
            SetVisorActivo(kDLED);
            Activar(kDLED, bSelect);
        }
        break;
    // Both kinds carry a building's id in uIDObj, so they share the building's marker.
    case CONTENIDO_BATALLONES_EDIFICIO:
    case CONTENIDO_BARCOS_EDIFICIO:
        if (CEdificio* pEdificio = pMapa != nullptr ? pMapa->GetEdificio(uIDObj) : nullptr)
        {
            if (bSelect)
                pEdificio->Seleccionar();
            else
                pEdificio->Deseleccionar();
        }
        break;
    case CONTENIDO_EJERCITO:
    case CONTENIDO_FLOTA:
    {
        const uint32_t uKind = uTipo == CONTENIDO_EJERCITO ? kAgrupacionEjercito : kAgrupacionFlota;
        if (CAgrupacionMilitar* pGrupo =
                pMilitar != nullptr ? pMilitar->GetAgrupacion(uKind, uIDObj) : nullptr)
        {
            if (bSelect)
                pGrupo->Seleccionar();
            else
                pGrupo->Deseleccionar();
        }
        break;
    }
    default:
        break;
    }
    // Records the last request even when the object was not found or the kind has no marker.
    m_ContextInfo.bObjSelect = bSelect;
}

// A kind other than the one shown is ignored, so callers may send this without knowing what the
// panel holds.
void CUIC_DlgContenidoPoliticoMilitar::SelectObjContext(uint32_t uTipo)
{
    if (uTipo == m_ContextInfo.tipoContenido)
        SetObjSelect(m_ContextInfo.tipoContenido, m_ContextInfo.uIDObjContext, true);
}

void CUIC_DlgContenidoPoliticoMilitar::UnselectObjContext(uint32_t uTipo)
{
    if (uTipo == m_ContextInfo.tipoContenido)
        SetObjSelect(m_ContextInfo.tipoContenido, m_ContextInfo.uIDObjContext, false);
}

// Takes player and province from m_ContextInfo, so the overload with ids has to store them before
// calling. A province that is not found is passed on to the viewer as null.
bool CUIC_DlgContenidoPoliticoMilitar::ShowEdificiosProvincia()
{
    auto* pVisor = dynamic_cast<CUIC_DlgVisorEdificios*>(SetVisorActivo(kDLED));
    svcMapaGestion* pMapa = m_Mapa.Get();
    CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(m_ContextInfo.uIDObjContext) : nullptr;
    return pVisor != nullptr && pVisor->Show(m_ContextInfo.uIDJugador, pProvincia);
}

// The title position is read back from the window and passed in again, so that changing the text
// does not move it; without a window it is 0.
void CUIC_DlgContenidoPoliticoMilitar::SetTitulo(const StrHandle& hTitulo)
{
    const int32_t iPos = m_pVentana != nullptr ? m_pVentana->GetCaption().titlePos : 0;
    SetCaption(hTitulo, iPos);
    m_hTitulo = hTitulo;
}

void CUIC_DlgContenidoPoliticoMilitar::OnNombreGainFocus()
{
    if (m_ContextInfo.tipoContenido != CONTENIDO_EJERCITO)
        return;
    const svcEstadoJuego* pEstado = m_Estado.Get();
    const SEjercito* pEjercito =
        pEstado != nullptr ? pEstado->GetEjercito(m_ContextInfo.uIDObjContext) : nullptr;
    m_hTitulo = pEjercito != nullptr ? pEjercito->hName : StrHandle();
    // SetCaption is called directly because SetTitulo would also overwrite m_hTitulo, which must
    // keep the army's name while the caption shows a blank.
    SetCaption(StrHandle(" "), m_pVentana != nullptr ? m_pVentana->GetCaption().titlePos : 0);
    if (auto* pNombre = dynamic_cast<CUIC_EditBox*>(GetControl(kEBNI)))
        pNombre->SetTextHandle(m_hTitulo);
}

void CUIC_DlgContenidoPoliticoMilitar::RefreshNombre()
{
    auto* pNombre = dynamic_cast<CUIC_EditBox*>(GetControl(kEBNI));
    if (pNombre == nullptr)
        return;
    if (m_ContextInfo.tipoContenido == CONTENIDO_EJERCITO)
    {
        const svcEstadoJuego* pEstado = m_Estado.Get();
        const SEjercito* pEjercito =
            pEstado != nullptr ? pEstado->GetEjercito(m_ContextInfo.uIDObjContext) : nullptr;
        pNombre->SetTextHandle(pEjercito != nullptr ? pEjercito->hName : StrHandle());
    }
    // The focus is dropped for whatever content is shown; only the text above depends on it being
    // an army.
    pNombre->SetFocus(false, false);
}

CUIC_DlgContenidoPoliticoMilitar::sInfoIcon* CUIC_DlgContenidoPoliticoMilitar::InfoDeAviso(const sUIMsg& msg)
{
    // A province's buildings viewer keeps its own icons.
    if (m_ContextInfo.tipoContenido == CONTENIDO_EDIFICIOS_PROVINCIA)
        return nullptr;
    // The pointer returned leads into m_Info and holds only until a record is added or the list is
    // cleared.
    const auto it = FindInfo(msg.Param(1));
    return it != m_Info.end() ? &*it : nullptr;
}

void CUIC_DlgContenidoPoliticoMilitar::OnVisorSelect(const sUIMsg& msg)
{
    const uint32_t uTipo = m_ContextInfo.tipoContenido;
    sInfoIcon* pInfo = InfoDeAviso(msg);
    if (pInfo == nullptr)
        return;
    // During a drag, lighting an icon means that the dragged battalion can merge with it. Contents
    // without battalions therefore light nothing, and the military service decides for each pair.
    if (m_bDragActivo)
    {
        if (uTipo != CONTENIDO_BATALLONES_EDIFICIO && uTipo != CONTENIDO_EJERCITO)
            return;
        const svcGestorMilitar* pMilitar = m_Militar.Get();
        if (pMilitar == nullptr || !pMilitar->PuedeFusionarBatallones(m_uIDDrag, pInfo->uIDIcon))
            return;
    }
    if (CIconVisorMatrizObj* pIcon = GetIcon(*pInfo, uTipo))
        pIcon->SetState(CIconVisorMatrizObj::STATE_SELECT);
}

// Has no drag test, unlike the select case: an icon goes back to normal whether or not a merge was
// possible.
void CUIC_DlgContenidoPoliticoMilitar::OnVisorUnselect(const sUIMsg& msg)
{
    const sInfoIcon* pInfo = InfoDeAviso(msg);
    if (pInfo == nullptr)
        return;
    if (CIconVisorMatrizObj* pIcon = GetIcon(*pInfo, m_ContextInfo.tipoContenido))
        pIcon->SetState(CIconVisorMatrizObj::STATE_NORMAL);
}

std::vector<CUIC_DlgContenidoPoliticoMilitar::sInfoIcon>::iterator
CUIC_DlgContenidoPoliticoMilitar::FindInfo(uint32_t uKey)
{
    for (auto it = m_Info.begin(); it != m_Info.end(); ++it)
        if (it->uKey == uKey)
            return it;
    return m_Info.end();
}

CUIC_DlgContenidoPoliticoMilitar::sInfoIcon*
CUIC_DlgContenidoPoliticoMilitar::FindInfoByIcon(const CIconVisorMatrizObj* pIcon)
{
    // Without this test, a null argument would match a record that has no icon.
    if (pIcon == nullptr)
        return nullptr;
    for (sInfoIcon& info : m_Info)
        if (info.pIcon == pIcon)
            return &info;
    return nullptr;
}

CIconVisorMatrizObj* CUIC_DlgContenidoPoliticoMilitar::GetIcon(const sInfoIcon& info, uint32_t uTipo)
{
    return uTipo >= CONTENIDO_EDIFICIOS_PROVINCIA && uTipo <= CONTENIDO_DESEMBARCO ? info.pIcon : nullptr;
}

namespace
{
template <typename T> bool Devolver(CPool<T>& pool, CIconVisorMatrizObj* pIcon)
{
    // Only the pool's own nodes go back: anything else handed out later would be memory it does not own.
    T* pNodo = dynamic_cast<T*>(pIcon);
    // The cast alone cannot tell the building pool from the moored ship pool, as both hold
    // CIconVisorMatrizObj; Contains makes that distinction.
    return pNodo != nullptr && pool.Contains(pNodo) && pool.Free(pNodo);
}
} // namespace

bool CUIC_DlgContenidoPoliticoMilitar::DevolverIcono(CIconVisorMatrizObj* pIcon, uint32_t uTipo)
{
    switch (uTipo)
    {
    case CONTENIDO_EDIFICIOS_PROVINCIA:
        return Devolver(m_IconsEdiPool, pIcon);
    case CONTENIDO_BATALLONES_EDIFICIO:
    case CONTENIDO_EJERCITO:
        return Devolver(m_IconsBatPool, pIcon);
    case CONTENIDO_BARCOS_EDIFICIO:
        return Devolver(m_IconsBarAcPool, pIcon);
    case CONTENIDO_FLOTA:
        return Devolver(m_IconsBarPool, pIcon);
    // CONTENIDO_DESEMBARCO ends here too and returns nothing to a pool, which is why ClearIconos
    // turns it into CONTENIDO_FLOTA first.
    default:
        return false;
    }
}

// Zones are compared by address, and a cell object that is not a multi-icon gives null.
CMultiIconVisorMatrizObj* CUIC_DlgContenidoPoliticoMilitar::CeldaBarco(const CUIC* pControl) const
{
    const auto* pVisor = dynamic_cast<const CUIC_VisorMatrizCtrls*>(GetControl(kVMBA));
    if (pVisor == nullptr || pControl == nullptr)
        return nullptr;
    // The control is one of the viewer's cell zones; the cell shows the key at the zone's own corner.
    for (const CUIC_ZonaSensible* pZona : pVisor->GetZones())
        if (pZona == pControl)
            return dynamic_cast<CMultiIconVisorMatrizObj*>(
                pVisor->FindObj(pVisor->GetKeyAt(pZona->GetX(), pZona->GetY())));
    return nullptr;
}

uint32_t CUIC_DlgContenidoPoliticoMilitar::GetBarcoIconId(const CUIC* pControl, int32_t iX, int32_t iY) const
{
    const CMultiIconVisorMatrizObj* pCelda = CeldaBarco(pControl);
    return pCelda != nullptr ? pCelda->GetPartIdAt(iX, iY) : 0;
}

bool CUIC_DlgContenidoPoliticoMilitar::IsBarcoSecondaryIcon(const CUIC* pControl) const
{
    const CMultiIconVisorMatrizObj* pCelda = CeldaBarco(pControl);
    // A null focus is refused first, so that it cannot match a secondary icon that is null as
    // well.
    if (pCelda == nullptr || pCelda->GetFocus() == nullptr)
        return false;
    return pCelda->GetFocus() == pCelda->GetSecondary(1) || pCelda->GetFocus() == pCelda->GetSecondary(2);
}

void CUIC_DlgContenidoPoliticoMilitar::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (m_pBotonOficial != nullptr)
        m_pBotonOficial->SetActive(bActive);
    if (!bActive)
        return;
    // The flags come from the content kind, so an army, for instance, gives 'DLED' false and
    // 'VMEF' true whatever they were before.
    const uint32_t uTipo = m_ContextInfo.tipoContenido;
    Activar(kDLED, uTipo == CONTENIDO_EDIFICIOS_PROVINCIA);
    Activar(kVMEF, uTipo == CONTENIDO_BATALLONES_EDIFICIO || uTipo == CONTENIDO_BARCOS_EDIFICIO ||
                       uTipo == CONTENIDO_EJERCITO);
    bool bNombre = false;
    if (uTipo == CONTENIDO_EJERCITO)
    {
        const svcGestorMilitar* pMilitar = m_Militar.Get();
        const CEjercito* pEjercito =
            pMilitar != nullptr ? pMilitar->GetEjercito(m_ContextInfo.uIDObjContext) : nullptr;
        // The name box is for the viewing player's own army: when player 1 looks at an army of
        // player 3, bNombre stays false.
        bNombre = pEjercito != nullptr && pEjercito->GetIDJugador() == m_ContextInfo.uIDJugador;
    }
    Activar(kEBNI, bNombre);
}

void CUIC_DlgContenidoPoliticoMilitar::Resume()
{
    CUIC_Dialogo::Resume();
    if (m_pBotonOficial != nullptr)
        m_pBotonOficial->Resume();
}

void CUIC_DlgContenidoPoliticoMilitar::Suspend()
{
    CUIC_Dialogo::Suspend();
    if (m_pBotonOficial != nullptr)
        m_pBotonOficial->Suspend();
}

// The groups of messages that return early are used up here; focus gain and icon notifications are
// handled and then still reach the base dialog.
void CUIC_DlgContenidoPoliticoMilitar::OnChildMessage(sUIMsg& msg)
{
    // Drags and right clicks become the panel's own messages; the viewers' own stay here.
    if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_BEGINLDRAG || msg.uMsg == MSG_GAME_VISOR_MATRIZ_ENDLDRAG ||
        msg.uMsg == MSG_GAME_VISOR_MATRIZ_RRELEASE)
    {
        // Empty slots have no record in m_Info, so a drag or click on them has no unit to report.
        if (msg.uSender == kVMEH)
            return;
        // A second drag start while one is running matches none of these branches and is swallowed
        // by the return below.
        if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_BEGINLDRAG && !m_bDragActivo)
            Arrastre(msg, false);
        else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_ENDLDRAG)
            Arrastre(msg, true);
        else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_RRELEASE)
            ClickDerecho(msg);
        return;
    }
    if (msg.uMsg == MSG_EDITBOX_LOSE_FOCUS && msg.uSender == kEBNI &&
        m_ContextInfo.tipoContenido == CONTENIDO_EJERCITO)
    {
        RenombrarEjercito();
        return;
    }
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && (msg.uSender == kDLED || msg.uSender == kICOF))
    {
        BotonSoltado(msg);
        return;
    }
    if (msg.uMsg == MSG_EDITBOX_GAIN_FOCUS && msg.uSender == kEBNI)
        OnNombreGainFocus();
    else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_SELECT && msg.uSender != kVMEH)
        OnVisorSelect(msg);
    else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_UNSELECT && msg.uSender != kVMEH)
        OnVisorUnselect(msg);
    CUIC_Dialogo::OnChildMessage(msg);
}
