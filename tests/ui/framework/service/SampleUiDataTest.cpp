// The interface files of the sample data: their screens build whole from the pictures the art recipe
// makes, the styles load, and the game shows its loading screen through the framework.
#include "../../SampleArtSizes.h"
#include "../../UIFixture.h"
#include "SampleDataFolder.h"
#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/plugins/Plugins.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/conflicts/UIC_DlgEstadisticasBatallaAtuomatica.h"
#include "campaign_screens/conflicts/UIC_DlgResolucionConflictos.h"
#include "core/text/KeyBindings.h"
#include "core/text/TextTables.h"
#include "platform/Clock.h"
#include "platform/registry/Registry.h"
#include "platform/system/Headless.h"
#include "support/LogCapture.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/LoadingScreenControls.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/keyboard/UIC_GestorFocus.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"
#include "ui/widgets/keyboard/UIC_GestorTeclas.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"
#include "ui/widgets/panels/UIC_CargadorBitmaps.h"
#include "ui/widgets/panels/UIC_ControlTiempo.h"
#include "ui/widgets/panels/UIC_StaticReference.h"
#include "ui/widgets/panels/UIC_Tabs.h"
#include "ui/widgets/panels/UIC_VentanaTutorial.h"
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::filesystem::path SampleFolder()
{
    return std::filesystem::path(kSampleDataFolder).lexically_normal();
}

/// The pictures a recipe writes, under the folder the definitions name them in, with their sizes.
void AddRecipe(CFakeTextures& textures, const char* pszRecipe, const std::string& folder)
{
    AddSampleArtSizes(textures, pszRecipe, folder);
}

/// The recipe's line for a picture, without trailing blanks; empty when it has none.
std::string RecipeLine(const char* pszRecipe, const std::string& name)
{
    std::ifstream in(SampleFolder() / ".." / "sources" / "ui" / pszRecipe);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + " ", 0) == 0)
            return line.substr(0, line.find_last_not_of(" \t\r") + 1);
    return {};
}

std::string ReadSampleFile(const char* pszName)
{
    std::ifstream in(SampleFolder() / pszName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The pictures both interface recipes write.
void AddRecipePictures(CFakeTextures& textures)
{
    AddRecipe(textures, "art.txt", "ui/art/");
    AddRecipe(textures, "comun.txt", "Game/UI/Comun/");
}
} // namespace

class SampleUiDataTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Textures.m_Sizes.clear();
        AddRecipePictures(m_Textures);
        AddSearchPath(SampleFolder().string());
        m_pService = CreateControlInterfaces(nullptr);
    }
    /// The screen of the definitions file, created and activated; null when it cannot be.
    CUI* Build(const char* defs, const char* screen)
    {
        EXPECT_TRUE(LoadInterfaceDefs(StrHandle(defs))) << defs;
        const uint32_t uId = m_pService->CreateInterface(StrHandle(screen), nullptr, nullptr);
        m_uLastBuilt = uId;
        StrHandle hName;
        m_pService->ActivateInterface(hName, uId, true);
        return m_pService->FindInterface(uId);
    }
    /// Controls whose start failed are killed; the walk frees them.
    void ExpectEveryControlStarted(const CUI* pUI, uint32_t uCount)
    {
        m_pTree->UpdateAll();
        EXPECT_EQ(pUI->GetControls().GetCount(), uCount);
        EXPECT_EQ(m_pTree->FindNode(pUI)->FirstChild() != nullptr, uCount > 0);
        uint32_t uChildren = 0;
        for (const SProcNode* pChild = m_pTree->FindNode(pUI)->FirstChild(); pChild != nullptr;
             pChild = pChild->NextSibling())
            ++uChildren;
        EXPECT_EQ(uChildren, uCount) << "a control of the file did not start";
    }

    CControlInterfaces* m_pService = nullptr;
    uint32_t m_uLastBuilt = 0;
};

TEST_F(SampleUiDataTest, LoadingModeScreenBuildsWhole)
{
    CUI* pUI = Build("ui/modelo_gestion_loading.sb", "LOADING_GESTION");
    ASSERT_NE(pUI, nullptr);
    ExpectEveryControlStarted(pUI, 2);
}

