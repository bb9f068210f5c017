/*
 * Wires the rule applier to the campaign services and drives its effects from turn hooks, delayed
 * messages and direct calls. Init stores the service pointers and works out whether the required
 * ones are present; the public entry points that touch services mostly return early until that
 * holds. Forced recruitment runs as a loop: one method leaves an entry with the turn notifier, and
 * OnMessage flips that same entry between active and waiting periods. The small helpers at the end
 * are shared by the effects and mostly assume the caller has already checked Activo().
 */
#include "campaign/rules/applier/AplicadorReglas.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/TurnRecords.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/messaging/Msg.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "platform/Log.h"

#include <memory>
#include <string>
#include <utility>

namespace
{
CAplicadorReglas::SDefiniciones FindDefiniciones(CProcTree* pTree)
{
    // Every pointer starts null, so without a process tree the caller gets an empty but
    // well-defined set.
    CAplicadorReglas::SDefiniciones defs;
    if (pTree == nullptr)
        return defs;
    defs.pConverter = pTree->FindService<svcIdxDefsConverter>();
    defs.pDefJugadores = pTree->FindService<svcDefJugadores>();
    defs.pDefConstrucciones = pTree->FindService<svcDefConstrucciones>();
    defs.pDefTecnologias = pTree->FindService<svcDefTecnologias>();
    defs.pDefTropas = pTree->FindService<svcDefTropas>();
    defs.pEstado = pTree->FindService<svcEstadoJuego>();
    defs.pDefNiveles = pTree->FindService<svcDefNivelesTecnologias>();
    return defs;
}
} // namespace

// Takes the process tree from the system registry; the destructor gives it back when the pointer
// is not null. The lookup in the body relies on m_pTree being set here first.
CAplicadorReglas::CAplicadorReglas() : m_pTree(static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode)))
{
    m_Defs = FindDefiniciones(m_pTree);
}

// Leaves m_pTree null, so the destructor releases nothing from the registry for an applier built
// from given definitions.
CAplicadorReglas::CAplicadorReglas(const SDefiniciones& defs) : m_Defs(defs) {}

// The qualified call drops the service pointers through this class's own Unregister, which leaves
// the name registered. The base call at the end is therefore still needed to take the receiver's
// name out.
CAplicadorReglas::~CAplicadorReglas()
{
    CAplicadorReglas::Unregister();
    if (m_pTree != nullptr)
        SystemRegistryRelease(kSystemRegistryCode);
    CReceptorMsg::Unregister();
}

// The pointers are borrowed: they are stored and later set to null, never deleted here, so the
// services must outlive their use by the applier.
bool CAplicadorReglas::Init(svcGestorJugadores* pJugadores, svcMapaGestion* pMapa, svcGestorDiplomacia* pDiplomacia,
                            svcGestorMilitar* pMilitar, svcGestorComercial* pComercial,
                            svcNotificadorTurnos* pNotificador, svcGestorRelaciones* pRelaciones,
                            svcGestorTecnologias* pTecnologias, svcGeneradorConstrucciones* pConstrucciones,
                            CEvaluadorReglas* pEvaluador, svcGestorQuests* pQuests, svcGestorHerederos* pHerederos,
                            CEvaluadorConflictos* pConflictos)
{
    m_svcGestorJugadores = pJugadores;
    m_svcMapaGestion = pMapa;
    m_svcGestorDiplomacia = pDiplomacia;
    m_svcGestorMilitar = pMilitar;
    m_svcGestorComercial = pComercial;
    m_svcNotificadorTurnos = pNotificador;
    m_svcGestorRelaciones = pRelaciones;
    m_svcGestorTecnologias = pTecnologias;
    m_svcGenConstrucciones = pConstrucciones;
    m_svcEvaluadorReglas = pEvaluador;
    m_svcGestorQuest = pQuests;
    m_svcGestorHerederos = pHerederos;
    m_svcEvaluadorConflictos = pConflictos;
    // Must come after all the assignments above, because FaltanServicios reads the members and not
    // the parameters. Activo() needs this flag as well as m_bInit, so a successful return from
    // Init does not by itself mean that effects will run.
    m_bServicios = FaltanServicios().empty();
    if (!m_bServicios)
        platform::LogLine("rule applier: no effects until it has " + FaltanServicios());
    else if (const std::string sOpcionales = FaltanOpcionales(); !sOpcionales.empty())
        platform::LogLine("rule applier: acting without " + sOpcionales);
    // The name survives Unregister, so a later Init finds it registered and skips a second
    // Register.
    m_bInit = IsRegistered() || Register(StrHandle(kNombre));
    return m_bInit;
}

