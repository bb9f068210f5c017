// The diplomatic news page: a cell per living player with its flag, its allies and its enemies, eliminated
// players left out, rebuilt on every refresh; and the flag styles a cell falls back on.
#include "NoticiasFixture.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign_screens/cells/DiplomaciaIconVisorMatrizObj.h"
#include "campaign_screens/news/UIC_DlgNoticiasDiplomacia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <map>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Stands in for the relations service and answers from a table that the test fills by hand. A
// player and state with no entry add nothing to the caller's list, so a player nobody wrote about
// ends up with two empty grids instead of an error.
class CDiplomaciaRelaciones final : public svcGestorRelaciones
{
public:
    void GetJugadoresEnEstado(uint32_t uIDJugador, uint32_t uEstado, CKeyedPoolList& jugadores) const override
    {
        const auto found = m_Estados.find({uIDJugador, uEstado});
        if (found != m_Estados.end())
            for (const uint32_t uID : found->second)
                jugadores.Insert(uID);
    }
    // Keyed by player id and then state number. An entry goes one way: listing Russia under France
    // leaves Russia's own lists empty, which the first test relies on.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> m_Estados;
};

// Two rows of four, shared by the page's own grid and by both the allies' and the enemies' grids
// inside a cell.
const char* const kGrid = ".MATRIZ [ .FILAS 2 .COLUMNAS 4 ] .DRAW_PARAMS [ .X 0 .Y 0 .OBJ_WIDTH 20 .OBJ_HEIGHT 10 "
                          ".CELL_XSPACE 2 .CELL_YSPACE 2 ]";

// Call Estilos before Pagina: the page makes its cells while it starts, and the flag styles loaded
// by then decide which players get one.
class DiplomaciaNoticiasTest : public NoticiasFixture
{
protected:
    void SetUp() override
    {
        NoticiasFixture::SetUp();
        m_pTree->AddServiceTo<svcGestorRelaciones>(m_pReceptor, &m_Relaciones);
        m_Dir.Write("celda.sb", std::string(".FONDO_CELDA [ .FILE \"pic.png\" .SX 200 .SY 60 ] .BTN_BANDERA [ .TEXT "
                                            "\" \" .FONDO [ .X 5 .Y 5 .SX 40 .SY 20 .SOLTADO [ .FILE \"pic.png\" ] "
                                            ".PULSADO [ .FILE \"pic.png\" ] ] ] .VISOR_ALIADOS [ ") +
                                    kGrid + " ] .VISOR_ENEMIGOS [ " + kGrid + " ]");
    }
    // Gives France a flag of its own and, when bDefault is set, the flag that the other players
    // fall back on. The list opened by .BITMAP_PARAMS stays open until the write below adds its
    // closing bracket.
    void Estilos(bool bDefault)
    {
        std::string estilos = ".BITMAP_PARAMS [ [ .KEY \"BANDERA_FRANCIA_IMG_NORMAL\" .PARAMS [ .FILE \"pic.png\" .U 7 "
                              ".V 9 .SX 40 .SY 20 ] ] [ .KEY \"JUG_DEFAULT\" .PARAMS [ .FILE \"pic.png\" .SX 20 .SY 10 ] ]";
        if (bDefault)
            estilos += " [ .KEY \"BANDERA_DEFAULT_IMG_NORMAL\" .PARAMS [ .FILE \"pic.png\" .SX 40 .SY 20 ] ]";
        m_Dir.Write("estilos.sb", estilos + " ]");
        ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
    }
    // Expects the start to succeed for any cell file, even one that cannot be read: that page
    // starts too, but without cells.
    CUIC_DlgNoticiasDiplomacia* Pagina(const char* pszFichero = "celda.sb")
    {
        bool bStarted = false;
        auto* pPagina = Crear<CUIC_DlgNoticiasDiplomacia>(
            CUIC_DlgNoticiasDiplomacia::kFactoryKey, "DIPL",
            Fondo() + ".ICONO_DIPLOMACIA \"" + pszFichero +
                "\" .CONTROLES [ [ .TIPO \"UIC_VISORMATRIZCTRLS\" .ID 'VMJD' .PARAMS [ " + kGrid + " ] ] ]",
            bStarted);
        EXPECT_TRUE(bStarted);
        return pPagina;
    }
    // Searches the page's player list and not its grid, so it can also find the cell of a player
    // who is no longer shown. The page keeps ownership of the cell; null means the player has
    // none.
    static const CDiplomaciaIconVisorMatrizObj* Celda(const CUIC_DlgNoticiasDiplomacia& pagina, uint32_t uID)
    {
        for (const auto& info : pagina.GetJugadores())
            if (info.uIDJugador == uID)
                return info.pIcon.get();
        return nullptr;
    }

