// CUIC_VentanaOrganizacionEjercitos: loading two armies, the drags between their viewers and the campaign's
// answers shown.
#include "campaign_screens/dialogs/UIC_VentanaOrganizacionEjercitos.h"

#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
// VEDR and VEDE are the control ids of the two viewers that hold battalions, VDRS and VDES those
// of the viewers that hold free places. OnChildMessage tells the armies apart by these ids.
constexpr uint32_t kVEDR = FourCC("VEDR");
constexpr uint32_t kVEDE = FourCC("VEDE");
constexpr uint32_t kVDRS = FourCC("VDRS");
constexpr uint32_t kVDES = FourCC("VDES");
// Text controls: TORG and TDST take the commanders' names, PORG and PDST the provinces, in both
// pairs first for the dragged-from army and then for the other.
constexpr uint32_t kTORG = FourCC("TORG");
constexpr uint32_t kTDST = FourCC("TDST");
constexpr uint32_t kPORG = FourCC("PORG");
constexpr uint32_t kPDST = FourCC("PDST");

// Builds a style name by plain joining: "DEFAULT_TROPA" and "_BTN_NORMAL" give
// "DEFAULT_TROPA_BTN_NORMAL". An empty base leaves the bare suffix, so callers test the result
// with UIStyleExists before they use it.
StrHandle ConOrganizacion(const StrHandle& hBase, const char* pszSufijo)
{
    return StrHandle(std::string(hBase.Text()) + pszSufijo);
}

// pEstado must not be null; the callers test it first. A battalion without a record gives
// UINT32_MAX, which goes on to svcDefTropas as the index.
uint32_t IdxDef(const svcEstadoJuego* pEstado, uint32_t uIDBatallon)
{
    const SBatallon* p = pEstado->GetBatallon(uIDBatallon);
    return p != nullptr ? p->uIdxIDDef : UINT32_MAX;
}
} // namespace

CUIC_VentanaOrganizacionEjercitos::CUIC_VentanaOrganizacionEjercitos(CProc* pParent) : CUIC_Dialogo(pParent) {}

CUIC_VentanaOrganizacionEjercitos::~CUIC_VentanaOrganizacionEjercitos() = default;

// Follows the path pszClave, OFICIAL, INIT_POS. If one of these is absent the result is false and
// pos keeps its old values; if just X or Y is absent, that coordinate becomes 0.
bool CUIC_VentanaOrganizacionEjercitos::LeerPosOficial(const CSBNode& params, const char* pszClave,
                                                       int32_t (&pos)[2]) const
{
    const CSBNode oficial = params.GetChild(pszClave).GetChild("OFICIAL");
    if (!params.HasKey(pszClave) || !params.GetChild(pszClave).HasKey("OFICIAL") || !oficial.HasKey("INIT_POS"))
        return false;
    const CSBNode posicion = oficial.GetChild("INIT_POS");
    pos[0] = posicion.GetChild("X").GetInt(0);
    pos[1] = posicion.GetChild("Y").GetInt(0);
    return true;
}

bool CUIC_VentanaOrganizacionEjercitos::Start(const CSBNode& params)
{
    // These resets come before the base Start, so that a start that fails leaves no icon pointer,
    // loaded army or drag that Stop or a later message could act on.
    m_EjerDrag.oficial.pOficial = m_EjerDest.oficial.pOficial = nullptr;
    m_bSetEjercitos = false;
    m_InfoDrag.bDragActive = false;
    if (!CUIC_Dialogo::Start(params))
        return false;
    // The chain stops at the first failure. The pool has to be ready before SetEjercitos, since
    // commander and battalion icons are both taken from it.
    const bool bOk = m_IconsPool.Init(16, 4) && LeerPosOficial(params, "EJERCITO_DRAG", m_EjerDrag.initPosOficial) &&
                     LeerPosOficial(params, "EJERCITO_DEST", m_EjerDest.initPosOficial) &&
                     params.HasKey("WRAPTEXT_NAME_PARAMS") &&
                     ReadWrapTextParams(params.GetChild("WRAPTEXT_NAME_PARAMS"), m_WrapTextNameParams);
    // The base dialog has already started at this point, so it must be stopped again before
    // failure is reported.
    if (!bOk)
        Stop();
    return bOk;
}

