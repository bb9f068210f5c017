// The chat and the player list over a network game of loopback peers: the chat's start keys, lines typed
// and sent to everyone or to one's side, lines shown in the format with their colours, received lines
// checked whole; the player list filled on activation, kept up to date and announcing its changes.
#include "../WidgetFixture.h"
#include "support/NetGameFixture.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/widgets/network/ChatLine.h"
#include "ui/widgets/network/UIC_Chat.h"
#include "ui/widgets/network/UIC_ListaJugRed.h"
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"

#include <string>
#include <vector>

namespace
{
// Names all four children but neither times nor a priority, so the start test can read the
// defaults of those from it. The trailing space lets further keys be appended.
const char* const kChatBlock = R"(.INPUT [ .X 10 .Y 300 .SX 200 .SY 20 ] .INPUT_BANDO [ .X 10 .Y 330 .SX 200 .SY 20 ]
    .OUTPUT [ .X 10 .Y 10 .SX 300 .SY 200 ] .FORMAT "%s: %s" .OUTPUT_EMERGENTE [ .X 400 .Y 10 ] )";

/// Records the messages a control passes on.
class CChatOwner final : public CUIC
{
public:
    explicit CChatOwner(CProc* pParent) : CUIC(pParent) {}
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

// Runs several network peers in one process, one of them current at a time. A test makes a peer
// current before it creates a chat or types for it, and calls Settle() and then Deliver() before
// it reads what the others received.
class ChatFixture : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_Textures.m_Sizes["Game/UI/Comun/DummyCursor.tga"] = {16, 16};
    }
    void TearDown() override
    {
        // The order matters: the controls go while the game still exists, then the current peer is
        // cleared before the game is destroyed, and the base comes last. Tests that start no game
        // have no m_pGame to undo.
        m_pTree->KillAll();
        if (m_pGame)
        {
            m_pGame->ClearCurrent();
            m_pGame.reset();
        }
        WidgetFixture::TearDown();
    }
    /// A chat under a recording owner, made while peer `uPeer` is the current one.
    CUIC_Chat* MakeChat(const std::string& block, uint32_t uPeer = 0)
    {
        if (m_pGame)
            m_pGame->MakeCurrent(uPeer);
        // One owner serves every chat of a test, so its list mixes the messages of all of them.
        if (m_pOwner == nullptr)
            m_pOwner = new CChatOwner(nullptr);
        auto* pChat = dynamic_cast<CUIC_Chat*>(CObjectFactory::Create("UIC_CHAT", m_pOwner));
        if (pChat == nullptr)
            return nullptr;
        pChat->SetReceiverControl(m_pOwner);
        if (!pChat->Start(ParseSbText(block)))
        {
            // A chat that fails to start is killed here, so the caller gets either a started chat
            // or null.
            pChat->Kill();
            return nullptr;
        }
        return pChat;
    }
    // At most three peers, as there are only three names. A failed assertion leaves this function
    // only; the calling test goes on.
    void StartGame(uint32_t uPeers)
    {
        m_pGame = std::make_unique<CNetGameFixture>(uPeers, 0, false);
        ASSERT_TRUE(m_pGame->IsReady());
        for (uint32_t i = 0; i < uPeers; ++i)
        {
            static const char* const kNames[] = {"Ana", "Bea", "Cai"};
            // GetNetPeer() gives the current peer, so without this switch the names would not be
            // spread over the peers.
            m_pGame->MakeCurrent(i);
            GetNetPeer()->SetPlayerName(StrHandle(kNames[i]));
        }
    }
    /// Two frames: what was sent reaches the listeners.
    void Deliver()
    {
        for (int i = 0; i < 2; ++i)
            m_pGame->BeginFrame();
    }
    // The chat must have an output list. An item that is not text becomes "?", which shows up as a
    // mismatch instead of a null access.
    static std::vector<std::string> Lines(const CUIC_Chat& chat)
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < chat.GetOutput()->GetLineCount(); ++i)
        {
            const auto* pItem = dynamic_cast<const iListBoxText*>(chat.GetOutput()->GetItem(i));
            lines.push_back(pItem != nullptr ? pItem->hText.Text() : "?");
        }
        return lines;
    }
    // Stands in for a user who writes and then leaves the box: the text is set directly and the
    // chat is told that the box lost focus. The sender's id tells the chat which of its two boxes
    // it was.
    static void Type(CUIC_Chat& chat, CUIC_EditBox& box, const char* pszText)
    {
        box.SetTextHandle(StrHandle(pszText));
        sUIMsg msg;
        msg.uMsg = MSG_EDITBOX_LOSE_FOCUS;
        msg.uSender = box.m_uFliID;
        chat.OnChildMessage(msg);
    }

    std::unique_ptr<CNetGameFixture> m_pGame;
    CChatOwner* m_pOwner = nullptr;
};

