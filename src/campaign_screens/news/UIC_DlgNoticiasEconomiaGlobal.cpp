// The global economy graphs: the year axis and its arrows, the empires the local player knows, and the
// charts of the chosen power's balances.
#include "campaign_screens/news/UIC_DlgNoticiasEconomiaGlobal.h"

#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/GestorCalendario.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign_screens/news/Imperios.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextFormat.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"

#include <algorithm>
#include <tuple>

#include "platform/Safeguards.h"

namespace
{
// Draws one power's balances over the past turns under a sliding window of years. Start reads the
// axis settings, finds the charts and makes the two arrows; Refresh then makes one text per year
// and refills the charts. The first visible year, iInitValue, is the state shared by the axis and
// the arrows: scrolling changes it, shifts the charts by one year of turns and lays the texts out
// again. Pushing an empire's check box changes the represented player and calls Refresh.
const uint32_t kEJUP = FourCC("EJUP");
const uint32_t kEJDN = FourCC("EJDN");
const uint32_t kGCE1 = FourCC("GCE1");
const uint32_t kYEAR = FourCC("YEAR");

/// The order in which a player is matched to its check box.
const char* const kOrdenCheckBox[] = {"JUG_AUSTRIA", "JUG_PRUSIA", "JUG_FRANCIA", "JUG_RUSIA",
                                      "JUG_GRAN_BRETANYA"};

/// A suspended button still draws (disabled): an arrow with nothing to scroll to is hidden as well.
void Mostrar(CUIC* pControl, bool bMostrar, bool bDialogoActivo)
{
    if (pControl == nullptr)
        return;
    if (bMostrar)
        pControl->Resume();
    else
        pControl->Suspend();
    // Taking the dialog's state into account keeps a layout made while the page is inactive from
    // activating an arrow.
    pControl->SetActive(bMostrar && bDialogoActivo);
}
} // namespace

bool CUIC_DlgNoticiasEconomiaGlobal::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    const CSBNode eje = params.GetChild("EJE_ANYOS");
    // Settings are gathered in a local and copied to the member only once the texts' settings and
    // the charts are known to be good. The copy also resets the arrow pointers and the list of
    // years, which are empty in the local.
    TInfoEjeX info;
    if (eje.IsEmpty() || !ReadWrapTextParams(eje.GetChild("TEXT_PARAMS"), info.paramsTexto) ||
        !ReadBotonTextoParams(eje.GetChild("BOTON_UP"), m_ParamsUp) ||
        !ReadBotonTextoParams(eje.GetChild("BOTON_DOWN"), m_ParamsDown))
        return false;
    info.posPintado[0] = eje.GetChild("X").GetInt(0);
    info.posPintado[1] = eje.GetChild("Y").GetInt(0);
    info.fRelPintado = eje.GetChild("REL_PINTADO").GetFloat(1.0f);
    info.iInitValue = eje.GetChild("INIT_VALUE").GetInt(1);
    // A negative count becomes 0, which leaves the axis without slots, so no year is placed.
    info.uNumTextos = static_cast<uint32_t>(std::max(0, eje.GetChild("NUM_TEXTOS").GetInt(1)));
    if (!m_Graficas.Buscar(*this))
        return false;
    m_infoEjeX = info;
    for (auto [pParams, uId, ppBoton] : {std::tuple{&m_ParamsDown, kEJDN, &m_infoEjeX.pBotonDown},
                                         std::tuple{&m_ParamsUp, kEJUP, &m_infoEjeX.pBotonUp}})
    {
        auto* pBoton = CreateChildControl<CUIC_BotonTexto>("UIC_BOTONTEXTO", this);
        if (pBoton == nullptr)
            return false;
        pBoton->m_uFliID = uId;
        if (!pBoton->Init(*pParams))
        {
            // The arrow has not yet been handed to AddControl here, so it is killed by hand before
            // giving up.
            pBoton->Kill();
            return false;
        }
        pBoton->SetPriority(GetPriority() + 1);
        pBoton->SetLayer(GetLayer());
        AddControl(pBoton, pBoton->GetX(), pBoton->GetY());
        *ppBoton = pBoton;
    }
    m_uIDJugadorRepresentado = m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetIDJugadorLocalHumano() : 0;
    return true;
}

void CUIC_DlgNoticiasEconomiaGlobal::Stop()
{
    CUIC_Dialogo::Stop();
    // Only the pointers are dropped, after the base has stopped; Kill is not called on the texts
    // here, as it is in ClearEjeX.
    m_infoEjeX.vTextos.clear();
    m_infoEjeX.pBotonUp = nullptr;
    m_infoEjeX.pBotonDown = nullptr;
}

