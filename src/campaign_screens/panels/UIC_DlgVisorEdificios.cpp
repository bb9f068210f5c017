// The province buildings viewer: its era tabs, the building icons of each group with their construction
// bars, the government icon and the trade departments.
#include "campaign_screens/panels/UIC_DlgVisorEdificios.h"

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/cells/IconEdificioObj.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/UIChildCreation.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"

#include <algorithm>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// These tags serve twice: as ids of the tab buttons in the check box manager and as ids of the
// links in m_listaEnlaces. The rest of the class relies on both using the same value.
constexpr uint32_t kVisorERA1 = FourCC("ERA1");
constexpr uint32_t kVisorERA2 = FourCC("ERA2");
constexpr uint32_t kVisorERA3 = FourCC("ERA3");
constexpr uint32_t kVisorNEUT = FourCC("NEUT");
// Stands for no tab. GrupoDeEnlace gives no group for it, so selecting it only closes the tab that
// was open.
constexpr uint32_t kVisorNULO = FourCC("NULO");
constexpr uint32_t kVisorG_CB = FourCC("G_CB");
constexpr uint32_t kVisorVMME = FourCC("VMME");
constexpr uint32_t kVisorVMEM = FourCC("VMEM");
// Indexed by era, 0 to 2, in the same order as the groups counted from GRUPO_ERA1.
constexpr uint32_t kVisorTabsEra[] = {kVisorERA1, kVisorERA2, kVisorERA3};
constexpr uint32_t kVisorTipoGobierno = 5;
// Upper end of the construction bar. SetPorcentaje receives the province's progress unchanged, so
// both have to stay on the same scale.
constexpr uint32_t kVisorMaximoBarra = 100;
// Returned by ClaveEdificioVisor without checking its own styles. If they are missing, CrearIcono
// returns null and the whole fill fails.
const char* const kVisorClavePorDefecto = "DEFAULT_CONSTRUCCION";

StrHandle ConSufijoVisor(const std::string& base, const char* pszSufijo)
{
    return StrHandle(base + pszSufijo);
}

/// The key whose three small styles all exist, else the default building's.
std::string ClaveEdificioVisor(const std::string& clave)
{
    // One missing style rejects the whole key, so an icon never mixes its own pictures with the
    // default ones. A key with both button styles but no bar style gives DEFAULT_CONSTRUCCION, as
    // does an empty key.
    for (const char* pszSufijo : {"_BTN_SMALL_DISABLE", "_BTN_SMALL_NORMAL", "_SMALL_GRAFICO_BARRA"})
        if (clave.empty() || !UIStyleExists(UI_STYLE_BITMAP, ConSufijoVisor(clave, pszSufijo)))
            return kVisorClavePorDefecto;
    return clave;
}

// Definition index at the head of the player's construction queue in the province, or 0 when the
// queue is empty. Only this entry can get a bar: with a queue of 7 and 9, icon 7 shows progress
// and icon 9 looks merely unbuilt.
uint32_t PrimeraDeColaVisor(const CProvincia& provincia, uint32_t uIDJugador)
{
    std::vector<uint32_t> cola;
    provincia.GetColaConstrucciones(uIDJugador, cola);
    return cola.empty() ? 0 : cola.front();
}
} // namespace

CUIC_DlgVisorEdificios::CUIC_DlgVisorEdificios(CProc* pParent)
    : CUIC_Dialogo(pParent), m_uIDEnlaceActual(kVisorNEUT)
{
}

// Stop leaves these lists empty, so this loop has work only for icons that are still held when the
// dialog is destroyed.
CUIC_DlgVisorEdificios::~CUIC_DlgVisorEdificios()
{
    for (SGrupo& grupo : m_Grupos)
    {
        for (const sEdificio& edificio : grupo.edificios)
            delete edificio.pIcono;
        grupo.edificios.clear();
    }
}