TEST_F(ChatFixture, StartKeysMakeTheChildrenAndThePriority)
{
    EXPECT_EQ(MakeChat(".OUTPUT [ .X 0 .Y 0 .SX 100 .SY 100 ]"), nullptr) << "INPUT is required";
    CUIC_Chat* pFull = MakeChat(kChatBlock);
    ASSERT_NE(pFull, nullptr);
    EXPECT_EQ(pFull->GetInput()->m_uFliID, CUIC_Chat::kIdInput);
    ASSERT_NE(pFull->GetInputBando(), nullptr);
    EXPECT_EQ(pFull->GetInputBando()->m_uFliID, CUIC_Chat::kIdInputBando);
    ASSERT_NE(pFull->GetOutput(), nullptr);
    EXPECT_EQ(pFull->GetOutput()->m_uFliID, CUIC_Chat::kIdOutput);
    ASSERT_NE(pFull->GetOutputEmergente(), nullptr);
    EXPECT_EQ(pFull->GetOutputEmergente()->m_uFliID, CUIC_Chat::kIdOutputEmergente);
    EXPECT_EQ(pFull->GetFormat(), u"%s: %s");
    // The block gives no times and no priority, so these three values are the defaults.
    EXPECT_EQ(pFull->GetLifeTime(), 10000u);
    EXPECT_EQ(pFull->GetFadeTime(), 10000u);
    EXPECT_EQ(pFull->GetPriority(), 200);

    // The priority is held in eight bits. 300 has to stop at 255, where plain truncation would
    // give 300 - 256 = 44; 254 and 255 pass unchanged.
    const struct
    {
        const char* pszKeys;
        uint8_t uPriority;
    } priorities[] = {{".PRIORITY 300", 255}, {".PRIORITY 254", 254}, {".PRIORITY 255", 255}};
    for (const auto& c : priorities)
    {
        // The smallest block that starts, with an input box alone. The children it does not name
        // stay null, as checked below.
        CUIC_Chat* pChat = MakeChat(std::string(".INPUT [ .X 0 .Y 0 .SX 50 .SY 20 ] .LIFE_TIME 3000 ") + c.pszKeys);
        ASSERT_NE(pChat, nullptr) << c.pszKeys;
        EXPECT_EQ(pChat->GetPriority(), c.uPriority) << c.pszKeys;
        EXPECT_EQ(pChat->GetLifeTime(), 3000u);
        EXPECT_EQ(pChat->GetOutput(), nullptr);
        EXPECT_EQ(pChat->GetInputBando(), nullptr);
    }
}

