// CUIC_DlgContenidoPoliticoMilitar: showing a content, filling and emptying its viewers, and the drags and
// right clicks it reports.
#include "campaign_screens/panels/UIC_DlgContenidoPoliticoMilitar.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/panels/OrdenContenido.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
// Fills the viewers from the campaign and empties them again. A Show method returns early for
// content already shown; otherwise it clears the old content, switches the viewer, records the new
// context and fills, and Mostrado then marks and activates the result. The context has to be
// stored before filling, because Rellenar, CapacidadHuecos and ClearIconos read the kind or the
// object from it. Each unit icon comes from a pool and gets a record in m_Info, which later serves
// drags, clicks and removal. A failed first fill leaves no icons and an empty context.
constexpr uint32_t kIconosDLED = FourCC("DLED");
constexpr uint32_t kIconosVMEF = FourCC("VMEF");
constexpr uint32_t kIconosVMEH = FourCC("VMEH");
constexpr uint32_t kIconosVMBA = FourCC("VMBA");
constexpr uint32_t kIconosICOF = FourCC("ICOF");
constexpr uint32_t kMsgInicioArrastre = 75;
constexpr uint32_t kMsgFinArrastre = 76;
constexpr uint32_t kMsgClickDerecho = 77;

// Picture names are a base key plus a suffix: DEFAULT_TROPA with _BTN_NORMAL gives
// DEFAULT_TROPA_BTN_NORMAL.
StrHandle ConIconos(const StrHandle& hBase, const char* pszSufijo)
{
    return StrHandle(std::string(hBase.Text()) + pszSufijo);
}

// Kinds 2 and 4 share the battalion icon pool and are the ones that get pictures for empty slots.
bool EsBatallones(uint32_t uTipo)
{
    return uTipo == CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_BATALLONES_EDIFICIO ||
           uTipo == CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EJERCITO;
}
} // namespace

bool CUIC_DlgContenidoPoliticoMilitar::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    // The base dialog has already started at this point, so a pool that fails is undone through
    // Stop before false is returned.
    if (!m_IconsEdiPool.Init(16, 4) || !m_IconsBatPool.Init(16, 4) || !m_IconsBarPool.Init(16, 4) ||
        !m_IconsBarAcPool.Init(16, 4))
    {
        Stop();
        return false;
    }
    m_uIDActVisor = 0;
    m_bDragActivo = false;
    m_uIDDrag = 0;
    m_ContextInfo = {};
    m_uIDFlotaDesembarco = m_uIDEjercitoDesembarco = 0;
    return true;
}

void CUIC_DlgContenidoPoliticoMilitar::Stop()
{
    // Must run while the content kind is still set, since the kind selects the pool that each icon
    // goes back to. With CONTENIDO_NINGUNO, DevolverIcono would refuse them all, and the officer
    // button's pointer would be kept.
    ClearIconos(false);
    m_ContextInfo.tipoContenido = CONTENIDO_NINGUNO;
    CUIC_Dialogo::Stop();
}

SServiciosCeldaEfectivo CUIC_DlgContenidoPoliticoMilitar::ServiciosCelda() const
{
    return {m_Militar.Get(), m_Diplomacia.Get(), m_Estado.Get()};
}

// The marker flag takes no part in the comparison. While an army is being dragged off a ship the
// kind is CONTENIDO_DESEMBARCO, so even the same fleet does not count as already shown.
bool CUIC_DlgContenidoPoliticoMilitar::MismoContenido(uint32_t uTipo, uint32_t uIDObj,
                                                      uint32_t uIDJugador) const
{
    return m_ContextInfo.tipoContenido == uTipo && m_ContextInfo.uIDObjContext == uIDObj &&
           m_ContextInfo.uIDJugador == uIDJugador;
}

void CUIC_DlgContenidoPoliticoMilitar::Mostrado(uint32_t uTipo, uint32_t uIDObj, uint32_t uIDJugador,
                                                const StrHandle& hTitulo)
{
    m_ContextInfo.uIDJugador = uIDJugador;
    m_ContextInfo.tipoContenido = uTipo;
    m_ContextInfo.uIDObjContext = uIDObj;
    // With kind and id already stored, SetObjSelect would take a flag left at true for a repeated
    // request and skip the marker; false here makes the call below go through.
    m_ContextInfo.bObjSelect = false;
    SetObjSelect(uTipo, uIDObj, true);
    SetTitulo(hTitulo);
    // Comes after the context is stored, because SetActive reads the kind, object and player to
    // choose the viewer and to decide on the name box.
    SetActive(true);
}

bool CUIC_DlgContenidoPoliticoMilitar::ShowEdificiosProvincia(uint32_t uIDProvincia, uint32_t uIDJugador)
{
    if (MismoContenido(CONTENIDO_EDIFICIOS_PROVINCIA, uIDProvincia, uIDJugador))
        return true;
    ClearContenido();
    // The overload without parameters reads these two fields. The kind stays CONTENIDO_NINGUNO
    // until Mostrado, so a province that cannot be shown is never recorded as the content.
    m_ContextInfo.uIDJugador = uIDJugador;
    m_ContextInfo.uIDObjContext = uIDProvincia;
    if (!ShowEdificiosProvincia())
    {
        ClearIconos(true);
        m_ContextInfo = {};
        return false;
    }
    Mostrado(CONTENIDO_EDIFICIOS_PROVINCIA, uIDProvincia, uIDJugador, StrHandle());
    return true;
}

