// battledata: writes a land battle's scenario data from text recipes, and prints what a scenario file holds.
#include "BattleWriter.h"
#include "CombatWriter.h"
#include "ScenarioRecipe.h"

#include "battle/map/BattleMapData.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/mode/scenario/BalaCanon.h"
#include "battle/mode/scenario/EntornoBala.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/movement/engines/MotorDirectory.h"
#include "battle/movement/engines/TroopRouteExpander.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/path/CPathPlanner.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/soldier/DatosUnidad.h"
#include "core/files/ByteCursor.h"
#include "core/files/ByteStream.h"
#include "core/procs/LogicStepCounter.h"
#include "core/runtime/Random.h"
#include "core/strings/StrHandle.h"
#include "graphics/camera/PickShapeManager.h"
#include "platform/Log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Prints the built-in help and hands back the code it was given, so that a command can refuse bad
// arguments with "return Usage(1)" while --help ends with 0. The text goes to standard output in
// both cases.
int Usage(int code)
{
    // This text is itself the format string and no arguments follow it, so a literal percent sign
    // added here would have to be doubled.
    std::printf(
        "usage: battledata scenario RECIPE.txt OUTPUT [--terrain FILE.TER]\n"
        "       battledata combat RECIPE.txt OUTPUT\n"
        "       battledata dump FILE\n"
        "       battledata route FILE X0 Z0 X1 Z1 [--mask M] [--troop] [--near D]\n"
        "                        [--columns C --rows R --spacing S]\n"
        "       battledata walk FILE X Z HEADING TX TZ [--speed V] [--accel A] [--steps N]\n"
        "       battledata shot FILE GX GZ TX TZ [--bouncing] [--range R]\n"
        "scenario writes a whole scenario file: the version header 0xEBAC, the terrain chunk 0xA000 that\n"
        "maketerrain wrote (--terrain), the map objects (0x1000), the battle map section, the environment\n"
        "(0xC000) and the end 0xFF; the battle map section\n"
        "(0xB100: header, areas, zones, objectives, and the navigation chunk 0xB260 of a grid of square\n"
        "sectors); combat writes a combat model file from its recipe (lines below); dump prints a\n"
        "scenario's sectors, joins and blocked groups, then the section and the objects, or a combat\n"
        "model's tables, maxima, curves and every descriptor's ratings (speeds per logic step at 10 a "
        "second);\n"
        "route plans a route over it (mask 0xDE7FF unless given; --near stops within D of the goal)\n"
        "and prints its points with their sectors, its length and its segments cut at sector borders;\n"
        "with --troop and a formation of C files and R ranks S apart it also prints the segments that\n"
        "troop follows, facing north (+z) at the start: turning arcs, fillets, points and stops;\n"
        "walk sends one infantry soldier from (X, Z), facing HEADING (radians), to (TX, TZ) and prints\n"
        "his position, heading, speed, engine state and last action at every logic step until the order\n"
        "ends or N steps have passed (speed 4, acceleration 0.5 a step, 500 steps unless given); he ends\n"
        "facing the way from his start to the target;\n"
        "shot predicts a gun's shot from (GX, GZ) at (TX, TZ) over the navigation map on level ground, a\n"
        "shell or bouncing shot with the default battle constants and a longest range R (5000 unless\n"
        "given), and prints every step's position, the bounces left and the prediction's answer.\n"
        "Recipe lines (first row line is the northmost):\n"
        "  version V                scenario format version (105, 130, 131, 160 ...)\n"
        "  cell SIZE                world units of a cell's side\n"
        "  origin X Z               world position of the south-west corner\n"
        "  jitter SHARE SEED        moves inner corners by up to SHARE (< 0.25) of a cell\n"
        "  kind C TT_NAME [blocked] [occlusion N] [floor HEIGHT]\n"
        "                           what the character C stands for in rows\n"
        "  row CCCC...              one row of cells, west to east\n");
    // The recipe readers supply the help for their own lines. Passing it through "%s" keeps any
    // percent sign in it from being taken as a format.
    std::printf("%s", ScenarioRecipeHelp());
    std::printf("%s", CombatRecipeHelp());
    return code;
}

// Names a terrain value when TerrainKindIndex knows it, and otherwise gives it in hexadecimal.
// Zero is kept out of the lookup on purpose and comes back as "0x0", whatever index the lookup
// gives it.
std::string TerrainText(uint32_t terrain)
{
    const int32_t index = game::TerrainKindIndex(terrain);
    if (index >= 0 && terrain != 0)
        return std::string(game::TerrainKindName(static_cast<uint32_t>(index)));
    // The longest result is "0x" with eight digits and the terminating zero, 11 characters, so 16
    // are enough for any 32-bit value.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", terrain);
    return text;
}

/// The log lines a reader writes while it runs, kept (and still passed on) so that a refusal can say why.
class CReaderLog
{
public:
    // Puts a sink of its own in place of the current one for as long as the object lives. The
    // lambda holds this object's address, which is why copying is deleted. Instances that overlap
    // must be destroyed in reverse order, or an older sink would be put back over a newer one; as
    // local variables they are.
    CReaderLog()
    {
        m_Previous = platform::LogSetSink(
            [this](std::string_view line)
            {
                m_Lines.emplace_back(line);
                // The earlier sink may be empty, and calling an empty one would fail, so it is
                // tested first.
                if (m_Previous)
                    m_Previous(line);
            });
    }
    // Restores the earlier sink. Without this the log would go on calling a lambda whose object is
    // gone.
    ~CReaderLog() { platform::LogSetSink(m_Previous); }
    CReaderLog(const CReaderLog&) = delete;
    CReaderLog& operator=(const CReaderLog&) = delete;
    /// The last line, after ": ", or empty.
    std::string Reason() const { return m_Lines.empty() ? std::string() : ": " + m_Lines.back(); }
    /// The sub-chunk id a battle map line names ("sub-chunk 0xB210"), or the section's own id.
    uint32_t SubChunk() const
    {
        // The search text ends with "0x", so the number starts right behind the match. For
        // "sub-chunk 0xB210" strtoul gets "B210" and returns 0xB210, stopping at the first
        // character that is no hexadecimal digit. The first line that matches decides. This ties
        // the function to the wording of the reader's log lines: if that wording changes, the
        // result silently falls back to the section's id.
        static constexpr std::string_view kSub = "sub-chunk 0x";
        for (const std::string& line : m_Lines)
            if (const size_t at = line.find(kSub); at != std::string::npos)
                return static_cast<uint32_t>(std::strtoul(line.c_str() + at + kSub.size(), nullptr, 16));
        // Reached when no kept line names a sub-chunk, which includes the case of a reader that
        // logged nothing.
        return game::CBattleMapData::kChunk;
    }

private:
    // What LogSetSink returned when this object's sink was installed; lines are passed on to it
    // and the destructor puts it back.
    platform::LogSink m_Previous;
    std::vector<std::string> m_Lines;
};

