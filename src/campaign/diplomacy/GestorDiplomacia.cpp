// svcGestorDiplomacia: diplomatic messages, their transfers and the virtual state.
#include "campaign/diplomacy/GestorDiplomacia.h"

#include "app/services/TreeAttachment.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <cmath>

namespace
{
// Appends only when the id is absent, with a linear search, so the order of first insertion is
// kept. AplicarProteccionMutua depends on that order, because the first element of its group ends
// up in the pact record.
void AnadirUnico(std::vector<uint32_t>& lista, uint32_t uID)
{
    if (std::find(lista.begin(), lista.end(), uID) == lista.end())
        lista.push_back(uID);
}
} // namespace

// Looks up each collaborating service once, at construction. Without a tree, the service pointers
// keep the values they had on entry, and a service that is not found is stored as whatever
// FindService returns, which is why the methods below test a pointer before using it.
svcGestorDiplomacia::svcGestorDiplomacia()
{
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        m_DipServicios.pEstado = pTree->FindService<CEstadoJuego>();
        m_DipServicios.pRelaciones = pTree->FindService<svcGestorRelaciones>();
        m_DipServicios.pMapa = pTree->FindService<svcMapaGestion>();
        m_DipServicios.pJugadores = pTree->FindService<svcGestorJugadores>();
        m_DipServicios.pMilitar = pTree->FindService<svcGestorMilitar>();
        m_DipServicios.pHistorial = pTree->FindService<svcGestorHistorial>();
        m_DipServicios.pReglas = pTree->FindService<CEvaluadorReglas>();
        m_DipServicios.pQuests = pTree->FindService<svcGestorQuests>();
        m_DipServicios.pHerederos = pTree->FindService<svcGestorHerederos>();
        m_DipServicios.pAplicador = pTree->FindService<CAplicadorReglas>();
    }
}

// Must run before CompletarInicio, which does nothing until this flag is set. It also puts the
// service back in real, not virtual, mode.
bool svcGestorDiplomacia::Init()
{
    m_bInitDiplomacia = true;
    m_bStateVirtual = false;
    return true;
}

// Second stage of the start-up, working on state that already holds pacts and players. It names
// the pacts that have no name yet and copies the eliminated players into this service's own list.
void svcGestorDiplomacia::CompletarInicio()
{
    if (!m_bInitDiplomacia)
        return;
    if (m_DipServicios.pEstado != nullptr)
        for (TInfoProteccionMutua& pacto : m_DipServicios.pEstado->GetProteccionesMutuas())
            if (!pacto.hNombre || pacto.hNombre.Text()[0] == '\0')
                pacto.hNombre = NombrePacto(pacto.uIDJugFundador, pacto.uIDJugSocio);
    if (m_DipServicios.pJugadores != nullptr)
    {
        CKeyedPoolList eliminados(true);
        m_DipServicios.pJugadores->GetIDsJugadoresEliminados(eliminados);
        // AnadirUnico makes the copy repeatable: a second call does not duplicate ids already
        // noted.
        for (const CKeyedPoolList::SNode* p = eliminados.GetFirst(); p != nullptr; p = p->m_pNext)
            AnadirUnico(m_setJugEliminados, p->m_data);
    }
}

// Asks the players service each time instead of reading m_setJugEliminados. Without that service
// nobody counts as eliminated.
bool svcGestorDiplomacia::Eliminado(uint32_t uIDJugador) const
{
    return m_DipServicios.pJugadores != nullptr && m_DipServicios.pJugadores->IsJugadorEliminado(uIDJugador);
}

// An id without a player, or a missing players service, gives false. CompetenciaAnexion relies on
// this: a true result proves that the players service exists.
bool svcGestorDiplomacia::EsPotencia(uint32_t uIDJugador) const
{
    const CJugador* pJugador =
        m_DipServicios.pJugadores != nullptr ? m_DipServicios.pJugadores->GetJugador(uIDJugador) : nullptr;
    return pJugador != nullptr && pJugador->CheckPaisInicial();
}

// The output is cleared first, so without a players service the caller gets an empty list and not
// its old contents.
void svcGestorDiplomacia::Jugadores(std::vector<uint32_t>& out) const
{
    out.clear();
    if (m_DipServicios.pJugadores != nullptr)
        m_DipServicios.pJugadores->GetIDsJugadores(out);
}

// Walks the land provinces again after a change of ownership or relations. It is skipped in the
// virtual state, where TransferirRecursos moves nothing.
void svcGestorDiplomacia::RefrescarProvincias()
{
    if (!m_bStateVirtual && m_DipServicios.pMapa != nullptr)
        m_DipServicios.pMapa->ParaTodasProvinciasTerrestres(-1);
}

// A what-if must leave no trace in the history, so nothing is recorded while the virtual state is
// on.
void svcGestorDiplomacia::RegistrarEstado(uint32_t uIDJugador, uint32_t uIDOtro, int32_t estado)
{
    if (!m_bStateVirtual && m_DipServicios.pHistorial != nullptr)
        m_DipServicios.pHistorial->RegistrarEstadoDiplomatico(uIDJugador, uIDOtro, estado);
}

