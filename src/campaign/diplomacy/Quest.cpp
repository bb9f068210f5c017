// The quest object: its life, the claim, the end of its reward period and its queries.
#include "campaign/diplomacy/Quest.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/messaging/Msg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"

#include <memory>

namespace
{
/// Longest composed quest text, in characters.
constexpr size_t kMaxTexto = 1023;
} // namespace

// The cut comes after formatting and counts UTF-16 units: a text of 1100 units loses its last 77,
// one of 1023 stays whole.
StrHandle CQuest::ComponerTexto(const StrHandle& hFormato, std::span<const CFmtArg> args)
{
    std::u16string texto = FormatTextV(hFormato, args);
    if (texto.size() > kMaxTexto)
        texto.resize(kMaxTexto);
    return StrHandle(std::u16string_view(texto));
}

CQuest::SServicios CQuest::BuscarServicios(const CProcTree& tree)
{
    SServicios s;
    s.pConverter = tree.FindService<svcIdxDefsConverter>();
    s.pDefQuests = tree.FindService<svcDefQuests>();
    s.pDefTropas = tree.FindService<svcDefTropas>();
    s.pDefBarcos = tree.FindService<svcDefBarcos>();
    s.pDefCapitales = tree.FindService<svcDefCapitales>();
    s.pDefPuertos = tree.FindService<svcDefPuertos>();
    s.pDefConstrucciones = tree.FindService<svcDefConstrucciones>();
    s.pEstado = tree.FindService<CEstadoJuego>();
    s.pJugadores = tree.FindService<svcGestorJugadores>();
    s.pComercial = tree.FindService<svcGestorComercial>();
    s.pMilitar = tree.FindService<svcGestorMilitar>();
    s.pMapa = tree.FindService<svcMapaGestion>();
    s.pReglas = tree.FindService<CEvaluadorReglas>();
    s.pNotificador = tree.FindService<svcNotificadorTurnos>();
    s.pDiplomacia = tree.FindService<svcGestorDiplomacia>();
    s.pRelaciones = tree.FindService<svcGestorRelaciones>();
    s.pConstrucciones = tree.FindService<svcGeneradorConstrucciones>();
    return s;
}

CQuestProc::CQuestProc(CProc* pParent) : CProc(pParent)
{
    // Without a tree no services are set here, and they have to come through SetServicios.
    if (const CProcTree* pTree = GetTree())
        SetServicios(BuscarServicios(*pTree));
}

// The receiver base is built fresh instead of copied, so the copy is not registered for messages.
// It does share the quest id, and so the same record in the game state: SetActivo on a copy also
// changes what the original sees.
CQuest::CQuest(const CQuest& otro)
    : CReceptorMsg(), m_uIDQuest(otro.m_uIDQuest), m_Requerimientos(otro.m_Requerimientos),
      m_Recompensas(otro.m_Recompensas), m_Servicios(otro.m_Servicios), m_bInit(otro.m_bInit),
      m_hTextoRecompensas(otro.m_hTextoRecompensas), m_hTextoCobrar(otro.m_hTextoCobrar),
      m_uNumParamTxtCobrar(otro.m_uNumParamTxtCobrar), m_hTextoFinCobro(otro.m_hTextoFinCobro)
{
}

// Leaves the receiver base alone: the target keeps the registration it had, whatever quest it
// takes over.
CQuest& CQuest::operator=(const CQuest& otro)
{
    if (this == &otro)
        return *this;
    m_uIDQuest = otro.m_uIDQuest;
    m_Requerimientos = otro.m_Requerimientos;
    m_Recompensas = otro.m_Recompensas;
    m_Servicios = otro.m_Servicios;
    m_bInit = otro.m_bInit;
    m_hTextoRecompensas = otro.m_hTextoRecompensas;
    m_hTextoCobrar = otro.m_hTextoCobrar;
    m_uNumParamTxtCobrar = otro.m_uNumParamTxtCobrar;
    m_hTextoFinCobro = otro.m_hTextoFinCobro;
    return *this;
}

CQuest::~CQuest()
{
    // Parar clears the quest data but leaves the message registration, which has to be dropped
    // separately.
    Parar();
    CReceptorMsg::Unregister();
}