// Buildings and groups answer in different containers, an id set and a linked list; both are
// flattened in their own iteration order, which OrdenarContenido then keeps within a type. Unit
// kind 1 asks for ships and 0 for battalions. Without the military service the result is empty,
// which the callers cannot tell from an object holding no units.
std::vector<uint32_t> CUIC_DlgContenidoPoliticoMilitar::EfectivosDe(uint32_t uTipo, uint32_t uIDObj) const
{
    std::vector<uint32_t> efectivos;
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    if (pMilitar == nullptr)
        return efectivos;
    if (uTipo == CONTENIDO_BATALLONES_EDIFICIO || uTipo == CONTENIDO_BARCOS_EDIFICIO)
    {
        CIdSet alojados;
        pMilitar->GetEfectivosAlojados(uIDObj, uTipo == CONTENIDO_BARCOS_EDIFICIO ? 1 : 0, alojados);
        efectivos.assign(alojados.begin(), alojados.end());
        return efectivos;
    }
    CKeyedPoolList lista(true);
    pMilitar->GetEfectivosDe(uTipo == CONTENIDO_FLOTA ? 1 : 0, uIDObj, lista);
    for (const CKeyedPoolList::SNode* p = lista.GetFirst(); p != nullptr; p = p->m_pNext)
        efectivos.push_back(p->m_data);
    return efectivos;
}

// Gives the whole capacity, not the room left: with a limit of 12 and 5 battalions, 'VMEH' gets 12
// slot pictures and 'VMEF' gets 5 icons. A missing service or building gives 0, and so does an
// army without a commander.
uint32_t CUIC_DlgContenidoPoliticoMilitar::CapacidadHuecos() const
{
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    if (m_ContextInfo.tipoContenido == CONTENIDO_BATALLONES_EDIFICIO)
    {
        const svcMapaGestion* pMapa = m_Mapa.Get();
        const CEdificio* pEdificio =
            pMapa != nullptr ? pMapa->GetEdificio(m_ContextInfo.uIDObjContext) : nullptr;
        const CEvaluadorReglas* pReglas = m_Reglas.Get();
        return pEdificio != nullptr && pReglas != nullptr
                   ? pReglas->GetCapacidadCuartel(pEdificio->GetIdxIDDef())
                   : 0;
    }
    if (m_ContextInfo.tipoContenido == CONTENIDO_EJERCITO && pMilitar != nullptr &&
        m_DefTropas.Get() != nullptr)
    {
        // The definition index is fetched first but used only when the army has a commander's id.
        const uint32_t uIdxMando = pMilitar->GetIdxDefMandoDeEjercito(m_ContextInfo.uIDObjContext);
        return pMilitar->GetIDMandoDeEjercito(m_ContextInfo.uIDObjContext) != 0
                   ? m_DefTropas.Get()->GetMaxTropas(uIdxMando)
                   : 0;
    }
    return 0;
}

bool CUIC_DlgContenidoPoliticoMilitar::Rellenar()
{
    const uint32_t uTipo = m_ContextInfo.tipoContenido;
    auto* pVisor = dynamic_cast<CUIC_VisorMatrizCtrls*>(
        GetControl(uTipo == CONTENIDO_FLOTA ? kIconosVMBA : kIconosVMEF));
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    if (pVisor == nullptr || pMilitar == nullptr)
        return false;
    // The military service numbers units by kind, 1 for ships and 0 for battalions, unlike the
    // content kinds of this panel.
    const uint32_t uTipoEfectivo = uTipo == CONTENIDO_BARCOS_EDIFICIO || uTipo == CONTENIDO_FLOTA ? 1 : 0;
    const std::vector<uint32_t> orden = OrdenarContenido(
        EfectivosDe(uTipo, m_ContextInfo.uIDObjContext), uTipo,
        [pMilitar, uTipoEfectivo](uint32_t uID) { return pMilitar->GetTipoEfectivo(uID, uTipoEfectivo); });
    bool bOk = AddIconos(pVisor, orden, uTipo);
    // Slots are added after the icons and only for battalions. If 'VMEH' is missing while the
    // capacity is above 0, AddHuecos fails and the whole fill counts as failed.
    if (bOk && EsBatallones(uTipo))
        bOk = AddHuecos(dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIconosVMEH)), CapacidadHuecos());
    // Removes the icons added before the failure. The context must still hold the kind here, so
    // callers reset it only after this method returns.
    if (!bOk)
        ClearIconos(true);
    return bOk;
}

