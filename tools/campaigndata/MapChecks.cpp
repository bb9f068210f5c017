// The sources are read as records of text; every reference in them has been resolved before these checks.
#include "MapChecks.h"

#include "MapSource.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace
{
std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

/// Records by identifier.
std::map<std::string, const CSBNode*> ByKey(const SSourceRecordsRef& kind)
{
    // The map holds pointers into kind.records, so that vector must stay alive and unchanged while
    // the map is in use. emplace keeps the first record when an identifier occurs twice.
    std::map<std::string, const CSBNode*> keyed;
    for (const CSBNode& record : kind.records)
        keyed.emplace(record.GetKeyHandle().Text(), &record);
    return keyed;
}

// Collects the texts of the named list's entries in file order. An entry without a text becomes an
// empty string, so positions in the result match positions in the list.
std::vector<std::string> Members(const CSBNode& record, const char* pszKey)
{
    std::vector<std::string> names;
    const CSBNode list = record.GetChild(pszKey);
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetChildAt(i).GetText(""));
    return names;
}

// For each A that names B, B's own list must hold A. If A names B and C, B names A and C names
// nobody, the one report is about A and C, on the line of the entry C inside A's record. Names are
// looked up within the same kind only.
void CheckBothWays(const SSourceRecordsRef& kind, const MapCheckReport& report)
{
    const auto keyed = ByKey(kind);
    for (const CSBNode& record : kind.records)
    {
        const std::string key = record.GetKeyHandle().Text();
        const CSBNode list = record.GetChild("NEIGHBOURS");
        for (uint32_t i = 0; i < list.GetCount(); ++i)
        {
            const std::string other = list.GetChildAt(i).GetText("");
            const auto it = keyed.find(other);
            // A name with no record in this kind has no list to compare with, and it->second could
            // not be read.
            if (it == keyed.end())
                continue;
            const std::vector<std::string> back = Members(*it->second, "NEIGHBOURS");
            if (std::find(back.begin(), back.end(), key) == back.end())
                report(kind.sFile, list.GetChildAt(i).GetLine(),
                       "record " + Quoted(key) + ": neighbour " + Quoted(other) + " does not name " +
                           Quoted(key) + " among its neighbours");
        }
    }
}

// Walks outward from the first record, following neighbour names as they are written, in one
// direction. If A and B name each other and C names B but nobody names C, C is reported although
// it has a neighbour.
void CheckReached(const SSourceRecordsRef& provinces, const MapCheckReport& report)
{
    // front() below needs at least one record.
    if (provinces.records.empty())
        return;
    const auto keyed = ByKey(provinces);
    const std::string first = provinces.records.front().GetKeyHandle().Text();
    std::set<std::string> reached{first};
    std::vector<std::string> open{first};
    // The open list is used as a stack. The order of visits does not change which provinces end up
    // reached.
    while (!open.empty())
    {
        const std::string key = open.back();
        open.pop_back();
        // The count test keeps unknown names out of the open list, since keyed.at would throw on
        // them. insert().second is true only on a first visit, so each province is opened once and
        // the loop ends even though neighbours form cycles.
        for (const std::string& other : Members(*keyed.at(key), "NEIGHBOURS"))
            if (keyed.count(other) != 0 && reached.insert(other).second)
                open.push_back(other);
    }
    for (const CSBNode& record : provinces.records)
        if (reached.count(record.GetKeyHandle().Text()) == 0)
            report(provinces.sFile, record.GetLine(),
                   "record " + Quoted(record.GetKeyHandle().Text()) + ": cannot be reached from " +
                       Quoted(first) + " through neighbours");
}

/// Provinces whose cells touch along a side (a border or a coast) are neighbours: each names the other. A
/// pair is reported once, at the first row where they touch.
void CheckSharedBorders(const SMapSource& map, const SSourceRecordsRef& provinces, const MapCheckReport& report)
{
    const auto keyed = ByKey(provinces);
    // Both keys' presence in keyed is the caller's duty: at throws on a missing key. The loop
    // below tests with count before it gets here.
    const auto names = [&](const std::string& key, const std::string& other) {
        const std::vector<std::string> named = Members(*keyed.at(key), "NEIGHBOURS");
        return std::find(named.begin(), named.end(), other) != named.end();
    };
    // Holds pairs already handled, smaller key first, so B beside A and A beside B are the same
    // entry.
    std::set<std::pair<std::string, std::string>> seen;
    for (size_t r = 0; r < map.vRows.size(); ++r)
        for (size_t c = 0; c < MapColumns(map, r); ++c)
        {
            bool bReference = false;
            const SMapLegendEntry* pHere = MapCellAt(map, r, c, bReference);
            if (pHere == nullptr || keyed.count(pHere->key) == 0)
                continue;
            // Looking only right and down visits each shared side once, from its left or upper
            // cell. Cells that touch at a corner do not count as neighbours.
            for (const SMapLegendEntry* pNext :
                 {MapCellAt(map, r, c + 1, bReference), MapCellAt(map, r + 1, c, bReference)})
            {
                // emplace must stay the last condition: it records the pair, and should do so only
                // once both cells are known to be different provinces.
                if (pNext == nullptr || pNext->key == pHere->key || keyed.count(pNext->key) == 0 ||
                    !seen.emplace(std::min(pHere->key, pNext->key), std::max(pHere->key, pNext->key)).second)
                    continue;
                // Each direction is tested separately, so a touching pair gives two reports when
                // neither names the other, and one when only one name is missing.
                for (const auto& [key, other] : {std::pair{pHere->key, pNext->key}, std::pair{pNext->key, pHere->key}})
                    if (!names(key, other))
                        report(map.path, static_cast<uint32_t>(map.vRowLines[r]),
                               Quoted(key) + " and " + Quoted(other) + " share a border or a coast, but " +
                                   Quoted(key) + " does not name " + Quoted(other) + " among its neighbours");
            }
        }
}

