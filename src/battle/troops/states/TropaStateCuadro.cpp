// The square troop state.
#include "battle/troops/states/TropaStateCuadro.h"

#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/soldier/UnidadState.h"
#include "battle/troops/states/TropaStateParams.h"
#include "battle/troops/states/TropaStateReformando.h"
#include "core/messaging/Msg.h"

namespace
{
/// A square is formed again once this share of the soldiers it was formed with is left.
constexpr float kParteRestante = 0.666f;
// The cause handed over both when the square is formed and when it is dissolved into column.
constexpr int32_t kCausaCambioFormacion = 4;
/// Two orders only the states take; the square gives way to them as to a move.
constexpr uint32_t kMsgOrdenEstados6 = 6;
constexpr uint32_t kMsgOrdenEstados7 = 7;
} // namespace

// Records the living soldiers as the yardstick for Update's re-forming test and stops the engine.
// The forming itself waits for the first Update, which finds m_SubCase at kFaseFormar.
void TropaState_Cuadro::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* /*pParams*/)
{
    if (m_TropaAI == nullptr)
        return;
    m_NumUnidadesAlCrearCuadro = m_TropaAI->Datos().m_UnidadesVivas;
    m_TropaAI->StopEngine();
}

void TropaState_Cuadro::OnExit(ITropaState* /*pNext*/)
{
    ClearSubState(true);
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // Only a state that still says square is reset; a formation set by whatever order ended the
    // square is kept.
    if (datos.m_EstadoFormacion == kFormacionCuadro)
        datos.m_EstadoFormacion = 0;
}

// Hands the forming to a re-forming sub-state at the present heading and expansion, then moves to
// kFaseFormando, where Update polls that sub-state until it ends.
void TropaState_Cuadro::StartForming()
{
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    TropaState_Reformando::sDatosReformar reformar;
    reformar.m_Tipo = static_cast<int32_t>(kFormacionCuadro);
    reformar.m_Orientacion = datos.m_Ang;
    reformar.m_Expandida = datos.m_FormacionAct.m_Expandida;
    reformar.m_Causa = kCausaCambioFormacion;
    reformar.m_SoloOrientar = false;
    ChangeSubState(kTropaReformando, &reformar, StrHandle(), true);
    m_SubCase = kFaseFormando;
}

