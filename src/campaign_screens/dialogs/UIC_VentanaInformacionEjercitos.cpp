// The armies information window: its two grids filled from the player's armies, fleets, barracks and
// ports, the mode that says what may be chosen, and the choice read back from the lower grid.
#include "campaign_screens/dialogs/UIC_VentanaInformacionEjercitos.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/cells/CeldasHijos.h"
#include "campaign_screens/cells/UIC_VisorIconosSeleccion.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/UIChildCreation.h"

#include "app/input/InputEvents.h"

#include <algorithm>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Show rebuilds the window for one player: it drops the old cells, fills the upper grid with
// armies and fleets and the lower one with barracks and ports, then applies the mode, the
// permitted definitions and the preselection in that order. Each cell is owned by the window and
// listed beside the key its grid gave it, and that key ties later mouse messages back to the cell.
// Clicks and double clicks change the state held in the cells themselves, and the getters read the
// chosen battalions or ships from the lower cells when asked.
const uint32_t kMTIS = FourCC("MTIS");
const uint32_t kMTIA = FourCC("MTIA");
const uint32_t kVIOK = FourCC("VIOK");
// These are building types as the military service takes them. They differ from the cell's tipo,
// where 0 stands for battalions and 1 for ships, so a port is 3 here and 1 there.
constexpr uint32_t kCuartel = 0;
constexpr uint32_t kPuerto = 3;

// Builds a style name by joining the two texts, so a base "ABC" with "_BTN_NORMAL" gives
// "ABC_BTN_NORMAL".
StrHandle ConInformacion(const StrHandle& hBase, const char* pszSufijo)
{
    return StrHandle(std::string_view(std::string(hBase.Text()) + pszSufijo));
}

/// The ship's button texture when its picture of that suffix exists, else the default ship's.
StrHandle TexturaBarco(const StrHandle& hTextura, const char* pszSufijo)
{
    // The returned name carries no suffix, because callers add their own. Only the suffix passed
    // in is tested: a fleet checks "_IMG_NORMAL" and then uses the same base for "_IMG_DISABLE"
    // too.
    return hTextura && EstiloSiExiste(ConInformacion(hTextura, pszSufijo)) ? hTextura
                                                                           : StrHandle("DEFAULT_BARCO");
}

// The null check lets a dialog whose definition has no such button work without it.
void Habilitar(CUIC* pControl, bool bHabilitado)
{
    if (pControl != nullptr)
        pControl->Enable(bHabilitado);
}
} // namespace

CUIC_VentanaInformacionEjercitos::CUIC_VentanaInformacionEjercitos(CProc* pParent) : CUIC_Dialogo(pParent) {}

// Passing false frees the cells without calling the grids, which may no longer exist at this
// point.
CUIC_VentanaInformacionEjercitos::~CUIC_VentanaInformacionEjercitos()
{
    Limpiar(false);
}

bool CUIC_VentanaInformacionEjercitos::Start(const CSBNode& params)
{
    // The whole definition is kept because AddCelda builds cells from its blocks on every Show,
    // long after Start has returned.
    m_Definicion = params;
    if (!CUIC_Dialogo::Start(params))
        return false;
    m_pMatriz = CrearMatriz(params, "MATRIZ_ICONOS_MANDOS", kMTIS);
    m_pMatrizAcuarteladas = CrearMatriz(params, "MATRIZ_ICONOS_ACUARTELADAS", kMTIA);
    // These settings hold only until the first Show, since SetModo overwrites both flags.
    m_esSeleccionable = params.GetChild("MATRIZ_ICONOS_MANDOS_AUTO_SELECCION").GetBool(false);
    m_esSeleccionableAcuarteladas = params.GetChild("MATRIZ_ICONOS_ACUARTELADAS_AUTO_SELECCION").GetBool(false);
    // Both grids are required: if either record is missing or cannot be made, the window does not
    // start.
    return m_pMatriz != nullptr && m_pMatrizAcuarteladas != nullptr;
}

