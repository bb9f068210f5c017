// campaignmap: writes the campaign map's province shapes, their second model and the fog of war from the
// map's readable source and the campaign definitions.
#include "ChartModels.h"
#include "MapModels.h"
#include "MapSource.h"
#include "V3dWriter.h"
#include "WholeFile.h"

#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "core/files/ByteStream.h"
#include "core/files/FileSystem.h"
#include "core/runtime/RefCounted.h"
#include "core/strings/StrHandle.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

namespace
{
constexpr const char* kUsage =
    "usage: campaignmap MAP DEFS OUT\n"
    "\n"
    "Reads the campaign map's source MAP and the compiled campaign definitions DEFS (with the files they\n"
    "name from the data folder OUT) and writes into OUT:\n"
    "  - each province's shape, a mesh named by its GRX object with a marker child at each reference cell,\n"
    "    into the model its GRX_FILE names, and the same mesh alone into the model its VOLUME_FILE names;\n"
    "  - the fog of war: Game/GameModes/Gestion/Mapa/Niebla/Niebla.sb and its model Niebla.v3d, a plane\n"
    "    over the whole map, with D1, D2 and SAT set for the map's cell size;\n"
    "  - the comparison bar chart's variants BarraEstado1.V3D to BarraEstado9.V3D in\n"
    "    Game/GameModes/Gestion/Iconos3D/BarrasdeEstado, variant n of bars BarraEstado1 to BarraEstadon.\n"
    "MAP holds 'CELL size' (world units of a cell's side), 'LEGEND' and its lines 'letter KEY' (a\n"
    "lower-case letter per province, by its definition key), then 'MAP' and rows of letters, the first row\n"
    "the northmost (largest z); an upper-case letter marks a reference cell of its province, '.' is no\n"
    "province; lines starting with '#' are comments. Every province of DEFS must be drawn. On any fault it\n"
    "prints 'file:line: message' lines, writes nothing and exits with 1.\n";

/// Files larger than this are no definitions or map of ours.
constexpr std::uintmax_t kMaxInputBytes = 64u << 20;

bool ReadWhole(const std::string& path, std::string& bytes)
{
    std::error_code error;
    const std::uintmax_t uSize = std::filesystem::file_size(path, error);
    if (error || uSize > kMaxInputBytes)
    {
        std::cerr << path << ":0: cannot be read" << (error ? "" : " (too large)") << "\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
    {
        std::cerr << path << ":0: cannot be read\n";
        return false;
    }
    return true;
}

/// Data names use either slash; the written file takes the host's.
std::filesystem::path HostPath(const std::string& folder, const std::string& relative)
{
    std::string name = relative;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return std::filesystem::path(folder) / name;
}

bool ReadProvinces(const std::string& path, std::vector<SMapProvince>& provinces)
{
    std::string bytes;
    if (!ReadWhole(path, bytes))
        return false;
    CCampaignDefs defs;
    SDefsLoadFailure failure;
    const CRefPtr<CStream> stream = CRefPtr<CStream>::Adopt(new CByteStream(bytes.data(), bytes.size()));
    if (!defs.LoadFromStream(stream.Get(), &failure))
    {
        std::cerr << path << ":0: not a campaign definitions file (chunk " << failure.iChunk << " at byte "
                  << failure.uOffset << ")\n";
        return false;
    }
    const svcDefProvincias& service = defs.GetDefProvincias();
    for (uint32_t i = 0; i < service.GetCount(); ++i)
    {
        const sDefProvincia* pDef = service.GetAt(i);
        if (pDef == nullptr)
            continue;
        const StrHandle& hKey = defs.GetIdxDefsConverter().GetIDFromIdx(pDef->uIdxIDThis, pDef->idxContext);
        provinces.push_back(
            {hKey.Text(), pDef->hGrxObj.Text(), pDef->hGrxFile.Text(), pDef->hVolFile.Text()});
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 4)
    {
        std::cerr << kUsage;
        return 2;
    }
    StrHandleTableInit();
    const std::string mapPath = argv[1];
    const std::string defsPath = argv[2];
    const std::string outFolder = argv[3];
    // The definitions read files of the data folder they belong to.
    AddSearchPath(outFolder + "/");
    std::string text;
    std::vector<SMapProvince> provinces;
    if (!ReadWhole(mapPath, text) || !ReadProvinces(defsPath, provinces))
        return 1;
    std::vector<std::string> errors;
    SMapSource source;
    SMapOutput output;
    if (!ParseMapSource(mapPath, text, source, errors) ||
        !BuildMapModels(source, provinces, defsPath, output, errors))
    {
        for (const std::string& error : errors)
            std::cerr << error << "\n";
        return 1;
    }
    BuildChartModels(output.models);
    for (const auto& [relative, file] : output.models)
    {
        const std::vector<uint8_t> bytes = WriteV3dFile(file);
        if (!WriteWholeFile(HostPath(outFolder, relative), bytes.data(), bytes.size()))
            return 1;
    }
    if (!WriteWholeFile(HostPath(outFolder, kMapFogDefinition), output.fogDefinition.data(),
                        output.fogDefinition.size()))
        return 1;
    std::cout << "campaign map: " << provinces.size() << " provinces, " << source.vRows.size()
              << " rows of cells\n";
    return 0;
}

#include "platform/Safeguards.h"
