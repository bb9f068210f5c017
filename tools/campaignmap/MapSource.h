// The campaign map's readable source: the cell size, a legend of one lower-case code per province (a code
// whose first letter is upper case marks a reference cell) and rows of codes, the first row the northmost.
// A code is one letter, or with 'CODES 2' two characters (a letter, then a letter or a digit) for maps with
// more provinces than letters. 'FOG D1 D2' says how many cells around a reference cell the fog of war clears
// fully and partly (2 and 5 without it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SMapLegendEntry
{
    char cCode = 0;   ///< the code's first character, lower case
    std::string code; ///< lower case
    std::string key;  ///< the province's definition key
    int32_t iLine = 0;
};

struct SMapSource
{
    std::string path;
    float fCell = 0.0f;
    uint32_t uCodeWidth = 1; ///< characters per cell
    float fFogD1Cells = 2.0f;
    float fFogD2Cells = 5.0f;
    int32_t iLegendLine = 0;
    std::vector<SMapLegendEntry> vLegend;
    std::vector<std::string> vRows;
    std::vector<int32_t> vRowLines;
};

/// Row and map sizes a source may have.
inline constexpr size_t kMaxMapRows = 1024;
inline constexpr size_t kMaxMapColumns = 1024;

/// Parses the text; false with "path:line: message" lines in `errors`. Every row cell is all '.' (no
/// province) or a legend code, its first letter in either case.
bool ParseMapSource(const std::string& path, const std::string& text, SMapSource& source,
                    std::vector<std::string>& errors);

/// The cells of a row of a parsed source.
size_t MapColumns(const SMapSource& source, size_t uRow);
/// The province of a cell of a parsed source (nullptr for none, or outside the map); `bReference` tells a
/// reference cell.
const SMapLegendEntry* MapCellAt(const SMapSource& source, size_t uRow, size_t uColumn, bool& bReference);
/// The province under a ground point (x east, z north, in world units); nullptr off the map or on no
/// province.
const SMapLegendEntry* MapProvinceAt(const SMapSource& source, float x, float z);
