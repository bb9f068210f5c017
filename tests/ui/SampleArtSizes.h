// The sizes of the pictures an interface art recipe of the sample writes, for the fake texture source.
#pragma once

#include "../support/BuildFolders.h"
#include "UIFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

/// Every picture of the recipe (data/sources/ui/<recipe>) under the folder the definitions name it in.
inline void AddSampleArtSizes(CFakeTextures& textures, const char* pszRecipe, const std::string& folder)
{
    std::ifstream in(std::filesystem::path(kSampleDataFolder).lexically_normal() / ".." / "sources" / "ui" / pszRecipe);
    ASSERT_TRUE(in) << pszRecipe;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        int32_t iWidth = 0, iHeight = 0;
        ASSERT_TRUE(fields >> name >> iWidth >> iHeight) << line;
        textures.m_Sizes[folder + name] = {iWidth, iHeight};
    }
}
