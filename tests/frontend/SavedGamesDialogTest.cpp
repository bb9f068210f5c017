// The load and save dialogs over a temporary documents folder: the save folder and file names, the list
// newest first with its rows, information and flag, deleting after the question, loading, and saving as a
// new file or over a listed one.
#include "../ui/UIFixture.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/PartidaGuardada.h"
#include "frontend/menu/DlgCargaPartida.h"
#include "frontend/menu/DlgSalvarPartida.h"
#include "frontend/menu/MenuControls.h"
#include "platform/fs/DocumentsFolder.h"
#include "platform/fs/PathResolver.h"
#include "support/FourCCText.h"
#include "support/LogCapture.h"
#include "support/SampleCampaign.h"
#include "support/SaveGameBytes.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
// Adds nothing to CProc. It is the concrete parent on which SetUp hangs the services, and the
// receiver and every dialog built by Make are created under it.
class CSavesHolder final : public CProc
{
public:
    using CProc::CProc;
};

// Stands where the dialog's owner would be. The dialog passes outward messages here, so an empty
// m_Senders means that it handled everything itself.
class CSavesReceiver final : public CUIC
{
public:
    using CUIC::CUIC;
    // Only the sender is kept, in order of arrival. The message kind and its parameters are
    // dropped, so tests can compare who spoke but not what was said.
    void OnChildMessage(sUIMsg& msg) override { m_Senders.push_back(msg.uSender); }
    std::vector<uint32_t> m_Senders;
};