// Suppressed in the virtual state for the same reason: players must not be told of events that are
// only being tried out.
void svcGestorDiplomacia::Notificar(uint32_t uIDDestino, uint32_t uIDOtro, int32_t prioridad,
                                    const char* pszCodigo, const std::vector<uint32_t>& params)
{
    if (!m_bStateVirtual && m_DipServicios.pJugadores != nullptr)
        m_DipServicios.pJugadores->AddNotificacion(uIDDestino, uIDOtro, prioridad, StrHandle(pszCodigo), params,
                                                   std::vector<StrHandle>());
}

// In the virtual state any message counts as accepted, whatever its context, so its effects can be
// tried before anybody answers. Outside it, only a message whose context is CT_DIPLOMACIA_ACEPTAR
// passes.
bool svcGestorDiplomacia::Aceptado(const TMensajeDiplomatico& msg) const
{
    return m_bStateVirtual || msg.contexto == CT_DIPLOMACIA_ACEPTAR;
}

bool svcGestorDiplomacia::ArmisticioReciente(uint32_t uIDJugador, uint32_t uIDOtro) const
{
    return m_DipServicios.pReglas != nullptr && m_DipServicios.pReglas->IsArmisticioNoConsolidado(uIDJugador, uIDOtro);
}

// Maps a message type to its configured bonus. Unlisted types and missing rules give 0, which
// turns the later hostility change into a change of zero. The ultimatum and rejection bonuses are
// not here: AplicarMensajeDiplomatico reads them directly, since they depend on flags and context
// and not on the type.
float svcGestorDiplomacia::GetBonusHostilidadMensaje(int32_t tipo) const
{
    if (m_DipServicios.pReglas == nullptr)
        return 0.0f;
    const auto& b = m_DipServicios.pReglas->GetReglasGenerales().reglasDiplomacia.bonusHostilidadMsj;
    switch (tipo)
    {
    case MD_PERMISOPASO:
        return b.fPermisoPaso;
    case MD_MEJORARELACIONES:
        return b.fMejoraRelaciones;
    case MD_DECLARACIONGUERRA:
        return b.fDeclaracionGuerra;
    case MD_PROPOSICIONARMISTICIO:
        return b.fProposicionArmisticio;
    case MD_PROTECCIONMUTUA:
        return b.fProteccionMutua;
    case MD_TRATOCOMERCIALESPECIAL:
        return b.fTratoComercialEspecial;
    case MD_PROPOSICIONMATRIMONIO:
        return b.fProposicionMatrimonio;
    case MD_ALIANZACONTRATERCEROS:
        return b.fAlianzaContraTerceros;
    case MD_ENVIO_EFECTIVOS:
        return b.fEnvioEfectivos;
    case MD_SOLICITUD_AYUDA_MILITAR:
        return b.fSolicitudAyudaMilitar;
    default:
        return 0.0f;
    }
}

// Improved relations, war declarations and armistices use mode 3, the other types mode 0. The
// value goes unchanged to CambiarHostilidad, also for the ultimatum and rejection changes.
uint32_t svcGestorDiplomacia::GetModoPropagacion(int32_t tipo)
{
    return tipo == MD_MEJORARELACIONES || tipo == MD_DECLARACIONGUERRA || tipo == MD_PROPOSICIONARMISTICIO ? 3u
                                                                                                            : 0u;
}

// The bonus is negated because a higher hostility is worse: a configured bonus of 5 is sent as a
// change of -5, and a negative bonus raises hostility. Returns false without a relations service.
bool svcGestorDiplomacia::AplicarBonusHostilidadMensaje(uint32_t uIDJugador, uint32_t uIDOtro, int32_t tipo)
{
    return m_DipServicios.pRelaciones != nullptr &&
           m_DipServicios.pRelaciones->CambiarHostilidad(uIDJugador, uIDOtro, -GetBonusHostilidadMensaje(tipo),
                                                         GetModoPropagacion(tipo));
}

void svcGestorDiplomacia::AplicarBonusHostilidadGrupo(uint32_t uIDJugador, const std::vector<uint32_t>& lista,
                                                      int32_t tipo)
{
    for (const uint32_t uOtro : lista)
        AplicarBonusHostilidadMensaje(uIDJugador, uOtro, tipo);
}

// Checks what holds for any kind of message: both players still in play, provinces that may be
// handed over, and extra conditions for marriages and troop shipments. It can change the message,
// because the offered units of a shipment are filtered here.
bool svcGestorDiplomacia::ValidarMensaje(TMensajeDiplomatico* pMsg) const
{
    if (pMsg == nullptr || Eliminado(pMsg->uIDJugadorEmisor) || Eliminado(pMsg->uIDJugadorReceptor))
        return false;
    const CEvaluadorReglas* pReglas = m_DipServicios.pReglas;
    if (pReglas != nullptr)
    {
        // Offered provinces are checked with the sender as the giver. The loop after this one
        // swaps the two players, since provinces asked in exchange belong to the receiver. One
        // refused province rejects the whole message.
        for (const uint32_t uProvincia : pMsg->oferta.setProvincias)
            if (!pReglas->CanActuarEnProvincia(pMsg->uIDJugadorEmisor, uProvincia, pMsg->uIDJugadorReceptor, false))
                return false;
        for (const uint32_t uProvincia : pMsg->intercambio.setProvincias)
            if (!pReglas->CanActuarEnProvincia(pMsg->uIDJugadorReceptor, uProvincia, pMsg->uIDJugadorEmisor, false))
                return false;
    }
    // Without an heirs service a marriage is invalid, so AplicarMatrimonio never gets past
    // Admitido in that case.
    if (pMsg->tipo == MD_PROPOSICIONMATRIMONIO)
        return m_DipServicios.pHerederos != nullptr &&
               m_DipServicios.pHerederos->PuedenCasarse(pMsg->uIDJugadorEmisor, pMsg->uIDJugadorReceptor);
    if (pMsg->tipo != MD_ENVIO_EFECTIVOS)
        return true;
    // Units may have been lost, ceded or grouped since the message was written. If the sender
    // offered battalions 4 and 5 and only 5 is still its own and free, the offer shrinks to 5 and
    // stays valid; with none left it is refused.
    FiltrarEfectivos(pMsg->uIDJugadorEmisor, pMsg->oferta);
    return !pMsg->oferta.setBatallones.IsEmpty() || !pMsg->oferta.setBarcos.IsEmpty();
}