TEST_F(SampleUiDataTest, LoadingScreenBuildsWhole)
{
    auto* pOwner = new CUIC(nullptr);
    CLoadingScreenControls controls;
    ASSERT_TRUE(controls.Init(pOwner));
    ASSERT_TRUE(controls.CreateFromFile(StrHandle("ui/pantalla_loading.sb")));
    EXPECT_EQ(controls.GetFactory().GetCount(), 5u);
    // The bitmap loader 'BMLO' shows one of its listed pictures.
    StrHandle hPicture;
    ASSERT_TRUE(controls.ShowRandomPicture(hPicture));
    const std::string picture = hPicture.Text();
    EXPECT_TRUE(picture == "LOADING_MAPA" || picture == "LOADING_BATALLA" || picture == "LOADING_FLOTA")
        << picture;
    // The loading progress moves the bar 'BPLO' through the loading-bar port.
    ILoadingBar* pBar = controls.FindProgressBar();
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->GetMaximum(), 100);
    pBar->SetPosition(25);
    // A picture smaller than the area it fills would repeat across it.
    for (const uint32_t uId : {FourCC("FOND"), FourCC("MARC")})
    {
        auto* pBitmap = dynamic_cast<CUIC_Bitmap*>(controls.GetFactory().GetControl(uId));
        ASSERT_NE(pBitmap, nullptr) << uId;
        const CUIC_Bitmap::sUICBitmapInitParams& area = pBitmap->GetParams();
        const auto size = m_Textures.m_Sizes.at(area.hFileName.Text());
        EXPECT_LE(area.iUPos + area.iAncho, size.first) << area.hFileName.Text();
        EXPECT_LE(area.iVPos + area.iAlto, size.second) << area.hFileName.Text();
    }
    auto* pPercent = dynamic_cast<CUIC_BarraPorcentaje*>(controls.GetFactory().GetControl(FourCC("BPLO")));
    ASSERT_NE(pPercent, nullptr);
    EXPECT_EQ(pPercent->GetWidth(), 94);
    pBar->SetPosition(-5);
    EXPECT_EQ(pPercent->GetWidth(), 0);
}

TEST_F(SampleUiDataTest, EveryLoadingPictureLoads)
{
    auto* pLoader =
        Make<CUIC_CargadorBitmaps>("UIC_CARGADORBITMAPS", ".BITMAPS_FILE \"ui/loading_bitmaps.sb\"");
    ASSERT_NE(pLoader, nullptr);
    for (const char* pszName : {"LOADING_MAPA", "LOADING_BATALLA", "LOADING_FLOTA"})
        EXPECT_TRUE(pLoader->LoadBitmap(StrHandle(pszName))) << pszName;
}

TEST_F(SampleUiDataTest, EveryTutorialWindowShapeBuildsWhole)
{
    CSBNode defs;
    ASSERT_TRUE(defs.LoadFile(StrHandle("ui/tutorial.sb")));
    for (const char* pszShape : {"VT_NORMAL", "VT_GRANDE", "VT_ALARGADA"})
    {
        auto* pWindow =
            dynamic_cast<CUIC_VentanaTutorial*>(CObjectFactory::Create("UIC_VENTANA_TUTORIAL", nullptr));
        ASSERT_NE(pWindow, nullptr);
        ASSERT_TRUE(pWindow->Start(defs.GetChild(pszShape))) << pszShape;
        EXPECT_NE(pWindow->m_pFondo, nullptr) << pszShape;
        EXPECT_NE(pWindow->m_pTitulo, nullptr) << pszShape;
        EXPECT_NE(pWindow->m_pTexto, nullptr) << pszShape;
        EXPECT_EQ(pWindow->m_pTextoCorto != nullptr, std::string(pszShape) != "VT_ALARGADA") << pszShape;
        EXPECT_NE(pWindow->m_pBoton, nullptr) << pszShape;
        EXPECT_TRUE(pWindow->Show(312, 284, StrHandle("T"), StrHandle("Text"), StrHandle("S"), true));
    }
}

TEST_F(SampleUiDataTest, WidgetGalleryBuildsWhole)
{
    CUI* pUI = Build("ui/galeria.sb", "GALERIA_WIDGETS");
    ASSERT_NE(pUI, nullptr);
    ExpectEveryControlStarted(pUI, 3);
    auto* pViewer = dynamic_cast<CUIC_VisorTextoEmergente*>(pUI->GetControl(FourCC("VTEM")));
    ASSERT_NE(pViewer, nullptr);
    EXPECT_TRUE(pViewer->AddTextDefault(StrHandle("LTEXT_LOADING")));
}

