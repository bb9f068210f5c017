// The information dialogs' common part: where a picture comes from, one picture at a time, the 'EXIT'
// button, closing only the object shown, and what a dialog needs to start.
#include "../ui/PointerFixture.h"
#include "ConflictoFakes.h"
#include "campaign_screens/dialogs/UIC_DlgInfoObjGestion.h"
#include "ui/framework/service/UIMsg.h"

#include <algorithm>
#include <string>

#include "platform/Safeguards.h"

namespace dlg_info_obj
{
// Exercises the base information dialog directly, with an exit button as its one control. The
// fixture writes picture files to a temporary folder and registers texture sizes separately, so
// finding a path and making its picture can fail independently. The tests then follow a dialog
// from Open through LoadImage to Close, counting the bitmaps in its window and the closing sounds
// recorded.
const char* const kBoton = ".FONDO [ .SX 60 .SY 20 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE \"pic.png\" ] ]";

// Makes dialogs under a receptor that records the messages reaching it, which lets a test see
// whether one was passed on.
class DlgInfoObjGestionTest : public PointerFixture
{
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        m_Dir.Write("Info/PARIS.tga", "-");
        m_Dir.Write("Info/sub/LYON.tga", "-");
        // Exists outside Info, so a name such as "../secreto" would reach a real file. It is the
        // folder rule, and not a missing file, that must send it to the default.
        m_Dir.Write("secreto.tga", "-");
        // LYON gets no size because only its path is checked; its picture is not made.
        for (const char* pszFile : {"Info/PARIS.tga", "Info/default.tga"})
            m_Textures.m_Sizes[pszFile] = {64, 64};
        m_pReceptor = new CReceptorConflicto(nullptr);
    }

    // Makes and starts a dialog, giving null if it does not start. The argument replaces the
    // picture record and folder together, so a test can leave either out.
    CUIC_DlgInfoObjGestion* Dialogo(const std::string& extra = ".IMG [ .FILE \"x\" .X 10 .Y 20 .SX 64 .SY 64 ] "
                                                              ".RUTA \"Info/\"")
    {
        auto* p = new CUIC_DlgInfoObjGestion(m_pReceptor);
        p->m_uFliID = FourCC("DLIP");
        p->SetReceiverControl(m_pReceptor);
        const std::string def = ".FONDO [ .FILE \"pic.png\" .X 0 .Y 0 .SX 300 .SY 200 ] .CONTROLES [ [ .TIPO "
                                "\"UIC_BOTONTEXTO\" .ID 'EXIT' .PARAMS [ .TEXT \"x\" " +
                                std::string(kBoton) + " ] ] ] " + extra;
        if (!p->Start(ParseSbText(def)))
        {
            p->Kill();
            return nullptr;
        }
        return p;
    }
    static sUIMsg Mensaje(uint32_t uMsg, const char (&emisor)[5])
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCC(emisor);
        return msg;
    }
    // Counts bitmaps in the window itself, since GetImagen would not reveal an old picture left
    // behind beside the new one.
    size_t Imagenes(const CUIC_DlgInfoObjGestion& d) const
    {
        const auto& ctrls = d.GetVentana()->GetCtrls();
        return static_cast<size_t>(std::count_if(ctrls.begin(), ctrls.end(), [](const auto& c)
                                                 { return dynamic_cast<CUIC_Bitmap*>(c.pCtrl) != nullptr; }));
    }
    // Counts the closing sound, which shows how many times a dialog really closed.
    size_t Cierres() const
    {
        return static_cast<size_t>(std::count(m_Sound.m_Calls.begin(), m_Sound.m_Calls.end(),
                                              "play S_FXSELECCION_CERRAR_INFORMACION"));
    }

    CReceptorConflicto* m_pReceptor = nullptr;
};

TEST_F(DlgInfoObjGestionTest, APictureNameStaysInsideItsFolderAndFallsBackToTheDefault)
{
    // A subfolder is allowed, but a name with "..", a leading slash of either kind or a drive
    // letter gives the default, as do an empty name and a missing file.
    struct
    {
        const char* pszNombre;
        const char* pszRuta;
    } const casos[] = {
        {"PARIS", "Info/PARIS.tga"},         {"sub/LYON", "Info/sub/LYON.tga"},
        {"BERLIN", "Info/default.tga"},      {"", "Info/default.tga"}, // no such file
        {"../secreto", "Info/default.tga"},  {"sub/../../secreto", "Info/default.tga"},
        {"..\\secreto", "Info/default.tga"}, {"/secreto", "Info/default.tga"},
        {"\\secreto", "Info/default.tga"},   {"C:secreto", "Info/default.tga"},
    };
    for (const auto& caso : casos)
    {
        SCOPED_TRACE(caso.pszNombre);
        EXPECT_EQ(RutaImagenInfo("Info/", caso.pszNombre), caso.pszRuta);
    }
}

