// Feeds arbitrary bytes to the definition-file parser, with a small data folder for its includes, and walks
// whatever tree it leaves.
#include "core/files/FileSystem.h"
#include "core/sb/SBParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
std::filesystem::path g_dataFolder;

void RemoveDataFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_dataFolder, ignored);
}

void WriteFile(const char* name, const std::string& text)
{
    std::ofstream(g_dataFolder / name, std::ios::binary) << text;
}

// Files that inputs may include: values and blocks, a file that includes itself, a UTF-16 one.
void MakeDataFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvessa-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return;
    g_dataFolder = pattern;
    std::atexit(RemoveDataFolder);
    WriteFile("i.sb", ".V 5 .F 2.5 .T txt .B [ .C [ .D 1 ] x 7 ] !DEF K 9");
    WriteFile("s.sb", ".S [ %s.sb ] .X %i.sb[B]");
    WriteFile("w.sb", std::string("\xFF\xFE.\0W\0 \0y\0", 10));
    AddSearchPath(g_dataFolder.string() + "/");
}

// Reads every node through the getters, as callers would, to reach what the parse built.
uint32_t Walk(const CSBNode& node)
{
    uint32_t sum = static_cast<uint32_t>(node.GetInt(0)) + (node.GetBool(false) ? 1 : 0);
    sum += node.GetText("")[0] != 0 ? 1 : 0;
    sum += node.GetTextW(u"")[0] != 0 ? 1 : 0;
    const uint32_t count = node.GetCount();
    for (uint32_t i = 0; i < count && i < 64; ++i)
    {
        const CSBNode child = node.GetChildAt(i);
        sum += Walk(child) + (node.GetChild(child.GetKeyHandle()).IsEmpty() ? 0 : 1);
    }
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StrHandleTableInit();
    {
        CSBNode root;
        CSBParser parser;
        parser.Parse(root, data, size, nullptr);
        volatile uint32_t sink = Walk(root);
        (void)sink;
        SBFileCacheClear();
    }
    StrHandleTableShutdown();
    return 0;
}
