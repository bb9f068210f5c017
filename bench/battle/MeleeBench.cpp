// A melee of five troops a side of 200 soldiers each: pairing the sides as the troops come together, and the
// combat manager's step while bouts take ten soldiers every ten steps.
#include "GoalReport.h"

#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/combat/GestorCombate.h"
#include "battle/movement/combat/MeleeWorld.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/soldier/DatosUnidad.h"
#include "core/runtime/Random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kTroopsPerSide = 5;
constexpr uint32_t kSoldiersPerTroop = 200;
// 2 sides x 5 troops x 200 = 2000 soldiers, the length of the action and view arrays.
constexpr uint32_t kSoldiers = 2 * kTroopsPerSide * kSoldiersPerTroop;
constexpr float kStepMicroseconds = 100000.0f;
// Action values given out by GetUnitAction: Kill sets kDead and ChangeToMelee sets kMelee, while a
// soldier starts at 0.
constexpr int32_t kDead = 1;
constexpr int32_t kMelee = 5;

/// Troops 1 to 10 (1 to 5 attack) and soldiers troop x 1000 + i in arrays; the melee states keep their
/// order's destination, nothing else happens to them.
class CMeleeBattle final : public game::ICombatWorld, public game::IMeleeWorld
{
public:
    CMeleeBattle()
    {
        // Index t becomes troop id t + 1, so 0 is free to mean no troop. The first five are side
        // 1, the others side 0.
        for (uint32_t t = 0; t < 2 * kTroopsPerSide; ++t)
        {
            auto troop = std::make_unique<game::svcDatosTropa>();
            troop->m_uIDTropa = t + 1;
            troop->m_TipoBando = t < kTroopsPerSide ? 1 : 0;
            // The last troop of each side, ids 5 and 10, is of class 1 and the rest of class 0.
            troop->m_ClaseTropa = t % kTroopsPerSide == 4 ? 1 : 0;
            // Opposing troops share an x: t = 2 stands at (5000, 0) and t = 7 at (5000, 600),
            // turned half a circle to face it.
            const float x = static_cast<float>(t % kTroopsPerSide) * 2500.0f;
            const float z = troop->m_TipoBando == 1 ? 0.0f : 600.0f;
            troop->m_Pos.pos = {x, z};
            troop->m_Ang = troop->m_TipoBando == 1 ? 0.0f : 3.14159f;
            for (uint32_t i = 0; i < kSoldiersPerTroop; ++i)
            {
                auto soldier = std::make_unique<game::svcDatosUnidad>();
                // Troop 3's soldier 17 is 3017. Index takes the id apart again, so a troop must
                // stay below 1000 soldiers or ids would collide.
                soldier->m_uIDUnidad = (t + 1) * 1000 + i;
                soldier->m_uIDTropa = t + 1;
                soldier->m_ClaseTropa = static_cast<int32_t>(troop->m_ClaseTropa);
                // Four ranks of 50 files, stacked away from the enemy: soldier 120 is in file 20
                // of rank 2, 900 along and 120 back. The front ranks are thus 600 apart.
                soldier->m_Pos.pos = {x + static_cast<float>(i % 50) * 45.0f,
                                      z + static_cast<float>(i / 50) *
                                              (troop->m_TipoBando == 1 ? -60.0f : 60.0f)};
                // The id has to be read before the next line moves the pointer away.
                troop->m_Unidades.push_back(soldier->m_uIDUnidad);
                // Soldiers are added troop by troop in order of i, which is what makes Index(id)
                // their place in this vector.
                m_Soldiers.push_back(std::move(soldier));
            }
            m_Troops.push_back(std::move(troop));
        }
        m_Actions.assign(kSoldiers, 0);
        m_Views.resize(kSoldiers);
    }

