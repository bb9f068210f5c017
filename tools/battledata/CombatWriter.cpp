// Writing the combat model file, and its text recipe.
#include "CombatWriter.h"

#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/combat/ModeloCombateFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

// One default descriptor is fetched and copied into all 19 descriptor slots of each of the five
// levels, so a recipe has to name only the fields it changes.
SCombatModelDesc::SCombatModelDesc()
{
    const TDescTropa desc = svcModeloCombate::DefaultDesc();
    for (SCombatLevelDesc& level : levels)
    {
        level.descInf.fill(desc);
        level.descCab.fill(desc);
        level.descArt.fill(desc);
    }
}

// Each pass writes its chunks in a fixed order: descriptors, damage rows, formations, then the
// charge and artillery chunks the version allows. Every header is given the number of records that
// follow it, so a header and its loop must change together.
std::vector<uint8_t> WriteCombatModel(const SCombatModelDesc& model)
{
    using namespace combatfile;
    std::vector<uint8_t> out;
    // Lowest byte first, whatever the host's byte order: version 130 becomes the bytes 130, 0, 0,
    // 0.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(model.version >> (8 * i)));
    // Below this version only levels[0] reaches the file; whatever the model holds in levels 1 to
    // 4 is left out without an error.
    const uint32_t passes = model.version >= kVersionNiveles ? 5 : 1;
    for (uint32_t pass = 0; pass < passes; ++pass)
    {
        const SCombatLevelDesc& level = model.levels[pass];
        // The literal counts 6, 7 and 6 must equal the array sizes in SCombatLevelDesc, because
        // the loops write however many elements the arrays have.
        EncodeHeader(kDescInf, 6, out);
        for (const TDescTropa& desc : level.descInf)
            EncodeDesc(desc, out);
        EncodeHeader(kDescCab, 7, out);
        for (const TDescTropa& desc : level.descCab)
            EncodeDesc(desc, out);
        EncodeHeader(kDescArt, 6, out);
        for (const TDescTropa& desc : level.descArt)
            EncodeDesc(desc, out);
        // Infantry and cavalry damage rows share one encoding, so the loop pairs each chunk id
        // with a pointer to its table.
        for (const auto& [id, rows] : {std::pair{kDanInf, &level.danInf}, std::pair{kDanCab, &level.danCab}})
        {
            // The model is const and keeps its rows in the order they were added, so the sort
            // works on a copy.
            std::vector<TDescDanTropa> sorted = *rows;
            // A stable sort keeps rows with equal soldier counts in their original order: 20, 60,
            // 20 is written as 60, first 20, second 20.
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const TDescDanTropa& a, const TDescDanTropa& b)
                             { return a.m_Soldados > b.m_Soldados; });
            // A table without rows still gets its header, with a count of 0.
            EncodeHeader(id, static_cast<uint32_t>(sorted.size()), out);
            for (const TDescDanTropa& row : sorted)
                EncodeDan(row, out);
        }
        EncodeHeader(kFormInf, 10, out);
        for (const TModifFormacion& row : level.formInf)
            EncodeForm(row, out);
        EncodeHeader(kFormCab, 10, out);
        for (const TModifFormacion& row : level.formCab)
            EncodeForm(row, out);
        if (model.version >= kVersionCargas)
        {
            EncodeHeader(kCargasInf, 1, out);
            EncodeCargas(level.cargasInf, out);
            EncodeHeader(kCargasCab, 1, out);
            EncodeCargas(level.cargasCab, out);
            EncodeHeader(kCargasProp, 2, out);
            for (const TCargasPropiedades& properties : level.propiedades)
                EncodeProp(properties, out);
        }
        if (model.version >= kVersionNiveles)
        {
            // An entry's position in the vector is its artillery column, so the entries are
            // written unsorted and with any default-valued gaps included.
            EncodeHeader(kArtilleria, static_cast<uint32_t>(level.artilleria.size()), out);
            for (const TInfoDanArtilleria& info : level.artilleria)
                EncodeArt(info, out);
        }
    }
    return out;
}

