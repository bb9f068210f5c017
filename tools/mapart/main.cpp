// mapart MAP NAMES TEXTS FONT WIDTH HEIGHT OUT: the province texture of a campaign map with its borders,
// coasts, sea tint and names (MapArt.h), as a Targa file.
#include "FontSetter.h"
#include "MapArt.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FOPEN_WARNING
#include <stb/stb_image_write.h>

namespace
{
// Builds the map's province texture from the command line. The map source is parsed, the text
// folder becomes a table from key to text, and the names file is read line by line into labels,
// each joined to its text, with the SEA keys also gathered in a set. PaintMapArt then draws the
// picture with the font as its typesetter. The Targa is encoded in memory before the output is
// opened, so an earlier failure leaves an existing output alone. The exit code is 1 for bad input
// or a failed write and 2 for wrong usage.
constexpr const char* kUsage =
    "usage: mapart MAP NAMES TEXTS FONT WIDTH HEIGHT OUT\n"
    "  MAP    the map's cells (campaignmap's source)\n"
    "  NAMES  lines KEY X Z LAND|SEA NAME_KEY: where each province's name is written\n"
    "  TEXTS  a language folder of text files ([ .NAME_KEY \"text\" ] lines)\n"
    "  FONT   a TrueType font; WIDTH, HEIGHT the picture's size; OUT the Targa file written\n";

// An unreadable file and an empty one both come back as an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Every `.KEY "text"` of the folder's text files.
std::map<std::string, std::string> ReadTexts(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> texts;
    std::error_code error;
    // With the error_code form a folder that cannot be opened gives an empty table instead of an
    // exception; the first name looked up then reports its missing text.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (entry.path().extension() != ".sb")
            continue;
        const std::string text = ReadFile(entry.path());
        // Each full stop is tried as the start of a key, and counts only if a quote follows the
        // word after it. For `.NAME_A "Alsace"` the stop is at 0, the key ends at 7 and the quotes
        // are at 8 and 15.
        for (size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + 1))
        {
            const size_t uKeyEnd = text.find_first_of(" \t", at);
            if (uKeyEnd == std::string::npos)
                break;
            const size_t uQuote = text.find_first_not_of(" \t", uKeyEnd);
            if (uQuote == std::string::npos || text[uQuote] != '"')
                continue;
            const size_t uClose = text.find('"', uQuote + 1);
            if (uClose == std::string::npos)
                break;
            // emplace keeps the text found first when a key occurs twice; the order in which the
            // folder's files are visited is unspecified.
            texts.emplace(text.substr(at + 1, uKeyEnd - at - 1), text.substr(uQuote + 1, uClose - uQuote - 1));
        }
    }
    return texts;
}

// stb hands over the encoded file in pieces, so each call appends to the vector behind pContext.
void WriteToVector(void* pContext, void* pData, int iSize)
{
    auto* pOut = static_cast<std::vector<uint8_t>*>(pContext);
    pOut->insert(pOut->end(), static_cast<uint8_t*>(pData), static_cast<uint8_t*>(pData) + iSize);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 8)
    {
        std::cerr << kUsage;
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    std::vector<std::string> errors;
    SMapSource map;
    const std::string mapText = ReadFile(argv[1]);
    // An empty text skips the parser and leaves errors empty, which is how the message below tells
    // an unreadable file from a malformed one.
    if (mapText.empty() || !ParseMapSource(argv[1], mapText, map, errors))
    {
        std::cerr << (errors.empty() ? std::string(argv[1]) + ": cannot be read" : errors.front()) << "\n";
        return 1;
    }
    const std::map<std::string, std::string> texts = ReadTexts(argv[3]);
    std::set<std::string> seas;
    std::vector<SMapArtLabel> labels;
    std::istringstream names(ReadFile(argv[2]));
    std::string line;
    for (int32_t iLine = 1; std::getline(names, line); ++iLine)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        SMapArtLabel label;
        std::string kind;
        std::string nameKey;
        // Extraction fails on a missing word or a coordinate that is no number; words after
        // NAME_KEY are ignored.
        if (!(words >> label.key >> label.x >> label.z >> kind >> nameKey) || (kind != "LAND" && kind != "SEA"))
        {
            std::cerr << argv[2] << ":" << iLine << ": expected KEY X Z LAND|SEA NAME_KEY\n";
            return 1;
        }
        const auto it = texts.find(nameKey);
        if (it == texts.end())
        {
            std::cerr << argv[2] << ":" << iLine << ": \"" << nameKey << "\" has no text in " << argv[3] << "\n";
            return 1;
        }
        label.text = it->second;
        if (kind == "SEA")
            seas.insert(label.key);
        labels.push_back(label);
    }
    CFontSetter font(argv[4]);
    if (!font.Ok())
    {
        std::cerr << argv[4] << ": not a font FreeType can open\n";
        return 1;
    }
    int32_t width = 0;
    int32_t height = 0;
    try
    {
        // stoi throws for text that starts with no number and for one beyond int's range; both end
        // in the usage text.
        width = std::stoi(argv[5]);
        height = std::stoi(argv[6]);
    }
    catch (const std::exception&)
    {
        std::cerr << kUsage;
        return 2;
    }
    SMapArtPicture picture;
    if (!PaintMapArt(
            map, seas, labels,
            [&](const std::string& text, int32_t size, SMapArtText& out) { return font.Set(text, size, out); },
            width, height, picture, errors))
    {
        for (const std::string& error : errors)
            std::cerr << error << "\n";
        return 1;
    }
    std::vector<uint8_t> bytes;
    // Without run-length encoding the pixels are stored plain, so the file's size depends only on
    // width and height.
    stbi_write_tga_with_rle = 0;
    if (stbi_write_tga_to_func(&WriteToVector, &bytes, picture.width, picture.height, 4, picture.rgba.data()) == 0)
    {
        std::cerr << argv[7] << ": cannot encode the picture\n";
        return 1;
    }
    std::ofstream out(argv[7], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
    {
        std::cerr << argv[7] << ": cannot be written\n";
        return 1;
    }
    std::cout << "mapart: " << picture.width << " x " << picture.height << ", " << labels.size() << " names\n";
    return 0;
}

#include "platform/Safeguards.h"