// The armies are emptied before the base Stop. Passing false makes the cleanup run without the
// viewers and hands false on to the Release of the icons.
void CUIC_VentanaOrganizacionEjercitos::Stop()
{
    if (IsInit())
        LimpiarEjercitos(false);
    CUIC_Dialogo::Stop();
}

CUIC_VisorMatrizCtrls* CUIC_VentanaOrganizacionEjercitos::Visor(uint32_t uId) const
{
    // The cast gives null when the control is not a matrix viewer, so whoever uses the result has
    // to test it.
    return dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(uId));
}

void CUIC_VentanaOrganizacionEjercitos::Sonar(const char* pszNombre) const
{
    if (IUISound* pSound = GetUIPorts().pSound; pSound != nullptr)
        pSound->Play(StrHandle(pszNombre), 1.0f);
}

// Takes the pointer by reference and nulls it, so a second call for the same field does nothing.
// Release must come before Free, because afterwards the pool may hand the slot to another icon.
// The Contains test keeps an icon the pool does not own from being freed into it.
void CUIC_VentanaOrganizacionEjercitos::DevolverIcono(CBatallonIconVisorMatrizObj*& pIcon, bool bKill)
{
    if (pIcon == nullptr)
        return;
    pIcon->Release(bKill);
    if (m_IconsPool.Contains(pIcon))
        m_IconsPool.Free(pIcon);
    pIcon = nullptr;
}

// Loads in a fixed order: old content out, commanders and battalions, free places, texts, and last
// the window is shown. The free places come after the armies because their number depends on the
// commander that RellenarEjercito stores.
bool CUIC_VentanaOrganizacionEjercitos::SetEjercitos(uint32_t uIDEjercitoDrag, uint32_t uIDEjercitoDest)
{
    LimpiarEjercitos(true);
    // Set before loading, not after: LimpiarEjercitos returns at once while this is false, so a
    // load that fails halfway would otherwise keep its icons. SetActive needs it too, to show the
    // commanders.
    m_bSetEjercitos = true;
    bool bOk = RellenarEjercito(m_EjerDrag, uIDEjercitoDrag, Visor(kVEDR));
    // After a failure the remaining loading steps are skipped, but the texts below are still
    // written; a commander id left at 0 then blanks its name.
    bOk = bOk && RellenarEjercito(m_EjerDest, uIDEjercitoDest, Visor(kVEDE));
    bOk = bOk && RellenarHuecos(m_EjerDrag, Visor(kVDRS));
    bOk = bOk && RellenarHuecos(m_EjerDest, Visor(kVDES));
    TextoOficial(m_EjerDrag.oficial.uIDOficial, kTORG);
    TextoOficial(m_EjerDest.oficial.uIDOficial, kTDST);
    TextoProvincia(uIDEjercitoDrag, kPORG);
    TextoProvincia(uIDEjercitoDest, kPDST);
    if (!bOk)
    {
        LimpiarEjercitos(true);
        return false;
    }
    SetActive(true);
    for (uint32_t uId : {kVEDR, kVEDE})
        if (CUIC_VisorMatrizCtrls* pVisor = Visor(uId))
            pVisor->ResetHover();
    return true;
}

// The commander stands outside the grid with an icon of his own, so he is left out of the
// battalion list: with battalions 5, 7 and 9 and uIDMando 7, the viewer gets 5 and 9. On false,
// what was already created stays in info, and SetEjercitos clears it.
bool CUIC_VentanaOrganizacionEjercitos::RellenarEjercito(sInfoEjercito& info, uint32_t uIDEjercito,
                                                         CUIC_VisorMatrizCtrls* pVisor)
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    const SEjercito* pRegistro = pEstado != nullptr ? pEstado->GetEjercito(uIDEjercito) : nullptr;
    if (pRegistro == nullptr || pVisor == nullptr)
        return false;
    info.uIDEjercito = uIDEjercito;
    if (!CrearOficial(pRegistro->uIDMando, info.oficial, info.initPosOficial, pVisor))
        return false;
    for (uint32_t uID : pRegistro->setBatallones)
    {
        if (uID == pRegistro->uIDMando)
            continue;
        sInfoBatallon batallon;
        if (!CrearBatallon(uID, batallon, pVisor))
            return false;
        info.batallones.push_back(batallon);
    }
    return true;
}