// Loads the quest from its node. The requirement and reward sections must both be present and
// readable, or the object is cleared again and false is returned. The quest record should already
// be in the game state, since the definition is found through it.
bool CQuest::Init(uint32_t uIDQuest, const CSBNode& nodo)
{
    m_hTextoRecompensas = StrHandle("");
    // Set before anything calls Info or Def, which find the record by this id.
    m_uIDQuest = uIDQuest;
    m_uNumParamTxtCobrar = 0;
    if (const CSBNode cobro = nodo.GetChild("MENSAJE_COBRO"); !cobro.IsEmpty())
    {
        m_uNumParamTxtCobrar = static_cast<uint32_t>(cobro.GetChild("NUMERO_PARAMETROS").GetInt(0));
        m_hTextoCobrar = cobro.GetChild("TEXTO").GetValueHandle();
    }
    // When this is empty, OnMessage composes a default text.
    m_hTextoFinCobro = nodo.GetChild("MENSAJE_FIN_COBRO").GetValueHandle();
    const CSBNode requisitos = nodo.GetChild("REQUISITOS");
    const CSBNode recompensas = nodo.GetChild("RECOMPENSAS");
    const bool bOk = !requisitos.IsEmpty() && LeerRequisitos(requisitos, m_Requerimientos) &&
                     !recompensas.IsEmpty() && LeerRecompensas(recompensas, m_Recompensas);
    if (!bOk)
    {
        m_bInit = true; // so that Parar clears what the readers filled
        Parar();
        return false;
    }
    // A quest without a definition still starts, but is not registered under a name.
    if (const sDefQuest* pDef = Def())
        Register(pDef->hName);
    m_bInit = true;
    return true;
}

// Returns false when there is nothing to stop, so a second call does nothing. Only this object is
// cleared; the quest record in the game state stays. With the id at 0, Info gives null and the
// queries fall back to 0, null or false.
bool CQuest::Parar()
{
    if (!m_bInit)
        return false;
    m_uIDQuest = 0;
    m_Requerimientos = TRequerimientoQuest();
    m_Recompensas = TRecompensaQuest();
    m_bInit = false;
    return true;
}

// Looks the record up on every call instead of keeping a pointer. Winner, active flag and enabled
// players live there, not in this object, so callers must handle null.
TInfoQuest* CQuest::Info() const
{
    return m_Servicios.pEstado != nullptr && m_uIDQuest != 0 ? m_Servicios.pEstado->GetQuest(m_uIDQuest) : nullptr;
}

const sDefQuest* CQuest::Def() const
{
    const TInfoQuest* pInfo = Info();
    return pInfo != nullptr && m_Servicios.pDefQuests != nullptr ? m_Servicios.pDefQuests->GetDef(pInfo->uIdxThis)
                                                                 : nullptr;
}

StrHandle CQuest::IDDef() const
{
    const TInfoQuest* pInfo = Info();
    return pInfo != nullptr && m_Servicios.pConverter != nullptr
               ? m_Servicios.pConverter->GetIDFromIdx(pInfo->uIdxThis, DEFCTX_QUESTS)
               : StrHandle();
}

bool CQuest::IsLocalHumano(uint32_t uIDJugador) const
{
    return m_Servicios.pJugadores != nullptr && m_Servicios.pJugadores->IsLocalHumano(uIDJugador);
}

// The flag alone is not enough: a quest that nobody has claimed is never active.
bool CQuest::IsActivo() const
{
    const TInfoQuest* pInfo = Info();
    return pInfo != nullptr && pInfo->uIDJugGanador != 0 && pInfo->bActivo;
}

int32_t CQuest::GetFactorRecompensa(uint32_t uTipo) const
{
    const TRecompensaQuest::TIncrementoProduccion& inc = m_Recompensas.incrementoProduccion;
    // The position is the meaning of uTipo, so the order must not change: 2 gives
    // uMultiplicadorComida, 4 gives uMultiplicadorCiencia, and 5 or more gives 0. The attack
    // multiplier is not offered here.
    const uint32_t factores[] = {inc.uMultiplicadorDinero, inc.uMultiplicadorMatPrimas, inc.uMultiplicadorComida,
                                 inc.uMultiplicadorPoblacion, inc.uMultiplicadorCiencia};
    return uTipo < std::size(factores) ? static_cast<int32_t>(factores[uTipo]) : 0;
}

void CQuest::SetActivo(bool bActivo)
{
    if (TInfoQuest* pInfo = Info())
        pInfo->bActivo = bActivo;
}

void CQuest::HabilitarJugador(uint32_t uIDJugador)
{
    // Once there is a winner nobody can be enabled any more, which keeps the set empty after
    // Cobrar clears it.
    if (TInfoQuest* pInfo = Info(); pInfo != nullptr && pInfo->uIDJugGanador == 0)
        pInfo->setJugHabilitados.Insert(uIDJugador);
}

bool CQuest::IsHabilitado(uint32_t uIDJugador) const
{
    const TInfoQuest* pInfo = Info();
    return pInfo != nullptr && pInfo->setJugHabilitados.Contains(uIDJugador);
}

uint32_t CQuest::GetIDJugadorGanador() const
{
    const TInfoQuest* pInfo = Info();
    return pInfo != nullptr ? pInfo->uIDJugGanador : 0;
}

uint32_t CQuest::GetIdxDef() const
{
    const TInfoQuest* pInfo = Info();
    return pInfo != nullptr ? pInfo->uIdxThis : 0;
}

