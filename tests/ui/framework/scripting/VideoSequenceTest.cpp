// The scripted video sequence: videos by identifier, captions on the floating-text viewer, the modal key
// release that ends it, video ends reported to the script, and deactivation.
#include "../../UIFixture.h"
#include "core/script/ScriptHost.h"
#include "support/LogCapture.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/scripting/UIC_VideoSecuencia.h"

#include <cstdio>

namespace
{
// Runs a scripted video sequence against fakes: a video source that judges files by name, a
// caption viewer that logs lines of text, and a recorder that is both the sequence's parent
// process and its message receiver. SetUp writes the Lua script, builds the sequence from its
// block and finds the caption viewer the block created. A test then activates the sequence, which
// runs the script's start function, calls further script functions through the script host, and
// steps the process tree so that deferred work happens. Results are read back from the recorded
// messages, the caption lines and the script's globals.
class CSeqVideos final : public IUIVideoSource
{
public:
    // Accepts a video by its name alone, so no file has to exist. An accepted video has 30 frames
    // at 10 per second and thus lasts 3 seconds; "five.mp4" is refused, which makes video 5 the
    // one that cannot play.
    bool Probe(const StrHandle& hFile, uint32_t& uFrames, float& fRate) override
    {
        if (std::string(hFile.Text()).find(".avi") == std::string::npos)
            return false;
        uFrames = 30;
        fRate = 10.0f;
        return true;
    }
};

/// A caption viewer that records each caption as "text colour show fade-in fade-out".
class CSeqCaptions final : public CUIC, public IVisorTextoEmergente
{
public:
    explicit CSeqCaptions(CProc* pParent) : CUIC(pParent) {}
    // The font appears as " @name" between text and colour, and only when one is passed, as in "F
    // @font.fnt FF00FF00 1000 0 0". The last two arguments are not recorded, so no test notices a
    // change in them.
    void AddText(const StrHandle& hText, uint32_t uColour, const StrHandle* phFont, uint32_t uShowMs,
                 uint32_t uFadeInMs, uint32_t uFadeOutMs, uint32_t, uint32_t) override
    {
        // The longest result is 9 characters for the colour and 11 for each of the three numbers,
        // 42 in all, so nothing is cut off.
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, " %08X %u %u %u", uColour, uShowMs, uFadeInMs, uFadeOutMs);
        m_Lines.push_back(std::string(hText.Text()) +
                          (phFont != nullptr ? std::string(" @") + phFont->Text() : "") + buffer);
    }
    void ClearLines() override { m_Lines.clear(); }
    std::vector<std::string> m_Lines;
};

/// Keeps the numbers of the messages its child sends.
class CSeqRecorder final : public CUIC
{
public:
    explicit CSeqRecorder(CProc* pParent) : CUIC(pParent) {}
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg.uMsg); }
    std::vector<uint32_t> m_Msgs;
};

// Videos 1 and 3 can play, 4 has no PARAMS, and 5 names a file the fake source refuses. The
// control's type name must match the creator registered in SetUp.
const char* const kSequenceBlock = R"(
.SCRIPT_SECUENCIA "seq.lua"
.MODAL TRUE
.VIDEOS [
    [ .ID 1 .PARAMS [ .FILE "one.avi" ] ]
    [ .ID 3 .PARAMS [ .FILE "three.avi" ] ]
    [ .ID 4 ]
    [ .ID 5 .PARAMS [ .FILE "five.mp4" ] ]
]
.CONTROLES [ [ .TIPO "UI_VISOR_TEXTO_EMERGENTE" .ID 'VTEM' .PARAMS [ ] ] ]
)";

// The start function leaves one video playing, one caption shown and one event waiting, and the
// tests count on exactly these. The global "ended" starts at 0, which is no video's identifier, so
// a reported end can be told from none.
const char* const kSequenceScript = R"(
ended = 0
function inicia_secuencia()
    reproduce_video(1)
    reproduce_texto_completo("KEY", 3, 255, 0, 0, 0.5, 1)
    on_event("never", tipo_mensaje_generico, 9)
end
function on_video_end(id) ended = id end
function play(id) reproduce_video(id) end
function texts()
    reproduce_texto("0123456789")
    reproduce_texto_tiempo("T", 2)
    reproduce_texto_fuente("F", "font.fnt", 1, 0, 255, 0, 0, 0)
    set_active_ctrl(5, 1)
    return transforma_texto("NO_SUCH_KEY")
end
function twice() finaliza_secuencia() finaliza_secuencia() end
function fade() fade_color(0, 0, 0, 0, 0, 0, 0, 255, 0, 5) end
)";
} // namespace

class VideoSequenceTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_pScene->SetVideoSource(&m_Videos);
        // Must come before Start, which creates the block's controls by type name; the tests need
        // the recording viewer there.
        CObjectFactory::RegisterCreator("UI_VISOR_TEXTO_EMERGENTE", &CreateProcOf<CSeqCaptions>);
        ASSERT_TRUE(CScriptHost::Create());
        // The script is read on activation, not by Start: a later test replaces this file in
        // between and gets the new text.
        m_Dir.Write("seq.lua", kSequenceScript);
        m_pRecorder = static_cast<CSeqRecorder*>(CreateProcOf<CSeqRecorder>(nullptr));
        m_pSequence =
            dynamic_cast<CUIC_VideoSecuencia*>(CObjectFactory::Create("UIC_VIDEOSECUENCIA", m_pRecorder));
        ASSERT_NE(m_pSequence, nullptr);
        m_pSequence->m_uFliID = FourCC("SEQU");
        m_pSequence->SetReceiverControl(m_pRecorder);
        ASSERT_TRUE(m_pSequence->Start(ParseSbText(kSequenceBlock)));
        ASSERT_EQ(m_pSequence->GetControls().size(), 1u);
        m_pCaptions = dynamic_cast<CSeqCaptions*>(m_pSequence->GetControls()[0]);
        ASSERT_NE(m_pCaptions, nullptr);
    }
    void TearDown() override
    {
        CScriptHost::Destroy();
        UIFixture::TearDown();
    }
    // Calls a script function by name, pushing the arguments in the order given, and returns what
    // the script returned.
    VariantList Call(const char* name, std::initializer_list<uint32_t> args = {})
    {
        CScriptHost* pHost = CScriptHost::Get();
        pHost->BeginCall(name);
        for (uint32_t uArg : args)
            pHost->PushArgUInt(uArg);
        VariantList results;
        pHost->CallFunction(results);
        return results;
    }
    // Hands the sequence a key release as if the zone with this identifier had sent it, without
    // going through the input service.
    void Release(uint32_t uSender)
    {
        sUIMsg msg;
        msg.uMsg = MSG_KEY_UP;
        msg.uSender = uSender;
        m_pSequence->OnChildMessage(msg);
    }

    CSeqVideos m_Videos;
    CSeqRecorder* m_pRecorder = nullptr;
    CUIC_VideoSecuencia* m_pSequence = nullptr;
    CSeqCaptions* m_pCaptions = nullptr;
};

TEST_F(VideoSequenceTest, ActivationRunsTheScriptWhichPlaysVideosAndShowsCaptions)
{
    // Start alone plays nothing; the script waits for the activation.
    EXPECT_EQ(m_pSequence->GetCurrentVideo(), nullptr);
    m_pSequence->SetActive(true);
    EXPECT_TRUE(m_pSequence->IsSequenceStarted());
    ASSERT_NE(m_pSequence->GetCurrentVideo(), nullptr);
    EXPECT_EQ(m_pSequence->GetCurrentVideo()->m_uFliID, 1u);
    EXPECT_EQ(m_pRecorder->m_Msgs, (std::vector<uint32_t>{MSG_DLG_MODAL_STARTED}));
    // The script gives seconds and colour parts: 3, 0.5 and 1 become 3000, 500 and 1000 ms, and
    // 255, 0, 0 becomes opaque red.
    EXPECT_EQ(m_pCaptions->m_Lines, (std::vector<std::string>{"KEY FFFF0000 3000 500 1000"}));

    m_pCaptions->m_Lines.clear();
    const VariantList results = Call("texts");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_STREQ(results[0].GetText(), "NO_SUCH_KEY");
    m_pTree->UpdateAll();
    // The plain caption was asked for first but arrives last, so the order of the calls is not the
    // order in the viewer. Without a colour the captions are opaque white.
    EXPECT_EQ(m_pCaptions->m_Lines,
              (std::vector<std::string>{"T FFFFFFFF 2000 500 500", "F @font.fnt FF00FF00 1000 0 0",
                                        "0123456789 FFFFFFFF 500 500 500"}));

    // An unknown identifier also ends the current video: video 1 was playing until here.
    Call("play", {99});
    EXPECT_EQ(m_pSequence->GetCurrentVideo(), nullptr);
    Call("play", {4}); // an entry without PARAMS is not in the table
    EXPECT_EQ(m_pSequence->GetCurrentVideo(), nullptr);
}

TEST_F(VideoSequenceTest, TheEndOfAVideoIsReportedToTheScript)
{
    m_pSequence->SetActive(true);
    Call("play", {3});
    ASSERT_NE(m_pSequence->GetCurrentVideo(), nullptr);
    // 40 steps of 100 ms make 4 seconds, enough to pass the end of the 3-second video.
    for (int i = 0; i < 40; ++i)
    {
        m_iNow += 100;
        m_pTree->UpdateAll();
    }
    EXPECT_STREQ(CScriptHost::Get()->GetGlobalString("ended"), "3");
    EXPECT_EQ(m_pRecorder->m_Msgs.back(), MSG_VIDEO_END);
}

