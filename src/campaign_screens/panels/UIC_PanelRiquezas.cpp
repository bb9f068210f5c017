// The treasury and date panel: its figures, date, detail panels and research item.
#include "campaign_screens/panels/UIC_PanelRiquezas.h"

#include "app/services/GestorVentanaTutorial.h"
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/driver/GestorCalendario.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_screens/panels/ReadColorRGB.h"
#include "campaign_screens/techtree/UIC_NodoTecnologia.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextFormat.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Safeguards.h"

namespace
{
// Shows one player's resources and current research, and lets four buttons toggle the detail
// panels. SetJugador stores the player and runs Actualizar, which reads stock, income and expense,
// passes each resource to ActualizarFigura and finishes with ActualizarTecnologia. The research
// icon is a child node made on demand and replaced when the technology changes. Which detail
// panels are open lives in the bits of m_uFlagsPaneles, which OnChildMessage flips and
// MostrarPaneles applies.
constexpr uint32_t kBotones[4] = {FourCC("BPOR"), FourCC("BPMP"), FourCC("BPPO"), FourCC("BPCO")};

StrHandle Numero(int64_t iValor)
{
    return StrHandle(std::u16string_view(FormatText(u"%d", iValor)));
}

// A null text is skipped, so callers can pass the result of a lookup or cast straight in.
void PonerTexto(CUIC_WrapText* pTexto, const StrHandle& hTexto, std::optional<uint32_t> colour = std::nullopt)
{
    if (pTexto != nullptr)
        pTexto->SetText(hTexto, -1, colour);
}
} // namespace

bool CUIC_PanelRiquezas::Start(const CSBNode& params)
{
    m_ClrSaldoNeg = 0;
    bool bOk = CUIC_Dialogo::Start(params) && ReadColorRGB(params, "COLOR_SALDO_NEGATIVO", m_ClrSaldoNeg);
    // Forces the top byte to FF whatever was read: 0x00C80000 becomes 0xFFC80000.
    m_ClrSaldoNeg |= 0xFF000000u;
    if (bOk)
    {
        // The icon block is optional; without it the position and tooltip settings keep the values
        // they had.
        if (const CSBNode icono = params.GetChild("ICONO_TECNOLOGIA"); !icono.IsEmpty())
        {
            m_posIcoTecnologia[0] = icono.GetChild("X").GetInt(0);
            m_posIcoTecnologia[1] = icono.GetChild("Y").GetInt(0);
            if (const CSBNode toolTip = icono.GetChild("TOOLTIP"); !toolTip.IsEmpty())
                ReadToolTipParams(toolTip, m_initParamsTooltip);
        }
        m_pPanelOro = GetControl(FourCC("PORO"));
        m_pPanelMP = GetControl(FourCC("PMAP"));
        m_pPanelPoblacion = GetControl(FourCC("PPOB"));
        m_pPanelComida = GetControl(FourCC("PCOM"));
        bOk = m_pPanelOro != nullptr && m_pPanelMP != nullptr && m_pPanelPoblacion != nullptr &&
              m_pPanelComida != nullptr;
    }
    // Stop also runs when the base Start itself failed, so no panel pointer survives a failed
    // start.
    if (!bOk)
    {
        Stop();
        return false;
    }
    return true;
}

void CUIC_PanelRiquezas::Stop()
{
    if (IsInit())
        m_uIDJugador = 0;
    // The icon and panels are forgotten here, not killed.
    m_pNodoTecnologia = nullptr;
    m_pPanelOro = m_pPanelMP = m_pPanelPoblacion = m_pPanelComida = nullptr;
    CUIC_Dialogo::Stop();
}

void CUIC_PanelRiquezas::MostrarPaneles()
{
    // The order must match kBotones, because bit i, button i and panel i belong together. Flags of
    // 5 (binary 0101) show the first and third panels, money and population, and hide the other
    // two.
    CUIC* const paneles[4] = {m_pPanelOro, m_pPanelMP, m_pPanelPoblacion, m_pPanelComida};
    for (uint32_t i = 0; i < 4; ++i)
        if (paneles[i] != nullptr)
            paneles[i]->SetActive((m_uFlagsPaneles & (1u << i)) != 0);
}

void CUIC_PanelRiquezas::SetActive(bool bActive)
{
    // Hiding leaves the flags alone, so the same detail panels open again on the next activation.
    if (!bActive)
    {
        CUIC_Dialogo::SetActive(false);
        if (m_pNodoTecnologia != nullptr)
            m_pNodoTecnologia->SetActive(false);
        return;
    }
    if (m_uIDJugador != 0)
        CUIC_Dialogo::SetActive(true);
    // Comes after the base call so that the flags have the last word on the four panels.
    MostrarPaneles();
    if (m_pNodoTecnologia != nullptr)
        m_pNodoTecnologia->SetActive(true);
}

