// Readable names for the cases of parameterised tests, as GoogleTest and CTest list them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

/// A test name from any text: letters and digits stay, a space becomes an underscore, every other byte its
/// two hex digits after an underscore ("a.b" gives "a_2Eb"), so different texts give different names; "Empty"
/// for no text.
inline std::string CaseNameOf(std::string_view text)
{
    if (text.empty())
        return "Empty";
    std::string name;
    for (const char c : text)
    {
        const auto u = static_cast<unsigned char>(c);
        if (u == ' ' || u == '_')
            name += '_';
        else if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            name += c;
        else
        {
            char hex[4];
            std::snprintf(hex, sizeof hex, "_%02X", u);
            name += hex;
        }
    }
    return name;
}

/// Names each case after what PrintTo prints for its row.
struct SCaseNameFromPrint
{
    template <class T> std::string operator()(const ::testing::TestParamInfo<T>& info) const
    {
        return CaseNameOf(::testing::PrintToString(info.param));
    }
};

/// Names each case after the name field of its row.
template <typename TCase> std::string CaseName(const ::testing::TestParamInfo<TCase>& param)
{
    return param.param.name;
}

/// Names each case after the pszCase member of its row.
struct SCaseNameFromPsz
{
    template <class T> std::string operator()(const ::testing::TestParamInfo<T>& param) const
    {
        return param.param.pszCase;
    }
};

/// Rows with a pszCase member print as it, so a failing case says which one (and no address reaches a
/// test name).
template <class T>
requires requires(const T& t)
{
    t.pszCase;
}
void PrintTo(const T& value, std::ostream* pOut)
{
    *pOut << value.pszCase;
}