// Keeps the battalions and ships that still exist, belong to the giver and stand in no group. New
// sets are built and moved in at the end, so no set is modified while it is being walked. Without
// a game state both sets end up empty.
void svcGestorDiplomacia::FiltrarEfectivos(uint32_t uIDCedente, TRecursosIntercambio& recursos) const
{
    const CEstadoJuego* pEstado = m_DipServicios.pEstado;
    const svcGestorMilitar* pMilitar = m_DipServicios.pMilitar;
    // The first argument tells the kinds apart: 0 for battalions and 1 for ships, the same coding
    // IsEfectivoEnMensaje takes. Without a military service every unit counts as free.
    const auto Libre = [pMilitar](uint32_t uTipo, uint32_t uID)
    { return pMilitar == nullptr || pMilitar->IsEfectivoSinAgrupacion(uTipo, uID); };
    CIdSet batallones;
    for (const uint32_t uID : recursos.setBatallones)
    {
        const SBatallon* p = pEstado != nullptr ? pEstado->GetBatallon(uID) : nullptr;
        if (p != nullptr && p->uIDJugador == uIDCedente && Libre(0, uID))
            batallones.Insert(uID);
    }
    CIdSet barcos;
    for (const uint32_t uID : recursos.setBarcos)
    {
        const TBarco* p = pEstado != nullptr ? pEstado->GetBarco(uID) : nullptr;
        if (p != nullptr && p->uIDJugador == uIDCedente && Libre(1, uID))
            barcos.Insert(uID);
    }
    recursos.setBatallones = std::move(batallones);
    recursos.setBarcos = std::move(barcos);
}

// Entry point for a message that has been answered or is being tried out. The handler for its type
// runs first, then the ultimatum and rejection changes. The result reports only those last
// hostility changes, not whether the handler did anything: an accepted message without an
// ultimatum returns false even when it was fully applied.
bool svcGestorDiplomacia::AplicarMensajeDiplomatico(TMensajeDiplomatico& msg)
{
    const uint32_t e = msg.uIDJugadorEmisor;
    const uint32_t r = msg.uIDJugadorReceptor;
    switch (msg.tipo)
    {
    case MD_PERMISOPASO:
        AplicarPermisoPaso(msg, false);
        break;
    case MD_MEJORARELACIONES:
        AplicarMejoraRelaciones(msg);
        break;
    case MD_DECLARACIONGUERRA:
        // A declaration needs no acceptance, so it goes neither through Admitido nor through
        // Aceptado. The war is not started here but queued as pending.
        if (m_DipServicios.pReglas != nullptr && m_DipServicios.pReglas->CanDeclararGuerra(e, r, false))
        {
            RegistrarGuerraPendiente(e, r);
            // Breaking an armistice that has not settled yet costs the declarer a hostility change
            // with everyone, not just with the player attacked.
            if (ArmisticioReciente(e, r) && m_DipServicios.pRelaciones != nullptr)
                m_DipServicios.pRelaciones->CambiarHostilidadGlobal(
                    e, -m_DipServicios.pReglas->GetReglasGenerales()
                            .reglasDiplomacia.bonusHostilidadAcciones.fDeclaracionGuerraTemprana);
        }
        break;
    case MD_PROPOSICIONARMISTICIO:
        AplicarArmisticio(msg);
        break;
    case MD_PROTECCIONMUTUA:
        AplicarProteccionMutua(msg);
        break;
    case MD_TRATOCOMERCIALESPECIAL:
        AplicarTratoComercial(msg);
        break;
    case MD_PROPOSICIONMATRIMONIO:
        AplicarMatrimonio(msg);
        break;
    case MD_ALIANZACONTRATERCEROS:
        AplicarAlianzaContraTercero(msg);
        break;
    case MD_ENVIO_EFECTIVOS:
        AplicarEnvioEfectivos(msg);
        break;
    case MD_SOLICITUD_AYUDA_MILITAR:
        if (m_DipServicios.pReglas != nullptr)
            (void)m_DipServicios.pReglas->CanSolicitarAyudaMilitar(e, r);
        break;
    default:
        break;
    }
    if (m_DipServicios.pRelaciones == nullptr || m_DipServicios.pReglas == nullptr)
        return false;
    const auto& bonus = m_DipServicios.pReglas->GetReglasGenerales().reglasDiplomacia.bonusHostilidadMsj;
    const uint32_t uModo = GetModoPropagacion(msg.tipo);
    bool bResultado = false;
    if (msg.bUltimatum)
        bResultado = m_DipServicios.pRelaciones->CambiarHostilidad(e, r, -bonus.fUltimatum, uModo);
    // The handlers stop at Aceptado for a rejected message outside the virtual state, so the
    // refusal itself is what counts here. With an ultimatum as well, both changes are applied and
    // the result is that of the rejection.
    if (msg.contexto == CT_DIPLOMACIA_RECHAZAR)
        bResultado = m_DipServicios.pRelaciones->CambiarHostilidad(e, r, -bonus.fRechazo, uModo);
    return bResultado;
}

