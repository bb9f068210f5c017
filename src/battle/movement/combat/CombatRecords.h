// The records of the combat model's tables: damage rows, artillery records, formation and terrain modifiers,
// charge tables, the response curves, and the result of one attack.
#pragma once

#include "app/services/CombatRowRecords.h"

#include <cstdint>
#include <utility>
#include <vector>

/// What a terrain kind changes for each class (infantry, cavalry, artillery).
struct TModifTerreno
{
    float m_Vel[3] = {};                      ///< fraction added to the speed factor
    uint32_t m_AccionesNoDisponibles[3] = {}; ///< action bits removed from the troop's available actions
    float m_RngDet[3] = {};
    int32_t m_ResDis = 0;
    int32_t m_AniAndar = 0; ///< walking animation kind; 0 default
};

/// An artillery type's damage by range band and its gun crew's melee range.
struct TInfoDanArtilleria
{
    struct TRango
    {
        int32_t m_Min = 0;
        int32_t m_Max = 0;
    };
    uint32_t m_DamageRng1 = 700;
    uint32_t m_DamageRng2 = 500;
    uint32_t m_DamageRng3 = 300;
    float m_PrecisionVsEdif = 0.85f;
    TRango m_Cue;
    uint8_t m_Reserved[56] = {};
};

/// Charge multipliers against a square, by the charger's experience level.
struct TCargasVsCuadro
{
    float m_MultVsNovata = 0.0f;
    float m_MultVsMedia = 0.0f;
    float m_MultVsExperimentada = 0.0f;
    float m_MultVsVeterana = 0.0f;
    float m_MultVsElite = 0.0f;

    /// The member of that level, 0 for a level past the elite.
    float ForLevel(uint32_t level) const;
};

struct TCargasPropiedades
{
    float m_DistMin = 0.0f;
    float m_DistMax = 0.0f;
    float m_MultNumUnidadesReq_AtaqueDist = 0.0f;
    float m_MultNumUnidadesReq_Carga = 0.0f; ///< kept, not consulted by the battle
    uint8_t m_Placeholder[64] = {};
};

/// A piecewise-linear response, points in ascending x; flat before the first point and after the last.
class CCurva
{
public:
    /// Inserted before the first point of greater x, so equal x keep their insertion order.
    void Add(float x, float y);
    void Clear() { m_Puntos.clear(); }
    float Evaluate(float x) const;
    const std::vector<std::pair<float, float>>& Points() const { return m_Puntos; }

private:
    std::vector<std::pair<float, float>> m_Puntos;
};

/// The result of one attack.
struct TResultadoAtaque
{
    int32_t m_Tipo = 0;   ///< attack kind: 0 ranged fire, 1 charge, 2 melee
    int32_t m_Lado = 2;   ///< side of the target struck: 2 front, 0 and 1 flanks, 3 rear
    int32_t m_Banda = -1; ///< range band 0..2 of ranged fire; -1 out of range and for charges and melee
    int32_t m_Dano = 0;   ///< damage points, 0 .. 100 x attacking soldiers
    bool m_Flag = false;
    int32_t m_TropasEnMedio = 0; ///< troops counted on the line of fire
};
