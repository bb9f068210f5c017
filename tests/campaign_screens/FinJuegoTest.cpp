// The end of a campaign over a table source and the sample's definitions: the rank a score falls in, the
// hall of fame's registry entries over a temporary hive (their key, values of the wrong kind or size), the
// final scores dialog's rank, lines and highlight across activations, the end window's title, columns and
// buttons by type, and what the buttons of the end dialogs ask of the campaign.
#include "../ui/SampleArtSizes.h"
#include "../ui/UIFixture.h"
#include "FuenteFinJuegoTabla.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/end/SalonFama.h"
#include "campaign_screens/end/UIC_DlgPuntuaciones.h"
#include "campaign_screens/end/UIC_VentanaFinJuegoGestion.h"
#include "core/files/FileSystem.h"
#include "core/runtime/FourCC.h"
#include "core/runtime/RegistryKey.h"
#include "core/text/TextTables.h"
#include "platform/registry/Registry.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace fin_juego_test
{
using pruebas_fin_juego::CFuenteFinTabla;
// The base key holds no trailing separator; ClaveSalonFama adds it before the hall of fame's
// subkey.
const char* const kClave = "Software\\Corvessa";

// The bounds are tried in turn. 1 and 4999 lie strictly inside a rank; 1000 lies strictly inside
// neither, so it goes to rank 0, whose upper bound it equals, not to rank 1, which starts there.
// 9000 is above both and gets the rank with the largest bound, while 0 matches nothing and falls
// back to the first.
TEST(RangoDePuntuacion, StrictBoundsThenTheUpperBoundThenTheLargestElseTheFirst)
{
    const std::vector<SLimitesRango> rangos = {{0, 1000}, {1000, 5000}};
    const struct
    {
        uint32_t uPuntos;
        size_t uRango;
    } casos[] = {{1, 0}, {1000, 0}, {1001, 1}, {4999, 1}, {5000, 1}, {9000, 1}, {0, 0}};
    for (const auto& c : casos)
        EXPECT_EQ(RangoDePuntuacion(rangos, c.uPuntos), c.uRango) << c.uPuntos;
    // Overlapping ranks: the last that holds it; unsorted: above all goes to the largest bound.
    EXPECT_EQ(RangoDePuntuacion({{0, 500}, {100, 300}, {0, 200}}, 150), 2u);
    // 900 is above both ranks and the largest bound, 800, is at index 0, so the answer does not
    // depend on the list being sorted.
    EXPECT_EQ(RangoDePuntuacion({{100, 800}, {0, 100}}, 900), 0u);
    // Without ranks there is no index to give, so the result is empty instead of 0.
    EXPECT_EQ(RangoDePuntuacion({}, 10), std::nullopt);
    EXPECT_EQ(PuntuacionMaxima(rangos), 5000u);
}

class SalonFamaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The string table is brought up only if it is not ready yet, and the test stops here if
        // that fails.
        ASSERT_TRUE(StrHandleTableIsReady() || StrHandleTableInit());
        // From here on the user's hive lives in the temporary folder, so the entries written by a
        // test stay out of the real settings.
        platform::RegistrySetHiveFolders(m_Hive.Path().string(), "");
    }
    void TearDown() override
    {
        // The registry lets go of the folder first; m_Hive is destroyed with the fixture, after
        // TearDown.
        platform::RegistryReset();
        StrHandleTableShutdown();
    }
    /// Writes a raw value under the rank's key in the user's hive.
    static void Valor(uint32_t uRango, const char* pszNombre, platform::DWORD uTipo, const void* pDatos,
                      size_t uTamanyo)
    {
        // The key is built with ClaveSalonFama, as the reader expects it, but the value is written
        // directly because EscribirSalonFama could not produce a wrong type or size. An ASSERT
        // here leaves only this helper, not the calling test.
        CRegistryKey key;
        ASSERT_TRUE(key.Create(platform::HKEY_CURRENT_USER, ClaveSalonFama(kClave, uRango).c_str()));
        ASSERT_EQ(platform::RegSetValueEx(key.GetInnermost(), pszNombre, 0, uTipo,
                                          static_cast<const uint8_t*>(pDatos),
                                          static_cast<platform::DWORD>(uTamanyo)),
                  platform::ERROR_SUCCESS);
    }

    TempDir m_Hive;
};