CUIC_VisorMatrizCtrls* CUIC_VentanaInformacionEjercitos::CrearMatriz(const CSBNode& params, const char* pszClave,
                                                                     uint32_t uId)
{
    if (!params.HasKey(pszClave))
        return nullptr;
    auto* pMatriz = dynamic_cast<CUIC_VisorMatrizCtrls*>(
        CreateChildControl("UIC_VISORMATRIZCTRLS", this, params.GetChild(pszClave), uId));
    if (pMatriz != nullptr)
    {
        // The grid is registered with the dialog at the place its own record gave it, and takes
        // the dialog's layer so that both are drawn together.
        m_Ctrls.push_back(pMatriz);
        AddControl(pMatriz, pMatriz->GetX(), pMatriz->GetY());
        pMatriz->SetLayer(GetLayer());
    }
    return pMatriz;
}

void CUIC_VentanaInformacionEjercitos::Stop()
{
    // The cells are released while the window's controls still exist, and the grid pointers are
    // cleared only after the base has stopped.
    Limpiar(false);
    CUIC_Dialogo::Stop();
    m_pMatriz = m_pMatrizAcuarteladas = nullptr;
}

// Deletes every cell and empties both lists. With bMatar the grids are cleared as well and the
// cells' Release is told to kill; without it the grids are left untouched.
void CUIC_VentanaInformacionEjercitos::Limpiar(bool bMatar)
{
    // The grids hold pointers to the cells, so they must let go of them before the loop below
    // deletes the cells.
    for (CUIC_VisorMatrizCtrls* pMatriz : {m_pMatriz, m_pMatrizAcuarteladas})
        if (bMatar && pMatriz != nullptr)
            pMatriz->Clear();
    for (std::vector<sInfoIcono>* pLista : {&m_infoIcono, &m_infoIconoAcuarteladas})
    {
        for (sInfoIcono& celda : *pLista)
        {
            celda.pCtrl->Release(bMatar);
            delete celda.pCtrl;
        }
        pLista->clear();
    }
    // The player's record belongs to the game state, so it is only forgotten here.
    m_pJugador = nullptr;
}

void CUIC_VentanaInformacionEjercitos::Show(uint32_t uIDJugador, uint32_t modo,
                                            const CKeyedPoolList& preseleccion,
                                            const std::vector<StrHandle>& defsPermitidas)
{
    // The window lives on between openings: the cells it lets go take their controls with them.
    Limpiar(true);
    // Confirmation stays off while the grids are being filled; SetModo turns it on for modes 1 and
    // 2.
    Habilitar(GetControl(kVIOK), false);
    const svcEstadoJuego* pEstado = m_Estado.Get();
    // A null player leaves the army and fleet steps with nothing to do. The building steps go by
    // the player's id instead.
    m_pJugador = pEstado != nullptr ? pEstado->GetJugador(uIDJugador) : nullptr;
    AddEjercitos();
    AddFlotas();
    AddEdificios(uIDJugador, kCuartel);
    AddEdificios(uIDJugador, kPuerto);
    // The mode comes after the cells because it walks them, and before the two steps below because
    // it enables every cell and resets what can be selected.
    SetModo(modo);
    // An empty list means no restriction, not that everything is forbidden.
    if (!defsPermitidas.empty())
        Permitir(defsPermitidas);
    if (preseleccion.GetCount() != 0)
        Preseleccionar(preseleccion);
}

StrHandle CUIC_VentanaInformacionEjercitos::NombreProvincia(uint32_t uIDProvincia) const
{
    return NombreProvinciaCelda(m_Mapa.Get(), uIDProvincia);
}