// Points into the definition, which keeps ownership; null when the definition cannot be found. The
// two getters below work the same way.
const StrHandle* CQuest::GetNombre() const
{
    const sDefQuest* pDef = Def();
    return pDef != nullptr ? &pDef->hName : nullptr;
}

const StrHandle* CQuest::GetDescripcion() const
{
    const sDefQuest* pDef = Def();
    return pDef != nullptr ? &pDef->hDesc : nullptr;
}

const StrHandle* CQuest::GetTextoRecompensa() const
{
    const sDefQuest* pDef = Def();
    return pDef != nullptr ? &pDef->hRecompensa : nullptr;
}

// Claims the quest for a player: check, pay, record the winner, then hand out the rewards. Returns
// false without changing anything when the claim is refused.
bool CQuest::Cobrar(uint32_t uIDJugador, const SSeleccionQuest& seleccion)
{
    TInfoQuest* pInfo = Info();
    if (pInfo == nullptr || m_Servicios.pEstado == nullptr)
        return false;
    // The quest cheat skips the whole block: no requirements, no payment, and no test for an
    // earlier winner, so a claimed quest can be claimed again.
    if ((m_Servicios.pEstado->GetCheats() & kCheatQuests) == 0)
    {
        // All tests come before the payment, so a refused claim costs the player nothing.
        if (CumpleRequerimientos(uIDJugador, seleccion) != kCumple || !PuedeCobrarRecompensa(uIDJugador) ||
            pInfo->uIDJugGanador != 0)
            return false;
        PagarRequerimientos(uIDJugador, seleccion);
    }
    // Written before the rewards are applied, so code reached from there already finds the winner.
    pInfo->uIDJugGanador = uIDJugador;
    pInfo->setJugHabilitados.Clear();
    AplicarRecompensas(uIDJugador);
    return true;
}

// Ends the reward period. Other messages are ignored. The winner stays in the record, which is why
// it can still be named in the notice.
void CQuest::OnMessage(const sMsg* pMsg)
{
    if (pMsg == nullptr || pMsg->m_uMsg != 0 || pMsg->m_P2 != kFinRecompensa)
        return;
    // Switched off first, so that IsActivo already answers false during the recalculation at the
    // end.
    SetActivo(false);
    if (!m_hTextoFinCobro)
    {
        const sDefQuest* pDef = Def();
        const StrHandle hNombre = pDef != nullptr ? GetLocalizedText(pDef->hName) : StrHandle("");
        const CFmtArg args[] = {CFmtArg(hNombre)};
        // Composed once and kept, so later notices reuse this text in the language it was composed
        // in.
        m_hTextoFinCobro = ComponerTexto(GetLocalizedText(StrHandle("LTEXT_QUEST_FINCOBRO")), args);
    }
    const uint32_t uGanador = GetIDJugadorGanador();
    if (m_Servicios.pJugadores != nullptr)
        m_Servicios.pJugadores->AddNotificacionDirecta(m_Servicios.pJugadores->GetIDJugadorLocalHumano(), uGanador,
                                                       3, GetLocalizedText(m_hTextoFinCobro), 159, 0, {},
                                                       nullptr);
    // Only a quest that raised the attack needs the winner's military attributes worked out again.
    if (m_Recompensas.incrementoProduccion.uMultiplicadorAtaque != 0 && m_Servicios.pMilitar != nullptr)
        m_Servicios.pMilitar->RecalcularAtributos(uGanador);
}

// The notice goes to the local human player; uIDJugador is the player it is about, whose name is
// the first format argument. The parameter becomes the second argument only when it is not empty,
// so a text with two placeholders needs it.
void CQuest::NotificarJugadorLocal(uint32_t uIDJugador, const StrHandle& hTexto, const StrHandle& hParametro) const
{
    if (m_Servicios.pJugadores == nullptr)
        return;
    const StrHandle* pNombre = m_Servicios.pJugadores->GetNombreJugador(uIDJugador);
    const StrHandle hNombre = pNombre != nullptr ? GetLocalizedText(*pNombre) : StrHandle("");
    std::vector<CFmtArg> args{CFmtArg(hNombre)};
    if (hParametro)
        args.emplace_back(hParametro);
    const StrHandle hCompuesto = ComponerTexto(GetLocalizedText(hTexto), args);
    m_Servicios.pJugadores->AddNotificacionDirecta(m_Servicios.pJugadores->GetIDJugadorLocalHumano(), uIDJugador, 3,
                                                   hCompuesto, 159, 0, {}, nullptr);
}

// Has to run before the factory is asked to create a "QUEST" object by name.
void RegisterQuestCreator()
{
    CObjectFactory::RegisterCreator("QUEST", &CreateProcOf<CQuestProc>);
}

#include "platform/Safeguards.h"
