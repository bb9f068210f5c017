// The flat clustering against the same steps done on the clusters themselves: over scenes of moving, joining
// and vanishing resources, cycle after cycle, both give the same clusters, ids, members, centres and powers.
#include "battle/ai/resources/ResourceClustering.h"

#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/resources/AIResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace resource_clustering_test
{
using namespace game;
using Resources = std::vector<std::unique_ptr<SAI_Resource>>;
using Clusters = std::vector<std::unique_ptr<CAI_EnemyGroup>>;

constexpr float kDistance = 8000.0f;

/// Each step on the clusters themselves, as the resource manager once did it.
void ClusterStepByStep(const Resources& side, Clusters& clusters, int32_t& nextId)
{
    constexpr float kNearSq = kDistance * kDistance;
    // Resources are taken in the side's order and each move is made at once, so later ones see the
    // clusters earlier ones opened; another order can give other clusters.
    for (const std::unique_ptr<SAI_Resource>& resource : side)
    {
        CAI_EnemyGroup* current = nullptr;
        for (const std::unique_ptr<CAI_EnemyGroup>& cluster : clusters)
            if (cluster->HasResource(resource.get()))
            {
                current = cluster.get();
                break;
            }
        // A resource alone in its cluster is left there even when another cluster is near;
        // bringing such clusters together is left to the merging pass.
        if (current != nullptr && current->m_resources.size() == 1)
            continue;
        CAI_EnemyGroup* target = nullptr;
        for (const std::unique_ptr<CAI_EnemyGroup>& cluster : clusters)
        {
            // The test below asks for too far, so a gap of exactly 8000 is near, and a distance
            // that is not a number makes it false and counts as near too. The first near cluster
            // is taken, not the nearest.
            const float dx = cluster->m_center.x - resource->m_pos.x;
            const float dz = cluster->m_center.y - resource->m_pos.y;
            if (dx * dx + dz * dz > kNearSq)
                continue;
            target = cluster.get();
            break;
        }
        if (target != nullptr && target == current)
            continue;
        if (target == nullptr)
        {
            clusters.push_back(std::make_unique<CAI_EnemyGroup>());
            target = clusters.back().get();
            target->Init(nextId++);
        }
        if (current != nullptr)
            current->RemoveResource(resource.get());
        target->AddResource(resource.get());
    }
    // Pairs are tried in both orders, as a reaching b's centre does not mean that b reaches a's;
    // the earlier cluster gets the first chance to take the other in. Emptied clusters stay in the
    // vector until afterwards, since erasing would upset the loops running over it.
    for (const std::unique_ptr<CAI_EnemyGroup>& a : clusters)
        for (const std::unique_ptr<CAI_EnemyGroup>& b : clusters)
        {
            if (a == b || b->m_resources.empty() || a->MinDistanceSq(b->m_center) > kNearSq)
                continue;
            a->AddResources(b->m_resources);
            b->ClearResources();
        }
    std::erase_if(clusters, [](const std::unique_ptr<CAI_EnemyGroup>& c) { return c->m_resources.empty(); });
}

/// Two copies of one side, one clustered each way.
struct SScene
{
    // Index i names the same resource in flat and stepwise; Add, Drop and the tests change both
    // together, and the comparison relies on it. The cluster vectors are declared after the sides
    // they point into, so they are destroyed first.
    Resources flat;
    Resources stepwise;
    Clusters flatClusters;
    Clusters stepwiseClusters;
    int32_t flatNextId = 0;
    int32_t stepwiseNextId = 0;

    void Add(const TVector2& pos, float power)
    {
        for (Resources* side : {&flat, &stepwise})
        {
            auto& resource = *side->emplace_back(std::make_unique<SAI_Resource>());
            resource.m_pos = pos;
            resource.m_fightPower.m_melee = power;
            resource.m_fightPower.UpdateGlobal();
        }
    }
    /// As the refresh drops a dead battalion: out of its cluster, then out of the side.
    void Drop(size_t index)
    {
        for (auto [side, clusters] :
             {std::pair{&flat, &flatClusters}, std::pair{&stepwise, &stepwiseClusters}})
        {
            // The raw pointer leaves its cluster while the resource still exists; the erase below
            // destroys it. A cluster emptied this way stays in place for the next clustering to
            // deal with.
            for (const std::unique_ptr<CAI_EnemyGroup>& cluster : *clusters)
                cluster->RemoveResourceIfPresent((*side)[index].get());
            side->erase(side->begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    /// One cycle's clustering each way, and the outcomes compared.
    void ClusterBothWays(CResourceClustering& clustering)
    {
        // The two runs share no resource, cluster or id counter, so neither can see what the other
        // did. A failed ASSERT in ExpectSame returns from that function only, so callers have to
        // ask HasFailure afterwards.
        clustering.Run(flat, flatClusters, kDistance, flatNextId);
        ClusterStepByStep(stepwise, stepwiseClusters, stepwiseNextId);
        ExpectSame();
    }
    /// The clusters' own update, as the last stage of a cycle does it.
    void UpdateClusters()
    {
        for (Clusters* clusters : {&flatClusters, &stepwiseClusters})
            for (const std::unique_ptr<CAI_EnemyGroup>& cluster : *clusters)
                cluster->Update();
    }
    void ExpectSame() const
    {
        ASSERT_EQ(flatClusters.size(), stepwiseClusters.size());
        EXPECT_EQ(flatNextId, stepwiseNextId);
        for (size_t k = 0; k < flatClusters.size(); ++k)
        {
            SCOPED_TRACE(k);
            const CAI_EnemyGroup& a = *flatClusters[k];
            const CAI_EnemyGroup& b = *stepwiseClusters[k];
            EXPECT_EQ(a.m_id, b.m_id);
            EXPECT_TRUE(a.m_bInit);
            // The same centre to the bit: the same sums in the same order (not-a-number ones too).
            EXPECT_EQ(std::bit_cast<uint32_t>(a.m_center.x), std::bit_cast<uint32_t>(b.m_center.x));
            // Compared as floats, two identical not-a-number centres would fail and 0 would pass
            // against -0; the bits settle both.
            EXPECT_EQ(std::bit_cast<uint32_t>(a.m_center.y), std::bit_cast<uint32_t>(b.m_center.y));
            EXPECT_EQ(a.m_fightPower.m_melee, b.m_fightPower.m_melee);
            EXPECT_EQ(a.m_fightPower.m_global, b.m_fightPower.m_global);
            ASSERT_EQ(a.m_resources.size(), b.m_resources.size());
            for (size_t m = 0; m < a.m_resources.size(); ++m)
            {
                // The copies hold different objects, so members are compared by their index in
                // their own side. A member the side does not list gives side.size() in both
                // copies, so two such members compare as the same.
                const auto place = [](const Resources& side, const SAI_Resource* resource)
                {
                    return std::find_if(side.begin(), side.end(),
                                        [resource](const auto& r) { return r.get() == resource; }) -
                           side.begin();
                };
                EXPECT_EQ(place(flat, a.m_resources[m]), place(stepwise, b.m_resources[m]));
            }
        }
    }
};

struct SSceneCase
{
    const char* name;
    float field;       ///< resources stand in a square this wide
    float move;        ///< and move up to this far a cycle
    bool updates;      ///< the clusters' own update runs between cycles
    bool wild = false; ///< now and then a position is not a number, infinite or huge
};

class ResourceClusteringTest : public testing::TestWithParam<SSceneCase>
{
};

TEST_P(ResourceClusteringTest, MatchesTheStepsOnTheClustersThemselves)
{
    const SSceneCase& c = GetParam();
    std::mt19937 generator(12345);
    std::uniform_real_distribution<float> place(0.0f, c.field);
    std::uniform_real_distribution<float> step(-c.move, c.move);
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3.0e38f};
    // One clustering for every cycle, as the resource manager keeps it.
    CResourceClustering clustering;
    // The one clustering object goes through 240 runs, 20 scenes of 12 cycles, and whatever it
    // keeps from a finished scene must not affect the next.
    for (int scene = 0; scene < 20; ++scene)
    {
        SCOPED_TRACE(scene);
        SScene s;
        for (int i = 0; i < 30; ++i)
            s.Add({place(generator), place(generator)}, static_cast<float>(i % 7) * 0.125f);
        for (int cycle = 0; cycle < 12; ++cycle)
        {
            SCOPED_TRACE(cycle);
            s.ClusterBothWays(clustering);
            if (HasFailure())
                return;
            if (c.updates)
                s.UpdateClusters();
            for (size_t i = 0; i < s.flat.size(); ++i)
            {
                // Worked out once from flat and given to both copies, so their positions stay
                // equal to the bit. Steps add up without being held to the field, so resources can
                // wander out of it.
                TVector2 pos{s.flat[i]->m_pos.x + step(generator), s.flat[i]->m_pos.y + step(generator)};
                // An infinite or not-a-number x is replaced the next time round, unless the draw
                // picks an odd one again. 3e38 is finite and passes isfinite, so it stays huge
                // until another odd draw; its squared distances overflow to infinity.
                if (c.wild && generator() % 25 == 0)
                    pos.x = odd[generator() % 4];
                else if (c.wild && !std::isfinite(pos.x))
                    pos.x = place(generator);
                s.flat[i]->m_pos = pos;
                s.stepwise[i]->m_pos = pos;
            }
            if (cycle % 4 == 3 && !s.flat.empty())
                s.Drop(generator() % s.flat.size());
            if (cycle % 5 == 4)
                s.Add({place(generator), place(generator)}, 0.5f);
        }
    }
}

// StaleCentres leaves the centres as the last clustering set them while resources move up to 9000
// along each axis, more than the 8000 distance. In Still nothing moves, so only drops and
// additions change the scene.
INSTANTIATE_TEST_SUITE_P(Scenes, ResourceClusteringTest,
                         testing::Values(SSceneCase{"Crowded", 30000.0f, 3000.0f, true},
                                         SSceneCase{"Spread", 120000.0f, 6000.0f, true},
                                         SSceneCase{"StaleCentres", 60000.0f, 9000.0f, false},
                                         SSceneCase{"Still", 50000.0f, 0.0f, true},
                                         SSceneCase{"Wild", 40000.0f, 4000.0f, true, true}),
                         [](const testing::TestParamInfo<SSceneCase>& scene) { return scene.param.name; });

TEST(ResourceClusteringAtRest, IsWorkedOutAgainOnceAnyInputDiffers)
{
    // Mostly still scenes, so that runs that change nothing come back to back, and now and then one input
    // differs: a position (by as little as one step of the float), the side's order, a cluster's centre, id
    // or members (fewer, or traded), a member from outside the side.
    std::mt19937 generator(777);
    std::uniform_real_distribution<float> place(0.0f, 60000.0f);
    CResourceClustering clustering;
    int rested = 0;
    for (int scene = 0; scene < 40; ++scene)
    {
        SCOPED_TRACE(scene);
        Resources strangers[2]; // outlive the clusters holding them
        SScene s;
        for (int i = 0; i < 24; ++i)
            s.Add({place(generator), place(generator)}, static_cast<float>(i % 5) * 0.25f);
        for (int cycle = 0; cycle < 24; ++cycle)
        {
            SCOPED_TRACE(cycle);
            s.ClusterBothWays(clustering);
            if (HasFailure())
                return;
            s.UpdateClusters();
            const size_t count = s.flat.size();
            const size_t clusters = s.flatClusters.size();
            const size_t i = count != 0 ? generator() % count : 0;
            const size_t j = count != 0 ? generator() % count : 0;
            const size_t k = clusters != 0 ? generator() % clusters : 0;
            switch (generator() % 13)
            {
            case 0:
                if (count != 0)
                {
                    const TVector2 pos{place(generator), place(generator)};
                    s.flat[i]->m_pos = s.stepwise[i]->m_pos = pos;
                }
                break;
            case 1:
                if (count != 0)
                {
                    // Between 32768 and 60000 the next float is only about 0.004 away; a
                    // comparison with a tolerance would take the inputs as unchanged, while the
                    // centre may come out with different bits.
                    const float x = std::nextafter(s.flat[i]->m_pos.x, 1e30f);
                    s.flat[i]->m_pos.x = s.stepwise[i]->m_pos.x = x;
                }
                break;
            case 2:
                if (count != 0)
                {
                    // The swap moves owning pointers, so the records keep their addresses and
                    // positions and the order alone differs. i may equal j, which leaves all as it
                    // was.
                    std::swap(s.flat[i], s.flat[j]);
                    std::swap(s.stepwise[i], s.stepwise[j]);
                }
                break;
            case 3:
                if (clusters != 0 && count != 0)
                    s.flatClusters[k]->m_center = s.stepwiseClusters[k]->m_center = s.flat[i]->m_pos;
                break;
            case 4:
                if (clusters != 0)
                {
                    // The id alone changes here, the cluster's content does not: a run that gave
                    // back its last result whole would bring back the old id.
                    s.flatClusters[k]->m_id += 100;
                    s.stepwiseClusters[k]->m_id += 100;
                }
                break;
            case 5:
                if (count > 1)
                    s.Drop(i);
                break;
            case 6:
                // Shortens the list directly, so the resource stays in the side but belongs to no
                // cluster and has to be placed anew.
                if (clusters != 0 && !s.flatClusters[k]->m_resources.empty())
                {
                    s.flatClusters[k]->m_resources.pop_back();
                    s.stepwiseClusters[k]->m_resources.pop_back();
                }
                break;
            case 7:
                if (clusters != 0)
                {
                    const TVector2 pos{place(generator), place(generator)};
                    for (int copy = 0; copy < 2; ++copy)
                    {
                        // Each copy gets a stranger of its own at the same point, index 0 for flat
                        // and 1 for stepwise. Both lists grow together, which lets the next case
                        // test only the first.
                        auto& stranger = *strangers[copy].emplace_back(std::make_unique<SAI_Resource>());
                        stranger.m_pos = pos;
                        (copy == 0 ? s.flatClusters : s.stepwiseClusters)[k]->m_resources.push_back(
                            &stranger);
                    }
                }
                break;
            case 8:
                if (!strangers[0].empty())
                {
                    const TVector2 pos{place(generator), place(generator)};
                    strangers[0].back()->m_pos = strangers[1].back()->m_pos = pos;
                }
                break;
            case 9:
                if (clusters > 1)
                {
                    // Members traded, the lists as long as before.
                    const size_t other = (k + 1) % clusters;
                    // front and back need non-empty lists: the clustering at the top of the cycle
                    // has erased the empty clusters, and no other case runs in between. With more
                    // than one cluster, other differs from k.
                    std::swap(s.flatClusters[k]->m_resources.front(),
                              s.flatClusters[other]->m_resources.back());
                    std::swap(s.stepwiseClusters[k]->m_resources.front(),
                              s.stepwiseClusters[other]->m_resources.back());
                }
                break;
            default:
                ++rested;
                break;
            }
        }
    }
    // 40 scenes of 24 cycles give 960 draws, and 3 of the 13 outcomes change nothing, so about 221
    // are expected. The check makes sure that unchanged inputs really came up often.
    EXPECT_GT(rested, 200);
}

TEST(ResourceClusteringMembers, AMemberFromOutsideTheSideStillCounts)
{
    // A cluster holding a record the side does not list: its position still pulls the centre and reaches.
    SAI_Resource stranger;
    stranger.m_pos = {0.0f, 0.0f};
    Resources side;
    side.push_back(std::make_unique<SAI_Resource>());
    side[0]->m_pos = {7000.0f, 0.0f};
    Clusters clusters;
    clusters.push_back(std::make_unique<CAI_EnemyGroup>());
    clusters[0]->Init(5);
    clusters[0]->AddResource(&stranger);
    int32_t nextId = 6;
    CResourceClustering clustering;
    // stranger is 7000 from side[0], within 8000, so side[0] joins cluster 5 and no new id is
    // taken. The centre is (0 + 7000) / 2; with the stranger left out it would be 7000.
    clustering.Run(side, clusters, kDistance, nextId);
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0]->m_resources, (std::vector<SAI_Resource*>{&stranger, side[0].get()}));
    EXPECT_FLOAT_EQ(clusters[0]->m_center.x, 3500.0f);
    EXPECT_EQ(nextId, 6);
}
} // namespace resource_clustering_test
