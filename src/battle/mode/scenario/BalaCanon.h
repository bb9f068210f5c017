// CBalaCanon: a cannonball in flight, made through the object factory ("BALA_CANION") by the firing gun crew
// and launched with its fourteen-word record. It flies under gravity step by step, kills soldiers it passes
// close to or lands among, strikes buildings, bounces when it is bouncing shot, leaves a trail, an impact
// effect, a sound and a scorched patch, startles the animals, tells hit battalions who fired on them, and
// leaves its troop's list of balls in flight. The battle AI shares its ballistics through
// ComputeLaunchVelocity and PredictArtilleryShot.
#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Vector.h"
#include "core/procs/Proc.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTropaAI;
class CTropaBase;
class CUnidadBase;
class StrHandle;
class svcDatosBatalla;
class svcGestorTropas;
class svcGestorUnidades;

namespace game
{
class CEntornoBala;
class CGrxStaticModel;
class svcDatosTropa;
class svcDecalsTerreno;
class svcGestorCriaturas;
} // namespace game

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

/// Gravity in world units per logic step squared.
inline constexpr float kGravedadBala = 9.8f;
/// Troop kinds (`TipoTropa`) whose guns fire bouncing shot.
bool FiresBouncingShot(uint32_t tipoTropa);

class CBalaCanon : public CProc
{
public:
    static constexpr uint32_t kEstadoVolando = 0;
    static constexpr uint32_t kEstadoApagando = 1;
    static constexpr uint32_t kEstadoTerminada = 3;
    /// The soldier message code of a cannonball kill.
    static constexpr uint32_t kCodigoMuerteBala = 5;
    static constexpr const char* kModelo = "Effects/Batalla/BolaCanon.v3d";

    /// Finds the battle's services above the parent.
    explicit CBalaCanon(CProc* pParent);
    ~CBalaCanon() override;

    uint32_t GetID() const override { return 0; }
    void Stop() override {}
    void Update() override;

    /// Takes the launch values; false when the ball has no graphic object.
    virtual bool Init(const SLanzamientoBala& launch);

    uint32_t GetState() const { return m_State; }
    uint32_t GetBando() const { return m_Bando; }
    uint32_t GetOwnerID() const { return m_OwnerID; }
    const TVector3& GetPos() const { return m_Pos; }
    const TVector3& GetVel() const { return m_Vel; }
    const TVector3& GetPosInicial() const { return m_PosInicial; }
    int32_t GetMaxRebotes() const { return m_MaxRebotes; }
    float GetMaxAvanceRebote() const { return m_fMaxAvanceRebote; }
    float GetCurrentSplashRadius() const { return m_CurrentSplashRadius; }
    game::CGrxStaticModel* GetGraphic() const { return m_pGrx; }

    /// The bounce that follows an impact: false, changing nothing, when no bounce is left.
    bool Bounce();

protected:
    /// The effect of that number of the battle's effect table, placed by the matrix (tests record them).
    virtual void SpawnEffect(uint32_t numero, const TMatrix4& mundo);
    virtual void PlaySoundAt(const StrHandle& sonido, const TVector3& donde);

private:
    void Fly();
    void WindDown();
    void DamageTroops(float radius);
    /// The troop's soldiers this step's test hits, into m_Heridos.
    void GatherHits(game::svcDatosTropa& datos, float radius);
    /// Whether soldiers within the circle (no soldier for a radius below 0) all lie too far from the ball
    /// for the test to hit any of them.
    bool OutOfReach(const TVector2& centro, float radio, float radius) const;
    void RememberEnemy(uint32_t uIDTropa);
    /// Message 37 to the troop AI for every soldier gathered in m_Heridos.
    void KillGathered(CTropaAI* ai);
    bool HitBuildingsAtImpact(float radius);
    bool HitBuildingInFlight();
    void StrikeBuilding(uint32_t objeto, uint32_t modulo, uint32_t damage, bool killGarrison);
    void ImpactEffects();
    void BuildingImpactEffect();
    void PlayImpactSound();
    void EmitTrail();
    void StartleAnimals();
    /// State 3 and out of the firing troop's list.
    void Finish();
    /// The firing battalion while the troop manager still knows it.
    CTropaBase* Owner() const;
    uint32_t LogicFps() const;

    svcGestorUnidades* m_pGestorUnidades = nullptr;
    svcGestorTropas* m_pGestorTropas = nullptr;
    game::svcGestorCriaturas* m_pGestorCriaturas = nullptr;
    game::svcDecalsTerreno* m_pDecals = nullptr;
    svcDatosBatalla* m_pDatosBatalla = nullptr;
    game::CEntornoBala* m_pEntorno = nullptr;
    std::unique_ptr<game::CEntornoBala> m_pEntornoPropio; ///< when the tree offers none
    game::CGrxStaticModel* m_pGrx = nullptr;
    std::vector<CUnidadBase*> m_Heridos; ///< the soldiers a test hit, before they are told

    TVector3 m_Pos{};
    TVector3 m_LastPos{};
    TVector3 m_PosInicial{};
    TVector3 m_Vel{};
    TVector3 m_VelInicial{};
    uint32_t m_OwnerID = 0;
    CTropaBase* m_Owner = nullptr;
    float m_SplashRadius = 0.0f;
    uint32_t m_Damage = 0;
    uint32_t m_State = kEstadoVolando;
    uint32_t m_Bando = 3;
    float m_CurrentSplashRadius = 0.0f;
    int32_t m_TipoTrayectoria = 0;
    int32_t m_MaxRebotes = 0;
    int32_t m_TotalRebotes = 0;
    float m_factorReduccionImpacto = 1.0f;
    float m_TicsTrayectoria = 0.0f;
    int32_t m_TrailFXFreq = 1;
    int32_t m_TrailFXCounter = 0;
    float m_fMaxAvanceRebote = 0.0f;
    float m_fMaxAvance = 0.0f;
};

/// The velocity that carries a ball from p by the length L along v's horizontal direction to the terrain
/// there, the ground taking the share f of the speed.
TVector3 ComputeBounceVelocity(const game::CEntornoBala& entorno, const TVector3& p, const TVector3& v,
                               float f, float length);

/// The launch velocity from start to target in a flight of `time` steps; bouncing shot aimed downhill rises
/// over the highest ground on its way.
TVector3 ComputeLaunchVelocity(const game::CEntornoBala& entorno, const TVector3& start,
                               const TVector3& target, float time, bool bouncing);

/// One step of a predicted shot.
struct SPasoTiro
{
    TVector3 m_Pos{};
    int32_t m_Rebotes = 0; ///< bounces left after the step
    bool m_bImpacto = false;
};

/// Whether a gun of the battalion (its troop type and longest range) at `gun` reaches the target (within
/// about 50 units of its distance) or strikes that map object's module. The steps go to `pSteps` when given;
/// `draw` draws each one.
bool PredictArtilleryShot(const game::CEntornoBala& entorno, const svcDatosBatalla* pDatos,
                          const TVector3& gun, const TVector3& target, const game::svcDatosTropa& datos,
                          int32_t objeto, int32_t modulo, bool draw,
                          std::vector<SPasoTiro>* pSteps = nullptr);

/// Registers "BALA_CANION".
void RegisterCannonballKind();
