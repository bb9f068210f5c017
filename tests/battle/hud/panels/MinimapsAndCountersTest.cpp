// The land and naval minimaps over the fake battle world and ships (troop icons by nation, objective zones,
// troop activity, the battlefield's extent) and the land and naval casualty counters.
#include "../HudFixture.h"
#include "campaign/state/EstadoJuegoService.h"
#include "battle/hud/panels/UIC_ContadorBajasBatalla.h"
#include "battle/hud/panels/UIC_MinBattleMap.h"
#include "battle/hud/panels/UIC_MinNavalMap.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "defs/DefsTestSupport.h"
#include "support/CaseNames.h"
#include "support/FakeEstadoJuego.h"
#include "support/FakeShips.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/maps/UIC_MinBattleMapObjetivo.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace
{
/// The icon style prefixes the tests give styles, each with its own picture file.
constexpr const char* kPrefixes[] = {"JUG_NEUTRO", "JUG_FRANCIA", "JUG_INGLATERRA", "JUGADOR_ATACANTE",
                                     "JUGADOR_DEFENSOR"};

// Gives the minimaps and counters what they read: a layout file, one style per nation and state,
// zone icons, and a fake campaign that leads from battalion to player to definition. The tests add
// troops or ships first and then build the control, because the icons are made during Build.
class BattleMinimapFixture : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        std::ofstream(m_Dir.Path() / "minimapa.sb")
            << ".ESCENARIOS [ [ .NAME \"DEFAULT\" .IMG [ .FILE \"pic.png\" .SX 256 .SY 128 ] .MARCO [ .SX 8 "
               ".SY 4 ] ] ]"
               " .CAMARA [ .FILE \"pic.png\" .SX 16 .SY 32 ]";
        std::ofstream styles(m_Dir.Path() / "estilos.sb");
        styles << ".BITMAP_PARAMS [";
        for (const char* pszPrefix : kPrefixes)
        {
            // Each prefix has a picture file of its own, shared by its four state suffixes, so the
            // file name of an icon's graphic tells which prefix was chosen.
            m_Textures.m_Sizes[std::string(pszPrefix) + ".png"] = {64, 16};
            for (const char* pszSuffix : {"_DEFECTO", "_MOVIENDOSE", "_COMBATE", "_SELECCIONADO"})
                styles << " [ .KEY \"" << pszPrefix << pszSuffix << "\" .PARAMS [ .FILE \"" << pszPrefix
                       << ".png\" .SX 16 .SY 16 ] ]";
        }
        styles << " ]";
        // Closing flushes the text to disk; LoadUIStyles on the next line could otherwise read a
        // partly written file.
        styles.close();
        ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
        // The zone icons are looked up under this fixed path, so the folders are recreated inside
        // the temporary directory.
        const std::filesystem::path icons = m_Dir.Path() / "Game" / "UI" / "ModeloBatalla" / "MinBattleMap";
        std::filesystem::create_directories(icons);
        std::ofstream zona(icons / "UIDefs_MinBattleMapIconosZona.sb");
        for (const char* pszKey :
             {"FRANCIA", "INGLATERRA", "AUSTRIA", "PRUSIA", "RUSIA", "NEUTRO", "LIBRE", "LOGRADO", "PERDIDO"})
            zona << "." << pszKey << " [ .FILE \"pic.png\" .SX 12 .SY 12 ] ";
        zona.close();

        // Definition 2 is called JUG_GRAN_BRETANYA while its icons use the JUG_INGLATERRA prefix,
        // and definition 3 has no prefix in kPrefixes, so it tests the fall back to the neutral
        // icons.
        ASSERT_TRUE(LoadConverterEntries(m_Converter, {{DEFCTX_JUGADORES, 1, "JUG_FRANCIA"},
                                                       {DEFCTX_JUGADORES, 2, "JUG_GRAN_BRETANYA"},
                                                       {DEFCTX_JUGADORES, 3, "JUG_SAJONIA"}}));
        // Players 10, 20 and 30 of those definitions; battalion n000 belongs to player n0.
        for (const uint32_t uPlayer : {1u, 2u, 3u})
        {
            // The player id is ten times the definition index, so a lookup that mixes up the two
            // misses instead of passing by chance.
            m_Estado.m_Jugadores[uPlayer * 10] = MakeJugador(uPlayer * 10, StrHandle(), uPlayer, 0);
            SBatallon batallon;
            batallon.uIDBatallon = uPlayer * 1000;
            batallon.uIDJugador = uPlayer * 10;
            m_Estado.m_Batallones[batallon.uIDBatallon] = batallon;
        }
        // The holder is created by HudFixture::SetUp, so the offers come after it, and before any
        // test makes a control that asks for these services.
        m_pHolder->Offer<svcEstadoJuego>(&m_Estado);
        m_pHolder->Offer<svcIdxDefsConverter>(&m_Converter);
        m_pHolder->Offer<IShipSource>(&m_Ships);
    }
    void TearDown() override
    {
        // The styles were loaded through a free function and are not owned by the fixture; left in
        // place they would still be there for the next test.
        ClearUIStyles();
        HudFixture::TearDown();
    }

    // Adds a troop at (32768, 16384), the centre of a battlefield of 65,536 by 32,768. The
    // returned reference lets a test change the troop afterwards.
    SFakeTroop& Troop(uint32_t uID, uint32_t uUnidades, uint32_t uBatallon, uint32_t uBando = 0)
    {
        SFakeTroop& troop = m_World.AddTroop(uID, uUnidades);
        troop.uIDBatallon = uBatallon;
        troop.view.uBando = uBando;
        troop.view.pos[0] = 32768.0f;
        troop.view.pos[2] = 16384.0f;
        return troop;
    }
    // Makes the land map at (10, 500). With the 256 by 128 picture and the frame of 8 by 4, the
    // drawing area starts at (18, 504) and measures 240 by 120, which the position checks rely on.
    CUIC_MinBattleMap* MakeLandMap(bool bActive = true)
    {
        auto* pMap = MakeUnder<CUIC_MinBattleMap>("UIC_MINBATTLEMAP", FourCC("MMAP"),
                                                  ".INFOMINMAP_FILE \"minimapa.sb\" .X 10 .Y 500");
        if (pMap != nullptr && bActive)
            pMap->SetActive(true);
        return pMap;
    }
    // Names the picture of state 0, which is enough to identify the nation because the other
    // states use the same file.
    static std::string PictureOf(const CUIC_MinMapEfectivo* pIcon)
    {
        return pIcon->GetStateGraphic(0)->GetParams().hFileName.Text();
    }

    // These are offered to the holder by address; as members they stay alive until TearDown has
    // finished.
    svcIdxDefsConverter m_Converter;
    CFakeEstadoJuego m_Estado;
    CFakeShipSource m_Ships;
};

