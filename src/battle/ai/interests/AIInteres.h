// game::CAI_Interes, a place or target of the battlefield a computer battle player may make an objective of,
// its anchor game::TDataInteres, and the interest manager's lists that own them.
#pragma once

#include "battle/ai/player/AIEvent.h"
#include "battle/troops/common/FightPower.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
class CAI_Objective;
struct SAI_Resource;

/// Interest kinds (m_type).
enum ETipoInteres : int32_t
{
    TI_VOID = 0,
    TI_OBJETIVO_MAPA = 1,
    TI_ENEMIGOS_EN_ZONA = 2,
    TI_EDIFICIO_OCUPADO = 3,
    TI_ZONA_ELEVADA = 4,
    TI_PASO_DIFICIL = 5,
    TI_PARAPETO = 6,
    TI_PUENTE = 7,
    TI_EJERCITO_ENEMIGO = 8,
    TI_ZONA_INTERESANTE = 9,
    TI_ZONA_ESTRATEGICA = 10,
    TI_SAN_PETERSBURGO = 11,
    TI_NUM = 12,
};

struct TDataInteres
{
    int32_t m_idNodo = -1;
    int32_t m_idModulo = -1;
    int32_t m_idElement = -1; ///< graph element, or the enemy group of kind 8
    TVector2 m_pos{};
};

struct SAI_InterestingResources
{
    std::vector<SAI_Resource*> list;
};

struct CAI_NeededResources
{
    SAI_FightPower m_fp;
    SAI_FightPower m_fpArtilleria;
};

class CAI_Interes
{
public:
    bool m_bInit = false;
    int32_t m_id = -1;
    int32_t m_type = TI_VOID;
    float m_priority = 0.0f;
    TDataInteres m_data;
    CAI_Objective* m_pObjective = nullptr; ///< not owned
    TVector2 m_pos{};
    SAI_InterestingResources m_interestingResources;
    CAI_NeededResources m_neededRes;
    bool m_forcedPriority = false;
    bool m_bRatificado = false;
    float m_fRandom = 0.0f;
    bool m_bFitsExtraTroops = false;
    int32_t m_choosenPossibleObjective = -1;
    std::vector<CAI_Interes*> m_nearInterests; ///< not owned
    bool m_bInfantryInteresting = false;
    bool m_bCavalryInteresting = false;
    bool m_bArtilleryInteresting = false;
    float m_fStrategicPriority = 0.0f;
    float m_fStrategicAngle = 0.0f; ///< radians
};

/// Owns the interests of both lists.
class CAI_InterestManager
{
public:
    bool m_bInit = false;
    int32_t m_nextValidId = 0;
    std::vector<std::unique_ptr<CAI_Interes>> m_interests;          ///< the candidates for objectives
    std::vector<std::unique_ptr<CAI_Interes>> m_secondaryInterests; ///< attached to primary ones only
    std::vector<TEventParam> m_eventos; ///< AI events waiting for the manager's own stages

    void PushEvent(const TEventParam& event) { m_eventos.push_back(event); }
};
} // namespace game