// Fails if the base dialog does, or if a link entry has no id or no BMAP node. A picture that
// cannot be created is only skipped, and its tab then works without one.
bool CUIC_DlgVisorEdificios::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    const CSBNode gobierno = params.GetChild("EDIFICIO_GOBIERNO");
    m_posIconGobierno[0] = gobierno.GetChild("X").GetInt(0);
    m_posIconGobierno[1] = gobierno.GetChild("Y").GetInt(0);
    const CSBNode enlaces = params.GetChild("ENLACES");
    // Walks the entries from last to first. The test comes before the decrement, so the unsigned
    // index is safe from wrapping: 3 entries give 2, 1, 0 and none gives no pass.
    for (uint32_t i = enlaces.GetCount(); i-- > 0;)
    {
        const CSBNode item = enlaces.GetChildAt(i);
        const auto uID = static_cast<uint32_t>(item.GetChild("ID").GetInt(0));
        const CSBNode bitmap = item.GetChild("BMAP");
        if (uID == 0 || bitmap.IsEmpty())
            return false;
        // A tab's picture is placed from the dialog's corner and moves with it.
        if (auto* pBitmap =
                dynamic_cast<CUIC_Bitmap*>(CreateChildControl("UIC_BITMAP", this, bitmap, m_uFliID)))
        {
            AddControl(pBitmap, pBitmap->GetX(), pBitmap->GetY());
            // Pictures start hidden; SelectEnlace below turns on the one of the current tab.
            pBitmap->SetActive(false);
            m_listaEnlaces.push_back({uID, pBitmap});
        }
    }
    // The id passed is the current one, so no group is moved into a viewer here. The call just
    // brings the tab's picture and check box in line with the dialog's state.
    SelectEnlace(m_uIDEnlaceActual, IsActive());
    // The three eras and the neutral group share one viewer, so it can hold the icons of only one
    // of them at a time; SelectEnlace clears it when the tab changes. The departments have a
    // viewer of their own and stay in it whatever the tab.
    for (uint32_t uGrupo = GRUPO_ERA1; uGrupo <= GRUPO_NEUT; ++uGrupo)
        m_Grupos[uGrupo].pVisor = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kVisorVMME));
    m_Grupos[GRUPO_DEPARTAMENTOS].pVisor = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kVisorVMEM));
    return true;
}

void CUIC_DlgVisorEdificios::Stop()
{
    // The viewers may have ended before this dialog: the icons go without touching them.
    for (SGrupo& grupo : m_Grupos)
    {
        grupo.pVisor = nullptr;
        for (const sEdificio& edificio : grupo.edificios)
        {
            edificio.pIcono->ReleaseBarraEImagenes(false);
            delete edificio.pIcono;
        }
        grupo.edificios.clear();
    }
    // The icon and the tab pictures are only forgotten here, with no Kill, unlike the replacement
    // of the government icon in Show.
    m_pIconoGobierno = nullptr;
    m_listaEnlaces.clear();
    CUIC_Dialogo::Stop();
}

// Looked up on each call rather than stored. The result is null if the control is absent or of
// another type, and callers test for that.
CUIC_GestorCheckBox* CUIC_DlgVisorEdificios::Pestanyas() const
{
    return dynamic_cast<CUIC_GestorCheckBox*>(GetControl(kVisorG_CB));
}

// Null means that the id has no group, which callers take as nothing to show. The departments are
// not reachable from here because they belong to no tab.
CUIC_DlgVisorEdificios::SGrupo* CUIC_DlgVisorEdificios::GrupoDeEnlace(uint32_t uIDEnlace)
{
    switch (uIDEnlace)
    {
    case kVisorERA1:
        return &m_Grupos[GRUPO_ERA1];
    case kVisorERA2:
        return &m_Grupos[GRUPO_ERA2];
    case kVisorERA3:
        return &m_Grupos[GRUPO_ERA3];
    case kVisorNEUT:
        return &m_Grupos[GRUPO_NEUT];
    default:
        return nullptr;
    }
}

CUIC_Bitmap* CUIC_DlgVisorEdificios::BitmapDeEnlace(uint32_t uIDEnlace) const
{
    const auto it =
        std::find_if(m_listaEnlaces.begin(), m_listaEnlaces.end(),
                     [uIDEnlace](const TInfoEnlace& enlace) { return enlace.uIDBoton == uIDEnlace; });
    return it != m_listaEnlaces.end() ? it->pBitmap : nullptr;
}