void CUIC_DlgNoticiasEconomiaGlobal::SetActive(bool bActive)
{
    // The base goes first because the layout below reads IsActive() to decide whether texts and
    // arrows become active.
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
    {
        // The year texts were not passed to AddControl as the arrows were, so they are switched
        // off one by one.
        for (const TInfoAnyo& anyo : m_infoEjeX.vTextos)
            anyo.pText->SetActive(false);
        return;
    }
    LayoutEjeX();
    UpdateEmpireOptions();
    if (auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(kGCE1)); pGrupo != nullptr)
        pGrupo->Check(GetCheckBoxDeJugador(m_uIDJugadorRepresentado), false);
}

void CUIC_DlgNoticiasEconomiaGlobal::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kEJDN)
        ScrollAtras();
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kEJUP)
        ScrollAdelante();
    else if (msg.uMsg == MSG_GAME_CHECKBOX_PUSHED)
    {
        // A box that belongs to no empire gives player 0, for which Refresh reads no balances.
        const uint32_t uJugador = GetJugadorDeCheckBox(msg.Param(1));
        // Pushing the box of the power already shown skips the rebuilding of the axis and charts.
        if (uJugador != m_uIDJugadorRepresentado)
        {
            m_uIDJugadorRepresentado = uJugador;
            Refresh();
        }
    }
    SendMessage(msg);
}

uint32_t CUIC_DlgNoticiasEconomiaGlobal::GetJugadorDeCheckBox(uint32_t uCheckBox) const
{
    const SImperio* pImperio = ImperioDeCheckBox(uCheckBox);
    return pImperio != nullptr ? JugadorDeDef(m_Jugadores.Get(), pImperio->pszDefJugador) : 0;
}

uint32_t CUIC_DlgNoticiasEconomiaGlobal::GetCheckBoxDeJugador(uint32_t uIDJugador) const
{
    for (const char* pszDef : kOrdenCheckBox)
        if (uIDJugador != 0 && JugadorDeDef(m_Jugadores.Get(), pszDef) == uIDJugador)
            return ImperioDeDef(StrHandle(pszDef))->uCheckBox;
    return 0;
}

uint32_t CUIC_DlgNoticiasEconomiaGlobal::TurnoActual() const
{
    return m_Estado.Get() != nullptr ? m_Estado.Get()->GetDatosMapa().m_uActTurn : 0;
}

int32_t CUIC_DlgNoticiasEconomiaGlobal::TurnosPorAnyo() const
{
    const svcGestorCalendario* pCalendario = m_Calendario.Get();
    if (pCalendario == nullptr)
        return 1;
    const auto& ref = pCalendario->GetFechaReferencia();
    const int32_t iAnyo = static_cast<int32_t>(ref.uAnyo);
    const int32_t iMes = static_cast<int32_t>(ref.uMes);
    const int32_t iDia = static_cast<int32_t>(ref.uDia);
    // Measures the distance between the same date in two successive years: turns 1 and 13 give 12.
    // The lower limit of 1 keeps a scroll from leaving the charts still or moving them the wrong
    // way.
    return std::max(1, pCalendario->GetTurnoFecha(iAnyo + 1, iMes, iDia) - pCalendario->GetTurnoFecha(iAnyo, iMes, iDia));
}

bool CUIC_DlgNoticiasEconomiaGlobal::ColocarAnyo(const TInfoAnyo& anyo)
{
    // Slots count from 1: with a first year of 1805 and 10 slots, 1805 gets slot 1, 1814 slot 10,
    // and 1815 would be 11 and is hidden. In slot 2 with a spacing of 40.5, the text is 81 to the
    // right of the axis's X. The 64-bit type keeps the subtraction from overflowing.
    const int64_t k = static_cast<int64_t>(anyo.iValorLogico) - m_infoEjeX.iInitValue + 1;
    if (k < 1 || k > static_cast<int64_t>(m_infoEjeX.uNumTextos))
    {
        anyo.pText->SetActive(false);
        return false;
    }
    // The axis is placed from the dialog's corner, as its other controls are.
    anyo.pText->SetPosition(GetX() + m_infoEjeX.posPintado[0] +
                                static_cast<int32_t>(static_cast<float>(k) * m_infoEjeX.fRelPintado),
                            GetY() + m_infoEjeX.posPintado[1]);
    anyo.pText->SetActive(IsActive());
    return true;
}

void CUIC_DlgNoticiasEconomiaGlobal::ClearEjeX()
{
    // Each text is killed before the list is emptied, since the list holds the pointers needed to
    // do it.
    for (auto it = m_infoEjeX.vTextos.rbegin(); it != m_infoEjeX.vTextos.rend(); ++it)
        it->pText->Kill();
    m_infoEjeX.vTextos.clear();
}