TEST_F(SalonFamaTest, OneSeparatorBeforeTheHallOfFameAndEntriesReadBack)
{
    EXPECT_EQ(ClaveSalonFama("Software\\Corvessa", 3), "Software\\Corvessa\\Enciclopedia\\3");
    EXPECT_EQ(ClaveSalonFama("Software\\Corvessa\\", 3), "Software\\Corvessa\\Enciclopedia\\3");
    EXPECT_EQ(ClaveSalonFama("", 3), "Enciclopedia\\3");
    // Nothing has been written for this rank yet, so reading gives an empty optional and not an
    // entry with zero points.
    EXPECT_FALSE(LeerSalonFama(kClave, 1));
    ASSERT_TRUE(EscribirSalonFama(kClave, 1, {740, "Napoleon"}));
    const std::optional<SEntradaSalonFama> leida = LeerSalonFama(kClave, 1);
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->uPuntos, 740u);
    EXPECT_EQ(leida->sNombre, "Napoleon");
    // A name too long is cut to what is kept.
    ASSERT_TRUE(EscribirSalonFama(kClave, 2, {5, std::string(400, 'x')}));
    ASSERT_TRUE(LeerSalonFama(kClave, 2));
    EXPECT_EQ(LeerSalonFama(kClave, 2)->sNombre, std::string(kMaxNombreSalonFama, 'x'));
}

TEST_F(SalonFamaTest, ValuesOfTheWrongKindOrSizeCountAsAbsent)
{
    // These four values are the raw bytes behind the table's pointers, so they must outlive the
    // loop below.
    const uint32_t uPuntos = 10;
    const char szNombre[] = "Kutuzov";
    const uint16_t uCorto = 7;
    // 300 characters make 301 bytes with the terminator, more than the reader accepts for a name.
    const std::string largo(300, 'y');
    struct SCaso
    {
        const char* pszCaso;
        platform::DWORD uTipoPuntos;
        const void* pPuntos;
        size_t uTamPuntos;
        platform::DWORD uTipoNombre;
        const void* pNombre;
        size_t uTamNombre;
        // Whether the pair of values should read back as an entry; one bad value is enough to lose
        // both.
        bool bLeida;
    };
    // Each rejected row spoils one value and leaves the other good. "score as text" keeps the
    // right size of 4 bytes so that only its type is wrong. The last row stores 3 bytes of
    // "Kutuzov" with no terminator and must still be read.
    const SCaso casos[] = {
        {"both sound", platform::REG_DWORD, &uPuntos, 4, platform::REG_SZ, szNombre, sizeof szNombre, true},
        {"score as text", platform::REG_SZ, szNombre, 4, platform::REG_SZ, szNombre, sizeof szNombre, false},
        {"short score", platform::REG_BINARY, &uCorto, 2, platform::REG_SZ, szNombre, sizeof szNombre, false},
        {"name as number", platform::REG_DWORD, &uPuntos, 4, platform::REG_DWORD, &uPuntos, 4, false},
        {"name past its room", platform::REG_DWORD, &uPuntos, 4, platform::REG_SZ, largo.c_str(),
         largo.size() + 1, false},
        {"name without terminator", platform::REG_DWORD, &uPuntos, 4, platform::REG_SZ, szNombre, 3, true},
    };
    // The number is raised before each case, giving keys 11 to 16, so no case can read a value
    // left by the one before.
    uint32_t uRango = 10;
    for (const SCaso& c : casos)
    {
        SCOPED_TRACE(c.pszCaso);
        Valor(++uRango, "Puntos", c.uTipoPuntos, c.pPuntos, c.uTamPuntos);
        Valor(uRango, "Nombre", c.uTipoNombre, c.pNombre, c.uTamNombre);
        const std::optional<SEntradaSalonFama> leida = LeerSalonFama(kClave, uRango);
        EXPECT_EQ(leida.has_value(), c.bLeida);
        // A size of 3 occurs only in the row without terminator: the name must end at the stored
        // bytes, "Kut", and not run on into whatever follows.
        if (leida && c.uTamNombre == 3)
            EXPECT_EQ(leida->sNombre, "Kut");
    }
}