void CUIC_VentanaInformacionEjercitos::AddEjercitos()
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const svcDefTropas* pDefTropas = m_DefTropas.Get();
    // A missing definitions service is not a reason to stop, since the Textura helper below then
    // yields an empty handle.
    if (m_pJugador == nullptr || pEstado == nullptr || pMilitar == nullptr)
        return;
    const auto Textura = [&](const SBatallon* pBatallon)
    { return pDefTropas != nullptr && pBatallon != nullptr ? pDefTropas->GetTexturaBoton(pBatallon->uIdxIDDef) : StrHandle(); };
    for (uint32_t uIDEjercito : m_pJugador->setEjercitos)
    {
        const CEjercito* pVivo = pMilitar->GetEjercito(uIDEjercito);
        const SEjercito* pRegistro = pEstado->GetEjercito(uIDEjercito);
        // The full name comes from the live army, while the province, commander and battalions
        // come from its record, so an army lacking either is left out.
        if (pVivo == nullptr || pRegistro == nullptr)
            continue;
        CInfoEjercitoVisorMatrizObj::TInitInfoEjercito info;
        info.hNombreMando = pVivo->GetNombreCompleto();
        info.hNombreProvincia = NombreProvincia(pRegistro->actProv.uIDProvincia);
        const StrHandle hMando = Textura(pEstado->GetBatallon(pRegistro->uIDMando));
        info.hIconoMando = ConInformacion(hMando, "_BTN_NORMAL");
        info.hIconoMandoDisable = ConInformacion(hMando, "_BTN_DISABLE");
        // Battalions without a record are skipped. Each entry carries the battalion's id, by which
        // it is later permitted or selected, and the kind 0.
        for (uint32_t uIDBatallon : pRegistro->setBatallones)
            if (const SBatallon* pBatallon = pEstado->GetBatallon(uIDBatallon))
                info.vInfoTropas.push_back({pBatallon->hNombre, Textura(pBatallon), uIDBatallon, 0, 0});
        AddCelda("ICONOS_MANDOS", info, m_infoIcono, m_pMatriz, 0);
    }
}

// Each fleet becomes an upper cell of tipo 1. Unlike an army's, its list of troops is left empty,
// so a fleet is handled as a whole and not ship by ship.
void CUIC_VentanaInformacionEjercitos::AddFlotas()
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    if (m_pJugador == nullptr || pEstado == nullptr)
        return;
    const svcDefBarcos* pDefBarcos = m_DefBarcos.Get();
    for (uint32_t uIDFlota : m_pJugador->setFlotas)
    {
        const TFlota* pFlota = pEstado->GetFlota(uIDFlota);
        if (pFlota == nullptr)
            continue;
        // The first ship of the set gives the fleet its name and picture. An empty fleet still
        // gets a cell, with no name and the default ship's picture.
        const TBarco* pInsignia = pFlota->setBarcos.IsEmpty() ? nullptr : pEstado->GetBarco(pFlota->setBarcos.GetAt(0));
        CInfoEjercitoVisorMatrizObj::TInitInfoEjercito info;
        info.hNombreMando = pInsignia != nullptr ? pInsignia->hNombre : StrHandle();
        info.hNombreProvincia = NombreProvincia(pFlota->actProv.uIDProvincia);
        const StrHandle hTextura = TexturaBarco(
            pInsignia != nullptr && pDefBarcos != nullptr ? pDefBarcos->GetTexturaBoton(pInsignia->uIdxIDDef)
                                                          : StrHandle(),
            "_IMG_NORMAL");
        info.hIconoMando = ConInformacion(hTextura, "_IMG_NORMAL");
        info.hIconoMandoDisable = ConInformacion(hTextura, "_IMG_DISABLE");
        AddCelda("ICONOS_MANDOS", info, m_infoIcono, m_pMatriz, 1);
    }
}

