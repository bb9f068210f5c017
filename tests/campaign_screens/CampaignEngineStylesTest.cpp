// The campaign engine's picture styles: a BITMAP style is found by name, other kinds and unknown names are
// not, and each request hands out its own copy.
#include "../ui/UIFixture.h"
#include "app/services/PictureParams.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "ui/framework/service/UIStyles.h"

#include <fstream>

namespace
{
class CampaignEngineStylesTest : public UIFixture
{
};

TEST_F(CampaignEngineStylesTest, BitmapStylesAreFoundByNameAndCopiedOut)
{
    std::ofstream(m_Dir.Path() / "estilos.sb")
        << R"(.BITMAP_PARAMS [ [ .KEY "ICONO_A" .PARAMS [ .FILE "a.png" .SX 40 .SY 30 ] ]
                               [ .KEY "ICONO_B" .PARAMS [ .FILE "b.png" .SX 20 .SY 10 ] ] ]
              .TEXT_PARAMS [ [ .KEY "SOLO_TEXTO" .PARAMS [ ] ] ])";
    ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
    CCampaignEngine engine;
    EXPECT_TRUE(engine.UIStyleExists(StrHandle("ICONO_A")));
    EXPECT_FALSE(engine.UIStyleExists(StrHandle("SOLO_TEXTO"))) << "a style of another kind";
    EXPECT_FALSE(engine.UIStyleExists(StrHandle("NINGUNO")));

    SPictureParams a;
    SPictureParams b;
    ASSERT_TRUE(engine.GetUIStyle(StrHandle("ICONO_A"), a));
    ASSERT_TRUE(engine.GetUIStyle(StrHandle("ICONO_B"), b));
    EXPECT_STREQ(a.hFileName.Text(), "a.png") << "the first copy keeps its own picture";
    EXPECT_STREQ(b.hFileName.Text(), "b.png");
    a.hFileName = StrHandle("cambiada.png");
    SPictureParams otra;
    ASSERT_TRUE(engine.GetUIStyle(StrHandle("ICONO_A"), otra));
    EXPECT_STREQ(otra.hFileName.Text(), "a.png") << "changing a copy leaves the style";

    SPictureParams intacta;
    intacta.iAncho = 7;
    EXPECT_FALSE(engine.GetUIStyle(StrHandle("SOLO_TEXTO"), intacta));
    EXPECT_FALSE(engine.GetUIStyle(StrHandle("NINGUNO"), intacta));
    EXPECT_EQ(intacta.iAncho, 7) << "untouched when there is none";
}
} // namespace
