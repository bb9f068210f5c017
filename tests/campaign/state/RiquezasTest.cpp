// Wealth amounts: arithmetic with its rounding and wrap-around, the affordability tests, the stream form.
#include "campaign/state/Riquezas.h"
#include "core/files/ByteStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

// GoogleTest finds this printer through the namespace of its argument type, so it has to stay
// outside the unnamed namespace below; otherwise failures would print raw bytes.
void PrintTo(const sRiquezas& r, std::ostream* os)
{
    *os << "(" << r.iDinero << ", " << r.iMatPrimas << ", " << r.iComida << ", " << r.iPoblacion << ", "
        << r.iCiencia << ", " << r.iValorComercial << ")";
}

namespace
{
// Amounts left out are zero, so R(10) is ten of money and nothing else.
sRiquezas R(int32_t a, int32_t b = 0, int32_t c = 0, int32_t d = 0, int32_t e = 0, int32_t f = 0)
{
    return sRiquezas(a, b, c, d, e, f);
}

struct SCompareCase
{
    const char* pszName;
    sRiquezas a;
    sRiquezas b;
    bool bCovers; ///< a covers b as a cost
    bool bExceeds;
};

class RiquezasCompare : public ::testing::TestWithParam<SCompareCase>
{
};

TEST_P(RiquezasCompare, CoversAndExceeds)
{
    const SCompareCase& c = GetParam();
    EXPECT_EQ(c.a.Covers(c.b), c.bCovers);
    EXPECT_EQ(c.a.Exceeds(c.b), c.bExceeds);
}

// A cost of zero is covered even by a debt, but a cost of 1 is not. Covers needs every kind with a
// cost to suffice: one food short fails the whole test. Exceeds is not a plain "more of
// something": one extra money alone does not count, one extra trade value does.
INSTANTIATE_TEST_SUITE_P(
    Cases, RiquezasCompare,
    ::testing::Values(SCompareCase{"Equal", R(10), R(10), true, false},
                      SCompareCase{"DebtOverFreeCost", R(-5), R(0), true, true},
                      SCompareCase{"DebtOverCost", R(-5), R(1), false, false},
                      SCompareCase{"MoreMoneyOnly", R(1), R(0), true, false},
                      SCompareCase{"MoreTradeValue", R(0, 0, 0, 0, 0, 1), R(0), true, true},
                      SCompareCase{"ShortOfFood", R(5, 5, 1), R(5, 5, 2), false, false},
                      SCompareCase{"MoreThenDebtWhereFree", R(0, 3, -1), R(0, 2, 0), true, true}),
    [](const ::testing::TestParamInfo<SCompareCase>& param) { return std::string(param.param.pszName); });

TEST(Riquezas, ScaleTruncatesInSinglePrecision)
{
    // Truncation is toward zero on both sides: 3.5 gives 3 and -3.5 gives -3.
    EXPECT_EQ(R(7, -7) * 0.5f, R(3, -3));
    // The float nearest 0.95 lies slightly below it. In double precision the product would be
    // about 18.9999998 and truncate to 18; rounded to single precision it is exactly 19.
    EXPECT_EQ(R(20) * 0.95f, R(19)) << "a whole percentage turned back into an amount comes out one lower";
    sRiquezas big = R(INT32_MAX, INT32_MIN, 100);
    big.Scale(4.0f);
    EXPECT_EQ(big, R(INT32_MAX, INT32_MIN, 400)) << "products beyond the range are held at its ends";
    const sRiquezas source = R(3);
    EXPECT_EQ(source * 2.0f, R(6));
    EXPECT_EQ(source, R(3)) << "the receiver of * is unchanged";
}

TEST(Riquezas, SumsWrapAndDivisionTruncates)
{
    // Signed overflow is undefined in plain C++ arithmetic, so the wrap from one end of the range
    // to the other has to be produced deliberately.
    EXPECT_EQ(R(INT32_MAX) + R(1), R(INT32_MIN));
    EXPECT_EQ(R(INT32_MIN) - R(1), R(INT32_MAX));
    EXPECT_EQ(R(1, 2, 3, 4, 5, 6) - R(6, 5, 4, 3, 2, 1), R(-5, -3, -1, 1, 3, 5));
    // The divisor is unsigned. Without care -6 would convert to 4294967290 and the quotient would
    // be 1073741822 instead of -1.
    EXPECT_EQ(R(-6, 6) / 4u, R(-1, 1));
    EXPECT_EQ(R(INT32_MIN) / 1u, R(INT32_MIN)) << "a negative amount is not turned unsigned";
    EXPECT_EQ(R(5, 5) / 0u, R(0)) << "no division by zero";
}

TEST(Riquezas, RaiseToActsOnKindsZeroToFour)
{
    sRiquezas r = R(1, 1, 1, 1, 1, 1);
    r.RaiseTo(sRiquezas::KIND_COMIDA, 9);
    EXPECT_EQ(r, R(1, 1, 9, 1, 1, 1));
    r.RaiseTo(sRiquezas::KIND_COMIDA, 3);
    EXPECT_EQ(r.iComida, 9) << "never lowers";
    // An unknown kind is ignored and leaves all six amounts as they were.
    r.RaiseTo(5, 50);
    EXPECT_EQ(r, R(1, 1, 9, 1, 1, 1)) << "trade value has no kind number";
    r.Clear();
    EXPECT_EQ(r, R(0));
}

TEST(Riquezas, StreamFormIsSixLittleEndianAmounts)
{
    CByteStream stream;
    ASSERT_TRUE(R(1, -1, 256, 0, 0, 0x01020304).Write(&stream));
    const auto& bytes = stream.Bytes();
    ASSERT_EQ(bytes.size(), sRiquezas::kStreamSize);
    // Each amount takes four bytes, low byte first: -1 starts at offset 4, 256 starts at 8 and so
    // has its 1 at offset 9, and the last amount starts at 20 with its lowest byte, 4.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 0xFF);
    EXPECT_EQ(bytes[9], 1);
    EXPECT_EQ(bytes[20], 4);
    // Writing leaves the position at the end, so the stream is rewound before reading.
    stream.Seek(0, 0);
    sRiquezas back;
    ASSERT_TRUE(back.Read(&stream));
    EXPECT_EQ(back, R(1, -1, 256, 0, 0, 0x01020304));
    EXPECT_FALSE(back.Write(nullptr));
    EXPECT_FALSE(back.Read(nullptr));
}
} // namespace
