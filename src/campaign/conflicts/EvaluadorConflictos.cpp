// CEvaluadorConflictos: building, the rules, the queue of conflicts and the finishing of each.
#include "campaign/conflicts/EvaluadorConflictos.h"

#include "app/services/CombatModelTables.h"
#include "campaign/conflicts/MundoConflictos.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/ReglasLectura.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/procs/ProcTree.h"
#include "platform/Log.h"

namespace
{
/// The cheat bit under which every conflict is resolved automatically.
constexpr uint32_t kCheatJuegoAutomatico = 0x100;
} // namespace

// Gives the pending conflict the "no location" mark from the start, so it cannot be taken for a
// land or sea conflict before one is loaded. Init sets the same mark again after clearing.
CEvaluadorConflictos::CEvaluadorConflictos()
{
    m_ConflictoPendienteEvaluar.infoConflicto.ubicacion = TInfoConflicto::kSinUbicacion;
}

CEvaluadorConflictos::CEvaluadorConflictos(const SServicios& servicios) : CEvaluadorConflictos()
{
    m_Servicios = servicios;
}

CEvaluadorConflictos::~CEvaluadorConflictos() = default;

// pMundo is not looked up here and stays null, which makes Mundo() build its own world over the
// services found.
CEvaluadorConflictos::SServicios CEvaluadorConflictos::BuscarServicios(const CProcTree& tree)
{
    SServicios s;
    s.pReglas = tree.FindService<CEvaluadorReglas>();
    s.pEstado = tree.FindService<CEstadoJuego>();
    s.pMapa = tree.FindService<svcMapaGestion>();
    s.pMilitar = tree.FindService<svcGestorMilitar>();
    s.pJugadores = tree.FindService<svcGestorJugadores>();
    s.pDiplomacia = tree.FindService<svcGestorDiplomacia>();
    s.pRelaciones = tree.FindService<svcGestorRelaciones>();
    s.pHistorial = tree.FindService<svcGestorHistorial>();
    s.pModelo = FindModeloCombateAutomatico(tree);
    return s;
}

// A world handed in through the services wins. Otherwise one is built on first use from the
// current service pointers and kept for the evaluator's lifetime, so those pointers must outlive
// it. The const_cast lets const queries trigger that first build.
IMundoConflictos* CEvaluadorConflictos::Mundo() const
{
    if (m_Servicios.pMundo != nullptr)
        return m_Servicios.pMundo;
    if (m_pMundoPropio == nullptr)
        const_cast<CEvaluadorConflictos*>(this)->m_pMundoPropio =
            std::make_unique<CMundoConflictos>(m_Servicios.pEstado, m_Servicios.pMapa, m_Servicios.pMilitar,
                                               m_Servicios.pJugadores);
    return m_pMundoPropio.get();
}

void CEvaluadorConflictos::LeerReglas(const CSBNode& raiz)
{
    LeerReglasNavales(raiz, m_ReglasCombateAutomatico.naval);
    LeerPesosEvasion(raiz, m_ReglasManiobrasNavalesEvasion);
}

// Can be called again after Reset. The pending result and the controllers are cleared before the
// key is checked, so they are gone even when it returns false.
bool CEvaluadorConflictos::Init(const CSBNode& params)
{
    m_ConflictoPendienteEvaluar.Clear();
    m_ConflictoPendienteEvaluar.infoConflicto.ubicacion = TInfoConflicto::kSinUbicacion;
    SetControladores(nullptr);
    const CSBNode clave = params.GetChild("REGLAS_COMBATE_AUTOMATICO_FILE");
    if (clave.IsEmpty())
    {
        platform::LogLine("conflict evaluator: no \"REGLAS_COMBATE_AUTOMATICO_FILE\"");
        return false;
    }
    // The file is loaded only once per evaluator. The flag survives Reset, so a later Init applies
    // the tree already parsed, even if its parameters name another file.
    if (!m_bReglasLeidas)
    {
        if (!LoadRuleFile(clave.GetValueHandle(), m_sbCombateAutomatico))
        {
            platform::LogLine(std::string("conflict evaluator: the automatic combat rules \"") +
                              clave.GetText("") + "\" did not load");
            return false;
        }
        m_bReglasLeidas = true;
    }
    LeerReglas(m_sbCombateAutomatico);
    m_bInitOk = true;
    return true;
}

