// The campaign AI's sort: orders like the standard sort for a strict weak order, and stays inside its range
// with the same result for the same input whatever a broken relation answers.
#include "campaign_ai/IntroSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace
{
/// A fixed pseudo-random sequence of values below the bound.
std::vector<int32_t> IntroSortValores(size_t n, uint32_t uCota, uint32_t uSemilla)
{
    std::vector<int32_t> v(n);
    uint32_t x = uSemilla;
    for (int32_t& valor : v)
    {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on each platform.
        // The upper 16 bits are taken, and the bound must not be zero because it is the divisor.
        x = x * 214013u + 2531011u;
        valor = static_cast<int32_t>((x >> 16) % uCota);
    }
    return v;
}
} // namespace

TEST(IntroSortTest, SortsLikeTheStandardSortAcrossTheRunAndNintherSizes)
{
    // The sizes step across 32 and 41 one by one, with empty and single-element ranges included.
    // Bound 3 gives long runs of duplicates, bound 1000 few.
    for (size_t n : {0u, 1u, 2u, 31u, 32u, 33u, 40u, 41u, 42u, 100u, 1000u})
        for (uint32_t uCota : {3u, 1000u})
        {
            std::vector<int32_t> v = IntroSortValores(n, uCota, static_cast<uint32_t>(n) + uCota);
            std::vector<int32_t> esperado = v;
            std::sort(esperado.begin(), esperado.end(), std::greater<>());
            IntroSort(v.begin(), v.end(), std::greater<>());
            // Equal integers cannot be told apart, so the comparison holds even if the two sorts
            // place equal elements differently.
            EXPECT_EQ(v, esperado) << n << " values below " << uCota;
        }
}

TEST(IntroSortTest, SortedAndReversedInputs)
{
    std::vector<int32_t> ascendente(500);
    for (size_t i = 0; i < ascendente.size(); ++i)
        ascendente[i] = static_cast<int32_t>(i);
    std::vector<int32_t> descendente(ascendente.rbegin(), ascendente.rend());
    IntroSort(descendente.begin(), descendente.end(), std::less<>());
    EXPECT_EQ(descendente, ascendente);
    std::vector<int32_t> igual = ascendente;
    IntroSort(igual.begin(), igual.end(), std::less<>());
    EXPECT_EQ(igual, ascendente);
}

TEST(IntroSortTest, BrokenRelationsKeepTheElementsAndRepeatTheirOrder)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> base;
    // Multiples of 7, zero included, become NaN: 8 of the 50 possible values, enough to scatter
    // them through the input.
    for (int32_t valor : IntroSortValores(300, 50, 7))
        base.push_back(valor % 7 == 0 ? fNaN : static_cast<float>(valor));

    const std::function<bool(float, float)> relaciones[] = {
        [](float a, float b) { return a > b; },    // NaN compares as neither
        [](float, float) { return true; },         // every element before every other
        [](float a, float b) { return !(a < b); }, // reflexive
    };
    for (const auto& relacion : relaciones)
    {
        std::vector<float> v = base;
        IntroSort(v.begin(), v.end(), relacion);
        std::vector<float> otra = base;
        IntroSort(otra.begin(), otra.end(), relacion);
        ASSERT_EQ(v.size(), base.size());
        // NaN is unequal to itself, so two NaN at the same place have to be matched by isnan.
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_TRUE((std::isnan(v[i]) && std::isnan(otra[i])) || v[i] == otra[i]) << i;

        // The values are not negative, so -1 is free to stand for NaN. With that key both sides
        // can be sorted by a sound relation and compared as multisets, which shows an element lost
        // or doubled.
        auto clave = [](float f) { return std::isnan(f) ? -1.0f : f; };
        std::vector<float> a, b;
        for (float f : v)
            a.push_back(clave(f));
        for (float f : base)
            b.push_back(clave(f));
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
    }
}
