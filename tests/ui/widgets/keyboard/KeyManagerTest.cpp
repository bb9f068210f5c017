// The key manager over the real input service: key-downs passed on, repeats of held keys after their
// time-out, repeats dropped on deactivation, two keys apart, and a key that cannot start.
#include "../KeyboardFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/widgets/keyboard/UIC_GestorTeclas.h"

#include <vector>

// Checks which key messages of a key manager reach its receiver, by pressing keys, letting steps
// pass and counting the results. AddKeys starts the manager from a text block and drops what the
// start recorded; Down, Up and Step then make input and time, and DownsAndUps reduces what Take
// returns to a pair for one key's id. Since Take empties the record, each look covers only the
// stretch since the one before.
class KeyManagerFixture : public KeyboardFixture
{
protected:
    CUIC_GestorTeclas* AddKeys(const std::string& block)
    {
        auto* pKeys = Add<CUIC_GestorTeclas>("UIC_GESTORTECLAS", block, "GTEC");
        Forget();
        return pKeys;
    }
    /// The messages received since the last look, per kind, from the sender.
    std::pair<int, int> DownsAndUps(uint32_t uSender, const std::vector<SReceived>& received) const
    {
        std::pair<int, int> counts;
        for (const SReceived& one : received)
        {
            if (one.uSender != uSender)
                continue;
            counts.first += one.uMsg == MSG_KEY_DOWN ? 1 : 0;
            counts.second += one.uMsg == MSG_KEY_UP ? 1 : 0;
        }
        return counts;
    }
};

// Time-out and hold are both counted in steps. iDowns is the first key-down plus the repeats,
// steps held minus time-out: 15 held with a time-out of 10 gives 1 + 5 = 6.
struct SRepeatCase
{
    const char* pszCase;
    int iTimeOut;
    uint32_t uStepsHeld;
    int iDowns;
    int iUps;
};

class KeyRepeatTest : public KeyManagerFixture, public ::testing::WithParamInterface<SRepeatCase>
{
};

TEST_P(KeyRepeatTest, AHeldKeyRepeatsAfterItsTimeOut)
{
    const SRepeatCase& c = GetParam();
    ASSERT_NE(AddKeys("[ .ID 'KEYA' .PARAMS [ .TECLA \"KEY_F2\" .EVENTOS [ \"KEYS\" ] .TIMEOUT " +
                      std::to_string(c.iTimeOut) + " ] ]"),
              nullptr);
    Down(kF2);
    Step(c.uStepsHeld);
    Up(kF2);
    // Further steps would bring out a repeat that outlived the release.
    Step(3);
    EXPECT_EQ(DownsAndUps(FourCC("KEYA"), Take()), std::make_pair(c.iDowns, c.iUps));
}

INSTANTIATE_TEST_SUITE_P(
    Repeats, KeyRepeatTest,
    ::testing::Values(SRepeatCase{"WithoutTimeOutDownAndUpOnce", 0, 15, 1, 1},
                      SRepeatCase{"TimeOutTenHeldFifteenStepsGivesOnePlusFive", 10, 15, 6, 0},
                      SRepeatCase{"ReleasedBeforeTheTimeOutNoRepeatAndNoUp", 10, 10, 1, 0},
                      SRepeatCase{"TimeOutOneRepeatsFromTheSecondStep", 1, 4, 4, 0}),
    SCaseNameFromPsz());

