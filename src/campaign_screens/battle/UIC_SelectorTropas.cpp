// The troop bar: its buttons made from the troop-button styles, laid out in two rows, the selection it
// keeps, and the clicks it passes on with their troop.
#include "campaign_screens/battle/UIC_SelectorTropas.h"

#include "battle/hud/adapters/HudTroops.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/UnitRecords.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_ToolTip.h"
#include "ui/widgets/units/UIC_BotonInfoTropa.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Builds and runs a bar of troop buttons: Start reads the layout, Fill gathers a player's troops
// and makes, sorts and places one button for each that qualifies. Every button carries its troop's
// id as its own control id, so Boton can look it up and a child message's sender already names the
// troop. The selection list holds the same pointers as the button list and must stay a subset of
// it, which is why a button is deselected before it is removed. Start must succeed before Fill,
// since Fill rereads the layout from the definitions handle that Start keeps.
constexpr int32_t kPrioridadPrimeraFila = 5;
constexpr int32_t kPrioridadSegundaFila = 4;
} // namespace

CUIC_SelectorTropas::CUIC_SelectorTropas(CProc* pParent) : CUIC(pParent) {}

CUIC_SelectorTropas::~CUIC_SelectorTropas() = default;

// Called by both Start and Fill, so the spacing is read afresh from the definitions on each fill.
// Without a handle, a loadable file or the SEPARADOR block it returns false and leaves the
// previous values as they were.
bool CUIC_SelectorTropas::LeerSeparador()
{
    CSBNode defs;
    if (!m_hSBUIDefs || !defs.LoadFile(m_hSBUIDefs) || !defs.HasKey("SEPARADOR"))
        return false;
    const CSBNode sep = defs.GetChild("SEPARADOR");
    // The clamp comes before the unsigned cast: a value of -1 becomes 0 instead of 4294967295.
    m_InfoSeparador.uMaxTropas = static_cast<uint32_t>(std::max(sep.GetChild("MAX_TROPAS").GetInt(0), 0));
    m_InfoSeparador.iCambioFila = sep.GetChild("CAMBIO_FILA").GetInt(0);
    m_InfoSeparador.iSeparacionFila = sep.GetChild("SEPARACION_FILA").GetInt(0);
    m_InfoSeparador.iSeparacionColumna = sep.GetChild("SEPARACION_COLUMNA").GetInt(0);
    m_InfoSeparador.iSeparacion = sep.GetChild("SEPARACION").GetInt(0);
    return true;
}

bool CUIC_SelectorTropas::Start(const CSBNode& params)
{
    bool bBien = CUIC::Start(params) && params.HasKey("UIDEFS");
    if (bBien)
    {
        m_hSBUIDefs = params.GetChild("UIDEFS").GetValueHandle();
        bBien = LeerSeparador();
    }
    // On a first start m_bStarted is still false here, so Stop skips its own cleanup and only runs
    // the base class; that is why Clear is called separately.
    if (!bBien)
    {
        Clear(true);
        Stop();
        return false;
    }
    // The position is optional; without the block the bar starts from the default 0, 0.
    if (params.HasKey("INIT_POS"))
    {
        const CSBNode pos = params.GetChild("INIT_POS");
        m_InfoTropas.initPos[0] = pos.GetChild("X").GetInt(0);
        m_InfoTropas.initPos[1] = pos.GetChild("Y").GetInt(0);
    }
    m_bStarted = true;
    return true;
}

void CUIC_SelectorTropas::Stop()
{
    // The flag makes a repeated Stop run only the base class. The buttons are just forgotten here,
    // not killed.
    if (m_bStarted)
    {
        Clear(false);
        m_uIDJugador = 0;
        m_bStarted = false;
    }
    CUIC::Stop();
}

void CUIC_SelectorTropas::SetActive(bool bActive)
{
    for (CUIC_BotonInfoTropa* pBoton : m_InfoTropas.tropas)
        pBoton->SetActive(bActive);
    // The look of the buttons is rebuilt from the selection list: all are unselected first, then
    // the listed ones selected. In the reverse order every button would end up unselected.
    // Deactivating leaves the list alone, so a selection survives hiding and showing the bar.
    if (bActive)
    {
        for (CUIC_BotonInfoTropa* pBoton : m_InfoTropas.tropas)
            pBoton->Unselect();
        for (CUIC_BotonInfoTropa* pBoton : m_InfoTropas.tropasSelect)
            pBoton->Select(false);
    }
    CUIC::SetActive(bActive);
}

void CUIC_SelectorTropas::Resume()
{
    CUIC::Resume();
    for (CUIC_BotonInfoTropa* pBoton : m_InfoTropas.tropas)
        pBoton->Resume();
}

