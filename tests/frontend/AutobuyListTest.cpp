// Purchase configurations read against the sample campaign's definitions: what is kept, what a
// configuration is estimated to cost, and which one the lookup picks.
#include "frontend/setup/AutobuyList.h"

#include "support/SampleCampaign.h"
#include "support/SbText.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

namespace
{
class AutobuyListTest : public ::testing::Test
{
protected:
    SAutobuyDefs Troops() const
    {
        return {&m_Campaign.m_Defs.GetDefTropas(), nullptr, &m_Campaign.m_Defs.GetDefPaises(),
                &m_Campaign.m_Defs.GetDefTecnologias()};
    }
    SAutobuyDefs Ships() const
    {
        return {nullptr, &m_Campaign.m_Defs.GetDefBarcos(), &m_Campaign.m_Defs.GetDefPaises(),
                &m_Campaign.m_Defs.GetDefTecnologias()};
    }
    uint32_t Pais(const char* pszKey) const { return m_Campaign.Idx(pszKey, DEFCTX_PAISES); }
    uint32_t Tech(const char* pszKey) const { return m_Campaign.Idx(pszKey, DEFCTX_TECNOLOGIAS); }

    SStringTableScope m_Strings;
    CSampleCampaign m_Campaign;
    TTechCosts m_TechCosts;
};

/// The totals of every configuration of the list's only country, in stored order.
std::vector<uint32_t> Totals(const TAutobuyList& list)
{
    std::vector<uint32_t> totals;
    for (const auto& pConfig : list.countries.at(0)->configs)
        totals.push_back(pConfig->uCosteTotal);
    return totals;
}
} // namespace

TEST_F(AutobuyListTest, EstimatesEachLevelAsAPercentageOfThePriceInStepsOf50)
{
    // NAVIO_LINEA 1000 at 10 %: step 100, level 3 adds 1300. FRAGATA 400 at 35 %: 140 x 0.02 = 2.8 rounds to
    // 3, step 150. ARTILLERIA 250 at 50 %: 2.5 rounds away from zero, step 150.
    struct Case
    {
        const char* pszText;
        bool bShips;
        uint32_t uPorc;
        uint32_t uTotal;
    } const cases[] = {
        {".C [ .PAIS \"FRANCIA\" .CONFIGS [ [ .ITEMS [ [ .TIPO \"NAVIO_LINEA\" .EXP 3 ] ] ] ] ]", true, 10,
         1300},
        {".C [ .PAIS \"RUSIA\" .CONFIGS [ [ .ITEMS [ [ .TIPO \"FRAGATA\" .EXP 2 ] ] ] ] ]", true, 35,
         400 + 300},
        {".C [ .PAIS \"RUSIA\" .CONFIGS [ [ .ITEMS [ [ .TIPO \"ARTILLERIA\" .EXP 1 ] ] ] ] ]", false, 50,
         400},
        {".C [ .PAIS \"RUSIA\" .CONFIGS [ [ .ITEMS [ [ .TIPO \"ARTILLERIA\" .EXP 5 ] ] ] ] ]", false, 0, 250},
    };
    for (const Case& c : cases)
    {
        TAutobuyList list;
        ASSERT_TRUE(LoadAutobuyList(list, ParseSbText(c.pszText), c.bShips ? Ships() : Troops(), c.uPorc,
                                    m_TechCosts));
        ASSERT_EQ(list.countries.size(), 1u) << c.pszText;
        EXPECT_EQ(Totals(list), std::vector<uint32_t>{c.uTotal}) << c.pszText;
    }
}

