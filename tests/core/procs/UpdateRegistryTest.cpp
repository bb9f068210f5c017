// The per-frame update registry: order, duplicates, and objects that come, go or die during an update.
#include "core/procs/UpdateRegistry.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Writes its letter to a log shared by all probes, so the log of one pass spells out who was
// updated and in what order. An optional action lets a test change the registry from inside an
// update.
class CProbe final : public IUpdatable
{
public:
    CProbe(char name, std::string& log) : m_cName(name), m_Log(log) {}

    void Update(float frameMs) override
    {
        // Logged before the action runs, so the letter is there whatever the action does to the
        // registry.
        m_Log += m_cName;
        m_fLastFrameMs = frameMs;
        if (m_OnUpdate)
        {
            // Runs from a local variable, and nothing of the probe is touched after the call, so
            // the action does not depend on the member it came from.
            auto action = std::move(m_OnUpdate); // once only
            action();
        }
    }

    char m_cName;
    std::string& m_Log;
    float m_fLastFrameMs = 0.0f;
    std::function<void()> m_OnUpdate;
};

class UpdateRegistryTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(UpdateRegistryCreate());
        for (char name : std::string("ABCD"))
        {
            // The letter gives the slot: 'A' is 0 and 'D' is 3. Other letters would index outside
            // the array.
            m_Probes[name - 'A'] = std::make_unique<CProbe>(name, m_Log);
        }
    }

    // The registry goes first; the remaining probes are fixture members and are destroyed
    // afterwards, with no registry in place.
    void TearDown() override { UpdateRegistryDestroy(); }

    // Null once the probe has been destroyed.
    CProbe* Probe(char name) { return m_Probes[name - 'A'].get(); }
    void Destroy(char name) { m_Probes[name - 'A'].reset(); }

    void Register(const std::string& names)
    {
        for (char name : names)
        {
            UpdateRegistryAdd(Probe(name));
        }
    }

    // Runs one update and returns the letters of that pass alone, since the log is cleared first.
    std::string Pass(float frameMs = 16.0f)
    {
        m_Log.clear();
        GetUpdateRegistry()->Update(frameMs);
        return m_Log;
    }

    // Declared before the probes, which hold a reference to it, so that it is destroyed after
    // them.
    std::string m_Log;
    std::unique_ptr<CProbe> m_Probes[4];
};

TEST_F(UpdateRegistryTest, UpdatesInInsertionOrderOncePerPassAndIgnoresDuplicates)
{
    Register("CAB");
    // C keeps its first place and is still called once per pass.
    UpdateRegistryAdd(Probe('C'));
    EXPECT_EQ(Pass(33.5f), "CAB");
    EXPECT_EQ(Probe('A')->m_fLastFrameMs, 33.5f);

    UpdateRegistryRemove(Probe('D')); // never registered
    UpdateRegistryRemove(Probe('A'));
    // Removing an object that is no longer registered does nothing.
    UpdateRegistryRemove(Probe('A'));
    EXPECT_FALSE(Probe('A')->IsRegistered());
    EXPECT_EQ(Pass(), "CB");

    // C is destroyed while registered, with no Remove before it; the next pass must not reach it.
    Destroy('C');
    EXPECT_EQ(Pass(), "B");
}

