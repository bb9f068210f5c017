// The sample's battle interface files: the troop button styles and rank pictures load, and the order bar,
// the three cursor windows, the minimap with its icons, the counter, the lag meter and the battle's windows
// build whole from the pictures the art recipe makes.
#include "../HudWorld.h"
#include "SampleDataFolder.h"
#include "app/input/InputEvents.h"
#include "battle/hud/panels/UIC_BarraControlTropa.h"
#include "battle/hud/panels/UIC_MinBattleMap.h"
#include "battle/hud/panels/UIC_PanelOrdenesCombate.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaEdificio.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaGrupos.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaTropa.h"
#include "battle/hud/windows/UIC_VentanaObjetivosBatalla.h"
#include "battle/hud/windows/UIC_VentanasBatalla.h"
#include "battle/mode/players/AIJugadorBatallaLocalHumano.h"
#include "campaign_screens/CampaignScreens.h"
#include "core/runtime/FourCC.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UICFactory.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/maps/UIC_MinBattleMapObjetivo.h"
#include "ui/widgets/units/UIC_BotonInfoTropa.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Fixture that builds the sample's real interface definitions while texture sizes come from a
// table in memory. SetUp fills that table from the art recipe and adds the sample folder to the
// search path, so tests can name files relative to it, such as ui/batalla.sb. Each test then loads
// the styles it needs before creating controls, because buttons and minimap icons take their
// settings from them.
class SampleBattleUiTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        // The recipe lies beside the sample folder, not inside it, hence the step up through "..".
        // lexically_normal tidies the path as text only, without touching the disk.
        const std::filesystem::path sample = std::filesystem::path(kSampleDataFolder).lexically_normal();
        std::ifstream recipe(sample / ".." / "sources" / "ui" / "art.txt");
        ASSERT_TRUE(recipe);
        std::string line;
        while (std::getline(recipe, line))
        {
            std::istringstream fields(line);
            std::string name;
            int32_t iWidth = 0, iHeight = 0;
            // A line counts only when it is not empty, does not start with '#', and yields a name
            // and two integers; anything else is skipped without an error, and text after the
            // height is ignored. For example, "marco.png 48 24 rest" registers ui/art/marco.png as
            // 48 by 24. A name listed twice keeps its last size.
            if (!line.empty() && line[0] != '#' && fields >> name >> iWidth >> iHeight)
                m_Textures.m_Sizes["ui/art/" + name] = {iWidth, iHeight};
        }
        // Reached only if the recipe opened: the assertion above returns from SetUp before this,
        // and gtest then skips the test body.
        AddSearchPath(sample.string());
    }
    void TearDown() override
    {
        // The styles are loaded through free functions and not held by the fixture, so they are
        // cleared here to keep one test's styles, and the counts taken of them, out of the next.
        ClearUIStyles();
        HudFixture::TearDown();
    }
    /// The sample battle screen over two troops at x = 20000, troop 1 the local player's on side 1, troop 2
    /// the enemy's; the local player set unless the screen is watched, its messages to the owner given.
    void OpenWithTwoSides(CUIGameBattleMain*& pScreen, CUIC_MinBattleMap*& pMap, IUIOwner* pOwner = nullptr,
                          bool bWatched = false)
    {
        // The recipe loop registers names under ui/art/ only, so the minimap picture under
        // battlefields/ needs its size given by hand before a screen that uses it is opened.
        m_Textures.m_Sizes["battlefields/MINIMAPA_MUESTRA.png"] = {256, 176};
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
        m_World.m_NavGrid = {12, 8, 4000.0f, 4000.0f};
        m_World.m_uJugadores[0] = 1; // the local player attacks
        // The troop's id doubles as its player's id: troop 1 belongs to player 1 on side 1, troop
        // 2 to player 2 on side 0. The tests rely on this when they tell their own icon from the
        // enemy's by comparing GetIDEfectivo() with 1.
        for (const uint32_t uID : {1u, 2u})
        {
            SFakeTroop& troop = m_World.AddTroop(uID, 300);
            troop.view.uBando = uID == 1 ? 1 : 0;
            troop.uIDJugador = uID;
            troop.view.pos[0] = 20000.0f;
        }
        CControlInterfaces* pService = CreateControlInterfaces(nullptr);
        ASSERT_NE(pService, nullptr);
        ASSERT_TRUE(LoadInterfaceDefs(StrHandle("ui/pantalla_batalla.sb")));
        // CreateInterface returns a handle that FindInterface turns into the screen. The cast
        // gives null both when nothing was created and when the definition made another class, so
        // the one assertion below covers both cases.
        pScreen = dynamic_cast<CUIGameBattleMain*>(pService->FindInterface(
            pService->CreateInterface(StrHandle("UI_MODELO_BATALLA"), pOwner, m_pHolder)));
        ASSERT_NE(pScreen, nullptr);
        if (bWatched)
            pScreen->WatchAsSpectator();
        else
            pScreen->SetLocalPlayer(1);
        pMap = dynamic_cast<CUIC_MinBattleMap*>(pScreen->GetControl(FourCC("MMAP")));
        ASSERT_NE(pMap, nullptr);
    }
};

