// The AI president: construction, initialisation from the AI definitions, shutdown, budgets, the per-turn
// tables and the pending messages.
#include "campaign_ai/AIPresident.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_ai/HuchaInmediata.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <string>

namespace
{
// Runs the AI of one player through four ministers, three savings boxes, an action manager and
// tables that hold what the current turn has locked and spent. Init starts these parts from the
// player's node in the definitions, and a failed step sends it through Shutdown, with m_bInit
// telling the outcome. In play, StartTurnDecisions compares the game's turn with m_uLastTurn and,
// when the AI plays for this player, empties the message queue. Budgets are worked out on request
// from the player's stock, the turn's spending and the boxes' reserves. Calls that name a minister
// go through GetMinister, which rejects a bad index.
const char* const kDefsKeys[] = {"DEFS_MINISTRO_ECONOMIA_INTERIOR", "DEFS_MINISTRO_DIPLOMATICO",
                                 "DEFS_MINISTRO_TECNOLOGICO", "DEFS_MINISTRO_MILITAR"};

void LogPresidente(uint32_t uIDJugador, const std::string& texto)
{
    platform::LogLine("AI president of player " + std::to_string(uIDJugador) + ": " + texto);
}
} // namespace

// The order of m_Ministros must match the MINISTER_ indexes, since GetMinister uses the index as
// the position. The entries point at this object's own members, so a plain copy of them would
// still lead to this president's ministers.
CAIGestion_President::CAIGestion_President()
    : m_Ministros{&m_Militar, &m_Diplomatic, &m_Economic, &m_Technologic}
{
    m_ActionManager.SetPresident(this);
}

CAIGestion_President::~CAIGestion_President()
{
    if (m_bInit)
    {
        Shutdown();
        m_bInit = false;
    }
}

// Init and Shutdown both pass through here, so locks, spending and upkeep added in one run cannot
// reach the next one's budgets.
void CAIGestion_President::ClearTurnTables()
{
    m_LockedEdificios.clear();
    m_LockedBatallones.clear();
    m_LockedBarcos.clear();
    m_bInvestigacionOrdenada = false;
    m_GastoTurno.Clear();
    m_MantenimientoTurno.Clear();
    m_RecursosFaltantes.Clear();
}

// Each step runs only if those before it succeeded, and each failure ends in Shutdown. The AI
// memory comes before the boxes because their reserves are kept in it. The action manager starts
// last, once the ministers and the president's own profile are loaded.
bool CAIGestion_President::Init(uint32_t uIDJugador, const CSBNode& defs)
{
    m_uIDPlayer = uIDJugador;
    m_bInit = true;
    ClearTurnTables();
    const CSBNode nodo = SelectPlayerNode(defs);
    bool bOk = !nodo.IsEmpty();
    if (!bOk)
        LogPresidente(uIDJugador, "the AI definitions have neither its node nor \"DEFAULT\"");
    bOk = bOk && AddMemoria() && CreateHuchas() && InitMinisters(nodo);
    if (bOk)
        bOk = m_ColaOrdenes.Init(this) && LoadPresidentDefs(nodo);
    if (bOk)
    {
        m_ActionManager.Init();
        // Zero makes turn 1 the first one pending, as the turn tests need a game turn greater than
        // m_uLastTurn.
        m_uLastTurn = 0;
    }
    else
        Shutdown();
    m_bInit = bOk;
    return bOk;
}

void CAIGestion_President::Release()
{
    if (m_bInit)
        Shutdown();
    m_bInit = false;
}

// Also runs after an Init that stopped halfway, so it must cope with parts that were never
// started; box slots may still be null. It leaves m_bInit alone, and its callers set that
// afterwards.
void CAIGestion_President::Shutdown()
{
    m_sbDefs.Clear();
    m_ActionManager.Shutdown();
    m_Economic.Shutdown();
    m_Diplomatic.Shutdown();
    m_Technologic.Shutdown();
    m_Militar.Shutdown();
    ClearTurnTables();
    for (auto& pHucha : m_Huchas)
    {
        if (pHucha)
            pHucha->Shutdown();
        pHucha.reset();
    }
}