/// Builds the navigation map of a scenario held in memory; false after naming the fault at `place`
/// ("file:line").
bool LoadMapFrom(const std::string& place, const std::vector<uint8_t>& bytes, game::CNavMap& map,
                 uint32_t& version)
{
    // FindScenarioNavChunk fills both the version and the chunk's contents. The version goes on to
    // BuildFromStream and, through the reference parameter, to the caller, who needs it for
    // reading the other chunks.
    std::vector<uint8_t> contents;
    if (!FindScenarioNavChunk(bytes, version, contents))
    {
        std::fprintf(stderr, "%s: no scenario header or no navigation chunk\n", place.c_str());
        return false;
    }
    // Has to exist before BuildFromStream runs, because Reason() can quote only lines logged after
    // the sink was installed.
    const CReaderLog log;
    // The stream is given up through Release() rather than delete. It gets a pointer into
    // contents, which lives until the function returns and so outlasts it. Release() comes before
    // the result is tested, so the failure path gives the stream up too.
    auto* stream = new CByteStream(contents.data(), contents.size());
    const bool built = map.BuildFromStream(stream, version);
    stream->Release();
    if (!built)
    {
        std::fprintf(stderr, "%s: the navigation chunk cannot be read%s\n", place.c_str(),
                     log.Reason().c_str());
        return false;
    }
    return true;
}

/// The same from a scenario file.
bool LoadMap(const char* path, game::CNavMap& map, uint32_t& version)
{
    // Binary mode matters: on Windows a text stream would translate line ends and stop at a 0x1A
    // byte, which would damage the chunk data.
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    // The iterators read from the stream's buffer and leave the stream's state alone, so reaching
    // the end of the file does not make this test fail. It catches a file that could not be
    // opened. An empty file passes and is refused in LoadMapFrom for having no header.
    if (!file)
    {
        std::fprintf(stderr, "%s:1: cannot be read\n", path);
        return false;
    }
    return LoadMapFrom(std::string(path) + ":1", bytes, map, version);
}

/// The body of the first top-level chunk of that id after the version header.
bool FindTopLevelChunk(const std::vector<uint8_t>& bytes, uint32_t wanted, std::vector<uint8_t>& body)
{
    // Walks the chunks from the first byte, the version header being stepped over like any other
    // chunk. BeginChunk narrows the cursor to the chunk's body and stores the outer limit in
    // outer; EndChunk moves behind the chunk and restores that limit, so the two calls must stay
    // paired.
    CByteCursor cursor(bytes.data(), bytes.size());
    uint32_t id = 0;
    size_t outer = 0;
    while (cursor.Left() > 0 && cursor.BeginChunk(id, outer))
    {
        if (id == wanted)
        {
            // Inside an open chunk Left() is what remains of that chunk, so this copies exactly
            // its body, without id and size. The copy lets the caller put a fresh cursor on it. If
            // several chunks share the id, the first one wins.
            body.assign(cursor.Current(), cursor.Current() + cursor.Left());
            return true;
        }
        cursor.EndChunk(outer);
    }
    // Also the answer when BeginChunk refuses a broken chunk header, so a caller cannot tell an
    // absent chunk from one behind damaged data.
    return false;
}

// printf receives a float as a double in any case; this spells the conversion out and changes no
// value.
double D(float value)
{
    return static_cast<double>(value);
}

// An unset handle becomes an empty string, so "%s" always gets a valid pointer. The result points
// at the handle's text and is meant for immediate printing, not for keeping.
const char* Text(const StrHandle& handle)
{
    return handle ? handle.Text() : "";
}

// Prints the models first, since the objects refer to them by index, then each object with the
// building data that belongs to it.
void DumpObjects(const game::svcObjetosMapa& objects)
{
    std::printf("%u models\n", objects.GetModelCount());
    for (uint32_t m = 0; m < objects.GetModelCount(); ++m)
    {
        const game::SModeloMapa* model = objects.GetModel(m);
        std::printf("model %u: kind %u %s, %zu sub-models\n", m, model->m_Kind, Text(model->m_Path),
                    model->m_SubModelos.size());
        for (size_t s = 0; s < model->m_SubModelos.size(); ++s)
        {
            const game::SSubModelo& sub = model->m_SubModelos[s];
            std::printf("  sub-model %zu: %zu phases,", s, sub.m_Fases.size());
            for (const StrHandle& phase : sub.m_Fases)
                std::printf(" %s", Text(phase));
            std::printf(" %zu pick shapes\n", sub.m_Formas.size());
        }
    }
    std::printf("%u objects\n", objects.GetObjectCount());
    for (uint32_t i = 0; i < objects.GetObjectCount(); ++i)
    {
        const game::CMapObject* object = objects.GetObject(i);
        // Elements 12 to 14 of the transform are its translation, which is printed as the object's
        // position.
        std::printf("object %u %s: kind %u model %u at (%.1f, %.1f, %.1f) flags 0x%X\n", i,
                    Text(object->m_Name), object->m_Kind, object->m_ModelIndex, D(object->m_Transform[12]),
                    D(object->m_Transform[13]), D(object->m_Transform[14]), object->m_Flags);
        // The building is looked up with the object's own index. Null means that the object is not
        // a building, and its single line is then all that is printed.
        const game::CConstruccion* building = objects.GetConstruccion(i);
        if (building == nullptr)
            continue;
        const game::TDatosConstruccion& d = building->m_DatosConstruccion;
        std::printf("  building \"%s\" type %u troops %u life %d, positions %zu + %zu, access %zu\n",
                    Text(d.m_Name), d.m_TipoEdificio, d.m_TotalTropas, building->GetTotalLife(),
                    d.m_UbicList[0].size(), d.m_UbicList[1].size(), d.m_UbicAcceso.size());
        // The second number of the position range is the sum of m_StartUbic and m_Ubics: a start
        // of 4 and a value of 3 print as 4..7. Of the waiting lists, just the one at [0][0] is
        // counted.
        for (const game::TModulo& module : d.m_Modulos)
            std::printf("  module %u \"%s\": life %d, positions %u..%u, %zu waiting, angle %.1f\n",
                        module.m_Index, Text(module.m_Name), module.m_VidaTotal, module.m_StartUbic,
                        module.m_StartUbic + module.m_Ubics, module.m_UbicEspera[0][0].size(),
                        D(module.m_Angulo));
    }
}

