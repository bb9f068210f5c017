// svcModeloCombate: the tables' defaults, their lookups, the ratings and the troop code's queries.
#include "battle/movement/combat/ModeloCombate.h"

#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/navigation/TSector.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"

#include <algorithm>
#include <cmath>

namespace
{
// Answers the combat model's questions about a troop by turning its type flag into a class and a
// column, its level into a row, and reading the table cell the two select. The constructor fills
// the descriptors alone, so damage rows and artillery records stay empty until something else
// fills them, and lookups that find nothing hand out shared zero records. The ratings build on
// those lookups: they combine a descriptor's percentages with a damage row and scale the result
// against the model's maxima. The battalion and HUD queries at the end feed the ratings, differing
// in where the soldier count comes from.
constexpr uint32_t kInfantryColumns[svcModeloCombate::kColumnasInf] = {0x10, 0x1, 0x2, 0x4, 0x8, 0x20};
constexpr uint32_t kCavalryColumns[svcModeloCombate::kColumnasCab] = {0x80,  0x100,    0x200,   0x400,
                                                                      0x800, 0x400000, 0x800000};
constexpr uint32_t kArtilleryColumns[svcModeloCombate::kColumnasArt] = {0x1000, 0x2000,  0x4000,
                                                                        0x8000, 0x10000, 0x20000};

// Static storage lets the lookups return a pointer or reference to these zero records with no
// owner or lifetime to manage. They are shared by all callers, hence const.
const TModifFormacion kZeroFormation{};
const TDescDanTropa kZeroDamageRow = []
{
    TDescDanTropa row;
    row.m_Soldados = 0;
    return row;
}();
const TInfoDanArtilleria kZeroArtillery = []
{
    TInfoDanArtilleria info;
    info.m_DamageRng1 = info.m_DamageRng2 = info.m_DamageRng3 = 0;
    info.m_PrecisionVsEdif = 0.0f;
    return info;
}();

// Caps a level at the last row, so 7 reads row 4. Only GetTroopDesc uses this; the other level
// lookups answer a level of 5 or more with zeros or null effects instead.
uint32_t Level(uint32_t level)
{
    return level < svcModeloCombate::kNiveles ? level : svcModeloCombate::kNiveles - 1;
}
} // namespace

// The array order ties level 0 to m_MultVsNovata and level 4 to m_MultVsElite, and EncodeCargas
// relies on the same order when it writes the record. A level past 4 gives 0.
float TCargasVsCuadro::ForLevel(uint32_t level) const
{
    const float values[] = {m_MultVsNovata, m_MultVsMedia, m_MultVsExperimentada, m_MultVsVeterana,
                            m_MultVsElite};
    return level < 5 ? values[level] : 0.0f;
}

// Keeps the points sorted by x, which Evaluate depends on. The <= places a point after those
// already there with the same x, so adding (10, 5) and then (10, 7) leaves 7 behind 5.
void CCurva::Add(float x, float y)
{
    auto at = m_Puntos.begin();
    while (at != m_Puntos.end() && at->first <= x)
        ++at;
    m_Puntos.insert(at, {x, y});
}