// Runs the sub-state first, then the checks that can end or replace the square, and last one phase
// of m_SubCase. HandleMessage mostly raises flags, which the phases here pick up on a later step.
void TropaState_Cuadro::Update()
{
    if (m_Finished != kTropaFinEnCurso || m_TropaAI == nullptr)
        return;
    if (m_SubState != nullptr)
        m_SubState->Update();
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    const int32_t soldados = datos.m_UnidadesVivas;
    // Tested before the re-forming below, so a battalion under kMinSoldados finishes instead of
    // forming a smaller square.
    if (!m_TropaAI->IsFormationAvailable(kFormacionCuadro, false) || soldados < kMinSoldados)
    {
        SetFinished(kTropaFinHecho);
        return;
    }
    // The share is cut to a whole number: a square formed with 30 gives 19.98, so 19, and re-forms
    // once 19 are left, not at 20. One formed with 18 gives 11 and meets the minimum of 12 first.
    if (soldados <= 0 ||
        static_cast<int32_t>(static_cast<float>(m_NumUnidadesAlCrearCuadro) * kParteRestante) >= soldados)
    {
        // The new square takes the soldiers left; this state is gone once the call returns.
        m_TropaAI->ChangeState(kTropaCuadro, nullptr, m_NotifyFinishedTo, true);
        return;
    }
    // A square dissolved into column by an order that did not take the battalion elsewhere stands down.
    if (m_SubCase >= kFaseParar && datos.m_FormacionAct.m_Tipo != kFormacionCuadro)
    {
        // Phases 0 and 1 are exempt from this test, since the battalion need not be in square yet
        // while it is forming.
        SetFinished(kTropaFinHecho);
        return;
    }
    m_TropaAI->Recover();
    switch (m_SubCase)
    {
    case kFaseFormar:
        StartForming();
        break;
    case kFaseFormando:
        // A missing sub-state counts as finished, so the phase cannot wait on nothing.
        if (m_SubState == nullptr || m_SubState->GetFinished() != kTropaFinEnCurso)
        {
            ClearSubState(true);
            m_SubCase = kFaseParar;
        }
        break;
    case kFaseParar:
        // Forming and firing both end here, so the soldiers are put back to standing before the
        // square takes a new target.
        m_TropaAI->SetSoldiersState(kAccionParada, nullptr);
        m_SubCase = kFaseEnPie;
        break;
    case kFaseEnPie:
        // Bracing goes before firing when both flags are up; the firing flag is then dropped at
        // the end of the bracing.
        if (m_PrepararseParaCarga)
        {
            m_PrepararseParaCarga = false;
            m_SubCase = kFasePrepararCarga;
        }
        else if (m_EnemigoEnRangoDisparo)
        {
            m_EnemigoEnRangoDisparo = false;
            m_SubCase = kFaseApuntar;
        }
        break;
    case kFaseApuntar:
        ClearSubState(true);
        // An id of 0 means no enemy, and the square goes back to standing without starting the
        // attack.
        if (m_EnemigoID != 0)
        {
            sDatosAtaqueDistancia ataque;
            ataque.m_TropaID = m_EnemigoID;
            ChangeSubState(kTropaAtacandoADistancia, &ataque, StrHandle(), true);
            m_SubCase = kFaseDisparando;
        }
        else
            m_SubCase = kFaseEnPie;
        break;
    case kFaseDisparando:
        if (m_SubState == nullptr || m_SubState->GetFinished() != kTropaFinEnCurso)
        {
            ClearSubState(true);
            m_SubCase = kFaseParar;
        }
        else if (m_PrepararseParaCarga)
        {
            // A close charge breaks off the firing at once; the attack sub-state is removed before
            // the soldiers get the order to brace.
            ClearSubState(true);
            m_PrepararseParaCarga = false;
            m_SubCase = kFasePrepararCarga;
        }
        break;
    case kFasePrepararCarga:
        m_TropaAI->SetSoldiersState(kAccionSoportarCarga, nullptr);
        m_SubCase = kFaseAguantandoCarga;
        break;
    case kFaseAguantandoCarga:
        // Each charge report raises m_RecibiendoCarga and each update here lowers it, so the
        // square braces as long as a report arrives between two updates. The first update without
        // one ends it.
        if (!m_RecibiendoCarga)
        {
            // Reports that arrive while bracing can raise this flag again; left up, it would send
            // the square straight back into bracing.
            m_PrepararseParaCarga = false;
            m_EnemigoEnRangoDisparo = false;
            m_SubCase = kFaseParar;
        }
        m_RecibiendoCarga = false;
        break;
    default:
        break;
    }
}

// The phase is set before the map and sector checks, so a go-to with no usable destination still
// leaves the square standing or due to form, just without moving it.
void TropaState_Cuadro::MoveSquare(const sMsg& msg)
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    // Whatever the square was doing stops where it stood; a battalion not yet in square forms it on arrival.
    ClearSubState(true);
    const bool enCuadro = datos.m_FormacionAct.m_Tipo == kFormacionCuadro;
    m_SubCase = enCuadro ? kFaseEnPie : kFaseFormar;
    game::CNavMap* mapa = m_TropaAI->GetNavMap();
    CTropaBase* tropa = m_TropaAI->GetTropa();
    if (mapa == nullptr || tropa == nullptr)
        return;
    const game::TPosMundo destino =
        mapa->Locate({MsgParamToFloat(msg.m_P1), MsgParamToFloat(msg.m_P2)}, datos.m_uFlagsTipoTerreno);
    if (destino.sec == nullptr)
        return;
    // P4 counts as the heading only when P3 is not zero; otherwise the present heading is kept.
    tropa->SetDestination(destino, msg.m_P3 != 0 ? MsgParamToFloat(msg.m_P4) : datos.m_Ang, true);
}

