// Reading a scenario recipe's battle map and map-object lines.
#include "ScenarioRecipe.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>

namespace
{
// Builds a 4x4 matrix, row by row, that turns about the vertical axis and then moves. At yaw 90
// the first row is about 0, 0, -1, so the model's x axis points along negative z.
std::array<float, 16> Placement(float x, float y, float z, float yawDegrees)
{
    const float yaw = yawDegrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(yaw), s = std::sin(yaw);
    // The translation sits in the last row, elements 12 to 14, which suits vectors multiplied from
    // the left.
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, x, y, z, 1};
}

/// The twelve triangles of a box.
SPickShapeDesc BoxShape(const std::array<float, 6>& box)
{
    SPickShapeDesc shape;
    shape.name = "Volumen";
    shape.box = box;
    // The bits of `i` choose the corner: bit 0 picks the maximum x, bit 1 the maximum y, bit 2 the
    // maximum z. Corner 5 is thus maximum x, minimum y, maximum z. The index list below depends on
    // this numbering.
    for (int i = 0; i < 8; ++i)
        shape.vertices.push_back(
            {box[(i & 1) != 0 ? 3 : 0], box[(i & 2) != 0 ? 4 : 1], box[(i & 4) != 0 ? 5 : 2]});
    // The sphere is centred in the box with half its diagonal as radius, so it touches all eight
    // corners: a box of 2 x 3 x 6 has a diagonal of 7 and a radius of 3.5.
    const float dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
    shape.sphere = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2,
                    std::sqrt(dx * dx + dy * dy + dz * dz) / 2};
    // Two triangles per face, in the order minimum z, maximum z, minimum y, maximum y, minimum x,
    // maximum x. All faces are wound the same way relative to the box's inside, so reordering one
    // triangle's corners would flip it against the others.
    shape.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                     2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    return shape;
}

/// A whole number from 0 (a stream reads "-1" into an unsigned number as its largest value).
bool ReadWhole(std::istream& in, uint32_t& value)
{
    std::string word;
    if (!(in >> word) || word[0] == '-' || word[0] == '+')
        return false;
    // from_chars reports a number too large for 32 bits as an error, and the end check refuses
    // leftovers: "12.5" stops at the point and fails.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

// Takes four numbers, x, y, z and angle; "access" lines give only x and z and so do not come
// through here.
SUbicDesc ReadUbic(std::istream& in, bool& ok)
{
    SUbicDesc ubic;
    ok = static_cast<bool>(in >> ubic.x >> ubic.y >> ubic.z >> ubic.angle);
    return ubic;
}

// Empty parts and "-" are dropped: "a,,b" gives two parts and "-" gives none. The dash lets a
// submodel line state no phases and still carry a box after them.
std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty() && part != "-")
            parts.push_back(part);
    return parts;
}

// Keeps no state of its own: "the last building" or "the last module" is simply the back of the
// recipe's vectors. Line order therefore carries meaning, and the recipe must outlive this object.
class CRecipeLines
{
public:
    explicit CRecipeLines(SScenarioRecipe& recipe) : m_recipe(recipe) {}

