// The turn driver's conflict state: the queued conflicts settled one by one, the naval encounter's
// questions, the conflict dialog, the outcome of a battle with the pursuit question, the ambush notice and
// the battle statistics, and the liberation of a conquered country.
#include "campaign/turn/driver/AIGestionControlBaseProc.h"

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/rules/AplicadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "platform/Log.h"

#include <iterator>
#include <string>

namespace
{
// The four-character codes below name the interface's dialogs and buttons. The same code goes to
// the engine when a control opens and comes back as uEmisor in OnMensajeConflicto, so both ends
// must use the same constant.
const uint32_t kDG_1 = FourCC("DG_1");
const uint32_t kDG_2 = FourCC("DG_2");
const uint32_t kPAEN = FourCC("PAEN");
const uint32_t kPMNE = FourCC("PMNE");
const uint32_t kIRMN = FourCC("IRMN");
const uint32_t kDGPP = FourCC("DGPP");
const uint32_t kDGAE = FourCC("DGAE");
const uint32_t kDEBT = FourCC("DEBT");
const uint32_t kDEBN = FourCC("DEBN");
const uint32_t kBTAJ = FourCC("BTAJ");
const uint32_t kBTDE = FourCC("BTDE");
const uint32_t kBTOK = FourCC("BTOK");
const uint32_t kILCM = FourCC("ILCM");
const uint32_t kPLCT = FourCC("PLCT");
const uint32_t kDRMD = FourCC("DRMD");
/// The diplomatic box's buttons (accept, reject, counter-offer) and the answers they stand for.
const char* const kBotonesDiplomaticos[] = {"LTEXT_NG_ACEPTAR_MENSAJE_DIPLOMATICO",
                                            "LTEXT_NG_RECHAZAR_MENSAJE_DIPLOMATICO",
                                            "LTEXT_NG_CONTRAOFERTAR_MENSAJE_DIPLOMATICO"};
// Runs parallel to kBotonesDiplomaticos: the entry at a button's position is the answer handed to
// the human's controller, so a new button needs an entry in both arrays, in the same order.
constexpr uint32_t kRespuestasDiplomaticas[] = {0, 1, 5};
/// The answer of a message box's first button of its own.
constexpr uint32_t kPrimerBotonPropio = 256;
// Message-box button masks: OK, or Yes and No.
constexpr uint32_t kBotonOK = 1;
constexpr uint32_t kBotonesSiNo = 4;
// Answers arrive in uParam when a box closes. In the conflict dialog, kRespuestaOK fights the
// battle and kRespuestaAutomatica settles it without playing it.
constexpr uint32_t kRespuestaOK = 128;
constexpr uint32_t kRespuestaAutomatica = 129;
constexpr uint32_t kRespuestaNo = 131;

// Manoeuvre outcomes of a naval encounter.
constexpr uint32_t kEvasionLograda = 0;
// FinEncuentroNaval tests the range from this value to kEnPuertoPropio to decide that there is a
// battle, so the outcomes that lead to one must stay contiguous and a successful evasion must stay
// outside them.
constexpr uint32_t kSinEvasion = 1;
constexpr uint32_t kEvasionFallida = 2;
constexpr uint32_t kEnPuertoPropio = 3;
} // namespace

StrHandle CAIGestionControlBaseProc::NombrePais(uint32_t uIDPais) const
{
    // The map's own name for the country wins. With no map, or an empty name there, the definition
    // identifier from the state's map data is used, and without a state the handle is empty.
    const StrHandle* pNombre = m_pMapa != nullptr ? m_pMapa->GetNombrePais(uIDPais) : nullptr;
    if (pNombre != nullptr && *pNombre)
        return *pNombre;
    return m_pEstado != nullptr ? m_pEstado->GetDatosMapa().GetIDDefPais(uIDPais) : StrHandle();
}

void CAIGestionControlBaseProc::VolverATurnos()
{
    m_ActCtrlStateInfo.actState = kTurnos;
    m_ActCtrlStateInfo.actSubState = kSubSiguiente;
}