// Makes one lower cell for each building of the type that the player has, listing the battalions
// or ships lodged in it. A building with nothing lodged still gets its cell.
void CUIC_VentanaInformacionEjercitos::AddEdificios(uint32_t uIDJugador, uint32_t uTipoEdificio)
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    const svcGestorMilitar* pMilitar = m_Militar.Get();
    const svcMapaGestion* pMapa = m_Mapa.Get();
    if (pEstado == nullptr || pMilitar == nullptr || pMapa == nullptr)
        return;
    // Turns the building type into the kind of unit it lodges, which GetEfectivosAlojados, the
    // entries and the cell all use.
    const uint32_t tipo = uTipoEdificio == kPuerto ? 1 : 0;
    const svcDefTropas* pDefTropas = m_DefTropas.Get();
    const svcDefBarcos* pDefBarcos = m_DefBarcos.Get();
    const svcDefConstrucciones* pDefConstrucciones = m_DefConstrucciones.Get();
    CIdSet edificios;
    pMilitar->GetEdificiosJugador(uIDJugador, uTipoEdificio, edificios);
    for (uint32_t uIDEdificio : edificios)
    {
        const CEdificio* pEdificio = pMapa->GetEdificio(uIDEdificio);
        if (pEdificio == nullptr)
            continue;
        CInfoEjercitoVisorMatrizObj::TInitInfoEjercito info;
        // The building is titled by its province, so the line that would hold the province is
        // given a space.
        info.hNombreMando = NombreProvincia(pEdificio->GetIDProvincia());
        info.hNombreProvincia = StrHandle(" ");
        const StrHandle hClave =
            pDefConstrucciones != nullptr ? pDefConstrucciones->GetIDFromIdx(pEdificio->GetIdxIDDef()) : StrHandle();
        // One picture serves for both states, so a disabled building keeps its usual icon.
        info.hIconoMando = info.hIconoMandoDisable = ConInformacion(hClave, "_IMG_NORMAL");
        CIdSet efectivos;
        pMilitar->GetEfectivosAlojados(uIDEdificio, tipo, efectivos);
        // The same set holds ids of battalions or of ships depending on tipo, so each id must be
        // looked up in the matching table. Ids without a record are passed over.
        for (uint32_t uID : efectivos)
            if (tipo == 0)
            {
                if (const SBatallon* pBatallon = pEstado->GetBatallon(uID))
                    info.vInfoTropas.push_back(
                        {pBatallon->hNombre,
                         pDefTropas != nullptr ? pDefTropas->GetTexturaBoton(pBatallon->uIdxIDDef) : StrHandle(),
                         uID, 0, 0});
            }
            else if (const TBarco* pBarco = pEstado->GetBarco(uID))
                info.vInfoTropas.push_back(
                    {pBarco->hNombre,
                     TexturaBarco(pDefBarcos != nullptr ? pDefBarcos->GetTexturaBoton(pBarco->uIdxIDDef) : StrHandle(),
                                  "_BTN_NORMAL_SMALL"),
                     uID, 1, 0});
        AddCelda("ICONOS_ACUARTELADAS", info, m_infoIconoAcuarteladas, m_pMatrizAcuarteladas, tipo);
    }
}

// Creates a cell from the named block of the definition and records it in the list for its grid.
// Without a grid or that block nothing is created, so no cell is left without an owner.
void CUIC_VentanaInformacionEjercitos::AddCelda(const char* pszBloque,
                                                const CInfoEjercitoVisorMatrizObj::TInitInfoEjercito& info,
                                                std::vector<sInfoIcono>& lista, CUIC_VisorMatrizCtrls* pMatriz,
                                                uint32_t tipo)
{
    if (pMatriz == nullptr || !m_Definicion.HasKey(pszBloque))
        return;
    auto* pCelda = CInfoEjercitoVisorMatrizObj::Crear(this, m_Definicion.GetChild(pszBloque), info);
    if (pCelda == nullptr)
        return;
    pCelda->SetLayer(GetLayer());
    // The grid chooses the key when it takes the cell. The cell is told that key and the grid's
    // id, and the list keeps the key so that messages can be matched to it.
    const uint32_t uClave = pMatriz->AddObj(pCelda);
    pCelda->SetClaves(uClave, pMatriz->m_uFliID);
    lista.push_back({uClave, tipo, pCelda});
}

// Mode 1 lets single units be chosen in the barracks and ports, mode 2 lets whole armies and
// fleets be toggled in the upper grid, and any other value only displays.
void CUIC_VentanaInformacionEjercitos::SetModo(uint32_t modo)
{
    // All traces of the previous mode are undone first, so each branch below states only what it
    // changes. The lower flag stays false in every mode.
    m_esSeleccionable = m_esSeleccionableAcuarteladas = false;
    for (std::vector<sInfoIcono>* pLista : {&m_infoIcono, &m_infoIconoAcuarteladas})
        for (sInfoIcono& celda : *pLista)
        {
            celda.pCtrl->SetEnabled(true);
            if (CUIC_VisorIconosSeleccion* pVisor = celda.pCtrl->GetVisorTropas())
                pVisor->SetSeleccionable(false);
        }
    Habilitar(GetControl(kVIOK), false);
    if (modo == 1)
    {
        for (sInfoIcono& celda : m_infoIcono)
            celda.pCtrl->SetEnabled(false);
        // The choice is made inside each cell's own viewer of troops, so it is the viewer that
        // becomes selectable and not the cell. A cell without a viewer is passed over.
        for (sInfoIcono& celda : m_infoIconoAcuarteladas)
            if (CUIC_VisorIconosSeleccion* pVisor = celda.pCtrl->GetVisorTropas())
                pVisor->SetSeleccionable(true);
    }
    else if (modo == 2)
    {
        // With this flag set, ClickCelda answers clicks on the upper cells by switching them
        // between enabled and disabled.
        m_esSeleccionable = true;
        for (sInfoIcono& celda : m_infoIconoAcuarteladas)
            celda.pCtrl->SetEnabled(false);
    }
    else
        return;
    // Reached only in modes 1 and 2; the display mode has returned above with the button still
    // off.
    Habilitar(GetControl(kVIOK), true);
}