TEST_F(SampleUiDataTest, KeyboardGalleryBuildsWholeWithItsKeyBindings)
{
    ASSERT_TRUE(KeyBindingTableInit());
    const struct SShutdown
    {
        ~SShutdown() { KeyBindingTableShutdown(); }
    } shutdown;
    CSBNode bindings;
    ASSERT_TRUE(bindings.LoadFile(StrHandle("ui/teclado_teclas.sb")));
    ASSERT_TRUE(KeyBindingLoadEntries(bindings, false)) << "every bound key has a name";
    CUI* pUI = Build("ui/teclado.sb", "GALERIA_TECLADO");
    ASSERT_NE(pUI, nullptr);
    ExpectEveryControlStarted(pUI, 10);
    auto* pList = dynamic_cast<CUIC_GestorOpciones*>(pUI->GetControl(FourCC("GOPC")));
    ASSERT_NE(pList, nullptr);
    EXPECT_TRUE(pList->IsCircular());
    auto* pGrid = dynamic_cast<CUIC_GestorOpcionesGrid*>(pUI->GetControl(FourCC("GRID")));
    ASSERT_NE(pGrid, nullptr);
    EXPECT_EQ(pGrid->GetMovMatrix()[CUIC_GestorOpcionesGrid::DIR_RIGHT],
              (std::vector<uint32_t>{FourCC("RJ_2"), 0, FourCC("RJ_4"), 0}));
    auto* pKeys = dynamic_cast<CUIC_GestorTeclas*>(pUI->GetControl(FourCC("GTEC")));
    ASSERT_NE(pKeys, nullptr);
    ASSERT_EQ(pKeys->GetKeys().size(), 2u);
    EXPECT_EQ(pKeys->GetKeys()[0].uTimeOut, 5u);
    auto* pFocus = dynamic_cast<CUIC_GestorFocus*>(pUI->GetControl(FourCC("FOCO")));
    ASSERT_NE(pFocus, nullptr);
    EXPECT_EQ(pFocus->GetControls().size(), 3u);
    ASSERT_NE(pFocus->GetKeyNext(), nullptr);
    EXPECT_EQ(pFocus->GetKeyNext()->GetKey(), 9u);
    auto* pTabs = dynamic_cast<CUIC_Tabs*>(pUI->GetControl(FourCC("TABS")));
    ASSERT_NE(pTabs, nullptr);
    ASSERT_EQ(pTabs->GetPanels().size(), 3u);
    EXPECT_NE(pTabs->GetPanel(2)->FindControl(FourCC("P3T2")), nullptr);
    // The grid's text icons find a text style for each picture style.
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/teclado_estilos.sb"), true));
    for (const char* pszStyle : {"ICONO_TECLA", "ICONO_TECLA_SEL"})
    {
        EXPECT_TRUE(UIStyleExists(UI_STYLE_BITMAP, StrHandle(pszStyle))) << pszStyle;
        EXPECT_TRUE(UIStyleExists(UI_STYLE_TEXT, StrHandle((std::string("TEXT_") + pszStyle).c_str())))
            << pszStyle;
    }
}

/// The textures the fake scene knows, each with one index.
class CKnownTextureReferences final : public IUITextureReferences
{
public:
    explicit CKnownTextureReferences(const CFakeTextures& textures) : m_Textures(textures) {}
    uint32_t Load(const StrHandle& hFile) override
    {
        const auto found = m_Textures.m_Sizes.find(hFile.Text());
        return found == m_Textures.m_Sizes.end()
                   ? 0
                   : static_cast<uint32_t>(std::distance(m_Textures.m_Sizes.begin(), found)) + 1;
    }
    void Release(uint32_t) override {}

private:
    const CFakeTextures& m_Textures;
};