void CUIC_SelectorTropas::Suspend()
{
    CUIC::Suspend();
    for (CUIC_BotonInfoTropa* pBoton : m_InfoTropas.tropas)
        pBoton->Suspend();
}

void CUIC_SelectorTropas::RegisterInputEvents()
{
    CUIC::RegisterInputEvents();
    for (CUIC_BotonInfoTropa* pBoton : m_InfoTropas.tropas)
        pBoton->RegisterInputEvents();
}

void CUIC_SelectorTropas::OnChildMessage(sUIMsg& msg)
{
    // Only messages from SELECT to RELEASE, both ends included, are passed on; the rest stop here.
    if (msg.uMsg < MSG_GAME_BUTTON_SELECT || msg.uMsg > MSG_GAME_BUTTON_RELEASE)
        return;
    const uint32_t uIDTropa = msg.uSender;
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE)
        if (CUIC_BotonInfoTropa* pBoton = Boton(uIDTropa); pBoton != nullptr && pBoton->GetZone() != nullptr)
            if (CUIC_ToolTip* pTip = pBoton->GetZone()->GetToolTip())
                pTip->SetActive(true);
    // A new message is sent rather than the button's own: the sender becomes the bar and the troop
    // id moves to the first parameter, so the receiver can tell which bar spoke and about which
    // troop.
    sUIMsg aviso;
    aviso.uMsg = msg.uMsg;
    aviso.uSender = m_uFliID;
    aviso.Param(1) = uIDTropa;
    SendMessage(aviso);
}

CUIC_BotonInfoTropa* CUIC_SelectorTropas::Boton(uint32_t uIDTropa) const
{
    for (CUIC_BotonInfoTropa* pBoton : m_InfoTropas.tropas)
        if (pBoton->m_uFliID == uIDTropa)
            return pBoton;
    return nullptr;
}

bool CUIC_SelectorTropas::IsSeleccionada(uint32_t uIDTropa) const
{
    const auto& sel = m_InfoTropas.tropasSelect;
    return std::any_of(sel.begin(), sel.end(),
                       [uIDTropa](const CUIC_BotonInfoTropa* p) { return p->m_uFliID == uIDTropa; });
}

// Both lists are emptied together because they share pointers; clearing only the first would leave
// selected entries that Boton can no longer find.
void CUIC_SelectorTropas::Clear(bool bKill)
{
    for (CUIC_BotonInfoTropa* pBoton : m_InfoTropas.tropas)
        if (bKill)
            pBoton->Kill();
    m_InfoTropas.tropas.clear();
    m_InfoTropas.tropasSelect.clear();
}

void CUIC_SelectorTropas::Fill(uint32_t uIDJugador)
{
    // Buttons of the previous player are killed before new ones are made; a player id of 0 means
    // the bar has not been filled.
    if (m_uIDJugador != 0)
    {
        Clear(true);
        m_uIDJugador = 0;
    }
    std::vector<uint32_t> ids;
    const IHudTroops* pTropas = m_Tropas.Get();
    // The ids are collected before any button is made. An id of 0 ends the walk, and a troop is
    // kept once only, if it belongs to the player and still has units.
    if (pTropas != nullptr)
        for (uint32_t uID = pTropas->GetFirstTropaId(); uID != 0; uID = pTropas->GetNextTropaId(uID))
        {
            STroopView view;
            if (pTropas->GetIDJugador(uID) == uIDJugador && pTropas->GetTropa(uID, view) &&
                view.uUnidades > 0 && std::find(ids.begin(), ids.end(), uID) == ids.end())
                ids.push_back(uID);
        }
    // Without a readable layout no buttons are made, but the player is still recorded below.
    if (!LeerSeparador())
        ids.clear();
    const svcEstadoJuego* pEstado = m_Estado.Get();
    const svcDefTropas* pDefs = m_DefTropas.Get();
    for (const uint32_t uID : ids)
    {
        STroopView view;
        // The mask covers bits 18 to 21 of the type; a troop with any of them set gets no button.
        // The service pointer is not tested again, since the id list is empty when it is null.
        if (!pTropas->GetTropa(uID, view) || (view.uTipo & kMascaraMando) != 0)
            continue;
        // The style name is the definition's key plus a suffix, so a key ARQUERO would give
        // ARQUERO_BTN_INFO_TROPA. The default style serves when the battalion, the definitions,
        // the key or the style itself is missing.
        StrHandle hEstilo;
        const SBatallon* pBatallon =
            pEstado != nullptr ? pEstado->GetBatallon(pTropas->GetIDBatallon(uID)) : nullptr;
        if (pBatallon != nullptr && pDefs != nullptr)
            if (const StrHandle hBase = pDefs->GetClaveBotonInfo(pBatallon->uIdxIDDef))
                hEstilo = StrHandle((std::string(hBase.Text()) + "_BTN_INFO_TROPA").c_str());
        if (!hEstilo || !UIStyleExists(UI_STYLE_BTNTROPA, hEstilo))
            hEstilo = StrHandle("DEFAULT_BTN_INFO_TROPA");
        if (CUIC_BotonInfoTropa* pBoton = CrearBoton(uID, hEstilo))
            InsertarOrdenado(pBoton);
    }
    // One layout pass after all insertions is enough, since each insertion may shift the buttons
    // behind it.
    Colocar(0);
    m_uIDJugador = uIDJugador;
}