// Gives 0, 1 or 2, the highest era to show. An unknown player counts as 0, so the first era tab is
// enabled in every case.
uint32_t CUIC_DlgVisorEdificios::NivelDe(uint32_t uIDJugador) const
{
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    const CJugador* pJugador = pJugadores != nullptr ? pJugadores->GetJugador(uIDJugador) : nullptr;
    const uint32_t uNivel = pJugador != nullptr ? pJugador->GetRamaNivel() : 0;
    // A level outside the tree's three tiers shows the first only.
    return uNivel <= 2 ? uNivel : 0;
}

// Each icon leaves the viewer before it is deleted, so the viewer is not left with a pointer to a
// dead object. A key of 0 marks an icon that is in no viewer and needs no removal.
void CUIC_DlgVisorEdificios::VaciarGrupo(SGrupo& grupo)
{
    for (const sEdificio& edificio : grupo.edificios)
    {
        if (grupo.pVisor != nullptr && edificio.uKey != 0)
            grupo.pVisor->RemoveObj(edificio.uKey, false);
        edificio.pIcono->Release(true);
        delete edificio.pIcono;
    }
    grupo.edificios.clear();
}

void CUIC_DlgVisorEdificios::VaciarGrupos()
{
    for (SGrupo& grupo : m_Grupos)
        VaciarGrupo(grupo);
}

// Returns a new icon that the caller must own, or null if a style is missing or Init fails.
// Callers pass the key through ClaveEdificioVisor first, so a building without art gets the
// default pictures instead of failing.
CIconEdificioObj* CUIC_DlgVisorEdificios::CrearIcono(const StrHandle& hClave, const StrHandle& hTip)
{
    const std::string clave = hClave.Text();
    CUIC_Bitmap::sUICBitmapInitParams deshabilitado;
    CUIC_Bitmap::sUICBitmapInitParams normal;
    CUIC_Bitmap::sUICBitmapInitParams barra;
    if (!CopyUIStyle(UI_STYLE_BITMAP, ConSufijoVisor(clave, "_BTN_SMALL_DISABLE"), deshabilitado) ||
        !CopyUIStyle(UI_STYLE_BITMAP, ConSufijoVisor(clave, "_BTN_SMALL_NORMAL"), normal) ||
        !CopyUIStyle(UI_STYLE_BITMAP, ConSufijoVisor(clave, "_SMALL_GRAFICO_BARRA"), barra))
        return nullptr;
    // The bar takes its picture, position and size from the bar style, so the art data decides
    // where it lies on the icon.
    CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams paramsBarra;
    paramsBarra.formatoBarra = CUIC_BarraPorcentaje::FORMATO_HORIZONTAL;
    paramsBarra.hBarraSup = barra.hFileName;
    paramsBarra.iUBarraSup = barra.iUPos;
    paramsBarra.iVBarraSup = barra.iVPos;
    paramsBarra.iXPos = barra.iXPos;
    paramsBarra.iYPos = barra.iYPos;
    paramsBarra.iAncho = barra.iAncho;
    paramsBarra.iAlto = barra.iAlto;
    paramsBarra.priority = barra.priority;
    paramsBarra.bAlphaSup = barra.bAlpha;
    paramsBarra.uMaxValue = kVisorMaximoBarra;
    auto* pIcono = new CIconEdificioObj();
    if (!pIcono->Init(this, &deshabilitado, &normal, nullptr, nullptr, &paramsBarra, &hTip))
    {
        // Init may have stopped halfway, so whatever it created is released before the object is
        // deleted.
        pIcono->Release(true);
        delete pIcono;
        return nullptr;
    }
    return pIcono;
}