// Interpolates linearly between neighbouring points and holds the end values flat outside them; an
// empty curve gives 0. With points (0, 0) and (10, 5), x = 4 gives 0 + 5 * 4 / 10 = 2.
float CCurva::Evaluate(float x) const
{
    if (m_Puntos.empty())
        return 0.0f;
    if (m_Puntos.size() == 1 || x <= m_Puntos.front().first)
        return m_Puntos.front().second;
    if (x >= m_Puntos.back().first)
        return m_Puntos.back().second;
    size_t i = 1;
    // The checks above leave x strictly below the last point, so the scan stops inside the array.
    // Passing every point at or below x also makes x1 greater than x0, so the division below never
    // meets two points of equal x.
    while (m_Puntos[i].first <= x)
        ++i;
    const auto& [x0, y0] = m_Puntos[i - 1];
    const auto& [x1, y1] = m_Puntos[i];
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

TDescTropa svcModeloCombate::DefaultDesc()
{
    TDescTropa desc;
    desc.m_uValTropa = 100;
    // Forty soldiers share 4000 points of life, which is 100 for each.
    desc.m_uUnidades = 40;
    desc.m_VidaTotal = desc.m_VidaActual = 4000;
    desc.m_uResDis = desc.m_uResCar = desc.m_uResCue = 25;
    desc.m_fRngDet = 11000.0f;
    desc.m_fRngDis[0] = 3000.0f;
    desc.m_fRngDis[1] = 6000.0f;
    desc.m_fRngDis[2] = 9000.0f;
    desc.m_uPrecDis[0] = 80;
    desc.m_uPrecDis[1] = 70;
    desc.m_uPrecDis[2] = 60;
    desc.m_uPrecCue = desc.m_uPrecCar = 70;
    desc.m_fVelNor = 10.0f;
    desc.m_fVelForColumna = desc.m_fVelForLinea = desc.m_fVelForCuadro = 15.0f;
    desc.m_fVelCor = desc.m_fVelCar = 20.0f;
    desc.m_SepNormal = {130.0f, 130.0f};
    desc.m_SepExpandida = {240.0f, 240.0f};
    // Bits 0x40 and 0x80 are both set here, so a default descriptor passes the action checks of
    // the ranged and melee ratings.
    desc.m_uFlagsAccionesDisponiblesIniciales = desc.m_uFlagsAccionesDisponibles = 0xF6FDF;
    desc.m_uModDanDis = desc.m_uModDanCar = desc.m_uModDanCue = 50;
    desc.m_fGastoResistPorSegundo = desc.m_fGananciaResistPorSegundo = 1.0f;
    desc.m_fDuracionFatiga = 10.0f;
    desc.m_fPenalizacionMelee = -20.0f;
    return desc;
}

// Gives every class, level and column the same descriptor, so GetTroopDesc returns usable figures
// even before a file is read.
svcModeloCombate::svcModeloCombate()
{
    const TDescTropa desc = DefaultDesc();
    for (uint32_t level = 0; level < kNiveles; ++level)
    {
        for (TDescTropa& d : m_DescTropaInf[level])
            d = desc;
        for (TDescTropa& d : m_DescTropaCab[level])
            d = desc;
        for (TDescTropa& d : m_DescTropaArt[level])
            d = desc;
    }
}

// The order of the tests decides for a mask that mixes classes: infantry bits win over cavalry
// bits, and cavalry over artillery. For example 0x81 is class 0. A type of 0, or one with no known
// bit, also counts as infantry.
uint32_t svcModeloCombate::ClassOfType(uint32_t tipoTropa)
{
    if ((tipoTropa & 0x3Fu) != 0 || (tipoTropa & 0x3C0000u) != 0)
        return 0;
    if ((tipoTropa & 0xC00F80u) != 0)
        return 1;
    if ((tipoTropa & 0x3F000u) != 0)
        return 2;
    return 0;
}

// Matches the whole value, not single bits, so a combined mask such as 0x180 finds no column and
// takes its class's fallback. The result is always within the table of the class ClassOfType
// gives, which lets GetTroopDesc index without a check.
uint32_t svcModeloCombate::TypeColumn(uint32_t tipoTropa)
{
    switch (ClassOfType(tipoTropa))
    {
    case 1:
        for (uint32_t i = 0; i < kColumnasCab; ++i)
            if (kCavalryColumns[i] == tipoTropa)
                return i;
        return 0;
    case 2:
        for (uint32_t i = 0; i < kColumnasArt; ++i)
            if (kArtilleryColumns[i] == tipoTropa)
                return i;
        return 0;
    default:
        for (uint32_t i = 0; i < kColumnasInf; ++i)
            if (kInfantryColumns[i] == tipoTropa)
                return i;
        // Infantry falls back to the column of 0x1, not to column 0. Type 0 and the 0x3C0000 bits,
        // which count as infantry but have no column of their own, end up here.
        return 1;
    }
}

// The inverse of TypeColumn for single flags: class 2, column 3 gives 0x8000, and TypeColumn turns
// 0x8000 back into 3.
uint32_t svcModeloCombate::TypeFlagOfColumn(uint32_t clase, uint32_t column)
{
    switch (clase)
    {
    case 0:
        return column < kColumnasInf ? kInfantryColumns[column] : 0;
    case 1:
        return column < kColumnasCab ? kCavalryColumns[column] : 0;
    case 2:
        return column < kColumnasArt ? kArtilleryColumns[column] : 0;
    default:
        return 0;
    }
}

// Column 0 is kept for a state that matches none of the list, including combined states and the
// absent values 32 and 128. The others follow list order, so 64 is column 6 and 1024 is column 9,
// the last of kColumnasFormacion.
uint32_t svcModeloCombate::FormationColumnOfState(uint32_t estadoFormacion)
{
    constexpr uint32_t kStates[] = {1, 2, 4, 8, 16, 64, 256, 512, 1024};
    for (uint32_t i = 0; i < 9; ++i)
        if (kStates[i] == estadoFormacion)
            return i + 1;
    return 0;
}

// Returns the position of the single set bit: 0x8 gives 3, and 0x80000 gives 19, the last of the
// kTerrenos rows.
uint32_t svcModeloCombate::TerrainIndexOfFlag(uint32_t terrain)
{
    // The last test is zero only for a single bit, so a mix such as 0xC is turned away to row 0
    // along with 0, 1 and anything above 0x80000. This keeps every result a valid index for
    // GetTerrainModifiers.
    if (terrain < 0x2u || terrain > 0x80000u || (terrain & (terrain - 1)) != 0)
        return 0;
    uint32_t index = 0;
    while ((terrain >>= 1) != 0)
        ++index;
    return index;
}

const TDescTropa& svcModeloCombate::GetTroopDesc(uint32_t tipoTropa, uint32_t level) const
{
    const uint32_t column = TypeColumn(tipoTropa);
    const uint32_t l = Level(level);
    switch (ClassOfType(tipoTropa))
    {
    case 1:
        return m_DescTropaCab[l][column];
    case 2:
        return m_DescTropaArt[l][column];
    default:
        return m_DescTropaInf[l][column];
    }
}

const TModifTerreno& svcModeloCombate::GetTerrainModifiers(uint32_t terrain) const
{
    return m_ModifTerreno[TerrainIndexOfFlag(terrain)];
}

// An unknown formation state still reads the table, at column 0; the zero record is only for a
// rank or class out of range.
const TModifFormacion* svcModeloCombate::GetModifierRow(uint32_t estadoFormacion, uint32_t clase,
                                                        uint32_t rango) const
{
    if (rango >= kNiveles || clase > 1)
        return &kZeroFormation;
    const uint32_t column = FormationColumnOfState(estadoFormacion);
    return clase == 0 ? &m_ModifFormacionInf[rango][column] : &m_ModifFormacionCab[rango][column];
}

// The reference may point into a level's vector, so it must not be kept across ClearDamageRows or
// any change to that vector.
const TDescDanTropa& svcModeloCombate::GetDamageRow(uint32_t clase, uint32_t soldiers, uint32_t level) const
{
    if (clase > 1 || level >= kNiveles)
        return kZeroDamageRow;
    const std::vector<TDescDanTropa>& rows = clase == 0 ? m_DescDanTropaInf[level] : m_DescDanTropaCab[level];
    if (rows.empty())
        return kZeroDamageRow;
    // Takes the first fit rather than the closest, so rows have to run from many soldiers to few.
    // With rows for 40, 20 and 10, a troop of 25 gets the 20 row, and a troop of 5 fits none and
    // gets the last. Comparing in 64 bits keeps a negative m_Soldados from turning into a huge
    // unsigned number.
    for (const TDescDanTropa& row : rows)
        if (row.m_Soldados <= static_cast<int64_t>(soldiers))
            return row;
    return rows.back();
}

const TInfoDanArtilleria& svcModeloCombate::GetArtilleryInfo(uint32_t tipoTropa, uint32_t level) const
{
    const uint32_t column = TypeColumn(tipoTropa);
    if (level >= kNiveles || column >= m_InfoDanArtilleria[level].size())
        return kZeroArtillery;
    return m_InfoDanArtilleria[level][column];
}

// Bands count from 1 to 3; any other value does no damage.
uint32_t svcModeloCombate::GetArtilleryDamageByBand(uint32_t tipoTropa, uint32_t level, uint32_t band) const
{
    const TInfoDanArtilleria& info = GetArtilleryInfo(tipoTropa, level);
    switch (band)
    {
    case 1:
        return info.m_DamageRng1;
    case 2:
        return info.m_DamageRng2;
    case 3:
        return info.m_DamageRng3;
    default:
        return 0;
    }
}

uint32_t svcModeloCombate::GetArtilleryDamageAt(const game::svcDatosTropa& troop, float distance) const
{
    // Both limits are inclusive, and everything past the second is band 3 with no outer limit, so
    // checking that the target is in reach is left to the caller.
    const uint32_t band = distance <= troop.m_fRngDis1 ? 1 : distance <= troop.m_fRngDis2 ? 2 : 3;
    return GetArtilleryDamageByBand(troop.m_TipoTropa, troop.m_Rango, band);
}

float svcModeloCombate::GetArtilleryPrecisionVsBuilding(const game::svcDatosTropa& troop) const
{
    return GetArtilleryInfo(troop.m_TipoTropa, troop.m_Rango).m_PrecisionVsEdif;
}

float svcModeloCombate::GetChargeDistMin(uint32_t clase, uint32_t level) const
{
    // The table holds two classes only, so the class test also guards the index; artillery gets 0.
    return clase <= 1 && level < kNiveles ? m_CargasPropiedades[level][clase].m_DistMin : 0.0f;
}

float svcModeloCombate::GetChargeDistMax(uint32_t clase, uint32_t level) const
{
    return clase <= 1 && level < kNiveles ? m_CargasPropiedades[level][clase].m_DistMax : 0.0f;
}

// Drops the fraction and lets a negative range through; GetIndiceRapidez is the one that raises it
// to 0. The default 11000 gives 110.
int32_t svcModeloCombate::GetDetectionRangeShort(const TDescTropa& desc)
{
    return static_cast<int32_t>(desc.m_fRngDet * 0.01f);
}

uint32_t svcModeloCombate::GetTroopTypeIndex(uint32_t tipoTropa, uint32_t& clase) const
{
    clase = ClassOfType(tipoTropa);
    return TypeColumn(tipoTropa);
}

void svcModeloCombate::ClearDamageRows()
{
    for (uint32_t level = 0; level < kNiveles; ++level)
    {
        // Swapping with an empty temporary releases the memory, which clear() need not do.
        // GetDamageRow then answers with zeros for every level.
        std::vector<TDescDanTropa>().swap(m_DescDanTropaInf[level]);
        std::vector<TDescDanTropa>().swap(m_DescDanTropaCab[level]);
    }
}

// Compares the charger's soldiers with the square's soldiers times a multiplier from the table.
// The multiplier's sign has meaning of its own: below 0 the square cannot be broken, at 0 it
// always breaks, and only above 0 are soldiers counted.
bool svcModeloCombate::CanBreakSquare(const game::svcDatosTropa& square,
                                      const game::svcDatosTropa& charger) const
{
    // Any charger that is not class 0 uses the cavalry table and the cavalry charge properties.
    const bool infantry = charger.m_ClaseTropa == 0;
    const uint32_t chargerLevel = charger.m_Rango;
    // A level outside the tables has no multiplier to read, so the square counts as broken.
    if (chargerLevel >= kNiveles || square.m_Rango >= kNiveles)
        return true;
    const TCargasVsCuadro& row = infantry ? m_CargasVsCuadroInf[chargerLevel][square.m_Rango]
                                          : m_CargasVsCuadroCab[chargerLevel][square.m_Rango];
    const float m = row.ForLevel(chargerLevel);
    if (m < 0.0f)
        return false;
    if (m == 0.0f)
        return true;
    // The requirement is cut to a whole number: 25 soldiers at 1.25 make 31.25, so 31 chargers are
    // enough.
    auto required = static_cast<int64_t>(static_cast<float>(square.m_Unidades.size()) * m);
    // A square that is firing has its requirement scaled once more, and cut again: 31 at a factor
    // of 0.5 becomes 15. This needs a world to ask for the square's action; without one the first
    // figure stands.
    if (m_pWorld != nullptr && m_pWorld->GetStateAction(square) == game::kAccionAtaqueDistancia)
        required = static_cast<int64_t>(
            static_cast<float>(required) *
            m_CargasPropiedades[chargerLevel][infantry ? 0 : 1].m_MultNumUnidadesReq_AtaqueDist);
    return static_cast<int64_t>(charger.m_Unidades.size()) >= required;
}

namespace
{
/// Half away from zero, and 1 for a value that is not 0 but rounds to 0.
uint32_t ScaledRating(uint32_t value, uint32_t maximum)
{
    if (maximum == 0)
        return 0;
    // Works in double, so the product with 100 cannot overflow. A value of 45 against 200 is 22.5
    // and rates 23; 1 against 300 rounds to 0 and is lifted to 1 below.
    const auto rating =
        static_cast<uint32_t>(std::lround(static_cast<double>(value) * 100.0 / static_cast<double>(maximum)));
    return rating == 0 && value != 0 ? 1 : rating;
}

// Turns three percentages into one fraction, so 50, 50 and 50 give 0.5.
float AveragePrecision(const TDescTropa& desc, int64_t magnitude)
{
    const float precision =
        static_cast<float>(desc.m_uPrecDis[0] + desc.m_uPrecDis[1] + desc.m_uPrecDis[2]) * 0.01f / 3.0f;
    // A troop that does damage but has no precision at all counts as 10 percent, so its damage
    // still shows in the rating.
    return precision == 0.0f && magnitude != 0 ? 0.1f : precision;
}

// True for exactly the types ClassOfType puts in class 2, so both tests must change together.
bool IsArtilleryCode(uint32_t tipoTropa)
{
    return (tipoTropa & 0xFC0F80u) == 0 && (tipoTropa & 0x3Fu) == 0 && (tipoTropa & 0x3F000u) != 0;
}

/// A value at least 0 that fits the rating arithmetic.
uint32_t NonNegative(double value)
{
    // The limits come before the cast because converting a double outside the range of uint32_t is
    // undefined in C++. Fractions are dropped.
    return value <= 0.0 ? 0u : value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}
} // namespace

// The HUD passes the living troop, so its ratings follow losses; the battalion queries pass null
// and get the descriptor's m_uUnidades.
uint32_t svcModeloCombate::RatedSoldiers(const TDescTropa& desc, const game::svcDatosTropa* troop)
{
    return troop != nullptr ? static_cast<uint32_t>(troop->m_Unidades.size()) : desc.m_uUnidades;
}

// Adds the three resistances and cuts the scaled sum to a whole number, where ScaledRating would
// round. The default 25 + 25 + 25 against a maximum of 200 is 37.5 and rates 37.
uint32_t svcModeloCombate::RateArmour(const TDescTropa& desc) const
{
    if (m_MaxValArmadura == 0)
        return 0;
    const double sum = static_cast<double>(desc.m_uResDis) + desc.m_uResCar + desc.m_uResCue;
    return NonNegative(sum * static_cast<double>(100.0f / static_cast<float>(m_MaxValArmadura)));
}

// Multiplies the average of the three maximum damages by the sum of modifier and precision. With
// maxima 30, 20 and 10, a modifier of 50 and precisions of 50, the value is 20 * (0.5 + 0.5) = 20,
// which rates 50 against a maximum of 40.
uint32_t svcModeloCombate::RateRangedAttack(const TDescTropa& desc, uint32_t tipoTropa, uint32_t level,
                                            const game::svcDatosTropa* troop) const
{
    if ((desc.m_uFlagsAccionesDisponibles & 0x40u) == 0)
        return 0;
    if (IsArtilleryCode(tipoTropa))
        return RateArtillery(desc, tipoTropa, level);
    const uint32_t soldiers = RatedSoldiers(desc, troop);
    // Without this exit GetDamageRow could hand an empty troop its last row, and a troop with no
    // soldiers would get a rating.
    if (soldiers == 0)
        return 0;
    const TDescDanTropa& row = GetDamageRow(ClassOfType(tipoTropa), soldiers, level);
    // The sum is taken in 64 bits so three large maxima cannot overflow; the division drops the
    // remainder.
    const int64_t maximum =
        (static_cast<int64_t>(row.m_DisRng[0].m_Max) + row.m_DisRng[1].m_Max + row.m_DisRng[2].m_Max) / 3;
    const float factor = static_cast<float>(desc.m_uModDanDis) * 0.01f + AveragePrecision(desc, maximum);
    return ScaledRating(NonNegative(static_cast<double>(static_cast<float>(maximum) * factor)),
                        m_MaxValAtaqueADist);
}

// Uses the same formula as the ranged rating, but with the single m_Cue maximum instead of an
// average over three ranges. Artillery always rates 0 here.
uint32_t svcModeloCombate::RateMeleeAttack(const TDescTropa& desc, uint32_t tipoTropa, uint32_t level,
                                           const game::svcDatosTropa* troop) const
{
    if ((desc.m_uFlagsAccionesDisponibles & 0x80u) == 0 || IsArtilleryCode(tipoTropa))
        return 0;
    const uint32_t soldiers = RatedSoldiers(desc, troop);
    if (soldiers == 0)
        return 0;
    const int32_t maximum = GetDamageRow(ClassOfType(tipoTropa), soldiers, level).m_Cue.m_Max;
    float precision = static_cast<float>(desc.m_uPrecCue) * 0.01f;
    // The same 10 percent floor that AveragePrecision applies to ranged fire.
    if (precision == 0.0f && maximum != 0)
        precision = 0.1f;
    const float factor = static_cast<float>(desc.m_uModDanCue) * 0.01f + precision;
    return ScaledRating(NonNegative(static_cast<double>(static_cast<float>(maximum) * factor)),
                        m_MaxValAtaqueCAC);
}

// Differs from the other ranged rating: precision multiplies the damage directly, no modifier or
// soldier count enters, and the scale is a maximum of its own. Damages 300, 200 and 100 at
// precision 0.5 give 100, which rates 25 against 400. Fractions are dropped at both steps, so a
// small value can rate 0.
uint32_t svcModeloCombate::RateArtillery(const TDescTropa& desc, uint32_t tipoTropa, uint32_t level) const
{
    if (m_MaxValAtaqueADistArt == 0)
        return 0;
    const TInfoDanArtilleria& info = GetArtilleryInfo(tipoTropa, level);
    const int64_t damage =
        (static_cast<int64_t>(info.m_DamageRng1) + info.m_DamageRng2 + info.m_DamageRng3) / 3;
    const uint32_t value =
        NonNegative(static_cast<double>(AveragePrecision(desc, damage) * static_cast<float>(damage)));
    return NonNegative(static_cast<double>(value) *
                       static_cast<double>(100.0f / static_cast<float>(m_MaxValAtaqueADistArt)));
}

uint32_t svcModeloCombate::GetArmadura(const SBatallon& batallon) const
{
    return RateArmour(batallon.Atributos);
}

uint32_t svcModeloCombate::GetAtaqueCAC(const SBatallon& batallon) const
{
    return RateMeleeAttack(batallon.Atributos, batallon.TipoTropa, batallon.rango, nullptr);
}

uint32_t svcModeloCombate::GetAtaqueADist(const SBatallon& batallon) const
{
    return RateRangedAttack(batallon.Atributos, batallon.TipoTropa, batallon.rango, nullptr);
}

uint32_t svcModeloCombate::GetAlcance(const SBatallon& batallon)
{
    return GetIndiceRapidez(batallon.Atributos);
}

uint32_t svcModeloCombate::GetIndiceRapidez(const TDescTropa& desc)
{
    return static_cast<uint32_t>(std::max(GetDetectionRangeShort(desc), 0));
}

// Writes all four entries, so the caller must pass room for four floats. Attributes and type come
// from the battalion, while the troop supplies only the soldier count.
void svcModeloCombate::GetHudValues(const SBatallon& batallon, const CTropaBase& tropa, float values[4]) const
{
    const TDescTropa& desc = batallon.Atributos;
    const game::svcDatosTropa& troop = tropa.m_svcDatosTropa;
    values[0] = static_cast<float>(RateArmour(desc));
    values[1] = static_cast<float>(RateMeleeAttack(desc, batallon.TipoTropa, batallon.rango, &troop));
    values[2] = static_cast<float>(RateRangedAttack(desc, batallon.TipoTropa, batallon.rango, &troop));
    values[3] = static_cast<float>(GetDetectionRangeShort(desc));
}

bool svcModeloCombate::TestFormationGround(const game::TPosMundo& position, uint32_t kind) const
{
    // Must come before the sector is read below, since a position outside every sector carries a
    // null pointer.
    if (position.sec == nullptr)
        return true;
    // The kind is tested as a mask against the first word of barred actions, so one shared bit is
    // enough to refuse the ground.
    return (GetTerrainModifiers(position.sec->terrain).m_AccionesNoDisponibles[0] & kind) == 0;
}

#include "platform/Safeguards.h"