// Creates the commander's icon, which this window places and layers itself instead of adding it to
// a viewer. pVisor is read without a test, so the caller must have checked it.
bool CUIC_VentanaOrganizacionEjercitos::CrearOficial(uint32_t uIDBatallon, sInfoOficial& oficial,
                                                     const int32_t (&pos)[2], const CUIC_VisorMatrizCtrls* pVisor)
{
    oficial.pOficial = m_IconsPool.Alloc();
    if (oficial.pOficial == nullptr)
        return false;
    const svcEstadoJuego* pEstado = m_Estado.Get();
    StrHandle hImagen;
    if (m_DefTropas.Get() != nullptr && pEstado != nullptr)
        hImagen =
            ConOrganizacion(m_DefTropas.Get()->GetTexturaBoton(IdxDef(pEstado, uIDBatallon)), "_IMG_NORMAL");
    // Covers a missing service, where hImagen is still empty, as well as a troop definition
    // without a bitmap of its own.
    if (!UIStyleExists(UI_STYLE_BITMAP, hImagen))
        hImagen = StrHandle("DEFAULT_TROPA_IMG_NORMAL");
    oficial.pOficial->SetServicios({m_Militar.Get(), m_Diplomacia.Get(), pEstado});
    if (!oficial.pOficial->Init(this, uIDBatallon, hImagen, StrHandle(), StrHandle(),
                                StrHandle("TEXT_BATALLON_NUMUNIDADES_IMG_NORMAL"), StrHandle(), StrHandle(),
                                StrHandle()))
    {
        // The icon goes back to the pool first; resetting the struct before that would lose the
        // pointer.
        DevolverIcono(oficial.pOficial, true);
        oficial = {};
        return false;
    }
    // The configured place is relative to the dialog: a dialog at (100, 50) with pos (20, 30) puts
    // the icon at (120, 80). It is worked out here at loading time, from the position the dialog
    // has then.
    oficial.pOficial->SetPosition(GetX() + pos[0], GetY() + pos[1]);
    oficial.pOficial->SetState(CIconVisorMatrizObj::STATE_NORMAL);
    if (m_pVentana != nullptr)
        oficial.pOficial->SetLayer(m_pVentana->GetLayer());
    oficial.pOficial->SetPriority(pVisor->GetDragInfo().basePriority);
    // Stored last, so a nonzero id means a finished icon. RellenarHuecos and TextoOficial read it
    // afterwards.
    oficial.uIDOficial = uIDBatallon;
    return true;
}

// Fills batallon after Init has succeeded; on false the caller's struct is untouched and the
// viewer has received nothing.
bool CUIC_VentanaOrganizacionEjercitos::CrearBatallon(uint32_t uIDBatallon, sInfoBatallon& batallon,
                                                      CUIC_VisorMatrizCtrls* pVisor)
{
    CBatallonIconVisorMatrizObj* pIcon = m_IconsPool.Alloc();
    if (pIcon == nullptr)
        return false;
    const svcEstadoJuego* pEstado = m_Estado.Get();
    StrHandle hBase;
    if (m_DefTropas.Get() != nullptr && pEstado != nullptr)
        hBase = m_DefTropas.Get()->GetTexturaBoton(IdxDef(pEstado, uIDBatallon));
    // Both bitmaps must exist, or both are replaced. This keeps the normal and the selected image
    // of one icon from coming from different sets.
    if (!UIStyleExists(UI_STYLE_BITMAP, ConOrganizacion(hBase, "_BTN_NORMAL")) ||
        !UIStyleExists(UI_STYLE_BITMAP, ConOrganizacion(hBase, "_BTN_SELECCIONADO")))
        hBase = StrHandle("DEFAULT_TROPA");
    pIcon->SetServicios({m_Militar.Get(), m_Diplomacia.Get(), pEstado});
    if (!pIcon->Init(this, uIDBatallon, ConOrganizacion(hBase, "_BTN_NORMAL"),
                     ConOrganizacion(hBase, "_BTN_SELECCIONADO"), StrHandle(),
                     StrHandle("TEXT_BATALLON_NUMUNIDADES_BTN_NORMAL"),
                     StrHandle("TEXT_BATALLON_NUMUNIDADES_BTN_SELECCIONADO"), StrHandle(), StrHandle()))
    {
        DevolverIcono(pIcon, false);
        return false;
    }
    batallon.uIDBatallon = uIDBatallon;
    batallon.pIcon = pIcon;
    // This key is how the viewer names the cell in its messages, and RemoveObj needs it as well.
    // It belongs to this viewer, so moving the icon to another one means storing a new key.
    batallon.uIDVisorKey = pVisor->AddObj(pIcon);
    pIcon->SetState(CIconVisorMatrizObj::STATE_NORMAL);
    return true;
}