// Prints a loaded section in a fixed order: grid, areas, zones, counts of the remaining lists,
// objectives and victory time. Ground positions are shown as x and z, which is why the centres use
// elements 0 and 2 and leave out the height.
void DumpSection(const game::CBattleMapData& data)
{
    std::printf("battle map \"%s\": %u x %u cells of %.1f x %.1f, range %.1f ... %.1f\n", Text(data.m_Name),
                data.m_CellsX, data.m_CellsZ, D(data.m_CellSizeX), D(data.m_CellSizeZ), D(data.m_RangeMin),
                D(data.m_RangeMax));
    std::printf("%zu areas\n", data.m_Areas.size());
    for (const game::SArea& area : data.m_Areas)
    {
        std::printf("area \"%s\": sides 0x%X classes 0x%X, centre (%.1f, %.1f), %u x %u slots:",
                    Text(area.name), area.sideMask, area.classMask, D(area.centre[0]), D(area.centre[2]),
                    area.countDepth, area.countWidth);
        // At most eight ranks of eight slots are listed, 64 in all, so that a large area does not
        // flood the output. An area of 10 x 3 slots shows 24 positions; the counts before them
        // still give the full size.
        for (uint32_t r = 0; r < area.countDepth && r < 8; ++r)
            for (uint32_t c = 0; c < area.countWidth && c < 8; ++c)
            {
                const auto slot = area.SlotPosition(r, c);
                std::printf(" (%.1f, %.1f)", D(slot[0]), D(slot[1]));
            }
        std::printf("\n");
    }
    std::printf("%zu zones\n", data.m_Zones.size());
    for (const game::SZone& zone : data.m_Zones)
        std::printf("zone \"%s\": kind %u, %zu points\n", Text(zone.name), zone.kind, zone.polygon.size());
    std::printf("%zu entities, %zu id lists, %zu paths\n", data.m_Entities.size(), data.m_IdLists.size(),
                data.m_Paths.paths.size());
    // Side 1 is printed before side 0. The conditions of all the objectives of a side run on in
    // one line, so the output does not show where one objective ends and the next begins.
    for (uint32_t side : {1u, 0u})
    {
        std::printf("objectives of side %u:", side);
        for (const game::TObjetivo& objective : data.GetObjectives(side))
            for (const game::sSubCondicion& sub : objective)
                std::printf(" [kind %u value %u]", sub.m_Tipo, sub.FirstWord());
        std::printf("\n");
    }
    std::printf("victory after %.1f minutes\n", D(data.m_VictoryTime));
}

/// Where a refusal of a chunk is reported ("file:line"), by the chunk's or battle map sub-chunk's id.
using ChunkPlace = std::function<std::string(uint32_t chunk)>;

/// The map objects and the battle map section, when the file has them; printed when asked.
bool DumpScenario(const ChunkPlace& place, const std::vector<uint8_t>& bytes, uint32_t version,
                  bool print = true)
{
    // Sets up the string table before any reader makes handles. The inner block below makes sure
    // that the objects and the map data, with the handles they hold, are destroyed before the
    // table is shut down at the end.
    StrHandleTableInit();
    bool ok = true;
    {
        // The order of declaration matters: objects holds the address of shapes and data that of
        // objects, and destruction runs the other way round, so each outlives what points at it.
        CPickShapeManager shapes(nullptr);
        game::svcObjetosMapa objects(nullptr, &shapes, nullptr);
        std::vector<uint8_t> body;
        // A missing chunk is no error. A file with neither the objects nor the battle map section
        // leaves ok true and prints nothing here.
        if (FindTopLevelChunk(bytes, 0x1000, body))
        {
            const CReaderLog log;
            CByteCursor cursor(body.data(), body.size());
            ok = objects.LoadChunk(cursor, "Models/", version);
            if (!ok)
                std::fprintf(stderr, "%s: the map-object chunk cannot be read%s\n", place(0x1000).c_str(),
                             log.Reason().c_str());
            else if (print)
                DumpObjects(objects);
        }
        // The section is read with the map objects at hand, so they must be loaded first. If their
        // chunk was refused, the section is skipped and only the first fault is reported.
        game::CBattleMapData data(&objects, nullptr, nullptr);
        if (ok && FindTopLevelChunk(bytes, game::CBattleMapData::kChunk, body))
        {
            const CReaderLog log;
            CByteCursor cursor(body.data(), body.size());
            ok = data.LoadBattleMapSection(cursor, version);
            // The log decides the place: SubChunk() picks the sub-chunk the reader complained
            // about, and place() turns its id into "file:line".
            if (!ok)
                std::fprintf(stderr, "%s: the battle map section cannot be read%s\n",
                             place(log.SubChunk()).c_str(), log.Reason().c_str());
            else if (print)
                DumpSection(data);
        }
    }
    StrHandleTableShutdown();
    return ok;
}

// Indexed by the level and class numbers with no range check. More levels in
// svcModeloCombate::kNiveles need more names here, or DumpCombatLevel reads past the end.
const char* const kLevelNames[] = {"novice", "average", "experienced", "veteran", "elite"};
const char* const kClassNames[] = {"infantry", "cavalry", "artillery"};

// Prints one troop descriptor. Descriptors are looked up by type flag and not by column, so the
// column is first turned into the flag of that class; the same flag is needed again for the
// ratings.
void DumpDescriptor(const svcModeloCombate& model, uint32_t clase, uint32_t level, uint32_t column)
{
    const uint32_t type = svcModeloCombate::TypeFlagOfColumn(clase, column);
    const TDescTropa& d = model.GetTroopDesc(type, level);
    std::printf("%s 0x%X: value %u, %u soldiers, life %d/%d, resist %u/%u/%u, reload %u, detect %.1f, "
                "ranges %.1f %.1f %.1f, precision %u %u %u melee %u charge %u\n",
                kClassNames[clase], type, d.m_uValTropa, d.m_uUnidades, d.m_VidaActual, d.m_VidaTotal,
                d.m_uResDis, d.m_uResCar, d.m_uResCue, d.m_uTieRec, D(d.m_fRngDet), D(d.m_fRngDis[0]),
                D(d.m_fRngDis[1]), D(d.m_fRngDis[2]), d.m_uPrecDis[0], d.m_uPrecDis[1], d.m_uPrecDis[2],
                d.m_uPrecCue, d.m_uPrecCar);
    std::printf(
        "  speeds normal %.2f column %.2f line %.2f square %.2f run %.2f charge %.2f, spacing %.1f x "
        "%.1f (open %.1f x %.1f), actions 0x%X, damage %u/%u/%u, stamina -%.2f +%.2f, fatigue %.1f s, "
        "tired melee %.1f%%\n",
        D(d.m_fVelNor), D(d.m_fVelForColumna), D(d.m_fVelForLinea), D(d.m_fVelForCuadro), D(d.m_fVelCor),
        D(d.m_fVelCar), D(d.m_SepNormal.x), D(d.m_SepNormal.y), D(d.m_SepExpandida.x), D(d.m_SepExpandida.y),
        d.m_uFlagsAccionesDisponibles, d.m_uModDanDis, d.m_uModDanCar, d.m_uModDanCue,
        D(d.m_fGastoResistPorSegundo), D(d.m_fGananciaResistPorSegundo), D(d.m_fDuracionFatiga),
        D(d.m_fPenalizacionMelee));
    // The ratings are not stored in the descriptor: the model computes them from it for this type
    // and level.
    std::printf("  ratings: armour %u, ranged %u, melee %u, detection %d\n", model.RateArmour(d),
                model.RateRangedAttack(d, type, level, nullptr),
                model.RateMeleeAttack(d, type, level, nullptr), svcModeloCombate::GetDetectionRangeShort(d));
}

