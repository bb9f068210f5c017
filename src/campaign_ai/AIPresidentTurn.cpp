// The AI president's turn machine: the script's incidences and initiatives become orders, the named minister
// accepts or refuses each, accepted orders become actions carried out over the following calls, refused ones
// go to the phase's savings box, and the ministers plan at the end.
#include "campaign_ai/AIPresident.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/ActionLog.h"
#include "campaign_ai/Hucha.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "core/containers/KeyedPoolList.h"
#include "core/script/ScriptHost.h"
#include "platform/Log.h"

namespace
{
// States of the turn machine.
enum EEstadoTurno : int32_t
{
    // The numbers carry meaning: generating and sorting move on with s + 1, so each phase must
    // keep its generate, sort and take states consecutive (2, 3, 4 and 8, 9, 10). ET_IDLE must
    // stay 0, the value m_EstadoTurno starts with, so that a president whose turn has not begun
    // has nothing to do.
    ET_IDLE = 0,
    ET_INICIO = 1,
    ET_GENERAR_INCIDENCIAS = 2,
    ET_ORDENAR_INCIDENCIAS = 3,
    ET_TOMAR_INCIDENCIAS = 4,
    ET_EJECUTAR_INCIDENCIA = 5,
    ET_REFRESCAR_INCIDENCIAS = 6,
    ET_INICIO_INICIATIVAS = 7,
    ET_GENERAR_INICIATIVAS = 8,
    ET_ORDENAR_INICIATIVAS = 9,
    ET_TOMAR_INICIATIVAS = 10,
    ET_EJECUTAR_INICIATIVA = 11,
    ET_REFRESCAR_INICIATIVAS = 12,
    ET_PLANIFICAR = 13,
    ET_CERRAR = 14,
};

/// Kilobytes above which the interpreter collects at once between turns.
constexpr uint32_t kUmbralRecoleccion = 1024;
} // namespace

// Only prepares the turn: it drops what the last one left and sets the first state. The work
// itself is done by the calls of UpdateTurn that follow.
void CAIGestion_President::BeginTurn()
{
    // A president that did not start has no ministers or boxes to run a turn with.
    if (!m_bInit)
        return;
    m_Technologic.ClearOrders();
    m_Diplomatic.ClearOrders();
    m_Economic.ClearOrders();
    m_Militar.ClearOrders();
    m_EstadoTurno = ET_INICIO;
    // An action left from an earlier turn must not be taken up again, so the current one goes back
    // to kind TA_NULL.
    m_AccionActual = TAIGestionAction();
    ClearTurnTables();
    // The sold sets and the turn's messages are emptied here and not when the turn closes, so they
    // can still be asked for between turns.
    m_SoldProvincias.clear();
    m_SoldBatallones.clear();
    m_SoldBarcos.clear();
    m_MensajesDiplomaticosTurno.clear();
    // Both phases add to these two counts, so they are reset once a turn and not once a phase.
    m_uOrdenesEjecutadas = 0;
    m_uOrdenesRechazadas = 0;
}

// Runs steps until one has to wait. True asks the caller to call again; false means the turn is
// closed or there was none to run. When the AI does not play the player, one call goes 1, 2, 3, 4,
// 7, 8, 9, 10, 13, 14 with no orders taken, and then waits only for the action manager.
bool CAIGestion_President::UpdateTurn()
{
    if (!m_bInit)
        return false;
    // Read once, so all the steps of one call agree on who plays.
    const bool bIA = IsAIPlaying();
    bool bRespuesta = true;
    while (StepTurn(bIA, bRespuesta))
    {
    }
    return bRespuesta;
}

// The full form is asked for once, at the start of the turn; the refreshes between orders pass
// false.
void CAIGestion_President::UpdateReports(bool bCompleto)
{
    m_Technologic.UpdateReport(bCompleto);
    m_Economic.UpdateReport(bCompleto);
    m_Militar.UpdateReport(bCompleto);
    m_Diplomatic.UpdateReport(bCompleto);
}

// The generating functions get a null argument. The updating ones get true when a phase opens and
// false when they are repeated after an executed order. Without the script service the call is
// skipped and the turn goes on.
void CAIGestion_President::CallScript(const char* szFuncion, const bool* pArg)
{
    if (m_svcCallbacksAIBase.Get() != nullptr)
        m_svcCallbacksAIBase->CallEntryPoint(szFuncion, pArg);
}