bool CUIC_DlgContenidoPoliticoMilitar::ShowGuarnicionEdificio(uint32_t uIDEdificio, uint32_t uIDJugador)
{
    if (MismoContenido(CONTENIDO_BATALLONES_EDIFICIO, uIDEdificio, uIDJugador))
        return true;
    ClearContenido();
    // The switch precedes the fill because ClearIconos finds the viewer to empty through
    // m_uIDActVisor; a failed fill would otherwise be removed from the wrong one.
    SetVisorActivo(kIconosVMEF);
    const svcMapaGestion* pMapa = m_Mapa.Get();
    const CEdificio* pEdificio = pMapa != nullptr ? pMapa->GetEdificio(uIDEdificio) : nullptr;
    m_ContextInfo = {uIDJugador, uIDEdificio, CONTENIDO_BATALLONES_EDIFICIO, false};
    if (pEdificio == nullptr || !Rellenar())
    {
        m_ContextInfo = {};
        return false;
    }
    Mostrado(CONTENIDO_BATALLONES_EDIFICIO, uIDEdificio, uIDJugador, pEdificio->GetNombreDef());
    return true;
}

bool CUIC_DlgContenidoPoliticoMilitar::ShowBarcosPuerto(uint32_t uIDEdificio, uint32_t uIDJugador)
{
    if (MismoContenido(CONTENIDO_BARCOS_EDIFICIO, uIDEdificio, uIDJugador))
        return true;
    ClearContenido();
    // Moored ships use the same grid as battalions, but their icons come from m_IconsBarAcPool and
    // no slot pictures are added.
    SetVisorActivo(kIconosVMEF);
    const svcMapaGestion* pMapa = m_Mapa.Get();
    const CEdificio* pEdificio = pMapa != nullptr ? pMapa->GetEdificio(uIDEdificio) : nullptr;
    m_ContextInfo = {uIDJugador, uIDEdificio, CONTENIDO_BARCOS_EDIFICIO, false};
    if (pEdificio == nullptr || !Rellenar())
    {
        m_ContextInfo = {};
        return false;
    }
    Mostrado(CONTENIDO_BARCOS_EDIFICIO, uIDEdificio, uIDJugador, pEdificio->GetNombreDef());
    return true;
}

bool CUIC_DlgContenidoPoliticoMilitar::ShowEjercito(uint32_t uIDEjercito, uint32_t uIDJugador)
{
    if (MismoContenido(CONTENIDO_EJERCITO, uIDEjercito, uIDJugador))
        return true;
    ClearContenido();
    SetVisorActivo(kIconosVMEF);
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const CEjercito* pEjercito = pMilitar != nullptr ? pMilitar->GetEjercito(uIDEjercito) : nullptr;
    m_ContextInfo = {uIDJugador, uIDEjercito, CONTENIDO_EJERCITO, false};
    if (pEjercito == nullptr || !Rellenar())
    {
        m_ContextInfo = {};
        return false;
    }
    // The button is made once the context names the army, and before Mostrado, whose SetActive
    // then covers the button as well.
    RehacerBotonOficial();
    Mostrado(CONTENIDO_EJERCITO, uIDEjercito, uIDJugador, pEjercito->GetNombreCompleto());
    // Comes last because RefreshNombre takes the army from the recorded context and writes its
    // name into the box that Mostrado has just switched on or off.
    RefreshNombre();
    return true;
}

bool CUIC_DlgContenidoPoliticoMilitar::ShowFlota(uint32_t uIDFlota, uint32_t uIDJugador)
{
    if (MismoContenido(CONTENIDO_FLOTA, uIDFlota, uIDJugador))
        return true;
    ClearContenido();
    // A fleet has its own viewer, and Rellenar picks the same one from the kind; the two choices
    // have to agree, or icons would be added to one viewer and removed from another.
    SetVisorActivo(kIconosVMBA);
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const CAgrupacionMilitar* pFlota = pMilitar != nullptr ? pMilitar->GetAgrupacion(1, uIDFlota) : nullptr;
    m_ContextInfo = {uIDJugador, uIDFlota, CONTENIDO_FLOTA, false};
    if (pFlota == nullptr || !Rellenar())
    {
        m_ContextInfo = {};
        return false;
    }
    Mostrado(CONTENIDO_FLOTA, uIDFlota, uIDJugador, pFlota->GetNombreCompleto());
    return true;
}