std::string CAplicadorReglas::FaltanServicios() const
{
    // The effects call these without asking. Trade, the building queue, quests and the conflict evaluator
    // are asked for where they are used: without them their part of an effect is skipped.
    return Faltan({{m_svcGestorJugadores, "players"},
                   {m_svcMapaGestion, "map"},
                   {m_svcGestorDiplomacia, "diplomacy"},
                   {m_svcGestorMilitar, "military"},
                   {m_svcNotificadorTurnos, "turn notifier"},
                   {m_svcGestorRelaciones, "relations"},
                   {m_svcGestorTecnologias, "research state"},
                   {m_svcEvaluadorReglas, "rule evaluator"},
                   {m_svcGestorHerederos, "heirs"}});
}

std::string CAplicadorReglas::FaltanOpcionales() const
{
    return Faltan({{m_svcGestorComercial, "trade"},
                   {m_svcGenConstrucciones, "building queue"},
                   {m_svcGestorQuest, "quests"},
                   {m_svcEvaluadorConflictos, "conflict evaluator"}});
}

std::string CAplicadorReglas::Faltan(std::initializer_list<std::pair<const void*, const char*>> servicios)
{
    std::string sFaltan;
    // Names come out in list order, with a separator only from the second one on: if just the map
    // and the heirs are null, the result is "map, heirs". An empty string means nothing is
    // missing, which Init relies on.
    for (const auto& [pServicio, szNombre] : servicios)
        if (pServicio == nullptr)
            sFaltan += (sFaltan.empty() ? "" : ", ") + std::string(szNombre);
    return sFaltan;
}

void CAplicadorReglas::Unregister()
{
    // A second call, or one before a successful Init, changes nothing.
    if (!m_bInit)
        return;
    m_svcGestorHerederos = nullptr;
    m_svcEvaluadorReglas = nullptr;
    m_svcGestorDiplomacia = nullptr;
    m_svcGestorRelaciones = nullptr;
    m_svcGestorMilitar = nullptr;
    m_svcGestorComercial = nullptr;
    m_svcNotificadorTurnos = nullptr;
    m_svcGestorJugadores = nullptr;
    m_svcMapaGestion = nullptr;
    m_svcGestorTecnologias = nullptr;
    m_svcGenConstrucciones = nullptr;
    m_svcGestorQuest = nullptr;
    m_svcEvaluadorConflictos = nullptr;
    m_bServicios = false;
    m_bInit = false;
}

void CAplicadorReglas::OnInicioTurnoJugador(uint32_t uIDJugador)
{
    // Once unregistered the services are gone: nothing may run on them.
    if (!Activo())
        return;
    // Hostility changes come first and the refresh of map, army icons and trade routes last.
    AplicarAmistadPorTurno(uIDJugador);
    AplicarHostilidadQuests(uIDJugador);
    ActualizarInicioTurno(uIDJugador);
}

void CAplicadorReglas::OnFinTurnoJugador(uint32_t uIDJugador)
{
    if (!Activo())
        return;
    AplicarAsedios(uIDJugador);
    AplicarAmenazaPermisoPaso(uIDJugador);
    // Runs after the siege and passage effects, and only when the turn that ended belongs to the
    // local human player.
    if (m_svcGestorJugadores->IsLocalHumano(uIDJugador))
        m_svcMapaGestion->ActualizarVisibilidad();
}

void CAplicadorReglas::ActualizarInicioTurno(uint32_t uIDJugador)
{
    // Repeats the Activo() check because this method is public and can be called outside the turn
    // hook. An eliminated player gets no refresh.
    if (!Activo() || m_svcGestorJugadores->IsJugadorEliminado(uIDJugador))
        return;
    m_svcMapaGestion->ParaTodasProvinciasTerrestres(-1);
    m_svcGestorMilitar->ActualizarIconosAgrupaciones(2);
    if (m_svcGestorComercial != nullptr && m_svcGestorJugadores->IsLocalHumano(uIDJugador))
        m_svcGestorComercial->ActualizarGraficoRutas(uIDJugador, 0);
}