TEST_F(KeyManagerFixture, DeactivationDropsTheRepeatAndTheLaterKeyUpGoesOn)
{
    CUIC_GestorTeclas* pKeys =
        AddKeys("[ .ID 'KEYA' .PARAMS [ .TECLA \"KEY_F2\" .EVENTOS [ \"KEYS\" ] .TIMEOUT 2 ] ]");
    ASSERT_NE(pKeys, nullptr);
    Down(kF2);
    Step(4);
    EXPECT_EQ(DownsAndUps(FourCC("KEYA"), Take()), std::make_pair(3, 0));
    pKeys->SetActive(false);
    Step(5);
    EXPECT_TRUE(Take().empty());
    pKeys->SetActive(true);
    Step(5);
    EXPECT_TRUE(Take().empty()) << "the held key starts no repeat of its own";
    // F2 was never released, so the key-up is handed straight to the key's control. It goes on
    // because deactivation dropped the repeat; with one pending it is swallowed, as the zero ups
    // of the repeat cases show.
    pKeys->GetKeys()[0].pKey->NotifyKey(false);
    EXPECT_EQ(DownsAndUps(FourCC("KEYA"), Take()), std::make_pair(0, 1));
    // Suspension drops the repeats too.
    Up(kF2);
    Down(kF2);
    pKeys->Suspend();
    pKeys->Resume();
    // Five steps pass the time-out of 2, so a surviving repeat would give 1 + 3 downs instead of
    // 1.
    Step(5);
    EXPECT_EQ(DownsAndUps(FourCC("KEYA"), Take()), std::make_pair(1, 0));
}

TEST_F(KeyManagerFixture, TwoHeldKeysRepeatEachOnItsOwnTimeOut)
{
    ASSERT_NE(AddKeys("[ .ID 'KEYA' .PARAMS [ .TECLA \"KEY_F2\" .EVENTOS [ \"KEYS\" ] .TIMEOUT 2 ] ] "
                      "[ .ID 'KEYB' .PARAMS [ .TECLA \"KEY_F3\" .EVENTOS [ \"KEYS\" ] .TIMEOUT 4 ] ]"),
              nullptr);
    Down(kF2);
    Step(1);
    Down(kF3);
    // F2 has now been held 7 steps and gives 1 + (7 - 2) = 6 downs; F3, held 6, gives 1 + (6 - 4)
    // = 3.
    Step(6);
    const std::vector<SReceived> received = Take();
    EXPECT_EQ(DownsAndUps(FourCC("KEYA"), received), std::make_pair(6, 0));
    EXPECT_EQ(DownsAndUps(FourCC("KEYB"), received), std::make_pair(3, 0));
    Up(kF2);
    Step(2);
    EXPECT_EQ(DownsAndUps(FourCC("KEYA"), Take()).first, 0);
}

TEST_F(KeyManagerFixture, OnlyKeyMessagesGoOn)
{
    CUIC_GestorTeclas* pKeys = AddKeys("[ .ID 'KEYA' .PARAMS [ .TECLA \"KEY_F2\" .EVENTOS [ \"KEYS\" ] ] ]");
    ASSERT_NE(pKeys, nullptr);
    sUIMsg other;
    other.uMsg = MSG_MOUSE_L_CLICK;
    other.uSender = FourCC("KEYA");
    // The sender is the manager's own key, so only the kind of message can be why it is dropped.
    pKeys->OnChildMessage(other);
    EXPECT_TRUE(Take().empty());
}

TEST_F(KeyManagerFixture, AKeyThatCannotStartFailsTheWholeManager)
{
    EXPECT_EQ(AddKeys("[ .ID 'KEYA' .PARAMS [ .TECLA \"KEY_F2\" .EVENTOS [ \"KEYS\" ] ] ] "
                      "[ .ID 'KEYB' .PARAMS [ .TECLA \"NO_SUCH_KEY\" ] ]"),
              nullptr);
    // KEYA is valid and comes first, so its start must be undone as well when KEYB fails.
    m_pTree->UpdateAll();
    EXPECT_EQ(m_pTree->FindNode(m_pScreen)->FirstChild(), nullptr);
    CUIC* pEmpty = m_pScreen->AddControl(StrHandle("UIC_GESTORTECLAS"), FourCC("GTEC"), CSBNode());
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_FALSE(pEmpty->IsDead()) << "an empty list starts";
}