// Does nothing unless Init succeeded. Only the controllers and the ready flag are dropped; the
// rules and the pending result stay.
void CEvaluadorConflictos::Reset()
{
    if (!m_bInitOk)
        return;
    m_bInitOk = false;
    SetControladores(nullptr);
}

void CEvaluadorConflictos::SetControladores(IAIGestionControl* pControl)
{
    m_pControladores = pControl;
    // The cast holds because the own world exists only when no outside world was given, and
    // Mundo() then returns that own world. An outside world is not told of the controllers; the
    // pointer is only stored here.
    if (m_pMundoPropio != nullptr || m_Servicios.pMundo == nullptr)
        static_cast<CMundoConflictos*>(Mundo())->SetControladores(pControl);
}

// Without a state service the queue counts as empty, which also makes DescartarPrimerConflicto do
// nothing.
uint32_t CEvaluadorConflictos::HayConflictosPendientes() const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetNumConflictos() : 0;
}

TInfoConflicto& CEvaluadorConflictos::GetConflictoPendiente()
{
    return *m_Servicios.pEstado->GetPrimerConflictoPendiente();
}

// Empties only the conflict part of the pending result; its outcome value is left as it was.
void CEvaluadorConflictos::LimpiarConflictoActual()
{
    TInfoConflicto& info = m_ConflictoPendienteEvaluar.infoConflicto;
    info.Clear();
    info.mapEfecAtacantesDanados.clear();
    info.mapEfecDefensoresDanados.clear();
}

void CEvaluadorConflictos::DescartarPrimerConflicto()
{
    if (HayConflictosPendientes() == 0)
        return;
    TInfoConflicto descartado;
    m_Servicios.pEstado->PopConflicto(descartado);
}

bool CEvaluadorConflictos::HumanoEn(const TInfoConflicto& conflicto) const
{
    const uint32_t uHumano = m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetIDJugadorLocalHumano() : 0;
    // Id 0 means there is no local human. Without that test, a conflict with a side whose player
    // id is 0 would count as the human's.
    return uHumano != 0 && (conflicto.uIDJugAtacante == uHumano || conflicto.uIDJugDefensor == uHumano);
}

// True only on land, with no garrison and no battalion in any defending army. An army id the state
// does not know counts as empty, and so does an empty set of defenders.
bool CEvaluadorConflictos::DefensoresSinFuerzas(const TInfoConflicto& conflicto) const
{
    if (conflicto.ubicacion != TInfoConflicto::kTierra || !conflicto.setEfectivosAcuartelados.IsEmpty())
        return false;
    for (uint32_t uID : conflicto.setAgrupDefensoras)
        if (const SEjercito* pEjercito = m_Servicios.pEstado->GetEjercito(uID))
            if (!pEjercito->setBatallones.IsEmpty())
                return false;
    return true;
}

// Settles who takes part and who may retreat. It must run before the conflict is written into the
// scenario, which is given the adjusted sets.
void CEvaluadorConflictos::PrepararConflicto(TInfoConflicto& conflicto) const
{
    if (conflicto.ubicacion == TInfoConflicto::kTierra)
    {
        const uint32_t uMax = m_Servicios.pReglas != nullptr
                                  ? m_Servicios.pReglas->GetReglasGenerales().reglasCapacidadProvincia.uMaxEjercitos
                                  : UINT32_MAX;
        // Without rules the limit is UINT32_MAX, so nothing is moved. With a limit of 4 and 6
        // attacking armies, 5 stay in the attack and 1 becomes a reinforcement.
        if (conflicto.setAgrupAtacantes.GetCount() > uMax)
        {
            // Only the last army of the province's order waits as a reinforcement, however far over.
            std::vector<uint32_t> orden;
            Mundo()->OrdenarAgrupaciones(conflicto.uIDProvincia, conflicto.setAgrupAtacantes, orden);
            if (!orden.empty())
            {
                conflicto.setAgrupAtacantes.Remove(orden.back());
                conflicto.setRefuerzosAtacantes.Insert(orden.back());
            }
        }
        // A garrison fights only when no army defends. Clearing it has to come before the retreat
        // flags, because a defender with a garrison left is refused retreat.
        if (!conflicto.setAgrupDefensoras.IsEmpty())
            conflicto.setEfectivosAcuartelados.Clear();
    }
    const CEvaluadorReglas* pReglas = m_Servicios.pReglas;
    conflicto.bRetiradaAtacantePosible =
        pReglas != nullptr && pReglas->CanRetirarse(conflicto.uIDJugAtacante, conflicto.uIDProvincia);
    conflicto.bRetiradaDefensorPosible =
        conflicto.setEfectivosAcuartelados.IsEmpty() && pReglas != nullptr &&
        pReglas->CanRetirarse(conflicto.uIDJugDefensor, conflicto.uIDProvincia);
}

