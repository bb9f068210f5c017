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

// Plain ASCII comparison, so the result does not depend on the locale.
bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}

/// A code as the legend writes it: a lower-case letter, then lower-case letters or digits.
bool IsLegendCode(const std::string& code, uint32_t uWidth)
{
    // The size is compared first; with a width of at least 1 this also keeps code[0] from being
    // read on an empty string.
    if (code.size() != uWidth || !IsLower(code[0]))
        return false;
    for (const char c : code)
        if (!IsLower(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

/// The legend entry of a cell's code, its first letter in either case.
const SMapLegendEntry* FindCode(const SMapSource& source, std::string code, bool& bReference)
{
    // Only the first letter is lowered: "B7" finds "b7" as a reference cell, but "bX" matches no
    // entry. The flag is set from the letter's case even when no entry is found.
    bReference = !code.empty() && code[0] >= 'A' && code[0] <= 'Z';
    if (bReference)
        code[0] = static_cast<char>(code[0] - 'A' + 'a');
    for (const SMapLegendEntry& entry : source.vLegend)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

// Every character must be a dot: with two-character codes ".." is empty, while ".a" is not and is
// then looked up as a code.
bool IsEmptyCell(const std::string& code)
{
    return code.find_first_not_of('.') == std::string::npos;
}
} // namespace

// Counts whole cells only, from this row's own length, so rows of one map can give different
// results; a row past the end gives 0.
size_t MapColumns(const SMapSource& source, size_t uRow)
{
    return uRow < source.vRows.size() ? source.vRows[uRow].size() / source.uCodeWidth : 0;
}

const SMapLegendEntry* MapCellAt(const SMapSource& source, size_t uRow, size_t uColumn, bool& bReference)
{
    bReference = false;
    if (uColumn >= MapColumns(source, uRow))
        return nullptr;
    const std::string code = source.vRows[uRow].substr(uColumn * source.uCodeWidth, source.uCodeWidth);
    return IsEmptyCell(code) ? nullptr : FindCode(source, code, bReference);
}

// The reverse of how the shapes are laid out. A point on a shared edge belongs to the cell north
// or east of it: with cells of 10, z = 10 is in the second row from the south.
const SMapLegendEntry* MapProvinceAt(const SMapSource& source, float x, float z)
{
    if (!(source.fCell > 0.0f) || !std::isfinite(x) || !std::isfinite(z) || x < 0.0f || z < 0.0f)
        return nullptr;
    const double dRowFromSouth = std::floor(static_cast<double>(z) / static_cast<double>(source.fCell));
    const double dColumn = std::floor(static_cast<double>(x) / static_cast<double>(source.fCell));
    // The limits are checked while the values are still doubles, because converting one too large
    // for size_t is undefined. The row's real length is checked later, in MapCellAt.
    if (dRowFromSouth >= static_cast<double>(source.vRows.size()) ||
        dColumn >= static_cast<double>(kMaxMapColumns))
        return nullptr;
    bool bReference = false;
    // Rows are stored from the north: with 3 rows and cells of 10, z = 25 is 2 rows up from the
    // south, which is row 0.
    return MapCellAt(source, source.vRows.size() - 1 - static_cast<size_t>(dRowFromSouth),
                     static_cast<size_t>(dColumn), bReference);
}

// Sections only move forward, from header to legend to map. Most errors are noted and reading goes
// on, so a single run lists them together.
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
        // Files with Windows line ends leave a carriage return, which would otherwise count as a
        // character of the row.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Applies inside the map as well, so skipped lines make no row; vRowLines keeps each row's
        // real line for this reason. No legend code can start with '#'.
        if (line.empty() || line[0] == '#')
            continue;
        if (section == ESection::kMap)
        {
            // Ends the parse at once, unlike the other errors, so rows beyond the limit are never
            // stored.
            if (source.vRows.size() >= kMaxMapRows || line.size() > kMaxMapColumns)
            {
                errors.push_back(Where(path, iLine) + "the map is larger than " +
                                 std::to_string(kMaxMapColumns) + " by " + std::to_string(kMaxMapRows) +
                                 " cells");
                return false;
            }
            if (line.size() % source.uCodeWidth != 0)
                errors.push_back(Where(path, iLine) + "the row is not whole cells of " +
                                 std::to_string(source.uCodeWidth) + " characters");
            // A leftover shorter than a cell is not looked up, as it has already been reported
            // above.
            for (size_t i = 0; i + source.uCodeWidth <= line.size(); i += source.uCodeWidth)
            {
                const std::string code = line.substr(i, source.uCodeWidth);
                bool bReference = false;
                if (!IsEmptyCell(code) && FindCode(source, code, bReference) == nullptr)
                {
                    errors.push_back(Where(path, iLine) +
                                     (source.uCodeWidth == 1 ? "unknown character '" : "unknown code '") +
                                     code + "'");
                    // One unknown code is reported per row, so a shifted row does not flood the
                    // list.
                    break;
                }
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
            // Reading a further word must fail: "CELL 10 m" is refused for its extra text.
            if (!(words >> f) || (words >> rest) || !std::isfinite(f) || f <= 0.0f || f > 1.0e5f)
                errors.push_back(Where(path, iLine) + "CELL needs one size above 0 and at most 100000");
            source.fCell = f;
            // Noted even when the size is bad, so that the same line does not also bring up "no
            // CELL size" at the end.
            iCellLine = iLine;
        }
        else if (first == "CODES" && section == ESection::kHeader)
        {
            uint32_t uWidth = 0;
            std::string rest;
            // A negative number read as unsigned wraps to a huge one and fails the upper limit. On
            // any error the earlier width stays, so the divisions by it never meet zero.
            if (!(words >> uWidth) || (words >> rest) || uWidth < 1 || uWidth > 2)
                errors.push_back(Where(path, iLine) + "CODES is 1 or 2 characters a cell");
            else
                source.uCodeWidth = uWidth;
        }
        else if (first == "FOG" && section == ESection::kHeader)
        {
            float d1 = 0.0f;
            float d2 = 0.0f;
            std::string rest;
            // D1 needs no upper limit of its own, since it may not exceed D2.
            if (!(words >> d1 >> d2) || (words >> rest) || !std::isfinite(d1) || !std::isfinite(d2) ||
                d1 < 0.0f || d2 < d1 || d2 > 1024.0f)
                errors.push_back(Where(path, iLine) + "FOG needs two sizes in cells, 0 <= D1 <= D2 <= 1024");
            else
            {
                source.fFogD1Cells = d1;
                source.fFogD2Cells = d2;
            }
        }
        else if (first == "LEGEND" && section == ESection::kHeader)
        {
            // Header keywords are not recognised after this, so the code width is fixed before the
            // first code is read.
            section = ESection::kLegend;
            source.iLegendLine = iLine;
        }
        else if (first == "MAP" && section == ESection::kLegend)
        {
            // "MAP" cannot be mistaken for a legend code, as those are lower case.
            section = ESection::kMap;
            iMapLine = iLine;
        }
        else if (section == ESection::kLegend)
        {
            std::string key;
            std::string rest;
            bool bReference = false;
            // The key is read as part of the test: the code must be valid, one key must follow and
            // nothing may come after it.
            if (!IsLegendCode(first, source.uCodeWidth) || !(words >> key) || (words >> rest))
                errors.push_back(Where(path, iLine) +
                                 (source.uCodeWidth == 1
                                      ? "a legend line is one lower-case letter and a province key"
                                      : "a legend line is a lower-case code of " +
                                            std::to_string(source.uCodeWidth) + " and a province key"));
            else if (FindCode(source, first, bReference) != nullptr)
                errors.push_back(Where(path, iLine) + "'" + first + "' is in the legend twice");
            else
            {
                for (const SMapLegendEntry& entry : source.vLegend)
                    if (entry.key == key)
                        errors.push_back(Where(path, iLine) + "province \"" + key +
                                         "\" is in the legend twice");
                // Adding an entry can move the vector's storage, so pointers from FindCode must
                // not be kept while the legend is being read.
                source.vLegend.push_back({first[0], first, key, iLine});
            }
        }
        else
            errors.push_back(Where(path, iLine) + "expected CELL, CODES, FOG, LEGEND or MAP, not \"" + first +
                             "\"");
    }
    if (iCellLine == 0)
        errors.push_back(Where(path, 1) + "no CELL size");
    // Without a MAP line the message points to the last line read; the check for missing rows only
    // applies once a MAP was found.
    if (iMapLine == 0)
        errors.push_back(Where(path, iLine) + "no LEGEND followed by a MAP");
    else if (source.vRows.empty())
        errors.push_back(Where(path, iMapLine) + "the map has no rows");
    return errors.size() == uErrors;
}

#include "platform/Safeguards.h"