// Finds the definition's identifier behind a unit's id, taking uTipo 0 as a battalion and anything
// else as a ship. It gives an empty handle when the unit or a needed service is missing.
StrHandle CUIC_VentanaInformacionEjercitos::ClaveDef(uint32_t uIDEfectivo, uint32_t uTipo) const
{
    const svcEstadoJuego* pEstado = m_Estado.Get();
    if (pEstado == nullptr)
        return {};
    if (uTipo == 0)
    {
        const SBatallon* pBatallon = pEstado->GetBatallon(uIDEfectivo);
        return pBatallon != nullptr && m_DefTropas.Get() != nullptr
                   ? m_DefTropas.Get()->GetIDFromIdx(pBatallon->uIdxIDDef)
                   : StrHandle();
    }
    const TBarco* pBarco = pEstado->GetBarco(uIDEfectivo);
    return pBarco != nullptr && m_DefBarcos.Get() != nullptr ? m_DefBarcos.Get()->GetIDFromIdx(pBarco->uIdxIDDef)
                                                             : StrHandle();
}

// Only takes permission away: units whose definition is not in the list are disabled one by one,
// and the rest keep the state SetModo left. An identifier that cannot be found is disabled too,
// unless the list holds an empty handle.
void CUIC_VentanaInformacionEjercitos::Permitir(const std::vector<StrHandle>& defsPermitidas)
{
    for (std::vector<sInfoIcono>* pLista : {&m_infoIcono, &m_infoIconoAcuarteladas})
        for (sInfoIcono& celda : *pLista)
            for (const auto& tropa : celda.pCtrl->GetInfoTropas())
            {
                const StrHandle hClave = ClaveDef(tropa.idTropa, celda.tipo);
                if (std::find(defsPermitidas.begin(), defsPermitidas.end(), hClave) == defsPermitidas.end())
                    celda.pCtrl->HabilitarTropa(tropa.idTropa, false);
            }
}

// Looks through both grids for units whose ids are in the list and selects them inside their
// cells. Ids that no cell shows are ignored.
void CUIC_VentanaInformacionEjercitos::Preseleccionar(const CKeyedPoolList& preseleccion)
{
    for (std::vector<sInfoIcono>* pLista : {&m_infoIcono, &m_infoIconoAcuarteladas})
        for (sInfoIcono& celda : *pLista)
            for (const auto& tropa : celda.pCtrl->GetInfoTropas())
                if (preseleccion.Contains(tropa.idTropa))
                    celda.pCtrl->SeleccionarTropa(tropa.idTropa);
}

// Appends the ids to out without clearing it, so a caller reusing a vector must empty it first.
// The upper grid is not read.
void CUIC_VentanaInformacionEjercitos::Seleccionados(uint32_t uTipo, std::vector<uint32_t>& out) const
{
    std::vector<CInfoEjercitoVisorMatrizObj::TInitInfoTropa> elegidas;
    for (const sInfoIcono& celda : m_infoIconoAcuarteladas)
    {
        elegidas.clear();
        celda.pCtrl->GetTropasSeleccionadas(elegidas);
        // A cell hands over its whole selection, and the kind stored with each entry separates
        // battalions, 0, from ships, 1.
        for (const auto& tropa : elegidas)
            if (tropa.tipoTropa == uTipo)
                out.push_back(tropa.idTropa);
    }
}

void CUIC_VentanaInformacionEjercitos::GetBatallonesSeleccionados(std::vector<uint32_t>& out) const
{
    Seleccionados(0, out);
}