// There is no test for the same player, so calling it again refreshes everything. The new id must
// be stored before the last two calls, as both read it. With 0, Actualizar returns without
// touching a text and the dialog itself is not activated.
void CUIC_PanelRiquezas::SetJugador(uint32_t uIDJugador)
{
    if (m_uIDJugador != 0)
    {
        SetActive(false);
        m_uIDJugador = 0;
    }
    m_uIDJugador = uIDJugador;
    Actualizar();
    SetActive(true);
}

CUIC_WrapText* CUIC_PanelRiquezas::Texto(uint32_t uId) const
{
    // Null both when the control is missing and when it is not a wrap text.
    return dynamic_cast<CUIC_WrapText*>(GetControl(uId));
}

void CUIC_PanelRiquezas::ActualizarFigura(uint32_t uIdValor, CUIC* pPanel, int32_t iValor, int32_t iIngreso,
                                          int32_t iGasto)
{
    if (CUIC_WrapText* pValor = Texto(uIdValor); pValor != nullptr)
    {
        // Widened to 64 bits first, because the absolute value of -2147483648 does not fit in 32.
        const int64_t iAbs = std::llabs(static_cast<int64_t>(iValor));
        // The sign is shown by colour alone: -250 is written as 250 in the negative balance
        // colour, while 250 is passed without a colour.
        PonerTexto(pValor, Numero(iAbs), iValor < 0 ? std::optional<uint32_t>(m_ClrSaldoNeg) : std::nullopt);
    }
    // The ids INGR and GAST are the same for all four resources, so they are looked up inside the
    // resource's own panel. If that panel is not a dialog, only the stock figure is updated.
    if (auto* pDetalle = dynamic_cast<CUIC_Dialogo*>(pPanel); pDetalle != nullptr)
    {
        PonerTexto(dynamic_cast<CUIC_WrapText*>(pDetalle->GetControl(FourCC("INGR"))), Numero(iIngreso));
        PonerTexto(dynamic_cast<CUIC_WrapText*>(pDetalle->GetControl(FourCC("GAST"))), Numero(iGasto));
    }
}

void CUIC_PanelRiquezas::Actualizar()
{
    const CJugador* pJugador = m_uIDJugador != 0 && m_Jugadores.Get() != nullptr
                                   ? m_Jugadores.Get()->GetJugador(m_uIDJugador)
                                   : nullptr;
    // With no player the texts keep what they last showed.
    if (pJugador == nullptr)
        return;
    sRiquezas stock;
    // A player without a stock record is shown with a default sRiquezas.
    if (const sRiquezas* pStock = pJugador->GetRiquezas(); pStock != nullptr)
        stock = *pStock;
    sRiquezas ingreso;
    sRiquezas gasto;
    pJugador->GetProduccionNeta(ingreso);
    pJugador->GetGastoPrevisto(gasto);

    ActualizarFigura(FourCC("CDVA"), m_pPanelOro, stock.iDinero, ingreso.iDinero, gasto.iDinero);
    ActualizarFigura(FourCC("CMVA"), m_pPanelMP, stock.iMatPrimas, ingreso.iMatPrimas, gasto.iMatPrimas);
    ActualizarFigura(FourCC("CPVA"), m_pPanelPoblacion, stock.iPoblacion, ingreso.iPoblacion,
                     gasto.iPoblacion);
    ActualizarFigura(FourCC("CCVA"), m_pPanelComida, stock.iComida, ingreso.iComida, gasto.iComida);
    // Income and expense side by side, not their difference: 120 and 95 give "120 / 95".
    PonerTexto(Texto(FourCC("CVAI")),
               StrHandle(std::u16string_view(FormatText(u"%d / %d", ingreso.iComida, gasto.iComida))));
    // The date needs both the calendar and the current turn; if either service is absent the old
    // text stays.
    if (m_Calendario.Get() != nullptr && m_Estado.Get() != nullptr)
        PonerTexto(Texto(FourCC("FEXA")), m_Calendario.Get()->GetTextoFechaTurno(m_Estado.Get()->GetActTurn(),
                                                                                 StrHandle(kFormatoFecha)));
    ActualizarTecnologia();
}

