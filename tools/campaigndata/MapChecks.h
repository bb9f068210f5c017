// The checks of the campaign sources against their map: neighbours named both ways, every province reached,
// every place inside its province's shape.
#pragma once

#include "core/sb/SBNode.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SMapSource;

/// The records of one source file, in file order.
struct SSourceRecordsRef
{
    const std::string& sFile;
    const std::vector<CSBNode>& records;
};

struct SMapCheckSources
{
    SSourceRecordsRef provinces;
    SSourceRecordsRef capitals;
    SSourceRecordsRef ports;
    SSourceRecordsRef positions;
};

using MapCheckReport =
    std::function<void(const std::string& file, uint32_t uLine, const std::string& message)>;

/// Reports every fault of sources whose references are already known sound:
/// - a province, capital or port naming a neighbour that does not name it back;
/// - a province that the neighbours do not reach from the first province;
/// - two provinces whose cells touch along a side on the map, one not naming the other as a neighbour;
/// - a province missing from the map's legend, and a legend key that is no province;
/// - a province whose "SCENARIO" names no battlefield (or, at sea, no naval scenario);
/// - a building place or a capital's position that does not lie on its own province's cells ([ 0 0 0 ]
///   is no place and is left alone).
void CheckSourcesAgainstMap(const SMapSource& map, const SMapCheckSources& sources,
                            const MapCheckReport& report);