// Does one step of the conflict state according to the sub-state. Sub-states that wait for the
// player fall to the default and do nothing; OnMensajeConflicto moves them on when the answer
// arrives.
void CAIGestionControlBaseProc::ConflictoPendiente()
{
    CEvaluadorConflictos* pEvaluador = m_pEvaluadorConflictos;
    switch (m_ActCtrlStateInfo.actSubState)
    {
    case kSubConflictoInicio:
        if (pEvaluador == nullptr)
        {
            // Without the evaluator a queued conflict cannot be settled; it is dropped so the turn goes on.
            TInfoConflicto conflicto;
            while (m_pEstado->GetNumConflictos() > 0)
            {
                m_pEstado->PopConflicto(conflicto);
                Log("a conflict in province " + std::to_string(conflicto.uIDProvincia) + " is dropped");
            }
            VolverATurnos();
            return;
        }
        if (pEvaluador->HayConflictosPendientes() == 0)
        {
            VolverATurnos();
            return;
        }
        // A sea conflict goes through the encounter's questions before it may be resolved.
        // FinEncuentroNaval sets m_bEncuentroDecidido when the fleets do meet, which lets the same
        // conflict pass this test the second time.
        if (pEvaluador->GetConflictoPendiente().ubicacion == TInfoConflicto::kMar && !m_bEncuentroDecidido)
        {
            m_ActCtrlStateInfo.actSubState = kSubEncuentroInicio;
            return;
        }
        // The flag is good for one conflict only. If it stayed set, the next sea conflict in the
        // queue would skip its encounter.
        m_bEncuentroDecidido = false;
        // PasoResolucion leaves the sub-state waiting when it returns true, so VolverATurnos must
        // come after it to overwrite that and let the turn go on.
        if (PasoResolucion() && pEvaluador->HayConflictosPendientes() == 0)
        {
            pEvaluador->LimpiarConflictoActual();
            VolverATurnos();
        }
        return;
    case kSubCamaraConflicto:
        // The dialog waits until the camera that PasoResolucion sent to the province has come to
        // rest. Without a map there is no movement to wait for and it opens at once.
        if (m_pMapa == nullptr || !m_pMapa->IsCamaraEnMovimiento())
        {
            AbrirDialogoConflicto();
            m_ActCtrlStateInfo.actSubState = kSubConflictoEspera;
        }
        return;
    case kSubEncuentroInicio:
        EncuentroNaval();
        return;
    case kSubEncuentroFin:
        FinEncuentroNaval();
        return;
    default:
        // Waiting for an answer.
        return;
    }
}

// Asks the evaluator for one step and turns its result into the next sub-state. Returns true only
// when the evaluator reports that no conflicts are left; a settled conflict or a battle to be
// decided gives false.
bool CAIGestionControlBaseProc::PasoResolucion()
{
    switch (m_pEvaluadorConflictos->ProcesarConflictos())
    {
    case CEvaluadorConflictos::kSinConflictos:
        m_ActCtrlStateInfo.actSubState = kSubConflictoEspera;
        return true;
    case CEvaluadorConflictos::kConflictoResuelto:
        // ComprobarLiberacion returns true when it has opened a question and set the sub-state to
        // wait for it. Going back to kSubConflictoInicio then would carry on with the queue before
        // the player has answered.
        if (!ComprobarLiberacion())
            m_ActCtrlStateInfo.actSubState = kSubConflictoInicio;
        return false;
    case CEvaluadorConflictos::kBatallaNaval:
    case CEvaluadorConflictos::kBatallaTerrestre:
        if (m_pMapa != nullptr)
            m_pMapa->CentrarCamaraEnProvincia(m_pEvaluadorConflictos->GetConflictoActual().infoConflicto.uIDProvincia,
                                              true);
        m_ActCtrlStateInfo.actSubState = kSubCamaraConflicto;
        return false;
    default:
        return false;
    }
}

void CAIGestionControlBaseProc::AbrirDialogoConflicto()
{
    const TInfoConflicto& conflicto = m_pEvaluadorConflictos->GetConflictoActual().infoConflicto;
    // Land conflicts use one dialog and any other location the other. OnMensajeConflicto accepts
    // the closing of either.
    const uint32_t uDialogo = conflicto.ubicacion == TInfoConflicto::kTierra ? kDG_1 : kDG_2;
    m_uPreguntaAbierta = uDialogo;
    if (m_pEngine != nullptr)
    {
        const CProvincia* pProvincia =
            m_pMapa != nullptr ? m_pMapa->GetProvincia(conflicto.uIDProvincia) : nullptr;
        const StrHandle hProvincia = pProvincia != nullptr ? pProvincia->GetNombre() : StrHandle();
        m_pEngine->SetTituloDialogo(m_UIInfo.uIdUICtrl, uDialogo,
                                    StrHandle("LTEXT_UI_GESTIONMAPA_DLG_CONFLICTO_TITLE"), hProvincia);
        m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, uDialogo, true);
    }
    // Set even without an engine: while this interface state lasts, OnMensajeConflicto listens
    // only to the two conflict dialogs and to an open diplomatic box.
    m_UIInfo.uiState = kUIDialogoConflicto;
}