namespace
{
/// The descriptor's fields by recipe name.
std::map<std::string, float*> FloatFields(TDescTropa& d)
{
    // The pointers lead into `d` itself, so a value read through the map lands directly in the
    // descriptor; the map must not outlive it. The separations are two-component vectors whose `y`
    // holds the recipe's Z value.
    return {{"RngDet", &d.m_fRngDet},
            {"RngDis1", &d.m_fRngDis[0]},
            {"RngDis2", &d.m_fRngDis[1]},
            {"RngDis3", &d.m_fRngDis[2]},
            {"VelNor", &d.m_fVelNor},
            {"VelColumna", &d.m_fVelForColumna},
            {"VelLinea", &d.m_fVelForLinea},
            {"VelCuadro", &d.m_fVelForCuadro},
            {"VelCor", &d.m_fVelCor},
            {"VelCar", &d.m_fVelCar},
            {"SepX", &d.m_SepNormal.x},
            {"SepZ", &d.m_SepNormal.y},
            {"SepExpX", &d.m_SepExpandida.x},
            {"SepExpZ", &d.m_SepExpandida.y},
            {"GastoResist", &d.m_fGastoResistPorSegundo},
            {"GananciaResist", &d.m_fGananciaResistPorSegundo},
            {"DuracionFatiga", &d.m_fDuracionFatiga},
            {"PenalizacionMelee", &d.m_fPenalizacionMelee}};
}

// These fields are kept apart from the float ones because they are parsed by ReadBit, which also
// takes hexadecimal. Vida is in neither map, since it sets two members at once.
std::map<std::string, uint32_t*> WordFields(TDescTropa& d)
{
    return {{"Val", &d.m_uValTropa},        {"Unidades", &d.m_uUnidades},
            {"ResDis", &d.m_uResDis},       {"ResCar", &d.m_uResCar},
            {"ResCue", &d.m_uResCue},       {"TieRec", &d.m_uTieRec},
            {"PrecDis1", &d.m_uPrecDis[0]}, {"PrecDis2", &d.m_uPrecDis[1]},
            {"PrecDis3", &d.m_uPrecDis[2]}, {"PrecCue", &d.m_uPrecCue},
            {"PrecCar", &d.m_uPrecCar},     {"Acciones", &d.m_uFlagsAccionesDisponibles},
            {"ModDanDis", &d.m_uModDanDis}, {"ModDanCar", &d.m_uModDanCar},
            {"ModDanCue", &d.m_uModDanCue}};
}

// Gives 0, 1 or 2 for inf, cab or art. Any other word leaves 3 in `clase` and fails, so callers
// must test the result before choosing a table by it.
bool ReadClass(std::istream& in, uint32_t& clase)
{
    std::string name;
    if (!(in >> name))
        return false;
    clase = name == "inf" ? 0 : name == "cab" ? 1 : name == "art" ? 2 : 3;
    return clase < 3;
}

// Reads any 32-bit word, not just a single bit. Base 0 lets the prefix choose the notation: "16",
// "0x10" and "020" all give 16.
bool ReadBit(std::istream& in, uint32_t& bit)
{
    std::string text;
    if (!(in >> text))
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    bit = static_cast<uint32_t>(value);
    // The whole word has to be consumed, so "0x10z" is refused rather than read as 16.
    return *end == '\0' && value <= 0xFFFFFFFFul;
}

// Handles one line whose key is already taken off the stream. `level` belongs to the caller and
// carries over from line to line. A false result with an empty `error` makes the caller print a
// generic "bad KEY line" message.
bool ReadLine(const std::string& key, std::istream& in, SCombatModelDesc& model, uint32_t& level,
              std::string& error)
{
    // The index is used before the key is looked at, so each call must leave `level` between 0 and
    // 4 for the next one.
    SCombatLevelDesc& tables = model.levels[level];
    uint32_t clase = 0;
    uint32_t bit = 0;
    if (key == "version")
        return static_cast<bool>(in >> model.version);
    if (key == "level")
    {
        if (!(in >> level) || level >= 5)
        {
            error = "a level is 0 to 4";
            // Puts the index back in range after a refused value such as 5.
            level = 0;
            return false;
        }
        return true;
    }
    if (key == "desc")
    {
        // The value must belong to the named class and survive the trip from bit to column and
        // back unchanged. This refuses a value that maps to a column without being that column's
        // own flag, before the column is used as an index.
        if (!ReadClass(in, clase) || !ReadBit(in, bit) || svcModeloCombate::ClassOfType(bit) != clase ||
            svcModeloCombate::TypeFlagOfColumn(clase, svcModeloCombate::TypeColumn(bit)) != bit)
        {
            error = "desc needs a class (inf, cab, art) and one of its type bits";
            return false;
        }
        const uint32_t column = svcModeloCombate::TypeColumn(bit);
        // The descriptor is edited in place, so a second desc line for the same type changes only
        // the fields it names and keeps the earlier ones.
        TDescTropa& d = clase == 0   ? tables.descInf[column]
                        : clase == 1 ? tables.descCab[column]
                                     : tables.descArt[column];
        auto floats = FloatFields(d);
        auto words = WordFields(d);
        std::string field;
        // Fields may come in any order until the line ends; when one is repeated, the last value
        // stays.
        while (in >> field)
        {
            if (field == "Vida")
            {
                if (!(in >> d.m_VidaTotal))
                    return false;
                // Current life follows the total, so "Vida 120" sets both to 120.
                d.m_VidaActual = d.m_VidaTotal;
            }
            else if (floats.count(field) != 0)
            {
                if (!(in >> *floats[field]))
                    return false;
            }
            else if (words.count(field) != 0)
            {
                if (!ReadBit(in, *words[field]))
                    return false;
            }
            else
            {
                error = "unknown descriptor field " + field;
                return false;
            }
        }
        // Copied after the loop so that the initial actions match the final ones wherever Acciones
        // stands in the line, or when it is absent.
        d.m_uFlagsAccionesDisponiblesIniciales = d.m_uFlagsAccionesDisponibles;
        return true;
    }
    if (key == "dano")
    {
        TDescDanTropa row;
        // Only classes 0 and 1 have damage tables, so "art" is refused here although ReadClass
        // accepts it.
        if (!ReadClass(in, clase) || clase > 1 || !(in >> row.m_Soldados))
            return false;
        // Ten numbers follow the soldier count: a minimum and maximum for each of the three
        // distance ranges, then for m_Cue, then for m_Car. The row is added only once all are
        // read.
        for (TDescDanTropa::TRango* range :
             {&row.m_DisRng[0], &row.m_DisRng[1], &row.m_DisRng[2], &row.m_Cue, &row.m_Car})
            if (!(in >> range->m_Min >> range->m_Max))
                return false;
        (clase == 0 ? tables.danInf : tables.danCab).push_back(row);
        return true;
    }
    if (key == "formacion")
    {
        TModifFormacion row;
        if (!ReadClass(in, clase) || clase > 1 || !ReadBit(in, bit))
            return false;
        // The modifiers are signed, so a penalty can be negative. The finished row replaces the
        // whole column for that state.
        for (int32_t* value : {&row.m_ResDis, &row.m_ResCar, &row.m_ResCue, &row.m_DanDis, &row.m_DanCar,
                               &row.m_DanCue, &row.m_Vel})
            if (!(in >> *value))
                return false;
        (clase == 0 ? tables.formInf : tables.formCab)[svcModeloCombate::FormationColumnOfState(bit)] = row;
        return true;
    }
    if (key == "cargas")
    {
        if (!ReadClass(in, clase) || clase > 1)
            return false;
        TCargasVsCuadro& row = clase == 0 ? tables.cargasInf : tables.cargasCab;
        return static_cast<bool>(in >> row.m_MultVsNovata >> row.m_MultVsMedia >> row.m_MultVsExperimentada >>
                                 row.m_MultVsVeterana >> row.m_MultVsElite);
    }
    if (key == "propiedades")
    {
        if (!ReadClass(in, clase) || clase > 1)
            return false;
        TCargasPropiedades& p = tables.propiedades[clase];
        return static_cast<bool>(in >> p.m_DistMin >> p.m_DistMax >> p.m_MultNumUnidadesReq_AtaqueDist >>
                                 p.m_MultNumUnidadesReq_Carga);
    }
    if (key == "artilleria")
    {
        // The line names no class because it is fixed at 2, artillery; the same round trip as for
        // desc refuses a value that is not a type's own flag.
        if (!ReadBit(in, bit) || svcModeloCombate::ClassOfType(bit) != 2 ||
            svcModeloCombate::TypeFlagOfColumn(2, svcModeloCombate::TypeColumn(bit)) != bit)
        {
            error = "artilleria needs an artillery type bit";
            return false;
        }
        const uint32_t column = svcModeloCombate::TypeColumn(bit);
        // The table grows only as far as needed: a first line for column 3 gives four entries,
        // with columns 0 to 2 at their defaults. Lines may therefore come in any column order.
        if (tables.artilleria.size() <= column)
            tables.artilleria.resize(column + 1);
        TInfoDanArtilleria& info = tables.artilleria[column];
        return static_cast<bool>(in >> info.m_DamageRng1 >> info.m_DamageRng2 >> info.m_DamageRng3 >>
                                 info.m_PrecisionVsEdif >> info.m_Cue.m_Min >> info.m_Cue.m_Max);
    }
    error = "unknown line " + key;
    return false;
}
} // namespace