TEST_F(BattleMinimapFixture, TroopIconsTakeTheirNationsStylesAndTroopsWithoutSoldiersNone)
{
    // Battalions 2000, 1000 and 3000 lead to definitions 2, 1 and 3. Troop 10 has no soldiers
    // left, and battalion 4242 is not in the fake campaign.
    Troop(7, 20, 2000);
    Troop(8, 30, 1000);
    Troop(9, 10, 3000);
    Troop(10, 0, 1000);
    Troop(11, 5, 4242);
    CUIC_MinBattleMap* pMap = MakeLandMap();
    // The layout file has no entry of this name, so Build has to use DEFAULT.
    const StrHandle hEscenario("SIN_ENTRADA");
    ASSERT_TRUE(pMap->Build(1, 2, 1, &hEscenario));
    EXPECT_EQ(pMap->GetCtrls().pImgMinMap->GetWidth(), 256) << "the DEFAULT entry";
    const auto& icons = pMap->GetCtrls().vecEfectivos;
    // Five troops were added and the one without soldiers gets no icon.
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_EQ(pMap->FindEfectivo(10), nullptr);
    EXPECT_EQ(PictureOf(pMap->FindEfectivo(7)), "JUG_INGLATERRA.png");
    EXPECT_EQ(PictureOf(pMap->FindEfectivo(8)), "JUG_FRANCIA.png");
    EXPECT_EQ(PictureOf(pMap->FindEfectivo(9)), "JUG_NEUTRO.png") << "a nation without icons of its own";
    EXPECT_EQ(PictureOf(pMap->FindEfectivo(11)), "JUG_NEUTRO.png") << "no campaign player";
    EXPECT_EQ(m_World.m_Heights.size(), 4u) << "each placed troop's ground height is cached";
    // The middle of a 65,536 by 32,768 battlefield is the middle of the drawing area (18, 504)-(258, 624),
    // where the icon's corner goes.
    const CUIC_MinMapEfectivo* pIcon = pMap->FindEfectivo(7);
    // 18 + 240 / 2 = 138 across, and 504 + 120 / 2 = 564 down.
    EXPECT_EQ(pIcon->GetX(), 138);
    EXPECT_EQ(pIcon->GetY(), 564);
}