// The number of places is GetMaxTropas of the commander's definition: a result of 3 adds three
// empty cells. With 0, or without the services, the army simply shows none and loading goes on,
// even if the viewer is missing.
bool CUIC_VentanaOrganizacionEjercitos::RellenarHuecos(sInfoEjercito& info, CUIC_VisorMatrizCtrls* pVisor)
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    const uint32_t uPlazas = m_DefTropas.Get() != nullptr && pEstado != nullptr
                                 ? m_DefTropas.Get()->GetMaxTropas(IdxDef(pEstado, info.oficial.uIDOficial))
                                 : 0;
    if (uPlazas < 1)
        return true;
    if (pVisor == nullptr)
        return false;
    const StrHandle hHueco("DEFAULT_SLOT_IMG_NORMAL");
    const StrHandle hVacia;
    for (uint32_t u = 0; u < uPlazas; ++u)
    {
        // Unlike the battalion icons, these come from new and not from the pool; LimpiarEjercito
        // deletes them.
        auto* pHueco = new CIconVisorMatrizObj();
        if (!pHueco->InitWithState(this, &hHueco, nullptr, nullptr, nullptr, &hVacia, CIconVisorMatrizObj::STATE_NONE))
        {
            // The cell is not yet in info.slots, so the general cleanup would not find it and it
            // has to be deleted here.
            pHueco->Release(true);
            delete pHueco;
            return false;
        }
        info.slots.push_back({pVisor->AddObj(pHueco), pHueco});
        pHueco->SetState(CIconVisorMatrizObj::STATE_NORMAL);
    }
    return true;
}

void CUIC_VentanaOrganizacionEjercitos::TextoOficial(uint32_t uIDOficial, uint32_t uIdTexto)
{
    CUIC* pTexto = GetControl(uIdTexto);
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    if (uIDOficial == 0 || pMilitar == nullptr)
    {
        // The control is touched only when ShowTextIn reports success. Without a commander or the
        // military service, the old name is overwritten with a space and the control hidden; the
        // branch below activates it again.
        if (ShowTextIn(pTexto, StrHandle(" ")))
            pTexto->SetActive(false);
        return;
    }
    // Names come from save records: shown as they stand, never read as a format.
    if (ShowTextIn(pTexto, pMilitar->GetNombreCompletoEfectivo(uIDOficial, 0)))
        pTexto->SetActive(true);
}

// The province's definition id completes a text key: an id "X" gives "LTEXT_PROVINCIA_X". If the
// control, the army or the map data is missing, the text stays as it was.
void CUIC_VentanaOrganizacionEjercitos::TextoProvincia(uint32_t uIDEjercito, uint32_t uIdTexto)
{
    CUIC* pTexto = GetControl(uIdTexto);
    const svcEstadoJuego* pEstado = m_Estado.Get();
    const SEjercito* pRegistro = pEstado != nullptr ? pEstado->GetEjercito(uIDEjercito) : nullptr;
    const CDatosMapaGestion* pMapa = pEstado != nullptr ? pEstado->GetDatosMapaGestion() : nullptr;
    if (pTexto == nullptr || pRegistro == nullptr || pMapa == nullptr)
        return;
    ShowTextIn(pTexto, StrHandle(std::string("LTEXT_PROVINCIA_") +
                                 pMapa->GetIDDefProvincia(pRegistro->actProv.uIDProvincia).Text()));
}

