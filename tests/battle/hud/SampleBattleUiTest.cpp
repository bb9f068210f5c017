// The sample's battle interface files: the troop button styles and rank pictures load, and the order bar
// and the three cursor windows build whole from the pictures the art recipe makes.
#include "HudWorld.h"
#include "SampleDataFolder.h"
#include "battle/hud/UIC_BarraControlTropa.h"
#include "battle/hud/UIC_PanelOrdenesCombate.h"
#include "battle/hud/UIC_VentanaInfoCursorBatallaEdificio.h"
#include "battle/hud/UIC_VentanaInfoCursorBatallaGrupos.h"
#include "battle/hud/UIC_VentanaInfoCursorBatallaTropa.h"
#include "ui/framework/UICFactory.h"
#include "ui/framework/UIStyles.h"
#include "ui/widgets/UIC_BotonInfoTropa.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Builds the sample's interface files with the real loaders while the pictures exist only as sizes
// in a fake texture store. SetUp reads those sizes from the art recipe and adds the sample folder
// to the search path, so the files' own relative names resolve. The test then loads the styles,
// starts a troop button from each one, and creates the whole control file to check that its parts
// are complete. The exact counts follow the sample's content and must change along with it.
class SampleBattleUiTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        const std::filesystem::path sample = std::filesystem::path(kSampleDataFolder).lexically_normal();
        std::ifstream recipe(sample / ".." / "sources" / "ui" / "art.txt");
        ASSERT_TRUE(recipe);
        std::string line;
        while (std::getline(recipe, line))
        {
            std::istringstream fields(line);
            std::string name;
            int32_t iWidth = 0, iHeight = 0;
            // Blank lines, comments and lines without a name and two numbers are skipped, and text
            // after the height is ignored. A line "a.png 64 32" records "ui/art/a.png" as 64 by
            // 32.
            if (!line.empty() && line[0] != '#' && fields >> name >> iWidth >> iHeight)
                m_Textures.m_Sizes["ui/art/" + name] = {iWidth, iHeight};
        }
        AddSearchPath(sample.string());
    }
    void TearDown() override
    {
        // Loaded styles outlive the fixture, so they are cleared here to keep them out of the next
        // test.
        ClearUIStyles();
        HudFixture::TearDown();
    }
};

TEST_F(SampleBattleUiTest, TheBarAndWindowsBuildWholeOverTheSampleArt)
{
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
    // The exact count makes sure that the loop below covers every button style the file defines.
    EXPECT_EQ(GetUIStyleCount(UI_STYLE_BTNTROPA), 4u);
    for (const char* pszStyle : {"DEFAULT", "NEUTRAL_INFANTERIA", "NEUTRAL_CABALLERIA", "NEUTRAL_ARTILLERIA"})
    {
        // A fresh record for each style, so that nothing from the previous one can hide a value
        // missing here.
        CUIC_BotonInfoTropa::sUICBotonInfoTropaInitParams record;
        ASSERT_TRUE(
            CopyUIStyle(UI_STYLE_BTNTROPA, StrHandle(std::string(pszStyle) + "_BTN_INFO_TROPA"), record));
        auto* pButton =
            dynamic_cast<CUIC_BotonInfoTropa*>(CObjectFactory::Create("UIC_BOTONINFOTROPA", m_pHolder));
        ASSERT_TRUE(pButton->Init(record)) << pszStyle;
        EXPECT_EQ(pButton->GetExperiencia().GetCount(), 5u) << "ranks 0 to 4";
    }

    game::UICFactory controls;
    controls.Init(m_pRecorder, m_pHolder);
    ASSERT_TRUE(controls.CreateFromFile(StrHandle("ui/batalla.sb")));
    // The count would also show a control that was dropped while the file as a whole still loaded.
    EXPECT_EQ(controls.GetCount(), 5u) << "every control of the file started";
    auto* pBar = dynamic_cast<CUIC_BarraControlTropa*>(controls.GetControl(FourCC("BARC")));
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->GetPanel()->GetAcciones().GetCount(), 13u);
    EXPECT_EQ(pBar->GetPanel()->GetTacticas(0).GetCount(), 6u);
    EXPECT_EQ(pBar->GetPanel()->GetTacticas(1).GetCount(), 7u);
    auto* pGrupos = dynamic_cast<CUIC_VentanaInfoCursorBatallaGrupos*>(controls.GetControl(FourCC("VICG")));
    ASSERT_NE(pGrupos, nullptr);
    EXPECT_EQ(pGrupos->GetBitmapsFormacion().size(), 6u);
    auto* pTropa = dynamic_cast<CUIC_VentanaInfoCursorBatallaTropa*>(controls.GetControl(FourCC("VICT")));
    ASSERT_NE(pTropa, nullptr);
    EXPECT_FALSE(pTropa->GetFondo()->IsActive()) << "hidden until a troop is pointed at";
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NE(pTropa->GetTextoProp(i), nullptr);
    auto* pEdificio =
        dynamic_cast<CUIC_VentanaInfoCursorBatallaEdificio*>(controls.GetControl(FourCC("VICE")));
    ASSERT_NE(pEdificio, nullptr);
    EXPECT_EQ(pEdificio->GetInfoMarcos().vecMarcos.size(), 2u);
}
} // namespace