// Opens a message box and returns at once; the answer comes later through OnMensajeConflicto under
// the same uCodigo. It does not touch the sub-state, so each caller must set the one that waits
// for its answer. The textos, when there are some, go to the engine along with the text, such as a
// country's name.
void CAIGestionControlBaseProc::Preguntar(uint32_t uCodigo, const char* pszTitulo, const char* pszTexto,
                                          uint32_t uBotones, const std::vector<StrHandle>& textos)
{
    m_uPreguntaAbierta = uCodigo;
    if (m_pEngine == nullptr)
        return;
    if (textos.empty())
        m_pEngine->PreguntarControl(m_UIInfo.uIdUICtrl, uCodigo, StrHandle(pszTitulo), StrHandle(pszTexto),
                                    uBotones);
    else
        m_pEngine->PreguntarControlConTextos(m_UIInfo.uIdUICtrl, uCodigo, StrHandle(pszTitulo),
                                             StrHandle(pszTexto), uBotones, textos);
    m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, uCodigo, true);
    m_pEngine->SetControlEnMarcha(m_UIInfo.uIdUICtrl, uCodigo, true);
    m_pEngine->MostrarCursor(true);
}

// Leaves the campaign for a battle to be played: suspends the interface, ends the player
// controllers and switches the driver to the land or sea battle state. A conflict located in
// neither place changes nothing.
void CAIGestionControlBaseProc::LibrarBatalla()
{
    const int32_t ubicacion = m_pEvaluadorConflictos->GetConflictoActual().infoConflicto.ubicacion;
    if (ubicacion != TInfoConflicto::kTierra && ubicacion != TInfoConflicto::kMar)
        return;
    if (m_pEngine != nullptr)
        m_pEngine->SuspenderInterfaz(m_UIInfo.uIdUICtrl);
    // Cleared only after SuspenderInterfaz, which needs the identifier.
    m_UIInfo.uIdUICtrl = 0;
    for (CAIGestionJugadorBase* pControlador : m_AIJugadoresGest)
    {
        // Each controller closes its turn before it is killed, and the list is emptied afterwards
        // so that no later pass reaches a killed controller.
        pControlador->FinalizarTurno();
        pControlador->Kill();
    }
    m_AIJugadoresGest.clear();
    m_UIInfo.uiState = kUIMapa;
    m_ActCtrlStateInfo.actState = ubicacion == TInfoConflicto::kTierra ? kBatallaTerrestre : kBatallaNaval;
}

// Takes up the conflict again after a battle, played or automatic. The evaluator's answer to
// TrasBatalla decides what follows: 0 asks the player about pursuit, anything else goes straight
// to the statistics. Without an evaluator the answer is taken as 1, so no pursuit is offered.
void CAIGestionControlBaseProc::ResultadoBatalla(uint32_t uModo)
{
    const sEscenarioBatalla& escenario = *m_pEstado->GetEscenarioBatalla();
    // A retreat by either side overrides the mode the caller passed, so the evaluator handles it
    // as a retreat.
    if (escenario.resultadoBatalla == sEscenarioBatalla::RESULTADO_RETIRADA_ATACANTE ||
        escenario.resultadoBatalla == sEscenarioBatalla::RESULTADO_RETIRADA_DEFENSOR)
        uModo = kTrasBatallaRetirada;
    const bool bNaval = escenario.infoEscenarioBatalla.ubicacion == TInfoConflicto::kMar;
    m_ActCtrlStateInfo.actState = kConflictos;
    const uint32_t uRespuesta =
        m_pEvaluadorConflictos != nullptr ? m_pEvaluadorConflictos->TrasBatalla(uModo) : 1;
    m_UIInfo.uiState = kUIMapa;
    if (uRespuesta == 0)
    {
        Preguntar(kDGPP, "LTEXT_PREGUNTA_PERSECUCION_TITLE", "LTEXT_PREGUNTA_PERSECUCION", kBotonesSiNo);
        m_ActCtrlStateInfo.actSubState = kSubConflictoRespuesta;
        return;
    }
    AbrirEstadisticas(bNaval);
}

// Shows the statistics dialog and parks the conflict state until CerrarEstadisticas runs. The kind
// of battle is remembered because the closing message does not carry it, and the same dialog must
// be shut.
void CAIGestionControlBaseProc::AbrirEstadisticas(bool bNaval)
{
    m_UIInfo.uiState = kUIMapa;
    m_ActCtrlStateInfo.actState = kConflictos;
    m_ActCtrlStateInfo.actSubState = kSubConflictoEspera;
    m_bEstadisticasNavales = bNaval;
    m_bEstadisticasAbiertas = true;
    const uint32_t uDialogo = bNaval ? kDEBN : kDEBT;
    m_uPreguntaAbierta = uDialogo;
    if (m_pEngine == nullptr)
        return;
    m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, uDialogo, true);
    m_pEngine->SetControlEnMarcha(m_UIInfo.uIdUICtrl, uDialogo, true);
    m_pEngine->MostrarEstadisticasBatalla(m_UIInfo.uIdUICtrl, uDialogo, BatallaHumano());
    m_pEngine->MostrarCursor(true);
}