void CUIC_VentanaInformacionEjercitos::GetBarcosSeleccionados(std::vector<uint32_t>& out) const
{
    Seleccionados(1, out);
}

// Tests whether a point lies strictly inside the area covered by the grid's columns and rows, gaps
// included. With 4 columns of width 60 and a gap of 5 the area is 260 wide, so a grid at X 100
// accepts 101 to 359. The products are taken in 64 bits so that large sizes cannot overflow.
bool CUIC_VentanaInformacionEjercitos::HitTest(int32_t iX, int32_t iY, const CUIC_VisorMatrizCtrls& matriz)
{
    const auto& dibujo = matriz.GetDrawParams();
    const int64_t iAncho = int64_t{matriz.GetColumns()} * (int64_t{dibujo.uObjWidth} + dibujo.uCellXSpace);
    const int64_t iAlto = int64_t{matriz.GetRows()} * (int64_t{dibujo.uObjHeight} + dibujo.uCellYSpace);
    return iX > matriz.GetX() && iX < matriz.GetX() + iAncho && iY > matriz.GetY() && iY < matriz.GetY() + iAlto;
}

bool CUIC_VentanaInformacionEjercitos::ClickCelda(sUIMsg& msg, std::vector<sInfoIcono>& lista, bool bSeleccionable)
{
    if (msg.uMsg != MSG_GAME_VISOR_MATRIZ_LCLICK || !bSeleccionable)
        return false;
    // Parameter 1 carries the key of the cell that was clicked. Being enabled is the cell's mark
    // here, so a second click restores it.
    for (sInfoIcono& celda : lista)
        if (celda.uIDIcono == msg.Param(1))
            celda.pCtrl->SetEnabled(!celda.pCtrl->IsEnabled());
    // The click counts as handled even when no cell has that key, and OnChildMessage then keeps it
    // from the base.
    return true;
}

void CUIC_VentanaInformacionEjercitos::OnChildMessage(sUIMsg& msg)
{
    if (msg.uSender == kVIOK && msg.uMsg == MSG_GAME_BUTTON_RELEASE)
    {
        // The button's release is turned into a request to close that names this window as sender
        // and the button as the reason. The release itself still goes on to the base at the end.
        sUIMsg cerrar;
        cerrar.uMsg = MSG_GAME_CLOSE_DIALOGO;
        cerrar.uSender = m_uFliID;
        cerrar.Param(1) = kVIOK;
        CUIC_Dialogo::OnChildMessage(cerrar);
    }
    else if (msg.uSender == kMTIS || msg.uSender == kMTIA)
    {
        const bool bSuperior = msg.uSender == kMTIS;
        CUIC_VisorMatrizCtrls* pMatriz = bSuperior ? m_pMatriz : m_pMatrizAcuarteladas;
        if (msg.uMsg == MSG_MOUSE_WHEEL && pMatriz != nullptr)
        {
            // The wheel is given to the grid that sent it and stops there, so the base does not
            // see it.
            pMatriz->OnChildMessage(msg);
            return;
        }
        // The list and the flag must belong to the same grid. When that grid is not selectable,
        // the message goes on to the base.
        if (ClickCelda(msg, bSuperior ? m_infoIcono : m_infoIconoAcuarteladas,
                       bSuperior ? m_esSeleccionable : m_esSeleccionableAcuarteladas))
            return;
    }
    else if (msg.uMsg == MSG_MOUSE_L_DBLCLICK)
    {
        const auto iX = static_cast<int32_t>(msg.Param(1));
        const auto iY = static_cast<int32_t>(msg.Param(2));
        for (auto [pLista, pMatriz] : {std::pair{&m_infoIcono, m_pMatriz},
                                       std::pair{&m_infoIconoAcuarteladas, m_pMatrizAcuarteladas}})
            if (pMatriz != nullptr && HitTest(iX, iY, *pMatriz))
                for (sInfoIcono& celda : *pLista)
                    if (celda.uIDIcono == msg.uSender)
                        celda.pCtrl->SeleccionarTodo(!celda.pCtrl->IsTodoSeleccionado());
    }
    CUIC_Dialogo::OnChildMessage(msg);
}
