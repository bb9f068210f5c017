// maketerrain: a battlefield's terrain chunks (terrain block, height grid) and its ground textures from a
// text recipe and a PGM height image.
#include "BattleWriter.h"
#include "GroundPicture.h"
#include "TerrainWriter.h"

#include "battle/movement/navigation/TerrainKinds.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FOPEN_WARNING
#include <stb/stb_image_write.h>

namespace
{
// Gathers what the recipe and its includes set. A repeated single value replaces the earlier one,
// while materials, textures and details add up in the order read; keys that never appear keep the
// defaults here.
struct SRecipe
{
    // Resolved by main against the folder of the recipe on the command line, even when an included
    // file names it. Empty means no such line, which ReadRecipe refuses.
    std::string sHeightmap;
    float fCell = 10.0f;
    float fHeightScale = 1.0f;
    float fOriginX = 0.0f;
    float fOriginZ = 0.0f;
    uint32_t uLeafCells = 8;
    std::vector<STerrainMaterialDesc> vMaterials;
    std::vector<std::pair<std::string, uint32_t>> vTextures; ///< file name, RRGGBB
    /// The shaded top view: file name, size and frame width; none without a name.
    std::string sTopView;
    uint32_t uTopWidth = 0;
    uint32_t uTopHeight = 0;
    uint32_t uTopFrame = 0;
    /// The ground picture over the whole field, from a navigation recipe's kinds; none without a name.
    std::string sGroundRecipe;
    std::string sGroundPicture;
    uint32_t uGroundSize = 0;
    // Takes effect only together with a ground line, since main passes it to SetGroundLayers
    // alone.
    float fTile = 1500.0f;
    // Keyed by the index that TerrainKindFromName returns, the same keys PaintGround looks up for
    // each cell.
    std::map<int32_t, SGroundPaint> paints;
    std::vector<std::pair<std::string, uint32_t>> vDetails; ///< file name, RRGGBB
};

struct SHeightImage
{
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    // Row by row, uWidth values each, already divided by the file's maximum but not yet multiplied
    // by the recipe's height scale.
    std::vector<float> vValues;
};

// Always returns false, so a caller can report and give up in one statement.
bool Fail(const std::string& where, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), message.c_str());
    return false;
}