// Reads the units again without going through the Show methods, which would return at once for the
// same content. The context is kept, so player, object and map marker stay as they were. The flag
// is not used.
void CUIC_DlgContenidoPoliticoMilitar::Refresh(bool /*bFlag*/)
{
    const uint32_t uTipo = m_ContextInfo.tipoContenido;
    if (uTipo == CONTENIDO_NINGUNO)
        return;
    if (uTipo == CONTENIDO_EDIFICIOS_PROVINCIA)
    {
        SetVisorActivo(kIconosDLED);
        ShowEdificiosProvincia();
        return;
    }
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const svcMapaGestion* pMapa = m_Mapa.Get();
    const uint32_t uID = m_ContextInfo.uIDObjContext;
    bool bExiste = false;
    if (uTipo == CONTENIDO_EJERCITO)
        bExiste = pMilitar != nullptr && pMilitar->GetEjercito(uID) != nullptr;
    else if (uTipo == CONTENIDO_FLOTA)
        bExiste = pMilitar != nullptr && pMilitar->GetAgrupacion(1, uID) != nullptr;
    else
        bExiste = pMapa != nullptr && pMapa->GetEdificio(uID) != nullptr;
    if (!bExiste)
    {
        ClearContenido();
        return;
    }
    // For an army this also kills the commander's button, which is why it is made again below.
    ClearIconos(true);
    Rellenar();
    if (uTipo == CONTENIDO_EJERCITO)
    {
        RehacerBotonOficial();
        // bExiste has already established that the military service and the army are there.
        SetTitulo(pMilitar->GetEjercito(uID)->GetNombreCompleto());
    }
}

void CUIC_DlgContenidoPoliticoMilitar::ClearContenido()
{
    if (m_ContextInfo.tipoContenido == CONTENIDO_NINGUNO)
        return;
    // The kind is reset at the very end of this method, because removing the marker, the name box
    // test and ClearIconos all depend on it.
    SetObjSelect(m_ContextInfo.tipoContenido, m_ContextInfo.uIDObjContext, false);
    SetTitulo(StrHandle());
    // The name field belongs to an army's content; what is shown next brings it back when it needs it.
    if (m_ContextInfo.tipoContenido == CONTENIDO_EJERCITO)
        if (CUIC* pNombre = GetControl(FourCC("EBNI")); pNombre != nullptr)
            pNombre->SetActive(false);
    ClearIconos(true);
    m_ContextInfo.tipoContenido = CONTENIDO_NINGUNO;
}

// Rellenar has checked the viewer and the military service before calling. The first icon that
// fails ends the loop, and those already added stay in m_Info for Rellenar to clear.
bool CUIC_DlgContenidoPoliticoMilitar::AddIconos(CUIC_VisorMatrizCtrls* pVisor,
                                                 const std::vector<uint32_t>& efectivos, uint32_t uTipo)
{
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const uint32_t uTipoEfectivo = uTipo == CONTENIDO_BARCOS_EDIFICIO || uTipo == CONTENIDO_FLOTA ? 1 : 0;
    for (uint32_t uID : efectivos)
    {
        const uint32_t uIdxDef = pMilitar->GetIdxIDDefEfectivo(uID, uTipoEfectivo);
        if (!AddIcono(pVisor, uID, uIdxDef, GetTexturaEfectivo(uID, uIdxDef, uTipoEfectivo),
                      pMilitar->GetNombreCompletoEfectivo(uID, uTipoEfectivo), uTipo))
            return false;
    }
    return true;
}

StrHandle CUIC_DlgContenidoPoliticoMilitar::GetTexturaEfectivo(uint32_t /*uID*/, uint32_t uIdxDef,
                                                               uint32_t uTipoEfectivo) const
{
    StrHandle hClave;
    if (uTipoEfectivo == 0 && m_DefTropas.Get() != nullptr)
        hClave = m_DefTropas.Get()->GetTexturaBoton(uIdxDef);
    else if (uTipoEfectivo == 1 && m_DefBarcos.Get() != nullptr)
        hClave = m_DefBarcos.Get()->GetTexturaBoton(uIdxDef);
    // Both the normal and the selected picture must exist for the key to be accepted; with one of
    // them missing the default key is used, so an icon does not lose its picture when its state
    // changes.
    if (hClave.Text()[0] != '\0' && UIStyleExists(UI_STYLE_BITMAP, ConIconos(hClave, "_BTN_NORMAL")) &&
        UIStyleExists(UI_STYLE_BITMAP, ConIconos(hClave, "_BTN_SELECCIONADO")))
        return hClave;
    return StrHandle(uTipoEfectivo == 0 ? "DEFAULT_TROPA" : "DEFAULT_BARCO");
}