// Empties one army. Cells leave their viewer before the icons are released or deleted, so the
// viewer does not keep pointers to objects that are gone. Null viewers skip that step.
void CUIC_VentanaOrganizacionEjercitos::LimpiarEjercito(sInfoEjercito& info, CUIC_VisorMatrizCtrls* pVisor,
                                                        CUIC_VisorMatrizCtrls* pVisorSlots, bool bRelease)
{
    // uIDEjercito keeps its old value; Ejercito and the public id getters therefore check
    // m_bSetEjercitos before they use it.
    info.oficial.uIDOficial = 0;
    if (bRelease && info.oficial.pOficial != nullptr)
        info.oficial.pOficial->SetVisible(false);
    DevolverIcono(info.oficial.pOficial, bRelease);
    for (sInfoBatallon& batallon : info.batallones)
    {
        if (pVisor != nullptr)
            pVisor->RemoveObj(batallon.uIDVisorKey, true);
        DevolverIcono(batallon.pIcon, bRelease);
    }
    info.batallones.clear();
    for (sInfoSlot& slot : info.slots)
    {
        if (pVisorSlots != nullptr)
            pVisorSlots->RemoveObj(slot.uIDVisorKey, true);
        slot.pIcon->Release(bRelease);
        delete slot.pIcon;
    }
    info.slots.clear();
}

void CUIC_VentanaOrganizacionEjercitos::LimpiarEjercitos(bool bRelease)
{
    if (!m_bSetEjercitos)
        return;
    // On Stop the viewers may have ended already: they are then not looked up.
    LimpiarEjercito(m_EjerDrag, bRelease ? Visor(kVEDR) : nullptr, bRelease ? Visor(kVDRS) : nullptr, bRelease);
    LimpiarEjercito(m_EjerDest, bRelease ? Visor(kVEDE) : nullptr, bRelease ? Visor(kVDES) : nullptr, bRelease);
    // Cleared last, which makes a repeated call harmless: closing with a button empties the
    // window, and the later Stop finds nothing left to do.
    m_bSetEjercitos = false;
}

void CUIC_VentanaOrganizacionEjercitos::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    // Without loaded armies there is no commander icon to follow the dialog. LimpiarEjercitos
    // clears the flag, so hiding the window after a cleanup stops here.
    if (!m_bSetEjercitos)
        return;
    for (CBatallonIconVisorMatrizObj* pOficial : {m_EjerDrag.oficial.pOficial, m_EjerDest.oficial.pOficial})
        if (pOficial != nullptr)
            pOficial->SetVisible(bActive);
}

// On null, *pVisor is not written; callers start it at 0. If both armies carried the same id, the
// destination army would be found.
CUIC_VentanaOrganizacionEjercitos::sInfoEjercito* CUIC_VentanaOrganizacionEjercitos::Ejercito(uint32_t uIDEjercito,
                                                                                              uint32_t* pVisor)
{
    if (!m_bSetEjercitos)
        return nullptr;
    if (uIDEjercito == m_EjerDest.uIDEjercito)
    {
        *pVisor = kVEDE;
        return &m_EjerDest;
    }
    if (uIDEjercito == m_EjerDrag.uIDEjercito)
    {
        *pVisor = kVEDR;
        return &m_EjerDrag;
    }
    return nullptr;
}

// Gives null for the free-place viewers and other senders. It does not check whether armies are
// loaded; after a cleanup the battalion lists are empty, so searches in them find nothing.
CUIC_VentanaOrganizacionEjercitos::sInfoEjercito* CUIC_VentanaOrganizacionEjercitos::EjercitoDeVisor(uint32_t uIdVisor)
{
    return uIdVisor == kVEDE ? &m_EjerDest : uIdVisor == kVEDR ? &m_EjerDrag : nullptr;
}