// Prints what the model holds for one level: the descriptors of the three classes, then the damage
// rows, formation modifiers and charge values of infantry and cavalry, and last the artillery
// records.
void DumpCombatLevel(const svcModeloCombate& model, uint32_t level)
{
    std::printf("level %u (%s)\n", level, kLevelNames[level]);
    for (uint32_t column = 0; column < svcModeloCombate::kColumnasInf; ++column)
        DumpDescriptor(model, 0, level, column);
    for (uint32_t column = 0; column < svcModeloCombate::kColumnasCab; ++column)
        DumpDescriptor(model, 1, level, column);
    for (uint32_t column = 0; column < svcModeloCombate::kColumnasArt; ++column)
        DumpDescriptor(model, 2, level, column);
    // Runs over infantry (0) and cavalry (1) only, since artillery has its own records below. The
    // tables are picked by "clase == 0 ? ... : ...", so raising the limit would show the cavalry
    // tables again for class 2.
    for (uint32_t clase = 0; clase < 2; ++clase)
    {
        const auto& rows = clase == 0 ? model.m_DescDanTropaInf[level] : model.m_DescDanTropaCab[level];
        std::printf("%s damage rows: %zu\n", kClassNames[clase], rows.size());
        for (const TDescDanTropa& row : rows)
            std::printf("  from %d soldiers: fire %d-%d %d-%d %d-%d, melee %d-%d, charge %d-%d\n",
                        row.m_Soldados, row.m_DisRng[0].m_Min, row.m_DisRng[0].m_Max, row.m_DisRng[1].m_Min,
                        row.m_DisRng[1].m_Max, row.m_DisRng[2].m_Min, row.m_DisRng[2].m_Max, row.m_Cue.m_Min,
                        row.m_Cue.m_Max, row.m_Car.m_Min, row.m_Car.m_Max);
        const TModifFormacion* table =
            clase == 0 ? model.m_ModifFormacionInf[level] : model.m_ModifFormacionCab[level];
        for (uint32_t column = 0; column < svcModeloCombate::kColumnasFormacion; ++column)
        {
            const TModifFormacion& m = table[column];
            std::printf("  formation column %u: resist %d/%d/%d, damage %d/%d/%d, speed %d%%\n", column,
                        m.m_ResDis, m.m_ResCar, m.m_ResCue, m.m_DanDis, m.m_DanCar, m.m_DanCue, m.m_Vel);
        }
        // Prints the first entry of the level's table as a sample, not the whole table.
        const TCargasVsCuadro& charges =
            clase == 0 ? model.m_CargasVsCuadroInf[level][0] : model.m_CargasVsCuadroCab[level][0];
        const TCargasPropiedades& properties = model.m_CargasPropiedades[level][clase];
        std::printf("  charges against squares %.2f %.2f %.2f %.2f %.2f; charge distance %.1f-%.1f, "
                    "firing square x%.2f, charge x%.2f\n",
                    D(charges.m_MultVsNovata), D(charges.m_MultVsMedia), D(charges.m_MultVsExperimentada),
                    D(charges.m_MultVsVeterana), D(charges.m_MultVsElite), D(properties.m_DistMin),
                    D(properties.m_DistMax), D(properties.m_MultNumUnidadesReq_AtaqueDist),
                    D(properties.m_MultNumUnidadesReq_Carga));
    }
    std::printf("artillery records: %zu\n", model.m_InfoDanArtilleria[level].size());
    // The position in the list serves as the artillery column, from which TypeFlagOfColumn gives
    // the type shown.
    for (size_t column = 0; column < model.m_InfoDanArtilleria[level].size(); ++column)
    {
        const TInfoDanArtilleria& info = model.m_InfoDanArtilleria[level][column];
        std::printf("  0x%X: damage %u %u %u, against buildings %.2f, crew melee %d-%d\n",
                    svcModeloCombate::TypeFlagOfColumn(2, static_cast<uint32_t>(column)), info.m_DamageRng1,
                    info.m_DamageRng2, info.m_DamageRng3, D(info.m_PrecisionVsEdif), info.m_Cue.m_Min,
                    info.m_Cue.m_Max);
    }
}

// Returns the exit code: 1 for a file the model refuses, otherwise 0. The caller must pass at
// least four bytes, as Dump does, because the version is taken from them directly.
int DumpCombatModel(const char* path, const std::vector<uint8_t>& bytes)
{
    svcModeloCombate model;
    if (!model.LoadFromBytes(bytes.data(), bytes.size()))
    {
        std::fprintf(stderr, "%s:1: not a combat model file, or a broken one\n", path);
        return 1;
    }
    // Puts the version together from the first four bytes, lowest first, whatever the byte order
    // of the machine: 0x6E 0 0 0 gives 110. Each byte is widened before the shift so that the top
    // one cannot run into a sign bit.
    const uint32_t version = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                             static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    std::printf("combat model version %u\n", version);
    for (uint32_t level = 0; level < svcModeloCombate::kNiveles; ++level)
        DumpCombatLevel(model, level);
    for (uint32_t index = 0; index < svcModeloCombate::kTerrenos; ++index)
    {
        // The actions and the detection value are arrays of which only entry 0 is printed, whereas
        // three speeds are shown.
        const TModifTerreno& t = model.m_ModifTerreno[index];
        std::printf("terrain %u %s: speed %.2f %.2f %.2f, actions removed 0x%X, detection %.1f, walk %d\n",
                    index, std::string(game::TerrainKindName(index)).c_str(), D(t.m_Vel[0]), D(t.m_Vel[1]),
                    D(t.m_Vel[2]), t.m_AccionesNoDisponibles[0], D(t.m_RngDet[0]), t.m_AniAndar);
    }
    std::printf("maxima: armour %u, ranged %u, artillery %u, melee %u\n", model.m_MaxValArmadura,
                model.m_MaxValAtaqueADist, model.m_MaxValAtaqueADistArt, model.m_MaxValAtaqueCAC);
    // Both curves go through the same loop as pairs of a label and a pointer, so neither curve is
    // copied.
    for (const auto& [name, curve] : {std::pair{"melee numbers", &model.m_CurvaMeleeNumeros},
                                      std::pair{"fire into melee", &model.m_CurvaDisparoEnMelee}})
    {
        std::printf("curve %s:", name);
        for (const auto& [x, y] : curve->Points())
            std::printf(" (%.2f, %.2f)", D(x), D(y));
        std::printf("\n");
    }
    return 0;
}

