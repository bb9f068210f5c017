// maketerrain: a battlefield's terrain chunks (terrain block, height grid) and its ground textures from a
// text recipe and a PGM height image.
#include "TerrainWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct SRecipe
{
    std::string sHeightmap;
    float fCell = 10.0f;
    float fHeightScale = 1.0f;
    float fOriginX = 0.0f;
    float fOriginZ = 0.0f;
    uint32_t uLeafCells = 8;
    std::vector<STerrainMaterialDesc> vMaterials;
    std::vector<std::pair<std::string, uint32_t>> vTextures; ///< file name, RRGGBB
};

struct SHeightImage
{
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    std::vector<float> vValues;
};

bool Fail(const std::string& where, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), message.c_str());
    return false;
}

bool ReadRecipe(const std::string& path, SRecipe& recipe)
{
    std::ifstream file(path);
    if (!file)
        return Fail(path + ":1", "cannot be opened");
    std::string line;
    for (int number = 1; std::getline(file, line); ++number)
    {
        const std::string where = path + ":" + std::to_string(number);
        std::istringstream in(line);
        std::string key;
        if (!(in >> key) || key[0] == '#')
            continue;
        bool ok = true;
        if (key == "heightmap")
            ok = static_cast<bool>(in >> recipe.sHeightmap);
        else if (key == "cell")
            ok = (in >> recipe.fCell) && recipe.fCell > 0.0f;
        else if (key == "height_scale")
            ok = static_cast<bool>(in >> recipe.fHeightScale);
        else if (key == "origin")
            ok = static_cast<bool>(in >> recipe.fOriginX >> recipe.fOriginZ);
        else if (key == "leaf_cells")
            ok = (in >> recipe.uLeafCells) && recipe.uLeafCells > 0;
        else if (key == "material")
        {
            STerrainMaterialDesc material;
            ok = static_cast<bool>(in >> material.asTextures[0] >> material.asTextures[1] >>
                                   material.asTextures[2]);
            recipe.vMaterials.push_back(material);
        }
        else if (key == "texture")
        {
            std::string name, colour;
            ok = (in >> name >> colour) && colour.size() == 6;
            if (ok)
                recipe.vTextures.emplace_back(name, static_cast<uint32_t>(std::stoul(colour, nullptr, 16)));
        }
        else
            return Fail(where, "unknown key \"" + key + "\"");
        if (!ok)
            return Fail(where, "bad value for \"" + key + "\"");
    }
    if (recipe.sHeightmap.empty())
        return Fail(path + ":1", "no heightmap line");
    if (recipe.vMaterials.empty())
        return Fail(path + ":1", "no material line");
    return true;
}

/// Next PGM header token, skipping white space and '#' comments.
bool NextToken(const std::string& bytes, size_t& at, std::string& token)
{
    token.clear();
    while (at < bytes.size())
    {
        if (bytes[at] == '#')
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
        else if (std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        else
            break;
    }
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])) && bytes[at] != '#')
        token += bytes[at++];
    return !token.empty();
}

/// A plain (P2) or raw 8-bit (P5) grey map; values scaled to 0 ... 1.
bool ReadPgm(const std::string& path, SHeightImage& image)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Fail(path + ":1", "cannot be opened");
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t at = 0;
    std::string magic, width, height, maximum;
    if (!NextToken(bytes, at, magic) || (magic != "P2" && magic != "P5") || !NextToken(bytes, at, width) ||
        !NextToken(bytes, at, height) || !NextToken(bytes, at, maximum))
        return Fail(path + ":1", "not a P2 or P5 grey map");
    image.uWidth = static_cast<uint32_t>(std::stoul(width));
    image.uHeight = static_cast<uint32_t>(std::stoul(height));
    const float top = std::stof(maximum);
    if (image.uWidth < 2 || image.uHeight < 2 || image.uWidth > 4096 || image.uHeight > 4096 || !(top > 0.0f))
        return Fail(path + ":1", "size must be 2 ... 4096 points a side, maximum above 0");
    const size_t count = static_cast<size_t>(image.uWidth) * image.uHeight;
    image.vValues.resize(count);
    if (magic == "P5")
    {
        if (top > 255.0f || bytes.size() < at + 1 + count)
            return Fail(path + ":1", "raw data must be 8-bit and complete");
        for (size_t i = 0; i < count; ++i)
            image.vValues[i] = static_cast<float>(static_cast<uint8_t>(bytes[at + 1 + i])) / top;
        return true;
    }
    std::string token;
    for (size_t i = 0; i < count; ++i)
    {
        if (!NextToken(bytes, at, token))
            return Fail(path + ":1", "fewer values than width x height");
        image.vValues[i] = std::stof(token) / top;
    }
    return true;
}