TEST_F(ChatFixture, LinesGoToEveryoneOrToOnesSideAndShowInTheFormat)
{
    StartGame(3);
    // Sides by the players' data blocks: Ana and Cai on side 1, Bea on side 2.
    const uint8_t sides[] = {1, 2, 1};
    // Each peer publishes its own side as one byte of player data, and so has to be current while
    // it does.
    for (uint32_t i = 0; i < 3; ++i)
    {
        m_pGame->MakeCurrent(i);
        ASSERT_TRUE(GetNetPeer()->SetPlayerData(&sides[i], 1));
        m_pGame->GetLockstep(i).SendReady(sides[i]);
    }
    std::vector<CUIC_Chat*> chats;
    for (uint32_t i = 0; i < 3; ++i)
    {
        chats.push_back(MakeChat(kChatBlock, i));
        ASSERT_NE(chats.back(), nullptr);
        chats.back()->SetNetActive(true, true);
        EXPECT_TRUE(chats.back()->IsReceiving());
    }

    // Ana's empty box sends nothing; her line goes to all; her side line only to Cai and herself.
    m_pGame->MakeCurrent(0);
    // The empty line leaves no trace in the lists compared below, so a blank entry would make them
    // differ.
    Type(*chats[0], *chats[0]->GetInput(), "");
    Type(*chats[0], *chats[0]->GetInput(), "hola a todos");
    EXPECT_TRUE(chats[0]->GetInput()->GetEditText().empty()) << "the box empties once sent";
    Type(*chats[0], *chats[0]->GetInputBando(), "solo los mios");
    ASSERT_TRUE(m_pGame->Settle());
    Deliver();
    const std::vector<std::string> both = {"Ana: hola a todos", "Ana: solo los mios"};
    EXPECT_EQ(Lines(*chats[0]), both);
    // Bea is on side 2, so the line for the side never reaches her. The exact list shows that it
    // is missing, not merely late in the order.
    EXPECT_EQ(Lines(*chats[1]), std::vector<std::string>{"Ana: hola a todos"});
    EXPECT_EQ(Lines(*chats[2]), both);

    // The floating lines take the colour of their kind.
    const auto& floating = chats[2]->GetOutputEmergente()->GetLines();
    ASSERT_FALSE(floating.empty());
    std::vector<uint32_t> colours;
    // Entries without a text are skipped. The colours are then searched for in any order, since
    // only their presence matters here.
    for (const auto& line : floating)
        if (line.m_pText != nullptr)
            colours.push_back(line.m_pText->GetTextInfo().defaultColor);
    EXPECT_NE(std::find(colours.begin(), colours.end(), CUIC_Chat::kColourToAll), colours.end());
    EXPECT_NE(std::find(colours.begin(), colours.end(), CUIC_Chat::kColourSide), colours.end());

    // Other messages of the box go on to the owner; an inactive chat shows nothing more.
    sUIMsg gain;
    gain.uMsg = MSG_EDITBOX_GAIN_FOCUS;
    gain.uSender = CUIC_Chat::kIdInput;
    chats[1]->OnChildMessage(gain);
    ASSERT_FALSE(m_pOwner->m_Msgs.empty());
    EXPECT_EQ(m_pOwner->m_Msgs.back().uMsg, static_cast<uint32_t>(MSG_EDITBOX_GAIN_FOCUS));
    // Bea's chat is switched off before Cai speaks. Her list stays at the one line from before,
    // while Ana's gets the new one, so the message did travel.
    chats[1]->SetNetActive(false, false);
    EXPECT_FALSE(chats[1]->IsReceiving());
    m_pGame->MakeCurrent(2);
    chats[2]->SendLine(u"otra", true);
    ASSERT_TRUE(m_pGame->Settle());
    Deliver();
    EXPECT_EQ(Lines(*chats[1]).size(), 1u);
    EXPECT_EQ(Lines(*chats[0]).back(), "Cai: otra");
}