TEST_F(SampleUiDataTest, PanelGalleryBuildsWhole)
{
    CKnownTextureReferences references(m_Textures);
    SetUITextureReferences(&references);
    CUI* pUI = Build("ui/paneles.sb", "GALERIA_PANELES");
    ASSERT_NE(pUI, nullptr);
    ExpectEveryControlStarted(pUI, 12);
    auto* pMap = dynamic_cast<CUIC_MapaPaises*>(pUI->GetControl(FourCC("MAPA")));
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(pMap->GetProvinces().size(), 3u);
    EXPECT_EQ(pMap->GetGroups().size(), 2u);
    auto* pReference = dynamic_cast<CUIC_StaticReference*>(pUI->GetControl(FourCC("SREF")));
    ASSERT_NE(pReference, nullptr);
    EXPECT_EQ(pReference->GetTextures().size(), 3u);
    // The references go back to the fake before it does.
    m_pService->DestroyInterface(m_uLastBuilt);
    m_pTree->UpdateAll();
    SetUITextureReferences(nullptr);
}

TEST_F(SampleUiDataTest, CampaignTurnInterfacesBuildWholeWithBothFlagsOfEveryCountry)
{
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
    RegisterCampaignScreenCreators();
    CUI* pUI = Build("ui/pantalla_gestion.sb", "UI_GESTOR_AI_GESTION");
    ASSERT_NE(pUI, nullptr);
    ExpectEveryControlStarted(pUI, 23);
    static const char kVentanas[][5] = {"DIJT", "DIPR", "DIGB", "DIGT", "DIGC", "DIPP", "DIVM", "DIIN"};
    for (const auto& ventana : kVentanas)
        EXPECT_NE(dynamic_cast<const CUIC_Dialogo*>(pUI->GetControl(FourCC(ventana))), nullptr)
            << "the debug window " << ventana;
    // The conflict's questions and the diplomatic box wait, closed, for the driver to put them.
    for (const uint32_t uCodigo : {FourCC("PAEN"), FourCC("PMNE"), FourCC("IRMN"), FourCC("DGPP"),
                                   FourCC("DGAE"), FourCC("ILCM"), FourCC("PLCT"), FourCC("DRMD")})
    {
        const CUIC* pCaja = pUI->GetControl(uCodigo);
        ASSERT_NE(dynamic_cast<const CUIC_MessageBox*>(pCaja), nullptr) << uCodigo;
        EXPECT_FALSE(pCaja->IsActive()) << uCodigo;
    }
    // The conflict dialog answers fight (OK) or automatic (Cancel); the statistics carry the prisoners'
    // buttons.
    for (const uint32_t uCodigo : {FourCC("DG_1"), FourCC("DG_2")})
    {
        const auto* pDialogo = dynamic_cast<const CUIC_Dialogo*>(pUI->GetControl(uCodigo));
        ASSERT_NE(pDialogo, nullptr) << uCodigo;
        EXPECT_FALSE(pDialogo->IsActive());
        EXPECT_NE(pDialogo->GetButton(CUIC_Dialogo::BUTTON_ACEPTAR), nullptr);
        EXPECT_NE(pDialogo->GetButton(CUIC_Dialogo::BUTTON_CANCELAR), nullptr);
        const auto* pConflicto = dynamic_cast<const CDlgConflictoBase*>(pDialogo);
        ASSERT_NE(pConflicto, nullptr) << uCodigo;
        EXPECT_NE(pConflicto->GetMatrizAtacantes(), nullptr);
        EXPECT_NE(pConflicto->GetMatrizDefensores(), nullptr);
        for (const uint32_t uControl :
             {FourCC("UATX"), FourCC("UDTX"), FourCC("EQTX"), FourCC("BTDC"), FourCC("BTOB")})
            EXPECT_NE(pDialogo->GetControl(uControl), nullptr) << uControl;
    }
    for (const uint32_t uCodigo : {FourCC("DEBT"), FourCC("DEBN")})
    {
        const auto* pDialogo = dynamic_cast<const CUIC_Dialogo*>(pUI->GetControl(uCodigo));
        ASSERT_NE(pDialogo, nullptr) << uCodigo;
        EXPECT_FALSE(pDialogo->IsActive());
        for (const uint32_t uBoton : {FourCC("BTAJ"), FourCC("BTDE"), FourCC("BTOK")})
            EXPECT_NE(dynamic_cast<const CUIC_BotonTexto*>(pDialogo->GetControl(uBoton)), nullptr) << uBoton;
        EXPECT_NE(dynamic_cast<const CUIC_DlgEstadisticasBatallaAtuomatica*>(pDialogo), nullptr) << uCodigo;
        for (const uint32_t uControl : {FourCC("WRES"), FourCC("IMG0"), FourCC("IMG1"), FourCC("WCA1"),
                                        FourCC("WCA2"), FourCC("WEC1"), FourCC("WEC2")})
            EXPECT_NE(pDialogo->GetControl(uControl), nullptr) << uControl;
    }
    auto* pVisor = dynamic_cast<CUIC_VisorMatrizCtrls*>(pUI->GetControl(FourCC("VTUR")));
    ASSERT_NE(pVisor, nullptr);
    EXPECT_NE(dynamic_cast<CUIC_Text*>(pUI->GetControl(FourCC("WTVT"))), nullptr);
    EXPECT_NE(pUI->GetControl(FourCC("GESC")), nullptr);

    // The driver falls back to "DEFAULT" for a country without its pair; every country with land has one,
    // and each flag makes an icon of the viewer.
    const CSBNode countries = ParseSbText(ReadSampleFile("../sources/campaign/countries.sb"));
    std::vector<std::string> keys{"DEFAULT"};
    for (uint32_t i = 0; i < countries.GetCount(); ++i)
        if (countries.GetChildAt(i).HasKey("PROVINCES"))
            keys.emplace_back(countries.GetChildAt(i).GetKeyHandle().Text());
    EXPECT_EQ(keys.size(), 7u);
    for (const std::string& key : keys)
    {
        const StrHandle hDisable(("BANDERA_" + key + "_IMG_DISABLE").c_str());
        const StrHandle hNormal(("BANDERA_" + key + "_IMG_NORMAL").c_str());
        CIconVisorMatrizObj icon;
        EXPECT_TRUE(icon.InitWithState(pVisor, &hDisable, &hNormal, nullptr, nullptr, nullptr,
                                       CIconVisorMatrizObj::STATE_NORMAL))
            << key;
        icon.Release(false);
    }

    // The save and options dialogs are the front end's, not linked here: a plain dialog builds the same
    // children.
    CObjectFactory::RegisterCreator("UIC_DLGSALVARPARTIDA", &CreateProcOf<CUIC_Dialogo>);
    CObjectFactory::RegisterCreator("UIC_DLGOPCIONES", &CreateProcOf<CUIC_Dialogo>);
    CUI* pMenu = Build("ui/pantalla_gestion.sb", "UI_ESC_MENU_MODELO_GESTION");
    ASSERT_NE(pMenu, nullptr);
    ExpectEveryControlStarted(pMenu, 3);
    const auto* pPaginas = dynamic_cast<const CUIC_GestorMenus*>(pMenu->GetControl(FourCC("GMEN")));
    ASSERT_NE(pPaginas, nullptr);
    for (const uint32_t uCode : {FourCC("EMOV"), FourCC("EMOG"), FourCC("EMOO"), FourCC("EMOX")})
        EXPECT_NE(dynamic_cast<CUIC_BotonTexto*>(pPaginas->GetControl(FourCC("MEMO"), uCode)), nullptr) << uCode;
    // Save leads to the save dialog's page.
    const auto* pGuardar = dynamic_cast<const CUIC_Dialogo*>(pPaginas->GetControl(FourCC("MEMG"), FourCC("DSAV")));
    ASSERT_NE(pGuardar, nullptr);
    for (const uint32_t uCode : {FourCC("LIST"), FourCC("EBSP"), FourCC("OCPL"), FourCC("OCPB"), FourCC("OCPX")})
        EXPECT_NE(pGuardar->GetControl(uCode), nullptr) << uCode;
    // Options leads to the main menu's options dialog, whose OK and Cancel come back.
    const auto* pOpciones = dynamic_cast<const CUIC_Dialogo*>(pPaginas->GetControl(FourCC("MEMP"), FourCC("OPCS")));
    ASSERT_NE(pOpciones, nullptr);
    for (const uint32_t uCode : {FourCC("SRES"), FourCC("SVOG"), FourCC("BAUT"), FourCC("SBHK"), FourCC("SBHX")})
        EXPECT_NE(pOpciones->GetControl(uCode), nullptr) << uCode;
    EXPECT_NE(pMenu->GetControl(FourCC("MESC")), nullptr);
    ASSERT_NE(pMenu->GetControl(FourCC("MBCS")), nullptr);
    EXPECT_FALSE(pMenu->GetControl(FourCC("MBCS"))->IsActive()) << "the quit box waits for its question";
}