// Appends one icon per definition to the group, which Show has emptied beforehand. On failure the
// icons already added stay in the group, and Show clears them when it sees the false result.
bool CUIC_DlgVisorEdificios::AddIconos(SGrupo& grupo, uint32_t uIDJugador, const CProvincia& provincia,
                                       const CKeyedPoolList& defs)
{
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    const svcDefConstrucciones* pDefs = m_DefConstrucciones.Get();
    const CEvaluadorReglas* pReglas = m_Reglas.Get();
    const uint32_t uLocal = pJugadores != nullptr ? pJugadores->GetIDJugadorLocalHumano() : 0;
    // Buildings are revealed if they belong to the local human or if the rules let him spy on the
    // province. Otherwise the icons are still created, but all look unbuilt and without a bar, so
    // the list itself gives nothing away.
    const bool bVisible = (uLocal != 0 && uIDJugador == uLocal) ||
                          (pReglas != nullptr && pReglas->PuedeEspiarProvincia(uLocal, provincia.GetID()));
    const uint32_t uPrimera = PrimeraDeColaVisor(provincia, uIDJugador);
    // What stands: the province's finished buildings of the player, and what the province answers for.
    CKeyedPoolList terminados(true);
    provincia.GetEdificiosTerminadosJugador(uIDJugador, terminados, 3, 4, false);
    for (const CKeyedPoolList::SNode* pNodo = defs.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
    {
        const uint32_t uIdx = pNodo->m_data;
        const sDefConstruccion* pDef = pDefs != nullptr ? pDefs->GetDef(uIdx) : nullptr;
        // The fallback is a temporary, so the whole expression yields one; binding it to a const
        // reference keeps it alive until the end of this pass.
        const StrHandle& hID = pDefs != nullptr ? pDefs->GetIDFromIdx(uIdx) : StrHandle();
        // A definition without an id gets the default pictures, and one that is not found gets an
        // empty name. Neither stops the fill.
        CIconEdificioObj* pIcono = CrearIcono(StrHandle(ClaveEdificioVisor(hID ? hID.Text() : "")),
                                              pDef != nullptr ? pDef->hName : StrHandle());
        if (pIcono == nullptr)
            return false;
        const bool bConstruido =
            bVisible && hID && (terminados.Contains(uIdx) || provincia.TieneEdificio(uIDJugador, hID, true));
        pIcono->SetState(bConstruido ? CIconVisorMatrizObj::STATE_SELECT : CIconVisorMatrizObj::STATE_NORMAL);
        // Built wins over queued: a definition that already stands shows no bar even if it heads
        // the queue.
        const bool bBarra = !bConstruido && bVisible && uIdx == uPrimera;
        pIcono->SetShowBar(bBarra);
        if (bBarra)
            pIcono->SetPorcentaje(provincia.GetProgresoConstruccion(uIDJugador, uIdx));
        // The key stays 0 until MostrarGrupo puts the icon in a viewer. The built flag is kept
        // because MostrarGrupo sets the state again at that point.
        grupo.edificios.push_back({0, uIdx, pIcono, bConstruido});
    }
    return true;
}

// Takes the level the player's history holds for that era, collects that branch's constructions
// from the tree and keeps those the rules allow in this province. Without a recorded level the
// list is empty and the group ends up with no icons, which still counts as success.
bool CUIC_DlgVisorEdificios::RellenarEra(uint32_t uEra, uint32_t uIDJugador, const CProvincia& provincia)
{
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    const CJugador* pJugador = pJugadores != nullptr ? pJugadores->GetJugador(uIDJugador) : nullptr;
    const svcDefArbolTecnologias* pArbol = m_DefArbol.Get();
    const CEvaluadorReglas* pReglas = m_Reglas.Get();
    if (pJugador == nullptr || pArbol == nullptr || pReglas == nullptr)
        return false;
    CKeyedPoolList nivel(true);
    if (const StrHandle hNivel = pJugador->GetNivelHistorial(uEra); hNivel)
        pArbol->GetConstruccionesRama(hNivel, nivel);
    CKeyedPoolList defs(true);
    pReglas->FiltrarConstruccionesPorAplicacion(nivel, defs, provincia.GetMascaraUbicacion(uIDJugador),
                                                provincia.GetID());
    // Relies on the era groups having consecutive values: era 2 goes to GRUPO_ERA1 + 2, which must
    // be GRUPO_ERA3.
    return AddIconos(m_Grupos[GRUPO_ERA1 + uEra], uIDJugador, provincia, defs);
}

// Adds one icon for each living player who could have a trade department here. All icons share the
// same definition index and differ in picture, name and state.
bool CUIC_DlgVisorEdificios::RellenarDepartamentos(const CProvincia& provincia)
{
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    const svcIdxDefsConverter* pConverter = m_Converter.Get();
    if (pJugadores == nullptr || pConverter == nullptr)
        return false;
    // An index of 0 is treated as an unknown definition: the icons still appear, but none is
    // marked as built or gets a bar.
    const uint32_t uIdxDepartamento = pConverter->GetIdxFromID(StrHandle("DPTO_COMERCIAL"), DEFCTX_ALL);
    const uint32_t uLocal = pJugadores->GetIDJugadorLocalHumano();
    // The province's initial country is left out only if the province has a capital. With local
    // player 1, initial country 4 and living players 1, 2, 4 and 5, icons are made for 2 and 5.
    const uint32_t uInicial = provincia.HasCapital() ? provincia.GetIDJugadorPaisInicial() : 0;
    std::vector<uint32_t> vivos;
    pJugadores->GetIDsJugadoresVivos(vivos);
    SGrupo& grupo = m_Grupos[GRUPO_DEPARTAMENTOS];
    for (uint32_t uJugador : vivos)
    {
        const CJugador* pJugador = pJugadores->GetJugador(uJugador);
        if (pJugador == nullptr || uJugador == uLocal || (uInicial != 0 && uJugador == uInicial))
            continue;
        const StrHandle& hDef = pConverter->GetIDFromIdx(pJugador->GetIdxIDDef(), DEFCTX_JUGADORES);
        // Each country can have its own department picture, named after its definition id;
        // countries without one get the default.
        const std::string clave =
            ClaveEdificioVisor(std::string("DPTO_COMERCIAL_") + (hDef ? hDef.Text() : ""));
        const StrHandle* pNombre = pJugador->GetNombre();
        CIconEdificioObj* pIcono = CrearIcono(StrHandle(clave), pNombre != nullptr ? *pNombre : StrHandle());
        if (pIcono == nullptr)
            return false;
        CKeyedPoolList suyos(true);
        provincia.GetEdificiosTerminadosJugador(uJugador, suyos, 3, 4, false);
        const bool bConstruido = uIdxDepartamento != 0 && suyos.Contains(uIdxDepartamento);
        pIcono->SetState(bConstruido ? CIconVisorMatrizObj::STATE_SELECT : CIconVisorMatrizObj::STATE_NORMAL);
        const bool bBarra = !bConstruido && uIdxDepartamento != 0 &&
                            PrimeraDeColaVisor(provincia, uJugador) == uIdxDepartamento;
        pIcono->SetShowBar(bBarra);
        if (bBarra)
            pIcono->SetPorcentaje(provincia.GetProgresoConstruccion(uJugador, uIdxDepartamento));
        grupo.edificios.push_back({0, uIdxDepartamento, pIcono, bConstruido});
    }
    return true;
}

// Shows the government building of the country that rules the province, read from that country's
// capital and not from the province on view. Any missing link in that chain leaves the dialog
// without the icon and is not reported as an error.
void CUIC_DlgVisorEdificios::CrearIconoGobierno(const CProvincia& provincia)
{
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    const svcMapaGestion* pMapa = m_Mapa.Get();
    const svcDefConstrucciones* pDefs = m_DefConstrucciones.Get();
    uint32_t uGobernante = provincia.GetIDJugadorPaisDeImperio();
    // With no empire country over the province, its initial country counts as the ruler.
    if (uGobernante == 0)
        uGobernante = provincia.GetIDJugadorPaisInicial();
    const CJugador* pJugador = pJugadores != nullptr ? pJugadores->GetJugador(uGobernante) : nullptr;
    if (pJugador == nullptr || pMapa == nullptr || pDefs == nullptr)
        return;
    const CProvincia* pCapital =
        pMapa->GetProvincia(pMapa->GetProvinciaCapitalDePais(pJugador->GetIDPaisInicial()));
    const CEdificio* pGobierno =
        pCapital != nullptr
            ? pCapital->GetEdificio(pCapital->GetIDEdificioDeTipo(kVisorTipoGobierno, uGobernante))
            : nullptr;
    if (pGobierno == nullptr)
        return;
    const StrHandle& hClave = pDefs->GetIDFromIdx(pGobierno->GetIdxIDDef());
    StrHandle hEstilo = hClave ? ConSufijoVisor(hClave.Text(), "_BTN_NORMAL") : StrHandle();
    if (!hEstilo || !UIStyleExists(UI_STYLE_BITMAP, hEstilo))
        hEstilo = ConSufijoVisor(kVisorClavePorDefecto, "_BTN_NORMAL");
    CUIC_Bitmap::sUICBitmapInitParams params;
    if (!CopyUIStyle(UI_STYLE_BITMAP, hEstilo, params))
        return;
    m_pIconoGobierno = CreateChildBitmap("UIC_BITMAP", this, params, m_uFliID);
    if (m_pIconoGobierno == nullptr)
        return;
    AddControl(m_pIconoGobierno, m_posIconGobierno[0], m_posIconGobierno[1]);
    // One step above the dialog so that it draws over it. The sum is done in 32 bits and capped,
    // so a dialog at 255 gives 255 instead of wrapping to 0.
    m_pIconoGobierno->SetPriority(std::min<int32_t>(GetPriority() + 1, UINT8_MAX));
    if (m_pVentana != nullptr)
        m_pIconoGobierno->SetLayer(GetLayer());
    // Filled while hidden (a province picked with the panel closed), the icon waits for the viewer.
    m_pIconoGobierno->SetActive(IsActive());
}

// Rebuilds the dialog for a province. The era tabs show the buildings of its ruler, while the
// neutral tab shows those of uIDJugador when he is not the ruler. Returns false with all groups
// emptied if any part fails.
bool CUIC_DlgVisorEdificios::Show(uint32_t uIDJugador, CProvincia* pProvincia)
{
    if (m_pIconoGobierno != nullptr)
    {
        RemoveControl(m_pIconoGobierno);
        m_pIconoGobierno->Kill();
        m_pIconoGobierno = nullptr;
    }
    // Done before the null check, so a call without a province leaves no icons of the previous one
    // behind.
    VaciarGrupos();
    CUIC_GestorCheckBox* pPestanyas = Pestanyas();
    const CEvaluadorReglas* pReglas = m_Reglas.Get();
    if (pProvincia == nullptr)
        return false;
    bool bOk = true;
    const uint32_t uGobernante = pProvincia->GetIDJugadorImperio();
    // In his own province the player's buildings already fill the era tabs, so the neutral tab is
    // disabled and its group stays empty.
    if (uGobernante == uIDJugador)
    {
        if (pPestanyas != nullptr)
            pPestanyas->DisableById(kVisorNEUT);
    }
    else
    {
        if (pPestanyas != nullptr)
            pPestanyas->EnableById(kVisorNEUT);
        CKeyedPoolList niveles(true);
        CKeyedPoolList defs(true);
        if (pReglas != nullptr)
        {
            pReglas->GetConstruccionesNivelesAlcanzados(uIDJugador, niveles);
            pReglas->FiltrarConstruccionesPorAplicacion(
                niveles, defs, pProvincia->GetMascaraUbicacion(uIDJugador), pProvincia->GetID());
        }
        bOk = AddIconos(m_Grupos[GRUPO_NEUT], uIDJugador, *pProvincia, defs);
    }

    // With a ruler at level 1, ERA1 and ERA2 are filled and enabled, ERA3 is disabled and ERA2
    // becomes the tab to open.
    const uint32_t uNivel = NivelDe(uGobernante);
    uint32_t uEraMasAlta = kVisorERA1;
    for (uint32_t uEra = 0; uEra < 3; ++uEra)
    {
        const bool bHabilitada = uEra <= uNivel;
        if (bHabilitada)
        {
            // After a failure the remaining eras are not filled, but the loop goes on so that
            // every tab button still gets its state.
            bOk = bOk && RellenarEra(uEra, uGobernante, *pProvincia);
            uEraMasAlta = kVisorTabsEra[uEra];
        }
        if (pPestanyas != nullptr)
        {
            if (bHabilitada)
                pPestanyas->EnableById(kVisorTabsEra[uEra]);
            else
                pPestanyas->DisableById(kVisorTabsEra[uEra]);
        }
    }

    // A ruler without a government building still shows his buildings, without its icon.
    CrearIconoGobierno(*pProvincia);
    if (bOk && pProvincia->GetCapital() != nullptr)
        bOk = RellenarDepartamentos(*pProvincia);
    // The departments enter their viewer here because a tab change never adds them. They stay
    // hidden until SelectEnlace below turns them on.
    if (bOk)
        bOk = MostrarGrupo(m_Grupos[GRUPO_DEPARTAMENTOS], false);
    if (!bOk)
        VaciarGrupos();
    else
    {
        // Going through the empty tab first is necessary: SelectEnlace loads a group only when the
        // id changes, so if the highest era was already open, its new icons would never reach the
        // viewer.
        SelectEnlace(kVisorNULO, false);
        SelectEnlace(uEraMasAlta, true);
    }
    // Stored even after a failure, so EstadoPestanyas works from the province last asked for.
    m_uIDJugadorActual = uGobernante;
    m_uIDProvinciaActual = pProvincia->GetID();
    return bOk;
}

// Puts the icons in the group's viewer and stores the keys it returns. Without a viewer this
// succeeds only for an empty group.
bool CUIC_DlgVisorEdificios::MostrarGrupo(SGrupo& grupo, bool bActivo)
{
    if (grupo.pVisor == nullptr)
        return grupo.edificios.empty();
    for (sEdificio& edificio : grupo.edificios)
    {
        edificio.uKey = grupo.pVisor->AddObj(edificio.pIcono);
        // Icons added before the failure keep their keys, so VaciarGrupo can still take them out
        // of the viewer.
        if (edificio.uKey == 0)
            return false;
        edificio.pIcono->SetState(edificio.bConstruido ? CIconVisorMatrizObj::STATE_SELECT
                                                       : CIconVisorMatrizObj::STATE_NORMAL);
    }
    ActividadGrupo(grupo, bActivo);
    return true;
}

// The two directions differ: hiding acts on each icon, while showing is left to the viewer and
// happens only if the viewer itself is active.
void CUIC_DlgVisorEdificios::ActividadGrupo(SGrupo& grupo, bool bActivo)
{
    if (!bActivo)
    {
        for (const sEdificio& edificio : grupo.edificios)
            edificio.pIcono->SetVisible(false);
        return;
    }
    // Shown, the viewer puts up the icons of its visible cells.
    if (grupo.pVisor != nullptr && grupo.pVisor->IsActive())
        grupo.pVisor->SetActive(true);
}

// Switches tabs, or just refreshes the visibility of the open one if the id has not changed. On a
// switch the old group must leave the shared viewer before the new one enters.
void CUIC_DlgVisorEdificios::SelectEnlace(uint32_t uIDEnlace, bool bActivo)
{
    if (uIDEnlace != m_uIDEnlaceActual)
    {
        if (CUIC_Bitmap* pViejo = BitmapDeEnlace(m_uIDEnlaceActual))
            pViejo->SetActive(false);
        if (SGrupo* pViejo = GrupoDeEnlace(m_uIDEnlaceActual); pViejo != nullptr && pViejo->pVisor != nullptr)
        {
            // The icons remain in their group for the next time the tab opens. Their keys are
            // reset because they no longer refer to anything in the viewer; a stale one could
            // remove or match an icon of another tab.
            pViejo->pVisor->Clear();
            for (sEdificio& edificio : pViejo->edificios)
                edificio.uKey = 0;
        }
        if (SGrupo* pNuevo = GrupoDeEnlace(uIDEnlace))
            MostrarGrupo(*pNuevo, bActivo);
    }
    // Outside the branch above on purpose: SetActive calls this with the current id, and the icons
    // must still follow the dialog when it is shown or hidden.
    if (SGrupo* pNuevo = GrupoDeEnlace(uIDEnlace))
        ActividadGrupo(*pNuevo, bActivo);
    ActividadGrupo(m_Grupos[GRUPO_DEPARTAMENTOS], bActivo);
    if (CUIC_Bitmap* pNuevo = BitmapDeEnlace(uIDEnlace))
        pNuevo->SetActive(bActivo);
    m_uIDEnlaceActual = uIDEnlace;
    if (bActivo && uIDEnlace != kVisorNULO)
        if (CUIC_GestorCheckBox* pPestanyas = Pestanyas())
            pPestanyas->Check(uIDEnlace, false);
}

void CUIC_DlgVisorEdificios::EstadoPestanyas()
{
    CUIC_GestorCheckBox* pPestanyas = Pestanyas();
    if (pPestanyas == nullptr)
        return;
    // Uses the ruler stored by the last Show. Only the buttons change here; the groups are not
    // filled again.
    const uint32_t uNivel = NivelDe(m_uIDJugadorActual);
    for (uint32_t uEra = 0; uEra < 3; ++uEra)
        if (uEra <= uNivel)
            pPestanyas->EnableById(kVisorTabsEra[uEra]);
        else
            pPestanyas->DisableById(kVisorTabsEra[uEra]);
    const svcMapaGestion* pMapa = m_Mapa.Get();
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(m_uIDProvinciaActual) : nullptr;
    if (pProvincia != nullptr && pProvincia->GetIDJugadorImperio() == m_uIDJugadorActual)
        pPestanyas->DisableById(kVisorNEUT);
    else
        pPestanyas->EnableById(kVisorNEUT);
}

void CUIC_DlgVisorEdificios::Resume()
{
    CUIC_Dialogo::Resume();
    EstadoPestanyas();
}

void CUIC_DlgVisorEdificios::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    // Before the dialog is initialised only the base class reacts, since the tabs and viewers may
    // not be there yet.
    if (!m_bInit)
        return;
    // The dialog shows every picture it holds; only the selected tab's stays.
    for (const TInfoEnlace& enlace : m_listaEnlaces)
        if (enlace.pBitmap != nullptr && enlace.uIDBoton != m_uIDEnlaceActual)
            enlace.pBitmap->SetActive(false);
    SelectEnlace(m_uIDEnlaceActual, bActive);
    if (m_pIconoGobierno != nullptr)
        m_pIconoGobierno->SetActive(bActive);
}

