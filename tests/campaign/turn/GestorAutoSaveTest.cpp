// The auto-save manager in a temporary documents folder: how often it writes, how many it keeps, what it
// deletes, and a write that fails.
#include "campaign/turn/driver/GestorAutoSave.h"

#include "app/options/OpcionesJuego.h"
#include "campaign/turn/driver/GestorCalendario.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "platform/fs/DocumentsFolder.h"
#include "platform/fs/PathResolver.h"
#include "support/LogCapture.h"
#include "support/SampleCampaignState.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

/// The save writer of the test: writes the path given into the file, or fails when told.
std::vector<std::string> g_AutoSaveEscritos;
// Both globals exist because the manager takes the writer as a plain function pointer, which
// cannot carry state. The fixture's constructor resets them for each test.
bool g_bAutoSaveFalla = false;

bool GrabarPrueba(CEstadoJuego& /*estado*/, const StrHandle& hFichero)
{
    // Recorded before the failure check, so the list counts attempts and not just successful
    // writes.
    g_AutoSaveEscritos.emplace_back(hFichero.Text());
    if (g_bAutoSaveFalla)
        return false;
    // The manager builds its path with backslashes, so it is resolved before the stream opens it.
    // The temporary stream closes at the end of the statement, which leaves the file complete
    // before the manager starts deleting old ones.
    std::ofstream(platform::ResolvePath(hFichero.Text())) << hFichero.Text();
    return true;
}

// Drives the manager with real files in two temporary folders: m_Datos holds the calendar and
// texts it reads, m_Docs receives the saves. Turno plays one end of turn, then Lista and Ficheros
// give the two views to compare, the list kept in the game state and the folder on disk.
class GestorAutoSaveTest : public SampleCampaignStateTest
{
protected:
    GestorAutoSaveTest()
    {
        g_AutoSaveEscritos.clear();
        g_bAutoSaveFalla = false;
        m_uHumano = Jugador("JUG_FRANCIA", "JUGADOR_LOCAL_HUMANO");
        // The sample's definition has no name key: the test gives it one.
        auto* pDef = const_cast<sDefJugador*>(
            m_Sample.m_Defs.GetDefJugadores().GetDef(m_Estado.GetJugador(m_uHumano)->uIdxIDDef));
        // This key is also written as an entry of the text file below, and that is how the country
        // becomes "France" in the save's name.
        pDef->hName = StrHandle("LTEXT_AUTOSAVE_FRANCIA");
        std::string meses = ".MESES [\n";
        for (int i = 1; i <= 12; ++i)
            meses += "[ .MES " + std::to_string(i) + " .TEXT \"LTEXT_M" + std::to_string(i) + "\" ]\n";
        // With turns of one month starting at month 1 of 1805, turn n falls in month n, so turn 2
        // is "Feb 1805".
        m_Datos.Write("cal.sb", meses + "] .TURNO [ .MESES 1 ] .FECHA_INICIO [ .ANYO 1805 .MES 1 .TURNO 1 ]");
        m_Datos.Write("texto/AutoSaveTextos.sb", "[ .FILE \"autosave_textos.sb\" ]");
        EscribeTextos(pDef->hName.Text(), "France");
        // The files must exist and their folder must be on the search path before the text table
        // and the calendar are loaded.
        AddSearchPath(m_Datos.Path().string());
        EXPECT_TRUE(TextTableInit(1, "texto/AutoSaveTextos.sb"));
        EXPECT_TRUE(m_Calendario.Init(StrHandle("cal.sb")));
        platform::SetDocumentsFolder(m_Docs.Path());
        m_Opciones.GetOpcionesJuego().m_Autoguardar = true;
    }
    // The documents folder, the text table and the search paths are global, so they are put back
    // here. Otherwise a later test would work with folders that this fixture's members delete.
    ~GestorAutoSaveTest() override
    {
        platform::SetDocumentsFolder({});
        TextTableShutdown();
        UnmountAll();
    }