bool CUIC_DlgContenidoPoliticoMilitar::InitBarco(CBarcoIconVisorMatrizObj& icono, uint32_t uIDBarco,
                                                 const StrHandle& hClave, const StrHandle& hTexto)
{
    // Names are built as base, state and ending, so a base K with _SMALL gives K_BTN_NORMAL_SMALL.
    // The empty picture is passed in whole, since it does not depend on the base.
    const auto registro =
        [](const StrHandle& hBase, const char* pszFin, const char* pszVacio, const StrHandle& hTip)
    {
        CIconVisorMatrizObj::sIconRecord r;
        r.hNormal = ConIconos(hBase, (std::string("_BTN_NORMAL") + pszFin).c_str());
        r.hSelect = ConIconos(hBase, (std::string("_BTN_SELECCIONADO") + pszFin).c_str());
        r.hPulsada = ConIconos(hBase, (std::string("_BTN_PULSADO") + pszFin).c_str());
        r.hVacio = StrHandle(pszVacio);
        r.hTip = hTip;
        return r;
    };
    const CIconVisorMatrizObj::sIconRecord barco = registro(hClave, "", "DEFAULT_BARCO_BTN_VACIO", hTexto);
    // Both small icons start with the ship's own key and no tip, so a place with no army on board
    // still has a complete record.
    CIconVisorMatrizObj::sIconRecord ejercitos[2] = {
        registro(hClave, "_SMALL", "DEFAULT_BARCO_BTN_VACIO_SMALL", StrHandle()),
        registro(hClave, "_SMALL", "DEFAULT_BARCO_BTN_VACIO_SMALL", StrHandle())};
    const svcEstadoJuego* pEstado = m_Estado.Get();
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const TBarco* pBarco = pEstado != nullptr ? pEstado->GetBarco(uIDBarco) : nullptr;
    // The null tests sit in the loop condition, so without the ship's record or the military
    // service the starting records are kept.
    for (size_t i = 0; pBarco != nullptr && pMilitar != nullptr && i < 2 && i < pBarco->setEjercitos.size();
         ++i)
    {
        // A carried army shows its commander's small pictures; a third one does not show.
        const uint32_t uEjercito = pBarco->setEjercitos[i];
        const uint32_t uMando = pMilitar->GetIDMandoDeEjercito(uEjercito);
        const StrHandle hMando = GetTexturaEfectivo(uMando, pMilitar->GetIdxDefMandoDeEjercito(uEjercito), 0);
        ejercitos[i] = registro(hMando, "_SMALL", "DEFAULT_BARCO_BTN_VACIO_SMALL",
                                pMilitar->GetNombreCompletoEfectivo(uMando, 0));
    }
    const sDefBarco* pDef = pBarco != nullptr && m_DefBarcos.Get() != nullptr
                                ? m_DefBarcos.Get()->GetDef(pBarco->uIdxIDDef)
                                : nullptr;
    const uint32_t uMax = pDef != nullptr ? pDef->uMaxTropas : 0;
    // The ship's definition decides how many small icons exist, and the armies on board only
    // decide their pictures. With uMaxTropas 2 and one army, the first shows the commander and the
    // second keeps the ship's key; with 0, or with 3, neither small icon is made.
    return icono.Init(this, uIDBarco, barco, uMax == 1 || uMax == 2 ? &ejercitos[0] : nullptr,
                      uMax == 2 ? &ejercitos[1] : nullptr);
}

bool CUIC_DlgContenidoPoliticoMilitar::AddIcono(CUIC_VisorMatrizCtrls* pVisor, uint32_t uID, uint32_t uIdxDef,
                                                const StrHandle& hClave, const StrHandle& hTexto,
                                                uint32_t uTipo)
{
    CIconVisorMatrizObj* pIcon = nullptr;
    bool bOk = false;
    // The pool chosen for a kind must be the one DevolverIcono uses for it, otherwise the icon
    // would not be accepted back.
    if (EsBatallones(uTipo))
    {
        CBatallonIconVisorMatrizObj* pBatallon = m_IconsBatPool.Alloc();
        pIcon = pBatallon;
        if (pBatallon != nullptr)
        {
            pBatallon->SetServicios(ServiciosCelda());
            bOk = pBatallon->Init(
                this, uID, ConIconos(hClave, "_BTN_NORMAL"), ConIconos(hClave, "_BTN_SELECCIONADO"),
                StrHandle(), StrHandle("TEXT_BATALLON_NUMUNIDADES_BTN_NORMAL"),
                StrHandle("TEXT_BATALLON_NUMUNIDADES_BTN_SELECCIONADO"), StrHandle(), hTexto);
        }
    }
    else if (uTipo == CONTENIDO_BARCOS_EDIFICIO)
    {
        // A moored ship's icon has a normal picture and no selected or pressed one, so it needs
        // neither the cell services nor InitBarco.
        pIcon = m_IconsBarAcPool.Alloc();
        const StrHandle hNormal = ConIconos(hClave, "_BTN_NORMAL");
        const StrHandle hVacia;
        bOk = pIcon != nullptr && pIcon->InitWithState(this, &hNormal, nullptr, nullptr, &hTexto, &hVacia,
                                                       CIconVisorMatrizObj::STATE_NONE);
    }
    else if (uTipo == CONTENIDO_FLOTA)
    {
        CBarcoIconVisorMatrizObj* pBarco = m_IconsBarPool.Alloc();
        pIcon = pBarco;
        if (pBarco != nullptr)
        {
            pBarco->SetServicios(ServiciosCelda());
            bOk = InitBarco(*pBarco, uID, hClave, hTexto);
        }
    }
    // Also reached with a null icon, when the pool gives none or the kind has no branch above. An
    // icon that failed to initialise is not in m_Info yet, so ClearIconos would not find it; it is
    // released and returned to its pool here.
    if (!bOk)
    {
        if (pIcon != nullptr)
        {
            pIcon->Release(true);
            DevolverIcono(pIcon, uTipo);
        }
        return false;
    }
    const uint32_t uKey = pVisor->AddObj(pIcon);
    pIcon->SetState(CIconVisorMatrizObj::STATE_NORMAL);
    // The key given by the viewer is what its notifications carry later, and FindInfo searches by
    // it. uIdxIcon receives the definition index, not a position in the list.
    m_Info.push_back({pIcon, uID, uIdxDef, uKey});
    return true;
}

