// The land battle's constants read from the battle data files.
#include "battle/troops/data/DatosBatalla.h"

#include "app/builtins/BattleEffects.h"
#include "core/procs/MemberSerialiser.h"
#include "core/sb/SBNode.h"

#include <string>

namespace
{
constexpr const char* kClassKeys[kNumClasesTropa] = {"INFANTERIA", "CABALLERIA", "ARTILLERIA"};

/// The terrain's key in the battle data files: its kind name without the "TT_" prefix.
std::string TerrainKey(uint32_t index)
{
    std::string_view name = game::TerrainKindName(index);
    if (name.starts_with("TT_"))
        name.remove_prefix(3);
    return std::string(name);
}

/// The child under the key when it has the kind asked for; empty otherwise, so that its getters give their
/// defaults.
CSBNode Child(const CSBNode& node, const char* key, uint32_t kind)
{
    CSBNode child = node.GetChild(key);
    if (child.IsEmpty() || child.GetData()->uKind != kind)
        return CSBNode();
    return child;
}

CSBNode Block(const CSBNode& node, const char* key)
{
    return Child(node, key, SB_KIND_BLOCK);
}

float ReadFloat(const CSBNode& node, const char* key, float fallback)
{
    return Child(node, key, SB_KIND_KEYED_NUMBER).GetFloat(fallback);
}

const char* ReadText(const CSBNode& node, const char* key, const char* fallback)
{
    return Child(node, key, SB_KIND_KEYED_TEXT).GetText(fallback);
}

/// The value or section from the scenario file when it has it with the kind asked for, else the default
/// file's.
CSBNode PickChild(const CSBNode& scenario, const CSBNode& defaults, const char* key, uint32_t kind)
{
    const CSBNode own = Child(scenario, key, kind);
    return own.IsEmpty() ? Child(defaults, key, kind) : own;
}

/// The nested section from the scenario file when it has both keys, else from the default file.
CSBNode PickSection(const CSBNode& scenario, const CSBNode& defaults, const char* key, const char* inner)
{
    const CSBNode own = Block(Block(scenario, key), inner);
    return own.IsEmpty() ? Block(Block(defaults, key), inner) : own;
}

/// The effect named by the text, or the fallback for a name not in the table.
uint32_t EffectIndex(const char* name, uint32_t fallback)
{
    const int32_t index = FindBattleEffect(name);
    return index < 0 ? fallback : static_cast<uint32_t>(index);
}

void ReadMoveEffects(const CSBNode& section, uint32_t (&effects)[kNumClasesTropa][game::kTerrainKindCount])
{
    for (uint32_t c = 0; c < kNumClasesTropa; ++c)
    {
        const CSBNode byClass = Block(section, kClassKeys[c]);
        for (uint32_t t = 0; t < game::kTerrainKindCount; ++t)
            effects[c][t] =
                EffectIndex(ReadText(byClass, TerrainKey(t).c_str(), "HumoCorrer"), kEfectoHumoCorrer);
    }
}
} // namespace

void svcDatosBatalla::SHumo::Serialize()
{
    SerializeFloat("m_fFreq", &m_fFreq);
    SerializeFloat("m_fSize", &m_fSize);
}

void svcDatosBatalla::SHumoTerreno::Serialize()
{
    SHumo::Serialize();
    SerializeUInt("m_tt", &m_tt);
}

void svcDatosBatalla::SHumoTropa::Serialize()
{
    SHumo::Serialize();
    SerializeUInt("m_ct", &m_ct);
}

void svcDatosBatalla::Serialize()
{
    DescribeClass(
        "svcDatosBatalla", kArchiveCategoryBattle,
        [this] { SerializeStrHandleArray20("m_TexImpactoArt", &m_TexImpactoArt); });
}