struct SScenario
{
    const char* pszName;
    /// What B does in its first update: pairs of an operation ('+' add, '-' remove, 'x' destroy) and a name.
    const char* pszActions;
    const char* pszFirstPass;
    const char* pszSecondPass;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in place of the raw bytes
// of the struct.
void PrintTo(const SScenario& c, std::ostream* os)
{
    *os << c.pszName;
}

class UpdateRegistryDuringUpdateTest : public UpdateRegistryTest,
                                       public ::testing::WithParamInterface<SScenario>
{
protected:
    // Reads two characters at a time: "-C+C" removes C and then adds it again. A single character
    // left at the end would be ignored.
    void Perform(const std::string& actions)
    {
        for (size_t i = 0; i + 1 < actions.size(); i += 2)
        {
            const char name = actions[i + 1];
            switch (actions[i])
            {
            case '+':
                UpdateRegistryAdd(Probe(name));
                break;
            case '-':
                UpdateRegistryRemove(Probe(name));
                break;
            // Any other character destroys; the scenarios write it as 'x'.
            default:
                Destroy(name);
                break;
            }
        }
    }
};

TEST_P(UpdateRegistryDuringUpdateTest, ChangesTakeEffectSafely)
{
    Register("ABC");
    // The order is A, B, C, so A has already been called and C is still to come when B acts. The
    // action is used up in the first pass, so the second shows the settled order.
    Probe('B')->m_OnUpdate = [this] { Perform(GetParam().pszActions); };
    EXPECT_EQ(Pass(), GetParam().pszFirstPass);
    EXPECT_FALSE(GetUpdateRegistry()->IsUpdating());
    EXPECT_EQ(Pass(), GetParam().pszSecondPass);
}

// A new object added during a pass is reached in that pass ("+D" gives "ABCD"), but one removed
// and added again waits for the next. With "-C+C" the first pass is "AB" and the second "ABC". An
// object added again goes to the end: "-B+B" turns the order into "ACB".
INSTANTIATE_TEST_SUITE_P(Scenarios, UpdateRegistryDuringUpdateTest,
                         ::testing::Values(SScenario{"RemoveSelf", "-B", "ABC", "AC"},
                                           SScenario{"RemoveOneAlreadyCalled", "-A", "ABC", "BC"},
                                           SScenario{"RemoveOneBeforeItsTurn", "-C", "AB", "AB"},
                                           SScenario{"AddNewOneReachedInThisPass", "+D", "ABCD", "ABCD"},
                                           SScenario{"DestroyOneBeforeItsTurn", "xC", "AB", "AB"},
                                           SScenario{"DestroyOneAlreadyCalled", "xA", "ABC", "BC"},
                                           SScenario{"RemoveThenDestroy", "-CxC", "AB", "AB"},
                                           SScenario{"RemoveSelfAndAddAgain", "-B+B", "ABC", "ACB"},
                                           SScenario{"RemoveAndAddAgainBeforeItsTurn", "-C+C", "AB", "ABC"},
                                           SScenario{"RemoveAddAndDestroy", "-C+CxC", "AB", "AB"}),
                         [](const auto& testCase) { return std::string(testCase.param.pszName); });

TEST_F(UpdateRegistryTest, ReAddedObjectIsRegisteredOnceAfterThePass)
{
    Register("AB");
    Probe('A')->m_OnUpdate = [this]
    {
        UpdateRegistryRemove(Probe('A'));
        UpdateRegistryAdd(Probe('A'));
    };
    Pass();
    EXPECT_TRUE(Probe('A')->IsRegistered());
    // One Remove must be enough. Had the re-adding left two entries, A would show up again in the
    // next pass.
    UpdateRegistryRemove(Probe('A'));
    EXPECT_EQ(Pass(), "B");
}

TEST_F(UpdateRegistryTest, DestroyingTheRegistryReleasesItsObjects)
{
    Register("AB");
    CUpdateRegistry* registry = GetUpdateRegistry();
    // Creating again succeeds and keeps the existing registry, as the unchanged pointer shows.
    EXPECT_TRUE(UpdateRegistryCreate());
    EXPECT_EQ(GetUpdateRegistry(), registry);

    UpdateRegistryDestroy();
    EXPECT_EQ(GetUpdateRegistry(), nullptr);
    EXPECT_FALSE(Probe('A')->IsRegistered());
    UpdateRegistryAdd(Probe('C')); // ignored without a registry
    EXPECT_FALSE(Probe('C')->IsRegistered());
    // B was registered in the old registry, so its destructor runs here with no registry to leave.
    Destroy('B');

    // A new registry takes the released objects again.
    ASSERT_TRUE(UpdateRegistryCreate());
    Register("AC");
    EXPECT_EQ(Pass(), "AC");
}

TEST_F(UpdateRegistryTest, SetUpdateActiveSwitchesOnlyOnChange)
{
    bool active = false;
    // The flag belongs to the caller and records its own last choice. The registry is touched when
    // the flag differs from the wanted state, and the flag is then updated.
    SetUpdateActive(Probe('A'), active, true);
    EXPECT_TRUE(active);
    EXPECT_EQ(Pass(), "A");

    // Off while already off: the registration made elsewhere stays.
    bool other = false;
    Register("B");
    SetUpdateActive(Probe('B'), other, false);
    EXPECT_EQ(Pass(), "AB");

    SetUpdateActive(Probe('A'), active, false);
    EXPECT_FALSE(active);
    EXPECT_EQ(Pass(), "B");
}
} // namespace