// Only the first technology in the research list is shown. An index of 0 in m_pTecnologia means no
// research, and the icon is rebuilt only when the index changes; otherwise just its percentage is
// renewed.
void CUIC_PanelRiquezas::ActualizarTecnologia()
{
    const CJugador* pJugador = m_uIDJugador != 0 && m_Jugadores.Get() != nullptr
                                   ? m_Jugadores.Get()->GetJugador(m_uIDJugador)
                                   : nullptr;
    const std::list<sProduccion>* pInvestigando =
        pJugador != nullptr ? pJugador->GetTecnologiasInvestigandose() : nullptr;
    if (pInvestigando == nullptr || pInvestigando->empty())
    {
        if (m_pTecnologia.uIdxConstruible != 0 && m_pNodoTecnologia != nullptr)
        {
            m_pNodoTecnologia->SetActive(false);
            m_pNodoTecnologia->Kill();
            // Cleared together with the kill, since SetActive and MostrarTecnologia use any
            // pointer that is not null.
            m_pNodoTecnologia = nullptr;
        }
        m_pTecnologia.uIdxConstruible = 0;
        return;
    }
    const sProduccion& investigacion = pInvestigando->front();
    if (investigacion.uIdxConstruible != m_pTecnologia.uIdxConstruible)
    {
        if (m_pNodoTecnologia != nullptr)
        {
            m_pNodoTecnologia->SetActive(false);
            m_pNodoTecnologia->Kill();
            m_pNodoTecnologia = nullptr;
        }
        m_pNodoTecnologia = CrearIconoTecnologia(investigacion.uIdxConstruible);
    }
    // Stored after the comparison above; stored earlier, the two indexes would always match and
    // the icon would never be replaced.
    m_pTecnologia = investigacion;
    if (m_pNodoTecnologia != nullptr)
    {
        const uint32_t uPorcentaje =
            m_Generador.Get() != nullptr
                ? m_Generador.Get()->GetPorcentajeInvestigacion(m_uIDJugador, m_pTecnologia.uIdxConstruible)
                : 0;
        m_pNodoTecnologia->SetEstado(CUIC_NodoTecnologia::ESTADO_INVESTIGANDOSE, &uPorcentaje);
        m_pNodoTecnologia->SetActive(true);
    }
}

CUIC_NodoTecnologia* CUIC_PanelRiquezas::CrearIconoTecnologia(uint32_t uIdxTecnologia)
{
    const svcDefTecnologias* pDefs = m_DefTecnologias.Get();
    const CNodoArbol* pNodo =
        pDefs != nullptr && m_DefArbol.Get() != nullptr
            ? m_DefArbol.Get()->FindNodo(pDefs->GetIDFromIdx(uIdxTecnologia))
            : nullptr;
    // A node found here also proves that pDefs is not null, which the next use relies on.
    if (pNodo == nullptr)
        return nullptr;
    const sDefTecnologia* pDef = pDefs->GetDef(uIdxTecnologia);
    // Works on a copy, so this technology's name does not get into the settings kept for later
    // icons.
    CUIC_ToolTip::sUICToolTipInitParams toolTip = m_initParamsTooltip;
    toolTip.hText = pDef != nullptr && pDef->hName ? pDef->hName : StrHandle("UNKNOWN");
    // No receiver: the icon's messages go nowhere.
    auto* pIcono = dynamic_cast<CUIC_NodoTecnologia*>(CObjectFactory::Create(CUIC_NodoTecnologia::kFactoryKey, this));
    if (pIcono == nullptr)
        return nullptr;
    // A node that fails to initialise is killed here, so the caller gets a ready icon or null.
    if (!pIcono->Init(*pNodo, m_posIcoTecnologia[0], m_posIcoTecnologia[1], toolTip))
    {
        pIcono->Kill();
        return nullptr;
    }
    // One above the panel's own priority, capped at 255: 100 gives 101, and 255 stays 255.
    pIcono->SetPriority(std::min(static_cast<int32_t>(GetPriority()) + 1, 255));
    pIcono->SetPosition(m_posIcoTecnologia[0], m_posIcoTecnologia[1]);
    return pIcono;
}

// The choice is not remembered: the next SetActive(true), or a refresh with research under way,
// activates the icon again.
void CUIC_PanelRiquezas::MostrarTecnologia(bool bMostrar)
{
    if (m_pNodoTecnologia != nullptr)
        m_pNodoTecnologia->SetActive(bMostrar);
}

void CUIC_PanelRiquezas::OnChildMessage(sUIMsg& msg)
{
    if (ITutorialSequence* pTutorial =
            m_Tutorial.Get() != nullptr ? m_Tutorial.Get()->m_pLuaManagerTutorial : nullptr;
        pTutorial != nullptr && pTutorial->IsSequencing() && pTutorial->IsUIMessageBlocked(msg))
        return;
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE)
    {
        for (uint32_t i = 0; i < 4; ++i)
        {
            if (msg.uSender != kBotones[i])
                continue;
            // Flips one bit: with no panel open, BPPO (i = 2) makes the flags 4, and a second
            // release brings them back to 0. The message is used up here; releases from other
            // senders go on to the receiver.
            m_uFlagsPaneles ^= 1u << i;
            MostrarPaneles();
            return;
        }
    }
    SendMessage(msg);
}