// One block serves both dialogs. The tests reach the controls by these ids, so renaming one here
// makes the helpers below return empty results instead of failing to compile. MBCB is the box for
// deleting and MBCS the one for saving, while the question before loading uses the common box set
// up in SetUp.
const char* const kDialogBlock = R"(.FONDO [ .FILE "pic.png" .SX 700 .SY 500 ] .POS_BANDERA [ .X 500 .Y 40 ]
    .CONTROLES [
        [ .TIPO "UIC_LISTBOXTEXT" .ID 'LIST' .PARAMS [ .X 20 .Y 40 .SX 400 .SY 300 ] ]
        [ .TIPO "UIC_WRAPTEXT" .ID 'W_IN' .PARAMS [ .X 450 .Y 150 .SX 200 .SY 100 ] ]
        [ .TIPO "UIC_EDITBOX" .ID 'EBSP' .PARAMS [ .X 20 .Y 360 .SX 200 .SY 30 .SIMPLE TRUE .MAX 40 ] ]
        [ .TIPO "UIC_BOTONTEXTO" .ID 'OCPL' .PARAMS [ .TEXT "x" .FONDO [ .X 20 .Y 420 .SX 24 .SY 24 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] .DISABLE [ .FILE "pic.png" ] ] ] ]
        [ .TIPO "UIC_BOTONTEXTO" .ID 'OCPB' .PARAMS [ .TEXT "x" .FONDO [ .X 80 .Y 420 .SX 24 .SY 24 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] .DISABLE [ .FILE "pic.png" ] ] ] ]
        [ .TIPO "UIC_MESSAGEBOX" .ID 'MBCB' .PARAMS [ .FONDO [ .FILE "pic.png" .SX 400 .SY 200 ] .TEXT [ .CENTER [ .YTOPMARGEN 40 ] ]
            .MB_BUTTONS [ .FONDO [ .SX 101 .SY 32 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ] ]
        [ .TIPO "UIC_MESSAGEBOX" .ID 'MBCS' .PARAMS [ .FONDO [ .FILE "pic.png" .SX 400 .SY 200 ] .TEXT [ .CENTER [ .YTOPMARGEN 40 ] ]
            .MB_BUTTONS [ .FONDO [ .SX 101 .SY 32 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ] ]
    ])";

// Month and year are fixed, so saves differ only by day, hour and minute: Fecha(14, 10, 5) is
// listed as "14/03/1806 10:05".
TFileSaveHeader Fecha(int32_t iDia, int32_t iHora, int32_t iMinuto)
{
    TFileSaveHeader fecha;
    fecha.iDia = iDia;
    fecha.iMes = 3;
    fecha.iAno = 1806;
    fecha.iHora = iHora;
    fecha.iMinuto = iMinuto;
    return fecha;
}

class SavedGamesTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_pCampaign = std::make_unique<CSampleCampaign>();
        // Sends the dialogs to a temporary folder, so the tests never touch the saves of whoever
        // runs them.
        platform::SetDocumentsFolder(m_Docs.Path());
        // Only the path is built here. The folder itself appears when WriteBytes runs or when the
        // save dialog first writes, and SavingMakesTheFolderAndAsksBeforeOverwriting depends on it
        // not existing yet.
        m_Folder = m_Docs.Path() / "Corvessa Savegames";
        m_Textures.m_Sizes["Game/UI/Comun/DummyCursor.tga"] = {4, 16};
        // The common box reads its look from a file by name, so the definition has to be on disk
        // before Init runs.
        std::ofstream(m_Dir.Path() / "mb.sb")
            << R"(.MB_NORMAL [ .FONDO [ .FILE "pic.png" .SX 400 .SY 200 ] .TEXT [ .CENTER [ .YTOPMARGEN 40 ] ] ])";
        ASSERT_TRUE(m_Box.Init(StrHandle("mb.sb")));
        // The two flags differ by one unit of width, 60 for the default and 61 for JUG_PRUSIA.
        // That lets a test tell from GetWidth alone which style the dialog picked.
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "JUG_DEFAULT" .PARAMS [ .FILE "pic.png" .SX 60 .SY 40 ] ]
            [ .KEY "JUG_PRUSIA" .PARAMS [ .FILE "pic.png" .SX 61 .SY 40 ] ])"),
                                   UI_STYLE_BITMAP));
        RegisterMainMenuControls();
        m_pHolder = CreateProcOf<CSavesHolder>(nullptr);
        const CCampaignDefs& defs = m_pCampaign->m_Defs;
        // The services are the fixture's own members. A test can therefore set a flag in m_Estado
        // or read m_Arranque directly and be looking at the same object as the dialog.
        m_pTree->AddServiceTo<CEstadoJuego>(m_pHolder, &m_Estado);
        m_pTree->AddServiceTo<svcDatosArranque>(m_pHolder, &m_Arranque);
        m_pTree->AddServiceTo<svcGestorModos>(m_pHolder, &m_Modos);
        m_pTree->AddServiceTo<svcCommonMB>(m_pHolder, &m_Box);
        // The campaign hands out its definitions as const, while a service is registered through a
        // non-const pointer. The cast only bridges that difference.
        m_pTree->AddServiceTo<svcDefJugadores>(m_pHolder, const_cast<svcDefJugadores*>(&defs.GetDefJugadores()));
        m_pTree->AddServiceTo<svcIdxDefsConverter>(
            m_pHolder, const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
        m_pReceiver = static_cast<CSavesReceiver*>(CreateProcOf<CSavesReceiver>(m_pHolder));
    }
    void TearDown() override
    {
        // The base goes first, while the campaign still exists, because the services registered in
        // SetUp point into its definitions. The folder override and the cached paths are then
        // dropped so that the next test cannot resolve names to this test's folder.
        UIFixture::TearDown();
        platform::SetDocumentsFolder({});
        platform::InvalidatePathCache();
        m_pCampaign.reset();
    }
    // Builds and starts a dialog from its factory key. It returns null when the key does not yield
    // a T or when Start fails, so callers assert on the result before using it.
    template <class T> T* Make(const char* pszKey)
    {
        auto* pDialog = dynamic_cast<T*>(CObjectFactory::Create(pszKey, m_pHolder));
        if (pDialog == nullptr)
            return nullptr;
        pDialog->m_uFliID = FourCC("DLGP");
        pDialog->SetReceiverControl(m_pReceiver);
        if (pDialog->Start(ParseSbText(kDialogBlock)))
            return pDialog;
        // A failed Start explains itself only in the log, so each captured line becomes a test
        // failure and the cause shows in the report.
        for (const std::string& line : m_Log.Lines())
            ADD_FAILURE() << line;
        return nullptr;
    }
    /// A save of an empty campaign with that date, its header naming the player definition.
    void WriteSave(const char* pszName, const TFileSaveHeader& fecha, uint32_t uIdxJugador = 0)
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(EscribirPartida(CEstadoJuego(), fecha, bytes));
        std::vector<SChunkBytes> chunks = SepararChunks(bytes);
        ASSERT_FALSE(chunks.empty());
        // The index is four bytes at offset 28, so the first chunk needs at least 28 + 4 = 32
        // bytes for the copy below to stay inside it.
        ASSERT_GE(chunks[0].contenido.size(), 32u);
        std::memcpy(chunks[0].contenido.data() + 28, &uIdxJugador, 4); // after the version and the date
        WriteBytes(pszName, UnirChunks(chunks));
    }
    // Writes the bytes as given, with no check that they form a save, so it also serves for broken
    // files and files of other kinds.
    void WriteBytes(const char* pszName, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(m_Folder);
        std::ofstream out(m_Folder / pszName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Path lookups are cached. Without this, a folder or file created after an earlier lookup
        // could still be taken as absent.
        platform::InvalidatePathCache();
    }
    // Gives the row texts from top to bottom. A missing list also gives an empty result, so a
    // check for no rows says nothing about whether the control exists.
    static std::vector<std::string> Rows(const CUIC_Dialogo& dialog)
    {
        std::vector<std::string> rows;
        const auto* pList = dynamic_cast<const CUIC_ListBoxText*>(dialog.GetControl(FourCC("LIST")));
        for (int32_t i = 0; pList != nullptr && i < pList->GetLineCount(); ++i)
            rows.push_back(static_cast<const iListBoxText*>(pList->GetItem(i))->hText.Text());
        return rows;
    }
    // Empty means that nothing is shown at all. That differs from ", ", which the dialog shows
    // when a save is selected but its player cannot be found.
    static std::string Info(const CUIC_Dialogo& dialog)
    {
        const auto* pInfo = dynamic_cast<const CUIC_WrapText*>(dialog.GetControl(FourCC("W_IN")));
        return pInfo != nullptr && pInfo->GetLineCount() > 0 && pInfo->GetRawText() ? pInfo->GetRawText().Text()
                                                                                    : "";
    }
    // A disabled button is a suspended one. A missing control also counts as disabled, so only a
    // true result proves that the button is there.
    static bool Enabled(const CUIC_Dialogo& dialog, const char* pszId)
    {
        const CUIC* pButton = dialog.GetControl(FourCCOf(pszId));
        return pButton != nullptr && !pButton->IsSuspended();
    }
    // Hands the dialog a message as if the named child had sent it, with no mouse or window events
    // involved. For a closing box, uParam carries the button that was chosen.
    static void Send(CUIC* pDialog, uint32_t uMsg, const char* pszSender, uint32_t uParam = 0)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCCOf(pszSender);
        msg.Param(1) = uParam;
        pDialog->OnChildMessage(msg);
    }
    // Returns one of the dialog's own boxes only while it is active, so a non-null result means
    // that the question is open.
    static const CUIC_MessageBox* OwnBox(const CUIC_Dialogo& dialog, const char* pszId)
    {
        const auto* pBox = dynamic_cast<const CUIC_MessageBox*>(dialog.GetControl(FourCCOf(pszId)));
        return pBox != nullptr && pBox->IsActive() ? pBox : nullptr;
    }
    // A null box gives an empty text, so a question that never opened shows up as a failed
    // comparison and not as a crash.
    static std::string BoxText(const CUIC_MessageBox* pBox)
    {
        return pBox != nullptr && pBox->GetInfoText().pWrapText != nullptr
                   ? pBox->GetInfoText().pWrapText->GetRawText().Text()
                   : "";
    }
    // Turns a player key into the index that WriteSave puts in the header.
    uint32_t Jugador(const char* pszKey) const { return m_pCampaign->Idx(pszKey, DEFCTX_JUGADORES); }

    // The services hold pointers into its definitions, so it has to outlive the process tree.
    std::unique_ptr<CSampleCampaign> m_pCampaign;
    TempDir m_Docs;
    std::filesystem::path m_Folder;
    CEstadoJuego m_Estado;
    svcDatosArranque m_Arranque;
    // Built with no base process, so a request to change mode cannot be carried out and leaves a
    // log line instead. The loading test looks for that line.
    svcGestorModos m_Modos{nullptr};
    svcCommonMB m_Box;
    CProc* m_pHolder = nullptr;
    CSavesReceiver* m_pReceiver = nullptr;
    LogCapture m_Log;
};
} // namespace

