// The combat rule at full scale: 18 troops a side of 40 to 120 soldiers, every troop firing at its nearest
// enemy each step with coverage, against a plain struct-of-arrays loop doing the same distance and
// projection arithmetic over the 36 centres.
#include "GoalReport.h"

#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/combat/Footprint.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/data/DatosTropa.h"
#include "core/runtime/Random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
// Troops are numbered across both sides, so the battle holds 36: the first 18 on side 1, the rest
// on side 0.
constexpr uint32_t kPerSide = 18;
constexpr float kStepMicroseconds = 100000.0f;

/// Troops numbered from 1 in an array, all standing in the open and fresh: what the troop manager and the
/// troop states answer in a battle of volleys.
class CArrayWorld final : public game::ICombatWorld
{
public:
    game::svcDatosUnidad* FindUnidad(uint32_t) const override { return nullptr; }
    game::CMotor* FindMotorUnidad(uint32_t) const override { return nullptr; }
    // Ids start at 1, so id 1 is element 0. Id 0 and ids past the last troop give null.
    game::svcDatosTropa* FindTropa(uint32_t id) const override
    {
        return id >= 1 && id <= m_Troops.size() ? m_Troops[id - 1].get() : nullptr;
    }
    uint32_t GetFirstTropaId() const override { return m_Troops.empty() ? 0 : 1; }
    // Zero ends the walk: with 36 troops, 35 leads to 36 and 36 to 0. An empty world starts at 0
    // straight away.
    uint32_t GetNextTropaId(uint32_t id) const override { return id < m_Troops.size() ? id + 1 : 0; }
    // Each troop reports a ranged attack, which fits the null melee and posted views below.
    uint32_t GetStateAction(const game::svcDatosTropa&) const override
    {
        return game::kAccionAtaqueDistancia;
    }
    const game::SMeleeStateView* GetMeleeState(const game::svcDatosTropa&) const override { return nullptr; }
    const game::SPostedStateView* GetPostedState(const game::svcDatosTropa&) const override
    {
        return nullptr;
    }
    int32_t GetUnitAction(const game::svcDatosUnidad&) const override { return 0; }
    int32_t GetEngineState(const game::svcDatosTropa&) const override { return 0; }
    /// Ahead within 45 degrees the front, behind within 45 the rear, else the flank of the hand it is on.
    uint32_t SideOf(const game::svcDatosTropa& troop, const TVector2& point) const override
    {
        // The offset is split along the heading (sin, cos) and the right hand (cos, -sin), so
        // angle 0 looks towards +z. A point 500 ahead and 100 to the right gives 2, the front. The
        // codes are 0 left, 1 right, 2 front and 3 rear.
        const TVector2 d{point.x - troop.m_Center.x, point.y - troop.m_Center.y};
        const float ahead = d.x * std::sin(troop.m_Ang) + d.y * std::cos(troop.m_Ang);
        const float right = d.x * std::cos(troop.m_Ang) - d.y * std::sin(troop.m_Ang);
        // An exact diagonal counts as front or rear, not as a flank.
        if (std::fabs(ahead) >= std::fabs(right))
            return ahead >= 0.0f ? 2 : 3;
        return right > 0.0f ? 1 : 0;
    }
    bool IsFatigued(const game::svcDatosTropa&) const override { return false; }
    float GetGroundHeight(const game::TPosMundo&) const override { return 0.0f; }
    const game::TModulo* FindModulo(uint32_t, uint32_t) const override { return nullptr; }
    game::CNavMap* GetNavMap() const override { return nullptr; }
    const game::CBattleMapData* GetBattleMapData() const override { return nullptr; }

    game::svcDatosTropa& Add()
    {
        m_Troops.push_back(std::make_unique<game::svcDatosTropa>());
        // The id is the size after the push, which keeps it one above the index, as FindTropa
        // expects.
        m_Troops.back()->m_uIDTropa = static_cast<uint32_t>(m_Troops.size());
        return *m_Troops.back();
    }

private:
    // Held by pointer so that a troop keeps its address when the vector grows; SBattle::all and
    // the references returned by Add() rely on that.
    std::vector<std::unique_ptr<game::svcDatosTropa>> m_Troops;
};

