// Assignments of agents to tasks.
#include "naval/ai/GestorRecursos.h"

#include "naval/ai/AnalistaBatalla.h"
#include "naval/ai/AnalistasDerivados.h"
#include "naval/ships/GestorBarcos.h"

#include <algorithm>
#include <cmath>

namespace
{
// Ammunition value stored in m_eMunicion; a task keeps its default of -1 until Adjust sets one.
constexpr int32_t kGranada = 1; ///< grapeshot, for those firing at a ship a comrade boards

bool Contiene(const std::vector<uint32_t>& v, uint32_t uID)
{
    return std::find(v.begin(), v.end(), uID) != v.end();
}
} // namespace

// Only pGestor may be null: Asignar tests it and then leaves the side without assignments. The
// other three pointers are used without a test, so they must be set and outlive this object.
svcGestorRecursos::svcGestorRecursos(svcAnalistaBatalla* pBatalla, svcGestorTareas* pTareas,
                                     const svcGestorBarcos* pGestor, svcAnalistaVictoria* pVictoria)
    : m_pBatalla(pBatalla), m_pTareas(pTareas), m_pGestor(pGestor), m_pVictoria(pVictoria)
{
}

// Each call rebuilds the whole side, not just this agent's entry. The pointer leads into the
// side's stored map, which the next rebuild replaces, so use it or copy it before asking again for
// any agent of that side.
const Informe_Tareas::tTarea* svcGestorRecursos::GetAsignacion(uint32_t uAgente)
{
    const Informe_AnalistaBatalla* pA = m_pBatalla->GetInforme(uAgente);
    if (pA == nullptr || pA->m_eBando < 0 || pA->m_eBando > 1)
        return nullptr;
    const auto uBando = static_cast<uint32_t>(pA->m_eBando);
    Asignar(uBando);
    const auto& mapa = m_tInforme[uBando].m_mAsignacionTareas;
    const auto it = mapa.find(uAgente);
    return it != mapa.end() ? &it->second : nullptr;
}

// Each formula is 1 plus a weighted sum of differences, scaled by one over the sum of the weights:
// 1/3.2 for boarding, 1/2.1 for attacking, 1/2 for protecting. Equal ships at distance 1 score 1
// when attacking or protecting; a stronger agent scores above 1, a weaker one below. Asignar drops
// negative results.
float svcGestorRecursos::Fitness(uint32_t uAgente, const Informe_Tareas::tTarea& tarea)
{
    Informe_AnalistaBatalla* pA = m_pBatalla->GetInforme(uAgente);
    const Informe_AnalistaBatalla* pT = m_pBatalla->GetInforme(tarea.m_IdBarco);
    if (pA == nullptr || pT == nullptr || !pA->m_bActive || !pT->m_bActive)
        return -1.0f;
    const Informe_AnalistaBatalla& a = *pA;
    const Informe_AnalistaBatalla& t = *pT;
    switch (tarea.m_eTipo)
    {
    case Informe_Tareas::kAbordar:
    {
        const float d = pA->GetDistance(tarea.m_IdBarco);
        return 1.0f + 0.3125f * ((a.m_fDanyos[0] - t.m_fCanyones) + 0.1f * (1.0f - d) +
                                 0.1f * (a.m_fVelocidad - t.m_fVelocidad) + (a.m_fCanyones - t.m_fCanyones) +
                                 (a.m_fDanyos[1] - t.m_fDanyos[1]));
    }
    case Informe_Tareas::kAtacar:
    {
        const float d = pA->GetDistance(tarea.m_IdBarco);
        return 1.0f + 0.4761905f * (0.1f * (1.0f - d) + (a.m_fCanyones - t.m_fCanyones) + (a.m_fDanyos[0] - t.m_fDanyos[0]));
    }
    case Informe_Tareas::kProteger:
    {
        // A ship cannot be its own guard, so Adjust does not meet a protector whose charge is
        // itself.
        if (tarea.m_IdBarco == uAgente)
            return -1.0f;
        const float d = pA->GetDistance(tarea.m_IdBarco);
        return 1.0f + 0.5f * ((1.0f - d) + (a.m_fVelocidad - t.m_fVelocidad));
    }
    // Withdrawing can only be done by the ship named in the task, so the task has at most one
    // candidate, and its 2.0 fills the need at once.
    case Informe_Tareas::kHuir: return tarea.m_IdBarco == uAgente ? 2.0f : -1.0f;
    default: return 0.0f;
    }
}