/// The recipe's lines, and those of the files it includes (a shared palette), without the final checks.
bool ReadRecipeLines(const std::string& path, SRecipe& recipe, int iDepth)
{
    std::ifstream file(path);
    if (!file)
        return Fail(path + ":1", "cannot be opened");
    std::string line;
    // Counts from 1, so that messages point at the line an editor shows.
    for (int number = 1; std::getline(file, line); ++number)
    {
        const std::string where = path + ":" + std::to_string(number);
        std::istringstream in(line);
        std::string key;
        // Blank lines fail the read and are skipped along with comments; a '#' counts only at the
        // start of the first word.
        if (!(in >> key) || key[0] == '#')
            continue;
        // Each branch leaves its verdict here, and the shared test after the chain reports it;
        // branches with a more precise message return on their own.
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
            // Added even when a name is absent, which does no harm because the line then fails the
            // whole read.
            recipe.vMaterials.push_back(material);
        }
        else if (key == "topview")
            ok = (in >> recipe.sTopView >> recipe.uTopWidth >> recipe.uTopHeight >> recipe.uTopFrame) &&
                 recipe.uTopWidth > 2 * recipe.uTopFrame && recipe.uTopHeight > 2 * recipe.uTopFrame &&
                 recipe.uTopWidth <= 4096 && recipe.uTopHeight <= 4096 &&
                 recipe.sTopView.find_first_of("/\\") == std::string::npos;
        else if (key == "include")
        {
            std::string included;
            ok = static_cast<bool>(in >> included);
            // The command line's recipe has depth 0, so four levels of includes are allowed below
            // it. The limit also ends a file that includes itself.
            if (ok && iDepth >= 4)
                return Fail(where, "includes nest too deep");
            // The path is relative to the file holding the include line, not to the first recipe.
            // The lines take effect at this place, so later lines can override a palette's values.
            // The inner call has already printed its message.
            if (ok && !ReadRecipeLines((std::filesystem::path(path).parent_path() / included).string(), recipe,
                                       iDepth + 1))
                return false;
        }
        else if (key == "ground")
            ok = (in >> recipe.sGroundRecipe >> recipe.sGroundPicture >> recipe.uGroundSize) &&
                 recipe.uGroundSize >= 2 && recipe.uGroundSize <= 4096 &&
                 recipe.sGroundPicture.find_first_of("/\\") == std::string::npos;
        else if (key == "tile")
            ok = (in >> recipe.fTile) && recipe.fTile > 0.0f;
        else if (key == "paint")
        {
            std::string kind, colour;
            SGroundPaint paint;
            // Exactly six hex digits are required before std::stoul sees the text, so the
            // conversion below cannot throw or overflow.
            ok = (in >> kind >> colour >> paint.sPattern) && colour.size() == 6 &&
                 colour.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
            // The name is looked up only once the line has parsed; otherwise the -1 is ignored and
            // the general message below applies.
            const int32_t index = ok ? game::TerrainKindFromName(kind) : -1;
            if (ok && index < 0)
                return Fail(where, "unknown terrain kind \"" + kind + "\"");
            if (ok && !IsGroundPattern(paint.sPattern))
                return Fail(where, "unknown pattern \"" + paint.sPattern + "\"");
            if (ok)
            {
                paint.uRgb = static_cast<uint32_t>(std::stoul(colour, nullptr, 16));
                // Assignment lets a later paint line replace an earlier one for the same kind, so
                // a recipe can include a palette and then change single colours.
                recipe.paints[index] = paint;
            }
        }
        else if (key == "detail")
        {
            std::string name, colour;
            // A name with a slash or backslash is refused, since main joins it to the output's
            // folder.
            ok = (in >> name >> colour) && colour.size() == 6 &&
                 colour.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos &&
                 name.find_first_of("/\\") == std::string::npos;
            if (ok)
                recipe.vDetails.emplace_back(name, static_cast<uint32_t>(std::stoul(colour, nullptr, 16)));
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
    return true;
}

bool ReadRecipe(const std::string& path, SRecipe& recipe)
{
    // The required lines are checked only after all includes are read, so either may come from an
    // included file. Calling this for each include instead would refuse a palette that has no
    // heightmap.
    if (!ReadRecipeLines(path, recipe, 0))
        return false;
    if (recipe.sHeightmap.empty())
        return Fail(path + ":1", "no heightmap line");
    if (recipe.vMaterials.empty())
        return Fail(path + ":1", "no material line");
    return true;
}

/// Next PGM header token, skipping white space and '#' comments.
bool NextToken(const std::string& bytes, size_t& at, std::string& token)
{
    // The position moves along with each call, so successive calls walk through the data. False
    // means the end was reached without a token.
    token.clear();
    while (at < bytes.size())
    {
        // The newline ending a comment is left for the next round, which skips it as white space.
        // The loop thus handles comments and blanks in any order.
        if (bytes[at] == '#')
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
        else if (std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        else
            break;
    }
    // Stops on the character after the token without consuming it; ReadPgm relies on this to find
    // where raw data begins.
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])) && bytes[at] != '#')
        token += bytes[at++];
    return !token.empty();
}