// Starts the cycle in its active period. There is no Activo() check here, so the evaluator and the
// notifier must already be set.
void CAplicadorReglas::ProgramarReclutamientoForzoso(uint32_t uIDJugador, uint32_t uIdxTecnologia)
{
    auto pNoticia = std::make_unique<TNoticiaTurnos>();
    pNoticia->iTurnos = static_cast<int32_t>(m_svcEvaluadorReglas->GetTurnosActivosReclutamientoForzoso(uIdxTecnologia));
    pNoticia->iVeces = 0;
    pNoticia->uIDJugador = uIDJugador;
    pNoticia->uParam1 = kEntradaReclutamiento;
    pNoticia->uParam2 = uIdxTecnologia;
    // The phase: 0 while recruitment is active, 1 while waiting. OnMessage reads it back as the
    // fourth message parameter and uses it to find the entry.
    pNoticia->uParam3 = 0;
    // Ownership of the entry passes to the notifier; OnMessage later edits it in place through
    // BuscarNoticia.
    m_svcNotificadorTurnos->AddObservador(StrHandle(kNombre), std::move(pNoticia), false);
}

void CAplicadorReglas::OnMessage(const sMsg* pMsg)
{
    if (!Activo() || pMsg == nullptr || pMsg->m_uMsg != 0 || pMsg->m_P2 != kEntradaReclutamiento)
        return;
    // Checked before narrowing, since a cast would wrap silently: 4294967301 would become player
    // 5.
    if (pMsg->m_P1 > UINT32_MAX || pMsg->m_P3 > UINT32_MAX || pMsg->m_P4 > UINT32_MAX)
        return;
    const auto uIdxTecnologia = static_cast<uint32_t>(pMsg->m_P3);
    const StrHandle hTecnologia = IDDeIdx(uIdxTecnologia, DEFCTX_TECNOLOGIAS);
    const auto uFase = static_cast<uint32_t>(pMsg->m_P4);
    // A damaged state may have lost the entry: then there is no period to turn over.
    TNoticiaTurnos* pNoticia = m_svcNotificadorTurnos->BuscarNoticia(static_cast<uint32_t>(pMsg->m_P1),
                                                                     kEntradaReclutamiento, uFase);
    if (pNoticia == nullptr)
        return;
    // Clears the elapsed turns so that the new period is counted from its start.
    pNoticia->iTurnosActuales = 0;
    const bool bReclutamiento = hTecnologia == StrHandle("RECLUTAMIENTO_FORZOSO");
    const char* szCodigo = nullptr;
    // The finished phase selects the next one. With 5 active and 10 waiting turns, a message for
    // phase 0 sets the length to 10 and the phase to 1; the following message, for phase 1, sets 5
    // and 0 again.
    if (uFase == 0)
    {
        pNoticia->iTurnos = static_cast<int32_t>(m_svcEvaluadorReglas->GetTurnosEsperaReclutamientoForzoso(uIdxTecnologia));
        pNoticia->uParam3 = 1;
        szCodigo = "NG_SALIDA_PERIODO_RECLUTAMIENTO_FORZOSO";
    }
    else
    {
        pNoticia->iTurnos = static_cast<int32_t>(m_svcEvaluadorReglas->GetTurnosActivosReclutamientoForzoso(uIdxTecnologia));
        pNoticia->uParam3 = 0;
        szCodigo = "NG_ENTRADA_PERIODO_RECLUTAMIENTO_FORZOSO";
    }
    // The period is flipped for whichever technology the entry carries, but the player is told
    // only when it is RECLUTAMIENTO_FORZOSO.
    if (bReclutamiento)
        Notificar(pNoticia->uIDJugador, pNoticia->uIDJugador, 2, szCodigo, {});
}

bool CAplicadorReglas::AceptarLiberacion(uint32_t uIDJugador, uint32_t uIDPais)
{
    // While inactive this answers false without touching the map service.
    return Activo() && m_svcMapaGestion->AnexionarPais(uIDJugador, uIDPais);
}