bool svcDatosBatalla::Load(const char* defaultFile, const char* scenarioFolder)
{
    CSBNode defaults;
    if (defaultFile == nullptr || !defaults.LoadFile(StrHandle(defaultFile)))
        return false;
    // Scenario names that would leave the data tree find no file and fall back to the defaults.
    CSBNode scenario;
    if (scenarioFolder == nullptr ||
        !scenario.LoadFile(StrHandle(std::string(scenarioFolder) + "DatosBatalla.sb")))
        scenario = CSBNode();

    m_FactorVelocidadDestruccion =
        PickChild(scenario, defaults, "FACTOR_VELOCIDAD_DESTRUCCION", SB_KIND_KEYED_NUMBER).GetFloat(1.0f);

    const CSBNode formations = Block(defaults, "DATOS_FORMACIONES");
    if (!formations.IsEmpty())
    {
        m_CaosFormacionInfX = ReadFloat(formations, "CAOS_FORMACION_INFANTERIA_X", 0.0f);
        m_CaosFormacionInfY = ReadFloat(formations, "CAOS_FORMACION_INFANTERIA_Y", 0.0f);
        m_CaosFormacionCabX = ReadFloat(formations, "CAOS_FORMACION_CABALLERIA_X", 0.0f);
        m_CaosFormacionCabY = ReadFloat(formations, "CAOS_FORMACION_CABALLERIA_Y", 0.0f);
        m_CaosFormacionCuadroX = ReadFloat(formations, "CAOS_FORMACION_CUADRO_X", 0.0f);
        m_CaosFormacionCuadroY = ReadFloat(formations, "CAOS_FORMACION_CUADRO_Y", 0.0f);
    }

    const CSBNode troops = PickSection(scenario, defaults, "PARTICULAS_MOVER_UNIDADES", "TROPAS");
    for (uint32_t c = 0; c < kNumClasesTropa; ++c)
    {
        const CSBNode entry = Block(troops, kClassKeys[c]);
        m_HumoTropa[c].m_ct = c;
        m_HumoTropa[c].m_fFreq = ReadFloat(entry, "FRECUENCIA", 0.0f);
        m_HumoTropa[c].m_fSize = ReadFloat(entry, "ESCALA_TAMANO", 0.0f);
    }

    const CSBNode terrains = PickSection(scenario, defaults, "PARTICULAS_MOVER_UNIDADES", "TERRENOS");
    for (uint32_t t = 0; t < game::kTerrainKindCount; ++t)
    {
        const CSBNode entry = Block(terrains, TerrainKey(t).c_str());
        m_HumoTerreno[t].m_tt = 1u << t;
        m_HumoTerreno[t].m_fFreq = ReadFloat(entry, "ESCALA_FRECUENCIA", 0.0f);
        m_HumoTerreno[t].m_fSize = ReadFloat(entry, "ESCALA_TAMANO", 0.0f);
    }

    ReadMoveEffects(PickSection(scenario, defaults, "PARTICULAS_MOVER_UNIDADES", "EFECTOS"), m_Effects);
    ReadMoveEffects(PickSection(scenario, defaults, "PARTICULAS_MOVER_UNIDADES", "EFECTOS_CORRIENDO"),
                    m_EffectsCorrer);

    const CSBNode textures = PickChild(scenario, defaults, "TEXTURAS_IMPACTOS_ARTILLERIA", SB_KIND_BLOCK);
    const CSBNode impacts = PickChild(scenario, defaults, "EFECTOS_IMPACTOS_ARTILLERIA", SB_KIND_BLOCK);
    for (uint32_t t = 0; t < game::kTerrainKindCount; ++t)
    {
        const std::string key = TerrainKey(t);
        m_TexImpactoArt[t] = StrHandle(ReadText(textures, key.c_str(), ""));
        m_EfectoImpactoArt[t] = EffectIndex(ReadText(impacts, key.c_str(), "Ninguno"), kEfectoNinguno);
    }

    m_DatosTrayectoriaArt.m_NumRebotes =
        Child(defaults, "NUM_REBOTES_ARTILLERIA", SB_KIND_KEYED_NUMBER).GetInt(3);
    m_DatosTrayectoriaArt.m_ReboteAbsorcionSuelo =
        ReadFloat(defaults, "ABSORCION_SUELO_REBOTE_ARTILLERIA", 0.75f);
    m_DatosTrayectoriaArt.m_RadioMatanzaBalaRasa = ReadFloat(defaults, "RADIO_MATANZA_BALA_RASA", 1.5f);

    // The melee and charge effects come from one file as a whole: the scenario's when it loaded.
    const CSBNode& effectsFile = scenario.IsEmpty() ? defaults : scenario;
    const CSBNode melee = Child(effectsFile, "EFECTO_MELEE", SB_KIND_KEYED_TEXT);
    if (!melee.IsEmpty())
        m_EfectoMelee = melee.GetValueHandle(m_EfectoMelee);
    const CSBNode charge = Child(effectsFile, "EFECTO_CARGA", SB_KIND_KEYED_TEXT);
    if (!charge.IsEmpty())
        m_EfectoCarga = charge.GetValueHandle(m_EfectoCarga);
    return true;
}

namespace
{
/// The tables' column of the terrain bits, or -1.
int32_t TerrainColumn(uint32_t terrainBits)
{
    const int32_t column = game::TerrainKindIndex(terrainBits);
    return column >= 0 && column < static_cast<int32_t>(game::kTerrainKindCount) ? column : -1;
}
} // namespace

uint32_t svcDatosBatalla::GetMoveEffect(int32_t troopClass, uint32_t terrainBits, bool running) const
{
    const int32_t column = TerrainColumn(terrainBits);
    if (troopClass < 0 || troopClass >= static_cast<int32_t>(kNumClasesTropa) || column < 0)
        return kEfectoHumoCorrer;
    const auto row = static_cast<size_t>(troopClass);
    const auto col = static_cast<size_t>(column);
    return running ? m_EffectsCorrer[row][col] : m_Effects[row][col];
}

StrHandle svcDatosBatalla::GetImpactTexture(uint32_t terrainBits) const
{
    const int32_t column = TerrainColumn(terrainBits);
    return column < 0 ? StrHandle("") : m_TexImpactoArt[static_cast<size_t>(column)];
}

#include "platform/Safeguards.h"
