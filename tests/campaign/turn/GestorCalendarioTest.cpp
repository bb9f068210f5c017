// The campaign calendar: turn lengths, dates of turns, turns of dates and the files it refuses.
#include "campaign/turn/driver/GestorCalendario.h"

#include "core/files/FileSystem.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"
#include "support/StringTableScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/// Twelve months numbered 1 to 12, named "M1" to "M12", with "extra" inside each month's node.
std::string Meses(const std::string& extra = "")
{
    // The extra text lands inside every month's node, which lets a case add a key there without
    // spelling out twelve months.
    std::string texto = ".MESES [\n";
    for (int i = 1; i <= 12; ++i)
        texto += "  [ .MES " + std::to_string(i) + " .TEXT \"M" + std::to_string(i) + "\" " + extra + "]\n";
    return texto + "]\n";
}

// Writes a calendar file into a temporary folder and loads it through the search path. Init can be
// called more than once in a test, each time replacing the file and the calendar's data.
class CalendarioTest : public ::testing::Test
{
protected:
    CalendarioTest() { AddSearchPath(m_Dir.Path().string()); }
    ~CalendarioTest() override { UnmountAll(); }

    /// Null writes no file.
    bool Init(const char* texto)
    {
        // With a null text the file stays absent, which is how the "missing file" case reaches the
        // read error.
        if (texto != nullptr)
            m_Dir.Write("cal.sb", texto);
        return m_Calendario.Init(StrHandle("cal.sb"));
    }
    bool Init(const std::string& texto) { return Init(texto.c_str()); }
    std::string Mes(uint32_t uTurno) const { return m_Calendario.GetNombreMesTurno(uTurno).Text(); }

    // Declared first and so destroyed last, after the calendar and any string handles it holds.
    SStringTableScope m_Strings;
    TempDir m_Dir;
    svcGestorCalendario m_Calendario;
};

// One date case: the file's text, the days per turn it should give, the turn to ask about, and the
// month name and year expected for that turn.
struct SFechaCase
{
    const char* name;
    std::string fichero;
    uint32_t uDiasTurno;
    uint32_t uTurno;
    const char* mes;
    uint32_t uAnyo;
};
// GoogleTest finds this by argument lookup, and SCaseNameFromPrint takes the case names from it.
void PrintTo(const SFechaCase& c, std::ostream* os)
{
    *os << c.name;
}

class CalendarioFechaTest : public CalendarioTest, public ::testing::WithParamInterface<SFechaCase>
{
};

TEST_P(CalendarioFechaTest, TurnFallsOnItsMonthAndYear)
{
    const SFechaCase& c = GetParam();
    ASSERT_TRUE(Init(c.fichero));
    EXPECT_EQ(m_Calendario.GetDiasPorTurno(), c.uDiasTurno);
    EXPECT_EQ(Mes(c.uTurno), c.mes);
    EXPECT_EQ(m_Calendario.GetAnyoTurno(c.uTurno), c.uAnyo);
}

// The empty start date falls back to month 1 of 1789 at turn 1, and a month has 30 days unless the
// file says otherwise.
const std::string kMensual = Meses() + ".TURNO [ .MESES 1 ] .FECHA_INICIO [ ]";
// Starts in the middle of December, so that one turn of 15 days crosses the end of the year.
const std::string kQuincenal =
    Meses() + ".TURNO [ .DIAS 15 ] .FECHA_INICIO [ .ANYO 1800 .MES 12 .DIA 16 .TURNO 1 ]";

// Worked lengths: one year and five days is 12 * 30 + 5 = 365, and at one day per turn, turn 31
// lies 30 days on, in M2. With reference turn 10 in month 3, turn 12 is two months later, M5.
// Months are found by their number and not by their place, so a listed 1 and 7 leave month 2 with
// an empty name.
INSTANTIATE_TEST_SUITE_P(
    Casos, CalendarioFechaTest,
    ::testing::Values(
        SFechaCase{"no length gives one day", Meses() + ".TURNO [ ] .FECHA_INICIO [ ]", 1, 31, "M2", 1789},
        SFechaCase{"one year", Meses() + ".TURNO [ .ANYOS 1 ] .FECHA_INICIO [ ]", 360, 3, "M1", 1791},
        SFechaCase{"a year and five days", Meses() + ".TURNO [ .ANYOS 1 .DIAS 5 ] .FECHA_INICIO [ ]", 365, 2,
                   "M1", 1790},
        SFechaCase{"first turn", kMensual, 30, 1, "M1", 1789},
        SFechaCase{"twelfth turn", kMensual, 30, 12, "M12", 1789},
        SFechaCase{"thirteenth turn", kMensual, 30, 13, "M1", 1790},
        // The start day moves year changes, not month changes.
        SFechaCase{"half month at reference", kQuincenal, 15, 1, "M12", 1800},
        SFechaCase{"half month after reference", kQuincenal, 15, 2, "M12", 1801},
        SFechaCase{"months in another order",
                   ".MESES [ [ .MES 2 .TEXT \"B\" ] [ .MES 1 .TEXT \"A\" ] ] .DIAS_POR_MES 10 "
                   ".TURNO [ .MESES 1 ] .FECHA_INICIO [ ]",
                   10, 2, "B", 1789},
        SFechaCase{
            "number no month carries",
            ".MESES [ [ .MES 1 .TEXT \"A\" ] [ .MES 7 .TEXT \"B\" ] ] .TURNO [ .MESES 1 ] .FECHA_INICIO [ ]",
            30, 2, "", 1789},
        SFechaCase{"per-month days ignored", Meses(".DIAS 3") + ".TURNO [ .MESES 1 ] .FECHA_INICIO [ ]", 30,
                   13, "M1", 1790},
        SFechaCase{"reference turn not one",
                   Meses() + ".TURNO [ .MESES 1 ] .FECHA_INICIO [ .ANYO 1805 .MES 3 .TURNO 10 ]", 30, 12,
                   "M5", 1805},
        // Below the reference turn the unsigned arithmetic would wrap; the reference date shows instead.
        SFechaCase{"turn below reference",
                   Meses() + ".TURNO [ .MESES 1 ] .FECHA_INICIO [ .ANYO 1805 .MES 3 .TURNO 10 ]", 30, 4, "M3",
                   1805}),
    SCaseNameFromPrint());