// Runs at the start of the turn, ahead of the first script call, so that the script's functions
// find the current constants in their globals.
void CAIGestion_President::PublicarConstantes()
{
    CScriptHost* pHost = CScriptHost::Get();
    if (pHost == nullptr)
        return;
    const TAIGestionIAConstants& c = GetIAConstants();
    pHost->SetGlobalFloat(c.fPorcentajeSeguridadCredito, "PORCENTAJE_SEGURIDAD_CREDITO");
    pHost->SetGlobalFloat(c.fImportanciaAnexionabilidad, "IMPORTANCIA_ANEXIONABILIDAD");
    pHost->SetGlobalFloat(c.fImportanciaMolabilidad, "IMPORTANCIA_MOLABILIDAD");
}

// Performs the state found on entry and sets the next one. The result says whether UpdateTurn may
// go on at once; bRespuesta is touched only when the turn is over, and then becomes false.
bool CAIGestion_President::StepTurn(bool bIA, bool& bRespuesta)
{
    // CallScript takes its argument by pointer, so the two values need an address.
    static const bool kTrue = true;
    static const bool kFalse = false;
    // The entry state is kept because the cases change m_EstadoTurno, while the result and the s +
    // 1 transitions depend on the state that was performed.
    const int32_t s = m_EstadoTurno;
    // The two executing states and the closing one give control back after each step. An
    // UpdateTurn call therefore makes at most one ExecuteAction step, and the call that accepts an
    // order also makes that order's first step.
    const bool bSeguir = s != ET_IDLE && s != ET_EJECUTAR_INCIDENCIA && s != ET_EJECUTAR_INICIATIVA && s != ET_CERRAR;
    switch (s)
    {
    case ET_INICIO:
        PublicarConstantes();
        // The binding comes before any script function runs and lasts over several UpdateTurn
        // calls, until ET_PLANIFICAR releases it.
        if (m_svcCallbacksAIBase.Get() != nullptr)
            m_svcCallbacksAIBase->BindPresident(this);
        for (auto& pHucha : m_Huchas)
            if (pHucha)
                pHucha->BeginTurn();
        // The others' economic records are read now (trade, answers, relative values): a loaded game has
        // only the campaign as it stands to compute them from.
        m_Economic.GetReportData().ActualizarAjenos();
        // Done even when the AI does not play this player, since the ministers' Update in
        // ET_PLANIFICAR runs in that case too.
        UpdateReports(true);
        if (bIA)
            CallScript("update_incidencias", &kTrue);
        m_EstadoTurno = ET_GENERAR_INCIDENCIAS;
        break;
    case ET_GENERAR_INCIDENCIAS:
    case ET_GENERAR_INICIATIVAS:
        if (bIA)
        {
            // Whatever is still queued goes before the script generates. This discards incidences
            // left over when the initiatives start, and keeps initiatives from piling up, as they
            // are generated anew after each executed one.
            m_ColaOrdenes.Clear();
            CallScript(s == ET_GENERAR_INCIDENCIAS ? "generate_incidencias" : "generate_iniciativas", nullptr);
        }
        m_EstadoTurno = s + 1;
        break;
    case ET_ORDENAR_INCIDENCIAS:
    case ET_ORDENAR_INICIATIVAS:
        // Incidences come back here after every refresh, so the orders still queued are put in
        // order again before the next is taken.
        if (bIA)
            m_ColaOrdenes.Sort();
        m_EstadoTurno = s + 1;
        break;
    case ET_TOMAR_INCIDENCIAS:
    case ET_TOMAR_INICIATIVAS:
        TomarOrdenes(s == ET_TOMAR_INICIATIVAS, bIA);
        break;
    case ET_EJECUTAR_INCIDENCIA:
    case ET_EJECUTAR_INICIATIVA:
        EjecutarAccionActual(s == ET_EJECUTAR_INICIATIVA, bIA);
        break;
    case ET_REFRESCAR_INCIDENCIAS:
        if (bIA)
        {
            UpdateReports(false);
            CallScript("update_incidencias", &kFalse);
        }
        // Goes back to sorting and not to generating: the remaining incidences stay in the queue,
        // and the script has only updated them.
        m_EstadoTurno = ET_ORDENAR_INCIDENCIAS;
        break;
    case ET_INICIO_INICIATIVAS:
        if (bIA)
        {
            UpdateReports(false);
            CallScript("update_iniciativas", &kTrue);
        }
        m_EstadoTurno = ET_GENERAR_INICIATIVAS;
        break;
    case ET_REFRESCAR_INICIATIVAS:
        if (bIA)
        {
            UpdateReports(false);
            CallScript("update_iniciativas", &kFalse);
        }
        // Unlike the incidences, initiatives are generated afresh after each executed order, which
        // empties the queue first.
        m_EstadoTurno = ET_GENERAR_INICIATIVAS;
        break;
    case ET_PLANIFICAR:
        // The script is released before the ministers plan. Their Update calls do not depend on
        // bIA.
        if (m_svcCallbacksAIBase.Get() != nullptr)
            m_svcCallbacksAIBase->UnbindPresident();
        m_Militar.Update();
        m_Diplomatic.Update();
        m_Economic.Update();
        m_Technologic.Update();
        m_EstadoTurno = ET_CERRAR;
        break;
    case ET_CERRAR:
        // While the action manager still has work the state stays ET_CERRAR and bRespuesta stays
        // true, so the caller comes back. The boxes close and the turn is logged only once that
        // work is done.
        if (m_ActionManager.Update())
            break;
        for (auto& pHucha : m_Huchas)
            if (pHucha)
                pHucha->EndTurn();
        if (CScriptHost* pHost = CScriptHost::Get())
            pHost->SetGCThreshold(kUmbralRecoleccion);
        m_EstadoTurno = ET_IDLE;
        m_uLastTurn = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
        LogFinTurno();
        // What the turn committed is spent by now, and what it could not pay for is asked again next turn:
        // others asking for this player's budget or values before its next turn read the campaign alone, as
        // they would in a game loaded in between.
        m_GastoTurno.Clear();
        m_MantenimientoTurno.Clear();
        m_RecursosFaltantes.Clear();
        bRespuesta = false;
        break;
    default:
        // Idle, or a state outside the machine: no more work.
        m_EstadoTurno = ET_IDLE;
        // Reached when UpdateTurn is called with no turn begun, or again after one has closed.
        bRespuesta = false;
        break;
    }
    return bSeguir;
}

