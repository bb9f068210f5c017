// Case-folding and wildcard text comparisons.
#include "core/strings/TextCompare.h"

namespace
{
// Compares two zero-terminated texts byte by byte in step, folding only bytes that differ; the
// wildcard form adds '*' and '?'. A null pointer is read as an empty text, and neither walk steps
// past a terminator.
signed char FoldUpper(signed char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<signed char>(c - 'a' + 'A') : c;
}

const signed char* Bytes(const char* text)
{
    return reinterpret_cast<const signed char*>(text ? text : "");
}
} // namespace

int StrCmpNoCase(const char* a, const char* b)
{
    const signed char* pa = Bytes(a);
    const signed char* pb = Bytes(b);
    for (;; ++pa, ++pb)
    {
        // The walk can end as equal only here: folding never yields zero, so a terminator against
        // any other byte counts as a difference below.
        if (*pa == *pb)
        {
            if (*pa == 0)
                return 0;
            continue;
        }
        const signed char fa = FoldUpper(*pa);
        const signed char fb = FoldUpper(*pb);
        if (fa != fb)
            return fa > fb ? 1 : -1;
    }
}

int StrMatchWildcard(const char* a, const char* b)
{
    const signed char* pa = Bytes(a);
    const signed char* pb = Bytes(b);
    for (;; ++pa, ++pb)
    {
        // Tested before the terminator, so '*' also matches an empty rest: "ab" against "ab*"
        // gives 0.
        if (*pa == '*' || *pb == '*')
            return 0;
        if (*pa == *pb)
        {
            if (*pa == 0)
                return 0;
            continue;
        }
        if (*pa == '?' || *pb == '?')
        {
            // A '?' needs a character opposite it, so an ended text stops the walk here.
            if (*pa == 0)
                return 1;
            if (*pb == 0)
                return -1;
            continue;
        }
        const signed char fa = FoldUpper(*pa);
        const signed char fb = FoldUpper(*pb);
        if (fa != fb)
            return fa > fb ? 1 : -1;
    }
}

#include "platform/Safeguards.h"