struct SBattle
{
    SBattle()
    {
        TDescDanTropa row;
        row.m_Soldados = 1;
        row.m_DisRng[0] = {150, 400};
        row.m_DisRng[1] = {100, 300};
        row.m_DisRng[2] = {50, 200};
        model.m_DescDanTropaInf[0] = {row};
        model.m_CurvaDisparoEnMelee.Add(1.0f, 0.4f);
        // The model is given the address of a member of this object, so an SBattle must stay where
        // it was built. Troops is declared before the model and so outlives it.
        model.SetWorld(&troops);
        // Two lines of battalions 6000 apart, facing each other, a little out of line.
        for (uint32_t i = 0; i < 2 * kPerSide; ++i)
        {
            const uint32_t side = i < kPerSide ? 1 : 0;
            // Spreads the strengths over 40 to 120 without random numbers: i = 3 gives 40 + 111 %
            // 81 = 70.
            const uint32_t soldiers = 40 + (i * 37) % 81;
            game::svcDatosTropa& troop = troops.Add();
            troop.m_ClaseTropa = 0;
            troop.m_TipoBando = side;
            troop.m_UnidadesVivas = static_cast<int32_t>(soldiers);
            troop.m_FormacionAct.m_Filas = 3;
            // Rounds up so that three ranks hold all the soldiers: 70 need 24 columns, 40 need 14.
            troop.m_FormacionAct.m_Columnas = (soldiers + 2) / 3;
            troop.m_FormacionAct.m_SeparacionX = 130.0f;
            troop.m_FormacionAct.m_SeparacionZ = 130.0f;
            // Columns stand 5000 apart, shifted by 0 to 1800. The shift follows i and not the
            // column, so opposite troops are not exactly aligned: troop 0 stands at x = 0, troop
            // 18 at 900.
            const float x =
                static_cast<float>(i % kPerSide) * 5000.0f + static_cast<float>((i * 13) % 7) * 300.0f;
            const float z = side == 1 ? static_cast<float>((i * 7) % 5) * 400.0f : 6000.0f;
            troop.m_Pos.pos = {x, z};
            // Side 1 looks towards +z, turned by 0, 0.1 or 0.2 radians; side 0 looks back along
            // -z.
            troop.m_Ang = side == 1 ? 0.1f * static_cast<float>(i % 3) : std::numbers::pi_v<float>;
            // The centre lies 130 behind the position along the heading, which is one rank's
            // spacing, half the distance between the first and third of three ranks.
            troop.m_Center = {x - std::sin(troop.m_Ang) * 130.0f, z - std::cos(troop.m_Ang) * 130.0f};
            troop.m_fRngDis1 = 3000.0f;
            troop.m_fRngDis2 = 6000.0f;
            troop.m_fRngDis3 = 9000.0f;
            troop.m_uPrecDis1 = 80;
            troop.m_uPrecDis2 = 70;
            troop.m_uPrecDis3 = 60;
            all.push_back(&troop);
        }
    }

    // Squared distances are enough to compare. On a tie the troop added first wins, and null comes
    // back when there is no enemy. BM_CombatStep dereferences the result directly, which holds
    // because the constructor fills both sides.
    game::svcDatosTropa* Nearest(const game::svcDatosTropa& shooter)
    {
        game::svcDatosTropa* best = nullptr;
        float bestSq = 0.0f;
        for (game::svcDatosTropa* other : all)
        {
            if (other->m_TipoBando == shooter.m_TipoBando)
                continue;
            const float dx = other->m_Pos.pos.x - shooter.m_Pos.pos.x;
            const float dz = other->m_Pos.pos.y - shooter.m_Pos.pos.y;
            const float sq = dx * dx + dz * dz;
            if (best == nullptr || sq < bestSq)
            {
                best = other;
                bestSq = sq;
            }
        }
        return best;
    }

    CArrayWorld troops;
    svcModeloCombate model;
    std::vector<game::svcDatosTropa*> all;
};