// Rounds to one decimal for messages: 12.34 and 5 give "x 12.3 z 5.0". snprintf cuts longer text
// to fit the buffer.
std::string Coordinates(float x, float z)
{
    char text[64];
    std::snprintf(text, sizeof text, "x %.1f z %.1f", static_cast<double>(x), static_cast<double>(z));
    return text;
}

/// The x and z of a [ x y z ] block; false when it is no place at all.
bool Place(const CSBNode& block, float& x, float& z)
{
    // Returning here leaves x and z untouched, so callers set them to 0 first. The height counts
    // in the last test: [ 0 5 0 ] is a place, [ 0 0 0 ] is not.
    if (block.GetCount() != 3)
        return false;
    x = block.GetChildAt(0).GetFloat(0.0f);
    const float y = block.GetChildAt(1).GetFloat(0.0f);
    z = block.GetChildAt(2).GetFloat(0.0f);
    return x != 0.0f || y != 0.0f || z != 0.0f;
}

// Builds the end of a message for a place already found wrong. It repeats the map lookup to say
// which province, if any, the place falls in; it does not judge the place itself.
std::string WrongPlace(const SMapSource& map, float x, float z)
{
    const SMapLegendEntry* pAt = MapProvinceAt(map, x, z);
    return Coordinates(x, z) + " lies outside its shape, " +
           (pAt != nullptr ? "in " + Quoted(pAt->key) : std::string("on no province"));
}
} // namespace

// Runs every check in turn; a fault in one does not stop the next, so a single wrong neighbour can
// be reported by more than one of them. The order of the calls is the order of the reports.
void CheckSourcesAgainstMap(const SMapSource& map, const SMapCheckSources& sources,
                            const MapCheckReport& report)
{
    CheckBothWays(sources.provinces, report);
    CheckBothWays(sources.capitals, report);
    CheckBothWays(sources.ports, report);
    CheckReached(sources.provinces, report);
    CheckSharedBorders(map, sources.provinces, report);

    const auto provinces = ByKey(sources.provinces);
    // Filled from the legend, not from the cells, so a province counts as drawn once the legend
    // has its key.
    std::set<std::string> drawn;
    for (const SMapLegendEntry& entry : map.vLegend)
    {
        drawn.insert(entry.key);
        if (provinces.count(entry.key) == 0)
            report(map.path, static_cast<uint32_t>(entry.iLine),
                   Quoted(entry.key) + " is in the legend but is no province");
    }
    for (const CSBNode& record : sources.provinces.records)
    {
        if (drawn.count(record.GetKeyHandle().Text()) == 0)
            report(sources.provinces.sFile, record.GetLine(),
                   "record " + Quoted(record.GetKeyHandle().Text()) + ": not drawn on the map " + map.path);
        // A province without one cannot be fought over.
        const CSBNode scenario = record.GetChild("SCENARIO");
        // A missing field has no line of its own, so the report then falls back to the record's
        // line.
        if (scenario.GetText("")[0] == '\0')
            report(sources.provinces.sFile, scenario.IsEmpty() ? record.GetLine() : scenario.GetLine(),
                   "record " + Quoted(record.GetKeyHandle().Text()) + ": \"SCENARIO\" names no battlefield");
    }

    for (const CSBNode& record : sources.positions.records)
        for (uint32_t i = 0; i < record.GetCount(); ++i)
        {
            const CSBNode block = record.GetChildAt(i);
            // Each block inside a position record is keyed by the province it belongs to, and that
            // key is what the map lookup is compared with.
            const std::string province = block.GetKeyHandle().Text();
            const SMapLegendEntry* pAt = nullptr;
            float x = 0.0f;
            float z = 0.0f;
            // Place runs first because it fills x and z for the lookup. A block that is no place
            // is skipped, as is one lying on its own province.
            if (!Place(block, x, z) || ((pAt = MapProvinceAt(map, x, z)) != nullptr && pAt->key == province))
                continue;
            report(sources.positions.sFile, block.GetLine(),
                   "record " + Quoted(record.GetKeyHandle().Text()) + ": the place in " + Quoted(province) +
                       " at " + WrongPlace(map, x, z));
        }

    const auto capitals = ByKey(sources.capitals);
    for (const CSBNode& record : sources.provinces.records)
    {
        // The link is taken from the province's side: the capital is tested against the province
        // that names it. A capital named by two provinces is tested once for each.
        const auto it = capitals.find(record.GetChild("CAPITAL").GetText(""));
        if (it == capitals.end())
            continue;
        const CSBNode position = it->second->GetChild("POSITION");
        const std::string province = record.GetKeyHandle().Text();
        const SMapLegendEntry* pAt = nullptr;
        float x = 0.0f;
        float z = 0.0f;
        if (Place(position, x, z) && (pAt = MapProvinceAt(map, x, z)) != nullptr && pAt->key == province)
            continue;
        report(sources.capitals.sFile, position.GetLine(),
               "record " + Quoted(it->first) + ": the capital of " + Quoted(province) + " at " +
                   WrongPlace(map, x, z));
    }
}

#include "platform/Safeguards.h"