// The player's own node wins if it exists and has content. A missing service, an empty key or an
// empty node all fall back to "DEFAULT", and Init treats an empty result from there as failure.
CSBNode CAIGestion_President::SelectPlayerNode(const CSBNode& root) const
{
    if (m_svcGestorJugadores.Get() != nullptr && m_svcIdxDefsConverter.Get() != nullptr)
    {
        const uint32_t uIdx = m_svcGestorJugadores->GetIdxIDDefJugador(m_uIDPlayer);
        const StrHandle& hClave = m_svcIdxDefsConverter->GetIDFromIdx(uIdx, DEFCTX_JUGADORES);
        if (hClave)
        {
            CSBNode propio = root.GetChild(hClave);
            if (!propio.IsEmpty())
                return propio;
        }
    }
    return root.GetChild("DEFAULT");
}

bool CAIGestion_President::AddMemoria()
{
    CDatosIAGestion* pDatos =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosIAGestion() : nullptr;
    if (pDatos == nullptr)
    {
        LogPresidente(m_uIDPlayer, "no campaign state holds its AI memory");
        return false;
    }
    // Memory already held for this player is kept, so starting the president again in the same
    // campaign does not add a second record.
    if (!pDatos->HayIA(m_uIDPlayer))
        pDatos->AddIA(m_uIDPlayer);
    return true;
}

// The loop index is both the box's kind and its slot, which lets GetHucha look it up directly. A
// box enters its slot only after it has started; if one fails, those already stored are released
// by the Shutdown that Init runs.
bool CAIGestion_President::CreateHuchas()
{
    for (uint32_t i = 0; i < kNumHuchas; ++i)
    {
        auto pHucha = std::make_unique<CAIGestion_HuchaInmediata>();
        if (!pHucha->Init(this, static_cast<int32_t>(i), m_svcEstadoJuego.Get(), m_svcGestorJugadores.Get()))
        {
            LogPresidente(m_uIDPlayer, "savings box " + std::to_string(i) + " did not start");
            return false;
        }
        m_Huchas[i] = std::move(pHucha);
    }
    return true;
}

bool CAIGestion_President::InitMinisters(const CSBNode& nodo)
{
    // All four keys are checked before any minister starts, so the log can name the missing one.
    for (const char* szClave : kDefsKeys)
        if (!nodo.HasKey(szClave))
        {
            LogPresidente(m_uIDPlayer, std::string("the AI definitions lack \"") + szClave + "\"");
            return false;
        }
    // The positions follow kDefsKeys, not the MINISTER_ indexes: entry 0 is the economic file,
    // while minister 0 is the military one. Reordering either list means checking these calls. The
    // chain stops at the first minister that fails.
    const bool bOk = m_Economic.LoadDefs(this, nodo.GetChild(kDefsKeys[0]).GetValueHandle()) &&
                     m_Diplomatic.LoadDefs(this, nodo.GetChild(kDefsKeys[1]).GetValueHandle()) &&
                     m_Technologic.LoadDefs(this, nodo.GetChild(kDefsKeys[2]).GetValueHandle()) &&
                     m_Militar.Init(this, nodo.GetChild(kDefsKeys[3]).GetValueHandle(), m_uIDPlayer);
    if (!bOk)
    {
        LogPresidente(m_uIDPlayer, "a minister did not start");
        return false;
    }
    // The diplomatic minister weighs risk and power through the military minister of the player asked about.
    const auto Conjunto = [](const std::vector<uint32_t>& S) { return std::set<uint32_t>(S.begin(), S.end()); };
    // uX chooses whose military minister judges; uA and the list S are passed on, with S turned
    // into a set, so {4, 2, 4} arrives as {2, 4}. A player without such a minister gives 0.0 for
    // war and 1.0 for mutual protection. Both functions keep this president's address and must not
    // be called after it is gone.
    m_Diplomatic.SetEvaluacionesMilitares(
        [this, Conjunto](uint32_t uX, uint32_t uA, const std::vector<uint32_t>& S)
        {
            CAIGestion_Militar* pMilitar = m_Militar.MinistroDe(uX);
            return pMilitar != nullptr ? pMilitar->EvaluarGuerra(uA, Conjunto(S)) : 0.0f;
        },
        [this, Conjunto](uint32_t uX, uint32_t uA, const std::vector<uint32_t>& S)
        {
            CAIGestion_Militar* pMilitar = m_Militar.MinistroDe(uX);
            return pMilitar != nullptr ? pMilitar->EvaluarProteccionMutua(uA, Conjunto(S)) : 1.0f;
        });
    return true;
}