namespace
{
// The result points into the vector and is invalid once an element is added or erased, so callers
// copy the entry before they change the list.
CUIC_VentanaOrganizacionEjercitos::sInfoBatallon*
Buscar(std::vector<CUIC_VentanaOrganizacionEjercitos::sInfoBatallon>& lista, uint32_t uIDBatallon)
{
    for (auto& batallon : lista)
        if (batallon.uIDBatallon == uIDBatallon)
            return &batallon;
    return nullptr;
}

// Search by viewer key, as the viewers' messages carry it. The list must be that of the army shown
// in the sending viewer.
CUIC_VentanaOrganizacionEjercitos::sInfoBatallon*
BuscarClave(std::vector<CUIC_VentanaOrganizacionEjercitos::sInfoBatallon>& lista, uint32_t uKey)
{
    for (auto& batallon : lista)
        if (batallon.uIDVisorKey == uKey)
            return &batallon;
    return nullptr;
}
} // namespace

// The list entries stay where they are and exchange contents, while the icons change cells. If
// battalion 11 is at row 0, column 2 of the first viewer and 22 at row 1, column 0 of the second,
// 22 ends at (0, 2) and 11 at (1, 0).
void CUIC_VentanaOrganizacionEjercitos::IntercambiarBatallones(uint32_t uIDEjercito1, uint32_t uIDBatallon1,
                                                               uint32_t uIDEjercito2, uint32_t uIDBatallon2)
{
    uint32_t uVisor1 = 0;
    uint32_t uVisor2 = 0;
    sInfoEjercito* pEjercito1 = Ejercito(uIDEjercito1, &uVisor1);
    sInfoEjercito* pEjercito2 = Ejercito(uIDEjercito2, &uVisor2);
    sInfoBatallon* p1 = pEjercito1 != nullptr ? Buscar(pEjercito1->batallones, uIDBatallon1) : nullptr;
    sInfoBatallon* p2 = pEjercito2 != nullptr ? Buscar(pEjercito2->batallones, uIDBatallon2) : nullptr;
    CUIC_VisorMatrizCtrls* pVisor1 = Visor(uVisor1);
    CUIC_VisorMatrizCtrls* pVisor2 = Visor(uVisor2);
    // A battalion the window does not show leaves everything as it is.
    if (p1 == nullptr || p2 == nullptr || pVisor1 == nullptr || pVisor2 == nullptr || p1 == p2)
        return;
    uint32_t uFila1 = 0;
    uint32_t uColumna1 = 0;
    uint32_t uFila2 = 0;
    uint32_t uColumna2 = 0;
    // The cells must be read before the removals, because the keys no longer lead to them
    // afterwards. Both icons are taken out before either goes into its new place.
    pVisor1->GetObjCell(p1->uIDVisorKey, &uFila1, &uColumna1);
    pVisor2->GetObjCell(p2->uIDVisorKey, &uFila2, &uColumna2);
    pVisor1->RemoveObj(p1->uIDVisorKey, false);
    pVisor2->RemoveObj(p2->uIDVisorKey, false);
    // Copies are needed since the first assignment overwrites *p1, which the second still has to
    // read. InsertObj supplies the new keys.
    const sInfoBatallon antiguo1 = *p1;
    const sInfoBatallon antiguo2 = *p2;
    *p1 = {antiguo2.uIDBatallon, pVisor1->InsertObj(antiguo2.pIcon, uFila1, uColumna1), antiguo2.pIcon};
    *p2 = {antiguo1.uIDBatallon, pVisor2->InsertObj(antiguo1.pIcon, uFila2, uColumna2), antiguo1.pIcon};
    pVisor1->ResetHover();
    pVisor2->ResetHover();
}