TEST(SavedGameNames, TheSaveFolderAndThePlainNamesItTakes)
{
    // A separator is added only where the folder lacks one: "C:\Docs" gains a backslash, while
    // "/home/u/" keeps its own slash.
    EXPECT_EQ(CUIC_DlgListaPartidas::RutaSavegames("C:\\Docs"), "C:\\Docs\\Corvessa Savegames\\");
    EXPECT_EQ(CUIC_DlgListaPartidas::RutaSavegames("/home/u/"), "/home/u/Corvessa Savegames\\");
    // Both kinds of slash end the folder part, and the extension is dropped.
    EXPECT_EQ(CUIC_DlgListaPartidas::TituloFichero("/a/b\\Mi partida.sav"), "Mi partida");
    // An empty path means that the name is refused. Only the last extension is replaced, so
    // "dos.puntos.x" becomes "dos.puntos.sav". Refused are names with a slash, a backslash or a
    // colon, names with a control character, and names made only of dots and spaces.
    const std::pair<const char*, const char*> cases[] = {
        {"Austerlitz", "F\\Austerlitz.sav"},
        {"viejo.old", "F\\viejo.sav"},
        {"dos.puntos.x", "F\\dos.puntos.sav"},
        {"..\\fuera", ""},
        {"../fuera", ""},
        {"a/b", ""},
        {"C:fuera", ""},
        {"..", ""},
        {"nombre\x01", ""},
        {" . ", ""},
    };
    for (const auto& [pszName, pszPath] : cases)
        EXPECT_EQ(CUIC_DlgSalvarPartida::RutaDeNombre("F\\", pszName), pszPath) << pszName;
}

