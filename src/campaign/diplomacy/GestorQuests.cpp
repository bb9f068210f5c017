// The quest service: the quest objects, the offers, and the questions asked about quests.
#include "campaign/diplomacy/GestorQuests.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "campaign/world/players/GestorJugadores.h"
#include "core/containers/KeyedPoolList.h"
#include "core/messaging/Msg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <memory>

// Turns the quests recorded in the game state into quest objects, offers them to players and
// answers questions about them. Init pairs a state record with its node in the quest file and
// stores the object in m_Quest, which most look-ups below walk. A technology leads to a quest by
// definition index; the offer is made at once, or goes through the turn notifier and comes back to
// OnMessage. A service found here may be null, and the methods that use one check for that; Init
// already needs the state and the converter, so they must be set before it runs.
svcGestorQuests::SServicios svcGestorQuests::BuscarServicios(const CProcTree& tree)
{
    SServicios s;
    s.pDefQuests = tree.FindService<svcDefQuests>();
    s.pDefTecnologias = tree.FindService<svcDefTecnologias>();
    s.pEstado = tree.FindService<CEstadoJuego>();
    s.pConverter = tree.FindService<svcIdxDefsConverter>();
    s.pNotificador = tree.FindService<svcNotificadorTurnos>();
    s.pJugadores = tree.FindService<svcGestorJugadores>();
    return s;
}

svcGestorQuests::~svcGestorQuests()
{
    // Release empties the list without killing the objects, since their parent owns them. The base
    // Unregister is then called by its qualified name because this class's own override does no
    // more than Release and would leave the name registered.
    Release();
    CReceptorMsg::Unregister();
}

bool svcGestorQuests::Init(const StrHandle& hFichero, CProc* pParent)
{
    CSBNode raiz;
    if (!hFichero || !raiz.LoadFile(hFichero))
    {
        platform::LogLine(std::string("quest service: the quest file \"") + (hFichero ? hFichero.Text() : "") +
                          "\" could not be read");
        Clear(true);
        return m_bInit;
    }
    return Init(raiz, pParent);
}

bool svcGestorQuests::Init(const CSBNode& raiz, CProc* pParent)
{
    // Without the state or the definitions no record finds its entry, so no quest gets an object.
    bool bOk = true;
    if (m_Servicios.pEstado != nullptr && m_Servicios.pConverter != nullptr)
        for (const TInfoQuest* pInfo = m_Servicios.pEstado->FirstQuest(); bOk && pInfo != nullptr;
             pInfo = m_Servicios.pEstado->NextQuest(pInfo))
        {
            const StrHandle& hID = m_Servicios.pConverter->GetIDFromIdx(pInfo->uIdxThis, DEFCTX_QUESTS);
            const CSBNode nodo = hID ? raiz.GetChild(hID) : CSBNode();
            // A record whose key or node is absent from the quest file is passed over without an
            // error; its ID can still be found through GetIDQuestDeIdxDef, but GetQuest gives null
            // for it.
            if (nodo.IsEmpty())
                continue;
            CProc* pProc = CObjectFactory::Create("QUEST", pParent);
            auto* pQuest = dynamic_cast<CQuest*>(pProc);
            if (pQuest == nullptr)
                platform::LogLine("quest service: no quest object could be made");
            bOk = pQuest != nullptr && pQuest->Init(pInfo->uIDThis, nodo);
            if (!bOk)
            {
                platform::LogLine(std::string("quest service: the quest \"") + hID.Text() + "\" is rejected");
                // The rejected object is not in m_Quest yet, so the Clear below would miss it and
                // it has to be killed here. pProc is used because it may be set even when the cast
                // to CQuest gave null.
                if (pProc != nullptr)
                    pProc->Kill();
                break;
            }
            // TURNOS is the delay in turns before the offer; when absent it is 0, which
            // ActivarQuestPorTecnologia takes as an immediate offer.
            m_Quest.push_back({pQuest, static_cast<uint32_t>(nodo.GetChild("TURNOS").GetInt(0))});
        }
    if (bOk)
    {
        // Registration waits until the whole load has succeeded, because the delayed offers are
        // addressed to this name.
        Register(StrHandle(kNombre));
        m_bInit = true;
    }
    else
        Clear(true);
    return m_bInit;
}

void svcGestorQuests::Release()
{
    if (!m_bInit)
        return;
    m_Quest.clear();
    m_Quest.shrink_to_fit();
    m_bInit = false;
}

void svcGestorQuests::Clear(bool bKill)
{
    for (const TQuest& quest : m_Quest)
        if (auto* pProc = dynamic_cast<CProc*>(quest.pQuest); bKill && pProc != nullptr)
            pProc->Kill();
    m_Quest.clear();
}

void svcGestorQuests::OnMessage(const sMsg* pMsg)
{
    // P1 carries the player, P2 the kind of notice and P3 the quest. Values beyond 32 bits are
    // refused before the casts, as 4294967297 would otherwise be cut to 1 and offer another quest.
    if (pMsg == nullptr || pMsg->m_uMsg != 0 || pMsg->m_P2 != kOferta || pMsg->m_P1 > UINT32_MAX ||
        pMsg->m_P3 > UINT32_MAX)
        return;
    OfrecerQuest(static_cast<uint32_t>(pMsg->m_P1), static_cast<uint32_t>(pMsg->m_P3));
}