TEST_F(CalendarioTest, TurnOfDateCountsFromYearZero)
{
    ASSERT_TRUE(Init(kMensual));
    EXPECT_EQ(m_Calendario.GetTurnoFecha(1789, 1, 1), 1);
    EXPECT_EQ(m_Calendario.GetTurnoFecha(1790, 1, 1), 13);
    // Day 29 still lies within the thirty days of June, the sixth month, so the turn is 6.
    EXPECT_EQ(m_Calendario.GetTurnoFecha(1789, 6, 29), 6);
    ASSERT_TRUE(Init(Meses() + ".TURNO [ .MESES 1 ] .FECHA_INICIO [ .ANYO 1805 .MES 3 .DIA 4 .TURNO 10 ]"));
    EXPECT_EQ(m_Calendario.GetTurnoFecha(1805, 3, 4), 10);
    ASSERT_TRUE(Init(kQuincenal));
    // Boundaries fall every fifteen days from day 0 of year 0, not from the reference date.
    EXPECT_EQ(m_Calendario.GetTurnoFecha(1800, 12, 16), 1);
    // The years and months before December 1800 make 1800 * 360 + 330 = 648330 days, a multiple of
    // 15, so the next boundary lies in mid-December. The 14th falls before it and the 16th after,
    // and the result drops to 0 without being held at 1.
    EXPECT_EQ(m_Calendario.GetTurnoFecha(1800, 12, 14), 0);
}

TEST_F(CalendarioTest, DateTextFillsFormatWithMonthAndYear)
{
    ASSERT_TRUE(Init(kMensual));
    // Turn 14 is thirteen months after January 1789, which gives February 1790.
    EXPECT_EQ(std::string(m_Calendario.GetTextoFechaTurno(14, StrHandle("%s %d")).Text()), "M2 1790");
    ASSERT_TRUE(Init(".MESES [ [ .MES 1 .TEXT \"A\" ] [ .MES 7 .TEXT \"B\" ] ] .TURNO [ .MESES 1 ] "
                     ".FECHA_INICIO [ ]"));
    // Turn 2 needs month 2, which this file lacks. The result is a null handle, not a text with a
    // gap where the month should be.
    EXPECT_FALSE(m_Calendario.GetTextoFechaTurno(2, StrHandle("%s %d")));
}

// A calendar file that must be refused, with the part of the log line expected after "cal.sb: ".
struct SRechazoCase
{
    const char* name;
    const char* fichero;
    const char* linea;
};
void PrintTo(const SRechazoCase& c, std::ostream* os)
{
    *os << c.name;
}

class CalendarioRechazoTest : public CalendarioTest, public ::testing::WithParamInterface<SRechazoCase>
{
};

TEST_P(CalendarioRechazoTest, InitFailsWithLineNamingFile)
{
    // Created before Init, so that the line logged during loading is captured.
    LogCapture log;
    EXPECT_FALSE(Init(GetParam().fichero));
    EXPECT_FALSE(m_Calendario.IsInitd());
    EXPECT_TRUE(log.Contains(std::string("cal.sb: ") + GetParam().linea)) << GetParam().name;
}

// Each row spoils one thing and keeps the rest valid. An empty TURNO is accepted and means one
// day, so the rows containing it fail for another reason, whereas an explicit .DIAS 0 is refused.
// No months, months of no days and turns of no days share one message.
INSTANTIATE_TEST_SUITE_P(
    Casos, CalendarioRechazoTest,
    ::testing::Values(
        SRechazoCase{"no months key", ".TURNO [ ] .FECHA_INICIO [ ]", "\"MESES\""},
        SRechazoCase{"month without number", ".MESES [ [ .TEXT \"A\" ] ] .TURNO [ ] .FECHA_INICIO [ ]",
                     "a month lacks \"MES\""},
        SRechazoCase{"month without text", ".MESES [ [ .MES 1 ] ] .TURNO [ ] .FECHA_INICIO [ ]",
                     "a month lacks \"TEXT\""},
        SRechazoCase{"no turn", ".MESES [ [ .MES 1 .TEXT \"A\" ] ] .FECHA_INICIO [ ]", "\"TURNO\""},
        SRechazoCase{"no start date", ".MESES [ [ .MES 1 .TEXT \"A\" ] ] .TURNO [ ]", "\"FECHA_INICIO\""},
        SRechazoCase{"empty months", ".MESES [ ] .TURNO [ ] .FECHA_INICIO [ ]", "needs months"},
        SRechazoCase{"months of no days",
                     ".MESES [ [ .MES 1 .TEXT \"A\" ] ] .DIAS_POR_MES 0 .TURNO [ ] "
                     ".FECHA_INICIO [ ]",
                     "needs months"},
        SRechazoCase{"turn of no days",
                     ".MESES [ [ .MES 1 .TEXT \"A\" ] ] .TURNO [ .DIAS 0 ] .FECHA_INICIO [ ]",
                     "needs months"},
        SRechazoCase{"missing file", nullptr, "cannot be read"}),
    SCaseNameFromPrint());
} // namespace