// Settles or hands over at most one conflict per call, so the caller repeats until it gets
// kSinConflictos. On a battle answer the scenario stays filled, and TrasBatalla continues from
// there.
uint32_t CEvaluadorConflictos::ProcesarConflictos()
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return kSinConflictos;
    IMundoConflictos& mundo = *Mundo();
    while (pEstado->GetNumConflictos() > 0)
    {
        LimpiarConflictoActual();
        TInfoConflicto& conflicto = m_ConflictoPendienteEvaluar.infoConflicto;
        pEstado->PopConflicto(conflicto);
        // Cleared for each conflict so that a simulated result does not inherit the mark of an
        // earlier fought battle.
        m_bLibrada = false;
        // A conflict with an eliminated player, or between players allied in it, is dropped
        // without a result and the next one is taken.
        if (mundo.IsEliminado(conflicto.uIDJugAtacante) || mundo.IsEliminado(conflicto.uIDJugDefensor) ||
            (m_Servicios.pDiplomacia != nullptr &&
             m_Servicios.pDiplomacia->IsAliadoEnConflicto(conflicto.uIDJugAtacante, conflicto.uIDJugDefensor)))
            continue;
        // Checked before the scenario is written, since an undefended province needs no battle.
        if (DefensoresSinFuerzas(conflicto))
        {
            CaerSinBatalla(conflicto);
            FinalizarConflicto(conflicto.uIDProvincia);
            return kConflictoResuelto;
        }
        PrepararConflicto(conflicto);
        pEstado->SetEscenarioBatalla(conflicto);
        const sEscenarioBatalla& escenario = *pEstado->GetEscenarioBatalla();
        const bool bAutomatico = (pEstado->GetCheats() & kCheatJuegoAutomatico) != 0;
        const bool bHumano = HumanoEn(conflicto);
        // A side lacks units only when both its main and its reinforcement sets are empty;
        // reinforcements alone are enough to fight.
        const bool bSinUnidades =
            (escenario.setEfecAtacantes.IsEmpty() && escenario.setEfecRefuerzosAtacantes.IsEmpty()) ||
            (escenario.setEfecDefensores.IsEmpty() && escenario.setEfecRefuerzosDefensores.IsEmpty());
        if (conflicto.ubicacion == TInfoConflicto::kTierra)
        {
            // On land, even the human's conflict is simulated when a side has no units or the
            // cheat is on.
            if ((!bHumano && !m_bBatallasLibradas) || bSinUnidades || bAutomatico)
                ResolverAutomaticoTerrestre();
            else
                return kBatallaTerrestre;
        }
        else if (conflicto.ubicacion == TInfoConflicto::kMar)
        {
            // At sea the unit check applies only to conflicts without the human; the human's go to
            // battle unless the cheat is on.
            if (!bAutomatico && (bHumano || (m_bBatallasLibradas && !bSinUnidades)))
                return kBatallaNaval;
            ResolverAutomaticoNaval();
        }
        else
            return kUbicacionDesconocida;
        FinalizarConflicto(conflicto.uIDProvincia);
        return kConflictoResuelto;
    }
    return kSinConflictos;
}

uint32_t CEvaluadorConflictos::TrasBatalla(uint32_t uModo)
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return 2;
    const sEscenarioBatalla& escenario = *pEstado->GetEscenarioBatalla();
    // Copied by value because the automatic resolution closes the scenario this reference looks
    // into, and the id is still needed to fetch the result.
    const uint32_t uIDProvincia = escenario.infoEscenarioBatalla.uIDProvincia;
    if (uModo == 1)
    {
        if (escenario.infoEscenarioBatalla.ubicacion == TInfoConflicto::kMar)
            ResolverAutomaticoNaval();
        else
            ResolverAutomaticoTerrestre();
    }
    else
    {
        // The fought battle's outcome is queued as a stored result, so FinalizarConflicto picks it
        // up by province just like a simulated one.
        pEstado->PushResultadoBatalla();
        m_bLibrada = true;
    }
    return FinalizarConflicto(uIDProvincia);
}