    // Writes names for the first six months only, so the turns played in these tests stay between
    // 1 and 6. The format takes the month and then the year.
    void EscribeTextos(const std::string& sClavePais, const std::string& sPais, const char* pszFormato = "%s %d")
    {
        m_Datos.Write("texto/English/autosave_textos.sb",
                      ".ENTRADAS [ [ .LTEXT_PREFIJO_AUTOSAVE_FILE \"Auto\" ] [ .LTEXT_UI_PANELRIQUEZAS_FORMATOFECHA \"" +
                          std::string(pszFormato) + "\" ] [ ." + sClavePais + " \"" + sPais +
                          "\" ] [ .LTEXT_M1 \"Jan\" ] [ .LTEXT_M2 \"Feb\" ] [ .LTEXT_M3 \"Mar\" ] "
                          "[ .LTEXT_M4 \"Apr\" ] [ .LTEXT_M5 \"May\" ] [ .LTEXT_M6 \"Jun\" ] ]");
    }
    void Init(int32_t iMax, int32_t iCada)
    {
        // A fatal assertion in a helper returns from the helper alone, so the calling test goes on
        // after a failure here.
        ASSERT_TRUE(m_Gestor.Init(ParseSbText(".MAX_AUTOSAVE_FILES " + std::to_string(iMax) +
                                              " .TURNOS_AUTOSAVE_UPDATES " + std::to_string(iCada))));
    }
    /// The end of the human's turn in campaign turn n.
    void Turno(uint32_t uTurno)
    {
        // The turn is set first because the manager derives the date in the file name from it.
        m_Estado.GetDatosMapa().m_uActTurn = uTurno;
        m_Gestor.OnFinTurnoJugadorLocal();
    }
    // Copies the names in the order of the state's list, oldest first.
    std::vector<std::string> Lista() const
    {
        std::vector<std::string> nombres;
        for (const StrHandle& h : m_Estado.m_InfoGestorAutoSave.autoSaveFiles)
            nombres.emplace_back(h.Text());
        return nombres;
    }
    fs::path Carpeta() const { return m_Docs.Path() / CGestorAutoSave::kCarpeta; }
    std::vector<std::string> Ficheros() const
    {
        std::vector<std::string> nombres;
        // The folder does not exist until something is saved, and that counts as no files.
        if (fs::exists(Carpeta()))
            for (const auto& entrada : fs::directory_iterator(Carpeta()))
                nombres.push_back(entrada.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to make comparisons
        // stable.
        std::sort(nombres.begin(), nombres.end());
        return nombres;
    }

    TempDir m_Datos;
    TempDir m_Docs;
    uint32_t m_uHumano = 0;
    svcGestorCalendario m_Calendario;
    svcOpcionesJuego m_Opciones;
    // Declared after the services whose addresses it receives, so it is destroyed before them.
    CGestorAutoSave m_Gestor{{&m_Sample.m_Defs.GetDefJugadores(), &m_Estado, nullptr, &m_Calendario, &m_Opciones,
                              &GrabarPrueba}};
};

TEST_F(GestorAutoSaveTest, NamesTheSaveByPrefixCountryAndDateInTheDocumentsSaveFolder)
{
    m_Estado.GetDatosMapa().m_uActTurn = 2;
    EXPECT_EQ(m_Gestor.GetNombreAutoSave(), "Auto France Feb 1805.sav");
    const std::string sCarpeta = CGestorAutoSave::GetCarpetaPartidas();
    EXPECT_EQ(sCarpeta, m_Docs.Path().string() + "\\Corvessa Savegames\\");
}

TEST_F(GestorAutoSaveTest, WritesEveryFewTurnsWhileTheOptionIsOn)
{
    struct SCaso
    {
        int32_t iCada;
        const char* pszPatron; ///< per turn: 'x' a save written, '-' the option off that turn, '.' nothing
        const char* pszOpcion; ///< per turn: '1' on, '0' off
    };
    // An interval of 3 writes on turns 3 and 6, and 0 behaves like 1. In the last row turn 1
    // counts one, the switched-off turn 2 clears it, turns 3 to 5 count up to three and write on
    // 5, and turn 6 is one again.
    const SCaso casos[] = {
        {0, "xxxxxx", "111111"},
        {1, "xxxxxx", "111111"},
        {3, "..x..x", "111111"},
        // Switching the option off resets the count.
        {3, ".-..x.", "101111"},
    };
    for (const SCaso& caso : casos)
    {
        SCOPED_TRACE(std::to_string(caso.iCada) + " " + caso.pszOpcion);
        // Each row starts from an empty record, so no saves listed by the previous row carry over.
        m_Estado.m_InfoGestorAutoSave = TInfoGestorAutoSave();
        g_AutoSaveEscritos.clear();
        Init(10, caso.iCada);
        std::string patron;
        for (uint32_t i = 0; i < 6; ++i)
        {
            m_Opciones.GetOpcionesJuego().m_Autoguardar = caso.pszOpcion[i] == '1';
            // A write shows as growth of the writer's log during this one turn.
            const size_t uAntes = g_AutoSaveEscritos.size();
            Turno(i + 1);
            patron += !m_Opciones.GetOpcionesJuego().m_Autoguardar ? '-'
                      : g_AutoSaveEscritos.size() > uAntes        ? 'x'
                                                                  : '.';
        }
        EXPECT_EQ(patron, caso.pszPatron);
    }
}

TEST_F(GestorAutoSaveTest, KeepsTheNewestFilesAndDeletesTheOldestAfterWriting)
{
    struct SCaso
    {
        int32_t iMax;
        std::vector<std::string> esperados;
    };
    // With a limit of 3, the five saves from January to May leave March, April and May. A limit of
    // 0 still keeps one file, because the save just written is not deleted.
    const SCaso casos[] = {
        {0, {"Auto France May 1805.sav"}},
        {1, {"Auto France May 1805.sav"}},
        {3, {"Auto France Mar 1805.sav", "Auto France Apr 1805.sav", "Auto France May 1805.sav"}},
    };
    for (const SCaso& caso : casos)
    {
        SCOPED_TRACE(caso.iMax);
        fs::remove_all(Carpeta());
        // The folder was removed without going through the path resolver, so its remembered
        // lookups have to be dropped.
        platform::InvalidatePathCache();
        m_Estado.m_InfoGestorAutoSave = TInfoGestorAutoSave();
        Init(caso.iMax, 1);
        for (uint32_t uTurno = 1; uTurno <= 5; ++uTurno)
            Turno(uTurno);
        EXPECT_EQ(Lista(), caso.esperados);
        // The list runs by age (Mar, Apr, May) while the folder listing is alphabetical (Apr, Mar,
        // May), so the expectation needs its own sorted copy.
        std::vector<std::string> ordenados = caso.esperados;
        std::sort(ordenados.begin(), ordenados.end());
        EXPECT_EQ(Ficheros(), ordenados);
    }
}

TEST_F(GestorAutoSaveTest, AFailedWriteChangesNeitherTheListNorTheFiles)
{
    // With a limit of 1, a second successful save would delete the January file. That it survives
    // the failed write shows that deletion waits for success.
    Init(1, 1);
    Turno(1);
    ASSERT_EQ(Lista(), (std::vector<std::string>{"Auto France Jan 1805.sav"}));
    g_bAutoSaveFalla = true;
    LogCapture log;
    Turno(2);
    EXPECT_EQ(g_AutoSaveEscritos.size(), 2u);
    EXPECT_EQ(Lista(), (std::vector<std::string>{"Auto France Jan 1805.sav"}));
    EXPECT_EQ(Ficheros(), (std::vector<std::string>{"Auto France Jan 1805.sav"}));
    EXPECT_TRUE(log.Contains("could not be written"));
}

TEST_F(GestorAutoSaveTest, OnlyNamesItMakesInsideTheSaveFolderAreDeleted)
{
    Init(1, 1);
    fs::create_directories(Carpeta());
    // A list read from a save file may name anything: only its own names go.
    for (const char* pszNombre : {"Auto old.sav", "Other.sav", "Auto old.txt"})
        std::ofstream(Carpeta() / pszNombre) << "x";
    // It has the right prefix and extension, so being outside the save folder is the only thing
    // that spares it.
    const fs::path fuera = m_Docs.Path() / "Auto fuera.sav";
    std::ofstream(fuera) << "x";
    platform::InvalidatePathCache();
    // Four foreign names go in ahead of the first save, and the limit of 1 then pushes them all
    // out of the list. Just "Auto old.sav" loses its file: "Other.sav" lacks the prefix, "Auto
    // old.txt" lacks the extension, and the first name leads out of the folder.
    for (const char* pszNombre : {"..\\Auto fuera.sav", "Auto old.sav", "Other.sav", "Auto old.txt"})
        m_Estado.m_InfoGestorAutoSave.autoSaveFiles.emplace_back(pszNombre);
    Turno(1);
    EXPECT_EQ(Lista(), (std::vector<std::string>{"Auto France Jan 1805.sav"}));
    EXPECT_EQ(Ficheros(), (std::vector<std::string>{"Auto France Jan 1805.sav", "Auto old.txt", "Other.sav"}));
    EXPECT_TRUE(fs::exists(fuera));
}

TEST_F(GestorAutoSaveTest, ANameWrittenAgainMovesToTheEndOfTheList)
{
    Init(2, 1);
    Turno(1);
    Turno(2);
    // The list goes from Jan, Feb to Feb, Jan, so turn 3 removes February. Had January kept its
    // old place, the file just rewritten would have been the next to go.
    Turno(1); // the same date again, as a turn shorter than a month gives
    EXPECT_EQ(Lista(), (std::vector<std::string>{"Auto France Feb 1805.sav", "Auto France Jan 1805.sav"}));
    Turno(3);
    EXPECT_EQ(Lista(), (std::vector<std::string>{"Auto France Jan 1805.sav", "Auto France Mar 1805.sav"}));
    EXPECT_EQ(Ficheros(), (std::vector<std::string>{"Auto France Jan 1805.sav", "Auto France Mar 1805.sav"}));
}

TEST_F(GestorAutoSaveTest, SeparatorsAndDotsOfTheTextsStayInsideTheFileName)
{
    const sDefJugador* pDef = m_Sample.m_Defs.GetDefJugadores().GetDef(m_Estado.GetJugador(m_uHumano)->uIdxIDDef);
    TextTableShutdown();
    // Each dot and slash of the country turns into one underscore, so "../Fr/ance" becomes
    // "___Fr_ance".
    EscribeTextos(pDef->hName.Text(), "../Fr/ance", "%s %d.5");
    // The text file was already read under the same name, so the cache is cleared to make the
    // table load the new contents.
    SBFileCacheClear();
    ASSERT_TRUE(TextTableInit(1, "texto/AutoSaveTextos.sb"));
    m_Estado.GetDatosMapa().m_uActTurn = 1;
    // The text after the last '.' gives way to the extension.
    EXPECT_EQ(m_Gestor.GetNombreAutoSave(), "Auto ___Fr_ance Jan 1805.sav");
}
} // namespace
