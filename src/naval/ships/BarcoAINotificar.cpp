// The ship controller's reports to the human naval player and the tutorial, and the sounds it plays at the
// ship.
#include "naval/ships/BarcoAI.h"

#include "audio/SoundManager.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/sb/SoundNames.h"
#include "naval/ships/BarcoBase.h"

#include "platform/Safeguards.h"

namespace
{
/// The tutorial event each notification raises, or 0.
uint32_t EventoTutorial(uint32_t uNumero, const game::svcDatosBarco& datos)
{
    switch (uNumero)
    {
    case CBarcoAI::kNotifColocado: return 1;
    case CBarcoAI::kNotifCambioMunicion: return 2;
    case CBarcoAI::kNotifDesarbolado: return datos.m_bDesarbolado ? 3 : 0;
    case CBarcoAI::kNotifCapturado: return 4;
    default: return 0;
    }
}
} // namespace

// The number is recorded even without a ship. The human player is told first; in the tutorial a
// second message follows for the few notifications that have an event, so kNotifCapturado sends
// message 1 with P1 set to 4.
void CBarcoAI::Notificar(uint32_t uNumero, MsgParam uP2, MsgParam uP3)
{
    m_uUltimaNotificacion = uNumero;
    if (m_pBarco == nullptr)
        return;
    const game::svcDatosBarco& datos = m_pBarco->GetDatos();
    const sMsg msg = sMsg::Make(uNumero, datos.m_uIDBarco, uP2, uP3);
    SendMsg(StrHandle(kJugadorHumano), &msg);
    if (!IsTutorial())
        return;
    if (const uint32_t uEvento = EventoTutorial(uNumero, datos); uEvento != 0)
    {
        const sMsg evento = sMsg::Make(1, uEvento);
        SendMsg(StrHandle(kTutorial), &evento);
    }
}

void CBarcoAI::PlaySoundAt(const char* pszSonido) const
{
    // The explicit StrHandle picks the other overload; passing the bare pointer would make this
    // method call itself without end. The voice id is dropped, so a sound started here cannot be
    // stopped or moved later.
    PlaySoundAt(StrHandle(pszSonido));
}

uint32_t CBarcoAI::PlaySoundAt(const StrHandle& hSonido) const
{
    const TVector2 pos = GetPosicion();
    // The map's y becomes the world's z, at height 0.
    const TVector3 en{pos.x, 0.0f, pos.y};
    return GetSoundManager().Play(hSonido, &en, 1.0f);
}

void CBarcoAI::MoverSonidos() const
{
    const TVector2 pos = GetPosicion();
    const TVector3 en{pos.x, 0.0f, pos.y};
    // The anchor's chain and the deck fires play where they began unless they sail with the ship.
    for (const uint32_t uSonido : {m_uSonidoAncla, m_svcDatosAIBarco.m_IdSonidoFuego})
        if (uSonido != 0)
            GetSoundManager().SetVoicePosition(uSonido, en);
}

// The nation comes from the player who owns the ship, looked up by its management id and not its
// battle id. If a step of that lookup fails, the sound name is built with a default handle.
uint32_t CBarcoAI::Acknowledge(const char* pszSonido) const
{
    StrHandle hJugador;
    if (m_pBarco != nullptr && m_pEstadoJuego != nullptr)
        if (const TBarco* pBarco = m_pEstadoJuego->GetBarco(m_pBarco->GetDatos().m_uIDBarcoGestion))
            hJugador = m_pEstadoJuego->GetIDDefJugador(pBarco->uIDJugador);
    return PlaySoundAt(NationSoundName(StrHandle(pszSonido), hJugador));
}

void CBarcoAI::AcknowledgeJugador(const char* pszSonido) const
{
    if (m_pBarco != nullptr && m_pBarco->GetDatos().m_bIsPlayer)
        Acknowledge(pszSonido);
}