// Common gate of the handlers. A null rule skips only the type's own check; validation, the rules
// service and acceptance are still required. A true result therefore guarantees that pReglas is
// not null, which AplicarAlianzaContraTercero uses directly afterwards.
bool svcGestorDiplomacia::Admitido(TMensajeDiplomatico& msg, TRegla pfnRegla) const
{
    return ValidarMensaje(&msg) && m_DipServicios.pReglas != nullptr &&
           (pfnRegla == nullptr || (m_DipServicios.pReglas->*pfnRegla)(msg.uIDJugadorEmisor, msg.uIDJugadorReceptor)) &&
           Aceptado(msg);
}

// Moves the offer from sender to receiver and, when asked, the exchange the other way, then
// refreshes the provinces once for both. Handlers that pass false leave the exchange part of the
// message untouched.
void svcGestorDiplomacia::Pagar(TMensajeDiplomatico& msg, bool bIntercambio)
{
    TransferirRecursos(msg.uIDJugadorEmisor, msg.uIDJugadorReceptor, msg.oferta, msg.bExigencia);
    if (bIntercambio)
        TransferirRecursos(msg.uIDJugadorReceptor, msg.uIDJugadorEmisor, msg.intercambio, msg.bExigencia);
    RefrescarProvincias();
}

// bSinRegla drops just the CanPermisoPaso check, for permits granted by other means than a
// negotiated message. The message must still be valid and accepted.
bool svcGestorDiplomacia::AplicarPermisoPaso(TMensajeDiplomatico& msg, bool bSinRegla)
{
    if (!Admitido(msg, bSinRegla ? nullptr : &CEvaluadorReglas::CanPermisoPaso))
        return false;
    AplicarBonusHostilidadMensaje(msg.uIDJugadorEmisor, msg.uIDJugadorReceptor, MD_PERMISOPASO);
    if (m_DipServicios.pRelaciones != nullptr)
        m_DipServicios.pRelaciones->SetTurnosPermisoPaso(msg.uIDJugadorEmisor, msg.uIDJugadorReceptor, msg.uTurnos);
    Pagar(msg, false);
    return true;
}

bool svcGestorDiplomacia::AplicarMejoraRelaciones(TMensajeDiplomatico& msg)
{
    if (!Admitido(msg, &CEvaluadorReglas::CanMejorarRelaciones) || m_DipServicios.pRelaciones == nullptr)
        return false;
    const uint32_t e = msg.uIDJugadorEmisor;
    const uint32_t r = msg.uIDJugadorReceptor;
    // Hostility is read before the bonus and again after the transfer, so the difference is the
    // improvement really obtained and not the configured one. A drop from 60 to 45 passes 15 to
    // CompetenciaAnexion.
    const float h0 = m_DipServicios.pRelaciones->GetHostilidad(e, r);
    AplicarBonusHostilidadMensaje(e, r, MD_MEJORARELACIONES);
    TransferirRecursos(e, r, msg.oferta, msg.bExigencia);
    CompetenciaAnexion(e, r, h0 - m_DipServicios.pRelaciones->GetHostilidad(e, r));
    RefrescarProvincias();
    return true;
}

// Ending the war comes before the bonus and the payment. FinGuerra does nothing if the two are not
// at war, but the bonus and the offer are still applied once the rule has admitted the message.
bool svcGestorDiplomacia::AplicarArmisticio(TMensajeDiplomatico& msg)
{
    if (!Admitido(msg, &CEvaluadorReglas::CanProponerArmisticio))
        return false;
    FinGuerra(msg.uIDJugadorEmisor, msg.uIDJugadorReceptor);
    AplicarBonusHostilidadMensaje(msg.uIDJugadorEmisor, msg.uIDJugadorReceptor, MD_PROPOSICIONARMISTICIO);
    TransferirRecursos(msg.uIDJugadorEmisor, msg.uIDJugadorReceptor, msg.oferta, msg.bExigencia);
    return true;
}

// Two-way deal: after the bonus, both the offer and the exchange change hands.
bool svcGestorDiplomacia::AplicarTratoComercial(TMensajeDiplomatico& msg)
{
    if (!Admitido(msg, &CEvaluadorReglas::CanTratoComercialEspecial))
        return false;
    AplicarBonusHostilidadMensaje(msg.uIDJugadorEmisor, msg.uIDJugadorReceptor, MD_TRATOCOMERCIALESPECIAL);
    Pagar(msg, true);
    return true;
}

// Admitido has already trimmed the offer to units the sender can give, so at least one battalion
// or ship is left when the payment starts.
bool svcGestorDiplomacia::AplicarEnvioEfectivos(TMensajeDiplomatico& msg)
{
    if (!Admitido(msg, &CEvaluadorReglas::CanEnviarEfectivos))
        return false;
    AplicarBonusHostilidadMensaje(msg.uIDJugadorEmisor, msg.uIDJugadorReceptor, MD_ENVIO_EFECTIVOS);
    Pagar(msg, true);
    return true;
}