TEST_F(VideoSequenceTest, AKeyReleaseStopsTheScriptAndClosesOnce)
{
    m_pSequence->SetActive(true);
    m_pRecorder->m_Msgs.clear();
    // The one event is the script's on_event call; its disappearance below shows that the script
    // was stopped.
    EXPECT_EQ(m_pSequence->GetSequencer()->GetEventCount(), 1u);
    Release(CUIC_VideoSecuencia::kModalZoneId);
    EXPECT_EQ(m_pRecorder->m_Msgs, (std::vector<uint32_t>{MSG_GAME_CLOSE_DIALOGO}));
    EXPECT_EQ(m_pSequence->GetSequencer()->GetEventCount(), 0u);
    // After the close, neither the script's own ending nor a release from the second zone may send
    // another message.
    Call("twice");
    Release(CUIC_VideoSecuencia::kModalZone2Id);
    EXPECT_EQ(m_pRecorder->m_Msgs, (std::vector<uint32_t>{MSG_GAME_CLOSE_DIALOGO}));
}

TEST_F(VideoSequenceTest, AVideoThatCannotPlayCountsAsEndedInTheNextStep)
{
    m_pSequence->SetActive(true);
    Call("play", {5});
    EXPECT_EQ(m_pSequence->GetCurrentVideo(), nullptr);
    // The end is not reported from inside the play call, so on_video_end does not run while the
    // script is still in play(). It comes with the next update.
    EXPECT_STREQ(CScriptHost::Get()->GetGlobalString("ended"), "0");
    m_pTree->UpdateAll();
    EXPECT_STREQ(CScriptHost::Get()->GetGlobalString("ended"), "5");
}

TEST_F(VideoSequenceTest, GlobalsReachTheScriptThroughTheSequencer)
{
    m_pSequence->SetActive(true);
    // The value comes first and the name second. A number is read back as text.
    m_pSequence->SetScriptGlobal(SVariant(5), "victoria");
    m_pSequence->SetScriptGlobal(SVariant("Ana"), "jugador");
    EXPECT_STREQ(CScriptHost::Get()->GetGlobalString("victoria"), "5");
    EXPECT_STREQ(CScriptHost::Get()->GetGlobalString("jugador"), "Ana");
}

TEST_F(VideoSequenceTest, KillingTheSequenceDuringAFadeFreesItsBitmapOnce)
{
    m_pSequence->SetActive(true);
    Call("fade");
    m_pTree->UpdateAll();
    ASSERT_EQ(m_pSequence->GetSequencer()->GetFades().size(), 1u);
    // Makes sure the fade really holds a bitmap when the kill comes; otherwise the test would pass
    // without reaching the case.
    ASSERT_NE(m_pSequence->GetSequencer()->GetFades().front().m_pBmp, nullptr);
    // The tree frees the bitmap (a child of the sequencer) before it stops the sequencer.
    m_pTree->KillProc(m_pSequence);
    m_pTree->UpdateAll();
    EXPECT_TRUE(m_pRecorder->IsAttached());
}

TEST_F(VideoSequenceTest, TheScriptEndingTwiceClosesOnce)
{
    m_pSequence->SetActive(true);
    // Drops the modal start message, so that the comparison sees only what the ending sends.
    m_pRecorder->m_Msgs.clear();
    Call("twice");
    EXPECT_EQ(m_pRecorder->m_Msgs, (std::vector<uint32_t>{MSG_GAME_CLOSE_DIALOGO}));
}

TEST_F(VideoSequenceTest, DeactivationClearsCaptionsAndStopsTheScript)
{
    m_pSequence->SetActive(true);
    // Without a caption beforehand, the empty list after deactivation would prove nothing.
    ASSERT_FALSE(m_pCaptions->m_Lines.empty());
    m_pSequence->SetActive(false);
    EXPECT_TRUE(m_pCaptions->m_Lines.empty());
    EXPECT_FALSE(m_pSequence->IsSequenceStarted());
    EXPECT_EQ(m_pSequence->GetSequencer()->GetEventCount(), 0u);
}

TEST_F(VideoSequenceTest, AScriptThatCannotLoadEndsTheSequenceInTheNextStep)
{
    const LogCapture log;
    // The parameter list is never closed, so Lua rejects the file when it is loaded.
    m_Dir.Write("seq.lua", "function inicia_secuencia( end");
    m_pSequence->SetActive(true);
    EXPECT_EQ(m_pSequence->GetCurrentVideo(), nullptr);
    EXPECT_TRUE(log.Contains("ERROR EN SCRIPT: "));
    EXPECT_TRUE(log.Contains("video sequence: the script \"seq.lua\" could not be loaded"));
    m_pRecorder->m_Msgs.clear();
    m_pTree->UpdateAll();
    EXPECT_EQ(m_pRecorder->m_Msgs, (std::vector<uint32_t>{MSG_GAME_CLOSE_DIALOGO}));
    // A key released after the end closes nothing more.
    Release(CUIC_VideoSecuencia::kModalZoneId);
    EXPECT_EQ(m_pRecorder->m_Msgs, (std::vector<uint32_t>{MSG_GAME_CLOSE_DIALOGO}));
}
