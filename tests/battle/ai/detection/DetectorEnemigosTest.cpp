// The enemy detector: its rotation over the troop list, which pairs it tests and the messages it sends.
#include "battle/ai/detection/DetectorEnemigos.h"

#include "battle/troops/data/DatosTropa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace detector_test
{
/// A detector over records the test holds, with the troop AI's answers given per pair.
class CTestDetector final : public CDetectorEnemigos
{
public:
    CTestDetector() : CDetectorEnemigos(nullptr) {}

    // The record lives on the heap behind a unique_ptr, so the returned reference stays good while
    // more ids are added. Ids must be unique and not 0: a repeated id would replace the record and
    // stand twice in the order.
    game::svcDatosTropa& Add(uint32_t id, uint32_t side)
    {
        auto& troop = m_Troops[id];
        troop = std::make_unique<game::svcDatosTropa>();
        troop->m_uIDTropa = id;
        troop->m_TipoBando = side;
        m_Order.push_back(id);
        return *troop;
    }
    // Destroys the record, so a reference that Add returned for this id must not be used
    // afterwards.
    void Remove(uint32_t id)
    {
        m_Troops.erase(id);
        std::erase(m_Order, id);
    }

    struct SSent
    {
        uint32_t to, msg, other;
        float dist2;
        // The distance is compared exactly, so an expected message must hold the same float
        // literal that the distance table gives.
        bool operator==(const SSent&) const = default;
    };

    std::set<std::pair<uint32_t, uint32_t>> m_Sees;  ///< (watcher, seen)
    // The pair runs the other way round from m_Sees, because the contact query takes the other
    // battalion first.
    std::set<std::pair<uint32_t, uint32_t>> m_Touch; ///< (other, watcher)
    // Squared distance by (watcher, other). A pair without an entry counts as 1.0e8, which is
    // 10000 units away.
    std::map<std::pair<uint32_t, uint32_t>, float> m_Dist2;
    std::vector<SSent> m_Sent;
    std::vector<uint32_t> m_Prepared;

protected:
    // Zero marks the end of the list here and in GetNextTropaId.
    uint32_t GetFirstTropaId() const override { return m_Order.empty() ? 0 : m_Order.front(); }
    uint32_t GetNextTropaId(uint32_t id) const override
    {
        // Both the last id and an id that has left the list give 0. The restart test relies on the
        // second case.
        const auto it = std::find(m_Order.begin(), m_Order.end(), id);
        return it == m_Order.end() || it + 1 == m_Order.end() ? 0 : *(it + 1);
    }
    game::svcDatosTropa* FindTropa(uint32_t id) const override
    {
        const auto found = m_Troops.find(id);
        return found != m_Troops.end() ? found->second.get() : nullptr;
    }
    // The order of these calls is how the tests see the rotation.
    void PrepareDetection(game::svcDatosTropa& troop) override { m_Prepared.push_back(troop.m_uIDTropa); }
    bool CanDetect(game::svcDatosTropa& troop, game::svcDatosTropa& other, SDeteccionEnemigo& record) override
    {
        const auto key = std::make_pair(troop.m_uIDTropa, other.m_uIDTropa);
        const auto dist = m_Dist2.find(key);
        // Filled in even when the pair is not seen, because the closing-in message for an unseen
        // battalion carries this distance too.
        record.m_fDist2 = dist != m_Dist2.end() ? dist->second : 1.0e8f;
        return m_Sees.contains(key);
    }
    bool TroopsInContact(game::svcDatosTropa& troop, game::svcDatosTropa& other) override
    {
        return m_Touch.contains({troop.m_uIDTropa, other.m_uIDTropa});
    }
    void Send(const game::svcDatosTropa& to, uint32_t msg, uint32_t other, SDeteccionEnemigo* record) override
    {
        // Copies the distance out at the time of sending, so the record must not be null.
        m_Sent.push_back({to.m_uIDTropa, msg, other, record->m_fDist2});
    }

private:
    std::map<uint32_t, std::unique_ptr<game::svcDatosTropa>> m_Troops;
    std::vector<uint32_t> m_Order;
};

TEST(DetectorEnemigos, StepsOverTheListInTurn)
{
    CTestDetector detector;
    detector.Add(1, 0);
    detector.Add(2, 1);
    detector.Add(3, 1);
    // One battalion is examined per step, so the fourth step over three battalions has to wrap to
    // the first.
    for (int step = 0; step < 4; ++step)
        detector.DetectStep();
    EXPECT_EQ(detector.m_Prepared, (std::vector<uint32_t>{1, 2, 3, 1}));

    detector.m_Prepared.clear();
    // The position survives the change of pace: the last step ended on 1, so a step of two takes 2
    // and 3.
    detector.m_TropasPorFrame = 2;
    detector.DetectStep();
    EXPECT_EQ(detector.m_Prepared, (std::vector<uint32_t>{2, 3}));
}

TEST(DetectorEnemigos, RestartsWhenTheNextBattalionLeftTheList)
{
    CTestDetector detector;
    detector.Add(1, 0);
    detector.Add(2, 1);
    detector.Add(3, 1);
    detector.DetectStep(); // examined 1; 2 is next
    detector.Remove(2);
    // Battalion 2 was due but is gone, so this step starts again from the front with 1, and the
    // one after it goes on to 3.
    detector.DetectStep();
    detector.DetectStep();
    EXPECT_EQ(detector.m_Prepared, (std::vector<uint32_t>{1, 1, 3}));
}

TEST(DetectorEnemigos, AnnouncesDetectedAndCloseEnemies)
{
    CTestDetector detector;
    detector.Add(1, 0);
    detector.Add(2, 0);                            // own side: never tested
    detector.Add(3, 1);                            // seen, far
    detector.Add(4, 1);                            // unseen but close
    detector.Add(5, 1);                            // unseen, its footprint touches
    detector.Add(6, 1).m_bTropaDetectable = false; // next to the battalion but cannot be seen
    // The pairs with 2 and 6 would count as seen if the side or the detectable flag were not
    // checked first.
    detector.m_Sees = {{1, 3}, {1, 2}, {1, 6}};
    // Closeness is tested on squares: 500 * 500 = 250000, so 249999 is just inside.
    detector.m_Dist2 = {{{1, 4}, 249999.0f}, {{1, 6}, 10.0f}, {{1, 2}, 10.0f}};
    detector.m_Touch = {{5, 1}, {6, 1}};

    using S = CTestDetector::SSent;
    // The result counts detected enemies, here battalion 3 alone; 4 and 5 cause messages without
    // raising it.
    EXPECT_EQ(detector.Detect(1, true), 1u);
    EXPECT_EQ(detector.m_Sent,
              (std::vector<S>{{1, 35, 3, 1.0e8f}, {1, 45, 4, 249999.0f}, {1, 45, 5, 1.0e8f}}));

    // The troop AI's query: the same count, only the closing-in messages.
    detector.m_Sent.clear();
    EXPECT_EQ(detector.Detect(1, false), 1u);
    EXPECT_EQ(detector.m_Sent, (std::vector<S>{{1, 45, 4, 249999.0f}, {1, 45, 5, 1.0e8f}}));

    // Exactly 500 units is not closer than 500.
    detector.m_Sent.clear();
    detector.m_Dist2[{1, 4}] = 250000.0f;
    // Battalion 4 drops out at the limit, while 5 still reports through contact, whatever its
    // distance.
    detector.Detect(1, false);
    EXPECT_EQ(detector.m_Sent, (std::vector<S>{{1, 45, 5, 1.0e8f}}));
}

TEST(DetectorEnemigos, BattalionsThatDoNotLookAndUnknownIdsAnswerZero)
{
    CTestDetector detector;
    detector.Add(1, 0).m_bDetectarTropas = false;
    detector.Add(2, 1);
    // Sight and contact are both set up, so the zero below can come only from the switched-off
    // flag.
    detector.m_Sees = {{1, 2}};
    detector.m_Touch = {{2, 1}};
    EXPECT_EQ(detector.Detect(1, true), 0u);
    EXPECT_EQ(detector.Detect(77, true), 0u);
    detector.DetectStep(); // battalion 1 is skipped, without messages
    EXPECT_TRUE(detector.m_Sent.empty());
    EXPECT_TRUE(detector.m_Prepared.empty());
}

TEST(DetectorEnemigos, EmptyListStepsNothing)
{
    CTestDetector detector;
    detector.DetectStep();
    EXPECT_EQ(detector.m_IDTropa, 0u);
    EXPECT_TRUE(detector.m_Prepared.empty());
}
} // namespace detector_test