bool svcGestorDiplomacia::AplicarMatrimonio(TMensajeDiplomatico& msg)
{
    if (!Admitido(msg, &CEvaluadorReglas::CanProponerMatrimonio))
        return false;
    // A marriage changes no hostility here, and a wedding is not something leaving the virtual
    // state could take back. A what-if therefore stops with success before arranging it or paying.
    if (m_bStateVirtual)
        return true;
    if (m_DipServicios.pHerederos != nullptr)
        m_DipServicios.pHerederos->ConcertarBoda(msg.uIDJugadorEmisor, msg.uIDJugadorReceptor);
    Pagar(msg, false);
    return true;
}

bool svcGestorDiplomacia::AplicarAlianzaContraTercero(TMensajeDiplomatico& msg)
{
    const uint32_t e = msg.uIDJugadorEmisor;
    const uint32_t r = msg.uIDJugadorReceptor;
    // The third player is an extra argument that the two-player rule pointer cannot carry, so the
    // general gate runs without a rule and this check follows. The order matters: Admitido is what
    // proves that pReglas exists.
    if (!Admitido(msg, nullptr) || !m_DipServicios.pReglas->CanAlianzaContraTercero(e, r, msg.uIDJugadorTercero))
        return false;
    AplicarBonusHostilidadMensaje(e, r, MD_ALIANZACONTRATERCEROS);
    AlianzaContraTercero(e, r, msg.uIDJugadorTercero, msg.uTurnos);
    Pagar(msg, false);
    return true;
}

// Joins one player to the partners of the other. Hostility, alliance states and the pact record
// are settled first, then the permits inside the group, and last the offer is shared out.
bool svcGestorDiplomacia::AplicarProteccionMutua(TMensajeDiplomatico& msg)
{
    const uint32_t e = msg.uIDJugadorEmisor;
    const uint32_t r = msg.uIDJugadorReceptor;
    if (!Admitido(msg, &CEvaluadorReglas::CanProteccionMutua) || m_DipServicios.pRelaciones == nullptr)
        return false;
    std::vector<uint32_t> pr;
    std::vector<uint32_t> pe;
    m_DipServicios.pRelaciones->GetListaProtectoresMutuos(r, pr);
    m_DipServicios.pRelaciones->GetListaProtectoresMutuos(e, pe);
    // The sender joins when it has no partners yet; otherwise the receiver does. With sender 1
    // alone and receiver 2 allied to 3, player 1 joins the group 2, 3. With sender 1 allied to 4
    // and receiver 2 alone, player 2 joins the group 1, 4.
    const uint32_t j = pe.empty() ? e : r;
    const uint32_t o = j == e ? r : e;
    // The other party goes in first and must stay in front, since CrearProteccionMutua takes the
    // first member as the partner in the pact record and its name.
    std::vector<uint32_t> grupo{o};
    for (const uint32_t uID : pr)
        AnadirUnico(grupo, uID);
    for (const uint32_t uID : pe)
        AnadirUnico(grupo, uID);
    // The joiner may stand in its own partners' lists.
    grupo.erase(std::remove(grupo.begin(), grupo.end(), j), grupo.end());
    AplicarBonusHostilidadGrupo(j, grupo, MD_PROTECCIONMUTUA);
    CrearProteccionMutua(j, grupo, msg.uTurnos);
    ExtenderPermisosGrupo(grupo, msg.uTurnos);
    // The offer always comes from the sender, whoever joined, and is split among the receiver and
    // the receiver's partners. Only the resource amounts are shared out; provinces and units in
    // the offer are not passed on.
    std::vector<uint32_t> reparto{r};
    for (const uint32_t uID : pr)
        AnadirUnico(reparto, uID);
    RepartirRecursos(e, reparto, msg.oferta.recursos);
    RefrescarProvincias();
    return true;
}

// Builds a message already marked as accepted and sends it through the normal handler, so a direct
// grant gets the same validation, hostility bonus and payment as a negotiated one. Returns false
// if the handler refuses it.
bool svcGestorDiplomacia::ConcederPermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uTurnos,
                                              const sRiquezas& recursos, bool bSinRegla)
{
    TMensajeDiplomatico msg;
    msg.uIDJugadorEmisor = uIDJugador;
    msg.uIDJugadorReceptor = uIDOtro;
    msg.tipo = MD_PERMISOPASO;
    msg.contexto = CT_DIPLOMACIA_ACEPTAR;
    msg.uTurnos = uTurnos;
    msg.oferta.recursos = recursos;
    return AplicarPermisoPaso(msg, bSinRegla);
}

// Works like ConcederPermisoPaso for a protection pact, but the CanProteccionMutua rule cannot be
// skipped here.
bool svcGestorDiplomacia::ConcederProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uTurnos,
                                                  const sRiquezas& recursos, bool bExigencia)
{
    TMensajeDiplomatico msg;
    msg.uIDJugadorEmisor = uIDJugador;
    msg.uIDJugadorReceptor = uIDOtro;
    msg.tipo = MD_PROTECCIONMUTUA;
    msg.contexto = CT_DIPLOMACIA_ACEPTAR;
    msg.uTurnos = uTurnos;
    msg.oferta.recursos = recursos;
    msg.bExigencia = bExigencia;
    return AplicarProteccionMutua(msg);
}