// One way for the navigation grid to give no usable extent. A case spoils a single value and keeps
// the other two sound, so the refusal can be traced to that value.
struct SExtentCase
{
    const char* pszCase;
    bool bNavMap;
    uint32_t uCeldasX;
    float fTamCeldaZ;
};

class BattleMinimapExtentTest : public BattleMinimapFixture, public ::testing::WithParamInterface<SExtentCase>
{
};

TEST_P(BattleMinimapExtentTest, BattlefieldWithoutExtentFailsTheBuild)
{
    const SExtentCase& c = GetParam();
    // The cell size along X and the cell count along Z are not touched and keep the fake world's
    // values.
    m_World.m_bNavMap = c.bNavMap;
    m_World.m_NavGrid.uCeldasX = c.uCeldasX;
    m_World.m_NavGrid.fTamCeldaZ = c.fTamCeldaZ;
    CUIC_MinBattleMap* pMap = MakeLandMap();
    EXPECT_FALSE(pMap->Build(1, 2, 1, nullptr));
    EXPECT_FALSE(pMap->IsBuilt());
    EXPECT_EQ(pMap->GetCtrls().pImgMinMap, nullptr) << "nothing half-built";
}

// The last case matters because a comparison with NaN is false: a test written as size < 1 would
// let it through, and the map's scale would then be NaN as well.
INSTANTIATE_TEST_SUITE_P(Extents, BattleMinimapExtentTest,
                         ::testing::Values(SExtentCase{"NoNavigationMap", false, 16, 4096.0f},
                                           SExtentCase{"NoCells", true, 0, 4096.0f},
                                           SExtentCase{"CellBelowOneUnit", true, 16, 0.5f},
                                           SExtentCase{"CellNotANumber", true, 16,
                                                       std::numeric_limits<float>::quiet_NaN()}),
                         SCaseNameFromPsz());

TEST_F(BattleMinimapFixture, ObjectiveZonesOfThePlayersSideShowTheirHolders)
{
    // The number beside each name is the zone's type. Molino has type 1 and is left out, so four
    // of the five zones become objectives, in list order.
    m_World.m_AreasAtacante = {{StrHandle("Colina"), 2},
                               {StrHandle("Puente"), 2},
                               {StrHandle("Granja"), 2},
                               {StrHandle("Vado"), 2},
                               {StrHandle("Molino"), 1}};
    m_World.m_AreasDefensor = {{StrHandle("Colina"), 2}};
    // Each entry holds the side, the zone, the holding battalion and the position. Colina names
    // battalion 2000 but has side 3, which has to win over the battalion.
    m_World.m_AreasVictoria = {{3, StrHandle("Colina"), 2000, {100.0f, 200.0f}},
                               {1, StrHandle("Puente"), 2000, {300.0f, 400.0f}},
                               {0, StrHandle("Granja"), 3000, {500.0f, 600.0f}},
                               {0, StrHandle("Vado"), 9999, {700.0f, 800.0f}},
                               {1, StrHandle("Molino"), 1000, {900.0f, 1000.0f}}};
    CUIC_MinBattleMap* pMap = MakeLandMap();
    ASSERT_TRUE(pMap->Build(1, 2, 1, nullptr));
    const auto& objectives = pMap->GetCtrls().vecObj;
    ASSERT_EQ(objectives.size(), 4u) << "the zones of type 2 in the attacker's list";
    pMap->UpdateObjectives();
    // Returns the index of the icon now shown by objective i, found by comparing pointers, or -1
    // when none has been chosen yet.
    const auto icon = [&](size_t i)
    {
        const auto* pObjetivo = dynamic_cast<const CUIC_MinBattleMapObjetivo*>(objectives[i]);
        for (int32_t k = 0; k < CUIC_MinBattleMapObjetivo::NUM_ICONOS; ++k)
            if (pObjetivo->GetIconoActual() != nullptr &&
                pObjetivo->GetIconoActual() == pObjetivo->GetIcono(k))
                return k;
        return -1;
    };
    EXPECT_EQ(icon(0), CUIC_MinBattleMapObjetivo::ICONO_LIBRE) << "side 3, whatever battalion is recorded";
    // Battalion 2000 belongs to player 20, whose definition 2 maps to the English icon.
    EXPECT_EQ(icon(1), CUIC_MinBattleMapObjetivo::ICONO_INGLATERRA);
    // Battalion 3000 leads to definition 3, which has no zone icon of its own.
    EXPECT_EQ(icon(2), CUIC_MinBattleMapObjetivo::ICONO_NEUTRO);
    EXPECT_EQ(icon(3), -1) << "a holder without a player leaves the icon alone";

    // The third argument selects the side's list: 1 was the attacker, 2 is the defender. Building
    // again replaces the earlier objectives, so the count is 1 and not 5.
    ASSERT_TRUE(pMap->Build(1, 2, 2, nullptr));
    EXPECT_EQ(pMap->GetCtrls().vecObj.size(), 1u) << "the defender's list";
    pMap->SetActive(false);
    pMap->UpdateObjectives();
    // The rebuilt objective starts without a current icon, so a null here proves that the update
    // was skipped.
    EXPECT_EQ(dynamic_cast<const CUIC_MinBattleMapObjetivo*>(pMap->GetCtrls().vecObj[0])->GetIconoActual(),
              nullptr)
        << "nothing while the minimap is hidden";
}