    // Tests the keys one by one and stores into the recipe at once. Branches such as "zone" append
    // their record even when `ok` has become false, so the recipe is usable only if the whole
    // reading succeeds.
    bool Read(const std::string& key, std::istream& in, bool& ok, std::string& error)
    {
        SBattleMapDesc& map = m_recipe.map;
        SMapObjectsDesc& objects = m_recipe.objects;
        if (key == "name")
            ok = static_cast<bool>(in >> map.name);
        else if (key == "terrain")
            ok = m_recipe.hasTerrain = ReadWhole(in, map.cellsX) && ReadWhole(in, map.cellsZ) &&
                                       static_cast<bool>(in >> map.cellSizeX) && map.cellSizeX > 0.0f &&
                                       std::isfinite(map.cellSizeX);
        else if (key == "range")
            ok = static_cast<bool>(in >> map.rangeMin >> map.rangeMax);
        else if (key == "area")
        {
            SAreaDesc area;
            float heading = 0.0f;
            // The line gives x and z of the centre but no height, so centre[1] keeps its default.
            // The row count is read before the column count.
            ok = static_cast<bool>(in >> area.name) && ReadWhole(in, area.sideMask) &&
                 static_cast<bool>(in >> area.centre[0] >> area.centre[2] >> heading >> area.width >>
                                   area.depth) &&
                 ReadWhole(in, area.countDepth) && ReadWhole(in, area.countWidth);
            // The reader counts used slots against this product in 32 bits.
            if (ok && uint64_t{area.countDepth} * area.countWidth > UINT32_MAX)
                return Error("an area of more than 4294967295 slots", ok, error);
            // The recipe is in degrees and the descriptor in radians: 90 becomes about 1.571.
            area.heading = heading * std::numbers::pi_v<float> / 180.0f;
            map.areas.push_back(area);
        }
        else if (key == "zone" || key == "deployzone")
        {
            // A deployment zone is of kind 2 and names its owning side.
            SZoneDesc zone;
            if (key == "zone")
                ok = static_cast<bool>(in >> zone.name >> zone.kind);
            else
            {
                // `second` holds the owning side here, and a side above 1 is refused; a plain
                // "zone" line reads its kind instead and leaves `second` at its default.
                zone.kind = 2;
                ok = static_cast<bool>(in >> zone.name >> zone.second) && zone.second <= 1;
            }
            std::array<float, 2> point{};
            // Corners are read in pairs until the line ends; a lone last coordinate does not make
            // a corner.
            while (ok && in >> point[0] >> point[1])
                zone.polygon.push_back(point);
            // Fewer than three corners enclose no surface.
            ok = ok && zone.polygon.size() >= 3;
            map.zones.push_back(zone);
        }
        else if (key == "objective")
        {
            uint32_t side = 0;
            SSubConditionDesc sub;
            // What follows the kind depends on it: kind 2 takes a word, kind 0 takes nothing, and
            // any other kind takes a value.
            ok = static_cast<bool>(in >> side >> sub.kind) && side <= 1;
            if (ok && sub.kind == 2)
                ok = static_cast<bool>(in >> sub.text);
            else if (ok && sub.kind != 0)
                ok = static_cast<bool>(in >> sub.value);
            // The objectives are created by whichever "objective" or "victory" line comes first;
            // the test keeps a later line from wiping what is already there. Each line adds one
            // objective holding a single condition.
            if (!map.objectives)
                map.objectives = SObjectivesDesc{};
            (side == 1 ? map.objectives->side1 : map.objectives->side0).push_back({sub});
        }
        else if (key == "animal" || key == "animation")
        {
            // An animal of a species index, or a scenery animation playing a model.
            SEntityDesc entity;
            float heading = 0.0f;
            // The kind also decides the line's layout: an animal gives only x and z, while an
            // animation gives all three coordinates and a scale.
            entity.kind = key == "animal" ? 1 : 2;
            if (entity.kind == 1)
                ok = static_cast<bool>(in >> entity.species >> entity.pos[0] >> entity.pos[2] >> heading);
            else
                ok = static_cast<bool>(in >> entity.effect >> entity.pos[0] >> entity.pos[1] >>
                                       entity.pos[2] >> heading >> entity.scale);
            // The field is an integer that carries the bits of a float, so the radians are copied
            // bit for bit. An ordinary conversion would cut 1.57 down to 1.
            entity.angleB = std::bit_cast<uint32_t>(heading * std::numbers::pi_v<float> / 180.0f);
            map.entities.push_back(entity);
        }
        else if (key == "environment")
        {
            SScenarioEnvironmentDesc environment;
            std::string fog, sky;
            // The colour is read as hexadecimal without needing a prefix. std::hex stays in force
            // on the stream, so std::dec has to follow before the remaining values.
            ok = static_cast<bool>(in >> fog >> std::hex >> environment.fogColour >> std::dec >>
                                   environment.fogStart >> environment.fogEnd >> environment.nearPlane >>
                                   environment.farPlane >> environment.fov) &&
                 (fog == "fog" || fog == "nofog");
            environment.fog = fog == "fog";
            // The recipe has no separate background colour; the fog's colour is used even with
            // "nofog".
            environment.background = environment.fogColour;
            // The sky model is optional: a line that ends after the field of view leaves `sky` at
            // its default.
            if (ok && in >> sky)
            {
                environment.sky = true;
                environment.skyModel = sky;
            }
            // A later "environment" line replaces an earlier one completely.
            m_recipe.environment = environment;
        }
        else if (key == "aigrid")
            ok = (in >> m_recipe.aiColumns >> m_recipe.aiRows) && m_recipe.aiColumns > 0 &&
                 m_recipe.aiRows > 0 && m_recipe.aiColumns <= 64 && m_recipe.aiRows <= 64;
        else if (key == "victory")
        {
            if (!map.objectives)
                map.objectives = SObjectivesDesc{};
            ok = static_cast<bool>(in >> map.objectives->victoryMinutes);
        }
        else if (key == "model" || key == "building-model")
        {
            SModelDesc model;
            model.kind = key == "model" ? 0 : 1;
            ok = static_cast<bool>(in >> model.file);
            // Both kinds of model share one table, and objects refer to it by index, so models
            // must be appended in line order.
            objects.models.push_back(model);
        }
        else if (key == "submodel")
        {
            // A submodel joins the last model in the table, so a plain "model" line in between
            // ends the building model's group.
            if (objects.models.empty() || objects.models.back().kind != 1)
                return Error("\"submodel\" needs a \"building-model\" line before it", ok, error);
            std::string phases, word;
            SSubModelDesc sub;
            ok = static_cast<bool>(in >> phases);
            sub.phases = SplitCommas(phases);
            // The box is optional, but when another word follows the phases it must be "box" with
            // six numbers after it.
            if (ok && in >> word)
            {
                std::array<float, 6> box{};
                ok = word == "box" &&
                     static_cast<bool>(in >> box[0] >> box[1] >> box[2] >> box[3] >> box[4] >> box[5]);
                sub.hasShapes = true;
                sub.shapes.push_back(BoxShape(box));
            }
            objects.models.back().subModels.push_back(sub);
        }
        else if (key == "object" || key == "building")
        {
            SMapObjectDesc object;
            float x = 0, y = 0, z = 0, yaw = 0;
            if (key == "object")
                ok = static_cast<bool>(in >> object.kind >> object.model >> x >> y >> z) &&
                     object.kind <= 4 && object.kind != 1;
            else
            {
                // Kind 1 can be made only by a "building" line; "object" refuses it, so each
                // object of that kind comes with its name, type and troops filled in.
                object.kind = 1;
                object.flags = 0x6;
                SBuildingDesc& b = object.building;
                ok = static_cast<bool>(in >> object.model >> x >> y >> z >> yaw >> b.name >> b.type >>
                                       b.troops);
                // Life is not given on the building line but summed from its modules: modules of
                // 300 and 200 give a building of 500.
                b.life = 0;
            }
            // Yaw is the last and optional value of an "object" line, so a failed read here means
            // 0 and not a bad line.
            if (key == "object" && ok && !(in >> yaw))
                yaw = 0.0f;
            // Only models already listed can be used: after two model lines, indices 0 and 1 are
            // accepted and 2 is refused.
            if (ok && object.model >= objects.models.size())
                return Error("no model line " + std::to_string(object.model) + " before it", ok, error);
            object.transform = Placement(x, y, z, yaw);
            objects.objects.push_back(object);
        }
        else if (key == "position" || key == "access" || key == "flag" || key == "module" || key == "waiting")
        {
            // These lines belong to the object added last, so an "object" line after a building
            // closes that building to further details.
            if (objects.objects.empty() || objects.objects.back().kind != 1)
                return Error("\"" + key + "\" needs a \"building\" line before it", ok, error);
            SBuildingDesc& b = objects.objects.back().building;
            uint32_t list = 0;
            if (key == "position")
            {
                ok = static_cast<bool>(in >> list) && list <= 1;
                const SUbicDesc ubic = ReadUbic(in, ok);
                b.lists[list].push_back(ubic);
                // One position in list 1 is enough to mark the building, and CheckBuildings then
                // requires both lists to cover every module's range.
                b.alternative = b.alternative || list == 1;
            }
            else if (key == "access")
            {
                SUbicDesc ubic;
                // An access point has no height or angle in the recipe; both keep their defaults.
                ok = static_cast<bool>(in >> ubic.x >> ubic.z);
                b.access.push_back(ubic);
            }
            else if (key == "flag")
                b.flags[0] = ReadUbic(in, ok);
            else if (key == "module")
            {
                SModuleDesc module;
                ok = static_cast<bool>(in >> module.name >> module.life >> module.start >> module.count >>
                                       module.angle);
                b.life += module.life;
                b.modules.push_back(module);
            }
            else
            {
                // A waiting place is stored in the module added last, so it must follow its own
                // module's line.
                if (b.modules.empty())
                    return Error("\"waiting\" needs a \"module\" line before it", ok, error);
                ok = static_cast<bool>(in >> list) && list <= 1;
                b.modules.back().waiting[list].push_back(ReadUbic(in, ok));
            }
        }
        else
            return false;
        // True means only that the key was recognised; whether its values were good is told by
        // `ok`.
        return true;
    }

private:
    // Returns true so that Read can pass it straight on: the key was known, and `ok` with the
    // message carries the refusal. Returning false would report the key as unknown instead.
    static bool Error(const std::string& message, bool& ok, std::string& error)
    {
        ok = false;
        error = message;
        return true;
    }