// Tells the two file kinds apart by their first bytes, prints a combat model at once, and
// otherwise prints the navigation map followed by the objects and the battle map section. Returns
// 0, or 1 when a reader refuses the file.
int Dump(const char* path)
{
    {
        // The four bytes tested below are the header id 0xEBAC stored lowest byte first: AC EB 00
        // 00. A file that cannot be opened or is shorter than four bytes is not taken for a combat
        // model; it goes on to LoadMap, which reports the fault.
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        // A scenario starts with its header chunk; a combat model with its version.
        if (file && bytes.size() >= 4 &&
            !(bytes[0] == 0xAC && bytes[1] == 0xEB && bytes[2] == 0 && bytes[3] == 0))
            return DumpCombatModel(path, bytes);
    }
    game::CNavMap map;
    uint32_t version = 0;
    if (!LoadMap(path, map, version))
        return 1;
    std::printf("version %u\nbounds x %.1f ... %.1f, z %.1f ... %.1f; grid %u x %u cells\n", version,
                static_cast<double>(map.GetMinX()), static_cast<double>(map.GetMaxX()),
                static_cast<double>(map.GetMinZ()), static_cast<double>(map.GetMaxZ()), map.GetGridColumns(),
                map.GetGridRows());
    std::printf("%zu sectors\n", map.GetSectors().size());
    // A join between two sectors is an edge in each of them, so it is counted from the sector with
    // the lower id. With sectors 3 and 7, the edge of 3 counts and the edge of 7 leading back does
    // not. The listing below uses the same test, so its lines match this number.
    size_t joins = 0;
    for (const game::TSector& sector : map.GetSectors())
    {
        std::printf("sector %u: %s%s occlusion %u, %zu points, centre (%.1f, %.1f), area %.1f%s\n", sector.id,
                    TerrainText(sector.terrain).c_str(), sector.walkable ? "" : " blocked", sector.occlusion,
                    sector.points.size(), static_cast<double>(sector.centre.x),
                    static_cast<double>(sector.centre.y), static_cast<double>(sector.area),
                    sector.surface != nullptr ? " with a floor" : "");
        for (const game::TArista& edge : sector.edges)
            if (edge.neighbour != nullptr && edge.neighbour->id > sector.id)
                ++joins;
    }
    std::printf("%zu joins\n", joins);
    // Prints a join as sector.edge on both sides. The far edge's index comes from the twin; where
    // an edge has no twin, 0 is printed in its place.
    for (const game::TSector& sector : map.GetSectors())
        for (const game::TArista& edge : sector.edges)
            if (edge.neighbour != nullptr && edge.neighbour->id > sector.id)
                std::printf("join %u.%u - %u.%u\n", sector.id, edge.index, edge.neighbour->id,
                            edge.twin != nullptr ? edge.twin->index : 0u);
    std::printf("%zu blocked groups\n", map.GetBlockedGroups().size());
    // Goes by outline and looks up the group that belongs to it; an outline without a group prints
    // nothing.
    for (const auto& outline : map.GetGroupOutlines())
        if (const game::TGrupoBloqueo* group = map.GetGroupByOutline(outline.get()))
        {
            std::printf("group %u: outline %u of %zu points, members", group->number, outline->id,
                        outline->points.size());
            for (const game::TSector* member : group->members)
                std::printf(" %u", member->id);
            std::printf("\n");
        }
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return DumpScenario([path](uint32_t) { return std::string(path) + ":1"; }, bytes, version) ? 0 : 1;
}

/// A finite number; otherwise false after naming the argument.
bool ParseFloat(const char* text, float& value)
{
    char* end = nullptr;
    value = std::strtof(text, &end);
    if (end != text && *end == '\0' && std::isfinite(value))
        return true;
    std::fprintf(stderr, "battledata: \"%s\" is not a finite number\n", text);
    return false;
}

// Names a segment kind for the printout. The default covers stops and also any kind not listed
// here.
const char* SegmentKindName(int kind)
{
    switch (kind)
    {
    case game::TRAMO_PUNTO:
        return "point";
    case game::TRAMO_RECTA:
        return "straight";
    case game::TRAMO_ARCO:
        return "arc";
    default:
        return "stop";
    }
}

// A position that Locate could not put in a sector has a null sector and is shown as "none".
std::string SectorText(const game::TSector* sector)
{
    return sector != nullptr ? std::to_string(sector->id) : std::string("none");
}

/// Expands the route as a troop of the formation facing north follows it, and prints every segment.
void PrintTroopSegments(game::CPath& path, game::CNavMap& map, uint32_t mask, const CFormacion& formation)
{
    // The expansion works through pointers to the path, the map and this local position, so all
    // three must stay in place until the last BuildExpandedRoute call.
    game::TPosTramo position;
    game::STroopRouteExpansion expansion;
    expansion.path = &path;
    expansion.map = &map;
    expansion.currPos = &position;
    expansion.mask = mask;
    // Headings are measured from +z, so 0 is north.
    expansion.heading = 0.0f;
    expansion.radius = game::TurningRadius(formation);
    expansion.initialArc = true;
    // Each call expands a few raw segments: as many calls as segments expand them all.
    bool expanded = true;
    // Makes one call more than the route has points, which covers its segments with some to spare:
    // 4 points are 3 segments and get 5 calls. This relies on BuildExpandedRoute still returning
    // true when nothing is left to expand; a false at any time ends the loop and is reported as a
    // failure.
    for (size_t i = 0; expanded && i <= path.m_puntosRuta.size(); ++i)
        expanded = game::BuildExpandedRoute(expansion);
    if (!expanded)
    {
        std::printf("troop route cannot be expanded\n");
        return;
    }
    std::printf("troop turning radius %.1f\n", static_cast<double>(expansion.radius));
    // The segments belong to the path's list and are only read here, unlike the pieces in Route,
    // which Route deletes itself.
    for (const game::TTramoMotor* segment : path.m_tramosExpandidos)
    {
        // Where a segment ends depends on its kind: a point carries its position, a straight or an
        // arc has it computed, and a stop has none. The empty position given to a stop is not
        // printed.
        const game::TPosMundo end = segment->tipoTramo == game::TRAMO_PUNTO    ? segment->pos
                                    : segment->tipoTramo == game::TRAMO_PARADA ? game::TPosMundo{}
                                                                               : game::EndPosition(*segment);
        if (segment->tipoTramo == game::TRAMO_PARADA)
            std::printf("troop stop\n");
        else if (segment->tipoTramo == game::TRAMO_ARCO)
            std::printf("troop arc to (%.1f, %.1f) radius %.1f turning %.1f degrees %s\n",
                        static_cast<double>(end.pos.x), static_cast<double>(end.pos.y),
                        static_cast<double>(segment->radio),
                        static_cast<double>(segment->absVarAngulo * 180.0f / 3.14159265f),
                        segment->giroDerecha ? "right" : "left");
        else
            std::printf("troop %s (%.1f, %.1f)\n", SegmentKindName(segment->tipoTramo),
                        static_cast<double>(end.pos.x), static_cast<double>(end.pos.y));
    }
}