// An action number as the troop reports it, and the icon state expected from it.
struct SActivityCase
{
    const char* pszCase;
    int32_t iAccion;
    uint32_t uState;
};

class BattleMinimapActivityTest : public BattleMinimapFixture,
                                  public ::testing::WithParamInterface<SActivityCase>
{
};

TEST_P(BattleMinimapActivityTest, TroopActivitySetsTheIconsState)
{
    Troop(7, 20, 2000);
    CUIC_MinBattleMap* pMap = MakeLandMap();
    ASSERT_TRUE(pMap->Build(1, 2, 1, nullptr));
    pMap->SetTroopActivity(7, 1);
    // The case's action follows an earlier one, so the state has to be set anew and not merely be
    // right at creation.
    pMap->SetTroopActivity(7, GetParam().iAccion);
    // Troop 99 has no icon; the call has to be ignored and must not disturb troop 7.
    pMap->SetTroopActivity(99, 3);
    const CUIC_MinMapEfectivo* pIcon = pMap->FindEfectivo(7);
    EXPECT_EQ(pIcon->GetState(), GetParam().uState);
    EXPECT_TRUE(pIcon->GetStateGraphic(GetParam().uState)->IsActive());
}

// Only 2 and 3 have a state of their own, 1 and 2; the values tried on either side of them,
// negative ones included, go back to state 0.
INSTANTIATE_TEST_SUITE_P(Actions, BattleMinimapActivityTest,
                         ::testing::Values(SActivityCase{"Negative", -1, 0}, SActivityCase{"Zero", 0, 0},
                                           SActivityCase{"Moving", 2, 1}, SActivityCase{"Combat", 3, 2},
                                           SActivityCase{"Above", 4, 0}),
                         SCaseNameFromPsz());