void CAplicadorReglas::TransferirRiquezas(uint32_t uIDGanador, uint32_t uIDPerdedor, bool bDiplomatica)
{
    if (!Activo())
        return;
    CJugador* pGanador = Jugador(uIDGanador);
    CJugador* pPerdedor = Jugador(uIDPerdedor);
    const sRiquezas* pRiquezas = pPerdedor != nullptr ? pPerdedor->GetRiquezas() : nullptr;
    // Both sides are checked before any money moves, so a missing player cannot leave a half-done
    // transfer.
    if (pGanador == nullptr || pRiquezas == nullptr)
        return;
    const auto& anexion = m_svcEvaluadorReglas->GetReglasGenerales().reglasRiquezaAnexionLiberacion.anexion;
    // A copy, not a reference, so both bookings below use the wealth as it stood before either of
    // them. With 1000 of a resource and a share of 0.5, the winner gains 500, the loser is charged
    // 1000 and the other 500 goes to no one.
    const sRiquezas total = *pRiquezas;
    pGanador->AddIngreso(total * (bDiplomatica ? anexion.fDiplomatica : anexion.fMilitar), 0);
    pPerdedor->AddGasto(total, 0);
}

// Shared by the effects.

CJugador* CAplicadorReglas::Jugador(uint32_t uIDJugador) const
{
    // The service hands out a const player; the cast is what lets effects such as
    // TransferirRiquezas book income and expenses on it.
    return m_svcGestorJugadores != nullptr ? const_cast<CJugador*>(m_svcGestorJugadores->GetJugador(uIDJugador))
                                           : nullptr;
}

uint32_t CAplicadorReglas::IdxJugador(uint32_t uIDJugador) const
{
    const CJugador* pJugador = Jugador(uIDJugador);
    // An unknown player gives 0, so callers must not treat 0 as proof that the player exists.
    return pJugador != nullptr ? pJugador->GetIdxIDDef() : 0;
}

void CAplicadorReglas::Notificar(uint32_t uIDDestino, uint32_t uIDSujeto, int32_t iTipo, const char* szCodigo,
                                 const std::vector<uint32_t>& params, const std::vector<StrHandle>& textos)
{
    // A null code is turned into a default handle instead of being passed to the StrHandle
    // constructor.
    m_svcGestorJugadores->AddNotificacion(uIDDestino, uIDSujeto, iTipo, szCodigo != nullptr ? StrHandle(szCodigo)
                                                                                             : StrHandle(),
                                          params, textos);
}

void CAplicadorReglas::CambiarHostilidad(uint32_t uIDJugador, uint32_t uIDOtro, float fDelta, uint32_t uTipo)
{
    m_svcGestorRelaciones->CambiarHostilidad(uIDJugador, uIDOtro, fDelta, uTipo);
}

StrHandle CAplicadorReglas::IDDeIdx(uint32_t uIdx, int32_t iContexto) const
{
    // The converter belongs to the definitions, which Activo() does not cover, so it is tested on
    // each use.
    return m_Defs.pConverter != nullptr ? m_Defs.pConverter->GetIDFromIdx(uIdx, iContexto) : StrHandle();
}

uint32_t CAplicadorReglas::IdxDeID(const char* szID) const
{
    // Searches across all definition contexts, unlike IDDeIdx, where the caller names one.
    return m_Defs.pConverter != nullptr ? m_Defs.pConverter->GetIdxFromID(StrHandle(szID), DEFCTX_ALL) : 0;
}

std::vector<uint32_t> CAplicadorReglas::JugadoresVivos() const
{
    // The caller gets its own list, so a loop over it stays valid even if an effect eliminates a
    // player midway.
    std::vector<uint32_t> vivos;
    m_svcGestorJugadores->GetIDsJugadoresVivos(vivos);
    return vivos;
}

uint32_t CAplicadorReglas::JugadorPaisInicial(uint32_t uIDPais) const
{
    return m_svcMapaGestion->GetIDJugadorPaisInicial(uIDPais);
}

void CAplicadorReglas::DeclararGuerraRebelde(uint32_t uIDRebelde, uint32_t uIDJugador)
{
    // The order of the IDs matters: the rebel goes first, as the side declaring war, and the
    // player second.
    m_svcGestorDiplomacia->DeclararGuerra(uIDRebelde, uIDJugador, false, true, true, false);
}
