// The animal's record read from its species' definition block.
#include "battle/mode/scenario/DatosCriatura.h"

#include "battle/movement/navigation/TerrainKinds.h"
#include "core/runtime/Random.h"
#include "core/sb/SBNode.h"

#include <cstring>

namespace game
{
namespace
{
/// A four-character code from a text of exactly four characters; false otherwise.
bool ReadFourCC(const CSBNode& node, uint32_t& out)
{
    const char* pszText = node.GetText(nullptr);
    // On failure the output stays untouched, so a caller that ignores the result keeps the value
    // it already had. The length is checked first because exactly four characters are read below.
    if (pszText == nullptr || std::strlen(pszText) != 4)
        return false;
    // FourCC accepts only a reference to an array of five characters, so the text is copied into
    // one with its terminator.
    const char code[5] = {pszText[0], pszText[1], pszText[2], pszText[3], 0};
    out = FourCC(code);
    return true;
}

void ReadInt(const CSBNode& block, const char* key, int32_t& value)
{
    // The current value is passed as the fallback, which is how a missing key keeps the member's
    // default.
    value = block.GetChild(key).GetInt(value);
}

void ReadFloat(const CSBNode& block, const char* key, float& value)
{
    value = block.GetChild(key).GetFloat(value);
}
} // namespace

void svcDatosCriatura::ReadDefinition(const CSBNode& species)
{
    ReadFourCC(species.GetChild("ESPECIE"), m_uEspecie);
    const CSBNode behaviour = species.GetChild("COMPORTAMIENTO");
    ReadInt(behaviour, "INC_HAMBRE", m_iIncHambre);
    ReadInt(behaviour, "DEC_HAMBRE", m_iDecHambre);
    ReadInt(behaviour, "INC_SED", m_iIncSed);
    ReadInt(behaviour, "DEC_SED", m_iDecSed);
    ReadInt(behaviour, "INC_CANSANCIO", m_iIncCansancio);
    ReadInt(behaviour, "DEC_CANSANCIO", m_iDecCansancio);
    ReadInt(behaviour, "ACTIVIDAD", m_iActividad);
    ReadFloat(behaviour, "DIST_VISTA", m_fDistVista);
    ReadFloat(behaviour, "DIST_MIEDO", m_fDistMiedo);
    ReadFloat(behaviour, "DIST_HUIR", m_fDistHuir);
    ReadFloat(behaviour, "VELOCIDAD_ANDAR", m_fVelocidadAndar);
    ReadFloat(behaviour, "VELOCIDAD_CORRER", m_fVelocidadCorrer);
    m_bManada = behaviour.GetChild("MANADAS").GetBool(m_bManada);
    m_bCarronero = behaviour.GetChild("CARRONERO").GetBool(m_bCarronero);
    uint32_t code = 0;
    if (ReadFourCC(behaviour.GetChild("TERRENOS_PREFERIDOS"), code))
    {
        // A code matching none of these four leaves the preference at its default of 2.
        if (code == FourCC("STND"))
            m_iTerrenosPreferidos = 0;
        else if (code == FourCC("FRIO"))
            m_iTerrenosPreferidos = 1;
        else if (code == FourCC("TMPL"))
            m_iTerrenosPreferidos = 2;
        else if (code == FourCC("ARID"))
            m_iTerrenosPreferidos = 3;
    }
    // The result must be tested before the code: after a failed read it still holds what the
    // previous key left there. Any other code keeps the default terrain flags.
    if (ReadFourCC(behaviour.GetChild("TERRENOS_TRANSITABLES"), code) && code == FourCC("TERR"))
        m_uFlagsTipoTerreno = MASK_INFANTRY_CAVALRY;
    // Drawn afresh on each call, so reading the definition again discards the needs reached so
    // far.
    m_iHambre = RandomRange(0, 100);
    m_iSed = RandomRange(0, 100);
    m_iCansancio = RandomRange(0, 100);
}
} // namespace game

#include "platform/Safeguards.h"