TEST_F(BattleMinimapFixture, NavalMinimapColoursShipsBySideAndNeedsAnExtent)
{
    auto* pMap = MakeUnder<CUIC_MinNavalMap>("UIC_MINNAVALMAP", FourCC("MMAP"),
                                             ".INFOMINMAP_FILE \"minimapa.sb\" .X 10 .Y 500");
    pMap->SetActive(true);
    ASSERT_TRUE(pMap->Build(1, 2, 1, nullptr));
    ASSERT_EQ(pMap->GetCtrls().vecEfectivos.size(), 4u);
    // Ships are coloured by attacker and defender, not by nation as the land troops are.
    EXPECT_EQ(PictureOf(pMap->FindEfectivo(1)), "JUGADOR_ATACANTE.png");
    EXPECT_EQ(PictureOf(pMap->FindEfectivo(4)), "JUGADOR_DEFENSOR.png");
    // Ship 2 at (2500, 2000) of 8000 by 6000: 75 and 40 pixels into the 240 by 120 area.
    EXPECT_EQ(pMap->FindEfectivo(2)->GetX(), 18 + 75);
    // Z grows upwards on the map, so the offset is taken from the bottom edge, 504 + 120 = 624:
    // 2000 / 6000 * 120 = 40 pixels above it.
    EXPECT_EQ(pMap->FindEfectivo(2)->GetY(), 624 - 40);

    // Zero, negative, infinite and less than one unit: each width has to fail the build. A new map
    // is made for each, so no result of an earlier build can hide the failure.
    for (const float fAncho : {0.0f, -8000.0f, std::numeric_limits<float>::infinity(), 0.9f})
    {
        m_Ships.m_fAncho = fAncho;
        auto* pOtro = MakeUnder<CUIC_MinNavalMap>("UIC_MINNAVALMAP", FourCC("MMAP"),
                                                  ".INFOMINMAP_FILE \"minimapa.sb\" .X 10 .Y 500");
        EXPECT_FALSE(pOtro->Build(1, 2, 1, nullptr)) << fAncho;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Counters

const char* const kCounterSide =
    ".IMG [ .X 5 .Y 6 ] .BARRA [ .X 40 .Y 6 .SX 150 .SY 8 .SUPERIOR [ .FILE \"pic.png\" ] .MAX_VALUE 1 ]";

// Both sides get the same block, so any difference between their bars comes from the soldiers
// counted and not from the layout.
std::string CounterBlock()
{
    return std::string(".ATACANTE [ ") + kCounterSide + " ] .DEFENSOR [ " + kCounterSide + " ]";
}

TEST_F(BattleMinimapFixture, LandCounterSharesTheLargerSidesSoldiers)
{
    // Side 0 has 350 + 250 = 600 soldiers and side 1 has 400 + 0. The larger sum becomes the
    // maximum of both bars, which keeps their lengths comparable.
    Troop(1, 350, 1000, 0);
    Troop(2, 250, 1000, 0);
    Troop(3, 400, 2000, 1);
    Troop(4, 0, 2000, 1);
    auto* pCounter =
        MakeUnder<CUIC_ContadorBajasCombate>("UIC_CONTADORBAJASCOMBATE", FourCC("CBAJ"), CounterBlock());
    for (const uint32_t uBando : {0u, 1u})
        EXPECT_EQ(pCounter->GetBarra(uBando)->GetMaxValue(), 600u);
    EXPECT_EQ(pCounter->GetBarra(1)->GetValue(), 400u) << "two thirds of the bar";
    // The change reaches the bar only through Refresh. The value falls to 100 while the maximum
    // stays at the starting strength, so the bar shows the losses.
    m_World.Find(3)->view.uUnidades = 100;
    pCounter->Refresh(1);
    EXPECT_EQ(pCounter->GetBarra(1)->GetValue(), 100u);
    EXPECT_EQ(pCounter->GetMaximo(1), 600u) << "remembered";
}

TEST_F(BattleMinimapFixture, LandCounterWithoutTroopsAsksForItsMaximumAgain)
{
    auto* pCounter =
        MakeUnder<CUIC_ContadorBajasCombate>("UIC_CONTADORBAJASCOMBATE", FourCC("CBAJ"), CounterBlock());
    // A maximum of zero is not kept as final. Once a troop exists the next call counts again, and
    // side 0 reports 120 although the troop is on side 1, since the maximum is shared.
    EXPECT_EQ(pCounter->GetMaximo(0), 0u);
    Troop(1, 120, 1000, 1);
    EXPECT_EQ(pCounter->GetMaximo(0), 120u);
}

TEST_F(BattleMinimapFixture, NavalCounterSumsShipsByTheirOwnersSide)
{
    // The campaign's side 1 fights as battle side 1 and its side 2 as battle side 0, so the
    // numbers must be translated and cannot be used directly.
    m_Estado.m_Bandos[1] = MakeBando(1, 1);
    m_Estado.m_Bandos[2] = MakeBando(2, 0);
    // The campaign puts ship 2 on the defending side, though its own side field says attacker.
    m_Estado.m_BandoBarco = {{101, 1}, {102, 2}, {103, 2}, {104, 2}};
    auto* pCounter =
        MakeUnder<CUIC_ContadorBajasNaval>("UIC_CONTADORBAJASNAVAL", FourCC("CBNA"), CounterBlock());
    EXPECT_EQ(pCounter->GetBarra(0)->GetMaxValue(), 361u) << "the ships' own sides: 201 + 160";
    // Ship 1 alone is left on this side. The other three add up to 480 on side 0, more than the
    // maximum of 361 taken from the ships' own sides, so that bar is full.
    EXPECT_EQ(pCounter->GetBarra(1)->GetValue(), 201u);
    EXPECT_EQ(pCounter->GetBarra(0)->GetValue(), 361u) << "480 held at the shared maximum";
    // The second argument is a change and not a new total: 201 - 150 = 51.
    pCounter->AddToSide(1, -150);
    EXPECT_EQ(pCounter->GetBarra(1)->GetValue(), 51u);
}
} // namespace