    // For an unknown id Index gives SIZE_MAX, which fails the size test and yields null.
    game::svcDatosUnidad* FindUnidad(uint32_t id) const override
    {
        const size_t index = Index(id);
        return index < m_Soldiers.size() ? m_Soldiers[index].get() : nullptr;
    }
    game::svcDatosTropa* FindTropa(uint32_t id) const override
    {
        return id >= 1 && id <= m_Troops.size() ? m_Troops[id - 1].get() : nullptr;
    }
    game::CMotor* FindMotorUnidad(uint32_t) const override { return nullptr; }
    uint32_t GetFirstTropaId() const override { return 1; }
    // The walk goes from 1 to 10, and the 0 after the last troop ends it.
    uint32_t GetNextTropaId(uint32_t id) const override { return id < m_Troops.size() ? id + 1 : 0; }
    uint32_t GetStateAction(const game::svcDatosTropa&) const override { return game::kAccionMelee; }
    const game::SMeleeStateView* GetMeleeState(const game::svcDatosTropa&) const override { return nullptr; }
    const game::SPostedStateView* GetPostedState(const game::svcDatosTropa&) const override
    {
        return nullptr;
    }
    int32_t GetUnitAction(const game::svcDatosUnidad& soldier) const override
    {
        // The index is used unchecked, here and in the melee calls below, so the soldier must be
        // one of this battle's.
        return m_Actions[Index(soldier.m_uIDUnidad)];
    }
    int32_t GetEngineState(const game::svcDatosTropa&) const override { return 0; }
    uint32_t SideOf(const game::svcDatosTropa&, const TVector2&) const override { return 2; }
    bool IsFatigued(const game::svcDatosTropa&) const override { return false; }
    float GetGroundHeight(const game::TPosMundo&) const override { return 0.0f; }
    const game::TModulo* FindModulo(uint32_t, uint32_t) const override { return nullptr; }
    game::CNavMap* GetNavMap() const override { return nullptr; }
    const game::CBattleMapData* GetBattleMapData() const override { return nullptr; }

    // Only a soldier in the melee action has a view; for one that is idle or dead it returns false
    // and leaves out untouched.
    bool GetUnitMeleeState(const game::svcDatosUnidad& soldier, game::SUnidadMeleeView& out) const override
    {
        const size_t index = Index(soldier.m_uIDUnidad);
        if (m_Actions[index] != kMelee)
            return false;
        out = m_Views[index];
        return true;
    }
    // Replaces the order of a soldier and leaves his action alone, unlike ChangeToMelee.
    void TakeOrder(game::svcDatosUnidad& soldier, const game::SMeleeOrder& order) override
    {
        Apply(soldier, order);
    }
    void ChangeToMelee(game::svcDatosUnidad& soldier, const game::SMeleeOrder& order) override
    {
        m_Actions[Index(soldier.m_uIDUnidad)] = kMelee;
        Apply(soldier, order);
    }
    void Wait(game::svcDatosUnidad&) override {}
    void ContinueFight(game::svcDatosUnidad&, uint32_t, SMeleeLuchaUnidades*) override {}
    // Drops the combat only: the action stays kMelee and the last destination is kept.
    void ClearMelee(game::svcDatosUnidad& soldier) override
    {
        m_Views[Index(soldier.m_uIDUnidad)].m_Combat = nullptr;
    }
    void ClearMelee(game::svcDatosTropa&) override {}
    void OnOpponentLeft(game::svcDatosTropa&, uint32_t, uint32_t) override {}
    void StopRangedAttack(game::svcDatosTropa&) override {}
    void KillSoldier(game::svcDatosTropa&, game::svcDatosUnidad&) override {}
    uint32_t PlaySound(const char*, const TVector3&) override { return 1; }
    void StopSound(uint32_t) override {}
    void SpawnMeleeEffect(const TVector3&, float) override { ++m_Effects; }

    /// Every troop comes in: the first pair starts the melee, the others join it in turn.
    SMeleeCombat* Gather(svcGestorCombate& gestor) const
    {
        // Troop 1 meets troop 6 first, and this call's melee is the one returned. Then every other
        // attacker is sent against 6 and every other defender against 1: for t = 2 that is 2
        // against 6 and 7 against 1.
        SMeleeCombat* melee = gestor.StartMelee(1, kTroopsPerSide + 1);
        for (uint32_t t = 2; t <= kTroopsPerSide; ++t)
        {
            gestor.StartMelee(t, kTroopsPerSide + 1);
            gestor.StartMelee(kTroopsPerSide + t, 1);
        }
        return melee;
    }
    /// The next soldier of each troop of the side falls.
    void Kill(svcGestorCombate& gestor, SMeleeCombat* melee)
    {
        for (uint32_t t = 0; t < 2 * kTroopsPerSide; ++t)
        {
            // With m_Fallen at 3 the soldiers 1003, 2003 and so on to 10003 fall, one from each
            // troop.
            const uint32_t id = (t + 1) * 1000 + m_Fallen;
            // Marked dead before the report, so the manager already sees the new action if it asks
            // while handling it.
            m_Actions[Index(id)] = kDead;
            gestor.ReportDeadSoldier(melee, id);
        }
        // Raised after the loop so that all ten troops lose the soldier with the same number.
        ++m_Fallen;
    }