// Moves amounts, provinces and units between two players, and moves nothing in the virtual state.
// Both players must exist, so nobody pays without somebody receiving. The record is modified:
// units that cannot be ceded are removed from it.
void svcGestorDiplomacia::TransferirRecursos(uint32_t a, uint32_t b, TRecursosIntercambio& recursos, bool bInvertir)
{
    if (m_bStateVirtual || m_DipServicios.pJugadores == nullptr)
        return;
    // The players service owns its players; it hands them out read-only.
    auto* pA = const_cast<CJugador*>(m_DipServicios.pJugadores->GetJugador(a));
    auto* pB = const_cast<CJugador*>(m_DipServicios.pJugadores->GetJugador(b));
    if (pA == nullptr || pB == nullptr)
        return;
    // bInvertir swaps only who pays the amounts. Provinces and units below go to b in either case.
    CJugador* pPagador = bInvertir ? pB : pA;
    CJugador* pCobrador = bInvertir ? pA : pB;
    pPagador->AddGasto(recursos.recursos, 6);
    pCobrador->AddIngreso(recursos.recursos, 3);
    if (m_DipServicios.pMapa != nullptr)
        for (const uint32_t uProvincia : recursos.setProvincias)
        {
            const CProvincia* pProvincia = m_DipServicios.pMapa->GetProvincia(uProvincia);
            // A province holding a capital stands for its whole initial country, which is annexed;
            // any other province is ceded alone.
            if (pProvincia != nullptr && pProvincia->HasCapital())
                m_DipServicios.pMapa->AnexionarPais(b, pProvincia->GetIDPaisInicial());
            else
                m_DipServicios.pMapa->CederProvincia(b, uProvincia, true);
        }
    // Units travel from A to B: only A's own free ones, whatever the record lists.
    FiltrarEfectivos(a, recursos);
    if (m_DipServicios.pMilitar == nullptr)
        return;
    if (!recursos.setBatallones.IsEmpty())
        m_DipServicios.pMilitar->CederBatallones(a, b, recursos.setBatallones, true);
    if (!recursos.setBarcos.IsEmpty())
        m_DipServicios.pMilitar->CederBarcos(a, b, recursos.setBarcos, true);
}

// Gives each listed player a share proportional to 100 minus its hostility, in the order of the
// list. Hostilities of 20 and 60 weigh 80 and 40 of 120, so the shares are about 0.67 and 0.33.
// Without a relations service each weighs 50 and the shares are equal.
void svcGestorDiplomacia::RepartoPorAmistad(uint32_t uIDJugador, const std::vector<uint32_t>& lista,
                                            std::vector<float>& reparto) const
{
    reparto.clear();
    std::vector<int32_t> f;
    int32_t iSuma = 0;
    for (const uint32_t uOtro : lista)
    {
        const float h = m_DipServicios.pRelaciones != nullptr ? m_DipServicios.pRelaciones->GetHostilidad(uIDJugador, uOtro)
                                                              : 50.0f;
        f.push_back(static_cast<int32_t>(100.0f - h));
        iSuma += f.back();
    }
    // When the weights add up to zero, for instance because everybody is at hostility 100, each
    // share is 0 instead of a division by zero.
    for (const int32_t v : f)
        reparto.push_back(iSuma != 0 ? static_cast<float>(v) / static_cast<float>(iSuma) : 0.0f);
}

// Splits the amounts by friendship and pays each part as a separate transfer. The shares run
// parallel to the list, so index i must mean the same player in both.
void svcGestorDiplomacia::RepartirRecursos(uint32_t uIDJugador, const std::vector<uint32_t>& lista,
                                           const sRiquezas& riquezas)
{
    if (m_bStateVirtual)
        return;
    std::vector<float> reparto;
    RepartoPorAmistad(uIDJugador, lista, reparto);
    for (size_t i = 0; i < lista.size(); ++i)
    {
        // The lower bound of 0 matters when a hostility above 100 makes a share negative: without
        // it the receiver would end up being charged.
        const auto Parte = [&](int32_t v) { return std::max(0, sRiquezas::TruncateToAmount(static_cast<float>(v) * reparto[i])); };
        TRecursosIntercambio registro;
        registro.recursos.iDinero = Parte(riquezas.iDinero);
        registro.recursos.iMatPrimas = Parte(riquezas.iMatPrimas);
        registro.recursos.iComida = Parte(riquezas.iComida);
        registro.recursos.iPoblacion = Parte(riquezas.iPoblacion);
        TransferirRecursos(uIDJugador, lista[i], registro, false);
    }
}