// Serves as both parent and receiver of the dialogs under test, so a test can see which closings
// they report and in what order.
class CReceptorFin final : public CUIC
{
public:
    explicit CReceptorFin(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override
    {
        // Param(1) carries the identifier of the button that closed the dialog; other messages are
        // ignored.
        if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
            m_Cierres.push_back(msg.Param(1));
    }
    std::vector<uint32_t> m_Cierres;
};

/// The dialog block of that id in the sample's end interfaces, within the root kept by the caller.
CSBNode BloqueDeLaMuestra(CSBNode& raiz, uint32_t uId)
{
    // Opened as binary so that the parser gets the bytes as they are in the file, with no newline
    // translation.
    std::ifstream in(std::filesystem::path(kSampleDataFolder) / "ui" / "gestion_fin_juego.sb",
                     std::ios::binary);
    raiz = ParseSbText(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    // The search goes two levels down: each top-level entry has its own PARAMS/CONTROLES list, and
    // the dialog is a control in one of them. The first matching ID wins, and what is returned is
    // that control's PARAMS, the block its Start takes.
    for (uint32_t i = 0; i < raiz.GetCount(); ++i)
    {
        const CSBNode controles = raiz.GetChildAt(i).GetChild("PARAMS").GetChild("CONTROLES");
        for (uint32_t j = 0; j < controles.GetCount(); ++j)
            if (static_cast<uint32_t>(controles.GetChildAt(j).GetChild("ID").GetInt(0)) == uId)
                return controles.GetChildAt(j).GetChild("PARAMS");
    }
    // An unknown identifier gives an empty node, not an error.
    return {};
}

class FinJuegoTest : public UIFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down before the text table and the registry,
        // which are released in the reverse of the order used here.
        UIFixture::SetUp();
        RegisterCampaignScreenCreators();
        AddSampleArtSizes(m_Textures, "art.txt", "ui/art/");
        platform::RegistrySetHiveFolders(m_Hive.Path().string(), "");
        ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));
        // Only these formats are loaded. An identifier that is not here, such as
        // LTEXT_UI_FINJUEGO_RANGO_3_DESC, is shown as its own name, and the tests count on that.
        ASSERT_TRUE(TextTableLoadEntries(
            ParseSbText(".ENTRADAS [ [ .LTEXT_UI_FINJUEGO_RANGO_3 \"%s, %d of %d\" ] "
                        "[ .LTEXT_UI_FINJUEGO_RANGO_1 \"%s, %d of %d\" ] "
                        "[ .LTEXT_UI_NEWS_FINAL_ENCABEZAMIENTO_ENCICLOPEDIA \"%d for %s\" ] ]"),
            false));
        m_pReceptor = new CReceptorFin(nullptr);
        // Ownership will pass to the dialog, so the plain pointer is taken first; through it a
        // test can still change scores and read the calls afterwards.
        auto pFuente = std::make_unique<CFuenteFinTabla>();
        m_pFuente = pFuente.get();
        m_pFuenteDueno = std::move(pFuente);
    }
    void TearDown() override
    {
        m_Raiz = CSBNode();
        UIFixture::TearDown();
        TextTableShutdown();
        platform::RegistryReset();
    }
    // Builds a dialog through the factory, as the campaign's screens are registered, and starts it
    // with its block from the sample. It returns null if the factory gives another type or Start
    // fails. It moves the fixture's only source away, so a second call in the same test would hand
    // over an empty pointer.
    template <class T> T* Dialogo(const char* pszId)
    {
        auto* p = dynamic_cast<T*>(CObjectFactory::Create(T::kFactoryKey, m_pReceptor));
        if (p == nullptr)
            return nullptr;
        // Identifier, receiver and source are set before Start, so they are already in place while
        // the dialog builds its controls.
        p->m_uFliID = FourCC4(pszId);
        p->SetReceiverControl(m_pReceptor);
        p->SetFuente(std::move(m_pFuenteDueno));
        return p->Start(BloqueDeLaMuestra(m_Raiz, FourCC4(pszId))) ? p : nullptr;
    }
    static uint32_t FourCC4(const char* p)
    {
        // Exactly four characters are read, so the identifier must have at least that many; the
        // array adds the terminator.
        const char c[5] = {p[0], p[1], p[2], p[3], '\0'};
        return FourCC(c);
    }
    static std::string Texto(const CUIC_Dialogo& d, const char* pszId)
    {
        const auto* p = dynamic_cast<const CUIC_WrapText*>(d.GetControl(FourCC4(pszId)));
        return p != nullptr ? std::string(p->GetRawText().Text()) : "<none>";
    }
    static void Soltar(CUIC_Dialogo& d, const char* pszId)
    {
        // The release is handed straight to the dialog as if its child had sent it, so the button
        // needs neither a mouse position nor to be enabled.
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_RELEASE;
        msg.uSender = FourCC4(pszId);
        d.OnChildMessage(msg);
    }

    TempDir m_Hive;
    // Keeps the parsed interface alive for the node that Dialogo passes to Start.
    CSBNode m_Raiz;
    CReceptorFin* m_pReceptor = nullptr;
    // Does not own the source: it is usable only while m_pFuenteDueno, or the dialog that took it
    // over, is alive.
    CFuenteFinTabla* m_pFuente = nullptr;
    std::unique_ptr<CFuenteFinTabla> m_pFuenteDueno;
};

