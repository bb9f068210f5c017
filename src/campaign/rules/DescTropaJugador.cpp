// A player's troop figures: the combat model's descriptor with the action flags and bonuses the player's
// military technologies grant, or the attack multiplier of a quest reward.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/state/records/UnitRecords.h"
#include "app/services/DescTropaSource.h"
#include "campaign/diplomacy/GestorQuests.h"

#include <cstdint>

namespace
{
// The troop type is a set of bits and these masks sort it into branches without overlap. Bit 6,
// 0x40, lies in none of them, so a type with that bit alone gets no bonus tied to a branch.
constexpr uint32_t kInfanteria = 0x3f;
constexpr uint32_t kCaballeria = 0xf80 | 0xc00000;
constexpr uint32_t kArtilleria = 0x3f000;
constexpr uint32_t kAccionOficiales = 0x2;
constexpr uint32_t kAccionInfanteriaAvanzada = 0x10;

/// A percentage as bonus points: p x 0.01 x 100 in double from the single-precision 0.01, truncated, so a
/// whole percentage gives one point less; nothing for what is not a positive number.
uint32_t Puntos(float fPorcentaje)
{
    // For 25 the product is just under 25 and is cut to 24, while 12.5 gives 12. The
    // single-precision 0.01 lies slightly below one hundredth, and widening it to double keeps
    // that difference. Using a double 0.01 would change the figures.
    const double dPuntos = static_cast<double>(fPorcentaje) * static_cast<double>(0.01f) * 100.0;
    // Written as a negated comparison so that NaN also ends here, since every comparison with NaN
    // is false.
    if (!(dPuntos > 0.0))
        return 0;
    // Converting a value too large for the target type is undefined in C++, so it is capped first.
    return dPuntos >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(dPuntos);
}

/// A rule value taken as a plain number of points.
uint32_t PuntosLlanos(float fValor)
{
    if (!(fValor > 0.0f))
        return 0;
    // In single precision this limit rounds up to 2^32, so every value below it fits the integer.
    return fValor >= 4294967295.0f ? UINT32_MAX : static_cast<uint32_t>(fValor);
}
} // namespace

// Starts from the actions the type has at the outset, adds those of the technologies and finally
// masks the sum with what the type can do at all. With initial 0x1, available 0x11 and both
// technologies, 0x1 | 0x2 | 0x10 = 0x13 is cut to 0x11: the officers' action is lost because the
// type does not allow it.
uint32_t CEvaluadorReglas::GetAccionesDisponibles(uint32_t uTipoTropa, uint32_t uRango,
                                                  uint32_t uIDJugador) const
{
    if (m_Servicios.pModeloCombate == nullptr)
        return 0;
    const TDescTropa& desc = m_Servicios.pModeloCombate->GetTroopDesc(uTipoTropa, uRango);
    uint32_t uAcciones = desc.m_uFlagsAccionesDisponiblesIniciales;
    if (TieneTecnologiaJugador(uIDJugador, "INSTRUCCION_OFICIALES"))
        uAcciones |= kAccionOficiales;
    if (TieneTecnologiaJugador(uIDJugador, "INFANTERIA_AVANZADA"))
        uAcciones |= kAccionInfanteriaAvanzada;
    return uAcciones & desc.m_uFlagsAccionesDisponibles;
}

TDescTropa CEvaluadorReglas::GetDescTropaJugador(uint32_t uIDJugador, uint32_t uTipoTropa,
                                                 uint32_t uRango) const
{
    if (m_Servicios.pModeloCombate == nullptr)
        return {};
    // Taken by value, so the bonuses change this player's copy and not the combat model's
    // descriptor.
    TDescTropa desc = m_Servicios.pModeloCombate->GetTroopDesc(uTipoTropa, uRango);
    desc.m_uFlagsAccionesDisponibles = GetAccionesDisponibles(uTipoTropa, uRango, uIDJugador);
    const bool bInfanteria = (uTipoTropa & kInfanteria) != 0;
    const bool bCaballeria = (uTipoTropa & kCaballeria) != 0;
    const bool bArtilleria = (uTipoTropa & kArtilleria) != 0;
    // Null when the player lacks the technology or the rule is missing, so each block below needs
    // a single test for both.
    const auto Regla = [this, uIDJugador](const char* pszClave) -> const TReglaTecnologia* {
        return TieneTecnologiaJugador(uIDJugador, pszClave) ? GetReglaTecnologia(StrHandle(pszClave))
                                                            : nullptr;
    };

    if (const TReglaTecnologia* pRegla = Regla("MANIOBRAS_MILITARES");
        pRegla != nullptr && (bInfanteria || bCaballeria))
    {
        desc.m_uResCue += Puntos(pRegla->maniobrasMilitares.fPorcentajeMejoraResCuerpoCuerpo);
        desc.m_uModDanDis += Puntos(pRegla->maniobrasMilitares.fPorcentajeMejoraDanyoDistFusiles);
    }
    if (const TReglaTecnologia* pRegla = Regla("INSTRUCCION_OFICIALES"); pRegla != nullptr && bCaballeria)
        desc.m_uModDanCar += Puntos(pRegla->instruccionOficiales.fPorcentajeMejoraDanyoCarga);
    if (const TReglaTecnologia* pRegla = Regla("MANIOBRAS_NACIONALES"); pRegla != nullptr && bArtilleria)
    {
        const uint32_t uArea = Puntos(pRegla->maniobrasNacionales.fPorcentajeMejoraAreaDanyoArtilleria);
        // The area percentage is added to every entry of the distance precision.
        for (uint32_t& uPrecision : desc.m_uPrecDis)
            uPrecision += uArea;
        // Taken as plain points, so 10 gives 10 here, where Puntos would give 9. The same amount
        // goes to all three resistances.
        const uint32_t uResistencia =
            PuntosLlanos(pRegla->maniobrasNacionales.fPorcentajeMejoraResistenciaArtilleria);
        desc.m_uResDis += uResistencia;
        desc.m_uResCar += uResistencia;
        desc.m_uResCue += uResistencia;
    }
    if (const TReglaTecnologia* pRegla = Regla("ALTO_MANDO"); pRegla != nullptr)
    {
        // Infantry is tested first and excludes the other branch; artillery gets nothing from this
        // technology.
        if (bInfanteria)
            desc.m_uModDanCue += Puntos(pRegla->altoMando.fPorcentajeMejoraDanyoCuerpoCuerpo);
        else if (bCaballeria)
            desc.m_uModDanCar += Puntos(pRegla->altoMando.fPorcentajeMejoraDanyoCarga);
    }

    const uint32_t uMultiplicador =
        m_svcGestorQuests != nullptr ? m_svcGestorQuests->GetMultiplicadorAtaque(uIDJugador) : 0;
    // Has to come last, because it replaces the three damage bonuses instead of adding to them.
    // With a multiplier of 50 each becomes 49, whatever the technologies gave; resistances,
    // precision and actions keep their values.
    if (uMultiplicador > 0)
    {
        const uint32_t uPuntos = Puntos(static_cast<float>(uMultiplicador));
        desc.m_uModDanDis = desc.m_uModDanCar = desc.m_uModDanCue = uPuntos;
    }
    return desc;
}

#include "platform/Safeguards.h"
