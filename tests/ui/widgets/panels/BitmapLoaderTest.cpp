// The bitmap loader: pictures by name, their activity while the loader is hidden, the random pick, and the
// loading screen's picture.
#include "../WidgetFixture.h"
#include "platform/CrtRand.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/LoadingScreenControls.h"
#include "ui/widgets/panels/UIC_CargadorBitmaps.h"

#include <fstream>
#include <string>

namespace
{
// Drives a picture loader against small .sb files written to a temporary folder for each test.
// SetUp lays down the files, MakeLoader builds a loader from a parameter block and records whether
// it started, and the tests then load pictures by name or at random and look at them through
// FindBitmap. The last test reaches a loader through the loading screen's controls instead, so it
// writes its own two files.
class BitmapLoaderTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // Each stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a loader reads it. ROTO has no .FILE and serves as the picture that
        // cannot start; TRES starts hidden. The random test repeats this order of names.
        std::ofstream(m_Dir.Path() / "pics.sb") << ".UNO [ .FILE \"pic.png\" .SX 10 .SY 10 ]\n"
                                                   ".DOS [ .FILE \"pic.png\" .X 5 .SX 20 .SY 10 ]\n"
                                                   ".TRES [ .FILE \"pic.png\" .ACTIVO FALSE .SX 30 .SY 10 ]\n"
                                                   ".ROTO [ .SX 30 ]\n";
        std::ofstream(m_Dir.Path() / "empty.sb") << "# no pictures\n";
    }
    CUIC_CargadorBitmaps* MakeLoader(const std::string& block)
    {
        return Make<CUIC_CargadorBitmaps>("UIC_CARGADORBITMAPS", block, &m_bStarted);
    }
    static bool Shown(const CUIC_CargadorBitmaps& loader, const char* name)
    {
        // A picture that is not loaded also counts as not shown, so the tests assert the load
        // before they expect false here.
        const CUIC_Bitmap* pBitmap = loader.FindBitmap(StrHandle(name));
        return pBitmap != nullptr && pBitmap->IsActive();
    }
    bool m_bStarted = false;
};

TEST_F(BitmapLoaderTest, LoadsByNameOnce)
{
    auto* pLoader = MakeLoader(".BITMAPS_FILE \"pics.sb\"");
    ASSERT_TRUE(m_bStarted);
    // Set before the first load, because the picture is expected to carry the loader's identifier.
    pLoader->m_uFliID = FourCC("BMLO");
    ASSERT_TRUE(pLoader->LoadBitmap(StrHandle("UNO")));
    EXPECT_FALSE(pLoader->LoadBitmap(StrHandle("UNO")));
    EXPECT_EQ(pLoader->GetBitmaps().size(), 1u);
    EXPECT_FALSE(pLoader->LoadBitmap(StrHandle("NADA")));
    EXPECT_FALSE(pLoader->LoadBitmap(StrHandle("ROTO"))) << "its picture does not start";
    // Neither the repeated name, the unknown one nor the broken picture leaves an entry behind.
    EXPECT_EQ(pLoader->GetBitmaps().size(), 1u);
    EXPECT_TRUE(pLoader->HasBitmap(StrHandle("UNO")));
    EXPECT_FALSE(pLoader->HasBitmap(StrHandle("ROTO")));
    const CUIC_Bitmap* pBitmap = pLoader->FindBitmap(StrHandle("UNO"));
    EXPECT_EQ(pBitmap->m_uFliID, FourCC("BMLO"));
    EXPECT_EQ(pBitmap->GetReceiver().pUIC, pLoader);
}

TEST_F(BitmapLoaderTest, WithoutItsFileTheLoaderFails)
{
    MakeLoader(".X 3");
    EXPECT_FALSE(m_bStarted);
}

TEST_F(BitmapLoaderTest, PicturesFollowTheLoadersActivity)
{
    auto* pLoader = MakeLoader(".BITMAPS_FILE \"pics.sb\"");
    ASSERT_TRUE(pLoader->LoadBitmap(StrHandle("UNO")));
    ASSERT_TRUE(pLoader->LoadBitmap(StrHandle("TRES")));
    pLoader->SetActive(false);
    EXPECT_FALSE(Shown(*pLoader, "UNO"));
    // Loaded while hidden: hidden now, shown with the loader.
    ASSERT_TRUE(pLoader->LoadBitmap(StrHandle("DOS")));
    EXPECT_FALSE(Shown(*pLoader, "DOS"));
    // A hidden loader shows nothing on request.
    pLoader->ShowBitmap(StrHandle("TRES"), true);
    EXPECT_FALSE(Shown(*pLoader, "TRES"));
    pLoader->SetActive(true);
    EXPECT_TRUE(Shown(*pLoader, "UNO"));
    EXPECT_TRUE(Shown(*pLoader, "DOS"));
    // The request made while the loader was hidden is dropped, not kept for later: TRES comes back
    // with its own .ACTIVO FALSE.
    EXPECT_FALSE(Shown(*pLoader, "TRES")) << "it was hidden before";
    pLoader->ShowBitmap(StrHandle("TRES"), true);
    EXPECT_TRUE(Shown(*pLoader, "TRES"));
}

