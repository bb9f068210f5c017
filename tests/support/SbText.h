// Definition trees parsed from texts written in the tests themselves.
#pragma once

#include "core/sb/SBNode.h"
#include "core/sb/SBParser.h"

#include <gtest/gtest.h>

#include <string_view>

/// The root of the tree read from the text; a text that does not parse fails the test.
inline CSBNode ParseSbText(std::string_view text)
{
    CSBNode root;
    CSBParser parser;
    EXPECT_TRUE(parser.Parse(root, text.data(), text.size(), nullptr)) << text;
    return root;
}