CUIC_BotonInfoTropa* CUIC_SelectorTropas::CrearBoton(uint32_t uIDTropa, const StrHandle& hEstilo)
{
    CUIC_BotonInfoTropa::sUICBotonInfoTropaInitParams params;
    if (!CopyUIStyle(UI_STYLE_BTNTROPA, hEstilo, params))
        return nullptr;
    auto* pBoton = CreateChildControl<CUIC_BotonInfoTropa>("UIC_BOTONINFOTROPA", this);
    if (pBoton == nullptr)
        return nullptr;
    pBoton->m_uFliID = uIDTropa;
    // The control already exists under the bar at this point, so a failed Init must kill it;
    // returning null alone would leave it there.
    if (!pBoton->Init(params))
    {
        pBoton->Kill();
        return nullptr;
    }
    pBoton->SetTropa(uIDTropa, m_Tropas.Get());
    // A new button takes over the bar's current suspended and active states, so filling a hidden
    // or suspended bar does not bring buttons to life.
    if (IsSuspended())
        pBoton->Suspend();
    else
        pBoton->Resume();
    pBoton->SetActive(m_bIsActive);
    return pBoton;
}

// Keeps the list ordered by type, then by the x coordinate of the troop, by inserting before the
// first button with a greater key. With (1, 50), (2, 5) and (2, 20) present, a new (2, 10) goes
// before (2, 20); equal keys keep their order of insertion.
void CUIC_SelectorTropas::InsertarOrdenado(CUIC_BotonInfoTropa* pBoton)
{
    const IHudTroops* pTropas = m_Tropas.Get();
    const auto Clave = [pTropas](const CUIC_BotonInfoTropa* p)
    {
        STroopView view;
        if (pTropas != nullptr)
            pTropas->GetTropa(p->m_uFliID, view);
        return std::pair<int32_t, float>(static_cast<int32_t>(view.uTipo), view.pos[0]);
    };
    const auto clave = Clave(pBoton);
    auto& tropas = m_InfoTropas.tropas;
    const auto donde = std::find_if(tropas.begin(), tropas.end(),
                                    [&](const CUIC_BotonInfoTropa* p)
                                    {
                                        const auto otra = Clave(p);
                                        return otra.first > clave.first ||
                                               (otra.first == clave.first && otra.second > clave.second);
                                    });
    tropas.insert(donde, pBoton);
}

void CUIC_SelectorTropas::Colocar(size_t uDesde)
{
    auto& tropas = m_InfoTropas.tropas;
    // Covers the empty bar too, and guarantees that the button whose width is read next exists.
    if (uDesde >= tropas.size())
        return;
    // One step serves the whole bar, taken from the first button laid out. With width 40,
    // separation 2 and start 10, the first row stands at 10, 52, 94.
    const int32_t iPaso = tropas[uDesde]->GetWidth() + m_InfoSeparador.iSeparacion;
    int32_t iX = m_InfoTropas.initPos[0];
    const int32_t iY = m_InfoTropas.initPos[1];
    if (uDesde > 0)
        iX = tropas[uDesde - 1]->GetX() + iPaso;
    size_t i = uDesde;
    // The comparison is signed, so a row length of zero or less leaves the first row empty instead
    // of turning into a huge unsigned limit.
    for (; i < tropas.size() && static_cast<int64_t>(i) < m_InfoSeparador.iCambioFila; ++i)
    {
        tropas[i]->SetPosition(iX, iY);
        tropas[i]->SetPriority(kPrioridadPrimeraFila);
        iX += iPaso;
    }
    for (; i < tropas.size(); ++i)
    {
        // Columns of the second row count from 0 again. With a first row of 3, the button at index
        // 3 is column 0 and stands at the start position plus the column offset; index 4 is one
        // step further.
        const int64_t iColumna = static_cast<int64_t>(i) - m_InfoSeparador.iCambioFila;
        tropas[i]->SetPosition(static_cast<int32_t>(m_InfoTropas.initPos[0] +
                                                    m_InfoSeparador.iSeparacionColumna + iColumna * iPaso),
                               m_InfoTropas.initPos[1] + m_InfoSeparador.iSeparacionFila);
        tropas[i]->SetPriority(kPrioridadSegundaFila);
    }
}

