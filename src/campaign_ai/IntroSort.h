// IntroSort: the campaign AI's one unstable sort, quicksort partitions with a heap sort when the depth budget
// runs out and an insertion sort for short runs. Every loop tests its bounds, so a relation that is no strict
// weak order (a NaN preference from a script) gives some order of the same elements, never a read outside
// the range, and the same input always gives the same order.
#pragma once

#include <cstddef>
#include <utility>

namespace introsort_detail
{
constexpr std::ptrdiff_t kRunInsercion = 32;
constexpr std::ptrdiff_t kMinNinther = 41;

template <class It, class Less> void OrdenarTres(It a, It b, It c, Less& less)
{
    using std::swap;
    if (less(*b, *a))
        swap(*a, *b);
    if (less(*c, *b))
    {
        swap(*b, *c);
        if (less(*b, *a))
            swap(*a, *b);
    }
}

/// Leaves the pivot candidate at mid: the median of three, or of three medians of three on long ranges.
template <class It, class Less> void Mediana(It first, It mid, It last1, Less& less)
{
    const std::ptrdiff_t n = last1 - first + 1;
    if (n >= kMinNinther)
    {
        const std::ptrdiff_t paso = n / 8;
        OrdenarTres(first, first + paso, first + 2 * paso, less);
        OrdenarTres(mid - paso, mid, mid + paso, less);
        OrdenarTres(last1 - 2 * paso, last1 - paso, last1, less);
        OrdenarTres(first + paso, mid, last1 - paso, less);
    }
    else
    {
        OrdenarTres(first, mid, last1, less);
    }
}

template <class It, class Less> void Insercion(It first, It last, Less& less)
{
    using std::swap;
    for (It i = first + 1; i < last; ++i)
        for (It j = i; j > first && less(*j, *(j - 1)); --j)
            swap(*j, *(j - 1));
}

template <class It, class Less> void Hundir(It first, std::ptrdiff_t i, std::ptrdiff_t n, Less& less)
{
    using std::swap;
    for (;;)
    {
        std::ptrdiff_t hijo = 2 * i + 1;
        if (hijo >= n)
            return;
        if (hijo + 1 < n && less(first[hijo], first[hijo + 1]))
            ++hijo;
        if (!less(first[i], first[hijo]))
            return;
        swap(first[i], first[hijo]);
        i = hijo;
    }
}

template <class It, class Less> void Monticulo(It first, It last, Less& less)
{
    using std::swap;
    const std::ptrdiff_t n = last - first;
    for (std::ptrdiff_t i = n / 2; i-- > 0;)
        Hundir(first, i, n, less);
    for (std::ptrdiff_t fin = n - 1; fin > 0; --fin)
    {
        swap(first[0], first[fin]);
        Hundir(first, 0, fin, less);
    }
}

template <class It, class Less> void Rango(It first, It last, std::ptrdiff_t presupuesto, Less& less)
{
    using std::swap;
    while (last - first > kRunInsercion && presupuesto > 0)
    {
        It mid = first + (last - first) / 2;
        Mediana(first, mid, last - 1, less);
        // The pivot waits at the front while the rest splits into less, neither and greater.
        swap(*first, *mid);
        It menores = first + 1; // [first + 1, menores): below the pivot
        It i = first + 1;       // [menores, i): neither below nor above
        It mayores = last;      // [mayores, last): above the pivot
        while (i < mayores)
        {
            if (less(*i, *first))
            {
                swap(*i, *menores);
                ++menores;
                ++i;
            }
            else if (less(*first, *i))
            {
                --mayores;
                swap(*i, *mayores);
            }
            else
            {
                ++i;
            }
        }
        --menores;
        swap(*first, *menores);
        // The pivot's group [menores, mayores) is in place; the smaller side recurses, the larger loops.
        presupuesto = presupuesto / 2 + presupuesto / 4;
        if (menores - first < last - mayores)
        {
            Rango(first, menores, presupuesto, less);
            first = mayores;
        }
        else
        {
            Rango(mayores, last, presupuesto, less);
            last = menores;
        }
    }
    if (last - first > kRunInsercion)
        Monticulo(first, last, less);
    else if (last - first > 1)
        Insercion(first, last, less);
}
} // namespace introsort_detail

/// Sorts [first, last) of a random-access range so that less(a, b) puts a before b; unstable.
template <class It, class Less> void IntroSort(It first, It last, Less less)
{
    introsort_detail::Rango(first, last, last - first, less);
}
