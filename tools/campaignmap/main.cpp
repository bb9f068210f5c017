// campaignmap: writes the campaign map's province shapes, their second model and the fog of war from the
// map's readable source and the campaign definitions.
#include "ChartModels.h"
#include "MapModels.h"
#include "MapSource.h"
#include "RouteModels.h"
#include "V3dWriter.h"
#include "WholeFile.h"

#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/DefStream.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "core/files/ByteStream.h"
#include "core/files/FileSystem.h"
#include "core/runtime/RefCounted.h"
#include "core/strings/StrHandle.h"

#include <algorithm>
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
    "    Game/GameModes/Gestion/Iconos3D/BarrasdeEstado, variant n of bars BarraEstado1 to BarraEstadon;\n"
    "  - the trade routes' model RutasComerciales.V3D and pick model RutasComercialesVol.V3D in\n"
    "    Game/GameModes/Gestion/Comercio/RutasComerciales: a ribbon named 'A-B' for every pair of\n"
    "    neighbouring capitals and of neighbouring ports, from the first reference cell of the capital's\n"
    "    province and the last reference cell of the port's.\n"
    "MAP holds 'CELL size' (world units of a cell's side), optionally 'CODES 2' (two characters a cell, a\n"
    "letter then a letter or digit), 'LEGEND' and its lines 'code KEY' (a lower-case code per province, by\n"
    "its definition key), then 'MAP' and rows of codes, the first row the northmost (largest z); a code\n"
    "whose letter is upper case marks a reference cell of its province, dots are no province; lines\n"
    "starting with '#' are comments. Every province of DEFS must be drawn. On any fault it\n"
    "prints 'file:line: message' lines, writes nothing and exits with 1.\n";

/// Files larger than this are no definitions or map of ours.
constexpr std::uintmax_t kMaxInputBytes = 64u << 20;

// Replaces bytes with the file's content; false after a line on stderr. An empty file counts as
// read and gives an empty string.
bool ReadWhole(const std::string& path, std::string& bytes)
{
    // With an error_code, file_size reports a missing file here instead of throwing.
    std::error_code error;
    const std::uintmax_t uSize = std::filesystem::file_size(path, error);
    if (error || uSize > kMaxInputBytes)
    {
        std::cerr << path << ":0: cannot be read" << (error ? "" : " (too large)") << "\n";
        return false;
    }
    // Binary mode keeps line-end translation away from the compiled definitions, whose bytes must
    // arrive unchanged.
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A stream that failed to open has its fail bit set and no end-of-file bit, so it ends up
    // here.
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
    // Works on a copy, so the name in the models map stays as the data spells it: folder "out" and
    // name "Game\A.v3d" give out/Game/A.v3d.
    std::string name = relative;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return std::filesystem::path(folder) / name;
}

/// The capital and port graphs by definition key: each a list of neighbouring pairs.
struct SRouteGraphs
{
    // Keys and not indices, because the places that the edges will index are only known once the
    // map has been built. Capital and port pairs share the list, and a pair that both ends name is
    // in it twice, once each way.
    std::vector<std::pair<std::string, std::string>> vEdges;
};

/// The keys of a service's definitions by index, and each one's neighbours' keys.
template <class TService, class TDef>
void ReadGraph(const CCampaignDefs& defs, const TService& service, CKeyedPoolList TDef::*pSet,
               SRouteGraphs& graphs)
{
    // Appends to graphs, so one call can follow another. pSet picks the member of TDef that holds
    // the neighbours, which lets capitals and ports share this code.
    for (uint32_t i = 0; i < service.GetCount(); ++i)
    {
        const TDef* pDef = service.GetAt(i);
        if (pDef == nullptr)
            continue;
        const StrHandle& hKey = defs.GetIdxDefsConverter().GetIDFromIdx(pDef->uIdxIDThis, pDef->idxContext);
        for (const uint32_t uNeighbour : DefSetMembers(pDef->*pSet))
        {
            // GetAt above takes a position in the service, while a set's members are definition
            // indices and go through GetDef. A neighbour that has no definition is dropped without
            // a message.
            const TDef* pOther = service.GetDef(uNeighbour);
            if (pOther != nullptr)
                graphs.vEdges.emplace_back(
                    hKey.Text(),
                    defs.GetIdxDefsConverter().GetIDFromIdx(pOther->uIdxIDThis, pOther->idxContext).Text());
        }
    }
}

/// The key of the definition of an index, empty for none.
template <class TService> std::string KeyOf(const CCampaignDefs& defs, const TService& service, uint32_t uIdx)
{
    // Index 0 means no definition. The empty key it gives is what RoutePlaces tests to see that a
    // province has no capital or no port.
    const auto* pDef = uIdx != 0 ? service.GetDef(uIdx) : nullptr;
    return pDef != nullptr
               ? defs.GetIdxDefsConverter().GetIDFromIdx(pDef->uIdxIDThis, pDef->idxContext).Text()
               : std::string();
}