// Moves the same icon object across, so the pool is not involved. Unknown battalions, unknown
// armies and a move within one army change nothing.
void CUIC_VentanaOrganizacionEjercitos::InsertarBatallon(uint32_t uIDEjercitoOrigen, uint32_t uIDBatallon,
                                                         uint32_t uIDEjercitoDestino)
{
    uint32_t uVisorOrigen = 0;
    uint32_t uVisorDestino = 0;
    sInfoEjercito* pOrigen = Ejercito(uIDEjercitoOrigen, &uVisorOrigen);
    sInfoEjercito* pDestino = Ejercito(uIDEjercitoDestino, &uVisorDestino);
    sInfoBatallon* pBatallon = pOrigen != nullptr ? Buscar(pOrigen->batallones, uIDBatallon) : nullptr;
    CUIC_VisorMatrizCtrls* pVisorOrigen = Visor(uVisorOrigen);
    CUIC_VisorMatrizCtrls* pVisorDestino = Visor(uVisorDestino);
    if (pBatallon == nullptr || pDestino == nullptr || pOrigen == pDestino || pVisorOrigen == nullptr ||
        pVisorDestino == nullptr)
        return;
    // Copied because the erase below invalidates pBatallon; the icon and id are still needed for
    // the new entry.
    const sInfoBatallon movido = *pBatallon;
    pVisorOrigen->RemoveObj(movido.uIDVisorKey, true);
    // The distance from data() turns the pointer back into an index for the iterator that erase
    // wants.
    pOrigen->batallones.erase(pOrigen->batallones.begin() + (pBatallon - pOrigen->batallones.data()));
    pDestino->batallones.push_back({movido.uIDBatallon, pVisorDestino->AddObj(movido.pIcon), movido.pIcon});
    pVisorDestino->ResetHover();
    // The count leaves out the commander, who is not in batallones. Armies with 4 and 2 listed
    // battalions show 3 and 3 after one has moved from the first to the second.
    for (const sInfoEjercito* pEjercito : {pOrigen, pDestino})
        if (pEjercito->oficial.pOficial != nullptr)
            pEjercito->oficial.pOficial->SetText(StrHandle(std::to_string(pEjercito->batallones.size())));
}

// Turns the end of a drag into one message at most. The lists and viewers are left alone here;
// they change when IntercambiarBatallones or InsertarBatallon is called.
void CUIC_VentanaOrganizacionEjercitos::Soltar(const sUIMsg& msg)
{
    // The drag is copied and closed before anything is sent, so every return below leaves the
    // window ready for a new one, and a receiver that calls back does not find it still active.
    const sInfoDrag drag = m_InfoDrag;
    m_InfoDrag.bDragActive = false;
    Sonar("S_FXUI_DROP_ELEMENTO_VENTANA_INTERCAMBIO");
    // A zero means the cursor is over neither battalion viewer. A drop there, or back in the
    // viewer where the drag began, sends nothing, though the sound has already played.
    if (drag.uIDVisorSelect == 0 || drag.uIDVisorSelect == drag.uIDVisorDrag)
        return;
    sInfoEjercito* pDestino = EjercitoDeVisor(drag.uIDVisorSelect);
    const CUIC_VisorMatrizCtrls* pVisor = Visor(drag.uIDVisorSelect);
    if (pDestino == nullptr || pVisor == nullptr)
        return;
    sUIMsg salida;
    salida.uSender = m_uFliID;
    salida.Param(1) = drag.uIDEjerDrag;
    salida.Param(2) = drag.uIDBatallonDrag;
    salida.Param(3) = drag.uIDEjerDest;
    // Parameters 4 and 5 carry the drop position. Key 0 stands for free space and leads to an
    // insertion; another key names the cell under the cursor.
    const uint32_t uKey =
        pVisor->GetKeyAt(static_cast<int32_t>(msg.Param(4)), static_cast<int32_t>(msg.Param(5)));
    if (uKey != 0)
    {
        const sInfoBatallon* pDebajo = BuscarClave(pDestino->batallones, uKey);
        // A key that matches no listed battalion ends the drop without a message; it is not
        // treated as free space.
        if (pDebajo == nullptr)
            return;
        salida.uMsg = kMsgIntercambio;
        salida.Param(4) = pDebajo->uIDBatallon;
        SendMessage(salida);
        return;
    }
    // An insertion leaves the source army one battalion smaller, so the campaign's army is asked
    // first whether it can give this one up. An exchange skips this question.
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const CEjercito* pEjercito = pMilitar != nullptr ? pMilitar->GetEjercito(drag.uIDEjerDrag) : nullptr;
    if (pEjercito != nullptr && pEjercito->PuedeQuitarEfectivo(drag.uIDBatallonDrag))
    {
        salida.uMsg = kMsgInsercion;
        SendMessage(salida);
        return;
    }
    // The battalion may not leave: the viewer's own end-of-drag message is passed on with this
    // window as sender, so the receiver gets neither an exchange nor an insertion.
    sUIMsg fin = msg;
    fin.uSender = m_uFliID;
    SendMessage(fin);
}