TEST_F(ChatFixture, ANameOrLineIsAnArgumentAndBrokenLinesAreDropped)
{
    StartGame(2);
    m_pGame->MakeCurrent(1);
    // The name holds format directives, and so does the line built below. Both must come out as
    // plain text, because only the chat's own "%s: %s" may be read as a format.
    GetNetPeer()->SetPlayerName(StrHandle("%s%d%n"));
    CUIC_Chat* pChat = MakeChat(kChatBlock, 0);
    ASSERT_NE(pChat, nullptr);
    pChat->SetNetActive(true, false);

    // A well-formed line with directives in it, and broken ones sent raw from the other peer.
    SNetMessage good;
    ASSERT_TRUE(BuildChatLine(u"100%s", true, good));
    std::vector<SNetMessage> broken(5);
    // Each full payload is one byte, a four-byte length with the low byte first, and that many
    // bytes of two-byte characters ending in a zero. In the second case, length 4 covers 'a' and
    // 'b' and leaves no room for the zero.
    const std::vector<std::vector<uint8_t>> payloads = {
        {1},                                 // no block
        {1, 4, 0, 0, 0, 'a', 0, 'b', 0},     // no terminating zero
        {1, 3, 0, 0, 0, 'a', 0, 0},          // odd byte count
        {1, 4, 0, 0, 0, 0, 0, 'b', 0},       // a zero before the end... and none at it
        {1, 2, 0, 0, 0, 0, 0, 9},            // a byte after the block
    };
    for (size_t i = 0; i < payloads.size(); ++i)
        broken[i].Set(1, kChatLineSubtype, payloads[i].data(), static_cast<uint32_t>(payloads[i].size()), 0);
    const uint32_t uAna = m_pGame->GetPeer(0).GetLocalPlayerId();
    const uint32_t uBea = m_pGame->GetPeer(1).GetLocalPlayerId();
    // The broken lines are sent ahead of the good one, so finding just the good one shows that
    // they are dropped without stopping what follows.
    for (const SNetMessage& msg : broken)
        ASSERT_TRUE(m_pGame->Deliver(msg, uBea, uAna));
    ASSERT_TRUE(m_pGame->Deliver(good, uBea, uAna));
    ASSERT_TRUE(m_pGame->Settle());
    Deliver();
    EXPECT_EQ(Lines(*pChat), std::vector<std::string>{"%s%d%n: 100%s"});

    // Too long a line is not built; the longest is.
    SNetMessage msg;
    // Tests both sides of the limit: one character more is refused, and a line of exactly
    // kChatMaxChars is built and read back whole.
    EXPECT_FALSE(BuildChatLine(std::u16string(kChatMaxChars + 1, u'x'), true, msg));
    ASSERT_TRUE(BuildChatLine(std::u16string(kChatMaxChars, u'x'), true, msg));
    // Starts as false so that the true expected below must come from the message. An empty line,
    // tried last, is refused like one that is too long.
    bool bToAll = false;
    std::u16string line;
    ASSERT_TRUE(ReadChatLine(msg, bToAll, line));
    EXPECT_EQ(line.size(), kChatMaxChars);
    EXPECT_TRUE(bToAll);
    EXPECT_FALSE(BuildChatLine(u"", true, msg));
}

// Starts inactive, so the list is filled by the SetActive() call in the test. The ids 'USER' and
// 'KILL' are the ones the test looks the two controls up by.
const char* const kListBlock = R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .ACTIVO FALSE
    .CONTROLES [ [ .TIPO "UIC_LISTBOXTEXT" .ID 'USER' .PARAMS [ .X 10 .Y 10 .SX 200 .SY 200 ] ]
                 [ .TIPO "UIC_BOTONTEXTO" .ID 'KILL' .PARAMS [ .TEXT "Echar" .X 10 .Y 250 ] ] ])";