// Appends the provinces and both graphs. The two failing returns come before the first append, so
// a failure leaves the caller's lists as they were.
bool ReadProvinces(const std::string& path, std::vector<SMapProvince>& provinces, SRouteGraphs& graphs)
{
    std::string bytes;
    if (!ReadWhole(path, bytes))
        return false;
    CCampaignDefs defs;
    SDefsLoadFailure failure;
    // The stream gets a pointer into bytes, which is declared earlier in this function and
    // therefore destroyed after it.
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
        // Filled by position, so the order here must follow the members of SMapProvince; capital
        // and port, the last two, may be empty.
        provinces.push_back({hKey.Text(), pDef->hGrxObj.Text(), pDef->hGrxFile.Text(), pDef->hVolFile.Text(),
                             KeyOf(defs, defs.GetDefCapitales(), pDef->uIdxCapital),
                             KeyOf(defs, defs.GetDefPuertos(), pDef->uIdxPuerto)});
    }
    ReadGraph(defs, defs.GetDefCapitales(), &sDefCapital::capAdyacentes, graphs);
    ReadGraph(defs, defs.GetDefPuertos(), &sDefPuerto::setPuertosAdyacentes, graphs);
    return true;
}
/// Capitals stand at the first reference cell of their province, ports at the last, so that a province
/// with both keeps its two kinds of route apart.
std::vector<SRoutePlace> RoutePlaces(const std::vector<SMapProvince>& provinces, const SMapOutput& output)
{
    std::vector<SRoutePlace> places;
    for (const SMapProvince& province : provinces)
    {
        // A province without a reference cell gives no place, and main then reports the routes
        // that end there.
        const auto it = output.references.find(province.key);
        if (it == output.references.end() || it->second.empty())
            continue;
        if (!province.capital.empty())
            places.push_back({province.capital, it->second.front()[0], it->second.front()[1]});
        // With reference cells at (10, 20) and (30, 40) the capital stands at the first and the
        // port at the second; with a single cell both stand on the same point.
        if (!province.port.empty())
            places.push_back({province.port, it->second.back()[0], it->second.back()[1]});
    }
    return places;
}
} // namespace

// Exits with 0 on success or help, 1 when reading, building or writing fails, and 2 on a wrong
// number of arguments.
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
    // Comes before ReadProvinces, the first step here that handles StrHandle values.
    StrHandleTableInit();
    const std::string mapPath = argv[1];
    const std::string defsPath = argv[2];
    const std::string outFolder = argv[3];
    // The definitions read files of the data folder they belong to.
    AddSearchPath(outFolder + "/");
    std::string text;
    std::vector<SMapProvince> provinces;
    SRouteGraphs graphs;
    // Each reader prints its own message, so there is nothing to add here. The definitions are not
    // opened when the map cannot be read.
    if (!ReadWhole(mapPath, text) || !ReadProvinces(defsPath, provinces, graphs))
        return 1;
    std::vector<std::string> errors;
    SMapSource source;
    SMapOutput output;
    // Models are built only from a source that parsed. Faults gather in errors, so that one run
    // can show several of them.
    if (!ParseMapSource(mapPath, text, source, errors) ||
        !BuildMapModels(source, provinces, defsPath, output, errors))
    {
        for (const std::string& error : errors)
            std::cerr << error << "\n";
        return 1;
    }
    // The charts, and the routes further down, go into the same map as the provinces' models, so
    // the single loop below writes them all.
    BuildChartModels(output.models);
    // Needs the reference cells that BuildMapModels put into output, and so cannot come earlier.
    const std::vector<SRoutePlace> places = RoutePlaces(provinces, output);
    std::vector<std::pair<size_t, size_t>> edges;
    for (const auto& [a, b] : graphs.vEdges)
    {
        // Gives the index of the first place with the key, or places.size() when there is none;
        // that value doubles as the mark for a missing end.
        const auto Find = [&places](const std::string& key)
        {
            return static_cast<size_t>(std::find_if(places.begin(), places.end(),
                                                    [&](const SRoutePlace& p) { return p.key == key; }) -
                                       places.begin());
        };
        const size_t uA = Find(a);
        const size_t uB = Find(b);
        // Only a warning: the run goes on and its exit code stays the same.
        if (uA == places.size() || uB == places.size())
            std::cerr << defsPath << ":0: route " << a << "-" << b
                      << " has an end in no province; left out\n";
        // The pair is added even with a missing end, since BuildRouteModels skips an index out of
        // range: with 5 places a missing end is 5. It also skips repeats, so (2, 4) and (4, 2)
        // make one ribbon.
        edges.emplace_back(uA, uB);
    }
    BuildRouteModels(places, edges, output.models);
    for (const auto& [relative, file] : output.models)
    {
        const std::vector<uint8_t> bytes = WriteV3dFile(file);
        // The first write that fails ends the run, and the files after it are not attempted.
        if (!WriteWholeFile(HostPath(outFolder, relative), bytes.data(), bytes.size()))
            return 1;
    }
    // The fog's definition is held apart from the models map, so the loop above has not written
    // it.
    if (!WriteWholeFile(HostPath(outFolder, kMapFogDefinition), output.fogDefinition.data(),
                        output.fogDefinition.size()))
        return 1;
    // Reached only after each file has been written, so this line tells a caller that the run is
    // complete.
    std::cout << "campaign map: " << provinces.size() << " provinces, " << source.vRows.size()
              << " rows of cells\n";
    return 0;
}

#include "platform/Safeguards.h"
