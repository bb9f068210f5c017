// The relations viewer's figures: who is listed on each side and in what order, the attitude numbers, the
// mean and the bar steps, with no other living player as the blank case.
#include "campaign_screens/diplomacy/ResumenRelaciones.h"

#include <gtest/gtest.h>

#include "platform/Safeguards.h"

namespace
{
std::vector<uint32_t> Ids(const std::vector<SJugadorRelacion>& v)
{
    std::vector<uint32_t> out;
    for (const SJugadorRelacion& j : v)
        out.push_back(j.uIDJugador);
    return out;
}
} // namespace

TEST(ResumenRelacionesTest, SidesAreSortedKeepTwoAndLeaveNeutralsOut)
{
    struct SCaso
    {
        const char* pszNombre;
        std::vector<SJugadorRelacion> otros;
        std::vector<uint32_t> hostiles, amigos;
    };
    const SCaso casos[] = {
        {"three hostile, two kept by hostility", {{1, 60.0f}, {2, 90.0f}, {3, 75.0f}}, {2, 3}, {}},
        {"one hostile only", {{1, 51.0f}, {2, 30.0f}}, {1}, {2}},
        {"neutral in neither", {{1, 50.0f}, {2, 50.0000001f}}, {}, {}},
        {"equal friends keep the service's order", {{4, 20.0f}, {2, 20.0f}, {3, 10.0f}}, {}, {3, 4}},
        {"nobody", {}, {}, {}},
    };
    for (const SCaso& c : casos)
    {
        SCOPED_TRACE(c.pszNombre);
        const SResumenRelaciones r = ResumirRelaciones(c.otros);
        EXPECT_EQ(Ids(r.hostiles), c.hostiles);
        EXPECT_EQ(Ids(r.amigos), c.amigos);
        EXPECT_EQ(r.media.has_value(), !c.otros.empty());
    }
    const SResumenRelaciones r = ResumirRelaciones({{1, 80.0f}, {2, 20.0f}, {3, 65.0f}});
    ASSERT_TRUE(r.media);
    EXPECT_FLOAT_EQ(*r.media, 55.0f);
}

TEST(ResumenRelacionesTest, NumbersAndBarStepsFollowTheMeansSide)
{
    EXPECT_EQ(TextoActitud(73.2f), "26");
    EXPECT_EQ(TextoActitud(50.0f), "50");
    EXPECT_EQ(TextoActitud(0.0f), "100");
    EXPECT_EQ(TextoMedia(55.5f), "44");
    EXPECT_EQ(TextoMedia(std::nullopt), " ") << "no other living player: blank, not 101";
    struct SCaso
    {
        std::optional<float> media;
        uint32_t uHostil, uAmigo;
    };
    const SCaso casos[] = {{75.0f, 5, 0}, {50.0f, 0, 0}, {100.0f, 10, 0}, {0.0f, 0, 10},
                           {35.0f, 0, 3}, {std::nullopt, 0, 0}};
    for (const SCaso& c : casos)
    {
        SCOPED_TRACE(c.media ? *c.media : -1.0f);
        EXPECT_EQ(PasosBarra(c.media, 10, true), c.uHostil);
        EXPECT_EQ(PasosBarra(c.media, 10, false), c.uAmigo);
    }
}
