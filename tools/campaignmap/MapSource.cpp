// Reading the campaign map's source: sizes, legend and rows are checked before anything is built from them.
#include "MapSource.h"

#include <cmath>
#include <sstream>

namespace
{
std::string Where(const std::string& path, int32_t iLine)
{
    return path + ":" + std::to_string(iLine) + ": ";
}

bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}

const SMapLegendEntry* FindCode(const SMapSource& source, char c)
{
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    for (const SMapLegendEntry& entry : source.vLegend)
        if (entry.cCode == lower)
            return &entry;
    return nullptr;
}
} // namespace

bool ParseMapSource(const std::string& path, const std::string& text, SMapSource& source,
                    std::vector<std::string>& errors)
{
    source = SMapSource{};
    source.path = path;
    const size_t uErrors = errors.size();
    enum class ESection
    {
        kHeader,
        kLegend,
        kMap
    } section = ESection::kHeader;
    std::istringstream in(text);
    std::string line;
    int32_t iLine = 0;
    int32_t iCellLine = 0;
    int32_t iMapLine = 0;
    while (std::getline(in, line))
    {
        ++iLine;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (section == ESection::kMap)
        {
            if (source.vRows.size() >= kMaxMapRows || line.size() > kMaxMapColumns)
            {
                errors.push_back(Where(path, iLine) + "the map is larger than " +
                                 std::to_string(kMaxMapColumns) + " by " + std::to_string(kMaxMapRows) +
                                 " cells");
                return false;
            }
            for (const char c : line)
                if (c != '.' && FindCode(source, c) == nullptr)
                {
                    errors.push_back(Where(path, iLine) + "unknown character '" + std::string(1, c) + "'");
                    break;
                }
            source.vRows.push_back(line);
            source.vRowLines.push_back(iLine);
            continue;
        }
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "CELL" && section == ESection::kHeader)
        {
            float f = 0.0f;
            std::string rest;
            if (!(words >> f) || (words >> rest) || !std::isfinite(f) || f <= 0.0f || f > 1.0e5f)
                errors.push_back(Where(path, iLine) + "CELL needs one size above 0 and at most 100000");
            source.fCell = f;
            iCellLine = iLine;
        }
        else if (first == "LEGEND" && section == ESection::kHeader)
        {
            section = ESection::kLegend;
            source.iLegendLine = iLine;
        }
        else if (first == "MAP" && section == ESection::kLegend)
        {
            section = ESection::kMap;
            iMapLine = iLine;
        }
        else if (section == ESection::kLegend)
        {
            std::string key;
            std::string rest;
            if (first.size() != 1 || !IsLower(first[0]) || !(words >> key) || (words >> rest))
                errors.push_back(Where(path, iLine) +
                                 "a legend line is one lower-case letter and a province key");
            else if (FindCode(source, first[0]) != nullptr)
                errors.push_back(Where(path, iLine) + "'" + first + "' is in the legend twice");
            else
            {
                for (const SMapLegendEntry& entry : source.vLegend)
                    if (entry.key == key)
                        errors.push_back(Where(path, iLine) + "province \"" + key +
                                         "\" is in the legend twice");
                source.vLegend.push_back({first[0], key, iLine});
            }
        }
        else
            errors.push_back(Where(path, iLine) + "expected CELL, LEGEND or MAP, not \"" + first + "\"");
    }
    if (iCellLine == 0)
        errors.push_back(Where(path, 1) + "no CELL size");
    if (iMapLine == 0)
        errors.push_back(Where(path, iLine) + "no LEGEND followed by a MAP");
    else if (source.vRows.empty())
        errors.push_back(Where(path, iMapLine) + "the map has no rows");
    return errors.size() == uErrors;
}

#include "platform/Safeguards.h"
