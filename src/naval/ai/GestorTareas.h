// svcGestorTareas: each side's list of tasks, one per fighting ship of the battle, heaviest first: board or
// attack an enemy ship, protect an own ship or have it withdraw, weighed from the ship's weak points relative
// to the side's victory and the side's profile.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class svcAnalistaVictoria;
class svcGestorBarcos;
class svcGestorPerfiles;

struct Informe_Tareas
{
    enum ETipo : int32_t
    {
        kNinguna = 0,
        kAbordar = 1,
        kAtacar = 2,
        kProteger = 3,
        kHuir = 4,
    };

    struct tTarea
    {
        int32_t m_eTipo = kNinguna;
        uint32_t m_IdBarco = 0;
        float m_fPeso = 0.0f;
        float m_fRecursosAsignados = 0.0f;
        int32_t m_iNumAgentes = 0;
        int32_t m_eMunicion = -1;
    };

    uint32_t m_uLastUpdate = 0;
    std::vector<tTarea> m_vTareas;
};

/// The constant of the weights: the float nearest to 0.33, not a third.
inline constexpr float kPesoTareas = 0.33f;

class svcGestorTareas
{
public:
    svcGestorTareas(svcAnalistaVictoria* pVictoria, const svcGestorPerfiles* pPerfiles,
                    const svcGestorBarcos* pGestor);

    /// The side's tasks by descending weight, recomputed when the weak points are at least as new.
    const Informe_Tareas& GetTareas(uint32_t uBando);

private:
    void Calcular(uint32_t uBando);

    std::array<Informe_Tareas, 2> m_tInformes{};
    std::array<bool, 2> m_bCalculado{};
    svcAnalistaVictoria* m_pVictoria;
    const svcGestorPerfiles* m_pPerfiles;
    const svcGestorBarcos* m_pGestor;
};