// Measures to the other battalion's present position; an id that finds no battalion is out of
// range.
bool TropaState_Cuadro::IsTroopInRange(uint32_t troop) const
{
    svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
    const CTropaBase* otra = tropas != nullptr ? tropas->FindTropa(troop) : nullptr;
    return otra != nullptr && m_TropaAI->InFiringRangeOf(otra->m_svcDatosTropa.m_Pos.pos, false);
}

// True means the message ends here; false leaves the order to the caller, as with the moves that
// first dissolve the square.
bool TropaState_Cuadro::HandleMessage(const sMsg& msg)
{
    if (ITropaState::HandleMessage(msg))
        return true;
    if (m_TropaAI == nullptr)
        return false;
    const uint32_t p1 = static_cast<uint32_t>(msg.m_P1);
    switch (msg.m_uMsg)
    {
    case kMsgFormarCuadro:
    case kMsgParar:
    case kMsgEncarar:
        return true;
    case kMsgOrdenEstados6:
    case kMsgOrdenEstados7:
    case kMsgMover:
    case kMsgMoverYEncarar:
    case kMsgPuntoDeRuta:
    case kMsgAtacarPunto:
    case kMsgAtacarEdificio:
    case kMsgApostar:
        // Not immediate: the laid-out column lets the troop AI carry the order out at once.
        m_TropaAI->ChangeFormationHere(kFormacionColumna, kCausaCambioFormacion, false);
        return false;
    case kMsgIrA:
        MoveSquare(msg);
        return true;
    case kMsgAtacarTropa:
        // The square does not chase: an attack order out of range, or given outside the standing
        // phase, is consumed without effect.
        if (m_SubCase == kFaseEnPie && IsTroopInRange(p1))
        {
            m_EnemigoID = p1;
            m_EnemigoEnRangoDisparo = true;
        }
        return true;
    case kMsgAtacadoPor:
    case kMsgEnemigoEnRango:
    {
        // A pending brace or target is not overwritten by later reports; the first enemy taken
        // stays until its flag is used.
        if (m_SubCase != kFaseEnPie || m_PrepararseParaCarga || m_EnemigoEnRangoDisparo)
            return true;
        bool enRango = false;
        if (msg.m_uMsg == kMsgAtacadoPor)
            enRango = IsTroopInRange(p1);
        else if (const float* distancia2 = MsgParamToPtr<const float>(msg.m_P2))
        {
            // The report points to a squared distance, so the range is squared for the comparison.
            // A null pointer leaves the enemy out of range.
            const float rango = m_TropaAI->Datos().m_fRngDis3;
            enRango = *distancia2 <= rango * rango;
        }
        if (enRango)
        {
            m_EnemigoID = p1;
            m_EnemigoEnRangoDisparo = true;
        }
        return true;
    }
    case kMsgCargaAcercandose:
    {
        const float distancia = MsgParamToFloat(msg.m_P2);
        if (!m_PrepararseParaCarga)
        {
            // Below 3000 the brace flag goes up in whatever phase the square is, and waits there
            // until standing or firing reads it. At 3000 or more, a standing square fires instead
            // if the charge is within m_fRngDis3.
            if (distancia < kDistanciaAguantarCarga)
            {
                m_PrepararseParaCarga = true;
                m_EnemigoID = p1;
            }
            else if (m_SubCase == kFaseEnPie && distancia <= m_TropaAI->Datos().m_fRngDis3)
            {
                m_EnemigoID = p1;
                m_EnemigoEnRangoDisparo = true;
            }
        }
        m_RecibiendoCarga = true;
        return true;
    }
    default:
        return false;
    }
}

#include "platform/Safeguards.h"