TEST_F(SampleBattleUiTest, TheBarAndWindowsBuildWholeOverTheSampleArt)
{
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
    // The default, the three neutral kinds and each great power's three kinds.
    EXPECT_EQ(GetUIStyleCount(UI_STYLE_BTNTROPA), 19u);
    std::vector<std::string> estilos = {"DEFAULT", "NEUTRAL_INFANTERIA", "NEUTRAL_CABALLERIA",
                                        "NEUTRAL_ARTILLERIA"};
    // Adds 5 x 3 = 15 names to the four above, making the 19 styles counted at the start. Each
    // name gets its suffix in the loop below, so FRANCIA and INFANTERIA end as
    // FRANCIA_INFANTERIA_BTN_INFO_TROPA. A style added to the sample must be added here as well as
    // to the count.
    for (const char* pszPais : {"FRANCIA", "AUSTRIA", "PRUSIA", "RUSIA", "GRAN_BRETANYA"})
        for (const char* pszTropa : {"INFANTERIA", "CABALLERIA", "ARTILLERIA"})
            estilos.push_back(std::string(pszPais) + "_" + pszTropa);
    for (const std::string& estilo : estilos)
    {
        const char* pszStyle = estilo.c_str();
        CUIC_BotonInfoTropa::sUICBotonInfoTropaInitParams record;
        // A new record is declared on each turn, so a style that leaves something unset cannot
        // pass on values copied from the style before it.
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
    EXPECT_EQ(controls.GetCount(), 10u) << "every control of the file started, the five network dialogs too";
    for (const uint32_t uId :
         {FourCC("EJRE"), FourCC("ECRE"), FourCC("SEED"), FourCC("PDRP"), FourCC("DISC")})
    {
        const CUIC* pDialogo = controls.GetControl(uId);
        ASSERT_NE(pDialogo, nullptr) << FourCCToString(uId);
        EXPECT_FALSE(pDialogo->IsActive()) << FourCCToString(uId) << " shows only in a network battle";
    }
    auto* pBar = dynamic_cast<CUIC_BarraControlTropa*>(controls.GetControl(FourCC("BARC")));
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->GetPanel()->GetAcciones().GetCount(), 13u);
    // The two tactics sets are separate control lists with their own sizes, so a button has to be
    // looked up in the actions and then in each set, as the next test does.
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

// An order given once (halt, a formation, an arrangement, a switch of the tactics set) leaves its button
// unlit, so the bar never shows an order the troop has left behind; the fire, charge, go-to and leave
// commands stay down until the next order or refresh releases them.
TEST_F(SampleBattleUiTest, OneShotOrderButtonsComeBackUpAndCommandsStayDown)
{
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
    game::UICFactory controls;
    controls.Init(m_pRecorder, m_pHolder);
    ASSERT_TRUE(controls.CreateFromFile(StrHandle("ui/batalla.sb")));
    auto* pBar = dynamic_cast<CUIC_BarraControlTropa*>(controls.GetControl(FourCC("BARC")));
    ASSERT_NE(pBar, nullptr);
    const CUIC_PanelOrdenesCombateTropa* pPanel = pBar->GetPanel();
    // Finds a button by id, first among the actions, then in tactics set 0 and set 1, stopping at
    // the first match. An id found nowhere leaves pControl null, and the cast of a null pointer is
    // null too, so the callers' ASSERT_NE catches both a missing control and one that is not a
    // button.
    const auto button = [pPanel](uint32_t uId)
    {
        CUIC* pControl = pPanel->GetAcciones().GetControl(uId);
        for (int32_t iSet = 0; pControl == nullptr && iSet < 2; ++iSet)
            pControl = pPanel->GetTacticas(iSet).GetControl(uId);
        return dynamic_cast<CUIC_Boton*>(pControl);
    };
    // Plays a whole mouse click, press and then release, straight into the button's handler. The
    // sender is the button's own m_uFliID, so no mouse position or hit test is involved.
    const auto click = [](CUIC_Boton* pButton)
    {
        for (const uint32_t uMsg : {MSG_MOUSE_L_CLICK, MSG_MOUSE_L_RELEASE})
        {
            sUIMsg msg;
            msg.uMsg = uMsg;
            msg.uSender = pButton->m_uFliID;
            pButton->OnChildMessage(msg);
        }
    };
    // Fifteen ids here and four in the next loop make 19, while the panel's lists hold 13 + 6 + 7
    // = 26 controls. A button is checked only if it is named in one of these loops, so a new order
    // button has to be added to the one that fits how it behaves.
    for (const uint32_t uId :
         {FourCC("BPAR"), FourCC("ZBCT"), FourCC("BFCO"), FourCC("BFCD"), FourCC("BFLT"), FourCC("BFLD"),
          FourCC("BFLS"), FourCC("TAGR"), FourCC("TATR"), FourCC("GIAC"), FourCC("GCIA"), FourCC("GACI"),
          FourCC("GTGA"), FourCC("GTGB"), FourCC("GTGC")})
    {
        CUIC_Boton* pButton = button(uId);
        ASSERT_NE(pButton, nullptr) << FourCCToString(uId);
        click(pButton);
        EXPECT_FALSE(pButton->IsPressed()) << FourCCToString(uId) << " stays lit after its order";
    }
    // The pressed state is read between the two clicks: the first click must leave the button
    // down, and the second is sent only after that check, with nothing asserted about its result.
    for (const uint32_t uId : {FourCC("BADI"), FourCC("BACC"), FourCC("BIRA"), FourCC("DESA")})
    {
        CUIC_Boton* pButton = button(uId);
        ASSERT_NE(pButton, nullptr) << FourCCToString(uId);
        click(pButton);
        EXPECT_TRUE(pButton->IsPressed()) << FourCCToString(uId) << " waits for its target";
        click(pButton);
    }
}

namespace
{
TEST_F(SampleBattleUiTest, MinimapCounterMeterAndWindowsBuildWholeOverTheSampleArt)
{
    m_Textures.m_Sizes["battlefields/MINIMAPA_MUESTRA.png"] = {256, 176};
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
    // Covers the icon styles of the nations, the neutral player and the plain attacker and
    // defender. The record is new for each prefix, so nothing read for one can hide a gap in
    // another. The styles must already be loaded, as they are above.
    for (const char* pszPrefix : {"JUG_FRANCIA", "JUG_INGLATERRA", "JUG_AUSTRIA", "JUG_PRUSIA", "JUG_RUSIA",
                                  "JUG_NEUTRO", "JUGADOR_ATACANTE", "JUGADOR_DEFENSOR"})
    {
        CUIC_MinMapEfectivo::sUICMinMapEfectivoInitParams icon;
        EXPECT_TRUE(CUIC_MinMap::ReadEfectivoStyles(StrHandle(pszPrefix), icon)) << pszPrefix;
    }
    m_World.m_NavGrid = {12, 8, 4000.0f, 4000.0f};
    // The fake world is filled before Build runs, and the counts checked below follow from it: one
    // troop gives one troop icon. The zone Granja stands in both area lists, yet a single
    // objective icon is expected.
    m_World.AddTroop(1, 300).view.pos[0] = 20000.0f;
    m_World.m_AreasAtacante = {{StrHandle("Granja"), 2}};
    m_World.m_AreasVictoria = {{3, StrHandle("Granja"), 0, {38000.0f, 10000.0f}}};

    game::UICFactory controls;
    controls.Init(m_pRecorder, m_pHolder);
    ASSERT_TRUE(controls.CreateFromFile(StrHandle("ui/batalla_mapa.sb")));
    EXPECT_EQ(controls.GetCount(), 6u) << "every control of the file started";
    auto* pMap = dynamic_cast<CUIC_MinBattleMap*>(controls.GetControl(FourCC("MMAP")));
    ASSERT_NE(pMap, nullptr);
    // The scenario's name selects the map picture: "Muestra" must lead to
    // battlefields/MINIMAPA_MUESTRA.png, the same name whose size was registered at the top of the
    // test.
    const StrHandle hEscenario("Muestra");
    ASSERT_TRUE(pMap->Build(1, 2, 1, &hEscenario));
    EXPECT_EQ(pMap->GetCtrls().pImgMinMap->GetParams().hFileName,
              StrHandle("battlefields/MINIMAPA_MUESTRA.png"));
    EXPECT_EQ(pMap->GetCtrls().vecEfectivos.size(), 1u);
    EXPECT_EQ(pMap->GetCtrls().vecObj.size(), 1u) << "the zone icons load";
    auto* pResult = dynamic_cast<CUIC_VentanaResultadoBatalla*>(controls.GetControl(FourCC("VRES")));
    ASSERT_NE(pResult, nullptr);
    EXPECT_NE(pResult->GetButton(CUIC_Dialogo::BUTTON_ACEPTAR), nullptr);
    auto* pBox = dynamic_cast<CUIC_MessageBoxBatalla*>(controls.GetControl(FourCC("MBBA")));
    ASSERT_NE(pBox, nullptr);
    EXPECT_NE(pBox->GetButton(CUIC_Dialogo::BUTTON_CANCELAR), nullptr);
    auto* pStart = dynamic_cast<CUIC_VentanaInicioBatalla*>(controls.GetControl(FourCC("VINI")));
    ASSERT_NE(pStart, nullptr);
    pStart->ShowForProvince(StrHandle("FLANDES"));
    EXPECT_EQ(pStart->GetProvinciaMostrada(), StrHandle("FLANDES"));

    CSBNode edificio;
    // The file name comes from the minimap class's own constant, so the test loads whatever file
    // that class names. The node is then handed to a separately created objective, whose lost icon
    // must be there after Init.
    ASSERT_TRUE(edificio.LoadFile(StrHandle(CUIC_MinBattleMap::kIconosEdificio)));
    auto* pObjetivo = dynamic_cast<CUIC_MinBattleMapObjetivo*>(
        CObjectFactory::Create("UIC_MINBATTLEMAPOBJETIVO", m_pRecorder));
    ASSERT_TRUE(pObjetivo->Init(edificio, CUIC_MinMapObj::sUICMinMapObjInitParams()));
    EXPECT_NE(pObjetivo->GetIcono(CUIC_MinBattleMapObjetivo::ICONO_PERDIDO), nullptr);

    game::UICFactory objetivos;
    objetivos.Init(m_pRecorder, m_pHolder);
    ASSERT_TRUE(objetivos.CreateFromFile(StrHandle("ui/batalla_objetivos.sb")));
    auto* pVentana = dynamic_cast<CUIC_VentanaObjetivosBatalla*>(objetivos.GetControl(FourCC("MBVO")));
    ASSERT_NE(pVentana, nullptr);
    EXPECT_NE(pVentana->GetTextAta(), nullptr);
    EXPECT_NE(pVentana->GetTextDef(), nullptr);
}
} // namespace

namespace
{
// Stands in for a screen's owner and records what reaches it, in order of arrival. It stores
// copies, because the message is passed by reference and belongs to the sender, and it leaves the
// message itself unchanged.
class CScreenOwner final : public IUIOwner
{
public:
    void OnUIMessage(sUIMsg& msg) override
    {
        m_Senders.push_back(msg.uSender);
        m_Msgs.push_back(msg);
    }
    // Grows in step with m_Msgs, one sender for each message, so that a test can compare the whole
    // list at once. Clearing just one of the two vectors, as the retreat box test does with
    // m_Msgs, breaks the match between their indices.
    std::vector<uint32_t> m_Senders;
    std::vector<sUIMsg> m_Msgs;
};
} // namespace

TEST_F(SampleBattleUiTest, TheBattleScreenAndThePauseScreenOpenWholeFromTheSampleDefinitions)
{
    m_Textures.m_Sizes["battlefields/MINIMAPA_MUESTRA.png"] = {256, 176};
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
    CControlInterfaces* pService = CreateControlInterfaces(nullptr);
    ASSERT_NE(pService, nullptr);
    ASSERT_TRUE(LoadInterfaceDefs(StrHandle("ui/pantalla_batalla.sb")));
    CScreenOwner owner;
    auto* pScreen = dynamic_cast<CUIGameBattleMain*>(pService->FindInterface(
        pService->CreateInterface(StrHandle("UI_MODELO_BATALLA"), &owner, m_pHolder)));
    ASSERT_NE(pScreen, nullptr);
    for (const uint32_t uId :
         {FourCC("BXGA"), FourCC("BARC"), FourCC("VICT"), FourCC("VICE"), FourCC("VICG"), FourCC("MMAP"),
          FourCC("CBAJ"), FourCC("VTEM"), FourCC("VTNA"), FourCC("BTIM"), FourCC("TIVI"), FourCC("KSMU"),
          FourCC("KSCD"), FourCC("K_CA"), FourCC("K_UN"), FourCC("KMAP"), FourCC("KDOC"), FourCC("BESC"),
          FourCC("RETI"), FourCC("BMSU"), FourCC("BACM")})
        EXPECT_NE(pScreen->GetControl(uId), nullptr) << FourCCToString(uId);
    EXPECT_EQ(pScreen->GetAutoUpdate().uMaxWaitTicks, 3u) << "300 ms at 10 steps a second";
    EXPECT_EQ(pScreen->GetName(), StrHandle("UIGameBattleMain"));

    // The plain screen passes its controls' messages to its owner, and drops them without one.
    for (IUIOwner* pOwner : {static_cast<IUIOwner*>(&owner), static_cast<IUIOwner*>(nullptr)})
    {
        // Each pass opens its own pause screen, one with the recording owner and one with none,
        // and sends both the same button release. The pass without an owner has only to return
        // without a crash.
        CUI* pPausa = pService->FindInterface(
            pService->CreateInterface(StrHandle("UI_PAUSA_BATALLA"), pOwner, m_pHolder));
        ASSERT_NE(pPausa, nullptr);
        ASSERT_NE(pPausa->GetControl(FourCC("BCON")), nullptr);
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_RELEASE;
        msg.uSender = FourCC("BCON");
        pPausa->OnUIMessage(msg);
    }
    // Two releases were sent but exactly one sender is expected: the pass with the owner adds it
    // and the pass without adds nothing. As the battle screen opened above shares this owner, the
    // comparison also fails if that screen sent it any message.
    EXPECT_EQ(owner.m_Senders, std::vector<uint32_t>{FourCC("BCON")});
}

TEST_F(SampleBattleUiTest, APausedBattleShowsItsNoticeUntilItGoesOn)
{
    m_Textures.m_Sizes["battlefields/MINIMAPA_MUESTRA.png"] = {256, 176};
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
    CControlInterfaces* pService = CreateControlInterfaces(nullptr);
    ASSERT_NE(pService, nullptr);
    ASSERT_TRUE(LoadInterfaceDefs(StrHandle("ui/pantalla_batalla.sb")));
    CScreenOwner owner;
    auto* pScreen = dynamic_cast<CUIGameBattleMain*>(pService->FindInterface(
        pService->CreateInterface(StrHandle("UI_MODELO_BATALLA"), &owner, m_pHolder)));
    ASSERT_NE(pScreen, nullptr);
    // The pointer is taken once and read in all three states, which holds only while
    // ShowPauseIndicator switches this control on and off rather than rebuilding it.
    const CUIC* pAviso = pScreen->GetControl(FourCC("TPAU"));
    ASSERT_NE(pAviso, nullptr) << "the sample's battle screen has a pause notice";
    EXPECT_FALSE(pAviso->IsActive());
    pScreen->ShowPauseIndicator(true);
    EXPECT_TRUE(pAviso->IsActive());
    pScreen->ShowPauseIndicator(false);
    EXPECT_FALSE(pAviso->IsActive());
}

TEST_F(SampleBattleUiTest, EnemiesHiddenWhileTheMinimapIsOffLeaveNoIconsWhenItShows)
{
    CUIGameBattleMain* pScreen = nullptr;
    CUIC_MinBattleMap* pMap = nullptr;
    // An ASSERT inside a helper returns from the helper alone. This wrapper ends the test as well,
    // so a failed opening does not go on to use the null screen and map pointers.
    ASSERT_NO_FATAL_FAILURE(OpenWithTwoSides(pScreen, pMap));
    ASSERT_EQ(pMap->GetCtrls().vecEfectivos.size(), 2u);

    // The order matters: the map goes off first, so the enemy is hidden while its icons are not on
    // show, and the map must take account of that when it comes back. Hiding the enemy with the
    // map open would test another path.
    pScreen->ShowMinimap(false);
    pScreen->ShowEnemyTroops(false);
    EXPECT_FALSE(m_World.Find(2)->bVisible);
    EXPECT_TRUE(m_World.Find(1)->bVisible);
    pScreen->ShowMinimap(true);
    EXPECT_TRUE(pMap->IsActive());
    // The icon must be active exactly when its id is 1, so icon 1 has to show and icon 2 has to
    // stay hidden. The list is read from the map again here, not kept from before the map was
    // switched.
    for (const CUIC_MinMapEfectivo* pIcon : pMap->GetCtrls().vecEfectivos)
        EXPECT_EQ(pIcon->IsActive(), pIcon->GetIDEfectivo() == 1) << pIcon->GetIDEfectivo();
    pScreen->ShowEnemyTroops(true);
    for (const CUIC_MinMapEfectivo* pIcon : pMap->GetCtrls().vecEfectivos)
        EXPECT_TRUE(pIcon->IsActive()) << pIcon->GetIDEfectivo();
}

TEST_F(SampleBattleUiTest, TheMinimapKeyAndButtonToggleItAndDeploymentShowsOnlyTheOwnSide)
{
    CUIGameBattleMain* pScreen = nullptr;
    CUIC_MinBattleMap* pMap = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithTwoSides(pScreen, pMap));
    // The starting state is recorded, not assumed, so the test holds whether the sample opens with
    // the minimap shown or hidden. The key must flip that state and the button must flip it back.
    const bool bAntes = pMap->IsActive();
    sUIMsg key;
    key.uMsg = 17;
    key.uSender = FourCC("KMAP");
    EXPECT_TRUE(pScreen->HandleUIEvent(key));
    EXPECT_EQ(pMap->IsActive(), !bAntes);
    sUIMsg button;
    button.uMsg = MSG_GAME_BUTTON_RELEASE;
    button.uSender = FourCC("BACM");
    EXPECT_TRUE(pScreen->HandleUIEvent(button));
    EXPECT_EQ(pMap->IsActive(), bAntes);
    ASSERT_EQ(pMap->GetCtrls().vecEfectivos.size(), 2u);

    // Brings the map to hidden from either starting state, so that the key press after
    // SetDeploying is the one that opens it. If it starts shown, the states run off, on, off, on;
    // if it starts hidden, they run on, off, on and this press is skipped.
    if (pMap->IsActive())
        pScreen->HandleUIEvent(key);
    pScreen->SetDeploying(true, false);
    pScreen->HandleUIEvent(key);
    EXPECT_TRUE(pMap->IsActive());
    // The list itself must shrink from two icons to one. The size is asserted, not just expected,
    // because the next line reads element 0.
    ASSERT_EQ(pMap->GetCtrls().vecEfectivos.size(), 1u) << "the enemy's icon is gone while deploying";
    EXPECT_EQ(pMap->GetCtrls().vecEfectivos[0]->GetIDEfectivo(), 1u);
}