void svcGestorQuests::OfrecerQuest(uint32_t uIDJugador, uint32_t uIDQuest)
{
    CQuest* pQuest = GetQuestMutable(uIDQuest);
    // The winner is checked when the offer is made, so a delayed offer whose quest was won during
    // the wait does nothing.
    if (pQuest == nullptr || pQuest->GetIDJugadorGanador() != 0)
        return;
    pQuest->HabilitarJugador(uIDJugador);
    if (m_Servicios.pJugadores != nullptr)
        m_Servicios.pJugadores->AddNotificacion(uIDJugador, 0, 0, StrHandle("NG_OFERTAQUEST"),
                                                std::vector<uint32_t>{pQuest->GetIdxDef()},
                                                std::vector<StrHandle>{});
}

void svcGestorQuests::ActivarQuestPorTecnologia(uint32_t uIDJugador, uint32_t uIdxDefQuest)
{
    // The index may match no record (ID 0) or a record without an object; GetQuest is null in both
    // cases and stops here, before a missing quest's delay of 0 could be read as an immediate
    // offer.
    const uint32_t uIDQuest = GetIDQuestDeIdxDef(uIdxDefQuest);
    if (GetQuest(uIDQuest) == nullptr)
        return;
    const uint32_t n = GetTurnosActivacion(uIDQuest);
    if (n == 0)
    {
        OfrecerQuest(uIDJugador, uIDQuest);
        return;
    }
    if (m_Servicios.pNotificador == nullptr)
        return;
    auto pNoticia = std::make_unique<TNoticiaTurnos>();
    // One notice after n turns: with TURNOS 3, iTurnos is 3 and iVeces 1. The kind goes in uParam1
    // and the quest in uParam2, which OnMessage expects back as P2 and P3.
    pNoticia->iTurnos = static_cast<int32_t>(n);
    pNoticia->iVeces = 1;
    pNoticia->uIDJugador = uIDJugador;
    pNoticia->uParam1 = kOferta;
    pNoticia->uParam2 = uIDQuest;
    m_Servicios.pNotificador->AddObservador(StrHandle(kNombre), std::move(pNoticia), false);
}

void svcGestorQuests::OfrecerQuestsIniciales()
{
    // The flag keeps a campaign that has already been started from making these offers a second
    // time.
    if (m_Servicios.pEstado == nullptr || m_Servicios.pDefTecnologias == nullptr ||
        m_Servicios.pEstado->GetDatosMapa().m_bFirstInitDone)
        return;
    // uIDQuestActivado is used as a definition index here, 0 meaning that the technology opens no
    // quest.
    for (const SJugador* pJugador = m_Servicios.pEstado->FirstJugador(); pJugador != nullptr;
         pJugador = m_Servicios.pEstado->NextJugador(pJugador))
        for (const uint32_t uIdxTecnologia : pJugador->tecnologiasInvestigadas)
            if (const sDefTecnologia* pDef = m_Servicios.pDefTecnologias->GetDef(uIdxTecnologia);
                pDef != nullptr && pDef->uIDQuestActivado != 0)
                ActivarQuestPorTecnologia(pJugador->uIDJugador, pDef->uIDQuestActivado);
}

const CQuest* svcGestorQuests::GetQuest(uint32_t uIDQuest) const
{
    return GetQuestMutable(uIDQuest);
}

CQuest* svcGestorQuests::GetQuestMutable(uint32_t uIDQuest) const
{
    if (uIDQuest == 0)
        return nullptr;
    for (const TQuest& quest : m_Quest)
        if (quest.pQuest != nullptr && quest.pQuest->m_uIDQuest == uIDQuest)
            return quest.pQuest;
    return nullptr;
}

uint32_t svcGestorQuests::GetIDQuestDeIdxDef(uint32_t uIdxDefQuest) const
{
    if (m_Servicios.pEstado == nullptr)
        return 0;
    // Searches the state's records, not m_Quest, so the ID returned may belong to a quest that has
    // no object.
    for (const TInfoQuest* p = m_Servicios.pEstado->FirstQuest(); p != nullptr; p = m_Servicios.pEstado->NextQuest(p))
        if (p->uIdxThis == uIdxDefQuest)
            return p->uIDThis;
    return 0;
}

uint32_t svcGestorQuests::GetIDQuestPorClave(const StrHandle& hClave) const
{
    return m_Servicios.pConverter != nullptr
               ? GetIDQuestDeIdxDef(m_Servicios.pConverter->GetIdxFromID(hClave, DEFCTX_QUESTS))
               : 0;
}

uint32_t svcGestorQuests::GetTurnosActivacion(uint32_t uIDQuest) const
{
    for (const TQuest& quest : m_Quest)
        if (quest.pQuest != nullptr && quest.pQuest->m_uIDQuest == uIDQuest)
            return quest.uTurnosActivacion;
    // Also 0 for an unknown quest, so a caller must check first that the quest exists.
    return 0;
}