bool CAIGestion_President::LoadPresidentDefs(const CSBNode& nodo)
{
    if (!nodo.HasKey("DEFS_PRESIDENTE"))
    {
        LogPresidente(m_uIDPlayer, "the AI definitions lack \"DEFS_PRESIDENTE\"");
        return false;
    }
    const StrHandle hFichero = nodo.GetChild("DEFS_PRESIDENTE").GetValueHandle();
    if (!m_sbDefs.SetFile(hFichero) || !m_sbDefs.Load())
    {
        LogPresidente(m_uIDPlayer, std::string("the president's file \"") +
                                       (hFichero ? hFichero.Text() : "") + "\" did not load");
        return false;
    }
    // The profile has to be read while the file is loaded; the file is then unloaded whether or
    // not the profile was complete.
    const bool bOk = LoadProfile();
    m_sbDefs.Unload();
    if (!bOk)
        LogPresidente(m_uIDPlayer,
                      std::string("the president's file \"") + hFichero.Text() +
                          "\" lacks \"PERFIL_PRIMARIO\" or \"PERFIL_SECUNDARIO\" under \"PERFIL\"");
    return bOk;
}

// True when this player still has the current turn to play: with m_uLastTurn at 4, turn 5 gives
// true and turn 4 false. It does not advance m_uLastTurn, so a repeated call can answer true
// again. Without a campaign state the turn counts as 0 and the answer is false.
bool CAIGestion_President::StartTurnDecisions()
{
    if (!m_bInit || m_svcGestorJugadores.Get() == nullptr ||
        m_svcGestorJugadores->IsJugadorEliminado(m_uIDPlayer))
        return false;
    const uint32_t uTurno = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
    if (m_uLastTurn >= uTurno)
        return false;
    // The local human's messages stay queued for him, yet the method still returns true for his
    // president.
    if (IsAIPlaying())
        ProcessPendingMessages();
    return true;
}

// Makes the same tests as StartTurnDecisions but takes no messages out, so asking has no effect on
// the turn.
bool CAIGestion_President::HasTurnPending() const
{
    // A president that did not start has no turn work: its player's turns end at once.
    if (!m_bInit || m_svcGestorJugadores.Get() == nullptr ||
        m_svcGestorJugadores->IsJugadorEliminado(m_uIDPlayer))
        return false;
    const uint32_t uTurno = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
    return m_uLastTurn < uTurno;
}

uint32_t CAIGestion_President::EvaluarMensajeDiplomatico(const TMensajeDiplomatico& mensaje)
{
    // The minister works on a copy, so nothing it changes in the message reaches the caller's.
    TMensajeDiplomatico copia = mensaje;
    return m_Diplomatic.AnswerMessage(copia);
}

int32_t CAIGestion_President::ValorarMensaje(const TMensajeDiplomatico& mensaje, bool bFlag) const
{
    return m_Diplomatic.GetTreatyPrice(mensaje, bFlag);
}

int32_t CAIGestion_President::ValorDineroMensaje(const TMensajeDiplomatico& mensaje) const
{
    return m_Diplomatic.GetTreatyValue(mensaje);
}

// The separate flag lets 0 be a pending value too. A second call replaces the first value; notices
// do not queue up.
void CAIGestion_President::SetAvisoPendiente(uint32_t uValor)
{
    m_uAvisoPendiente = uValor;
    m_bAvisoPendiente = true;
}

// True means only that the index names a minister. An unsigned 0xFFFFFFFF turns into -1 in the
// cast, which is MINISTER_INVALID, and is rejected.
bool CAIGestion_President::UpdateMinisterReport(uint32_t uMinistro)
{
    CAIGestion_Minister* pMinistro = GetMinister(static_cast<int32_t>(uMinistro));
    if (pMinistro == nullptr)
        return false;
    pMinistro->UpdateReport(false);
    return true;
}

void CAIGestion_President::AddAction(const TAIGestionAction& action)
{
    m_ActionManager.AddAction(action);
}

IAIGestion_Report* CAIGestion_President::GetReport(int32_t iMinistro)
{
    CAIGestion_Minister* pMinistro = GetMinister(iMinistro);
    return pMinistro != nullptr ? pMinistro->GetReport() : nullptr;
}

IAIGestion_DiplomaticReport* CAIGestion_President::GetDiplomaticReport()
{
    return &m_Diplomatic.GetReportData();
}

IAIGestion_EconomicReport* CAIGestion_President::GetEconomicReport()
{
    return &m_Economic.GetReportData();
}