void CAIGestionControlBaseProc::CerrarEstadisticas(uint32_t uBoton)
{
    const THistBatalla batalla = BatallaHumano();
    // The captures read are the winner's: if attacker 3 beats defender 5, the winner equals the
    // attacker and the attacker's captures count; if 5 wins, the defender's do.
    const TInfoCapturasHistBatalla& capturas =
        batalla.uIDJugGanador == batalla.uIDJugAtacante ? batalla.capturasJugAtacante : batalla.capturasJugDefensor;
    // The units that exiled prisoners bring back stay in the record the history keeps, read-only here.
    if (batalla.resultado != 0 && m_pEvaluadorConflictos != nullptr && uBoton == kBTAJ)
        m_pEvaluadorConflictos->AjusticiarPrisioneros(batalla.uIDJugGanador, batalla.uIDJugPerdedor,
                                                      capturas.uNumPrisioneros);
    else if (batalla.resultado != 0 && m_pEvaluadorConflictos != nullptr && uBoton == kBTDE)
        m_pEvaluadorConflictos->DesterrarPrisioneros(batalla.uIDJugGanador, batalla.uIDJugPerdedor,
                                                     capturas.uNumPrisioneros);
    // The sub-state and the open question are reset before ComprobarLiberacion is called below,
    // since that call may open a new question and set both again. Resetting them afterwards would
    // lose it.
    m_ActCtrlStateInfo.actSubState = kSubConflictoInicio;
    m_bEstadisticasAbiertas = false;
    m_uPreguntaAbierta = 0;
    const uint32_t uDialogo = m_bEstadisticasNavales ? kDEBN : kDEBT;
    if (m_pEngine != nullptr)
    {
        m_pEngine->SetControlEnMarcha(m_UIInfo.uIdUICtrl, uDialogo, false);
        m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, uDialogo, false);
    }
    if (!m_bEstadisticasNavales)
        ComprobarLiberacion();
}

THistBatalla CAIGestionControlBaseProc::BatallaHumano() const
{
    // A turn may hold several of the human's battles: the one just settled is the latest.
    std::vector<THistBatalla> batallas;
    // Player 0 stands for no human, in which case the list stays empty.
    if (m_pHistorial != nullptr && IDHumano() != 0)
        m_pHistorial->GetBatallas(m_pEstado->GetDatosMapa().m_uActTurn, IDHumano(), batallas);
    // With no battle this turn the result is a default-constructed record, not an error.
    return batallas.empty() ? THistBatalla() : batallas.back();
}