// Takes orders until one is accepted, which leaves its action in m_AccionActual for the executing
// state, or until none is left, which ends the phase. Refused orders are dealt with inside the
// loop, so a long run of refusals passes in a single step.
void CAIGestion_President::TomarOrdenes(bool bIniciativas, bool bIA)
{
    const int32_t iFin = bIniciativas ? ET_PLANIFICAR : ET_INICIO_INICIATIVAS;
    const int32_t iEstado = m_EstadoTurno;
    // A refusal leaves the state as it is and so leads to the next order; every other way out sets
    // a new state and returns.
    while (m_EstadoTurno == iEstado)
    {
        if (!bIA || !m_ColaOrdenes.HasPending())
        {
            m_EstadoTurno = iFin;
            return;
        }
        TAIGestionOrder orden;
        if (!m_ColaOrdenes.PopNext(orden))
        {
            m_EstadoTurno = iFin;
            return;
        }
        CAIGestion_Minister* pMinistro = GetMinister(orden.destinatario);
        // Refusal is the starting value, so an order addressed to no known minister is refused as
        // well, with a cost of nothing.
        uint32_t uStatus = CAIGestion_Minister::kStatusNo;
        if (pMinistro != nullptr)
            pMinistro->EvaluateOrder(uStatus, orden);
        // The origin counts only among initiatives: a quest's initiative uses TH_QUESTS and any
        // other TH_INICIATIVAS, while in the incidence phase every order uses TH_INCIDENCIAS.
        const int32_t iHucha = bIniciativas ? (IsQuestOrigin(orden.origen) ? TH_QUESTS : TH_INICIATIVAS) : TH_INCIDENCIAS;
        IAIGestion_Hucha* pHucha = GetHucha(iHucha);
        if (uStatus == CAIGestion_Minister::kStatusOk)
        {
            m_Economic.NotifyOrderAccepted(orden);
            if (pHucha != nullptr)
                pHucha->OrderExecuted(orden);
            // Kept in a member because the action may need several UpdateTurn calls, long after
            // the local order is gone.
            m_AccionActual = ConvertOrderToAction(orden);
            // The messages enter the turn's list on acceptance, before the action that sends them
            // takes its first step.
            if (orden.tipo == TO_ENVIAR_MENSAJE_DIPLOMATICO)
                AddMensajesDiplomaticosTurno(orden.enviarMensaje.mensajes);
            m_EstadoTurno = bIniciativas ? ET_EJECUTAR_INICIATIVA : ET_EJECUTAR_INCIDENCIA;
            return;
        }
        // The cost of each refused order adds to what the player lacks this turn; the sum lasts
        // until the turn closes.
        sRiquezas coste;
        if (pMinistro != nullptr)
            pMinistro->GetOrderCost(coste, orden);
        m_RecursosFaltantes += coste;
        if (pHucha != nullptr)
            pHucha->KeepOrder(orden, uStatus);
        m_Technologic.AdjustConversion(orden);
        ++m_uOrdenesRechazadas;
        // A turn with nothing done says what was asked and which minister would not.
        const uint32_t uTurno = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
        platform::LogLine(
            AIDecisionPrefix(uTurno, m_uIDPlayer, m_svcGestorJugadores.Get(), m_svcIdxDefsConverter.Get()) +
            " " + NombreMinistro(orden.destinatario) + " refused " + NombreTipoOrden(orden.tipo) +
            " status " + std::to_string(uStatus));
    }
}

