// The game news page: turn blocks with headers and footers, the empire filter and who may know what.
#include "campaign_screens/news/UIC_DlgNoticiasJuego.h"

#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/GestorCalendario.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_screens/news/Imperios.h"
#include "campaign_screens/panels/ReadColorRGB.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Builds a text list from the campaign history, one block per turn, and filters it with a mask of
// empire bits. Buttons change the mask, which is then copied back to the buttons and followed by
// Refresh. Refresh picks the turns through HayNoticiasTurno, and AddNoticiasTurno prints each
// record and asks EsNoticiaVisible whether to list it. Activation brings only the buttons into
// line with the mask; it does not rebuild the list.
const uint32_t kLNEW = FourCC("LNEW");
const uint32_t kCBTO = FourCC("CBTO");

std::u16string Ancho(const StrHandle& h)
{
    // A null handle gives an empty text without a lookup, and callers use the empty text to skip a
    // record.
    return h ? StrHandleGetWString(h.Id()) : std::u16string();
}
} // namespace

bool CUIC_DlgNoticiasJuego::Start(const CSBNode& params)
{
    const bool bOk = CUIC_Dialogo::Start(params);
    m_ColorPlayer = 0xFFFFFFFF;
    // The fallback is set again after a failed read, so nothing the read may have left in the
    // member is kept.
    if (!ReadColorRGB(params, "PLAYER_COLOR", m_ColorPlayer))
        m_ColorPlayer = 0xFFFFFFFF;
    m_ColorCabecera = 0xFF000000;
    if (!ReadColorRGB(params, "CABECERA_COLOR", m_ColorCabecera))
        m_ColorCabecera = 0xFFFF8000;
    m_hCabeceraBloque = params.GetChild("CABECERA").GetValueHandle();
    m_hPieBloque = params.GetChild("PIE").GetValueHandle();
    const int32_t iMax = params.GetChild("MAX_BLOQUES").GetInt(10);
    // Zero or a negative number becomes 0, which makes Refresh list no blocks; the cast alone
    // would turn -1 into a huge limit.
    m_MaxBloques = iMax > 0 ? static_cast<uint32_t>(iMax) : 0;
    return bOk;
}

void CUIC_DlgNoticiasJuego::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    // Runs on activation and deactivation alike, without notifying, since the mask itself has not
    // changed.
    UpdateEmpireChecks(false);
}

void CUIC_DlgNoticiasJuego::UpdateEmpireChecks(bool bNotify)
{
    for (const SImperio& imperio : kImperios)
    {
        auto* pBoton = dynamic_cast<CUIC_Boton*>(GetControl(imperio.uCheckBox));
        if (pBoton == nullptr)
            continue;
        // The mask decides and the buttons follow: each empire's button is pressed or released
        // from its bit, whatever state it was in. An empire without a button is passed over.
        if ((m_uFlagsImperios & imperio.uBit) != 0)
            pBoton->Press(bNotify);
        else
            pBoton->Release();
    }
}

void CUIC_DlgNoticiasJuego::OnChildMessage(sUIMsg& msg)
{
    const SImperio* pImperio = ImperioDeCheckBox(msg.uSender);
    auto* pBoton = pImperio != nullptr ? dynamic_cast<CUIC_Boton*>(GetControl(msg.uSender)) : nullptr;
    if (pBoton != nullptr && msg.uMsg == MSG_GAME_BUTTON_SELECT)
        pBoton->Select(false);
    else if (pBoton != nullptr && msg.uMsg == MSG_GAME_BUTTON_NO_SELECT)
        pBoton->Unselect();
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && pImperio != nullptr)
    {
        // The exclusive or flips one empire and leaves the rest: from 31, all five, a bit of 4
        // gives 27, and a second release gives 31 again.
        m_uFlagsImperios ^= pImperio->uBit;
        UpdateEmpireChecks(true);
        Refresh();
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kCBTO)
    {
        // This button only switches all empires on; releasing it again does not clear them.
        m_uFlagsImperios = kTodosImperios;
        UpdateEmpireChecks(false);
        Refresh();
    }
    SendMessage(msg);
}

uint32_t CUIC_DlgNoticiasJuego::JugadorLocal() const
{
    return m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetIDJugadorLocalHumano() : 0;
}

bool CUIC_DlgNoticiasJuego::EsNoticiaVisible(uint32_t uIDJugador, int32_t tipo) const
{
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    const CJugador* pJugador = pJugadores != nullptr ? pJugadores->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr)
        return false;
    const SImperio* pImperio = ImperioDeDef(pJugador->GetDefJugador());
    // A player whose definition is not in the table of empires has no bit in the mask, so its news
    // is refused whatever the filter says.
    if (pImperio == nullptr || (m_uFlagsImperios & pImperio->uBit) == 0)
        return false;
    const uint32_t uLocal = JugadorLocal();
    if (!ConoceJugador(pJugadores, uLocal, uIDJugador))
        return false;
    // What another power builds is known only through a spy network.
    if ((tipo == THistEventos::EDIFICIO_CREADO || tipo == THistEventos::EDIFICIO_UPGRADEADO) &&
        uIDJugador != uLocal)
        return pJugador->TieneTecnologia(StrHandle("RED_ESPIONAJE"));
    return true;
}