TEST_F(SavedGamesTest, TheListIsNewestFirstWithItsInformationAndFlag)
{
    // Jena is written first but is 15 minutes older than Eylau, so the expected order has to come
    // from the header dates. Eylau also tests an upper-case extension and an index, 999, that
    // matches no player.
    WriteSave("Jena.sav", Fecha(14, 10, 5), Jugador("JUG_PRUSIA"));
    WriteSave("Eylau.SAV", Fecha(14, 10, 20), 999);
    // Three bytes are too few for a header, yet the file is still listed. The text file and the
    // folder named like a save, made next, must both stay out of the list.
    WriteBytes("roto.sav", {1, 2, 3});
    WriteBytes("notas.txt", {1, 2, 3});
    std::filesystem::create_directories(m_Folder / "carpeta.sav");
    CUIC_DlgCargaPartida* pDialog = Make<CUIC_DlgCargaPartida>("UIC_DLGCARGARPARTIDA");
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    EXPECT_EQ(Rows(*pDialog), (std::vector<std::string>{"18/07/2004 07:30    roto", "14/03/1806 10:20    Eylau",
                                                        "14/03/1806 10:05    Jena"}))
        << "an unreadable header lists with the default date, which is the newest";
    // Nothing has been clicked yet, so activation itself has chosen the first row and filled in
    // the information and the flag.
    EXPECT_TRUE(Enabled(*pDialog, "OCPL"));
    // The default header names the first player, who has no flag style of his own.
    EXPECT_NE(Info(*pDialog), ", ");
    ASSERT_NE(pDialog->GetBandera(), nullptr);
    EXPECT_EQ(pDialog->GetBandera()->GetWidth(), 60);
    auto* pList = dynamic_cast<CUIC_ListBoxText*>(pDialog->GetControl(FourCC("LIST")));
    ASSERT_NE(pList, nullptr);
    // A header naming no player definition: no name, the default flag.
    pList->Select(1);
    // The information and the flag are refreshed by this message, so the test sends it after
    // moving the selection. Row 1 is Eylau and row 2 is Jena.
    Send(pDialog, CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT, "LIST");
    EXPECT_EQ(Info(*pDialog), ", ");
    ASSERT_NE(pDialog->GetBandera(), nullptr);
    EXPECT_EQ(pDialog->GetBandera()->GetWidth(), 60);
    pList->Select(2);
    Send(pDialog, CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT, "LIST");
    EXPECT_NE(Info(*pDialog), ", ") << "the player's name";
    ASSERT_NE(pDialog->GetBandera(), nullptr);
    EXPECT_EQ(pDialog->GetBandera()->GetWidth(), 61) << "the player's own flag";

    // Closing empties the list and drops the flag, so each opening reads the folder afresh.
    pDialog->SetActive(false);
    EXPECT_TRUE(Rows(*pDialog).empty());
    EXPECT_EQ(pDialog->GetBandera(), nullptr);
}