// A battle nobody here plays is watched on the same screen: both sides on the minimap and the counter, no
// order bar, menu or retreat, and the battlefield's clicks reach the watcher as they came, never as orders.
TEST_F(SampleBattleUiTest, AWatchedBattleShowsBothSidesAndTheFieldMakesNoOrders)
{
    CScreenOwner owner;
    CUIGameBattleMain* pScreen = nullptr;
    CUIC_MinBattleMap* pMap = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithTwoSides(pScreen, pMap, &owner, true));
    EXPECT_TRUE(pScreen->IsSpectator());
    // Asserted before the loop, since a loop over an empty list would pass without checking
    // anything.
    ASSERT_EQ(pMap->GetCtrls().vecEfectivos.size(), 2u);
    for (const CUIC_MinMapEfectivo* pIcon : pMap->GetCtrls().vecEfectivos)
        EXPECT_TRUE(pIcon->IsActive()) << pIcon->GetIDEfectivo();
    EXPECT_EQ(pScreen->GetCtrlsEnabled(), 2u) << "only the minimap answers";
    for (const uint32_t uId : {FourCC("MMAP"), FourCC("CBAJ"), FourCC("BACM")})
        EXPECT_TRUE(pScreen->GetControl(uId)->IsActive()) << FourCCToString(uId);
    for (const uint32_t uId : {FourCC("BARC"), FourCC("BESC"), FourCC("RETI")})
        EXPECT_FALSE(pScreen->GetControl(uId)->IsActive()) << FourCCToString(uId);

    // The field's clicks go on unchanged: no order records are made.
    for (const uint32_t uMsg : {MSG_MOUSE_L_CLICK, MSG_MOUSE_L_RELEASE, MSG_MOUSE_R_CLICK,
                                MSG_MOUSE_R_RELEASE, MSG_MOUSE_R_DBLCLICK})
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCC("BXGA");
        msg.Param(1) = 512;
        msg.Param(2) = 384;
        pScreen->OnUIMessage(msg);
    }
    // One message for each of the five sent. The record is not cleared after the screen opens, so
    // an extra message from the opening, or an order record made from a click, would break this
    // count.
    ASSERT_EQ(owner.m_Msgs.size(), 5u);
    for (const sUIMsg& msg : owner.m_Msgs)
        EXPECT_EQ(msg.uSender, FourCC("BXGA")) << msg.uMsg;
    EXPECT_FALSE(pScreen->GetAutoUpdate().bAutoUpdateActive) << "nothing under the mouse is weighed";
}