/// A 16 x 16 uncompressed 24-bit TGA of the colour with a faint checker, so tiling shows.
bool WriteTexture(const std::filesystem::path& path, uint32_t rgb)
{
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;
    out[12] = 16;
    out[14] = 16;
    out[16] = 24;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const int shade = ((x / 4 + y / 4) % 2) ? 12 : 0;
            for (int shift : {0, 8, 16})
                out.push_back(
                    static_cast<uint8_t>(std::max(0, static_cast<int>((rgb >> shift) & 0xFF) - shade)));
        }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--help") == 0)
    {
        std::printf(
            "usage: maketerrain RECIPE.txt OUTPUT\n"
            "Writes a battlefield's terrain chunk (0xA000 holding the terrain block 0xA100, the height\n"
            "grid 0xA300 and the end 0xAFFF) from a recipe and the PGM height image it names, and the\n"
            "recipe's ground textures beside the output. Recipe lines:\n"
            "  heightmap FILE.pgm      grey map (P2 or 8-bit P5), relative to the recipe\n"
            "  cell SIZE               world units between grid points\n"
            "  height_scale H          world height of the brightest grey\n"
            "  origin X Z              world position of the first grid point\n"
            "  leaf_cells N            grid cells per side of a culling cell\n"
            "  material A B C          texture names of a ground material (first one is used)\n"
            "  texture NAME RRGGBB     writes NAME as a small TGA of that colour\n");
        return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 1;
    }
    SRecipe recipe;
    if (!ReadRecipe(argv[1], recipe))
        return 1;
    const std::filesystem::path folder = std::filesystem::path(argv[1]).parent_path();
    SHeightImage image;
    if (!ReadPgm((folder / recipe.sHeightmap).string(), image))
        return 1;
    std::vector<float> heights(image.vValues.size());
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = image.vValues[i] * recipe.fHeightScale;
    STerrainBlockDesc block = BuildGridTerrain(image.uWidth, image.uHeight, recipe.fCell, heights,
                                               recipe.uLeafCells, recipe.fOriginX, recipe.fOriginZ);
    block.vMaterials = recipe.vMaterials;
    std::vector<uint8_t> body = WriteChunk(0xA100, WriteTerrainBlock(block));
    const std::vector<uint8_t> grid =
        WriteChunk(0xA300, WriteHeightGrid(image.uWidth, image.uHeight, heights));
    const std::vector<uint8_t> end = WriteChunk(0xAFFF, {});
    body.insert(body.end(), grid.begin(), grid.end());
    body.insert(body.end(), end.begin(), end.end());
    const std::vector<uint8_t> chunk = WriteChunk(0xA000, body);

    const std::filesystem::path output(argv[2]);
    std::error_code error;
    std::filesystem::create_directories(output.parent_path(), error);
    std::ofstream file(output, std::ios::binary);
    file.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    if (!file)
    {
        Fail(output.string() + ":1", "cannot be written");
        return 1;
    }
    for (const auto& [name, colour] : recipe.vTextures)
        if (!WriteTexture(output.parent_path() / name, colour))
        {
            Fail((output.parent_path() / name).string() + ":1", "cannot be written");
            return 1;
        }
    return 0;
}