TEST_F(ChatFixture, ThePlayerListFollowsTheSession)
{
    StartGame(3);
    m_pGame->MakeCurrent(0);
    auto* pOwner = new CChatOwner(nullptr);
    auto* pList = dynamic_cast<CUIC_ListaJugRed*>(CObjectFactory::Create("UIC_LISTAJUGRED", pOwner));
    ASSERT_NE(pList, nullptr);
    pList->SetReceiverControl(pOwner);
    ASSERT_TRUE(pList->Start(ParseSbText(kListBlock)));
    pList->SetActive(true);
    ASSERT_EQ(pList->GetPlayerCount(), 3u);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < 3; ++i)
        names.push_back(std::string(pList->GetPlayerAt(i)->m_Name.begin(), pList->GetPlayerAt(i)->m_Name.end()));
    EXPECT_EQ(names, (std::vector<std::string>{"Ana", "Bea", "Cai"}));
    // Three players have the indices 0 to 2; one past the end gives null.
    EXPECT_EQ(pList->GetPlayerAt(3), nullptr);
    ASSERT_EQ(pOwner->m_Msgs.size(), 1u) << "one announcement for the emptied list";
    EXPECT_EQ(pOwner->m_Msgs[0].uMsg, CUIC_ListaJugRed::MSG_NET_GAME_LISTA_USUARIOS_CHANGED);
    EXPECT_EQ(pOwner->m_Msgs[0].Param(1), 0u);
    CUIC* pKill = pList->GetControl(FourCC("KILL"));
    ASSERT_NE(pKill, nullptr);
    // Nobody is selected yet, so the button is suspended until a line is chosen.
    EXPECT_TRUE(pKill->IsSuspended());

    // A second "created" for a listed player adds nothing but is announced; a departure removes it.
    const uint32_t uBea = m_pGame->GetPeer(1).GetLocalPlayerId();
    const uint32_t uCai = m_pGame->GetPeer(2).GetLocalPlayerId();
    // The message is put straight into Ana's queue, with Bea's id as its four-byte payload. Bea is
    // listed already, which makes it a duplicate.
    auto pCreated = std::make_unique<SNetMessage>();
    uint8_t id[4];
    NetStoreU32(id, uBea);
    pCreated->Set(0, 2, id, 4, 0);
    m_pGame->GetPeer(0).Enqueue(0, std::move(pCreated));
    m_pGame->GetPeer(2).Close();
    ASSERT_TRUE(m_pGame->Settle());
    for (int i = 0; i < 3; ++i)
        m_pGame->GetPeer(0).DispatchMessages();
    // Three players, plus a duplicate that adds nothing, less the one who left, make two. The text
    // list has to agree with the player list.
    EXPECT_EQ(pList->GetPlayerCount(), 2u);
    EXPECT_EQ(pList->GetPlayerAt(1)->m_iClave, static_cast<int32_t>(uBea));
    EXPECT_EQ(dynamic_cast<CUIC_ListBoxText*>(pList->GetControl(FourCC("USER")))->GetLineCount(), 2);
    // The first message is the one from activation. The other two carry the player's id, with 1
    // for created and 0 for gone.
    ASSERT_EQ(pOwner->m_Msgs.size(), 3u);
    EXPECT_EQ(pOwner->m_Msgs[1].Param(1), uBea);
    EXPECT_EQ(pOwner->m_Msgs[1].Param(2), 1u);
    EXPECT_EQ(pOwner->m_Msgs[2].Param(1), uCai);
    EXPECT_EQ(pOwner->m_Msgs[2].Param(2), 0u);

    // The host selecting a line may press "KILL", which finds that player.
    sUIMsg select;
    select.uMsg = CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT;
    select.uSender = FourCC("USER");
    auto* pUsers = dynamic_cast<CUIC_ListBoxText*>(pList->GetControl(FourCC("USER")));
    pUsers->Select(1);
    pList->OnChildMessage(select);
    EXPECT_FALSE(pKill->IsSuspended());
    sUIMsg kill;
    kill.uMsg = MSG_GAME_BUTTON_RELEASE;
    kill.uSender = FourCC("KILL");
    pList->OnChildMessage(kill);
    ASSERT_NE(pList->GetKillTarget(), nullptr);
    EXPECT_EQ(pList->GetKillTarget()->m_iClave, static_cast<int32_t>(uBea));

    // Deactivated while the game still exists, ahead of the teardown.
    pList->SetActive(false);
}
} // namespace