    SScenarioRecipe& m_recipe;
};

/// Every module's positions must lie in its building's lists; `module` counts the modules in file order up to
/// the faulty one.
std::string CheckBuildings(const SMapObjectsDesc& objects, size_t& module)
{
    // Runs over the finished recipe and not line by line, because a building's positions may be
    // listed after the modules that use them.
    module = 0;
    for (const SMapObjectDesc& object : objects.objects)
    {
        if (object.kind != 1)
            continue;
        const SBuildingDesc& b = object.building;
        for (const SModuleDesc& m : b.modules)
        {
            // Counted before the test, so at a fault the number is that module's place among all
            // modules, starting from 1.
            ++module;
            // A module uses `count` positions from `start`: start 4 with count 3 needs at least 7
            // in the list. The sum is made in 64 bits, since in 32 bits 4294967295 + 2 would wrap
            // to 1 and pass.
            if (uint64_t{m.start} + m.count > b.lists[0].size() ||
                (b.alternative && uint64_t{m.start} + m.count > b.lists[1].size()))
                return "module \"" + m.name + "\" of building \"" + b.name + "\" reaches past its positions";
        }
    }
    // An empty string means that no fault was found.
    return {};
}
} // namespace

std::string RecipePlace(const std::string& path, const SScenarioRecipe& recipe,
                        std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (const auto found = recipe.lines.find(key); found != recipe.lines.end() && !found->second.empty())
            return path + ":" + std::to_string(found->second.front());
    return path + ":1";
}