// ExecuteAction returns true while the action is unfinished, and the state then stays for the next
// call. Once it returns false the order counts as executed, whatever the outcome. If the AI no
// longer plays the player, the action is dropped but still counted.
void CAIGestion_President::EjecutarAccionActual(bool bIniciativas, bool bIA)
{
    if (bIA && m_ActionManager.ExecuteAction(m_AccionActual))
        return;
    ++m_uOrdenesEjecutadas;
    m_AccionActual = TAIGestionAction();
    // The count runs over both phases and is tested after an order, not before. After the 49th the
    // phase refreshes and goes on; the 50th ends it. If incidences alone reach 50, the initiatives
    // still open and end after their first executed order.
    const bool bSigue = m_uOrdenesEjecutadas < kMaxOrdenesTurno;
    if (bIniciativas)
        m_EstadoTurno = bSigue ? ET_REFRESCAR_INICIATIVAS : ET_PLANIFICAR;
    else
        m_EstadoTurno = bSigue ? ET_REFRESCAR_INCIDENCIAS : ET_INICIO_INICIATIVAS;
}

// The action's origin is the minister the order was addressed to, which is the name the log later
// shows. An order kind without an action gives TA_NULL with its storage left at zero.
TAIGestionAction CAIGestion_President::ConvertOrderToAction(const TAIGestionOrder& orden)
{
    TAIGestionAction action(GetTipoAccionDeOrden(orden.tipo), m_uIDPlayer, orden.destinatario);
    switch (orden.tipo)
    {
    case TO_INVESTIGA_TECNOLOGIA:
        action.investigaTecnologia.uIdxTecnologia = orden.investigaTecnologia.uIdxTecnologia;
        break;
    case TO_ATACAR_JUGADOR:
        // This kind has no record of its own; the attacked player goes in the first word, where
        // CamposAccion reads it.
        action.uPalabras[0] = orden.atacarJugador.uIDJugador;
        break;
    case TO_CONSTRUIR_EDIFICIO:
        // The order names a country and a building; the economic minister picks the place when the
        // order is accepted.
        action.construye.uIDDonde =
            m_Economic.ElegirEmplazamiento(orden.construirEdificio.uIDPais, orden.construirEdificio.uIdxEdificio,
                                           orden.construirEdificio.bForce);
        action.construye.uIdxConstruible = orden.construirEdificio.uIdxEdificio;
        break;
    case TO_FORMAR_BATALLON:
    {
        // The order names only a country, so the producing building is looked up in its capital
        // province. It stays 0 when there is no map service, no capital or no such building, and
        // the action is still made.
        uint32_t uCuartel = 0;
        if (m_svcMapaGestion.Get() != nullptr)
        {
            const uint32_t uCapital = m_svcMapaGestion->GetProvinciaCapitalDePais(orden.formarBatallon.uIDPais);
            const CProvincia* pCapital = uCapital != 0 ? m_svcMapaGestion->GetProvincia(uCapital) : nullptr;
            uCuartel = pCapital != nullptr ? pCapital->GetIDEdificioDeTipo(0, 0) : 0;
        }
        action.construye.uIDDonde = uCuartel;
        action.construye.uIdxConstruible = orden.formarBatallon.uIdxTropa;
        break;
    }
    case TO_CURAR_EFECTIVO:
        action.curarEfectivo.uIDEfectivo = orden.curarEfectivo.uIDEfectivo;
        action.curarEfectivo.tipoAgruapcion = orden.curarEfectivo.tipoAgrupacion;
        break;
    case TO_ENVIAR_MENSAJE_DIPLOMATICO:
        // Copied, since the order is a local of TomarOrdenes and ends before the action has been
        // carried out.
        action.mensajesDiplomaticos.assign(orden.enviarMensaje.mensajes.begin(), orden.enviarMensaje.mensajes.end());
        break;
    case TO_GENERAR_RUTA_MARITIMA:
        action.generarRutaMaritima.uIDFlota = orden.generarRutaMaritima.uIDFlota;
        action.generarRutaMaritima.uIdxPuerto = orden.generarRutaMaritima.uIdxPuerto;
        break;
    case TO_CONSTRUIR_BARCO_COMERCIAL:
        action.construye.uIDDonde = orden.construirBarcoComercial.uIDPuerto;
        action.construye.uIdxConstruible = orden.construirBarcoComercial.uIdxFlota;
        break;
    case TO_SET_MIN_BARRA_CIENCIA:
        action.modificarCiencia.fValorMinimo = orden.fMinBarraCiencia;
        break;
    case TO_AHORRAR_RECURSOS:
        action.recursosAhorro = orden.ahorrarRecursos.recursos;
        break;
    case TO_COBRAR_QUEST:
        // This record holds sets, so it is a member beside the kind storage and not part of the
        // union.
        action.cobrarQuest.uIDQuest = orden.cobrarQuest.uIDQuest;
        action.cobrarQuest.setBatallones = orden.cobrarQuest.setBatallones;
        action.cobrarQuest.setBarcos = orden.cobrarQuest.setBarcos;
        break;
    case TO_FORMAR_BARCO_MILITAR:
        action.construye.uIDDonde = orden.formarBarcoMilitar.uIDPuerto;
        action.construye.uIdxConstruible = orden.formarBarcoMilitar.uIdxFlota;
        break;
    default:
        break;
    }
    return action;
}