// Looks at the attacker's battle of this turn and, if it freed a country on land, settles that
// country's fate. Returns true only when the human has been asked and the answer is pending; a
// case settled here, or nothing to settle, returns false and the caller may go on.
bool CAIGestionControlBaseProc::ComprobarLiberacion()
{
    if (m_pEvaluadorConflictos == nullptr)
        return false;
    const uint32_t uAtacante = m_pEvaluadorConflictos->GetConflictoActual().infoConflicto.uIDJugAtacante;
    if (m_pHistorial == nullptr || uAtacante == 0 || !m_pHistorial->HayBatallasEnTurno(uAtacante))
        return false;
    const THistBatalla batalla = m_pHistorial->GetBatallaTurnoActual(uAtacante);
    if (batalla.tipoUbic != TInfoConflicto::kTierra || !batalla.bLiberacionPais)
        return false;
    const sProvincia* pProvincia = m_pEstado->GetDatosMapa().GetProvincia(batalla.uIDProv);
    const SJugador* pGanador = m_pEstado->GetJugador(batalla.uIDJugGanador);
    if (pProvincia == nullptr || pGanador == nullptr)
        return false;
    // The province belongs to the winner's own starting country, so there is no other player to
    // hand it to. The step is a declaration of war between winner and defender, with no question.
    if (pProvincia->uIDInitPais == pGanador->uIDPaisInicial)
    {
        if (m_pDiplomacia != nullptr)
            m_pDiplomacia->DeclararGuerra(batalla.uIDJugGanador, batalla.uIDJugDefensor, true, true, true, false);
        return false;
    }
    const uint32_t uPais = pProvincia->uIDInitPais;
    const SJugador* pPropio = m_pEstado->GetJugadorPorPaisInicial(uPais);
    // 0 means that no player started with this country. The marriage test is then skipped, so
    // bCasados being true guarantees that pPropio is not null where the heir's name is read below.
    const uint32_t uPropio = pPropio != nullptr ? pPropio->uIDJugador : 0;
    const bool bCasados =
        uPropio != 0 && m_pHerederos != nullptr && m_pHerederos->EstanCasados(batalla.uIDJugGanador, uPropio);
    if (batalla.uIDJugGanador == IDHumano())
    {
        // Kept in members because the answer arrives in a later message, when ResponderLiberacion
        // can no longer see these locals.
        m_uLiberacionGanador = batalla.uIDJugGanador;
        m_uLiberacionPropio = uPropio;
        m_uLiberacionPais = uPais;
        const StrHandle hPais = NombrePais(uPais);
        if (bCasados)
            Preguntar(kILCM, "LTEXT_INFO_LIBERACION_CON_MATRIMONIO_TITLE", "LTEXT_INFO_LIBERACION_CON_MATRIMONIO_TEXT",
                      kBotonOK,
                      {hPais, m_pHerederos->GetNombreHeredero(pPropio->infoHerederos.uIDHerederoElegido)});
        else
            Preguntar(kPLCT, "LTEXT_PREGUNTA_LIBERACION_CON_TRAICION_TITLE",
                      "LTEXT_PREGUNTA_LIBERACION_CON_TRAICION_TEXT", kBotonesSiNo, {hPais});
        m_ActCtrlStateInfo.actSubState = kSubConflictoRespuesta;
        return true;
    }
    if (m_pAplicador == nullptr)
        return false;
    // A computer winner hands a married partner's country over, and otherwise keeps faith: no controller
    // chooses the betrayal.
    if (bCasados)
        m_pAplicador->AceptarLiberacion(batalla.uIDJugGanador, uPais);
    else
        m_pAplicador->LiberarPaisNeutral(batalla.uIDJugGanador, uPropio);
    return false;
}

void CAIGestionControlBaseProc::ResponderLiberacion(uint32_t uEmisor, uint32_t uParam)
{
    // The marriage notice has only an OK button, while the betrayal question takes yes or no. An
    // answer that does not fit its box is ignored and the question stays open; for example, 128
    // closes the notice but does nothing to the betrayal question.
    if (uEmisor == kILCM ? uParam != kRespuestaOK : uParam != kRespuestaSi && uParam != kRespuestaNo)
        return;
    m_uPreguntaAbierta = 0;
    // The queue resumes whichever answer was given, even if there is no rules applier to carry it
    // out.
    m_ActCtrlStateInfo.actSubState = kSubConflictoInicio;
    if (m_pEngine != nullptr)
        m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, uEmisor, false);
    if (m_pAplicador == nullptr)
        return;
    if (uEmisor == kILCM)
        m_pAplicador->AceptarLiberacion(m_uLiberacionGanador, m_uLiberacionPais);
    else if (uParam == kRespuestaSi)
        m_pAplicador->LiberarPaisConTraicion(m_uLiberacionGanador, m_uLiberacionPropio);
    else
        m_pAplicador->LiberarPaisNeutral(m_uLiberacionGanador, m_uLiberacionPropio);
}

void CAIGestionControlBaseProc::EncuentroNaval()
{
    // The encounter builds its record here by position: first whether the attacker goes to meet
    // the enemy (1 or 0), then the manoeuvre's outcome. FinEncuentroNaval reads it by index, so
    // leftovers from an earlier encounter must go first.
    m_ActCtrlStateInfo.params.clear();
    const TInfoConflicto& conflicto = m_pEvaluadorConflictos->GetConflictoPendiente();
    // A fleet that intercepted another has already chosen to meet it.
    if (m_pEstado->GetDatosMapa().GetEncuentroEnProvincia(conflicto.uIDProvincia) != nullptr)
    {
        m_ActCtrlStateInfo.params.push_back(1);
        Maniobra();
        return;
    }
    if (conflicto.uIDJugAtacante == IDHumano())
    {
        Preguntar(kPAEN, "LTEXT_PREGUNTA_ACUDIR_ENCUENTRO_NAVAL_TITLE", "LTEXT_PREGUNTA_ACUDIR_ENCUENTRO_NAVAL",
                  kBotonesSiNo);
        m_ActCtrlStateInfo.actSubState = kSubConflictoRespuestaEncuentro;
        return;
    }
    // A computer attacker always goes to meet the enemy.
    m_ActCtrlStateInfo.params.push_back(1);
    Maniobra();
}