TEST_F(FinJuegoTest, TheFinalScoresPlaceTheScoreAndKeepEachRanksBest)
{
    // Player 1 is the local player of the table; this replaces its 1234 points before the dialog
    // reads them.
    m_pFuente->m_Puntos[1] = 900;
    auto* p = Dialogo<CUIC_DlgPuntuacionesFinal>("V_EN");
    ASSERT_NE(p, nullptr);
    // The key must be set before activation, since that is when the stored bests are read and a
    // new one is written.
    p->SetClaveRegistro(kClave);
    ASSERT_EQ(p->GetRangos().size(), 3u);
    EXPECT_EQ(p->GetPuntuacionMaxima(), 5000u);
    // Stored beforehand in a rank the score does not reach, to show that activation displays it
    // and leaves it alone.
    ASSERT_TRUE(EscribirSalonFama(kClave, 1, {120, "Blucher"}));
    p->SetActive(true);
    EXPECT_EQ(Texto(*p, "DESC"), "900 for Napoleon");
    EXPECT_EQ(Texto(*p, "DES2"), "LTEXT_UI_FINJUEGO_RANGO_3_DESC");
    EXPECT_EQ(Texto(*p, "RAN3"), "Napoleon, 900 of 5000") << "a new best of the third rank";
    EXPECT_EQ(Texto(*p, "RAN2"), " ") << "nothing stored";
    EXPECT_EQ(Texto(*p, "RAN1"), "Blucher, 120 of 5000") << "another rank's stored best";
    const CUIC* pResalte = p->GetControl(FourCC("BMBR"));
    ASSERT_NE(pResalte, nullptr);
    EXPECT_TRUE(pResalte->IsActive());
    const CUIC* pLinea = p->GetControl(FourCC("RAN3"));
    // The highlight is centred on the line's width: half the line forward and half the highlight
    // back, in whole pixels.
    EXPECT_EQ(pResalte->GetX(), pLinea->GetX() + pLinea->GetWidth() / 2 - pResalte->GetWidth() / 2);
    EXPECT_EQ(pResalte->GetY(), pLinea->GetY());
    ASSERT_NE(p->GetBitmapClasificacion(), nullptr) << "the rank's picture";
    // The new best is already in the registry after activation, without any button being pressed.
    ASSERT_TRUE(LeerSalonFama(kClave, 3));
    EXPECT_EQ(LeerSalonFama(kClave, 3)->uPuntos, 900u);

    // The same score again: the stored best stays (its name changed behind the dialog's back shows).
    p->SetActive(false);
    // Deactivating lets go of the rank's picture; the next activation has to load it again.
    EXPECT_EQ(p->GetBitmapClasificacion(), nullptr);
    // The score equals the stored one, and only a higher score replaces it. The name is made of
    // format marks, so it would corrupt the line, or worse, if it were ever used as the format and
    // not as an argument.
    ASSERT_TRUE(EscribirSalonFama(kClave, 3, {900, "%s%s%n"}));
    p->SetActive(true);
    EXPECT_EQ(Texto(*p, "RAN3"), "%s%s%n, 900 of 5000") << "a stored name is never a format";
    // The highlight marks a new best, not just the rank reached, so it stays off when the score
    // only equals the stored one.
    EXPECT_FALSE(pResalte->IsActive());
    EXPECT_EQ(LeerSalonFama(kClave, 3)->sNombre, "%s%s%n");

    // A higher one replaces it.
    p->SetActive(false);
    m_pFuente->m_Puntos[1] = 950;
    p->SetActive(true);
    EXPECT_EQ(LeerSalonFama(kClave, 3)->uPuntos, 950u);
    EXPECT_TRUE(pResalte->IsActive());
    Soltar(*p, "EXIT");
    // One closing is recorded although the dialog was also deactivated twice above:
    // SetActive(false) reports nothing, only the button does.
    EXPECT_EQ(m_pReceptor->m_Cierres, std::vector<uint32_t>{FourCC("EXIT")});
    EXPECT_FALSE(p->IsActive());
}