// Serves the tasks in list order, heaviest first. An agent taken by one task is out of reach for
// the later ones, so light tasks may end without anybody. The map is built locally, stored whole,
// and only then adjusted.
void svcGestorRecursos::Asignar(uint32_t uBando)
{
    struct SCandidato
    {
        uint32_t uID;
        float fFitness;
    };
    std::map<uint32_t, Informe_Tareas::tTarea> asignacion;
    // The list is copied: fitness questions may recompute the reports it rests on.
    const std::vector<Informe_Tareas::tTarea> tareas = m_pTareas->GetTareas(uBando).m_vTareas;
    std::vector<SCandidato> candidatos;
    // Taken by value, because the counters below are changed for this assignment and the copied
    // list should stay as it came.
    for (Informe_Tareas::tTarea tarea : tareas)
    {
        candidatos.clear();
        if (m_pGestor != nullptr)
            for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
            {
                const Informe_AnalistaBatalla* pA = m_pBatalla->GetInforme(uID);
                if (pA == nullptr || pA->m_eBando != static_cast<int32_t>(uBando) || asignacion.contains(uID))
                    continue;
                const float f = Fitness(uID, tarea);
                if (f >= 0.0f)
                    candidatos.push_back({uID, f});
            }
        if (candidatos.empty())
            continue;
        // Stable, like the task list, so that equal fits keep the ships' order for any length.
        std::stable_sort(candidatos.begin(), candidatos.end(), [](const SCandidato& a, const SCandidato& b) {
            // The closest to 1 comes first, not the strongest: fits of 1.4, 0.8 and 1.1 are tried
            // as 1.1, 0.8, 1.4.
            return std::fabs(a.fFitness - 1.0f) < std::fabs(b.fFitness - 1.0f);
        });
        size_t uPrimero = 0;
        if (tarea.m_eTipo == Informe_Tareas::kProteger)
        {
            // Two ships would guard each other: the charge's best guard is the one it guards already.
            const auto it = asignacion.find(tarea.m_IdBarco);
            if (it != asignacion.end() && it->second.m_eTipo == Informe_Tareas::kProteger &&
                it->second.m_IdBarco == candidatos.front().uID)
            {
                // The only candidate is already guarded by this charge, so the task goes without
                // an agent.
                if (candidatos.size() < 2)
                    continue;
                uPrimero = 1;
            }
        }
        tarea.m_iNumAgentes = 0;
        tarea.m_fRecursosAsignados = 0.0f;
        // Agents are added until their fits sum to 1. With 0.9 and then 1.2, the first leaves 0.9,
        // so the second joins and the sum ends at 2.1. Each agent stores the task as it stood when
        // it joined: the first copy says 1 agent and 0.9, the second 2 agents and 2.1.
        for (size_t i = uPrimero; i < candidatos.size() && tarea.m_fRecursosAsignados < 1.0f; ++i)
        {
            ++tarea.m_iNumAgentes;
            tarea.m_fRecursosAsignados += candidatos[i].fFitness;
            asignacion[candidatos[i].uID] = tarea;
        }
    }
    m_tInforme[uBando].m_mAsignacionTareas = std::move(asignacion);
    // The boarding claims must be emptied before each round, or boarders would find last round's
    // claims and turn to attack.
    m_vIntentaCapturar[uBando].clear();
    // Runs after the map is stored, since Adjust looks up the charges' tasks there. Ships come by
    // ascending id, so the lowest id wins a contested boarding. Adjust changes entries but adds
    // and removes none, which keeps this loop valid.
    for (auto& [uAgente, tarea] : m_tInforme[uBando].m_mAsignacionTareas)
        Adjust(uAgente, tarea);
}

void svcGestorRecursos::Adjust(uint32_t uAgente, Informe_Tareas::tTarea& tarea)
{
    const Informe_AnalistaBatalla* pA = m_pBatalla->GetInforme(uAgente);
    if (pA == nullptr || pA->m_eBando < 0 || pA->m_eBando > 1)
        return;
    const auto uBando = static_cast<uint32_t>(pA->m_eBando);
    std::vector<uint32_t>& intentos = m_vIntentaCapturar[uBando];
    switch (tarea.m_eTipo)
    {
    case Informe_Tareas::kAbordar:
    {
        // Another agent claimed this enemy earlier in the round, so this one supports it with
        // grapeshot.
        if (Contiene(intentos, tarea.m_IdBarco))
        {
            tarea.m_eTipo = Informe_Tareas::kAtacar;
            tarea.m_eMunicion = kGranada;
            break;
        }
        // The claim stays even if the margin below turns this agent to attack, so no later agent
        // of the round boards that ship.
        intentos.push_back(tarea.m_IdBarco);
        const Informe_AnalistaBatalla* pT = m_pBatalla->GetInforme(tarea.m_IdBarco);
        const float fMargen = pA->m_fDanyos[1] - (pT != nullptr ? pT->m_fDanyos[1] : 0.0f);
        // A side whose victory value has reached 1 accepts a worse margin. With 0.5 against 0.7
        // the margin is -0.2: the agent attacks under the -0.1 limit but still boards under -0.3.
        const float fUmbral = m_pVictoria->GetInforme().m_fVictoria[uBando] < 1.0f ? -0.1f : -0.3f;
        if (fMargen < fUmbral)
        {
            tarea.m_eTipo = Informe_Tareas::kAtacar;
            tarea.m_eMunicion = kGranada;
        }
        break;
    }
    case Informe_Tareas::kAtacar:
        if (Contiene(intentos, tarea.m_IdBarco))
            tarea.m_eMunicion = kGranada;
        break;
    case Informe_Tareas::kProteger:
    {
        const auto& mapa = m_tInforme[uBando].m_mAsignacionTareas;
        const auto it = mapa.find(tarea.m_IdBarco);
        if (it == mapa.end())
            break;
        // Copied because the charge's task and the one being changed live in the same map.
        const Informe_Tareas::tTarea carga = it->second;
        // Guarding a guard moves on to the ship that one protects, a single link per call, unless
        // that ship is this agent. A charge that withdraws leaves the task as it is.
        if (carga.m_eTipo == Informe_Tareas::kProteger && carga.m_IdBarco != uAgente)
            tarea.m_IdBarco = carga.m_IdBarco;
        else if (carga.m_eTipo == Informe_Tareas::kAbordar || carga.m_eTipo == Informe_Tareas::kAtacar)
        {
            tarea.m_eTipo = Informe_Tareas::kAtacar;
            tarea.m_IdBarco = carga.m_IdBarco;
            tarea.m_eMunicion = carga.m_eTipo == Informe_Tareas::kAbordar ? kGranada : carga.m_eMunicion;
        }
        break;
    }
    default: break;
    }
}