// Lines before the first "level" line fill level 0. The model is changed as the lines are read, so
// after a failure it holds everything up to the faulty line and should not be used.
bool ReadCombatRecipe(const std::string& path, SCombatModelDesc& model)
{
    std::ifstream file(path);
    if (!file)
    {
        std::fprintf(stderr, "%s:1: cannot be read\n", path.c_str());
        return false;
    }
    std::string line;
    uint32_t level = 0;
    for (int number = 1; std::getline(file, line); ++number)
    {
        // Without a '#', find returns npos and substr keeps the whole line. Blank and comment-only
        // lines are skipped but still counted, which keeps reported line numbers right.
        const size_t comment = line.find('#');
        std::istringstream in(line.substr(0, comment));
        std::string key;
        if (!(in >> key))
            continue;
        std::string error;
        if (!ReadLine(key, in, model, level, error))
        {
            // The temporary string built for the generic message lives until the call ends, so its
            // c_str() stays valid while fprintf runs.
            std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), number,
                         error.empty() ? ("bad " + key + " line").c_str() : error.c_str());
            return false;
        }
    }
    return true;
}

// The keys, field names and value order here repeat by hand what ReadLine and the two field maps
// accept, so a change there needs one here.
const char* CombatRecipeHelp()
{
    return "Combat model recipe lines (# starts a comment; every record starts at the model's defaults):\n"
           "  version V                 file version, 100 to 130 (120 and above: five levels)\n"
           "  level L                   the level (0 to 4) the following lines fill\n"
           "  desc CLASS TYPE FIELD VALUE ...\n"
           "                            a troop descriptor; CLASS inf, cab or art, TYPE its type bit;\n"
           "                            fields Val Unidades Vida ResDis ResCar ResCue TieRec RngDet\n"
           "                            RngDis1-3 PrecDis1-3 PrecCue PrecCar VelNor VelColumna VelLinea\n"
           "                            VelCuadro VelCor VelCar (per second) SepX SepZ SepExpX SepExpZ\n"
           "                            Acciones ModDanDis ModDanCar ModDanCue GastoResist\n"
           "                            GananciaResist DuracionFatiga PenalizacionMelee\n"
           "  dano CLASS SOLDIERS D1MIN D1MAX D2MIN D2MAX D3MIN D3MAX CUEMIN CUEMAX CARMIN CARMAX\n"
           "                            a damage row of inf or cab\n"
           "  formacion CLASS STATE RESDIS RESCAR RESCUE DANDIS DANCAR DANCUE VEL\n"
           "                            the modifiers of a formation state bit (0: the default column)\n"
           "  cargas CLASS M0 M1 M2 M3 M4      charge multipliers against squares of inf or cab\n"
           "  propiedades CLASS DISTMIN DISTMAX MULTDIST MULTCARGA\n"
           "  artilleria TYPE D1 D2 D3 PRECEDIF CUEMIN CUEMAX\n";
}