/// A plain (P2) or raw 8-bit (P5) grey map; values scaled to 0 ... 1.
bool ReadPgm(const std::string& path, SHeightImage& image)
{
    // Binary mode keeps platforms that translate line endings from altering raw grey values.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Fail(path + ":1", "cannot be opened");
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0);
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size < 0 || !file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return Fail(path + ":1", "cannot be read");
    size_t at = 0;
    std::string magic, width, height, maximum;
    // The || chain reads the tokens strictly in header order: magic, width, height, maximum.
    // Reordering the calls would mix the fields up.
    if (!NextToken(bytes, at, magic) || (magic != "P2" && magic != "P5") || !NextToken(bytes, at, width) ||
        !NextToken(bytes, at, height) || !NextToken(bytes, at, maximum))
        return Fail(path + ":1", "not a P2 or P5 grey map");
    image.uWidth = static_cast<uint32_t>(std::stoul(width));
    image.uHeight = static_cast<uint32_t>(std::stoul(height));
    const float top = std::stof(maximum);
    // Two points a side are the least that make a grid cell, which the interpolation in
    // SGroundHeights::At needs. The negated comparison also refuses a maximum that is not a
    // number.
    if (image.uWidth < 2 || image.uHeight < 2 || image.uWidth > 4096 || image.uHeight > 4096 || !(top > 0.0f))
        return Fail(path + ":1", "size must be 2 ... 4096 points a side, maximum above 0");
    const size_t count = static_cast<size_t>(image.uWidth) * image.uHeight;
    image.vValues.resize(count);
    if (magic == "P5")
    {
        // The 1 is the single white space character between the maximum and the raw data. A 2 x 2
        // image thus needs at least at + 5 bytes.
        if (top > 255.0f || bytes.size() < at + 1 + count)
            return Fail(path + ":1", "raw data must be 8-bit and complete");
        for (size_t i = 0; i < count; ++i)
            image.vValues[i] = static_cast<float>(static_cast<uint8_t>(bytes[at + 1 + i])) / top;
        return true;
    }
    std::string token;
    // Plain values go through the same tokenizer as the header, so comments may stand between
    // them; anything after the last needed value is ignored.
    for (size_t i = 0; i < count; ++i)
    {
        if (!NextToken(bytes, at, token))
            return Fail(path + ":1", "fewer values than width x height");
        image.vValues[i] = std::stof(token) / top;
    }
    return true;
}

/// An uncompressed 24-bit TGA of RGB pixels, row by row.
bool WriteTga(const std::filesystem::path& path, uint32_t uWidth, uint32_t uHeight, const std::vector<uint8_t>& rgb)
{
    // The TGA header is 18 bytes. Type 2 is uncompressed true colour, and the sizes are stored low
    // byte first: 300 becomes 44, 1. The descriptor in byte 17 stays 0, which tells readers that
    // the first row is the bottom one.
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;
    out[12] = static_cast<uint8_t>(uWidth);
    out[13] = static_cast<uint8_t>(uWidth >> 8);
    out[14] = static_cast<uint8_t>(uHeight);
    out[15] = static_cast<uint8_t>(uHeight >> 8);
    out[16] = 24;
    // TGA stores blue, green, red, so each pixel's channels are turned round.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        for (size_t c : {2, 1, 0})
            out.push_back(rgb[i + c]);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open leaves the stream failed through the write, so this one test covers both.
    return static_cast<bool>(file);
}

/// A 16 x 16 TGA of the colour with a faint checker, so tiling shows.
bool WriteTexture(const std::filesystem::path& path, uint32_t rgb)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Squares are 4 pixels wide and every other one is 12 darker. The max below stops dark
            // channels from wrapping: 5 - 12 gives 0, not 249.
            const int shade = ((x / 4 + y / 4) % 2) ? 12 : 0;
            for (int shift : {16, 8, 0})
                pixels.push_back(
                    static_cast<uint8_t>(std::max(0, static_cast<int>((rgb >> shift) & 0xFF) - shade)));
        }
    return WriteTga(path, 16, 16, pixels);
}
// The callback stb_image_write hands its encoded bytes to. It appends, so the target must start
// empty and the blocks may arrive in several calls.
void WriteToVector(void* context, void* data, int size)
{
    auto* pOut = static_cast<std::vector<uint8_t>*>(context);
    const auto* pBytes = static_cast<const uint8_t*>(data);
    pOut->insert(pOut->end(), pBytes, pBytes + size);
}