// Decides whether the defending fleet gets away, once the attacker has chosen to meet it. The
// result is known at once, except for a human defender outside its own port, who is asked first.
void CAIGestionControlBaseProc::Maniobra()
{
    const TInfoConflicto& conflicto = m_pEvaluadorConflictos->GetConflictoPendiente();
    const uint32_t uHumano = IDHumano();
    const bool bA = conflicto.uIDJugAtacante == uHumano;
    const bool bD = conflicto.uIDJugDefensor == uHumano;
    const CProvincia* pProvincia = m_pMapa != nullptr ? m_pMapa->GetProvincia(conflicto.uIDProvincia) : nullptr;
    // A sea province may have a coastal province tied to it; 0 means none. If that coast is held
    // by the defender, the fleet stands in its own port and neither the question nor the evasion
    // roll takes place.
    const uint32_t uPuerto = pProvincia != nullptr ? pProvincia->GetIDProvinciaCostera() : 0;
    const CProvincia* pPuerto = uPuerto != 0 && m_pMapa != nullptr ? m_pMapa->GetProvincia(uPuerto) : nullptr;
    uint32_t uResultado = kSinEvasion;
    if (pPuerto != nullptr && pPuerto->GetIDJugadorImperio() == conflicto.uIDJugDefensor)
        uResultado = kEnPuertoPropio;
    else if (bD)
    {
        Preguntar(kPMNE, "LTEXT_PREGUNTA_MANIOBRA_EVASION_NAVAL_TITLE", "LTEXT_PREGUNTA_MANIOBRA_EVASION_NAVAL",
                  kBotonesSiNo);
        m_ActCtrlStateInfo.actSubState = kSubConflictoRespuestaManiobra;
        return;
    }
    else
        // A computer defender always tries to slip away.
        uResultado = m_pEvaluadorConflictos->EvaluarManiobraEvasiva(conflicto) ? kEvasionLograda : kEvasionFallida;
    // bD can be true here only through the port case, since the other human defence returned above
    // to wait for the answer.
    ResultadoManiobra(uResultado, bA || bD);
}

// Adds the outcome to the encounter's record and, if the human takes part, tells of it in a box.
// Otherwise the encounter goes straight to its end.
void CAIGestionControlBaseProc::ResultadoManiobra(uint32_t uResultado, bool bHumano)
{
    m_ActCtrlStateInfo.params.push_back(uResultado);
    if (!bHumano)
    {
        m_ActCtrlStateInfo.actSubState = kSubEncuentroFin;
        return;
    }
    // From here one side is the human, so a false bPropio means that the human is the attacker.
    const bool bPropio = m_pEvaluadorConflictos->GetConflictoPendiente().uIDJugDefensor == IDHumano();
    const char* pszTexto = nullptr;
    if (uResultado == kEvasionLograda)
        pszTexto = bPropio ? "LTEXT_RESULTADO_MANIOBRA_NAVAL_EVASIVA_EXITO_PROPIO"
                           : "LTEXT_RESULTADO_MANIOBRA_NAVAL_EVASIVA_EXITO_AJENO";
    else if (uResultado == kSinEvasion)
        pszTexto = bPropio ? nullptr : "LTEXT_RESULTADO_MANIOBRA_NAVAL_RESPONDEN";
    else if (uResultado == kEnPuertoPropio)
        // No evasion was tried: a fleet in its own port stands; telling of a failed escape would be untrue.
        pszTexto = bPropio ? "LTEXT_RESULTADO_MANIOBRA_NAVAL_EN_PUERTO_PROPIO"
                           : "LTEXT_RESULTADO_MANIOBRA_NAVAL_EN_PUERTO_AJENO";
    else
        pszTexto = bPropio ? "LTEXT_RESULTADO_MANIOBRA_NAVAL_EVASIVA_FALLO_PROPIO"
                           : "LTEXT_RESULTADO_MANIOBRA_NAVAL_EVASIVA_FALLO_AJENO";
    // This happens when the human defender chose not to evade: there is nothing to tell a player
    // about their own decision.
    if (pszTexto == nullptr)
    {
        m_ActCtrlStateInfo.actSubState = kSubEncuentroFin;
        return;
    }
    // The text names the attacker's home country; an evasion told to the attacker names the defender's.
    const TInfoConflicto& conflicto = m_pEvaluadorConflictos->GetConflictoPendiente();
    // For a human attacker whose prey slipped away, the defender's home country is named; for a
    // human defender, the attacker's.
    const bool bEvasionVistaPorAtacante = !bPropio && uResultado != kSinEvasion;
    const SJugador* pNombrado =
        m_pEstado->GetJugador(bEvasionVistaPorAtacante ? conflicto.uIDJugDefensor : conflicto.uIDJugAtacante);
    const StrHandle hPais = pNombrado != nullptr ? NombrePais(pNombrado->uIDPaisInicial) : StrHandle();
    Preguntar(kIRMN, "LTEXT_RESULTADO_MANIOBRA_NAVAL_TITLE", pszTexto, kBotonOK, {hPais});
    m_ActCtrlStateInfo.actSubState = kSubConflictoRespuestaEncuentro;
}

