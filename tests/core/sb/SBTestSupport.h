// Helpers of the definition-file tests: parse a text, and write a tree out as one line to compare.
#pragma once

#include "core/sb/SBNode.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

/// String handles live for each test; the last-file record is emptied before they go.
class SBTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

struct SParsed
{
    bool bOk = false;
    CSBNode root;
};

/// Parses bytes with a constant table of the parse's own.
SParsed SBParseText(std::string_view text);

/// One line: numbers as signed decimals, texts quoted (wide ones as W"..." in UTF-8), blocks in brackets,
/// keyed numbers that took children as KEY=n{...}; entries separated by a blank.
std::string SBDump(const CSBNode& node);

/// The decimal that SBDump shows for a float value.
inline std::string SBFloat(float value)
{
    return std::to_string(std::bit_cast<int32_t>(value));
}

/// UTF-16 little-endian bytes with the byte-order mark.
std::string SBUtf16File(std::u16string_view text);