TEST_F(SavedGamesTest, DeletingAsksFirstAndTheLastOneDisablesTheButtons)
{
    WriteSave("Jena.sav", Fecha(14, 10, 5));
    CUIC_DlgCargaPartida* pDialog = Make<CUIC_DlgCargaPartida>("UIC_DLGCARGARPARTIDA");
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    // No row is picked beforehand, because activation has already selected the only one.
    Send(pDialog, MSG_GAME_BUTTON_RELEASE, "OCPB");
    const CUIC_MessageBox* pBox = OwnBox(*pDialog, "MBCB");
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(BoxText(pBox), "LTEXT_UI_DELETE_GAME_CONFIRMATION");
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "Jena.sav")) << "nothing before the answer";
    // The box's first added button confirms and the next one cancels. Cancel is tried first, so
    // the file is still there for the confirming answer.
    Send(pDialog, MSG_GAME_CLOSE_DIALOGO, "MBCB", CUIC_Dialogo::BUTTON_ADDED_FIRST + 1);
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "Jena.sav")) << "cancel keeps it";
    Send(pDialog, MSG_GAME_CLOSE_DIALOGO, "MBCB", CUIC_Dialogo::BUTTON_ADDED_FIRST);
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "Jena.sav"));
    EXPECT_TRUE(Rows(*pDialog).empty());
    // The keys behind the rows must empty together with the rows, since a leftover key would still
    // name the deleted file.
    EXPECT_TRUE(pDialog->GetClaves().empty());
    EXPECT_EQ(pDialog->GetBandera(), nullptr);
    EXPECT_EQ(Info(*pDialog), "");
    EXPECT_FALSE(Enabled(*pDialog, "OCPL"));
    EXPECT_FALSE(Enabled(*pDialog, "OCPB"));
    EXPECT_TRUE(m_pReceiver->m_Senders.empty()) << "the dialog's own messages stay inside";
}

TEST_F(SavedGamesTest, LoadingAsksUnlessTheTurnWasSaved)
{
    WriteSave("Jena.sav", Fecha(14, 10, 5));
    CUIC_DlgCargaPartida* pDialog = Make<CUIC_DlgCargaPartida>("UIC_DLGCARGARPARTIDA");
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    m_Estado.GetDatosMapa().m_bSaveInActTurn = false;
    Send(pDialog, MSG_GAME_BUTTON_RELEASE, "OCPL");
    // This question opens in the shared box service, not in a box of the dialog, so it is looked
    // for through m_Box.
    ASSERT_NE(m_Box.GetOpenBox(), nullptr);
    EXPECT_EQ(m_Box.GetOpenBox()->m_uFliID, FourCC("MBCC"));
    EXPECT_FALSE(m_Arranque.m_SGameLoading.hFile) << "nothing before the answer";
    Send(pDialog, MSG_GAME_CLOSE_DIALOGO, "MBCC", CUIC_Dialogo::BUTTON_NO);
    EXPECT_FALSE(m_Arranque.m_SGameLoading.hFile);
    Send(pDialog, MSG_GAME_CLOSE_DIALOGO, "MBCC", CUIC_Dialogo::BUTTON_YES);
    ASSERT_TRUE(m_Arranque.m_SGameLoading.hFile);
    // The stored handle holds the game's form of the path, which mixes separators, so it is
    // resolved before being compared with the real file.
    EXPECT_EQ(platform::ResolvePath(m_Arranque.m_SGameLoading.hFile.Text()), m_Folder / "Jena.sav");
    EXPECT_TRUE(m_Log.Contains("no game-mode base proc to switch modes")) << "the switch was asked for";

    // After a save in this turn the load goes ahead at once.
    m_Arranque.m_SGameLoading.hFile = StrHandle();
    m_Estado.GetDatosMapa().m_bSaveInActTurn = true;
    // A double click on a row loads it just as the OCPL button does.
    Send(pDialog, CUIC_ListBox::MSG_GAME_LISTBOX_LINE_DBCLICK, "LIST");
    EXPECT_TRUE(m_Arranque.m_SGameLoading.hFile);
}