TEST_F(FinJuegoTest, RanksWithoutAnIdAreDroppedAndTheLastDecidesTheStart)
{
    // In the first list the entry with id 0 is dropped and the valid last one lets Start succeed.
    // The second has the same entries' fate reversed: one rank is kept, yet Start fails because
    // the last has no id. An empty list is accepted with no ranks.
    for (const auto& [pszRangos, bStart, uRangos] :
         {std::tuple{".RANGOS [ [ .IDRANGO 0 ] [ .IDRANGO 4 .PUNTOS [ .MAX 10 ] ] ]", true, 1u},
          std::tuple{".RANGOS [ [ .IDRANGO 4 ] [ .PUNTOS [ .MAX 10 ] ] ]", false, 1u},
          std::tuple{".RANGOS [ ]", true, 0u}})
    {
        auto* p = dynamic_cast<CUIC_DlgPuntuacionesFinal*>(
            CObjectFactory::Create(CUIC_DlgPuntuacionesFinal::kFactoryKey, m_pReceptor));
        ASSERT_NE(p, nullptr);
        // Each pass builds its own dialog and so needs its own source; the fixture's could be
        // moved only once.
        p->SetFuente(std::make_unique<CFuenteFinTabla>());
        EXPECT_EQ(
            p->Start(ParseSbText(std::string(".FONDO [ .FILE \"pic.png\" .SX 40 .SY 40 ] ") + pszRangos)),
            bStart)
            << pszRangos;
        EXPECT_EQ(p->GetRangos().size(), uRangos) << pszRangos;
    }
}