bool CUIC_DlgNoticiasJuego::HayNoticiasTurno(uint32_t uTurno) const
{
    std::vector<THistEventos> eventos;
    // The history pointer is used untested here and in AddNoticiasTurno; Refresh checks it before
    // calling either. The search looks at stored records, not at visibility, so a turn whose news
    // is all filtered out still counts as a block and gets its header.
    m_Historial.Get()->GetEventos(uTurno, 0, m_uHistFlags, eventos);
    if (!eventos.empty())
        return true;
    std::vector<THistBatalla> batallas;
    m_Historial.Get()->GetBatallas(uTurno, 0, batallas);
    return !batallas.empty();
}

void CUIC_DlgNoticiasJuego::AddNoticiasTurno(uint32_t uTurno, CUIC_ListBoxText& lista) const
{
    const uint32_t uLocal = JugadorLocal();
    std::vector<THistEventos> eventos;
    m_Historial.Get()->GetEventos(uTurno, 0, m_uHistFlags, eventos);
    for (const THistEventos& evento : eventos)
    {
        const StrHandle hTexto = m_Imprenta.ImprimirEvento(evento);
        if (Ancho(hTexto).empty() || !EsNoticiaVisible(evento.uIDJugador, evento.tipo))
            continue;
        // The local player's own events get the player colour; an empty optional leaves the colour
        // to AnyadirTextoNoticia.
        AnyadirTextoNoticia(&lista, hTexto, true,
                            evento.uIDJugador == uLocal ? std::optional<uint32_t>(m_ColorPlayer) : std::nullopt);
    }
    std::vector<THistBatalla> batallas;
    m_Historial.Get()->GetBatallas(uTurno, 0, batallas);
    for (const THistBatalla& batalla : batallas)
    {
        const StrHandle hTexto = m_Imprenta.ImprimirBatalla(batalla);
        // One visible side is enough: a battle is dropped only when neither the attacker nor the
        // defender passes the rules.
        if (Ancho(hTexto).empty() ||
            (!EsNoticiaVisible(batalla.uIDJugAtacante, 0) && !EsNoticiaVisible(batalla.uIDJugDefensor, 0)))
            continue;
        const bool bPropia = uLocal != 0 && (batalla.uIDJugAtacante == uLocal || batalla.uIDJugDefensor == uLocal);
        AnyadirTextoNoticia(&lista, hTexto, true, bPropia ? std::optional<uint32_t>(m_ColorPlayer) : std::nullopt);
    }
}

void CUIC_DlgNoticiasJuego::Refresh()
{
    auto* pLista = dynamic_cast<CUIC_ListBoxText*>(GetControl(kLNEW));
    if (pLista == nullptr)
        return;
    pLista->RemoveAll();
    const uint32_t uActual = m_Estado.Get() != nullptr ? m_Estado.Get()->GetDatosMapa().m_uActTurn : 0;
    if (uActual != 0 && m_Historial.Get() != nullptr)
    {
        std::vector<uint32_t> turnos;
        // Goes from the newest turn down and stops at the block limit. With a limit of 3 and news
        // in turns 20, 18, 17 and 15, it collects 20, 18, 17, and the reverse walk below lists 17,
        // 18, 20. The test t >= 1 ends the count at 0, before the unsigned value could wrap.
        for (uint32_t t = uActual; t >= 1 && turnos.size() < m_MaxBloques; --t)
            if (HayNoticiasTurno(t))
                turnos.push_back(t);
        const svcGestorCalendario* pCalendario = m_Calendario.Get();
        const std::u16string cabecera = Ancho(GetLocalizedText(m_hCabeceraBloque));
        const std::u16string pie = Ancho(GetLocalizedText(m_hPieBloque));
        for (auto it = turnos.rbegin(); it != turnos.rend(); ++it)
        {
            const uint32_t t = *it;
            // Without a calendar the header is still written, with an empty month and year 0.
            const std::u16string mes =
                pCalendario != nullptr ? Ancho(GetLocalizedText(pCalendario->GetNombreMesTurno(t))) : u"";
            const uint32_t uAnyo = pCalendario != nullptr ? pCalendario->GetAnyoTurno(t) : 0;
            AnyadirTextoNoticia(pLista, StrHandle(std::u16string_view(FormatText(cabecera, mes, uAnyo))), true,
                                m_ColorCabecera);
            AddNoticiasTurno(t, *pLista);
            // The footer closes a finished turn, so the block of the current turn has none.
            if (t < uActual)
                AnyadirTextoNoticia(pLista, StrHandle(std::u16string_view(FormatText(pie, t))), true,
                                    m_ColorCabecera);
        }
    }
    pLista->ScrollToBottom();
}