TEST_F(SampleUiDataTest, NavalBattleScreenAndEscapeMenuBuildWhole)
{
    // The naval library is not linked here: a generic screen builds the same controls.
    CObjectFactory::RegisterCreator("NAVAL_MODEL_MAIN_UI", &CreateProcOf<CUIGenerico>);
    CUI* pUI = Build("ui/pantalla_naval.sb", "MODELO_NAVAL_MAIN_UI");
    ASSERT_NE(pUI, nullptr);
    ExpectEveryControlStarted(pUI, 37);
    for (const uint32_t uCode :
         {FourCC("ZSCN"), FourCC("ZSUP"), FourCC("ZSDO"), FourCC("ZSIZ"), FourCC("ZSDR"), FourCC("BCBA"),
          FourCC("GRBA"), FourCC("VIBS"), FourCC("TPAU"), FourCC("BMAP"), FourCC("OPNA"), FourCC("KESC"),
          FourCC("KALT"), FourCC("BRUJ"), FourCC("CURB"), FourCC("CHAT")})
        EXPECT_NE(pUI->GetControl(uCode), nullptr) << FourCCToString(uCode);
    EXPECT_FALSE(pUI->GetControl(FourCC("TPAU"))->IsActive()) << "the pause sign waits for the pause";
    EXPECT_FALSE(pUI->GetControl(FourCC("CHAT"))->IsActive()) << "the chat waits for a network battle";

    CUI* pMenu = Build("ui/pantalla_naval.sb", "UI_ESC_MENU_MODELO_NAVAL");
    ASSERT_NE(pMenu, nullptr);
    ExpectEveryControlStarted(pMenu, 4);
    for (const uint32_t uCode : {FourCC("EMOV"), FourCC("EMOX")})
        EXPECT_NE(dynamic_cast<CUIC_BotonTexto*>(pMenu->GetControl(uCode)), nullptr) << FourCCToString(uCode);
}