void CUIC_DlgContenidoPoliticoMilitar::ClearIconos(bool bRemove)
{
    const uint32_t uTipo = m_ContextInfo.tipoContenido;
    // The building list has its own icons, and nothing was added to m_Info for it.
    if (uTipo == CONTENIDO_EDIFICIOS_PROVINCIA)
        return;
    // Without removing, the viewers are not even looked up: on Stop they may have ended already.
    auto* pVisor = bRemove && m_uIDActVisor != 0
                       ? dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(m_uIDActVisor))
                       : nullptr;
    // A drag off a ship changes the content kind but not the origin of the icons, which are still
    // nodes of the fleet's pool.
    const uint32_t uPool = uTipo == CONTENIDO_DESEMBARCO ? static_cast<uint32_t>(CONTENIDO_FLOTA) : uTipo;
    for (const sInfoIcon& info : m_Info)
    {
        // The icon leaves the viewer before its node goes back to the pool; in the other order the
        // viewer would still point at a node that may be handed out again.
        if (pVisor != nullptr)
            pVisor->RemoveObj(info.uKey, false);
        if (info.pIcon != nullptr)
        {
            info.pIcon->Release(bRemove);
            DevolverIcono(info.pIcon, uPool);
        }
    }
    m_Info.clear();
    ClearHuecos(bRemove);
    if (uTipo == CONTENIDO_EJERCITO)
    {
        // When nothing is to be removed, on Stop, the button is left to end with the dialog as its
        // child and only the pointer is dropped.
        if (bRemove && m_pBotonOficial != nullptr)
            m_pBotonOficial->Kill();
        m_pBotonOficial = nullptr;
    }
}

bool CUIC_DlgContenidoPoliticoMilitar::AddHuecos(CUIC_VisorMatrizCtrls* pVisor, uint32_t uNum)
{
    // A missing grid is acceptable only if no slots are wanted.
    if (pVisor == nullptr)
        return uNum == 0;
    const StrHandle hHueco("DEFAULT_HUECO_IMG_NORMAL");
    const StrHandle hVacia;
    for (uint32_t u = 0; u < uNum; ++u)
    {
        // Slot pictures are allocated one by one, outside the pools, and m_Huecos owns them until
        // ClearHuecos deletes them.
        auto* pHueco = new CIconVisorMatrizObj();
        if (!pHueco->InitWithState(this, &hHueco, nullptr, nullptr, nullptr, &hVacia,
                                   CIconVisorMatrizObj::STATE_NONE))
        {
            // This slot is not in m_Huecos yet, so it is freed on the spot; the earlier ones are
            // left for ClearHuecos, which Rellenar reaches through ClearIconos.
            pHueco->Release(true);
            delete pHueco;
            return false;
        }
        pHueco->SetState(CIconVisorMatrizObj::STATE_NORMAL);
        pVisor->AddObj(pHueco);
        m_Huecos.push_back(pHueco);
    }
    return true;
}

void CUIC_DlgContenidoPoliticoMilitar::ClearHuecos(bool bRemove)
{
    auto* pVisor = bRemove ? dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIconosVMEH)) : nullptr;
    while (!m_Huecos.empty())
    {
        CIconVisorMatrizObj* pHueco = m_Huecos.back();
        m_Huecos.pop_back();
        // No key is stored for a slot, so the viewer is asked for it, and this has to happen while
        // the object still exists.
        if (pVisor != nullptr)
            pVisor->RemoveObj(pVisor->GetObjKey(pHueco), false);
        pHueco->Release(bRemove);
        delete pHueco;
    }
}

void CUIC_DlgContenidoPoliticoMilitar::EnviarContenido(uint32_t uMsg, uint32_t uTipo, uint32_t uID,
                                                       uint32_t uEjercito, uint32_t uFlota, uint32_t uDebajo,
                                                       int32_t iX, int32_t iY)
{
    // Word n of the message is parameter n - 1.
    sUIMsg msg;
    // Parameters 5, 6 and 9 are not set here and keep whatever a new sUIMsg holds.
    msg.uMsg = uMsg;
    msg.uSender = m_uFliID;
    msg.Param(1) = uTipo;
    msg.Param(2) = m_ContextInfo.uIDObjContext;
    msg.Param(3) = uID;
    msg.Param(4) = uEjercito;
    msg.Param(7) = uFlota;
    msg.Param(8) = uDebajo;
    // The cast keeps the bits of a negative coordinate: -1 travels as 0xFFFFFFFF and becomes -1
    // again when cast back to int32_t.
    msg.Param(10) = static_cast<uint32_t>(iX);
    msg.Param(11) = static_cast<uint32_t>(iY);
    SendMessageIfAlive(msg);
}

