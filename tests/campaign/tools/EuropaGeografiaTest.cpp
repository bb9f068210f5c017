// The Europe map the build grows over the country outlines: every province has cells and a reference cell
// (its fog clears from there), its name's place lies inside its own shape, named once, and each capital's
// position on its province's first reference cell.
#include "MapSource.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/Safeguards.h"

namespace
{
// Gives an empty string when the file cannot be opened, with no error of its own, so a missing
// source shows up only in the checks made on the text. Binary mode leaves line ends as they are
// stored.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The text of each record's field, e.g. `.CAPITAL "PARIS"` or `.POSITION [ x y z ]`, by record key.
std::map<std::string, std::string> Fields(const std::string& text, const std::string& field)
{
    std::map<std::string, std::string> found;
    std::istringstream lines(text);
    std::string line, record;
    while (std::getline(lines, line))
    {
        // Only a line whose first character is '.' and that holds a '[' opens a record, so
        // indented fields keep the key above them. In `.PARIS [` the first space is at 6, and
        // substr(1, 5) gives PARIS.
        if (line.rfind('.', 0) == 0 && line.find('[') != std::string::npos)
            record = line.substr(1, line.find(' ') - 1);
        // The search text is the field with its dot and its space, two characters longer than the
        // name; the value therefore starts at + size + 2. A field repeated within a record keeps
        // its last value.
        const size_t at = line.find("." + field + " ");
        if (!record.empty() && at != std::string::npos)
            found[record] = line.substr(at + field.size() + 2);
    }
    return found;
}

TEST(EuropaGeografiaTest, EachProvinceHoldsItsNameItsCapitalAndAReferenceCell)
{
    const std::filesystem::path sources = CORVESSA_EUROPA_SOURCES;
    SMapSource map;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseMapSource("mapa.txt", ReadText(sources / "map" / "mapa.txt"), map, errors))
        << (errors.empty() ? "" : errors.front());

    std::map<std::string, size_t> cells, references;
    // Row and column of each province's first reference cell, met going along the rows from row 0.
    // The capitals are checked against it below.
    std::map<std::string, std::pair<size_t, size_t>> first;
    for (size_t r = 0; r < map.vRows.size(); ++r)
        for (size_t c = 0; c < MapColumns(map, r); ++c)
        {
            bool bReference = false;
            if (const SMapLegendEntry* p = MapCellAt(map, r, c, bReference))
            {
                ++cells[p->key];
                // Cells that are no reference never reach the count, because && stops first. The
                // postfix ++ compares the old count, so only the first reference cell is stored.
                if (bReference && references[p->key]++ == 0)
                    first[p->key] = {r, c};
            }
        }
    ASSERT_EQ(map.vLegend.size(), 52u);
    for (const SMapLegendEntry& entry : map.vLegend)
    {
        // operator[] gives 0 for a key that was never counted, so a province without cells fails
        // here by name.
        EXPECT_GT(cells[entry.key], 0u) << entry.key;
        EXPECT_GT(references[entry.key], 0u) << entry.key << " has no cell its fog clears from";
    }

    std::set<std::string> named;
    std::istringstream names(ReadText(sources / "map" / "nombres.txt"));
    std::string line;
    while (std::getline(names, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string key;
        float x = 0.0f, z = 0.0f;
        ASSERT_TRUE(words >> key >> x >> z) << line;
        EXPECT_TRUE(named.insert(key).second) << key << " is named twice";
        const SMapLegendEntry* pAt = MapProvinceAt(map, x, z);
        EXPECT_TRUE(pAt != nullptr && pAt->key == key) << key << "'s name lies outside its shape";
    }
    // Keys are unique and each matched a province of the map, so equal sizes mean that no province
    // is left without a name.
    EXPECT_EQ(named.size(), map.vLegend.size());

    const auto capitalOf = Fields(ReadText(sources / "provinces.sb"), "CAPITAL");
    const auto positions = Fields(ReadText(sources / "capitals.sb"), "POSITION");
    ASSERT_EQ(capitalOf.size(), 13u);
    for (const auto& [province, capitalText] : capitalOf)
    {
        // The value still has its quotes: in `"PARIS"` the closing one is at 6, and substr(1, 5)
        // leaves PARIS.
        const std::string capital = capitalText.substr(1, capitalText.find('"', 1) - 1);
        ASSERT_EQ(positions.count(capital), 1u) << capital;
        std::istringstream words(positions.at(capital));
        std::string bracket;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        ASSERT_TRUE(words >> bracket >> x >> y >> z) << positions.at(capital);
        const SMapLegendEntry* pAt = MapProvinceAt(map, x, z);
        ASSERT_TRUE(pAt != nullptr && pAt->key == province) << capital << " lies outside " << province;
        const auto [r, c] = first.at(province);
        EXPECT_FLOAT_EQ(x, map.fCell * (static_cast<float>(c) + 0.5f)) << capital;
        // Row 0 is the far edge of the map and z grows towards it, so rows are counted from the
        // last one: of 10 rows, row 0 has its centre at 9.5 cells and row 9 at 0.5.
        EXPECT_FLOAT_EQ(z, map.fCell * (static_cast<float>(map.vRows.size() - 1 - r) + 0.5f)) << capital;
    }
}
} // namespace