// Pursuit needs a land battle with a winner, a loser able to retreat, a winner allowed to pursue,
// and a surviving group on each side. Once there is a winner, uIDElige is written even if the
// answer is false.
bool CEvaluadorConflictos::EligePersecucion(const TInfoResultadoBatalla& resultado, uint32_t& uIDElige) const
{
    const TInfoConflicto& info = resultado.infoConflicto;
    if (info.ubicacion != TInfoConflicto::kTierra)
        return false;
    // Results 1 and 4 count as the attacker's victory, 2 and 3 as the defender's; any other value
    // has no winner and so no pursuit.
    const bool bGanaAtacante = resultado.resultado == 1 || resultado.resultado == 4;
    const bool bGanaDefensor = resultado.resultado == 2 || resultado.resultado == 3;
    if (!bGanaAtacante && !bGanaDefensor)
        return false;
    const bool bRetiradaPerdedor = bGanaAtacante ? info.bRetiradaDefensorPosible : info.bRetiradaAtacantePosible;
    uIDElige = bGanaAtacante ? info.uIDJugAtacante : info.uIDJugDefensor;
    if (!bRetiradaPerdedor || m_Servicios.pReglas == nullptr ||
        !m_Servicios.pReglas->PuedePerseguir(uIDElige))
        return false;
    // With groups {4, 7} and destroyed {4}, group 7 remains and the answer is true. An empty set
    // gives false, so a defender with only a garrison neither pursues nor is pursued.
    auto quedaGrupo = [](const CIdSet& grupos, const CIdSet& destruidas)
    {
        for (uint32_t uID : grupos)
            if (!destruidas.Contains(uID))
                return true;
        return false;
    };
    return quedaGrupo(info.setAgrupAtacantes, info.setAgrupAtacantesDestruidas) &&
           quedaGrupo(info.setAgrupDefensoras, info.setAgrupDefensorasDestruidas);
}

uint32_t CEvaluadorConflictos::FinalizarConflicto(uint32_t uIDProvincia)
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return 2;
    TInfoResultadoBatalla resultado;
    if (pEstado->PopResultadoBatalla(resultado, uIDProvincia) == 0)
        return 2;
    // Kept in the member because a human's answer arrives in a later call, when ConcluirConflicto
    // applies it.
    m_ConflictoPendienteEvaluar = std::move(resultado);
    bool bPerseguir = false;
    uint32_t uIDElige = 0;
    if (EligePersecucion(m_ConflictoPendienteEvaluar, uIDElige))
    {
        // Leaves the result unapplied and the scenario open until ConcluirConflicto is called.
        if (!Mundo()->EsOrdenador(uIDElige))
            return 0;
        bPerseguir = true; // every computer player pursues
    }
    AplicarResultado(m_ConflictoPendienteEvaluar, bPerseguir);
    pEstado->LimpiarEscenarioBatalla();
    return 1;
}

// Completes what FinalizarConflicto left open when it answered 0. It does not check that a result
// is waiting, so call it once, and only after that answer.
void CEvaluadorConflictos::ConcluirConflicto(bool bPerseguir)
{
    AplicarResultado(m_ConflictoPendienteEvaluar, bPerseguir);
    if (m_Servicios.pEstado != nullptr)
        m_Servicios.pEstado->LimpiarEscenarioBatalla();
    LimpiarConflictoActual();
}

void CEvaluadorConflictos::AjusticiarPrisioneros(uint32_t uIDGanador, uint32_t uIDPerdedor, uint32_t uPrisioneros)
{
    Mundo()->AjusticiarPrisioneros(uIDGanador, uIDPerdedor, uPrisioneros);
}

uint32_t CEvaluadorConflictos::DesterrarPrisioneros(uint32_t uIDGanador, uint32_t uIDPerdedor, uint32_t uPrisioneros)
{
    return Mundo()->DesterrarPrisioneros(uIDGanador, uIDPerdedor, uPrisioneros);
}

// The context pointer goes back to the callback untouched; with no callback set, nothing is
// reported.
void CEvaluadorConflictos::Avisar(const THistBatalla& batalla, bool bLibrada) const
{
    if (m_pfnAviso != nullptr)
        m_pfnAviso(m_pAvisoContexto, batalla, bLibrada);
}

#include "platform/Safeguards.h"