// Serves both ends of a drag. Starting on a small army icon of a fleet's ship turns the content
// into CONTENIDO_DESEMBARCO and stores the army and its fleet in members; by the end of the drag
// the kind is no longer CONTENIDO_FLOTA, so the block below is skipped and the stored ids are
// reported.
void CUIC_DlgContenidoPoliticoMilitar::Arrastre(const sUIMsg& msg, bool bFin)
{
    const auto it = FindInfo(msg.Param(1));
    if (it == m_Info.end())
        return;
    const sInfoIcon info = *it;
    m_bDragActivo = !bFin;
    m_uIDDrag = bFin ? 0 : info.uIDIcon;
    const auto iX = static_cast<int32_t>(msg.Param(4));
    const auto iY = static_cast<int32_t>(msg.Param(5));
    if (m_ContextInfo.tipoContenido == CONTENIDO_FLOTA)
    {
        const auto* pBarco = dynamic_cast<const CBarcoIconVisorMatrizObj*>(info.pIcon);
        const CIconVisorMatrizObj* pFoco = pBarco != nullptr ? pBarco->GetFocus() : nullptr;
        // The null test keeps a ship without focus from matching a small icon that was never made.
        if (pFoco != nullptr && (pFoco == pBarco->GetSecondary(1) || pFoco == pBarco->GetSecondary(2)))
        {
            const svcGestorMilitar* pMilitar = m_Militar.Get();
            m_ContextInfo.tipoContenido = CONTENIDO_DESEMBARCO;
            m_uIDFlotaDesembarco =
                pMilitar != nullptr ? pMilitar->GetIDAgrupacionDeEfectivo(1, info.uIDIcon) : 0;
            m_uIDEjercitoDesembarco = pBarco->GetPartGameId(info.uIDIcon, pFoco);
            // The focused icon is asked first; if it gives 0, the army is looked up by the point
            // of the drag.
            if (m_uIDEjercitoDesembarco == 0)
                m_uIDEjercitoDesembarco = pBarco->GetIDParte(iX, iY);
        }
    }
    // Kind, army and fleet are copied before the reset below. A drag that began as kind 6 is thus
    // still reported as kind 6 at its end, while the panel is already back to kind 5 when the
    // receiver gets the message.
    const uint32_t uTipo = m_ContextInfo.tipoContenido;
    const uint32_t uEjercito = m_uIDEjercitoDesembarco;
    const uint32_t uFlota = m_uIDFlotaDesembarco;
    if (uTipo == CONTENIDO_DESEMBARCO && bFin)
    {
        m_ContextInfo.tipoContenido = CONTENIDO_FLOTA;
        m_uIDFlotaDesembarco = m_uIDEjercitoDesembarco = 0;
    }
    // Stays 0 when the current viewer is not a matrix or when no recorded icon lies under the
    // point.
    uint32_t uDebajo = 0;
    if (const auto* pVisor = dynamic_cast<const CUIC_VisorMatrizCtrls*>(GetControl(m_uIDActVisor)))
        if (const auto itDebajo = FindInfo(pVisor->GetKeyAt(iX, iY)); itDebajo != m_Info.end())
            uDebajo = itDebajo->uIDIcon;
    EnviarContenido(bFin ? kMsgFinArrastre : kMsgInicioArrastre, uTipo, info.uIDIcon, uEjercito, uFlota,
                    uDebajo, iX, iY);
}

void CUIC_DlgContenidoPoliticoMilitar::ClickDerecho(const sUIMsg& msg)
{
    const uint32_t uTipo = m_ContextInfo.tipoContenido;
    // Leaves out an empty panel, kind 0, and a drag off a ship, kind 6.
    if (uTipo < CONTENIDO_EDIFICIOS_PROVINCIA || uTipo > CONTENIDO_FLOTA)
        return;
    const auto it = FindInfo(msg.Param(1));
    if (it == m_Info.end())
        return;
    EnviarContenido(kMsgClickDerecho, uTipo, it->uIDIcon, 0, 0, 0, static_cast<int32_t>(msg.Param(4)),
                    static_cast<int32_t>(msg.Param(5)));
}