void BM_CombatStep(benchmark::State& state)
{
    SBattle battle;
    // Reseeded on each run of the benchmark, so that the random sequence starts from the same
    // point.
    RandomSetSeed(kRandomStartupSeed);
    game::TListaCobertura coverage;
    int64_t damage = 0;
    for (auto _ : state)
    {
        // The search for the nearest enemy is inside the timed loop, as it is in
        // SPlainBattle::Shot, so the ratio compares like with like.
        for (game::svcDatosTropa* troop : battle.all)
        {
            game::svcDatosTropa& shooter = *troop;
            game::svcDatosTropa& target = *battle.Nearest(shooter);
            // A third of the soldiers is passed, rounded down: 23 of 70. The damage is summed here
            // for the counter below.
            damage +=
                battle.model.ResolveAttack(shooter, target, 0, shooter.m_UnidadesVivas / 3, &coverage).m_Dano;
        }
        benchmark::DoNotOptimize(damage);
    }
    // Each iteration counts as 0.1 s, and the inverted rate is the time taken divided by that: a
    // step of 1 ms shows as 0.01.
    state.counters["share of 100 ms"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(kStepMicroseconds) * 1e-6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["damage a shot"] =
        static_cast<double>(damage) / static_cast<double>(state.iterations() * battle.all.size());
}

/// The same arithmetic over plain arrays: the nearest enemy, each centre's place along the line of fire and
/// off it, and the four corners of every troop in the way projected across the line to the target.
struct SPlainBattle
{
    // Copies positions and footprints out once, before timing starts, so that the loop reads flat
    // arrays and makes no calls into the troops.
    explicit SPlainBattle(const SBattle& battle)
    {
        for (const game::svcDatosTropa* pTroop : battle.all)
        {
            const game::svcDatosTropa& troop = *pTroop;
            posX.push_back(troop.m_Pos.pos.x);
            posZ.push_back(troop.m_Pos.pos.y);
            cx.push_back(troop.m_Center.x);
            cz.push_back(troop.m_Center.y);
            heading.push_back(troop.m_Ang);
            width.push_back(game::FootprintWidth(troop));
            depth.push_back(game::FootprintDepth(troop));
            side.push_back(troop.m_TipoBando);
        }
    }

    // Picks the target, then adds up a figure for the troops between. The sum has no unit of its
    // own; it makes the result depend on all the arithmetic.
    float Shot(size_t shooter)
    {
        const size_t n = posX.size();
        // The shooter's own index stands for "no target yet"; it can't be chosen, since its side
        // equals its own.
        size_t target = shooter;
        float bestSq = 0.0f;
        for (size_t j = 0; j < n; ++j)
        {
            if (side[j] == side[shooter])
                continue;
            const float dx = posX[j] - posX[shooter];
            const float dz = posZ[j] - posZ[shooter];
            const float sq = dx * dx + dz * dz;
            if (target == shooter || sq < bestSq)
            {
                target = j;
                bestSq = sq;
            }
        }
        const float fx = std::sin(heading[shooter]);
        const float fz = std::cos(heading[shooter]);
        // Kept squared, so the test below can compare t * t without a square root.
        const float reach = (cx[target] - cx[shooter]) * (cx[target] - cx[shooter]) +
                            (cz[target] - cz[shooter]) * (cz[target] - cz[shooter]);
        float ux = cx[shooter] - cx[target];
        float uz = cz[shooter] - cz[target];
        // The division needs distinct centres. The opposing lines are thousands of units apart, so
        // the length can't be zero here.
        const float length = std::sqrt(ux * ux + uz * uz);
        ux /= length;
        uz /= length;
        float hidden = 0.0f;
        for (size_t j = 0; j < n; ++j)
        {
            const float ox = cx[j] - cx[shooter];
            const float oz = cz[j] - cz[shooter];
            // With a unit heading, the dot product is the distance along the line of fire and the
            // cross product the distance off it.
            const float t = ox * fx + oz * fz;
            const float e = std::fabs(fx * oz - fz * ox);
            // Leaves out the two troops themselves, those behind the shooter and those as far off
            // as the target or farther.
            if (j == shooter || j == target || t < 0.0f || t * t >= reach)
                continue;
            // The limit is a quarter of the mean of width and depth: 3000 by 400 gives 425.
            hidden += e < (width[j] + depth[j]) / 8.0f ? 1.0f : 0.0f;
            const float rx = std::cos(heading[j]);
            const float rz = -std::sin(heading[j]);
            const float hx = std::sin(heading[j]) * depth[j] * 0.5f;
            const float hz = std::cos(heading[j]) * depth[j] * 0.5f;
            // Starting beyond any real value lets the first corner set both ends.
            float low = 1e30f;
            float high = -1e30f;
            // The depth vector is already halved, so factors of 1 there and 0.5 on the width both
            // reach the edge of the footprint.
            for (const float a : {-0.5f, 0.5f})
                for (const float b : {-1.0f, 1.0f})
                {
                    const float px = cx[j] + rx * width[j] * a + hx * b - cx[target];
                    const float pz = cz[j] + rz * width[j] * a + hz * b - cz[target];
                    // The signed distance of the corner from the line through the target's centre;
                    // the spread between highest and lowest is the breadth the troop covers across
                    // that line.
                    const float u = px * uz - pz * ux;
                    low = std::min(low, u);
                    high = std::max(high, u);
                }
            hidden += high - low;
        }
        return hidden;
    }

    std::vector<float> posX, posZ, cx, cz, heading, width, depth;
    std::vector<uint32_t> side;
};

void BM_PlainCombatLoop(benchmark::State& state)
{
    SBattle battle;
    SPlainBattle plain(battle);
    float total = 0.0f;
    for (auto _ : state)
    {
        // One iteration is a shot from each of the 36 troops, the same amount as one iteration of
        // BM_CombatStep, so their times can be divided.
        for (size_t i = 0; i < plain.posX.size(); ++i)
            total += plain.Shot(i);
        benchmark::DoNotOptimize(total);
    }
}

// The goals below refer to both benchmarks by these names as strings, so a renamed function needs
// its string changed too.
BENCHMARK(BM_CombatStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCombatLoop)->Unit(benchmark::kMicrosecond);

// A step is 100 ms: the combat of a full battle takes at most 2 per cent of it.
const bool g_bGoals = bench::AddTimeGoal("BM_CombatStep", 0.02 * kStepMicroseconds) &&
                      bench::AddRatioGoal("BM_CombatStep", "BM_PlainCombatLoop", 4.0);
} // namespace