/// The height image seen from above as a minimap picture: grass low, rock high, lit from the north-west,
/// inside a dark frame of the recipe's width. The image's first row is the north edge, at the top.
bool WriteTopView(const std::filesystem::path& path, const SRecipe& recipe, const SHeightImage& image)
{
    const uint32_t w = recipe.uTopWidth;
    const uint32_t h = recipe.uTopHeight;
    const uint32_t frame = recipe.uTopFrame;
    // Coordinates are signed so that a neighbour at -1 can be clamped to 0; unsigned ones would
    // wrap to the far edge.
    const auto height = [&](int64_t x, int64_t y)
    {
        x = std::clamp<int64_t>(x, 0, image.uWidth - 1);
        y = std::clamp<int64_t>(y, 0, image.uHeight - 1);
        return image.vValues[static_cast<size_t>(y) * image.uWidth + static_cast<size_t>(x)];
    };
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 3];
            // The recipe reader insists on more than two frame widths each way, so the divisors
            // below never become zero.
            if (x < frame || y < frame || x >= w - frame || y >= h - frame)
            {
                p[0] = 40;
                p[1] = 32;
                p[2] = 24;
                continue;
            }
            // Picks the grid point without interpolating: with w 100, a frame of 10 and an image
            // 160 wide, x 50 gives 40 * 160 / 80 = 80.
            const auto ix = static_cast<int64_t>((x - frame) * image.uWidth / (w - 2 * frame));
            const auto iy = static_cast<int64_t>((y - frame) * image.uHeight / (h - 2 * frame));
            const float fHeight = height(ix, iy);
            // Slopes facing the north-west light are brighter.
            const float fSlope = (height(ix - 1, iy - 1) - height(ix + 1, iy + 1)) * 4.0f;
            const float fLight = std::clamp(0.75f + fSlope, 0.35f, 1.15f);
            const float fLow[3] = {79.0f, 122.0f, 54.0f};
            const float fHigh[3] = {125.0f, 116.0f, 104.0f};
            for (int c = 0; c < 3; ++c)
            {
                // Uses the image's 0 ... 1 values, so the recipe's height scale does not change
                // this picture. 0 takes the low colour and 1 the high one.
                const float fColour = (fLow[c] + (fHigh[c] - fLow[c]) * fHeight) * fLight;
                p[c] = static_cast<uint8_t>(std::clamp(fColour, 0.0f, 255.0f));
            }
        }
    std::vector<uint8_t> png;
    // Encodes into memory first, so the file is opened only after the encoding has succeeded.
    if (stbi_write_png_to_func(&WriteToVector, &png, static_cast<int>(w), static_cast<int>(h), 3,
                               pixels.data(), static_cast<int>(w * 3)) == 0)
        return false;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}
} // namespace

