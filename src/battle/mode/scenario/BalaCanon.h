// CBalaCanon: a cannonball in flight, made through the object factory ("BALA_CANION") by the firing gun crew
// and launched with its fourteen-word record. Its flight, impacts and bounces are the class's own; what the
// firing side needs of it is declared here.
#pragma once

#include "core/procs/Proc.h"

#include <cstdint>

/// The launch record, fourteen 32-bit words in this order.
struct SLanzamientoBala
{
    float m_Pos[3] = {0.0f, 0.0f, 0.0f};
    float m_Vel[3] = {0.0f, 0.0f, 0.0f}; ///< world units per logic step
    uint32_t m_OwnerID = 0;              ///< the firing battalion
    float m_SplashRadius = 0.0f;
    uint32_t m_Damage = 0;
    int32_t m_TipoTrayectoria = 0; ///< 0 a shell, 1 or 2 bouncing shot
    int32_t m_MaxRebotes = 0;
    float m_factorReduccionImpacto = 1.0f;
    float m_TicsTrayectoria = 0.0f; ///< flight time in logic steps
    float m_fMaxAvance = 0.0f;      ///< 0 no limit
};
static_assert(sizeof(SLanzamientoBala) == 14 * 4);

class CBalaCanon : public CProc
{
public:
    using CProc::CProc;

    /// Takes the launch values; false when the ball has no graphic object.
    virtual bool Init(const SLanzamientoBala& launch) = 0;
};