// Reads the four coordinates and the options, plans the route and prints it with its segments.
// Returns 1 for bad arguments or a file that cannot be read and 2 when there is no route, so a
// script can tell them apart. main has made sure that argv[3] to argv[6] exist.
int Route(int argc, char** argv)
{
    CFormacion formation;
    float ends[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!ParseFloat(argv[3 + i], ends[i]))
            return Usage(1);
    game::SPathQuery query;
    query.uMask = game::MASK_INFANTRY_CAVALRY;
    for (int i = 7; i < argc; ++i)
    {
        float value = 0.0f;
        if (std::strcmp(argv[i], "--troop") == 0)
        {
            query.bTroop = true;
        }
        else if (std::strcmp(argv[i], "--mask") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            // Base 0 lets the mask be written in decimal, in hexadecimal with 0x or in octal with
            // a leading 0. The upper limit matters where unsigned long has 64 bits, since the cast
            // below would otherwise drop the high bits unnoticed.
            const unsigned long mask = std::strtoul(argv[++i], &end, 0);
            if (*end != '\0' || mask > 0xFFFFFFFFul)
                return Usage(1);
            query.uMask = static_cast<uint32_t>(mask);
        }
        else if (std::strcmp(argv[i], "--near") == 0 && i + 1 < argc && ParseFloat(argv[i + 1], value))
        {
            query.bAcceptNear = true;
            query.fNearDistance = value;
            ++i;
        }
        else if ((std::strcmp(argv[i], "--columns") == 0 || std::strcmp(argv[i], "--rows") == 0) &&
                 i + 1 < argc && ParseFloat(argv[i + 1], value) && value >= 1.0f && value <= 200.0f)
        {
            (argv[i][2] == 'c' ? formation.m_Columnas : formation.m_Filas) = static_cast<uint32_t>(value);
            ++i;
        }
        else if (std::strcmp(argv[i], "--spacing") == 0 && i + 1 < argc && ParseFloat(argv[i + 1], value) &&
                 value > 0.0f && value < 100000.0f)
        {
            formation.m_SeparacionX = formation.m_SeparacionZ = value;
            ++i;
        }
        else
        {
            return Usage(1);
        }
    }
    game::CNavMap map;
    uint32_t version = 0;
    if (!LoadMap(argv[2], map, version))
        return 1;
    // Both ends are placed with the same mask the search uses, so the mask options must have been
    // read before this.
    const game::TPosMundo start = map.Locate({ends[0], ends[1]}, query.uMask);
    const game::TPosMundo goal = map.Locate({ends[2], ends[3]}, query.uMask);
    game::CPath path;
    game::CPathPlanner planner;
    // The planner must be given the map before Start is called. It works on the addresses of map
    // and path, which are declared before it and so outlive it.
    planner.Reset(&map);
    if (!planner.Start(start, goal, &path, query))
    {
        std::printf("no route (start sector %s, goal sector %s)\n", SectorText(start.sec).c_str(),
                    SectorText(goal.sec).c_str());
        return 2;
    }
    std::printf("%zu points\n", path.m_puntosRuta.size());
    for (const game::TPosMundo& point : path.m_puntosRuta)
        std::printf("point (%.1f, %.1f) sector %s\n", static_cast<double>(point.pos.x),
                    static_cast<double>(point.pos.y), SectorText(point.sec).c_str());
    std::printf("length %.1f\nsearch nodes %zu\n", static_cast<double>(path.m_len), planner.GetNodeCount());
    // Cuts each straight between neighbouring route points at the sector borders. The loop starts
    // at 1 because a segment needs two points; a route of one point gives an empty list.
    std::vector<game::TTramoMotor*> pieces;
    for (size_t i = 1; i < path.m_puntosRuta.size(); ++i)
    {
        game::TTramoMotor* straight = game::MakeStraight(path.m_puntosRuta[i - 1], path.m_puntosRuta[i]);
        // A straight that cannot be cut leaves a stop in the list, so the gap shows up in the
        // printout. The straight itself is deleted either way, as SplitBySectors gets it by
        // reference and puts its results in pieces.
        if (!game::SplitBySectors(*straight, query.uMask, map, pieces))
            pieces.push_back(game::MakeStop());
        delete straight;
    }
    std::printf("segments");
    for (game::TTramoMotor* piece : pieces)
    {
        std::printf(" %s", SegmentKindName(piece->tipoTramo));
        delete piece;
    }
    std::printf("\n");
    // Expansion needs a formation with at least one column. When the column count is zero, --troop
    // still affects the search through the query but prints no troop segments.
    if (query.bTroop && formation.m_Columnas != 0)
        PrintTroopSegments(path, map, query.uMask, formation);
    return 0;
}

/// The one troop and the one soldier of the walk command.
class CWalkRecords final : public game::IMotorDirectory
{
public:
    // Troops and soldiers are looked up by separate methods, so both ids can be 1 without
    // clashing.
    static constexpr uint32_t kTroop = 1;
    static constexpr uint32_t kSoldier = 1;

    game::svcDatosUnidad* FindUnidad(uint32_t id) const override
    {
        return id == kSoldier ? &soldier : nullptr;
    }
    game::svcDatosTropa* FindTropa(uint32_t id) const override { return id == kTroop ? &troop : nullptr; }
    // No other engine can be found here, so the soldier walks alone.
    game::CMotor* FindMotorUnidad(uint32_t /*id*/) const override { return nullptr; }

    // The lookups are const in the interface but hand out pointers to changeable records, so the
    // records have to be mutable.
    mutable game::svcDatosUnidad soldier;
    mutable game::svcDatosTropa troop;
};

// The order of the names must follow the numbering of the engine states. Values outside 0 to 5
// give "unknown" instead of reading past the table.
const char* StateName(int32_t state)
{
    static const char* const names[] = {"idle", "moving", "finished", "paused", "failed", "held"};
    return state >= 0 && state <= 5 ? names[state] : "unknown";
}