TEST_F(SampleUiDataTest, NavalGalleryBuildsWholeAndEveryShipVariantHasAButtonStyle)
{
    CUI* pUI = Build("ui/naval.sb", "GALERIA_NAVAL");
    ASSERT_NE(pUI, nullptr);
    ExpectEveryControlStarted(pUI, 7);

    // The ship selector names a button style by the variant's country and kind.
    // Added to the tables as they are: other screens' styles stay.
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/naval_estilos.sb"), false));
    const CSBNode ships = ParseSbText(ReadSampleFile("../sources/campaign/ships.sb"));
    uint32_t uVariants = 0;
    for (uint32_t i = 0; i < ships.GetCount(); ++i)
    {
        const CSBNode ship = ships.GetChildAt(i);
        const CSBNode countries = ship.GetChild("COUNTRIES");
        for (uint32_t j = 0; j < countries.GetCount(); ++j, ++uVariants)
        {
            const std::string key = std::string(countries.GetChildAt(j).GetValueHandle().Text()) + "_" +
                                    ship.GetKeyHandle().Text() + "_INFO_TROPA";
            EXPECT_TRUE(UIStyleExists(UI_STYLE_BTNBARCO, StrHandle(key.c_str()))) << key;
        }
    }
    EXPECT_GT(uVariants, 0u);
    EXPECT_EQ(GetUIStyleCount(UI_STYLE_BTNBARCO), uVariants);
}

TEST_F(SampleUiDataTest, DeploymentCountdownRunsNinetySeconds)
{
    CSBNode block;
    ASSERT_TRUE(block.LoadFile(StrHandle("Game\\GameModes\\Batalla\\DespliegueTropas.sb")));
    auto* pCount = dynamic_cast<CUIC_ControlTiempo*>(CObjectFactory::Create("UIC_CONTROLTIEMPO", nullptr));
    ASSERT_NE(pCount, nullptr);
    ASSERT_TRUE(pCount->Start(block));
    EXPECT_EQ(pCount->m_uTiempo, 90u);
}

TEST_F(SampleUiDataTest, MessageBoxesAreOpaque)
{
    // What lies beneath must not show through a box's text and buttons: its picture's inside has full alpha.
    const CSBNode boxes = ParseSbText(ReadSampleFile("ui/messagebox.sb"));
    for (const char* pszSize : {"MB_NORMAL", "MB_GRANDE"})
    {
        const std::string picture =
            boxes.GetChild(pszSize).GetChild("FONDO").GetChild("FILE").GetValueHandle().Text();
        ASSERT_EQ(picture.rfind("ui/art/", 0), 0u) << pszSize;
        const std::string recipe = RecipeLine("art.txt", picture.substr(7));
        ASSERT_FALSE(recipe.empty()) << picture;
        EXPECT_EQ(recipe.substr(recipe.size() - 2), "FF") << pszSize << ": " << recipe;
    }
}