TEST_F(SavedGamesTest, SavingMakesTheFolderAndAsksBeforeOverwriting)
{
    CUIC_DlgSalvarPartida* pDialog = Make<CUIC_DlgSalvarPartida>("UIC_DLGSALVARPARTIDA");
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    EXPECT_FALSE(Enabled(*pDialog, "OCPL")) << "nothing listed, nothing typed";
    auto* pName = dynamic_cast<CUIC_EditBox*>(pDialog->GetControl(FourCC("EBSP")));
    ASSERT_NE(pName, nullptr);
    // Starts as false so that the check after saving proves that the save itself set it.
    m_Estado.GetDatosMapa().m_bSaveInActTurn = false;
    // The typed extension is replaced on disk, giving Ulm.sav, while the new row keeps the text as
    // typed.
    pName->SetTextHandle(StrHandle("Ulm.old"));
    Send(pDialog, MSG_EDITBOX_TEXT_CHANGED, "EBSP");
    EXPECT_TRUE(Enabled(*pDialog, "OCPL"));
    Send(pDialog, MSG_GAME_BUTTON_RELEASE, "OCPL");
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder / "Ulm.sav")) << "the folder is made on the first save";
    EXPECT_TRUE(m_Estado.GetDatosMapa().m_bSaveInActTurn);
    EXPECT_EQ(Rows(*pDialog), (std::vector<std::string>{"Ulm.old"})) << "the name as typed";
    // The test never pressed OCPX. The dialog sends that id itself once the file is written, and
    // nothing else reached the receiver.
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("OCPX")})) << "saved: the dialog closes";

}

TEST_F(SavedGamesTest, OverwritingAndBadNames)
{
    WriteSave("Ulm.sav", Fecha(1, 1, 1));
    CUIC_DlgSalvarPartida* pDialog = Make<CUIC_DlgSalvarPartida>("UIC_DLGSALVARPARTIDA");
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    auto* pName = dynamic_cast<CUIC_EditBox*>(pDialog->GetControl(FourCC("EBSP")));
    ASSERT_NE(pName, nullptr);
    // The name has no extension but leads to the same Ulm.sav that is already listed, so the
    // dialog has to ask.
    pName->SetTextHandle(StrHandle("Ulm"));
    Send(pDialog, MSG_GAME_BUTTON_RELEASE, "OCPL");
    EXPECT_EQ(BoxText(OwnBox(*pDialog, "MBCS")), "LTEXT_UI_SAVE_OVERWRITE");
    const auto uOld = std::filesystem::file_size(m_Folder / "Ulm.sav");
    // Cutting the file to one byte makes any write visible: the size stays 1 after a no and
    // returns to uOld after a yes. The sizes match because both the old save and m_Estado are
    // empty campaigns.
    std::filesystem::resize_file(m_Folder / "Ulm.sav", 1);
    Send(pDialog, MSG_GAME_CLOSE_DIALOGO, "MBCS", CUIC_Dialogo::BUTTON_NO);
    EXPECT_EQ(std::filesystem::file_size(m_Folder / "Ulm.sav"), 1u) << "no: nothing written";
    Send(pDialog, MSG_GAME_CLOSE_DIALOGO, "MBCS", CUIC_Dialogo::BUTTON_YES);
    EXPECT_EQ(std::filesystem::file_size(m_Folder / "Ulm.sav"), uOld) << "yes: written over";
    EXPECT_EQ(Rows(*pDialog).size(), 1u) << "no second row for the same file";

    // A name that would leave the save folder saves nothing and says why.
    pName->SetTextHandle(StrHandle("..\\fuera"));
    Send(pDialog, MSG_GAME_BUTTON_RELEASE, "OCPL");
    EXPECT_EQ(BoxText(OwnBox(*pDialog, "MBCS")), "LTEXT_UI_SAVE_NOMBRE_INVALIDO");
    // This is where "..\fuera" would land if it were followed from the save folder.
    EXPECT_FALSE(std::filesystem::exists(m_Docs.Path() / "fuera.sav"));
    EXPECT_EQ(Rows(*pDialog).size(), 1u);
}