void CUIC_DlgNoticiasEconomiaGlobal::BuildEjeX()
{
    const svcGestorCalendario* pCalendario = m_Calendario.Get();
    if (pCalendario == nullptr)
        return;
    const int32_t iPrimero = static_cast<int32_t>(pCalendario->GetFechaReferencia().uAnyo);
    const int32_t iUltimo = static_cast<int32_t>(pCalendario->GetAnyoTurno(TurnoActual()));
    // Both ends are included, so a campaign still in its first year has one text. A year whose
    // text cannot be made is left out and the others go on.
    for (int32_t iAnyo = iPrimero; iAnyo <= iUltimo; ++iAnyo)
    {
        auto* pTexto = CreateChildControl<CUIC_WrapText>("UIC_WRAPTEXT", this);
        if (pTexto == nullptr)
            continue;
        // Adding the year gives each text its own id.
        pTexto->m_uFliID = kYEAR + static_cast<uint32_t>(iAnyo);
        if (!pTexto->Init(m_infoEjeX.paramsTexto))
        {
            // A text that failed is not in the list yet, so ClearEjeX could not reach it later.
            pTexto->Kill();
            continue;
        }
        pTexto->SetLayer(GetLayer());
        pTexto->SetText(StrHandle(std::u16string_view(FormatText(u"%u", static_cast<uint32_t>(iAnyo)))));
        m_infoEjeX.vTextos.push_back({iAnyo, pTexto});
        ColocarAnyo(m_infoEjeX.vTextos.back());
    }
    const int64_t iInit = m_infoEjeX.iInitValue;
    const int64_t uNum = m_infoEjeX.uNumTextos;
    if (iUltimo - iInit + 1 > uNum)
    {
        Mostrar(m_infoEjeX.pBotonDown, iPrimero < iInit, IsActive());
        Mostrar(m_infoEjeX.pBotonUp, iUltimo >= iInit + uNum, IsActive());
    }
    else
    {
        Mostrar(m_infoEjeX.pBotonDown, false, IsActive());
        Mostrar(m_infoEjeX.pBotonUp, false, IsActive());
    }
}

void CUIC_DlgNoticiasEconomiaGlobal::LayoutEjeX()
{
    // Both arrows are hidden first because the loop only ever shows them. With a first year of
    // 1806 and 10 slots, a text for 1805 brings back the down arrow and one for 1816 the up arrow.
    Mostrar(m_infoEjeX.pBotonDown, false, IsActive());
    Mostrar(m_infoEjeX.pBotonUp, false, IsActive());
    for (const TInfoAnyo& anyo : m_infoEjeX.vTextos)
    {
        if (anyo.iValorLogico < m_infoEjeX.iInitValue)
            Mostrar(m_infoEjeX.pBotonDown, true, IsActive());
        else if (static_cast<int64_t>(anyo.iValorLogico) >=
                 static_cast<int64_t>(m_infoEjeX.iInitValue) + m_infoEjeX.uNumTextos)
            Mostrar(m_infoEjeX.pBotonUp, true, IsActive());
        ColocarAnyo(anyo);
    }
}

void CUIC_DlgNoticiasEconomiaGlobal::ScrollAtras()
{
    // No limit is tested here: LayoutEjeX hides the arrow once no year lies beyond that end. Going
    // back one year moves the charts by a positive year of turns, for example 12, and going
    // forward by -12, so they keep in step with the axis.
    --m_infoEjeX.iInitValue;
    m_Graficas.Desplazar(TurnosPorAnyo());
    LayoutEjeX();
}

void CUIC_DlgNoticiasEconomiaGlobal::ScrollAdelante()
{
    ++m_infoEjeX.iInitValue;
    m_Graficas.Desplazar(-TurnosPorAnyo());
    LayoutEjeX();
}

void CUIC_DlgNoticiasEconomiaGlobal::UpdateEmpireOptions()
{
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    const uint32_t uLocal = pJugadores != nullptr ? pJugadores->GetIDJugadorLocalHumano() : 0;
    auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(kGCE1));
    // Without a local player in the game or without the group of boxes, the options stay as they
    // are.
    if (pJugadores == nullptr || pJugadores->GetJugador(uLocal) == nullptr || pGrupo == nullptr)
        return;
    for (const SImperio& imperio : kImperios)
    {
        const bool bConocido = ConoceJugador(pJugadores, uLocal, JugadorDeDef(pJugadores, imperio.pszDefJugador));
        if (bConocido)
            pGrupo->EnableById(imperio.uCheckBox);
        else
            pGrupo->DisableById(imperio.uCheckBox);
        // The explanation is the opposite of the box: it is active just while the empire is
        // unknown and its box disabled.
        if (CUIC* pExplicacion = GetControl(imperio.uExplicacion))
            pExplicacion->SetActive(!bConocido);
    }
}

void CUIC_DlgNoticiasEconomiaGlobal::Refresh()
{
    // BuildEjeX only appends, so the old texts must go first or the years would be doubled.
    ClearEjeX();
    BuildEjeX();
    std::vector<THistBalance> balances;
    const uint32_t uActual = TurnoActual();
    if (m_Historial.Get() != nullptr && m_uIDJugadorRepresentado != 0)
        for (uint32_t t = 1; t < uActual; ++t)
            m_Historial.Get()->GetBalances(t, m_uIDJugadorRepresentado, balances);
    m_Graficas.Rellenar(balances, [](const THistBalance& b) { return static_cast<int32_t>(b.uTurno); });
}
