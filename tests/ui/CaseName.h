// Names parameterised cases after their pszCase member, in the test's name and in CTest's listing, so a
// failing case says which one (and no address reaches a test name).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct CaseName
{
    template <class T> std::string operator()(const ::testing::TestParamInfo<T>& param) const
    {
        return param.param.pszCase;
    }
};

template <class T>
requires requires(const T& t)
{
    t.pszCase;
}
void PrintTo(const T& value, std::ostream* pOut)
{
    *pOut << value.pszCase;
}