    // Both the losses of each troop so far and the number of the next to fall. It must stay below
    // kSoldiersPerTroop, or Index would return SIZE_MAX; BM_MeleeStep starts a new battle at 100.
    uint32_t m_Fallen = 0;
    uint64_t m_Effects = 0;

private:
    // Turns an id into an array place: 3017 gives (3 - 1) * 200 + 17 = 417. Ids outside the ten
    // troops or past soldier 199, such as 3200, give SIZE_MAX.
    static size_t Index(uint32_t id)
    {
        const uint32_t troop = id / 1000;
        const uint32_t i = id % 1000;
        return troop >= 1 && troop <= 2 * kTroopsPerSide && i < kSoldiersPerTroop
                   ? (troop - 1) * kSoldiersPerTroop + i
                   : SIZE_MAX;
    }
    // An order without a destination keeps the earlier one, but the combat is always replaced,
    // even by null.
    void Apply(game::svcDatosUnidad& soldier, const game::SMeleeOrder& order)
    {
        game::SUnidadMeleeView& view = m_Views[Index(soldier.m_uIDUnidad)];
        if (order.m_bDestino)
            view.m_PosDestino = order.m_Destino;
        view.m_Combat = order.m_Combat;
    }

    // Held by pointer, so the raw pointers handed out by FindTropa and FindUnidad do not depend on
    // where the vector keeps its elements.
    std::vector<std::unique_ptr<game::svcDatosTropa>> m_Troops;
    std::vector<std::unique_ptr<game::svcDatosUnidad>> m_Soldiers;
    std::vector<int32_t> m_Actions;
    std::vector<game::SUnidadMeleeView> m_Views;
};

// Each pass needs an unfought battle, so a new one is built and torn down with the timer paused;
// only Gather and the reading of the fight count are timed.
void BM_MeleePairing(benchmark::State& state)
{
    size_t fights = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Seeded again for each pass, so all passes pair the sides from the same random sequence.
        RandomSetSeed(kRandomStartupSeed);
        auto battle = std::make_unique<CMeleeBattle>();
        auto gestor = std::make_unique<svcGestorCombate>(battle.get(), battle.get());
        state.ResumeTiming();
        SMeleeCombat* melee = battle->Gather(*gestor);
        fights = melee->m_MeleeLuchas.size();
        benchmark::DoNotOptimize(fights);
        state.PauseTiming();
        // The manager goes first because it was given pointers to the battle.
        gestor.reset();
        battle.reset();
        state.ResumeTiming();
    }
    // Inverted, the rate is time over soldiers paired: 4 ms for the 2000 soldiers shows as 2
    // microseconds each.
    state.counters["us a soldier"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSoldiers * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["fights"] = static_cast<double>(fights);
}

void BM_MeleeStep(benchmark::State& state)
{
    // Seeded once for the run; a battle restarted below goes on with the same random sequence.
    RandomSetSeed(kRandomStartupSeed);
    auto battle = std::make_unique<CMeleeBattle>();
    auto gestor = std::make_unique<svcGestorCombate>(battle.get(), battle.get());
    SMeleeCombat* melee = battle->Gather(*gestor);
    uint32_t step = 0;
    for (auto _ : state)
    {
        // Soldiers fall on steps 10, 20 and so on. After 100 such rounds, at step 1000, each troop
        // is at half strength, and step 1010 starts the new battle before its own deaths.
        if (++step % 10 == 0)
        {
            // Half of each troop gone: the battle starts again, untimed.
            if (battle->m_Fallen == kSoldiersPerTroop / 2)
            {
                state.PauseTiming();
                // Released before the assignment below destroys the battle it points to.
                gestor.reset();
                battle = std::make_unique<CMeleeBattle>();
                gestor = std::make_unique<svcGestorCombate>(battle.get(), battle.get());
                // The old melee went with its manager, so the pointer has to be taken anew before
                // Kill uses it.
                melee = battle->Gather(*gestor);
                state.ResumeTiming();
            }
            battle->Kill(*gestor, melee);
        }
        gestor->Update();
    }
    // Time over iterations times 0.1 s: a step of 1 ms shows as 0.01. The falling soldiers are
    // timed with the steps they fall on.
    state.counters["share of 100 ms"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(kStepMicroseconds) * 1e-6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_MeleePairing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeleeStep)->Unit(benchmark::kMicrosecond);

// A step within 2% of the 100 ms logic step.
const bool g_bGoals = bench::AddTimeGoal("BM_MeleeStep", 0.02 * kStepMicroseconds);
} // namespace