CUIC* CUIC_DlgContenidoPoliticoMilitar::CreaBotonOficial(const SBatallon& mando)
{
    CUIC_BotonTexto::sUICBotonTextoInitParams params;
    if (!CopyUIStyle(UI_STYLE_BTNTEXTO, StrHandle("VISOR_GESTION_OFICIAL_BTN"), params))
        return nullptr;
    StrHandle hClave = m_DefTropas.Get() != nullptr ? m_DefTropas.Get()->GetTexturaBoton(mando.uIdxIDDef)
                                                     : StrHandle();
    // The button wants the _IMG_ picture, not the _BTN_ ones that GetTexturaEfectivo tests, so the
    // fallback to the default is decided separately here.
    if (hClave.Text()[0] == '\0' || !UIStyleExists(UI_STYLE_BITMAP, ConIconos(hClave, "_IMG_NORMAL")))
        hClave = StrHandle("DEFAULT_TROPA");
    CUIC_Bitmap::sUICBitmapInitParams imagen;
    // Both looks get the same picture, and the button takes that picture's size. If the style
    // cannot be copied, the backgrounds and size of VISOR_GESTION_OFICIAL_BTN remain.
    if (CopyUIStyle(UI_STYLE_BITMAP, ConIconos(hClave, "_IMG_NORMAL"), imagen))
    {
        for (uint32_t uLook : {CUIC_BotonTexto::LOOK_SOLTADO, CUIC_BotonTexto::LOOK_PULSADO})
        {
            params.hFileBacks[uLook] = imagen.hFileName;
            params.iU[uLook] = imagen.iUPos;
            params.iV[uLook] = imagen.iVPos;
        }
        params.iSX = imagen.iAncho;
        params.iSY = imagen.iAlto;
    }
    params.hText = mando.hNombre;
    auto* pBoton = CreateChildControl<CUIC_BotonTexto>("UIC_BOTONTEXTO", this);
    if (pBoton == nullptr)
        return nullptr;
    // OnChildMessage recognises the button's release by this id.
    pBoton->m_uFliID = kIconosICOF;
    if (!pBoton->Init(params))
    {
        // The control is already a child of the dialog, so a failed Init must kill it and not just
        // forget it.
        pBoton->Kill();
        return nullptr;
    }
    return pBoton;
}

void CUIC_DlgContenidoPoliticoMilitar::RehacerBotonOficial()
{
    if (m_pBotonOficial != nullptr)
        m_pBotonOficial->Kill();
    // Cleared at once, so that an army without a commander's record leaves no pointer to the
    // killed button.
    m_pBotonOficial = nullptr;
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const svcEstadoJuego* pEstado = m_Estado.Get();
    const uint32_t uMando =
        pMilitar != nullptr ? pMilitar->GetIDMandoDeEjercito(m_ContextInfo.uIDObjContext) : 0;
    const SBatallon* pMando = pEstado != nullptr ? pEstado->GetBatallon(uMando) : nullptr;
    if (pMando == nullptr)
        return;
    m_pBotonOficial = CreaBotonOficial(*pMando);
    if (m_pBotonOficial != nullptr)
        m_pBotonOficial->SetActive(IsActive());
}

namespace
{
/// A save-game string holds 255 characters before its terminator (a name is kept one byte a character).
std::u16string CabeEnPartida(std::u16string texto)
{
    // The limit counts char16_t units: a text of 300 is cut to 255. The size test is needed
    // because resize would pad a shorter text with null characters.
    constexpr size_t kMaxCaracteres = 255;
    if (texto.size() > kMaxCaracteres)
        texto.resize(kMaxCaracteres);
    return texto;
}
} // namespace

void CUIC_DlgContenidoPoliticoMilitar::RenombrarEjercito()
{
    auto* pNombre = dynamic_cast<CUIC_EditBox*>(GetControl(FourCC("EBNI")));
    if (pNombre == nullptr)
        return;
    svcGestorMilitar* pMilitar = m_Militar.Get();
    const std::u16string texto = CabeEnPartida(pNombre->GetEditText());
    // An empty text is no rename: the army keeps its name and the button is not rebuilt.
    if (!texto.empty() && pMilitar != nullptr)
    {
        m_hTitulo = StrHandle(texto);
        if (CAgrupacionMilitar* pEjercito = pMilitar->GetAgrupacion(0, m_ContextInfo.uIDObjContext))
            pEjercito->SetNombre(m_hTitulo);
        RehacerBotonOficial();
    }
    // The box is left empty; OnNombreGainFocus fills it again from the army's record.
    pNombre->SetTextHandle(StrHandle());
    const svcEstadoJuego* pEstado = m_Estado.Get();
    const SEjercito* pRegistro =
        pEstado != nullptr ? pEstado->GetEjercito(m_ContextInfo.uIDObjContext) : nullptr;
    // Runs even when nothing was renamed, because OnNombreGainFocus had blanked the caption. The
    // name is read from the campaign record, with m_hTitulo standing in if there is none.
    SetTitulo(pRegistro != nullptr ? pRegistro->hName : m_hTitulo);
}

void CUIC_DlgContenidoPoliticoMilitar::BotonSoltado(const sUIMsg& msg)
{
    if (msg.uSender == FourCC("DLED"))
    {
        // The list's first parameter is passed on as the id, with no look-up in m_Info, which
        // holds no buildings; the point is sent as 0, 0.
        EnviarContenido(kMsgClickDerecho, m_ContextInfo.tipoContenido, msg.Param(1), 0, 0, 0, 0, 0);
        return;
    }
    // The commander has no record in m_Info, since OrdenarContenido leaves officers out of an
    // army, so his id comes from the military service.
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    if (pMilitar != nullptr && m_ContextInfo.tipoContenido == CONTENIDO_EJERCITO)
        EnviarContenido(kMsgClickDerecho, m_ContextInfo.tipoContenido,
                        pMilitar->GetIDMandoDeEjercito(m_ContextInfo.uIDObjContext), 0, 0, 0, 0, 0);
}