// Closes the encounter: either the conflict goes on to be resolved as a battle or it leaves the
// queue.
void CAIGestionControlBaseProc::FinEncuentroNaval()
{
    const std::vector<uint32_t>& p = m_ActCtrlStateInfo.params;
    // A battle needs a willing attacker and a failed or absent evasion: {1, 2} gives one, {1, 0}
    // does not, and {0} is too short because the attacker stayed away. It must be worked out
    // before the clear below, since p refers to the same vector.
    const bool bBatalla = p.size() >= 2 && p[0] != 0 && p[1] >= kSinEvasion && p[1] <= kEnPuertoPropio;
    m_ActCtrlStateInfo.params.clear();
    m_ActCtrlStateInfo.actSubState = kSubConflictoInicio;
    if (bBatalla)
        m_bEncuentroDecidido = true;
    else
        m_pEvaluadorConflictos->DescartarPrimerConflicto();
    // Goes on within the same step. With the flag set, the conflict is resolved now; after a
    // discard, the next one in the queue is looked at.
    ConflictoPendiente();
}

void CAIGestionControlBaseProc::ResponderMensajeDiplomatico(const StrHandle& hTitulo, const StrHandle& hTexto)
{
    // A second message may arrive while the box is still open. Saving again would store the box's
    // own waiting state, and the conflict underneath could not be taken up again.
    if (!m_bDiplomaticoAbierto)
    {
        m_uSubEstadoAntesDiplomatico = m_ActCtrlStateInfo.actSubState;
        m_uUIEstadoAntesDiplomatico = m_UIInfo.uiState;
    }
    m_bDiplomaticoAbierto = true;
    m_uPreguntaAbierta = kDRMD;
    m_UIInfo.uiState = kUIMapa;
    m_ActCtrlStateInfo.actSubState = kSubConflictoRespuesta;
    if (m_pEngine == nullptr)
        return;
    std::vector<StrHandle> botones;
    for (const char* pszBoton : kBotonesDiplomaticos)
        botones.emplace_back(pszBoton);
    m_pEngine->PreguntarControlConBotones(m_UIInfo.uIdUICtrl, kDRMD, hTitulo, hTexto, botones);
    m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, kDRMD, true);
    m_pEngine->SetControlEnMarcha(m_UIInfo.uIdUICtrl, kDRMD, true);
    m_pEngine->MostrarCursor(true);
}

void CAIGestionControlBaseProc::OnRespuestaDiplomatica(uint32_t uBoton)
{
    // For a button below 256 the subtraction wraps round, so the test on uBoton itself rejects it.
    // Button 256 gives answer 0, 257 gives 1, 258 gives 5, and 259 is out of range.
    const uint32_t uIndice = uBoton - kPrimerBotonPropio;
    if (uBoton < kPrimerBotonPropio || uIndice >= std::size(kRespuestasDiplomaticas))
        return;
    m_bDiplomaticoAbierto = false;
    m_uPreguntaAbierta = 0;
    // The interrupted state is put back before the controller is told, so whatever the answer sets
    // off starts from the conflict as it stood.
    m_ActCtrlStateInfo.actSubState = m_uSubEstadoAntesDiplomatico;
    m_UIInfo.uiState = m_uUIEstadoAntesDiplomatico;
    if (m_pEngine != nullptr)
    {
        m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, kDRMD, false);
        m_pEngine->MostrarCursor(false);
    }
    const uint32_t uHumano = m_pJugadores != nullptr ? m_pJugadores->GetIDJugadorLocalHumano() : 0;
    if (CAIGestionJugadorBase* pHumano = uHumano != 0 ? GetControlador(uHumano) : nullptr)
        pHumano->OnRespuestaMensajeDiplomatico(kRespuestasDiplomaticas[uIndice]);
}

