// The campaign map's readable source: the cell size, a legend of one lower-case character per province
// (its upper-case form marks a reference cell) and rows of characters, the first row the northmost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SMapLegendEntry
{
    char cCode = 0;  ///< lower case
    std::string key; ///< the province's definition key
    int32_t iLine = 0;
};

struct SMapSource
{
    std::string path;
    float fCell = 0.0f;
    int32_t iLegendLine = 0;
    std::vector<SMapLegendEntry> vLegend;
    std::vector<std::string> vRows;
    std::vector<int32_t> vRowLines;
};

/// Row and map sizes a source may have.
inline constexpr size_t kMaxMapRows = 1024;
inline constexpr size_t kMaxMapColumns = 1024;

/// Parses the text; false with "path:line: message" lines in `errors`. Every row character is '.' (no
/// province) or a legend character in either case.
bool ParseMapSource(const std::string& path, const std::string& text, SMapSource& source,
                    std::vector<std::string>& errors);