// The grid reader goes through the file and hands every key it does not know to CRecipeLines;
// checks that need the whole recipe and the defaults that depend on other lines come after it.
bool ReadScenarioRecipe(const std::string& path, SScenarioRecipe& recipe)
{
    CRecipeLines lines(recipe);
    if (!ReadNavRecipe(
            path, recipe.grid,
            [&lines](const std::string& key, std::istream& in, bool& ok, std::string& error)
            { return lines.Read(key, in, ok, error); },
            &recipe.lines))
        return false;
    size_t module = 0;
    const std::string fault = CheckBuildings(recipe.objects, module);
    if (!fault.empty())
    {
        // Relies on each accepted "module" line adding exactly one module, always to the last
        // building, so the nth module counted by CheckBuildings comes from the nth recorded line.
        const std::vector<int>& modules = recipe.lines["module"];
        const int line = module >= 1 && module <= modules.size() ? modules[module - 1] : 1;
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, fault.c_str());
        return false;
    }
    // Without a "terrain" line the terrain takes the navigation grid's cells: 10 columns and 8
    // rows of 4000 give 10 x 8 terrain cells of 4000. This has to wait until the whole file is
    // read, as the grid's lines may come anywhere.
    if (!recipe.hasTerrain)
    {
        recipe.map.cellsX = recipe.grid.columns;
        recipe.map.cellsZ = recipe.grid.rows;
        recipe.map.cellSizeX = recipe.grid.cell;
    }
    // Terrain cells are square: the recipe gives one size. It is copied after the default above so
    // that both cases are covered.
    recipe.map.cellSizeZ = recipe.map.cellSizeX;
    return true;
}