// Receives the interface's messages during conflicts and picks the step by sender, message and
// answer. A combination that matches no branch is ignored.
void CAIGestionControlBaseProc::OnMensajeConflicto(uint32_t uEmisor, uint32_t uMensaje, uint32_t uParam)
{
    // Tested first because the diplomatic box may lie over whatever the conflict was waiting for.
    if (uEmisor == kDRMD && uMensaje == kMsgCloseDialogo && m_bDiplomaticoAbierto)
    {
        OnRespuestaDiplomatica(uParam);
        return;
    }
    if (m_UIInfo.uiState == kUIDialogoConflicto)
    {
        if (uMensaje != kMsgCloseDialogo || (uEmisor != kDG_1 && uEmisor != kDG_2))
            return;
        if (m_pEngine != nullptr)
            m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, uEmisor, false);
        if (uParam == kRespuestaOK || uParam == kRespuestaAutomatica)
            m_uPreguntaAbierta = 0;
        if (uParam == kRespuestaOK)
            LibrarBatalla();
        else if (uParam == kRespuestaAutomatica)
            ResultadoBatalla(kTrasBatallaAutomatica);
        return;
    }
    const bool bCerrar = uMensaje == kMsgCloseDialogo;
    // The statistics buttons report their release, not a closing dialog. Closing the naval
    // statistics dialog counts as OK, so the prisoners are left as they are.
    if ((uEmisor == kBTAJ || uEmisor == kBTDE || uEmisor == kBTOK) && uMensaje == kMsgButtonRelease)
        CerrarEstadisticas(uEmisor);
    else if (uEmisor == kDEBN && bCerrar)
        CerrarEstadisticas(kBTOK);
    else if (uEmisor == kDGAE && bCerrar && uParam == kRespuestaOK)
    {
        m_uPreguntaAbierta = 0;
        AbrirEstadisticas(false);
    }
    else if (uEmisor == kDGPP && bCerrar && (uParam == kRespuestaSi || uParam == kRespuestaNo))
    {
        m_uPreguntaAbierta = 0;
        // The conflict is concluded before the battle record is read, so the ambush check below
        // sees the record as the pursuit left it.
        m_pEvaluadorConflictos->ConcluirConflicto(uParam == kRespuestaSi);
        const THistBatalla batalla = BatallaHumano();
        // The notice appears only after an accepted pursuit in which either side's losses list
        // ambush armies. The statistics then wait for its OK; otherwise they open at once.
        if (uParam == kRespuestaSi &&
            (!batalla.bajasJugAtacante.setEjercitosEmboscada.IsEmpty() ||
             !batalla.bajasJugDefensor.setEjercitosEmboscada.IsEmpty()))
        {
            Preguntar(kDGAE, "LTEXT_AVISO_EMBOSCADA_TITLE", "LTEXT_AVISO_EMBOSCADA", kBotonOK);
            m_ActCtrlStateInfo.actSubState = kSubConflictoRespuesta;
        }
        else
            AbrirEstadisticas(false);
    }
    else if (uEmisor == kDIPR && (uMensaje == kRespuestaOK || uMensaje == kRespuestaAutomatica))
    {
        if (m_pEngine != nullptr)
            m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, kDIPR, false);
    }
    else if (uEmisor == kIRMN && bCerrar && uParam == kRespuestaOK)
    {
        m_uPreguntaAbierta = 0;
        m_ActCtrlStateInfo.actSubState = kSubEncuentroFin;
    }
    else if (uEmisor == kPAEN && bCerrar && (uParam == kRespuestaSi || uParam == kRespuestaNo))
    {
        m_uPreguntaAbierta = 0;
        // A refusal leaves the record as {0}, which FinEncuentroNaval takes as no battle, and the
        // conflict is dropped.
        m_ActCtrlStateInfo.params.push_back(uParam == kRespuestaSi ? 1 : 0);
        if (uParam == kRespuestaSi)
            Maniobra();
        else
            m_ActCtrlStateInfo.actSubState = kSubEncuentroFin;
    }
    else if ((uEmisor == kILCM || uEmisor == kPLCT) && bCerrar && m_uPreguntaAbierta == uEmisor)
        ResponderLiberacion(uEmisor, uParam);
    else if (uEmisor == kPMNE && bCerrar)
    {
        m_uPreguntaAbierta = 0;
        const TInfoConflicto& conflicto = m_pEvaluadorConflictos->GetConflictoPendiente();
        // Any answer other than yes means that the fleet stands and fights. The evasion is
        // evaluated only when the player asked for it.
        const uint32_t uResultado = uParam != kRespuestaSi ? kSinEvasion
                                    : m_pEvaluadorConflictos->EvaluarManiobraEvasiva(conflicto) ? kEvasionLograda
                                                                                               : kEvasionFallida;
        ResultadoManiobra(uResultado, true);
    }
}

#include "platform/Safeguards.h"