void CUIC_VentanaOrganizacionEjercitos::OnChildMessage(sUIMsg& msg)
{
    // Relies on the viewer message numbers lying in one unbroken range from ONVISORENTER to
    // ENDLDRAG. Those from the free-place viewers are dropped, so entering one does not make it a
    // drop target.
    const bool bVisorMsg = msg.uMsg >= MSG_GAME_VISOR_MATRIZ_ONVISORENTER && msg.uMsg <= MSG_GAME_VISOR_MATRIZ_ENDLDRAG;
    if (bVisorMsg && (msg.uSender == kVDES || msg.uSender == kVDRS))
        return;
    sInfoEjercito* pEjercito = EjercitoDeVisor(msg.uSender);
    switch (msg.uMsg)
    {
    case MSG_GAME_VISOR_MATRIZ_ONVISORENTER:
        // Viewer and army are set together, so that a drop finds a matching pair. This runs
        // without a drag too, which is why the target is already known when one begins.
        m_InfoDrag.uIDVisorSelect = pEjercito != nullptr ? msg.uSender : 0;
        m_InfoDrag.uIDEjerDest = pEjercito != nullptr ? pEjercito->uIDEjercito : 0;
        return;
    case MSG_GAME_VISOR_MATRIZ_ONVISORLEAVE:
        // Just the viewer currently noted may clear the target. If entering VEDE is reported
        // before leaving VEDR, the late leave message must not wipe out the new one.
        if (msg.uSender == m_InfoDrag.uIDVisorSelect)
            m_InfoDrag.uIDVisorSelect = m_InfoDrag.uIDEjerDest = 0;
        return;
    case MSG_GAME_VISOR_MATRIZ_SELECT:
    case MSG_GAME_VISOR_MATRIZ_UNSELECT:
        if (sInfoBatallon* p = pEjercito != nullptr ? BuscarClave(pEjercito->batallones, msg.Param(1)) : nullptr)
            p->pIcon->SetState(msg.uMsg == MSG_GAME_VISOR_MATRIZ_SELECT ? CIconVisorMatrizObj::STATE_SELECT
                                                                         : CIconVisorMatrizObj::STATE_NORMAL);
        return;
    case MSG_GAME_VISOR_MATRIZ_BEGINLDRAG:
    {
        const sInfoBatallon* p = pEjercito != nullptr ? BuscarClave(pEjercito->batallones, msg.Param(1)) : nullptr;
        // A second drag is ignored while one is active, and so is one that starts on a cell
        // without a battalion; the data of the running drag stay intact.
        if (m_InfoDrag.bDragActive || p == nullptr)
            return;
        m_InfoDrag.uIDVisorDrag = msg.uSender;
        m_InfoDrag.uIDBatallonDrag = p->uIDBatallon;
        m_InfoDrag.uIDEjerDrag = pEjercito->uIDEjercito;
        m_InfoDrag.bDragActive = true;
        Sonar("S_FXUI_DRAG_ELEMENTO_VENTANA_INTERCAMBIO");
        return;
    }
    case MSG_GAME_VISOR_MATRIZ_ENDLDRAG:
        if (m_InfoDrag.bDragActive)
            Soltar(msg);
        return;
    case MSG_GAME_CLOSE_DIALOGO:
        // Close messages from other buttons end here and do not reach the base dialog.
        if (msg.Param(1) != BUTTON_ACEPTAR && msg.Param(1) != BUTTON_CANCELAR)
            return;
        // The icons are given back before the base dialog handles the closing.
        LimpiarEjercitos(true);
        break;
    default:
        break;
    }
    // Viewer messages stay in this window, including those without a case of their own above; the
    // rest go on to the base dialog.
    if (!bVisorMsg)
        CUIC_Dialogo::OnChildMessage(msg);
}
