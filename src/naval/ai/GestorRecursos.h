// svcGestorRecursos: gives each side's own ships ("agents") to the side's tasks, heaviest task first, by how
// well each agent fits the task, then adjusts the assignments so that one agent boards a given enemy while
// the others fire grapeshot at it, and protectors join what their charges do.
#pragma once

#include "naval/ai/GestorTareas.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class svcAnalistaBatalla;
class svcAnalistaVictoria;
class svcGestorBarcos;

struct Informe_Recursos
{
    uint32_t m_uLastUpdate = 0;
    std::map<uint32_t, Informe_Tareas::tTarea> m_mAsignacionTareas;
};

class svcGestorRecursos
{
public:
    svcGestorRecursos(svcAnalistaBatalla* pBatalla, svcGestorTareas* pTareas, const svcGestorBarcos* pGestor,
                      svcAnalistaVictoria* pVictoria);

    /// Recomputes the agent's side's assignment and answers the agent's task; null when it has none.
    const Informe_Tareas::tTarea* GetAsignacion(uint32_t uAgente);
    /// How well the agent fits the task: about 1 for a good fit, below 0 for none.
    float Fitness(uint32_t uAgente, const Informe_Tareas::tTarea& tarea);
    /// Changes the agent's stored task as the other assignments of its side require.
    void Adjust(uint32_t uAgente, Informe_Tareas::tTarea& tarea);

    const Informe_Recursos& GetInforme(uint32_t uBando) const { return m_tInforme[uBando < 2 ? uBando : 0]; }

private:
    void Asignar(uint32_t uBando);

    std::array<Informe_Recursos, 2> m_tInforme{};
    std::array<std::vector<uint32_t>, 2> m_vIntentaCapturar{};
    svcAnalistaBatalla* m_pBatalla;
    svcGestorTareas* m_pTareas;
    const svcGestorBarcos* m_pGestor;
    svcAnalistaVictoria* m_pVictoria;
};