// Joins the recipe's parts into one description and has it written; the terrain chunk arrives
// ready-made and is passed on unchanged.
std::vector<uint8_t> WriteScenarioFromRecipe(const SScenarioRecipe& recipe,
                                             const std::vector<uint8_t>& terrainChunk)
{
    SWholeScenarioDesc desc;
    desc.version = recipe.grid.version;
    desc.terrainChunk = terrainChunk;
    desc.objects = recipe.objects;
    desc.battleMap = recipe.map;
    // Must follow the assignment of the battle map, which would otherwise overwrite the navigation
    // data built here.
    desc.battleMap->navigation = BuildNavGrid(recipe.grid);
    // The AI sectors are made only when a column count is set. They cover the whole navigation
    // grid from its origin: 10 columns of 4000 give a width of 40000 to divide.
    if (recipe.aiColumns > 0)
        desc.battleMap->aiSectors = AISectorGrid(recipe.grid.originX, recipe.grid.originZ,
                                                 recipe.grid.cell * static_cast<float>(recipe.grid.columns),
                                                 recipe.grid.cell * static_cast<float>(recipe.grid.rows),
                                                 recipe.aiColumns, recipe.aiRows);
    desc.environment = recipe.environment;
    return WriteWholeScenario(desc);
}

// Covers only the keys handled by CRecipeLines and has to be kept in step with them by hand,
// including the order of the values on each line.
const char* ScenarioRecipeHelp()
{
    return "  name TEXT                the battlefield's name\n"
           "  terrain CX CZ SIZE       terrain cells along x and z and their size (default: the grid's)\n"
           "  range MIN MAX            from version 185\n"
           "  area NAME SIDES X Z HEADING WIDTH DEPTH ROWS COLUMNS\n"
           "                           a deployment (SIDES bit 1) or entry (2) area of the attacker (4) or\n"
           "                           defender (8), heading in degrees\n"
           "  zone NAME KIND X Z X Z X Z ...\n"
           "  deployzone NAME SIDE X Z X Z X Z ...   a deployment zone (kind 2) of side 1 or 0\n"
           "  objective SIDE KIND VALUE|TEXT   one objective of one condition for side 1 or 0\n"
           "  victory MINUTES\n"
           "  aigrid COLUMNS ROWS      the battle AI's sectors: the navigation grid cut into COLUMNS x "
           "ROWS,\n"
           "                           numbered from 1 row by row from the south, each linked to its "
           "neighbours\n"
           "  model FILE | building-model FILE the model table, indexed from 0 in line order\n"
           "  submodel PHASE,PHASE|- [box X0 Y0 Z0 X1 Y1 Z1]   a module of the last building model\n"
           "  object KIND MODEL X Y Z [YAW]    scenery (0), plant (2) or surfaces (3, 4)\n"
           "  building MODEL X Y Z YAW NAME TYPE TROOPS        then its lines:\n"
           "    position LIST X Y Z ANGLE | access X Z | flag X Y Z ANGLE\n"
           "    module NAME LIFE START COUNT ANGLE | waiting LIST X Y Z ANGLE\n"
           "  animal SPECIES X Z HEADING   an animal of the species index (1 deer, 3 cow, 4 wolf ...)\n"
           "  animation MODEL X Y Z HEADING SCALE   a looping scenery animation\n"
           "  environment fog|nofog RRGGBB START END NEAR FAR FOV [SKY]   the fog, camera planes and sky\n";
}
