// The next-turn button's calendar: months entered and left, years completed, 8-bit day counts, and the
// definitions it refuses.
#include "../ui/UIFixture.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/panels/UIC_BtnNextTurn.h"
#include "support/CaseNames.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
// One calendar run: the month list as definition text, the number of days to advance and the date
// expected at the end. The month is an index from 0, while days count from 1 once the first
// advance is made.
struct SCalendarioCaso
{
    const char* pszCase;
    const char* pszMeses;
    uint32_t uAvances;
    uint32_t uMes;
    uint32_t uDia;
    uint32_t uAnyo;
};

class BtnNextTurnCalendar : public UIFixture, public ::testing::WithParamInterface<SCalendarioCaso>
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the campaign creators are registered, so that Make
        // can be asked for the button by its factory key.
        UIFixture::SetUp();
        RegisterCampaignScreenCreators();
    }
};

TEST_P(BtnNextTurnCalendar, AdvancesDayByDay)
{
    const SCalendarioCaso& c = GetParam();
    bool bStarted = false;
    // The months are spliced between the brackets of the list. An empty text still leaves a list,
    // so the button starts and simply never advances.
    auto* pBoton = Make<CUIC_BtnNextTurn>(
        CUIC_BtnNextTurn::kFactoryKey, std::string(".TEXT \"Fin\" .MESES [ ") + c.pszMeses + " ]", &bStarted);
    ASSERT_NE(pBoton, nullptr);
    ASSERT_TRUE(bStarted);
    // The first advance leads to day 1, so 31 advances end on day 31 of the first month. 31 + 28 +
    // 1 = 60 advances end on day 1 of the first month again, with one year completed.
    for (uint32_t i = 0; i < c.uAvances; ++i)
        pBoton->AvanzarDia();
    const CUIC_BtnNextTurn::sGestionMeses& g = pBoton->GetGestorMeses();
    EXPECT_EQ(g.uIdxMesActual, c.uMes);
    EXPECT_EQ(g.uDiaActual, c.uDia);
    EXPECT_EQ(g.uAnyoActual, c.uAnyo);
}

constexpr const char* kCalendarioDosMeses = "[ .NOMBRE \"ENERO\" .DIAS 31 ] [ .NOMBRE \"FEBRERO\" .DIAS 28 ]";

// Day numbers and month lengths live in 8 bits. A length of 258 is kept as 2, so the third advance
// enters the next month. With 255 days the count can never pass the length: it wraps, and 300
// advances leave 300 - 256 = 44 in the same month.
INSTANTIATE_TEST_SUITE_P(
    Casos, BtnNextTurnCalendar,
    ::testing::Values(
        SCalendarioCaso{"last_day_of_first_month", kCalendarioDosMeses, 31, 0, 31, 0},
        SCalendarioCaso{"second_month_entered", kCalendarioDosMeses, 32, 1, 1, 0},
        SCalendarioCaso{"year_completed", kCalendarioDosMeses, 60, 0, 1, 1},
        SCalendarioCaso{"zero_day_month_entered",
                        "[ .NOMBRE \"A\" .DIAS 1 ] [ .NOMBRE \"B\" .DIAS 0 ] [ .NOMBRE \"C\" .DIAS 5 ]", 2, 1,
                        1, 0},
        SCalendarioCaso{"zero_day_month_left_on_next_advance",
                        "[ .NOMBRE \"A\" .DIAS 1 ] [ .NOMBRE \"B\" .DIAS 0 ] [ .NOMBRE \"C\" .DIAS 5 ]", 3, 2,
                        1, 0},
        SCalendarioCaso{"day_255_wraps_and_stays", "[ .NOMBRE \"A\" .DIAS 255 ]", 300, 0, 44, 0},
        SCalendarioCaso{"days_kept_in_8_bits", "[ .NOMBRE \"A\" .DIAS 258 ] [ .NOMBRE \"B\" .DIAS 9 ]", 3, 1,
                        1, 0},
        SCalendarioCaso{"no_months_no_advance", "", 5, 0, 0, 0}),
    SCaseNameFromPsz());

// Takes the fixture for its SetUp alone. There is no parameter in a TEST_F, so GetParam must not
// be called here.
TEST_F(BtnNextTurnCalendar, StartNeedsTheMonthList)
{
    // Begins as true so that the false below can only have been written by the failed start. The
    // control itself is still created.
    bool bStarted = true;
    ASSERT_NE(Make<CUIC_BtnNextTurn>(CUIC_BtnNextTurn::kFactoryKey, ".TEXT \"Fin\"", &bStarted), nullptr);
    EXPECT_FALSE(bStarted);
}
} // namespace