TEST_F(AutobuyListTest, DropsWhatNamesNothingAndKeepsTheRest)
{
    // A block without PAIS and one naming no country vanish; an item of level 0, a troop of another country
    // only (no NAVIO_LINEA for Russia), an item without EXP and an unknown technology drop alone. The known
    // technology without a cost is listed, adds 0 and enters the cost map.
    const CSBNode root = ParseSbText(R"(
        .SIN_PAIS [ .CONFIGS [ [ .ITEMS [ [ .TIPO "FRAGATA" .EXP 1 ] ] ] ] ]
        .DESCONOCIDO [ .PAIS "ATLANTIDA" .CONFIGS [ [ ] ] ]
        .RUSIA [ .PAIS "RUSIA" .CONFIGS [
            [ .ITEMS [ [ .TIPO "FRAGATA" .EXP 0 ] [ .TIPO "NAVIO_LINEA" .EXP 1 ] [ .TIPO "NAVIO" ]
                       [ .TIPO "NAVIO" .EXP 1 ] [ .TIPO "MERCANTE" .EXP 2 ] ]
              .TECHS [ [ .TECH "TEC_NINGUNA" ] [ .TECH "TEC_PUERTOS" ] [ .OTRA "TEC_COMERCIO" ] ] ]
            [ ]
        ] ]
    )");
    TAutobuyList list;
    ASSERT_TRUE(LoadAutobuyList(list, root, Ships(), 0, m_TechCosts));
    ASSERT_EQ(list.countries.size(), 1u);
    EXPECT_EQ(list.countries[0]->hPais, StrHandle("RUSIA"));
    EXPECT_EQ(Totals(list), (std::vector<uint32_t>{650 + 150, 0})) << "an empty configuration is kept";

    ASSERT_TRUE(list.FindConfig(Pais("RUSIA"), 0xFFFFFFFF));
    std::vector<uint32_t> levels;
    while (const TAutobuyItem* pItem = list.NextItem())
        levels.push_back(pItem->uExperiencia);
    EXPECT_EQ(levels, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(list.NextTechnology(), Tech("TEC_PUERTOS"));
    EXPECT_EQ(list.NextTechnology(), 0u);
    EXPECT_EQ(m_TechCosts.count(Tech("TEC_PUERTOS")), 1u);
}

TEST_F(AutobuyListTest, LookupTakesTheDearestThatFitsFromTheFirstEntryOfTheCountry)
{
    // Costs through the technology map: 9,100 twice (file order kept among equals, told apart by their
    // levels) and 12,000; a second Prussian block that would fit 8,000 is never consulted.
    m_TechCosts[Tech("TEC_COMERCIO")] = 9000;
    m_TechCosts[Tech("TEC_PUERTOS")] = 12000;
    const CSBNode root = ParseSbText(R"(
        .A [ .PAIS "PRUSIA" .CONFIGS [
            [ .ITEMS [ [ .TIPO "INFANTERIA" .EXP 1 ] ] .TECHS [ [ .TECH "TEC_COMERCIO" ] ] ]
            [ .ITEMS [ [ .TIPO "INFANTERIA" .EXP 2 ] ] .TECHS [ [ .TECH "TEC_COMERCIO" ] ] ]
            [ .TECHS [ [ .TECH "TEC_PUERTOS" ] ] ]
        ] ]
        .B [ .PAIS "PRUSIA" .CONFIGS [ [ .ITEMS [ [ .TIPO "INFANTERIA" .EXP 1 ] ] ] ] ]
    )");
    TAutobuyList list;
    ASSERT_TRUE(LoadAutobuyList(list, root, Troops(), 0, m_TechCosts));
    ASSERT_EQ(list.countries.size(), 2u);
    EXPECT_EQ(Totals(list), (std::vector<uint32_t>{12000, 9100, 9100}));

    EXPECT_TRUE(list.FindConfig(Pais("PRUSIA"), 10000));
    const TAutobuyItem* pItem = list.NextItem();
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->uIdxDef, m_Campaign.Tropa("INFANTERIA", "PRUSIA"));
    EXPECT_EQ(pItem->uExperiencia, 1u);
    EXPECT_EQ(list.NextItem(), nullptr);

    EXPECT_FALSE(list.FindConfig(Pais("PRUSIA"), 8000));
    EXPECT_EQ(list.NextItem(), nullptr);
    EXPECT_EQ(list.NextTechnology(), 0u);
    EXPECT_FALSE(list.FindConfig(Pais("FRANCIA"), 0xFFFFFFFF)) << "no entry for the country";

    // The cursors start again at each lookup.
    ASSERT_TRUE(list.FindConfig(Pais("PRUSIA"), 9100));
    ASSERT_NE(list.NextItem(), nullptr);
    ASSERT_TRUE(list.FindConfig(Pais("PRUSIA"), 9100));
    EXPECT_NE(list.NextItem(), nullptr);
}