// Turns a right click on a building into a button release for the parent, and a pushed tab into a
// tab change. Right clicks in the departments' viewer are not handled.
void CUIC_DlgVisorEdificios::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_RCLICK && msg.uSender == kVisorVMME)
    {
        const SGrupo* pGrupo = GrupoDeEnlace(m_uIDEnlaceActual);
        if (pGrupo == nullptr)
            return;
        // The message carries the viewer's key for the icon, which is looked up in the open tab's
        // group. Icons with key 0 are not in the viewer and are passed over.
        const auto it =
            std::find_if(pGrupo->edificios.begin(), pGrupo->edificios.end(),
                         [&msg](const sEdificio& e) { return e.uKey != 0 && e.uKey == msg.Param(1); });
        if (it == pGrupo->edificios.end())
            return;
        // The outgoing message names this dialog as sender and carries the definition index in
        // place of the key: a click on key 12, held by an icon of definition 40, sends 40.
        sUIMsg release;
        release.uMsg = MSG_GAME_BUTTON_RELEASE;
        release.uSender = m_uFliID;
        release.Param(1) = it->uIdxDef;
        SendMessage(release);
        return;
    }
    if (msg.uMsg == MSG_GAME_CHECKBOX_PUSHED && msg.uSender == kVisorG_CB)
        SelectEnlace(msg.Param(1), true);
}