TEST_F(FinJuegoTest, TheEndWindowFillsItsColumnsAndButtonsByType)
{
    auto* p = Dialogo<CUIC_VentanaFinJuegoGestion>("V_FJ");
    ASSERT_NE(p, nullptr);
    // Without a call to SetTipoDialogo the window is of type 2, the statistics.
    EXPECT_EQ(p->GetTipoDialogo(), 2);
    const CUIC* pNext = p->GetControl(FourCC("NEXT"));
    const CUIC* pExit = p->GetControl(FourCC("EXIT"));
    ASSERT_TRUE(pNext != nullptr && pExit != nullptr);
    struct SCaso
    {
        int32_t iTipo;
        bool bGanado;
        const char* pszTitulo;
        bool bDescripcion;
        bool bNext, bExit;
    };
    // Type 2 shows the statistics with only EXIT, type 0 the victory text with only NEXT, and type
    // 1 the text with both. The titles of 0 and 1 come from the source, where the local player's
    // 1234 points pass the 1000 needed for VICTORIA_TOTAL.
    for (const SCaso& c : {SCaso{2, true, "LTEXT_UI_NEWS_FINAL_ESTADISTICAS", false, false, true},
                           SCaso{0, true, "VICTORIA_TOTAL", true, true, false},
                           SCaso{1, false, "VICTORIA_TOTAL", true, true, true}})
    {
        SCOPED_TRACE(c.iTipo);
        m_pFuente->m_bGanado = c.bGanado;
        // The same window is reused for the three types, so each pass also checks that Mostrar
        // undoes the state of buttons and description left by the previous one.
        p->SetActive(true);
        p->SetTipoDialogo(c.iTipo);
        p->Mostrar();
        EXPECT_EQ(Texto(*p, "TITU"), c.pszTitulo);
        EXPECT_EQ(p->GetControl(FourCC("DESC"))->IsActive(), c.bDescripcion);
        EXPECT_EQ(!pNext->IsSuspended(), c.bNext);
        EXPECT_EQ(!pExit->IsSuspended(), c.bExit);
    }
    EXPECT_EQ(Texto(*p, "DESC"), "VICTORIA_TOTAL_DESC");
    // France in column 1 (player 1), Prussia in column 5 (player 5); Russia has no player.
    EXPECT_EQ(Texto(*p, "C_11"), "10");
    // The digits are the figure and then the column: C_61 is the sixth figure of player 1, 1 * 10
    // + 5 = 15, and C_25 the second of player 5, 5 * 10 + 1 = 51.
    EXPECT_EQ(Texto(*p, "C_61"), "15");
    EXPECT_EQ(Texto(*p, "C_25"), "51");
    EXPECT_EQ(Texto(*p, "C_14"), " ") << "Russia's column left as it was";
    const auto* pBarra = dynamic_cast<const CUIC_BarraPorcentaje*>(p->GetControl(FourCC("BPFR")));
    ASSERT_NE(pBarra, nullptr);
    // The bar gets a tenth of the score with the fraction gone: 1234 gives 123.
    EXPECT_EQ(pBarra->GetValue(), 123u) << "1234 points";

    // Calls made while the window was being filled are dropped, so that only what the buttons ask
    // is compared.
    m_pFuente->m_Llamadas.clear();
    Soltar(*p, "EXIT");
    Soltar(*p, "NEXT");
    // The window is still of type 1 from the last pass. Two releases leave a single call, so only
    // one of the two buttons resumes, while both report their closing.
    EXPECT_EQ(m_pFuente->m_Llamadas, std::vector<std::string>{"reanudar"}) << "type 1: the campaign goes on";
    EXPECT_EQ(m_pReceptor->m_Cierres, (std::vector<uint32_t>{FourCC("EXIT"), FourCC("NEXT")}));
    p->SetTipoDialogo(2);
    Soltar(*p, "EXIT");
    EXPECT_EQ(m_pFuente->m_Llamadas.size(), 1u) << "the statistics resume nothing";
}

TEST_F(FinJuegoTest, TheScoresDialogsButtonsEndOrResumeTheCampaignByType)
{
    auto* p = dynamic_cast<CUIC_DlgPuntuaciones*>(
        CObjectFactory::Create(CUIC_DlgPuntuaciones::kFactoryKey, m_pReceptor));
    ASSERT_NE(p, nullptr);
    p->SetReceiverControl(m_pReceptor);
    p->SetFuente(std::move(m_pFuenteDueno));
    // A background is enough to start: the buttons arrive as messages with an identifier, so the
    // controls themselves are not needed.
    ASSERT_TRUE(p->Start(ParseSbText(".FONDO [ .FILE \"pic.png\" .SX 40 .SY 40 ]")));
    EXPECT_EQ(p->GetTipoDialogo(), 2);
    // EXIT goes to the menu in types 0 and 1, and NEXT resumes only in type 0; the other three
    // pairs ask nothing of the campaign.
    const struct
    {
        int32_t iTipo;
        const char* pszBoton;
        std::vector<std::string> llamadas;
    } casos[] = {{0, "EXIT", {"menu"}},     {1, "EXIT", {"menu"}}, {2, "EXIT", {}},
                 {0, "NEXT", {"reanudar"}}, {1, "NEXT", {}},       {2, "NEXT", {}}};
    for (const auto& c : casos)
    {
        SCOPED_TRACE(std::to_string(c.iTipo) + " " + c.pszBoton);
        // Cleared before activation, so the comparison below also proves that activating and
        // changing type make no call.
        m_pFuente->m_Llamadas.clear();
        // Each button leaves the dialog inactive, even when it asks nothing, so it is activated
        // again for every case.
        p->SetActive(true);
        p->SetTipoDialogo(c.iTipo);
        Soltar(*p, c.pszBoton);
        EXPECT_EQ(m_pFuente->m_Llamadas, c.llamadas);
        EXPECT_FALSE(p->IsActive());
    }
}
} // namespace fin_juego_test