// Writes one line per closed turn, such as "ai T12 3 end executed 4 refused 2 provinces 9 armies
// 3" for a player 3 whose key is not found. Any figure whose service is missing is written as 0.
void CAIGestion_President::LogFinTurno() const
{
    const uint32_t uTurno = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
    // The land provinces the map gives the player: its countries' and those of the countries it holds by
    // conquest, which count as its own only once annexed.
    uint32_t uProvincias = 0;
    if (m_svcMapaGestion.Get() != nullptr)
    {
        CKeyedPoolList tierra(true);
        m_svcMapaGestion->GetProvinciasDeTipo(0, tierra);
        // Ownership is asked of the map province by province, which is what lets conquered
        // countries count.
        for (const CKeyedPoolList::SNode* p = tierra.GetFirst(); p != nullptr; p = p->m_pNext)
            uProvincias += m_svcMapaGestion->GetIDJugadorProvincia(p->m_data) == m_uIDPlayer ? 1 : 0;
    }
    CKeyedPoolList ejercitos(true);
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(m_uIDPlayer) : nullptr;
    if (pJugador != nullptr)
        pJugador->GetEjercitos(ejercitos);
    platform::LogLine(
        AIDecisionPrefix(uTurno, m_uIDPlayer, m_svcGestorJugadores.Get(), m_svcIdxDefsConverter.Get()) +
        " end executed " + std::to_string(m_uOrdenesEjecutadas) + " refused " +
        std::to_string(m_uOrdenesRechazadas) + " provinces " + std::to_string(uProvincias) + " armies " +
        std::to_string(ejercitos.GetCount()));
}

#include "platform/Safeguards.h"