TEST_F(BitmapLoaderTest, LayerAndPriorityReachEveryPicture)
{
    auto* pLoader = MakeLoader(".BITMAPS_FILE \"pics.sb\"");
    ASSERT_TRUE(pLoader->LoadBitmap(StrHandle("UNO")));
    pLoader->SetLayer(5);
    // Loaded after SetLayer, so the loader has to remember the layer for later pictures as well as
    // pass it to those it holds.
    ASSERT_TRUE(pLoader->LoadBitmap(StrHandle("DOS")));
    EXPECT_EQ(pLoader->FindBitmap(StrHandle("UNO"))->GetLayer(), 5);
    EXPECT_EQ(pLoader->FindBitmap(StrHandle("DOS"))->GetLayer(), 5);
    pLoader->SetPriority(9);
    EXPECT_EQ(pLoader->FindBitmap(StrHandle("DOS"))->GetSprite()->GetPriority(), 9);
    pLoader->Suspend();
    EXPECT_TRUE(pLoader->FindBitmap(StrHandle("UNO"))->IsSuspended());
    pLoader->Resume();
    EXPECT_FALSE(pLoader->FindBitmap(StrHandle("UNO"))->IsSuspended());
    pLoader->RemoveAll();
    EXPECT_TRUE(pLoader->GetBitmaps().empty());
}

TEST_F(BitmapLoaderTest, RandomPictureFollowsTheRuntimeSequence)
{
    auto* pLoader = MakeLoader(".BITMAPS_FILE \"pics.sb\"");
    // Draws once from a known seed, then seeds again, so that the loader's own draw repeats iDraw.
    // This holds only while the loader takes exactly one number per pick.
    platform::CrtSrand(7);
    const int iDraw = platform::CrtRand();
    platform::CrtSrand(7);
    StrHandle hName;
    const char* const names[] = {"UNO", "DOS", "TRES", "ROTO"};
    const bool bLoaded = pLoader->LoadRandomBitmap(&hName);
    // Scales the draw to an index from 0 to 3: 8191 gives 32764 / 32768 = 0, UNO, and 8192 gives
    // 1, DOS. The names must stay in the order of pics.sb.
    const char* pszExpected = names[4 * iDraw / 32768];
    // A pick of ROTO is a valid outcome: the load fails and no second name is tried.
    EXPECT_EQ(bLoaded, std::string(pszExpected) != "ROTO");
    if (bLoaded)
    {
        EXPECT_STREQ(hName.Text(), pszExpected);
        EXPECT_TRUE(pLoader->HasBitmap(StrHandle(pszExpected)));
    }

    auto* pEmpty = MakeLoader(".BITMAPS_FILE \"empty.sb\"");
    EXPECT_FALSE(pEmpty->LoadRandomBitmap(&hName));
    auto* pMissing = MakeLoader(".BITMAPS_FILE \"missing.sb\"");
    EXPECT_FALSE(pMissing->LoadRandomBitmap(nullptr));
}

TEST_F(BitmapLoaderTest, TheLoadingScreenShowsOneListedPicture)
{
    std::ofstream(m_Dir.Path() / "loading.sb")
        << "[ .TIPO \"UIC_CARGADORBITMAPS\" .ID 'BMLO' .PARAMS [ .BITMAPS_FILE \"three.sb\" ] ]\n";
    std::ofstream(m_Dir.Path() / "three.sb") << ".A [ .FILE \"pic.png\" ] .B [ .FILE \"pic.png\" ] "
                                                ".C [ .FILE \"pic.png\" ]\n";
    auto* pOwner = new CUIC(nullptr);
    CLoadingScreenControls controls;
    ASSERT_TRUE(controls.Init(pOwner));
    ASSERT_TRUE(controls.CreateFromFile(StrHandle("loading.sb")));
    // Set before any picture exists; the one picked later must still end up on layer 3.
    controls.SetLayer(3);
    StrHandle hName;
    // All three entries can start, so the call must succeed whatever the draw, and no seed is
    // needed.
    ASSERT_TRUE(controls.ShowRandomPicture(hName));
    const std::string name = hName.Text();
    EXPECT_TRUE(name == "A" || name == "B" || name == "C") << name;
    auto* pLoader = dynamic_cast<CUIC_CargadorBitmaps*>(controls.GetFactory().GetControl(FourCC("BMLO")));
    ASSERT_NE(pLoader, nullptr);
    EXPECT_EQ(pLoader->FindBitmap(hName)->GetLayer(), 3);

    // Initialised but given no control file, so there is no loader to pick from.
    CLoadingScreenControls without;
    ASSERT_TRUE(without.Init(pOwner));
    EXPECT_FALSE(without.ShowRandomPicture(hName));
}
} // namespace