    CDiplomaciaRelaciones m_Relaciones;
};

TEST_F(DiplomaciaNoticiasTest, ACellPerLivingPlayerWithItsLivingAlliesAndEnemies)
{
    Estilos(true);
    const uint32_t uFr = m_Ids[0];
    // State 3 fills the allies' grid and state 0 the enemies'. France has two allies here, but
    // m_Ids[4] is eliminated below, so one icon is left.
    m_Relaciones.m_Estados[{uFr, 3}] = {m_Ids[1], m_Ids[4]};
    m_Relaciones.m_Estados[{uFr, 0}] = {m_Ids[2]};
    // Eliminated before the page exists, yet the start still makes its cell. The filter works on
    // refresh: five cells, four shown.
    m_Mundo.m_Eliminados.insert(m_Ids[4]);
    CUIC_DlgNoticiasDiplomacia* pPagina = Pagina();
    ASSERT_NE(pPagina, nullptr);
    ASSERT_EQ(pPagina->GetJugadores().size(), 5u) << "cells for every player known at start";
    // The second refresh proves that the grids are emptied first. If cells were only added, the
    // page would count eight and France's allies two.
    pPagina->Refresh();
    pPagina->Refresh();
    EXPECT_EQ(pPagina->GetVisor()->GetCount(), 4u) << "Prussia is out";
    const CDiplomaciaIconVisorMatrizObj* pFrancia = Celda(*pPagina, uFr);
    ASSERT_NE(pFrancia, nullptr);
    EXPECT_EQ(pFrancia->GetNumAliados(), 1u) << "an eliminated ally has no icon; twice refreshed, one each";
    EXPECT_EQ(pFrancia->GetNumEnemigos(), 1u);
    EXPECT_EQ(pFrancia->GetVisorAliados()->GetCount(), 1u);
    EXPECT_EQ(pFrancia->GetVisorEnemigos()->GetCount(), 1u);
    const CDiplomaciaIconVisorMatrizObj* pRusia = Celda(*pPagina, m_Ids[2]);
    ASSERT_NE(pRusia, nullptr);
    EXPECT_EQ(pRusia->GetNumAliados() + pRusia->GetNumEnemigos(), 0u) << "two empty grids";
    ASSERT_NE(pFrancia->GetBandera(), nullptr);

    m_Mundo.m_Eliminados.insert(m_Ids[3]);
    pPagina->Refresh();
    EXPECT_EQ(pPagina->GetVisor()->GetCount(), 3u) << "a player eliminated later keeps its cell, unshown";
    EXPECT_EQ(pPagina->GetJugadores().size(), 5u);
}

TEST_F(DiplomaciaNoticiasTest, WithoutTheDefaultFlagOnlyPlayersWithAFlagHaveCells)
{
    Estilos(false);
    CUIC_DlgNoticiasDiplomacia* pPagina = Pagina();
    ASSERT_NE(pPagina, nullptr);
    // Only France's key is in the styles, so the other four players have neither a flag nor a
    // fallback.
    ASSERT_EQ(pPagina->GetJugadores().size(), 1u);
    EXPECT_EQ(pPagina->GetJugadores()[0].uIDJugador, m_Ids[0]);

    CUIC_DlgNoticiasDiplomacia* pSinFichero = Pagina("no_existe.sb");
    ASSERT_NE(pSinFichero, nullptr);
    EXPECT_TRUE(pSinFichero->GetJugadores().empty()) << "a cell file that cannot be read";
}
} // namespace