uint32_t CUIC_SelectorTropas::SeleccionarUna(uint32_t uIDTropa)
{
    // The old selection is dropped before the lookup, so an unknown id leaves nothing selected and
    // returns 0.
    DeseleccionarTodas();
    CUIC_BotonInfoTropa* pBoton = Boton(uIDTropa);
    if (pBoton == nullptr)
        return 0;
    pBoton->Select(false);
    m_InfoTropas.tropasSelect.push_back(pBoton);
    return uIDTropa;
}

// Returns whether the troop is selected afterwards: false both when it has just been deselected
// and when it has no button.
bool CUIC_SelectorTropas::AlternarSeleccion(uint32_t uIDTropa)
{
    CUIC_BotonInfoTropa* pBoton = Boton(uIDTropa);
    if (pBoton == nullptr)
        return false;
    if (IsSeleccionada(uIDTropa))
    {
        Deseleccionar(uIDTropa);
        return false;
    }
    pBoton->Select(false);
    m_InfoTropas.tropasSelect.push_back(pBoton);
    return true;
}

void CUIC_SelectorTropas::Deseleccionar(uint32_t uIDTropa)
{
    CUIC_BotonInfoTropa* pBoton = Boton(uIDTropa);
    auto& sel = m_InfoTropas.tropasSelect;
    const auto found = std::find(sel.begin(), sel.end(), pBoton);
    if (pBoton == nullptr || found == sel.end())
        return;
    pBoton->Unselect();
    sel.erase(found);
}

void CUIC_SelectorTropas::DeseleccionarTodas()
{
    for (CUIC_BotonInfoTropa* pBoton : m_InfoTropas.tropasSelect)
        pBoton->Unselect();
    m_InfoTropas.tropasSelect.clear();
}

void CUIC_SelectorTropas::Remove(uint32_t uIDTropa)
{
    CUIC_BotonInfoTropa* pBoton = Boton(uIDTropa);
    if (pBoton == nullptr)
        return;
    // Must come before the erase: Deseleccionar finds the button through the main list, and once
    // it were gone from there the selection would keep a pointer to a killed control.
    Deseleccionar(uIDTropa);
    auto& tropas = m_InfoTropas.tropas;
    tropas.erase(std::find(tropas.begin(), tropas.end(), pBoton));
    pBoton->Kill();
    // Lays out everything again to close the gap, which may also move a button from the second row
    // up to the first.
    Colocar(0);
}

void CUIC_SelectorTropas::SetActividadTropa(uint32_t uIDTropa, uint32_t uActividad)
{
    if (CUIC_BotonInfoTropa* pBoton = Boton(uIDTropa))
        pBoton->SetActividad(uActividad);
}

void CUIC_SelectorTropas::SetBajasTropa(uint32_t uIDTropa, uint32_t uBajas)
{
    // The soldiers left out of the bar's full strength.
    CUIC_BotonInfoTropa* pBoton = Boton(uIDTropa);
    if (pBoton == nullptr || pBoton->GetBarra() == nullptr)
        return;
    // With a maximum of 100, 30 losses show 70 and 120 losses show 0; the test prevents the
    // unsigned subtraction from wrapping.
    const uint32_t uMax = pBoton->GetBarra()->GetMaxValue();
    pBoton->SetUnidades(uBajas < uMax ? uMax - uBajas : 0);
}

// Rounds first and clamps afterwards: 47.6 gives 48, -3 gives 0 and 130 gives 100, so the unsigned
// cast never receives a negative number.
void CUIC_SelectorTropas::SetValorBarraTropa(uint32_t uIDTropa, float fValor)
{
    // The second bar is the fatigue bar, of 0 to 100.
    if (CUIC_BotonInfoTropa* pBoton = Boton(uIDTropa))
        pBoton->SetFatiga(static_cast<uint32_t>(std::clamp(std::lround(fValor), 0L, 100L)));
}

// Only the group of the existing buttons is updated; none is added, removed or sorted again.
void CUIC_SelectorTropas::RefreshTropas()
{
    for (CUIC_BotonInfoTropa* pBoton : m_InfoTropas.tropas)
        pBoton->UpdateGrupo();
}
