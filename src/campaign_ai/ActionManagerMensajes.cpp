// The action manager's diplomatic messages: delivered one by one to computer players at once, and to the
// local human with the manager paused until the answer comes back.
#include "campaign_ai/ActionManager.h"

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/ProvinciaMaritima.h"
#include "campaign_ai/President.h"
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"

#include <string>

namespace
{
// Delivers the diplomatic messages of one action in order, taking each from the front once it is
// settled. EnviarMensajes records hostile messages, readies offered units and then sends the
// message down the computer path, which bargains to the end in one call, or the human path, which
// pauses the manager and returns until an answer is stored. Both paths turn the answer into an
// acceptance or refusal context and have the diplomacy service apply the message. The flag and
// value set by SetRespuestaMensajeDiplomatico link the two visits of the human path.
constexpr int32_t kMdDeclaracionGuerra = 2;
constexpr int32_t kMdAlianzasContraTerceros = 8;
constexpr int32_t kMdEnvioEfectivos = 9;
// Contexts written into the message, not answer codes: answer 0 becomes context 1, and any other
// final answer becomes 2.
constexpr uint32_t kCtAceptar = 1;
constexpr uint32_t kCtRechazar = 2;
// The answer that asks for a better offer. If the minister cannot improve it, it counts as a
// refusal like any other answer but 0.
constexpr uint32_t kRespuestaMejorable = 5;
// A single bit of the cheat word. When set, messages for the local human take the computer path
// and do not wait.
constexpr uint32_t kCheatIAJuegaHumano = 0x100;
} // namespace

// Returns true only while a human answer is awaited, with that message still at the front; an
// empty list returns false at once.
bool CAIGestion_ActionManager::EnviarMensajes(TAIGestionAction& action)
{
    auto& mensajes = action.mensajesDiplomaticos;
    while (!mensajes.empty())
    {
        TMensajeDiplomatico& mensaje = mensajes.front();
        // Picks the player the message turns against: the receiver of a war declaration, the third
        // player of an alliance against others, and 0 for the rest, which record nothing.
        const uint32_t uOtro = mensaje.tipo == kMdDeclaracionGuerra        ? mensaje.uIDJugadorReceptor
                               : mensaje.tipo == kMdAlianzasContraTerceros ? mensaje.uIDJugadorTercero
                                                                           : 0;
        if (uOtro != 0 &&
            (m_svcGestorRelaciones.Get() == nullptr || !m_svcGestorRelaciones->IsEnGuerra(action.uIDJugador, uOtro)))
            RegistrarAtaque(action.uIDJugador, uOtro);
        // The units must be ready before the offer goes out; a message whose units cannot be
        // prepared is dropped undelivered and the loop goes on to the next.
        if (mensaje.tipo == kMdEnvioEfectivos && !PrepararEnvioEfectivos(mensaje))
        {
            AnotarMensaje(mensaje, "dropped");
            mensajes.pop_front();
            continue;
        }
        const uint32_t uHumano =
            m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetIDJugadorLocalHumano() : 0;
        const uint32_t uCheats = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetCheats() : 0;
        // The test against 0 matters because uHumano is 0 when there is no player service, and a
        // receiver of 0 would then pass for the human.
        if (mensaje.uIDJugadorReceptor == uHumano && uHumano != 0 && (uCheats & kCheatIAJuegaHumano) == 0)
        {
            if (!EntregarAHumano(mensaje))
                return true;
        }
        else
            EntregarAOrdenador(mensaje);
        mensajes.pop_front();
    }
    return false;
}

uint32_t CAIGestion_ActionManager::RecibirMensaje(const TMensajeDiplomatico& mensaje)
{
    CAIGestionJugadorBase* pReceptor = m_IAIGestionControl.Get() != nullptr
                                           ? m_IAIGestionControl->GetControlador(mensaje.uIDJugadorReceptor)
                                           : nullptr;
    // A receiver without a controller cannot answer: the message is refused.
    return pReceptor != nullptr ? pReceptor->RecibirMensajeDiplomatico(mensaje) : 1;
}

// The diplomatic minister improves the offer in the message itself. False, also when there is no
// president or no such minister, ends the bargaining.
bool CAIGestion_ActionManager::Renegociar(TMensajeDiplomatico& mensaje)
{
    CAIGestion_Minister* pMinistro = m_pPresident != nullptr ? m_pPresident->GetMinister(MINISTER_DIPLOMATIC) : nullptr;
    auto* pDiplomatico = dynamic_cast<CAIGestion_Diplomatic*>(pMinistro);
    return pDiplomatico != nullptr && pDiplomatico->RenegotiateOwnProposal(mensaje);
}

void CAIGestion_ActionManager::RecordarRespuesta(const TMensajeDiplomatico& mensaje, int32_t iRespuesta)
{
    CAIGestion_Minister* pMinistro = m_pPresident != nullptr ? m_pPresident->GetMinister(MINISTER_DIPLOMATIC) : nullptr;
    if (auto* pDiplomatico = dynamic_cast<CAIGestion_Diplomatic*>(pMinistro))
        pDiplomatico->RecordAnswerToOwnProposal(mensaje, iRespuesta, true);
}

// The minister is told first, while the message still has its old context; the next line
// overwrites it.
void CAIGestion_ActionManager::CerrarMensaje(TMensajeDiplomatico& mensaje, int32_t iRespuesta)
{
    RecordarRespuesta(mensaje, iRespuesta);
    mensaje.contexto = iRespuesta == 0 ? kCtAceptar : kCtRechazar;
    if (m_svcGestorDiplomacia.Get() != nullptr)
        m_svcGestorDiplomacia->AplicarMensajeDiplomatico(mensaje);
    AnotarMensaje(mensaje, "answer " + std::to_string(iRespuesta));
}