// Sets up one infantry soldier with his troop, orders him to the target and runs the engine step
// by step, printing each step. Returns 1 for bad input or a failed setup and 2 when there is no
// route or the engine ends in the failed state. main has made sure that the five numbers exist.
int Walk(int argc, char** argv)
{
    float values[5] = {};
    for (int i = 0; i < 5; ++i)
        if (!ParseFloat(argv[3 + i], values[i]))
            return Usage(1);
    float speed = 4.0f;
    float accel = 0.5f;
    float steps = 500.0f;
    // Options come in pairs of name and value, hence the step of 2. The number is parsed straight
    // into the variable the name selects. Negative values are refused and zero is allowed: with
    // --steps 0 the order is given but no step is run.
    for (int i = 8; i < argc; i += 2)
    {
        float* target = std::strcmp(argv[i], "--speed") == 0   ? &speed
                        : std::strcmp(argv[i], "--accel") == 0 ? &accel
                        : std::strcmp(argv[i], "--steps") == 0 ? &steps
                                                               : nullptr;
        if (target == nullptr || i + 1 >= argc || !ParseFloat(argv[i + 1], *target) || *target < 0.0f)
            return Usage(1);
    }
    // Besides limiting the output, this keeps the later conversion of steps to uint32_t within
    // range.
    if (steps > 1000000.0f)
        return Usage(1);
    game::CNavMap map;
    uint32_t version = 0;
    if (!LoadMap(argv[2], map, version))
        return 1;

    // The records are filled in before the engine's Init, which finds the soldier through this
    // directory by his id. They are declared before the engine and so outlive it.
    CWalkRecords records;
    records.troop.m_uIDTropa = CWalkRecords::kTroop;
    records.troop.m_ClaseTropa = 0;
    records.troop.m_uFlagsTipoTerreno = game::MASK_INFANTRY_CAVALRY;
    records.troop.m_fVelNor = speed;
    records.troop.m_fAccelNor = accel;
    records.soldier.m_uIDUnidad = CWalkRecords::kSoldier;
    records.soldier.m_uIDTropa = CWalkRecords::kTroop;
    records.soldier.m_ClaseTropa = 0;
    records.soldier.m_VelOrientar = 0.558496f;
    records.soldier.m_Pos = map.Locate({values[0], values[1]}, game::MASK_INFANTRY_CAVALRY);
    records.soldier.m_Ang = values[2];
    const game::TPosMundo target = map.Locate({values[3], values[4]}, game::MASK_INFANTRY_CAVALRY);

    // A fixed seed and a step counter set back to zero give every run the same starting point, so
    // two runs with the same arguments can be compared.
    RandomSetSeed(kRandomStartupSeed);
    SetLogicStepCounter(0);
    game::CMotorUnidad engine(&map, &records);
    if (!engine.Init(CWalkRecords::kSoldier, false))
        return 1;
    std::printf(
        "start (%.1f, %.1f) sector %s heading %.3f; target (%.1f, %.1f) sector %s\n",
        static_cast<double>(records.soldier.m_Pos.pos.x), static_cast<double>(records.soldier.m_Pos.pos.y),
        SectorText(records.soldier.m_Pos.sec).c_str(), static_cast<double>(values[2]),
        static_cast<double>(target.pos.x), static_cast<double>(target.pos.y), SectorText(target.sec).c_str());
    // He ends facing the way from his start to the target.
    const float dx = values[3] - values[0];
    const float dz = values[4] - values[1];
    // atan2 takes dx first because headings are measured from +z towards +x: a target due north
    // gives 0, one due east about 1.571. With start and target equal there is no direction, and
    // atan2 would yield 0 and turn him north, so the given heading is kept.
    const float finalHeading = dx == 0.0f && dz == 0.0f ? values[2] : std::atan2(dx, dz);
    if (!engine.GoTo(target, finalHeading))
    {
        std::printf("no route: failed\n");
        return 2;
    }
    std::printf("route of %zu points\n", engine.GetPath()->m_puntosRuta.size());
    const auto total = static_cast<uint32_t>(steps);
    uint32_t step = 0;
    // The counter is advanced before Step, so the first step runs as number 1 and the printed
    // number is the one the engine saw. The loop ends as soon as the state is no longer
    // MOTOR_EJECUTANDO or the step limit is reached.
    while (step < total && engine.GetState() == game::MOTOR_EJECUTANDO)
    {
        SetLogicStepCounter(++step);
        engine.Step();
        const game::SPhysicalState& now = engine.GetPhysicalState();
        std::printf("step %u (%.2f, %.2f) sector %s heading %.3f speed %.3f %s action %d\n", step,
                    static_cast<double>(now.posWorld.pos.x), static_cast<double>(now.posWorld.pos.y),
                    SectorText(now.posWorld.sec).c_str(), static_cast<double>(now.angleWorld),
                    static_cast<double>(engine.GetCurrLinearSpeed()), StateName(engine.GetState()),
                    engine.GetLastAction());
    }
    std::printf("%s after %u steps\n", StateName(engine.GetState()), step);
    // Running out of steps is not a failure: the line above then still shows the running state and
    // the exit code is 0.
    return engine.GetState() == game::MOTOR_FALLIDO ? 2 : 0;
}

/// A shot predicted over the scenario's navigation map on level ground.
int Shot(int argc, char** argv)
{
    float values[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!ParseFloat(argv[3 + i], values[i]))
            return Usage(1);
    bool bouncing = false;
    float range = 5000.0f;
    // The options may come in any order, and a repeated --range takes the last value. A range that
    // is missing, not a number or not above zero leads to the usage text.
    for (int i = 7; i < argc; ++i)
        if (std::strcmp(argv[i], "--bouncing") == 0)
            bouncing = true;
        else if (std::strcmp(argv[i], "--range") == 0 && i + 1 < argc && ParseFloat(argv[i + 1], range) &&
                 range > 0.0f)
            ++i;
        else
            return Usage(1);
    game::CNavMap map;
    uint32_t version = 0;
    if (!LoadMap(argv[2], map, version))
        return 1;
    // Of the surroundings only the navigation map is supplied; the other parts are null, and gun
    // and target both get height 0 below, which makes the ground level.
    const game::CEntornoBala entorno(nullptr, &map, nullptr, nullptr, nullptr);
    game::svcDatosTropa canon;
    // The troop type is what makes the difference between the two shots: 0x2000 for the bouncing
    // one, 0x1000 for the shell.
    canon.m_TipoTropa = bouncing ? 0x2000u : 0x1000u;
    canon.m_fRngDis3 = range;
    const svcDatosBatalla constantes;
    const TVector3 gun{values[0], 0.0f, values[1]};
    const TVector3 target{values[2], 0.0f, values[3]};
    std::vector<SPasoTiro> steps;
    // The last argument collects the steps of the prediction, which are printed below numbered
    // from 1.
    const bool reaches =
        PredictArtilleryShot(entorno, &constantes, gun, target, canon, -1, -1, false, &steps);
    std::printf("%s from (%.1f, %.1f) at (%.1f, %.1f), range %.1f, %d bounces at %.2f\n",
                bouncing ? "bouncing shot" : "shell", D(gun.x), D(gun.z), D(target.x), D(target.z), D(range),
                bouncing ? constantes.m_DatosTrayectoriaArt.m_NumRebotes : 0,
                D(constantes.m_DatosTrayectoriaArt.m_ReboteAbsorcionSuelo));
    for (size_t i = 0; i < steps.size(); ++i)
        std::printf("step %zu (%.1f, %.1f, %.1f) bounces left %d%s\n", i + 1, D(steps[i].m_Pos.x),
                    D(steps[i].m_Pos.y), D(steps[i].m_Pos.z), steps[i].m_Rebotes,
                    steps[i].m_bImpacto ? " impact" : "");
    std::printf("PredictArtilleryShot: %s\n", reaches ? "true" : "false");
    return 0;
}