// When a power improves relations with a non-power, rival powers with an influence building in
// that country grow more hostile to it. An improvement of 15 with a factor of 0.5 gives each of
// them a change of 7.5 towards a.
void svcGestorDiplomacia::CompetenciaAnexion(uint32_t a, uint32_t b, float fMejora)
{
    if (!EsPotencia(a) || EsPotencia(b) || m_DipServicios.pRelaciones == nullptr || m_DipServicios.pReglas == nullptr ||
        m_DipServicios.pRelaciones->GetGradoRelacion(a, b) != 0)
        return;
    const float d = fMejora * m_DipServicios.pReglas->GetReglasGenerales()
                                  .reglasDiplomacia.bonusHostilidadAcciones.fCompetenciaAnexionPorMejoraRelaciones;
    // No null test is needed for the players service: EsPotencia(a) returned true above, which is
    // impossible without it.
    const CJugador* pB = m_DipServicios.pJugadores->GetJugador(b);
    const uint32_t uPais = pB != nullptr ? pB->GetIDPaisInicial() : 0;
    std::vector<uint32_t> todos;
    Jugadores(todos);
    for (const uint32_t x : todos)
        if (x != a && EsPotencia(x) && !Eliminado(x) && m_DipServicios.pReglas->TieneEdificioInfluenciaEnPais(x, uPais))
            m_DipServicios.pRelaciones->CambiarHostilidad(x, a, d, 0);
}

// Does nothing unless the two are at war. Peace is set first, then the groups are expelled, and
// outside the virtual state the conquests of both sides are made permanent.
void svcGestorDiplomacia::FinGuerra(uint32_t a, uint32_t b)
{
    svcGestorRelaciones* pRel = m_DipServicios.pRelaciones;
    if (pRel == nullptr || !pRel->IsEnGuerra(a, b))
        return;
    pRel->SetEstadoDiplomatico(a, b, ED_PAZ);
    RegistrarEstado(a, b, ED_PAZ);
    if (m_DipServicios.pMapa != nullptr)
        m_DipServicios.pMapa->ExpulsarAgrupaciones(a, b);
    if (m_bStateVirtual)
        return;
    // The provinces are refreshed before the invasions are settled and again afterwards, because
    // the cessions change owners once more.
    RefrescarProvincias();
    ConsolidarInvasiones(a, b);
    ConsolidarInvasiones(b, a);
    RefrescarProvincias();
}

// Gives a for good the provinces its countries list as invaded and b's countries list as lost. If
// b lost 7 and 9 and a invaded 9 and 12, only 9 is ceded; 12 was taken from somebody else.
// FinGuerra calls it once in each direction.
void svcGestorDiplomacia::ConsolidarInvasiones(uint32_t a, uint32_t b)
{
    if (m_DipServicios.pEstado == nullptr || m_DipServicios.pJugadores == nullptr || m_DipServicios.pMapa == nullptr)
        return;
    const CJugador* pA = m_DipServicios.pJugadores->GetJugador(a);
    const CJugador* pB = m_DipServicios.pJugadores->GetJugador(b);
    if (pA == nullptr || pB == nullptr)
        return;
    CKeyedPoolList paisesA(true);
    CKeyedPoolList paisesB(true);
    pA->GetPaisesControlados(paisesA);
    pB->GetPaisesControlados(paisesB);
    const CDatosMapaGestion& mapa = m_DipServicios.pEstado->GetDatosMapa();
    std::vector<uint32_t> perdidas;
    for (const CKeyedPoolList::SNode* p = paisesB.GetFirst(); p != nullptr; p = p->m_pNext)
        if (const sPais* pPais = mapa.GetPais(p->m_data))
            for (const uint32_t uProvincia : pPais->setProvPerdidas)
                perdidas.push_back(uProvincia);
    std::vector<uint32_t> ceder;
    for (const CKeyedPoolList::SNode* p = paisesA.GetFirst(); p != nullptr; p = p->m_pNext)
        if (const sPais* pPais = mapa.GetPais(p->m_data))
            for (const TInfoProvInvadida& invadida : pPais->listProvInvadidas)
                if (std::find(perdidas.begin(), perdidas.end(), invadida.uIDProvincia) != perdidas.end())
                    AnadirUnico(ceder, invadida.uIDProvincia);
    // Collected first: a cession changes the lists walked.
    for (const uint32_t uProvincia : ceder)
        m_DipServicios.pMapa->CederProvincia(a, uProvincia, false);
}

// Allies the joiner with each member of the group for the given turns. A single pact is recorded,
// between the joiner and the first member, and an empty group records none.
void svcGestorDiplomacia::CrearProteccionMutua(uint32_t j, const std::vector<uint32_t>& grupo, uint32_t uTurnos)
{
    svcGestorRelaciones* pRel = m_DipServicios.pRelaciones;
    if (pRel == nullptr)
        return;
    for (const uint32_t x : grupo)
    {
        pRel->SetEstadoDiplomatico(j, x, ED_ALIANZA);
        RegistrarEstado(j, x, ED_ALIANZA);
        pRel->SetTurnosProteccionMutua(j, x, uTurnos);
    }
    if (!grupo.empty() && m_DipServicios.pEstado != nullptr)
        m_DipServicios.pEstado->AddProteccionMutua(
            TInfoProteccionMutua(j, grupo.front(), NombrePacto(j, grupo.front())));
}

// Lengthens the passage permits the members already have among themselves so that they last as
// long as the pact. With 10 turns, a permit of 4 becomes 10, one of 15 stays, and a missing one is
// not created. Both directions of each pair are visited.
void svcGestorDiplomacia::ExtenderPermisosGrupo(const std::vector<uint32_t>& grupo, uint32_t uTurnos)
{
    svcGestorRelaciones* pRel = m_DipServicios.pRelaciones;
    if (pRel == nullptr)
        return;
    for (const uint32_t x : grupo)
        for (const uint32_t y : grupo)
        {
            const uint32_t u = x != y ? pRel->GetTurnosPermisoPaso(x, y) : 0;
            if (u != 0 && u < uTurnos)
                pRel->SetTurnosPermisoPaso(x, y, uTurnos);
        }
}