TEST_F(SampleUiDataTest, StylesLoadAndNameRecipePictures)
{
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
    // 23 of the menu and the statistics, 14 of the Europe campaign's seven minor countries on the empire
    // choice, 14 flags under the player keys and 28 of the turn viewer (the sample's and the Europe
    // campaign's seven minor countries, which read this table too), 84 troop
    // icons of the quick battle pages (7 kinds of 6 countries, normal and pressed), 6 battlefields, 14 icons of
    // the campaign notices and 41 pictures of the purchase screens (6 countries' militia, fusiliers, hussars
    // and cannon, 6 country panels, 11 ships), 3 more states of the quest buttons, the four states of each of
    // the 3 sample quests, the 442 unit and building pictures of the campaign's contents panel
    // (ui/estilos_gestion.sb), whose defaults the production dialogs share, and the production dialogs' 4
    // other states of the default building icons and their construction picture.
    EXPECT_EQ(GetUIStyleCount(UI_STYLE_BITMAP), 686u);
    // 3 of the menus and the 3 battalion numbers of the campaign's contents panel and armies' windows.
    EXPECT_EQ(GetUIStyleCount(UI_STYLE_TEXT), 6u);
    CUIC_Bitmap::sUICBitmapInitParams params;
    ASSERT_TRUE(CopyUIStyle(UI_STYLE_BITMAP, StrHandle("BOTON_MENU_PULSADO"), params));
    EXPECT_EQ(params.iVPos, 48);
    auto* pBitmap = dynamic_cast<CUIC_Bitmap*>(CObjectFactory::Create("UIC_BITMAP", nullptr));
    EXPECT_TRUE(pBitmap->Init(params)) << "the style's picture is one the recipe makes";
    // A player key names the menu's flag here and the casualty counter's small picture in the battle's table.
    ASSERT_TRUE(CopyUIStyle(UI_STYLE_BITMAP, StrHandle("JUG_PRUSIA"), params));
    EXPECT_EQ(params.iAncho, 64);
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
    ASSERT_TRUE(CopyUIStyle(UI_STYLE_BITMAP, StrHandle("JUG_PRUSIA"), params));
    EXPECT_EQ(params.iAncho, 24);
}

TEST(SampleUiGame, TheLoadingModeBuildsItsScreensAndShutdownDestroysTheService)
{
    TempDir registry;
    platform::RegistrySetHiveFolders(registry.Path().string(), "");
    platform::SetHeadless(true);
    CFakeTextures textures;
    AddRecipePictures(textures);
    CFixedFontSource fonts;
    CNullScene2D scene(&textures, &fonts, [] { return 0; });
    SUIPorts ports;
    ports.pScene = &scene;
    RegisterUIFramework(Plugins(), ports);
    const LogCapture log;
    platform::FakeClock clock(1000);
    SGameRunOptions options;
    options.sDataFolder = SampleFolder().string();
    options.pClock = &clock;
    {
        CGameRun run(options);
        ASSERT_TRUE(run.Start(0, nullptr));
        for (int i = 0; i < 15; ++i)
        {
            clock.Advance(100);
            RunFrame();
        }
        EXPECT_NE(GetControlInterfaces(), nullptr);
        EXPECT_EQ(run.End(), 0);
    }
    EXPECT_TRUE(log.Contains("interface definitions: \"ui/modelo_gestion_loading.sb\" loaded"));
    EXPECT_TRUE(log.Contains("loading screen: 5 controls from \"ui/pantalla_loading.sb\""));
    EXPECT_TRUE(log.Contains("shutdown: interface service"));
    EXPECT_FALSE(log.Contains("game: no control interfaces are registered"));
    EXPECT_EQ(GetControlInterfaces(), nullptr);
    EXPECT_TRUE(scene.GetLiveObjects().empty()) << "every 2-D object was given back";
    UnregisterUIFramework(Plugins());
    ResetControlInterfacesForTests();
    CObjectFactory::ClearCreators();
    platform::ResetHeadless();
    platform::RegistryReset();
}