IAIGestion_TechnologicReport* CAIGestion_President::GetTechnologicReport()
{
    return &m_Technologic.GetReportData();
}

IAIGestion_MilitarReport* CAIGestion_President::GetMilitarReport()
{
    return &m_Militar.GetReportData();
}

bool CAIGestion_President::IsLocalHuman() const
{
    return m_svcGestorJugadores.Get() != nullptr &&
           m_svcGestorJugadores->GetIDJugadorLocalHumano() == m_uIDPlayer;
}

// Any player other than the local human counts as played by the AI, and so does everyone when the
// player service is absent. The cheat bit hands the local human's player to the AI as well.
bool CAIGestion_President::IsAIPlaying() const
{
    const uint32_t uCheats = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetCheats() : 0;
    return !IsLocalHuman() || (uCheats & kCheatIAJuegaHumano) != 0;
}

void CAIGestion_President::SetMinisterPause(uint32_t uMinistro, bool bPausa)
{
    if (CAIGestion_Minister* pMinistro = GetMinister(static_cast<int32_t>(uMinistro)))
        pMinistro->SetPause(bPausa);
}

bool CAIGestion_President::IsMinisterPaused(uint32_t uMinistro) const
{
    const CAIGestion_Minister* pMinistro = GetMinister(static_cast<int32_t>(uMinistro));
    return pMinistro != nullptr && pMinistro->IsPaused();
}

// Accepts 0 to 3; MINISTER_INVALID and MINISTER_COUNT both give null, which callers must test.
CAIGestion_Minister* CAIGestion_President::GetMinister(int32_t iMinistro)
{
    return iMinistro >= 0 && iMinistro < MINISTER_COUNT ? m_Ministros[static_cast<size_t>(iMinistro)]
                                                        : nullptr;
}

const CAIGestion_Minister* CAIGestion_President::GetMinister(int32_t iMinistro) const
{
    return iMinistro >= 0 && iMinistro < MINISTER_COUNT ? m_Ministros[static_cast<size_t>(iMinistro)]
                                                        : nullptr;
}

bool CAIGestion_President::CheckMinisterNewTurn(int32_t iMinistro)
{
    CAIGestion_Minister* pMinistro = GetMinister(iMinistro);
    return pMinistro != nullptr && pMinistro->CheckNewTurn();
}

void CAIGestion_President::NotifyEndTurn()
{
    m_Technologic.OnEndTurn();
    m_Diplomatic.OnEndTurn();
    m_Economic.OnEndTurn();
    m_Militar.OnEndTurn();
}

// TH_NULL equals kNumHuchas, so it falls outside the range and gives null, as does a slot not yet
// filled. The president keeps ownership of the box.
IAIGestion_Hucha* CAIGestion_President::GetHucha(int32_t iTipoHucha) const
{
    return iTipoHucha >= 0 && iTipoHucha < static_cast<int32_t>(kNumHuchas)
               ? m_Huchas[static_cast<size_t>(iTipoHucha)].get()
               : nullptr;
}

