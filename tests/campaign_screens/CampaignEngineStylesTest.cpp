// The campaign engine's picture styles: a BITMAP style is found by name, other kinds and unknown names are
// not, and each request hands out its own copy; the sample's styles give the notices their icons.
#include "../ui/UIFixture.h"
#include "app/services/PictureParams.h"
#include "campaign/turn/notices/ConvNotificacionesGest.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "core/files/FileSystem.h"
#include "support/BuildFolders.h"
#include "ui/framework/service/UIStyles.h"

#include <fstream>
#include <string>
#include <vector>

namespace
{
// Checks the engine's style lookups against two style tables: a small one the first test writes to
// a temporary folder, and the one in the sample data. LoadUIStyles has to run before the engine is
// asked anything, since the engine object is given no table of its own and answers from what was
// loaded. The second test passes the engine to CConvNotificacionesGest, whose GetIcono turns a
// notice key and its parameters into picture parameters through it.
class CampaignEngineStylesTest : public UIFixture
{
};

TEST_F(CampaignEngineStylesTest, BitmapStylesAreFoundByNameAndCopiedOut)
{
    // The stream is a temporary, so it is flushed and closed when this statement ends; a named
    // stream could still hold the text in its buffer when LoadUIStyles opens the file.
    std::ofstream(m_Dir.Path() / "estilos.sb")
        << R"(.BITMAP_PARAMS [ [ .KEY "ICONO_A" .PARAMS [ .FILE "a.png" .SX 40 .SY 30 ] ]
                               [ .KEY "ICONO_B" .PARAMS [ .FILE "b.png" .SX 20 .SY 10 ] ] ]
              .TEXT_PARAMS [ [ .KEY "SOLO_TEXTO" .PARAMS [ ] ] ])";
    ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
    CCampaignEngine engine;
    EXPECT_TRUE(engine.UIStyleExists(StrHandle("ICONO_A")));
    EXPECT_FALSE(engine.UIStyleExists(StrHandle("SOLO_TEXTO"))) << "a style of another kind";
    EXPECT_FALSE(engine.UIStyleExists(StrHandle("NINGUNO")));

    // Both styles are fetched before either is checked: if the engine filled one shared buffer,
    // the second call would turn "a.png" into "b.png".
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

    // The 7 is a marker. The same object goes through both failing calls, so a write by either one
    // would show.
    SPictureParams intacta;
    intacta.iAncho = 7;
    EXPECT_FALSE(engine.GetUIStyle(StrHandle("SOLO_TEXTO"), intacta));
    EXPECT_FALSE(engine.GetUIStyle(StrHandle("NINGUNO"), intacta));
    EXPECT_EQ(intacta.iAncho, 7) << "untouched when there is none";
}

TEST_F(CampaignEngineStylesTest, TheSampleStylesGiveNoticesIconsWhosePicturesExist)
{
    // Definitions the sample has no picture of fall back on each folder's default picture.
    AddSearchPath(kSampleDataFolder);
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
    CCampaignEngine engine;
    CConvNotificacionesGest::SServicios servicios;
    // Only a pointer is stored, so the engine must outlive conv; declaring it first ensures that,
    // as locals are destroyed in reverse order.
    servicios.pEngine = &engine;
    const CConvNotificacionesGest conv(servicios);
    struct SCaso
    {
        const char* pszClave;
        std::vector<uint32_t> params;
        const char* pszFichero; ///< null when the style's own picture stands
    };
    // A null file name does not skip a row: its picture must still exist and have a positive
    // width. NG_TEC_INVESTIGADA with {7} is such a row, where parameters are passed but no file
    // name is pinned.
    const SCaso casos[] = {
        {"NG_TEC_INVESTIGADA", {7}, nullptr},
        {"NG_CONST_COMPLETADA", {3, 1}, "Game/UI/ModeloGestion/Iconos/Construcciones/default.tga"},
        {"NG_EDIFICIO_GOBIERNO_REPUBLICA", {3}, "Game/UI/ModeloGestion/Iconos/Construcciones/default.tga"},
        {"NG_BARCO_CONSTRUCCION", {5, 2}, "Game/UI/ModeloGestion/Iconos/Barcos/default.tga"},
        {"NG_MANDO_CONSTRUCCION", {2, 5}, "Game/UI/ModeloGestion/Iconos/Tropas/VentanaInfo/default.tga"},
        {"NG_DECLARACION_GUERRA_AJENA", {}, nullptr},
        {"NG_OFERTAQUEST", {4}, nullptr},
        {"NG_SOLICITUD_PERMISO_PASO_AJENO", {}, nullptr},
        {"NG_MEJORA_RECHAZO_AJENO", {}, nullptr},
        {"NG_ARMISTICIO_PROPUESTA_AJENA", {}, nullptr},
        {"NG_PROTECCION_RECHAZO_PROPIO", {}, nullptr},
        {"NG_COMERCIAL_RECHAZO_AJENO", {}, nullptr},
        {"NG_MATRIMONIO_RECHAZO_PROPIO", {}, nullptr},
        {"NG_ALIANZA_RECHAZO_AJENO", {}, nullptr},
    };
    for (const SCaso& c : casos)
    {
        SCOPED_TRACE(c.pszClave);
        const SPictureParams* pIcono = conv.GetIcono(StrHandle(c.pszClave), c.params);
        // Fatal, because the pointer is dereferenced next; the trace above names the key that
        // stopped the loop.
        ASSERT_NE(pIcono, nullptr);
        ASSERT_TRUE(pIcono->hFileName);
        if (c.pszFichero != nullptr)
            EXPECT_STREQ(pIcono->hFileName.Text(), c.pszFichero);
        EXPECT_TRUE(FileExists(pIcono->hFileName.Text())) << pIcono->hFileName.Text();
        EXPECT_GT(pIcono->iAncho, 0);
    }
    // The sample's pictures of the message kinds a proposal names, looked up as its icon would be.
    for (const char* pszImagen : {"PRESTAMO_EJERCITOS", "AYUDA_MILITAR"})
        EXPECT_TRUE(engine.UIStyleExists(StrHandle((std::string("IMG_") + pszImagen).c_str()))) << pszImagen;
    // NG_ARMISTICIO_PROPUESTA_AJENA has an icon in the table above, so a key that is merely the
    // start of another must not borrow its icon.
    EXPECT_EQ(conv.GetIcono(StrHandle("NG_ARMISTICIO"), {}), nullptr) << "a kind without an icon";
}
} // namespace