// Returns 0 for free entry, 1 for a country of a mutual protection partner, 2 for any other
// foreign country and 3 when the player or the game state is missing. Permits and war are tested
// before protection, so a partner that also granted passage gives 0.
uint32_t svcGestorDiplomacia::GetAccesoPais(uint32_t uIDJugador, uint32_t uIDPais) const
{
    const CEstadoJuego* pEstado = m_DipServicios.pEstado;
    if (pEstado == nullptr || pEstado->GetJugador(uIDJugador) == nullptr)
        return 3;
    const SJugador* pDueno = pEstado->GetJugadorDePais(uIDPais);
    const uint32_t uDueno = pDueno != nullptr ? pDueno->uIDJugador : 0;
    const svcGestorRelaciones* pRel = m_DipServicios.pRelaciones;
    if (uDueno == 0 || uDueno == uIDJugador ||
        (pRel != nullptr && (pRel->TienePermisoPaso(uIDJugador, uDueno) || pRel->IsEnGuerra(uIDJugador, uDueno))))
        return 0;
    return pRel != nullptr && pRel->IsProteccionMutua(uIDJugador, uDueno) ? 1 : 2;
}

bool svcGestorDiplomacia::TienePermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const
{
    return m_DipServicios.pRelaciones != nullptr && m_DipServicios.pRelaciones->TienePermisoPaso(uIDJugador, uIDOtro);
}

// Takes the message out of the player's queue, so a second call does not return the same one.
// Without a game state the type is set to MD_NINGUNO, leaving no old message for the caller to act
// on.
bool svcGestorDiplomacia::ExtraerMensajeJugador(uint32_t uIDJugador, TMensajeDiplomatico& msg)
{
    if (m_DipServicios.pEstado == nullptr)
    {
        msg.tipo = MD_NINGUNO;
        return false;
    }
    return m_DipServicios.pEstado->PopMensajeDiplomatico(uIDJugador, msg);
}

// Tells whether a unit is already committed in a queued message, on either the offer or the
// exchange side. Kind 0 means battalions and 1 ships; higher values return false.
bool svcGestorDiplomacia::IsEfectivoEnMensaje(uint32_t uIDEfectivo, uint32_t uTipoEfectivo) const
{
    if (m_DipServicios.pEstado == nullptr || uTipoEfectivo > 1)
        return false;
    for (const TMensajeDiplomatico& msg : m_DipServicios.pEstado->GetColaMensajes())
        for (const TRecursosIntercambio* p : {&msg.oferta, &msg.intercambio})
            if ((uTipoEfectivo == 0 ? p->setBatallones : p->setBarcos).Contains(uIDEfectivo))
                return true;
    return false;
}

// Starts a what-if by saving the diplomatic state. If the save fails nothing changes and the
// service stays as it was. The relations service is switched too, so both must enter and leave
// together.
void svcGestorDiplomacia::EntrarEstadoVirtual()
{
    if (m_DipServicios.pEstado == nullptr || !m_DipServicios.pEstado->PushEstadoDiplomatico())
        return;
    m_bStateVirtual = true;
    m_PendientesVirtuales.clear();
    if (m_DipServicios.pRelaciones != nullptr)
        m_DipServicios.pRelaciones->SetVirtual(true);
}

void svcGestorDiplomacia::SalirEstadoVirtual()
{
    if (m_DipServicios.pEstado == nullptr || !m_DipServicios.pEstado->PopEstadoDiplomatico())
        return;
    // A what-if's accepted declarations must not outlive it.
    TInfoDeclaracionesGuerra& pendientes = m_DipServicios.pEstado->GetDeclaracionesGuerra();
    // Only declarations added during the what-if are removed. Those already pending before it were
    // never noted by RegistrarGuerraPendiente and stay.
    for (const uint32_t uID : m_PendientesVirtuales)
        pendientes.setJugadoresPendientes.Remove(uID);
    // The first declarer has no meaning once no declaration is pending, so it is cleared with the
    // last one.
    if (pendientes.setJugadoresPendientes.IsEmpty())
        pendientes.uIDJugadorPrimero = 0;
    m_PendientesVirtuales.clear();
    m_bStateVirtual = false;
    if (m_DipServicios.pRelaciones != nullptr)
        m_DipServicios.pRelaciones->SetVirtual(false);
}

// Queues a war for later. During a what-if it also remembers the target, so that
// SalirEstadoVirtual can undo it.
void svcGestorDiplomacia::RegistrarGuerraPendiente(uint32_t uIDJugador, uint32_t uIDOtro)
{
    if (m_DipServicios.pEstado == nullptr)
        return;
    TInfoDeclaracionesGuerra& pendientes = m_DipServicios.pEstado->GetDeclaracionesGuerra();
    // This test must come before the add, or the target would already be in the set. With 5
    // pending and what-if declarations on 5 and 8, only 8 is noted, so leaving the what-if removes
    // 8 and keeps 5.
    if (m_bStateVirtual && !pendientes.setJugadoresPendientes.Contains(uIDOtro))
        m_PendientesVirtuales.push_back(uIDOtro);
    m_DipServicios.pEstado->AddDeclaracionGuerraPendiente(uIDJugador, uIDOtro);
}

#include "platform/Safeguards.h"