// What the box may spend of one resource: stock, less the turn's spending, less every box's
// reserve, plus its own reserve if it is active. With a stock of 1000, 200 spent and reserves of
// 100, 50 and 30, box 1 gets 670 while active and 620 otherwise; TH_NULL also gets 620.
int32_t CAIGestion_President::GetPresupuestoRiqueza(int32_t iRecurso, int32_t iTipoHucha,
                                                    bool /*bFlag*/) const
{
    // The range check also guards kCampos, which has entries for these four resources only.
    if (iRecurso < TR_DINERO || iRecurso > TR_POBLACION)
        return 0;
    const uint32_t uRecurso = static_cast<uint32_t>(iRecurso);
    // The one field read from every record below (TR_ order: money, raw materials, food, population).
    static constexpr int32_t sRiquezas::*kCampos[] = {&sRiquezas::iDinero, &sRiquezas::iMatPrimas,
                                                       &sRiquezas::iComida, &sRiquezas::iPoblacion};
    int32_t sRiquezas::*const pCampo = kCampos[uRecurso];
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(m_uIDPlayer) : nullptr;
    // Summed in 64 bits: stocks and reserves near the 32-bit ends must not overflow.
    int64_t iValor = pJugador != nullptr ? pJugador->GetRiqueza(uRecurso) : 0;
    iValor -= m_GastoTurno.*pCampo;
    // Every box keeps its reserve in the player's one savings record: it is found once here, not once per
    // box, since the script asks for budgets in its inner loops.
    CDatosIAGestion* pDatos = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosIAGestion() : nullptr;
    TDatosAhorroIAEconomica* pAhorro = nullptr;
    for (size_t i = 0; pDatos != nullptr && i < pDatos->m_IAs.size() && pAhorro == nullptr; ++i)
        if (pDatos->m_IAs[i].uIDJugador == m_uIDPlayer)
            pAhorro = &pDatos->m_IAs[i].IAEconomica.datosAhorro;
    // Without a savings record no reserve is taken off, and the budget is simply stock less
    // spending.
    if (pAhorro != nullptr)
    {
        TDatosAhorroIAEconomica& ahorro = *pAhorro;
        for (size_t i = 0; i < kNumHuchas; ++i)
            if (m_Huchas[i])
                if (const sRiquezas* pReserva = IAIGestion_Hucha::ReserveEntry(ahorro, static_cast<int32_t>(i)))
                    iValor -= pReserva->*pCampo;
        // The own box gives back what it holds while it is active (its active reserve).
        if (const IAIGestion_Hucha* pPropia = GetHucha(iTipoHucha); pPropia != nullptr && pPropia->IsActive())
            if (const sRiquezas* pReserva = IAIGestion_Hucha::ReserveEntry(ahorro, iTipoHucha))
                iValor += pReserva->*pCampo;
    }
    // Reserves may exceed what is left: a stock of 100 with 50 spent and 80 reserved comes to -30,
    // reported as 0.
    if (iValor < 0)
        return 0;
    return iValor > INT32_MAX ? INT32_MAX : static_cast<int32_t>(iValor);
}

// Each resource is limited on its own, so a shortage of food does not lower the money on offer.
sRiquezas CAIGestion_President::GetPresupuesto(int32_t iTipoHucha, bool bFlag) const
{
    return sRiquezas(GetPresupuestoRiqueza(TR_DINERO, iTipoHucha, bFlag),
                     GetPresupuestoRiqueza(TR_MAT_PRIMAS, iTipoHucha, bFlag),
                     GetPresupuestoRiqueza(TR_COMIDA, iTipoHucha, bFlag),
                     GetPresupuestoRiqueza(TR_POBLACION, iTipoHucha, bFlag), 0, 0);
}

sRiquezas CAIGestion_President::GetCosteMantenimiento() const
{
    sRiquezas coste;
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(m_uIDPlayer) : nullptr;
    if (pJugador != nullptr)
        pJugador->GetMantenimientoMilitar(coste);
    // Adds the upkeep noted during this turn to the player's own figure; without a player object
    // it is the whole result.
    coste += m_MantenimientoTurno;
    return coste;
}

int32_t CAIGestion_President::GetGastoTurno(int32_t iRecurso) const
{
    return iRecurso >= TR_DINERO && iRecurso <= TR_POBLACION
               ? m_GastoTurno.Get(static_cast<uint32_t>(iRecurso))
               : 0;
}

// Both ship actions share one set: locking ID 7 for a military ship also locks it for a trade
// ship. Other actions have no set, so Lock ignores them and IsLocked answers false.
std::set<uint32_t>* CAIGestion_President::LockedSet(int32_t iTipoAccion)
{
    switch (iTipoAccion)
    {
    case TA_CONSTRUIR_EDIFICIO:
        return &m_LockedEdificios;
    case TA_FORMAR_BATALLON:
        return &m_LockedBatallones;
    case TA_FORMAR_BARCO_MILITAR:
    case TA_CONSTRUIR_BARCO_COMERCIAL:
        return &m_LockedBarcos;
    default:
        return nullptr;
    }
}

void CAIGestion_President::Lock(int32_t iTipoAccion, uint32_t uID)
{
    if (std::set<uint32_t>* pSet = LockedSet(iTipoAccion))
        pSet->insert(uID);
}

bool CAIGestion_President::IsLocked(int32_t iTipoAccion, uint32_t uID) const
{
    // Casting away const is harmless here because LockedSet only picks an address and the set is
    // just read.
    const std::set<uint32_t>* pSet = const_cast<CAIGestion_President*>(this)->LockedSet(iTipoAccion);
    return pSet != nullptr && pSet->count(uID) != 0;
}