int main(int argc, char** argv)
{
    // The count is tested first, so argv[1] is read only when it exists.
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
            "  texture NAME RRGGBB     writes NAME as a small TGA of that colour\n"
            "  topview NAME W H F      writes NAME, a shaded top view of W x H pixels (PNG) inside a frame\n"
            "                          F pixels wide: the battle minimap's picture\n"
            "  ground NAV.txt NAME N   writes NAME, an N x N ground picture (PNG) laid over the whole field:\n"
            "                          the navigation recipe's terrain kinds (relative to the recipe) painted\n"
            "                          and shaded by slope; the material's third texture. The vertices then\n"
            "                          carry a blend of the second texture on steep slopes and two texture\n"
            "                          pairs: one repeating every tile, one across the field\n"
            "  tile SIZE               world units between repeats of the first two textures (1500)\n"
            "  paint KIND RRGGBB PAT   a terrain kind's colour in the ground picture; PAT is plain, wood,\n"
            "                          field or water; unpainted kinds take TT_ZONA_VERDE's\n"
            "  detail NAME RRGGBB      writes NAME, a 64 x 64 TGA of that colour softly mottled\n"
            "  include FILE            reads FILE's lines here (relative to the recipe): a shared palette\n");
        // The text is printed for any wrong call as well, but only a lone --help counts as
        // success.
        return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 1;
    }
    SRecipe recipe;
    if (!ReadRecipe(argv[1], recipe))
        return 1;
    // The height image and the navigation recipe are found relative to the recipe, while every
    // written file goes beside the output.
    const std::filesystem::path folder = std::filesystem::path(argv[1]).parent_path();
    SHeightImage image;
    if (!ReadPgm((folder / recipe.sHeightmap).string(), image))
        return 1;
    // The field below keeps a pointer to this vector, so it must stay alive and unchanged in size
    // until the last use of the field.
    std::vector<float> heights(image.vValues.size());
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = image.vValues[i] * recipe.fHeightScale;
    STerrainBlockDesc block = BuildGridTerrain(image.uWidth, image.uHeight, recipe.fCell, heights,
                                               recipe.uLeafCells, recipe.fOriginX, recipe.fOriginZ);
    block.vMaterials = recipe.vMaterials;
    const SGroundHeights field{image.uWidth, image.uHeight, recipe.fCell, recipe.fOriginX, recipe.fOriginZ,
                               &heights};
    std::vector<uint8_t> groundPicture;
    // Must run before the block is serialised, because SetGroundLayers changes the block.
    if (!recipe.sGroundRecipe.empty())
    {
        SNavGridDesc grid;
        // Accepts each key it is handed without reading the value, so this tool turns none away.
        const auto anyOtherKey = [](const std::string&, std::istream&, bool&, std::string&) { return true; };
        if (!ReadNavRecipe((folder / recipe.sGroundRecipe).string(), grid, anyOtherKey, nullptr))
            return 1;
        SGroundKinds kinds{grid.cell, grid.originX, grid.originZ, grid.columns, grid.rows, {}};
        // Terrain kinds become indices in cell order, matching the row-by-row lookup in
        // PaintOfCell and the keys of the recipe's paints.
        for (const SNavGridKind& cell : grid.cells)
            kinds.vKinds.push_back(game::TerrainKindIndex(cell.terrain));
        // Cells without a paint of their own take this kind's paint, or the built-in defaults of
        // SGroundPaint when the recipe does not paint it either.
        const auto green = recipe.paints.find(game::TerrainKindFromName("TT_ZONA_VERDE"));
        groundPicture = PaintGround(recipe.uGroundSize, field, kinds, recipe.paints,
                                    green != recipe.paints.end() ? green->second : SGroundPaint());
        SetGroundLayers(block, heights, recipe.fTile, SteepBlend(field));
    }
    // The parts are joined in the order terrain block, height grid, empty end chunk. The enclosing
    // chunk is made last because it wraps the finished body.
    std::vector<uint8_t> body = WriteChunk(0xA100, WriteTerrainBlock(block));
    const std::vector<uint8_t> grid =
        WriteChunk(0xA300, WriteHeightGrid(image.uWidth, image.uHeight, heights));
    const std::vector<uint8_t> end = WriteChunk(0xAFFF, {});
    body.insert(body.end(), grid.begin(), grid.end());
    body.insert(body.end(), end.begin(), end.end());
    const std::vector<uint8_t> chunk = WriteChunk(0xA000, body);

    const std::filesystem::path output(argv[2]);
    std::error_code error;
    // The error code overload does not throw, and the code is not examined: a folder that could
    // not be made shows up as a failed write below.
    std::filesystem::create_directories(output.parent_path(), error);
    std::ofstream file(output, std::ios::binary);
    file.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    if (!file)
    {
        Fail(output.string() + ":1", "cannot be written");
        return 1;
    }
    // The pictures follow the terrain chunk, so a failure from here on returns 1 with the chunk
    // already written.
    if (!recipe.sTopView.empty() && !WriteTopView(output.parent_path() / recipe.sTopView, recipe, image))
    {
        Fail((output.parent_path() / recipe.sTopView).string() + ":1", "cannot be written");
        return 1;
    }
    // Empty exactly when the recipe has no ground line, since the picture size is at least 2.
    if (!groundPicture.empty())
    {
        std::vector<uint8_t> png;
        const auto size = static_cast<int>(recipe.uGroundSize);
        const std::filesystem::path picture = output.parent_path() / recipe.sGroundPicture;
        // The file is opened only if the encoding worked. The temporary stream lasts until the end
        // of the condition, so its state can be tested there and it is closed before the branch
        // runs.
        if (stbi_write_png_to_func(&WriteToVector, &png, size, size, 3, groundPicture.data(), size * 3) == 0 ||
            !(std::ofstream(picture, std::ios::binary)
                  .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))))
        {
            Fail(picture.string() + ":1", "cannot be written");
            return 1;
        }
    }
    // The size is given twice and must agree: the pixels carry no dimensions, and WriteTga puts
    // its own arguments into the header.
    for (const auto& [name, colour] : recipe.vDetails)
        if (!WriteTga(output.parent_path() / name, 64, 64, PaintDetail(64, colour)))
        {
            Fail((output.parent_path() / name).string() + ":1", "cannot be written");
            return 1;
        }
    // Like the detail pictures, these stop at the first failure and leave the files already
    // written in place.
    for (const auto& [name, colour] : recipe.vTextures)
        if (!WriteTexture(output.parent_path() / name, colour))
        {
            Fail((output.parent_path() / name).string() + ":1", "cannot be written");
            return 1;
        }
    return 0;
}