bool WriteFile(const char* outputPath, const std::vector<uint8_t>& bytes)
{
    // Binary mode keeps the bytes as they are. Opening empties an existing file at once, which is
    // why the callers finish their checks first.
    std::ofstream out(outputPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "%s:1: cannot be written\n", outputPath);
        return false;
    }
    return true;
}

// Turns a combat recipe into a model file. The version is checked between reading and writing, 100
// and 130 both being allowed, so a refused recipe leaves an existing output file untouched.
int Combat(const char* recipePath, const char* outputPath)
{
    SCombatModelDesc model;
    if (!ReadCombatRecipe(recipePath, model))
        return 1;
    if (model.version < 100 || model.version > 130)
    {
        std::fprintf(stderr, "%s:1: version %u is not 100 to 130\n", recipePath, model.version);
        return 1;
    }
    return WriteFile(outputPath, WriteCombatModel(model)) ? 0 : 1;
}

/// A terrain group as maketerrain writes it: one chunk 0xA000 filling the file, its sub-chunks inside it and
/// the last of them the group's end 0xAFFF. The scenario reader takes nothing else.
bool IsTerrainGroup(const std::vector<uint8_t>& bytes)
{
    CByteCursor cursor(bytes.data(), bytes.size());
    uint32_t id = 0;
    size_t outer = 0;
    // With the chunk open, Left() is its body, and the 8 added bytes are its header, so the sum
    // equals the file size only if nothing follows the chunk. In a file of 108 bytes a body of 100
    // passes; with 4 more bytes behind it, 108 is compared with 112 and the file is refused.
    if (!cursor.BeginChunk(id, outer) || id != 0xA000 || cursor.Left() + 8 != bytes.size())
        return false;
    uint32_t inner = 0;
    size_t innerEnd = 0;
    // Steps over the sub-chunks without looking inside them. The first 0xAFFF decides: it must
    // leave nothing behind it in the group. A group without one, or with a sub-chunk that cannot
    // be opened, ends in the false below.
    while (cursor.Left() > 0 && cursor.BeginChunk(inner, innerEnd))
    {
        cursor.EndChunk(innerEnd);
        if (inner == 0xAFFF)
            return cursor.Left() == 0;
    }
    return false;
}

// Builds the scenario in memory from the recipe and, if given, the terrain group, reads it back,
// and writes it only when that succeeds. Any failure returns 1 before the output is opened.
int Scenario(const char* recipePath, const char* outputPath, const char* terrainPath)
{
    SScenarioRecipe recipe;
    if (!ReadScenarioRecipe(recipePath, recipe))
        return 1;
    // Stays empty without --terrain, and is passed to the writer in that form.
    std::vector<uint8_t> terrain;
    if (terrainPath != nullptr)
    {
        std::ifstream file(terrainPath, std::ios::binary);
        terrain.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (!file || !IsTerrainGroup(terrain))
        {
            std::fprintf(stderr, "%s:1: not a terrain chunk (0xA000) filling the file, ended by 0xAFFF\n",
                         terrainPath);
            return 1;
        }
    }
    // What is written is read back by the game's readers first: a file they refuse is not written.
    const std::vector<uint8_t> bytes = WriteScenarioFromRecipe(recipe, terrain);
    game::CNavMap map;
    uint32_t version = 0;
    const std::string path = recipePath;
    // A refusal is reported at the recipe line that gave what was refused.
    const ChunkPlace place = [&path, &recipe](uint32_t chunk)
    {
        switch (chunk)
        {
        case 0x1000:
            return RecipePlace(path, recipe, {"model", "building-model", "object", "building"});
        case game::CBattleMapData::kHeaderChunk:
            return RecipePlace(path, recipe, {"terrain", "range", "name"});
        case game::CBattleMapData::kAreasChunk:
            return RecipePlace(path, recipe, {"area"});
        case game::CBattleMapData::kEntitiesChunk:
            return RecipePlace(path, recipe, {"animal", "animation"});
        case game::CBattleMapData::kZonesChunk:
            return RecipePlace(path, recipe, {"zone", "deployzone"});
        case game::CBattleMapData::kObjectivesChunk:
            return RecipePlace(path, recipe, {"objective", "victory"});
        case game::CBattleMapData::kNavigationChunk:
            return RecipePlace(path, recipe, {"cell", "origin", "row"});
        // Takes what no listed chunk accounts for, including a section fault whose log line named
        // no sub-chunk.
        default:
            return RecipePlace(path, recipe, {"version"});
        }
    };
    // The order is needed: LoadMapFrom fills in version, which DumpScenario then uses. The false
    // at the end makes DumpScenario read the chunks without printing them.
    if (!LoadMapFrom(place(game::CBattleMapData::kNavigationChunk), bytes, map, version) ||
        !DumpScenario(place, bytes, version, false))
        return 1;
    return WriteFile(outputPath, bytes) ? 0 : 1;
}
/// Said for a file argument that names a folder, which a stream would read as an error mid-way.
bool NamesAFolder(const char* path)
{
    std::error_code error;
    if (!std::filesystem::is_directory(path, error))
        return false;
    std::fprintf(stderr, "%s: is a folder\n", path);
    return true;
}
} // namespace

// Chooses the command by its name together with the number of arguments. The commands read their
// fixed arguments without checking, so these counts are what protects them; anything that fits no
// line ends in the usage text with code 1.
int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return Usage(0);
    // Every command's first file (recipe or scenario) is its second argument; the terrain is the fifth.
    if ((argc >= 3 && NamesAFolder(argv[2])) ||
        (argc == 6 && std::strcmp(argv[1], "scenario") == 0 && NamesAFolder(argv[5])))
        return 2;
    if (argc == 4 && std::strcmp(argv[1], "scenario") == 0)
        return Scenario(argv[2], argv[3], nullptr);
    if (argc == 6 && std::strcmp(argv[1], "scenario") == 0 && std::strcmp(argv[4], "--terrain") == 0)
        return Scenario(argv[2], argv[3], argv[5]);
    if (argc == 4 && std::strcmp(argv[1], "combat") == 0)
        return Combat(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0)
        return Dump(argv[2]);
    // Seven are the program, the command, the file and four coordinates. walk needs eight because
    // of its heading. Whatever follows is left to the command's own option loop.
    if (argc >= 7 && std::strcmp(argv[1], "route") == 0)
        return Route(argc, argv);
    if (argc >= 7 && std::strcmp(argv[1], "shot") == 0)
        return Shot(argc, argv);
    if (argc >= 8 && std::strcmp(argv[1], "walk") == 0)
        return Walk(argc, argv);
    return Usage(1);
}