void CAIGestion_President::AddMensajesDiplomaticosTurno(const TAIGestionMensajesTurno& mensajes)
{
    m_MensajesDiplomaticosTurno.insert(m_MensajesDiplomaticosTurno.end(), mensajes.begin(), mensajes.end());
}

void CAIGestion_President::GetMensajesDiplomaticosTurnoBegin(
    TAIGestionMensajesTurno::const_iterator& out) const
{
    out = m_MensajesDiplomaticosTurno.begin();
}

void CAIGestion_President::GetMensajesDiplomaticosTurnoEnd(TAIGestionMensajesTurno::const_iterator& out) const
{
    out = m_MensajesDiplomaticosTurno.end();
}

void CAIGestion_President::AddSoldProvincias(const CIdSet& ids)
{
    m_SoldProvincias.insert(ids.begin(), ids.end());
}

void CAIGestion_President::AddSoldBatallones(const CIdSet& ids)
{
    m_SoldBatallones.insert(ids.begin(), ids.end());
}

void CAIGestion_President::AddSoldBarcos(const CIdSet& ids)
{
    m_SoldBarcos.insert(ids.begin(), ids.end());
}

void CAIGestion_President::SetRespuestaMensajeDiplomatico(uint32_t uRespuesta)
{
    m_ActionManager.SetRespuestaMensajeDiplomatico(uRespuesta);
}

// Replaces both the state and the weight of the entry. Types from 44 up are ignored, since the
// table ends at 43. The flag is written as 1 or 0 to suit the low byte that IsActiva tests.
void CAIGestion_President::NotifyIncidencia(uint32_t uTipo, bool bActiva, float fPeso)
{
    if (uTipo < kNumIncidencias)
        m_Incidencias[uTipo] = TAIGestionIncidencia{bActiva ? 1u : 0u, fPeso};
}

// The mean of the military, diplomatic and economic preferences; the technologic minister has no
// say. Preferences of 0.9, 0.6 and 0.3 give about 0.6.
float CAIGestion_President::GetPrioridadQuest(uint32_t uIDQuest) const
{
    auto* pThis = const_cast<CAIGestion_President*>(this);
    const float fSuma = pThis->m_Militar.GetQuestPreference(uIDQuest) +
                        pThis->m_Diplomatic.GetQuestPreference(uIDQuest) +
                        pThis->m_Economic.GetQuestPreference(uIDQuest);
    return fSuma * 0.33333334f;
}

void CAIGestion_President::NotifyMinister(int32_t iMinistro, uint32_t uValor)
{
    if (CAIGestion_Minister* pMinistro = GetMinister(iMinistro))
        pMinistro->Notify(uValor);
}

// Takes messages out until the queue is empty. Kinds not handled here are removed as well and have
// no effect. The check on who plays is repeated so that a direct call cannot consume the local
// human's messages.
void CAIGestion_President::ProcessPendingMessages()
{
    if (!IsAIPlaying() || m_svcGestorJugadores.Get() == nullptr)
        return;
    sNotificacion mensaje;
    while (m_svcGestorJugadores->SacarMensajeJugador(m_uIDPlayer, mensaje))
    {
        switch (mensaje.tipo)
        {
        case kMsgEleccionGobierno:
            ChooseGovernment(mensaje.hStrParams);
            break;
        case kMsgGuerraNotada:
            // The first parameter is the key of the entry written below, so a message without
            // parameters must be passed over.
            if (!mensaje.params.empty() && m_svcEstadoJuego.Get() != nullptr &&
                m_svcEstadoJuego->GetDatosIAGestion() != nullptr)
            {
                TDatosIAMilitar& militar = m_svcEstadoJuego->GetDatosIAGestion()->GetIAMilitar(m_uIDPlayer);
                // Stores the current turn's number, not a count of turns: a war noted in turn 12
                // leaves 12 here.
                militar.m_mapInfoJugadores[mensaje.params[0]].uNumTurnosSinAtacar =
                    m_svcEstadoJuego->GetActTurn();
            }
            break;
        case kMsgHeredero:
            if (m_svcGestorHerederos.Get() != nullptr)
                m_svcGestorHerederos->SeleccionarHeredero(
                    m_uIDPlayer, m_svcGestorHerederos->ElegirTipoHeredero(m_uIDPlayer));
            break;
        default:
            break;
        }
        // Starts the next round with a blank message, so no parameters of this one can linger in
        // it.
        mensaje = sNotificacion();
    }
}