TEST_F(DlgInfoObjGestionTest, OnePictureAtATimeWhereTheRecordPutsItUntilTheDialogCloses)
{
    CUIC_DlgInfoObjGestion* d = Dialogo();
    ASSERT_NE(d, nullptr);
    d->Open(3, 70);
    EXPECT_TRUE(d->IsActive());
    EXPECT_EQ(d->GetIDJugador(), 3u);
    EXPECT_EQ(d->GetIDObj(), 70u);

    ASSERT_TRUE(d->LoadImage("PARIS"));
    ASSERT_NE(d->GetImagen(), nullptr);
    EXPECT_STREQ(d->GetImagen()->GetParams().hFileName.Text(), "Info/PARIS.tga");
    // 10 and 20 are the .X and .Y of the .IMG record, counted from the dialog's corner.
    EXPECT_EQ(d->GetImagen()->GetX(), d->GetX() + 10);
    EXPECT_EQ(d->GetImagen()->GetY(), d->GetY() + 20);
    // Shown again without closing: the second picture replaces the first.
    ASSERT_TRUE(d->LoadImage("BERLIN"));
    EXPECT_STREQ(d->GetImagen()->GetParams().hFileName.Text(), "Info/default.tga");
    // One bitmap after two loads: PARIS was removed from the window and not just covered.
    EXPECT_EQ(Imagenes(*d), 1u);

    d->Close();
    EXPECT_FALSE(d->IsActive());
    EXPECT_EQ(d->GetImagen(), nullptr);
    EXPECT_EQ(Imagenes(*d), 0u);
    EXPECT_EQ(Cierres(), 1u);
}

TEST_F(DlgInfoObjGestionTest, APictureThatCannotBeMadeLeavesNone)
{
    CUIC_DlgInfoObjGestion* d = Dialogo();
    ASSERT_NE(d, nullptr);
    // The path still resolves to the default picture, but its texture can no longer be made, so
    // LoadImage has nothing to fall back on.
    m_Textures.m_Sizes.erase("Info/default.tga");
    EXPECT_FALSE(d->LoadImage("BERLIN"));
    EXPECT_EQ(d->GetImagen(), nullptr);
    EXPECT_EQ(Imagenes(*d), 0u);
}

TEST_F(DlgInfoObjGestionTest, OnlyTheExitButtonsReleaseClosesAndOnlyTheObjectShownIsClosedByIdentifier)
{
    CUIC_DlgInfoObjGestion* d = Dialogo();
    ASSERT_NE(d, nullptr);
    d->Open(3, 70);
    // Pressing the button must not close the dialog; the release below does.
    sUIMsg pulsado = Mensaje(MSG_GAME_BUTTON_DOWN, "EXIT");
    d->OnChildMessage(pulsado);
    EXPECT_TRUE(d->IsActive());
    EXPECT_TRUE(m_pReceptor->m_Mensajes.empty()); // dropped, not passed on
    sUIMsg soltado = Mensaje(MSG_GAME_BUTTON_RELEASE, "EXIT");
    d->OnChildMessage(soltado);
    EXPECT_FALSE(d->IsActive());
    EXPECT_EQ(Cierres(), 1u);

    d->Open(3, 70);
    // 71 is not the object shown, so the dialog stays open.
    d->CloseIfShowing(71);
    EXPECT_TRUE(d->IsActive());
    d->CloseIfShowing(70);
    EXPECT_FALSE(d->IsActive());
    d->CloseIfShowing(70); // already closed: no second sound
    // One sound from the exit button and one from CloseIfShowing(70); the repeated call adds none.
    EXPECT_EQ(Cierres(), 2u);
}

TEST_F(DlgInfoObjGestionTest, ADialogStartsOnlyWithItsPictureRecordAndFolder)
{
    // Without .IMG the dialog does not start, even though the folder is given.
    EXPECT_EQ(Dialogo(".RUTA \"Info/\""), nullptr);
    EXPECT_EQ(Dialogo(".IMG [ .X 10 ] .RUTA \"Info/\""), nullptr); // a picture record names its file
    EXPECT_EQ(Dialogo(".IMG [ .FILE \"x\" ]"), nullptr);
    // The complete record does start, so the three refusals above come from what each left out.
    EXPECT_NE(Dialogo(), nullptr);
}
} // namespace dlg_info_obj