uint32_t svcGestorQuests::GetGanador(uint32_t uIDQuest) const
{
    const CQuest* pQuest = GetQuest(uIDQuest);
    return pQuest != nullptr ? pQuest->GetIDJugadorGanador() : 0;
}

const TRequerimientoQuest* svcGestorQuests::GetRequerimientos(uint32_t uIDQuest) const
{
    const CQuest* pQuest = GetQuest(uIDQuest);
    return pQuest != nullptr ? &pQuest->m_Requerimientos : nullptr;
}

void svcGestorQuests::GetQuestsHabilitados(uint32_t uIDJugador, CKeyedPoolList& quests) const
{
    for (const TQuest& quest : m_Quest)
        if (quest.pQuest != nullptr && quest.pQuest->IsHabilitado(uIDJugador))
            quests.Insert(quest.pQuest->m_uIDQuest);
}

void svcGestorQuests::GetQuestsDeJugador(uint32_t uIDJugador, CKeyedPoolList& quests) const
{
    // An unwon quest has winner 0; without the test on uIDJugador, player 0 would collect the
    // unwon ones.
    for (const TQuest& quest : m_Quest)
        if (quest.pQuest != nullptr && uIDJugador != 0 && quest.pQuest->GetIDJugadorGanador() == uIDJugador)
            quests.Insert(quest.pQuest->m_uIDQuest);
}

void svcGestorQuests::GetQuestsActivos(uint32_t uIDJugador, CKeyedPoolList& quests) const
{
    for (const TQuest& quest : m_Quest)
        if (quest.pQuest != nullptr && uIDJugador != 0 && quest.pQuest->GetIDJugadorGanador() == uIDJugador &&
            quest.pQuest->IsActivo())
            quests.Insert(quest.pQuest->m_uIDQuest);
}

uint32_t svcGestorQuests::GetNumQuestsGanados(uint32_t uIDJugador) const
{
    CKeyedPoolList quests(true);
    GetQuestsDeJugador(uIDJugador, quests);
    return quests.GetCount();
}

const CQuest* svcGestorQuests::PrimeroActivo(uint32_t uIDJugador) const
{
    // m_Quest keeps the order of the state's records, so with two active won quests the earlier
    // record alone decides the reward questions below.
    for (const TQuest& quest : m_Quest)
        if (quest.pQuest != nullptr && uIDJugador != 0 && quest.pQuest->GetIDJugadorGanador() == uIDJugador &&
            quest.pQuest->IsActivo())
            return quest.pQuest;
    return nullptr;
}

bool svcGestorQuests::HasInfluenciaGlobal(uint32_t uIDJugador) const
{
    const CQuest* pQuest = PrimeroActivo(uIDJugador);
    return pQuest != nullptr && pQuest->m_Recompensas.flagsAcciones.bInfluenciaGlobal;
}

bool svcGestorQuests::DescubreCienciaInmediata(uint32_t uIDJugador) const
{
    const CQuest* pQuest = PrimeroActivo(uIDJugador);
    return pQuest != nullptr && pQuest->m_Recompensas.flagsAcciones.bDescubrirCienciaInmediato;
}

uint32_t svcGestorQuests::GetMultiplicadorAtaque(uint32_t uIDJugador) const
{
    const CQuest* pQuest = PrimeroActivo(uIDJugador);
    return pQuest != nullptr ? pQuest->m_Recompensas.incrementoProduccion.uMultiplicadorAtaque : 0;
}

bool svcGestorQuests::IsImperioBloqueado(uint32_t uIDJugador) const
{
    // Looks at active blockade quests whoever won them; the first one found settles the answer,
    // even when it is aimed at another player.
    for (const TQuest& quest : m_Quest)
        if (quest.pQuest != nullptr && quest.pQuest->IsActivo() &&
            quest.pQuest->m_Recompensas.flagsAcciones.bBloquearImperioMasHostil)
            return quest.pQuest->m_Recompensas.uIDContra == uIDJugador;
    return false;
}

bool svcGestorQuests::CobrarQuest(uint32_t uIDJugador, uint32_t uIDQuest, const CIdSet& batallones,
                                  const CIdSet& barcos)
{
    CQuest* pQuest = GetQuestMutable(uIDQuest);
    return pQuest != nullptr && pQuest->Cobrar(uIDJugador, SSeleccionQuest{batallones, barcos});
}

void svcGestorQuests::AnularPazObligatoria(uint32_t uIDJugador)
{
    for (const TQuest& quest : m_Quest)
        if (quest.pQuest != nullptr && uIDJugador != 0 && quest.pQuest->GetIDJugadorGanador() == uIDJugador &&
            quest.pQuest->IsActivo() && quest.pQuest->m_Recompensas.flagsAcciones.bPazObligatoria)
        {
            // Deactivating ends the quest's other rewards too, since PrimeroActivo passes over
            // inactive quests; returning at once leaves a second peace quest in force.
            quest.pQuest->SetActivo(false);
            return;
        }
}

#include "platform/Safeguards.h"