namespace
{
// One window to open: its label, the interface to create and a control that must exist in it. Only
// that control is looked up, so a window with several parts worth checking needs one case for
// each.
struct SVentanaJugador
{
    // Labels the case for the test's name. gtest wants such names unique within the suite and made
    // of letters, digits and underscores only, so a new label has to keep to that.
    const char* pszCase;
    const char* pszInterfaz;
    uint32_t uControl;
};

// The parameter comes in through WithParamInterface because the fixture already derives from
// gtest's Test; TestWithParam would bring in a second Test base.
class SampleBattleWindowsTest : public SampleBattleUiTest,
                                public ::testing::WithParamInterface<SVentanaJugador>
{
};

TEST_P(SampleBattleWindowsTest, TheLocalPlayersWindowOpensWholeFromTheSampleDefinitions)
{
    // The object factory can create only classes whose creators are registered, so the campaign
    // screens' creators are added before any window is built. The tests of the main battle screen
    // do without them.
    RegisterCampaignScreenCreators();
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
    CControlInterfaces* pService = CreateControlInterfaces(nullptr);
    ASSERT_NE(pService, nullptr);
    ASSERT_TRUE(LoadInterfaceDefs(StrHandle("ui/pantalla_batalla.sb")));
    CScreenOwner owner;
    const CUI* pVentana = pService->FindInterface(
        pService->CreateInterface(StrHandle(GetParam().pszInterfaz), &owner, m_pHolder));
    ASSERT_NE(pVentana, nullptr);
    EXPECT_NE(pVentana->GetControl(GetParam().uControl), nullptr);
}

struct SRespuestaRetirada
{
    const char* pszCase;
    uint32_t uBoton; ///< the box's button that answers
    bool bTecla;     ///< by its key (Return, Escape) rather than a click
};

class SampleRetreatBoxTest : public SampleBattleUiTest,
                             public ::testing::WithParamInterface<SRespuestaRetirada>
{
};

TEST_P(SampleRetreatBoxTest, ItsButtonsStandSideBySideAndEachAnswersItsClickAndKey)
{
    RegisterCampaignScreenCreators();
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
    CControlInterfaces* pService = CreateControlInterfaces(nullptr);
    ASSERT_NE(pService, nullptr);
    ASSERT_TRUE(LoadInterfaceDefs(StrHandle("ui/pantalla_batalla.sb")));
    CScreenOwner owner;
    CUI* pVentana = pService->FindInterface(pService->CreateInterface(
        StrHandle(CAIJugadorBatallaLocalHumano::kUIMBoxRetirada), &owner, m_pHolder));
    ASSERT_NE(pVentana, nullptr);
    auto* pCaja = dynamic_cast<CUIC_MessageBoxBatalla*>(pVentana->GetControl(FourCC("MBRE")));
    ASSERT_NE(pCaja, nullptr);
    // The box is shown before its buttons are measured or answered, so the checks apply to a box
    // that is open with its text set.
    pCaja->Show(StrHandle("LTEXT_UI_MB_RETIRADA_BODY"), StrHandle("LTEXT_UI_MB_RETIRADA_TITLE"));
    CUIC* pOk = pCaja->GetButton(128);
    CUIC* pCancelar = pCaja->GetButton(129);
    ASSERT_NE(pOk, nullptr);
    ASSERT_NE(pCancelar, nullptr);
    EXPECT_EQ(pOk->GetY(), pCancelar->GetY()) << "one row";
    // Compares OK's right edge with Cancel's left edge, and touching is allowed: with OK at x =
    // 100 and 80 wide, Cancel may start at 180 but not at 179.
    EXPECT_LE(pOk->GetX() + pOk->GetWidth(), pCancelar->GetX()) << "OK left of Cancel, not over it";
    EXPECT_GE(pOk->GetX(), pCaja->GetX());
    EXPECT_LE(pCancelar->GetX() + pCancelar->GetWidth(), pCaja->GetX() + pCaja->GetWidth())
        << "inside the box";

    auto* pBoton = dynamic_cast<CUIC_Boton*>(pCaja->GetButton(GetParam().uBoton));
    ASSERT_NE(pBoton, nullptr);
    // Drops whatever opening and showing the box sent to the owner, so that only the answer is
    // examined below.
    owner.m_Msgs.clear();
    if (GetParam().bTecla)
    {
        ASSERT_NE(pBoton->GetKey(), nullptr) << "the button has its key";
        // The key goes down and then up, sent to the button with the key's own m_uFliID as sender,
        // so the button itself has to turn it into an answer and pass that to the box. The casts
        // give both values one type, which a braced list in a range-for requires.
        for (const uint32_t uMsg : {uint32_t{MSG_KEY_DOWN}, uint32_t{MSG_KEY_UP}})
        {
            sUIMsg tecla;
            tecla.uMsg = uMsg;
            tecla.uSender = pBoton->GetKey()->m_uFliID;
            pBoton->OnChildMessage(tecla);
        }
    }
    else
    {
        // The click path starts one step later than the key path: the box receives the finished
        // release message, as if from the button whose id it carries, and the button's own mouse
        // handling is not exercised.
        sUIMsg clic;
        clic.uMsg = MSG_GAME_BUTTON_RELEASE;
        clic.uSender = GetParam().uBoton;
        pCaja->OnChildMessage(clic);
    }
    // Collects the button id carried by each close message and ignores other messages. Comparing
    // the whole vector demands exactly one answer: for OK, {128} passes, while an empty list or
    // {128, 128} fails.
    std::vector<uint32_t> respuestas;
    for (const sUIMsg& msg : owner.m_Msgs)
        if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
            respuestas.push_back(msg.Param(1));
    EXPECT_EQ(respuestas, std::vector<uint32_t>{GetParam().uBoton});
    EXPECT_FALSE(pCaja->IsActive()) << "the answer closes the box";
}

// Both buttons by both routes, 2 x 2 cases: Return must give the same answer as a click on 128,
// and Escape the same as a click on 129.
INSTANTIATE_TEST_SUITE_P(Respuestas, SampleRetreatBoxTest,
                         ::testing::Values(SRespuestaRetirada{"ok_click", 128, false},
                                           SRespuestaRetirada{"cancel_click", 129, false},
                                           SRespuestaRetirada{"return_key", 128, true},
                                           SRespuestaRetirada{"escape_key", 129, true}),
                         SCaseNameFromPsz());

// The interface names are the constants of the local player's class, so a name changed there but
// not in the sample's definitions fails here. The pause menu appears twice because each case looks
// up a single control.
INSTANTIATE_TEST_SUITE_P(
    Ventanas, SampleBattleWindowsTest,
    ::testing::Values(
        SVentanaJugador{"retreat_box", CAIJugadorBatallaLocalHumano::kUIMBoxRetirada, FourCC("MBRE")},
        SVentanaJugador{"deployment_box", CAIJugadorBatallaLocalHumano::kUIMBoxDespl, FourCC("MBDT")},
        SVentanaJugador{"zone_box", CAIJugadorBatallaLocalHumano::kUIMBoxZona, FourCC("MBZO")},
        SVentanaJugador{"notice_box", CAIJugadorBatallaLocalHumano::kUIMBox, FourCC("MBXB")},
        SVentanaJugador{"result_window", CAIJugadorBatallaLocalHumano::kUIResulBtl, FourCC("VRES")},
        SVentanaJugador{"objectives_window", CAIJugadorBatallaLocalHumano::kUIVentObj, FourCC("MBVO")},
        SVentanaJugador{"reinforcement_window", CAIJugadorBatallaLocalHumano::kUIVentSelRef, FourCC("VREF")},
        SVentanaJugador{"pause_menu_continue", CAIJugadorBatallaLocalHumano::kUIGameMenu, FourCC("EMOV")},
        SVentanaJugador{"pause_menu_retreat", CAIJugadorBatallaLocalHumano::kUIGameMenu, FourCC("EMOX")}),
    SCaseNameFromPsz());
} // namespace