// Visited at least twice when the human has to think: first to deliver and pause, then to use the
// stored answer. False keeps the message at the front of the list.
bool CAIGestion_ActionManager::EntregarAHumano(TMensajeDiplomatico& mensaje)
{
    if (!m_bHayRespuestaMensajeDiplomatico)
    {
        // Raised before delivery, since raising it afterwards would undo a pause cleared during
        // the call.
        m_bPausedExecuteAction = true;
        // Result 0 is acceptance on the spot, so the pause is lifted and the message closed in the
        // same step; anything else means waiting.
        if (RecibirMensaje(mensaje) != 0)
            return false;
        m_bPausedExecuteAction = false;
        CerrarMensaje(mensaje, 0);
        return true;
    }
    const int32_t iRespuesta = m_iRespuestaMensajeDiplomatico;
    // Used up before any new offer, so that the old answer is not taken for the reply to the
    // improved one.
    m_bHayRespuestaMensajeDiplomatico = false;
    if (iRespuesta == static_cast<int32_t>(kRespuestaMejorable) && Renegociar(mensaje))
    {
        // Answer 5 with a better offer sends the message out again and waits once more; a later 0
        // then closes it as accepted.
        ++mensaje.uNumOfertas;
        m_bPausedExecuteAction = true;
        RecibirMensaje(mensaje);
        return false;
    }
    CerrarMensaje(mensaje, iRespuesta);
    return true;
}

void CAIGestion_ActionManager::EntregarAOrdenador(const TMensajeDiplomatico& mensaje)
{
    // Bargaining changes a copy, and the improved copy is what gets applied and logged.
    TMensajeDiplomatico copia = mensaje;
    uint32_t uRespuesta = RecibirMensaje(copia);
    // Answers 5, 5, 0 give two improved offers and then acceptance. The loop ends when the
    // receiver answers something else or the minister has no better offer.
    while (uRespuesta == kRespuestaMejorable && Renegociar(copia))
    {
        ++copia.uNumOfertas;
        uRespuesta = RecibirMensaje(copia);
    }
    // The receiving computer's answer sets the context for acceptance or refusal.
    copia.contexto = uRespuesta == 0 ? kCtAceptar : kCtRechazar;
    if (m_svcGestorDiplomacia.Get() != nullptr)
        m_svcGestorDiplomacia->AplicarMensajeDiplomatico(copia);
    AnotarMensaje(copia, "answer " + std::to_string(uRespuesta));
}

// Offered units that belong to a group are put into a building of the sender first; those without
// a group are passed over. An offer with no units returns true.
bool CAIGestion_ActionManager::PrepararEnvioEfectivos(const TMensajeDiplomatico& mensaje)
{
    svcGestorMilitar* pMilitar = m_svcGestorMilitar.Get();
    svcMapaGestion* pMapa = m_svcMapaGestion.Get();
    if (pMilitar == nullptr || pMapa == nullptr)
        return false;
    const uint32_t uEmisor = mensaje.uIDJugadorEmisor;
    for (uint32_t uBatallon : mensaje.oferta.setBatallones)
    {
        if (pMilitar->IsEfectivoSinAgrupacion(0, uBatallon))
            continue;
        // Note the argument order: this lookup takes the unit and then its type, while
        // IsEfectivoSinAgrupacion takes the type first.
        const CProvincia* pProvincia = pMapa->GetProvincia(pMilitar->GetIDProvinciaEfectivo(uBatallon, 0));
        if (pProvincia == nullptr || pProvincia->GetTipoProvincia() != 0)
            return false;
        const uint32_t uIDCuartel = pProvincia->GetIDEdificioMilitar(uEmisor);
        auto* pCuartel = dynamic_cast<CEdificioMilitar*>(uIDCuartel != 0 ? pMapa->GetEdificio(uIDCuartel) : nullptr);
        if (pCuartel == nullptr || !pCuartel->PuedeAcuartelar(uBatallon, true, true))
            return false;
        pCuartel->AcuartelarBatallon(uBatallon);
    }
    for (uint32_t uBarco : mensaje.oferta.setBarcos)
    {
        if (pMilitar->IsEfectivoSinAgrupacion(1, uBarco))
            continue;
        const auto* pMar =
            dynamic_cast<const CProvinciaMaritima*>(pMapa->GetProvincia(pMilitar->GetIDProvinciaEfectivo(uBarco, 1)));
        // A ship lies in a sea province but its port stands in the coastal province tied to it,
        // hence the extra step. A null anywhere along this chain carries through to the one test
        // on pPuerto.
        const CProvincia* pCosta = pMar != nullptr ? pMapa->GetProvincia(pMar->GetIDProvinciaPuerto()) : nullptr;
        const uint32_t uIDPuerto = pCosta != nullptr ? pCosta->GetIDEdificioDeTipo(3, uEmisor) : 0;
        auto* pPuerto = dynamic_cast<CEdificioPuerto*>(uIDPuerto != 0 ? pMapa->GetEdificio(uIDPuerto) : nullptr);
        if (pPuerto == nullptr || !pPuerto->PuedeAmarrar(uBarco, true))
            return false;
        pPuerto->AmarrarBarco(uBarco);
    }
    return true;
}

#include "platform/Safeguards.h"
