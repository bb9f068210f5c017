// Experience and ranks of battalions, ships and commanders, the experience a battle gives and the rank a
// new unit starts with.
#include "campaign/rules/EvaluadorReglas.h"

#include <cstdint>

namespace
{
// Ranks run from 0 to 4, one for each threshold in TExpOfRangos, so a further rank needs a
// threshold, a case in ExpRango and a step in Rango as well.
constexpr uint32_t kRangoMaximo = 4;
// Commander types are single bits, not consecutive numbers, and are compared whole: a value with
// two of these bits set matches none of them.
constexpr uint32_t kTeniente = 0x40000;
constexpr uint32_t kCapitan = 0x80000;
constexpr uint32_t kGeneral = 0x100000;
constexpr uint32_t kMariscal = 0x200000;

// Thresholds are tested from the lowest up, so they must ascend for the result to make sense.
// Reaching a threshold exactly is enough: with Medio at 100 and Experimentado at 300, 99 gives
// rank 0, 100 and 299 give 1, and 300 gives 2. The Novato threshold is not consulted, since
// anything under Medio is already rank 0.
uint32_t Rango(const TExpOfRangos& rangos, uint32_t uExperiencia)
{
    if (uExperiencia < rangos.uExpReqOfMedio)
        return 0;
    if (uExperiencia < rangos.uExpReqOfExperimentado)
        return 1;
    if (uExperiencia < rangos.uExpReqOfVeterano)
        return 2;
    if (uExperiencia < rangos.uExpReqOfElite)
        return 3;
    return kRangoMaximo;
}

// The reverse of Rango: the experience at which a rank starts. A rank above 4 gives 0.
uint32_t ExpRango(const TExpOfRangos& rangos, uint32_t uRango)
{
    switch (uRango)
    {
    case 0:
        return rangos.uExpReqOfNovato;
    case 1:
        return rangos.uExpReqOfMedio;
    case 2:
        return rangos.uExpReqOfExperimentado;
    case 3:
        return rangos.uExpReqOfVeterano;
    case 4:
        return rangos.uExpReqOfElite;
    default:
        return 0;
    }
}

// At the top rank there is no further threshold and the result is 0, which Progreso reads as a
// completed span.
uint32_t ExpSiguienteRango(const TExpOfRangos& rangos, uint32_t uRango)
{
    return uRango < kRangoMaximo ? ExpRango(rangos, uRango + 1) : 0;
}

// Climbs one rank at most per call, however far the experience reaches: a unit of rank 1 whose
// total is enough for rank 4 returns 2. A total that only supports a lower rank leaves the present
// one, so this never demotes.
uint32_t SubirRango(const TExpOfRangos& rangos, uint32_t uRango, uint32_t uExperiencia, uint32_t uIncremento)
{
    // Experience past the counter's end stays at its end rather than wrapping to a low rank.
    const uint32_t uTotal = uIncremento > UINT32_MAX - uExperiencia ? UINT32_MAX : uExperiencia + uIncremento;
    const int32_t iNuevo = static_cast<int32_t>(Rango(rangos, uTotal));
    if (iNuevo <= static_cast<int32_t>(uRango))
        return uRango;
    return CEvaluadorReglas::GetRangoSiguiente(uRango);
}

// Flight is settled before the difficulty is looked at, so it earns the same amount whatever the
// difficulty. A difficulty other than 0, 1 or 2 earns nothing.
uint32_t IncExp(const TIncExpCombates& inc, uint32_t uDificultad, bool bHuida)
{
    if (bHuida)
        return inc.uIncExpHuida;
    switch (uDificultad)
    {
    case 0:
        return inc.uIncExpVictoriaFacil;
    case 1:
        return inc.uIncExpVictoriaMedia;
    case 2:
        return inc.uIncExpVictoriaDificil;
    default:
        return 0;
    }
}

/// (experience - base) / (next - base), the differences taken signed so that experience below the base
/// gives a negative share instead of a wrapped one; a span that is not positive counts as complete.
float Progreso(uint32_t uExperiencia, uint32_t uBase, uint32_t uSiguiente)
{
    // Both values are widened before subtracting; in 32 unsigned bits 100 - 200 would give
    // 4294967196 and pass as a huge span.
    const int64_t iSpan = static_cast<int64_t>(uSiguiente) - static_cast<int64_t>(uBase);
    // This also keeps the division below from dividing by zero.
    if (iSpan <= 0)
        return 1.0f;
    // The share is not clamped. With base 100 and next 300, experience 150 gives 50 / 200 = 0.25,
    // 400 gives 1.5 and 50 gives -0.25.
    return static_cast<float>(static_cast<int64_t>(uExperiencia) - static_cast<int64_t>(uBase)) /
           static_cast<float>(iSpan);
}

// With thresholds 100, 300 and 600 for ranks 1 to 3, a unit of rank 3 with experience 150 steps
// down to rank 1 and gets (150 - 100) / (300 - 100) = 0.25.
float ProgresoRango(const TExpOfRangos& rangos, uint32_t uExperiencia, uint32_t uRango)
{
    if (uRango == kRangoMaximo)
        return 1.0f;
    // A rank the experience does not reach measures from the rank it does.
    while (uRango >= 1 && uRango <= 3 && uExperiencia < ExpRango(rangos, uRango))
        --uRango;
    // Rank 0 measures from zero experience, not from the Novato threshold that ExpRango would
    // return for it.
    const uint32_t uBase = uRango == 0 ? 0 : ExpRango(rangos, uRango);
    return Progreso(uExperiencia, uBase, ExpSiguienteRango(rangos, uRango));
}
} // namespace

uint32_t CEvaluadorReglas::GetRangoBatallon(uint32_t uExperiencia) const
{
    return Rango(m_ReglasResBatalla.expOfRangosBatallonesTerrestres, uExperiencia);
}

uint32_t CEvaluadorReglas::GetRangoBarco(uint32_t uExperiencia) const
{
    return Rango(m_ReglasResBatalla.expOfRangosBatallonesMar, uExperiencia);
}

// The rank comes straight from the experience, so unlike SubirRangoBatallon it can lie several
// steps from the rank a battalion had before.
uint32_t CEvaluadorReglas::GetRangoBatallonFusion(uint32_t uExperiencia) const
{
    return GetRangoBatallon(uExperiencia);
}

uint32_t CEvaluadorReglas::GetExpRangoBatallon(uint32_t uRango) const
{
    return ExpRango(m_ReglasResBatalla.expOfRangosBatallonesTerrestres, uRango);
}

uint32_t CEvaluadorReglas::GetExpRangoBarco(uint32_t uRango) const
{
    return ExpRango(m_ReglasResBatalla.expOfRangosBatallonesMar, uRango);
}

uint32_t CEvaluadorReglas::GetExpSiguienteRangoBatallon(uint32_t uRango) const
{
    return ExpSiguienteRango(m_ReglasResBatalla.expOfRangosBatallonesTerrestres, uRango);
}

uint32_t CEvaluadorReglas::GetExpSiguienteRangoBarco(uint32_t uRango) const
{
    return ExpSiguienteRango(m_ReglasResBatalla.expOfRangosBatallonesMar, uRango);
}

// kMariscal has no case of its own: it is the top type and shares the 0 of unknown types.
uint32_t CEvaluadorReglas::GetExpSiguienteRangoMando(uint32_t uTipoMando) const
{
    const TExpOfMandos& mandos = m_ReglasResBatalla.expOfRangosMandos;
    switch (uTipoMando)
    {
    case kTeniente:
        return mandos.uExpReqOfCapitan;
    case kCapitan:
        return mandos.uExpReqOfGeneral;
    case kGeneral:
        return mandos.uExpReqOfMariscal;
    default:
        return 0;
    }
}

// Stops at the top: 3 gives 4, and 4 or more comes back unchanged.
uint32_t CEvaluadorReglas::GetRangoSiguiente(uint32_t uRango)
{
    return uRango < kRangoMaximo ? uRango + 1 : uRango;
}

uint32_t CEvaluadorReglas::SubirRangoBatallon(uint32_t uRango, uint32_t uExperiencia,
                                              uint32_t uIncremento) const
{
    return SubirRango(m_ReglasResBatalla.expOfRangosBatallonesTerrestres, uRango, uExperiencia, uIncremento);
}

uint32_t CEvaluadorReglas::SubirRangoBarco(uint32_t uRango, uint32_t uExperiencia, uint32_t uIncremento) const
{
    return SubirRango(m_ReglasResBatalla.expOfRangosBatallonesMar, uRango, uExperiencia, uIncremento);
}

uint32_t CEvaluadorReglas::GetIncExpBatallon(uint32_t uDificultad, bool bHuida) const
{
    return IncExp(m_ReglasResBatalla.incExpCombatesTierra, uDificultad, bHuida);
}

uint32_t CEvaluadorReglas::GetIncExpBarco(uint32_t uDificultad, bool bHuida) const
{
    return IncExp(m_ReglasResBatalla.incExpCombatesMar, uDificultad, bHuida);
}

float CEvaluadorReglas::GetProgresoRangoBatallon(uint32_t uExperiencia, uint32_t uRango) const
{
    return ProgresoRango(m_ReglasResBatalla.expOfRangosBatallonesTerrestres, uExperiencia, uRango);
}

float CEvaluadorReglas::GetProgresoRangoBarco(uint32_t uExperiencia, uint32_t uRango) const
{
    return ProgresoRango(m_ReglasResBatalla.expOfRangosBatallonesMar, uExperiencia, uRango);
}

// Like ProgresoRango, but over commander types: one whose experience falls short of its type is
// measured from the type it does reach. With Capitan at 200 and General at 500, a kGeneral with
// 300 counts as kCapitan and gets (300 - 200) / (500 - 200), about 0.33.
float CEvaluadorReglas::GetProgresoRangoMando(uint32_t uExperiencia, uint32_t uTipoMando) const
{
    if (uTipoMando == kMariscal)
        return 1.0f;
    const TExpOfMandos& mandos = m_ReglasResBatalla.expOfRangosMandos;
    uint32_t uBase = 0;
    // General has to be tested before Capitan, because a general short of experience is turned
    // into a captain here and the next test must then check that threshold too and replace uBase.
    if (uTipoMando == kGeneral)
    {
        uBase = mandos.uExpReqOfGeneral;
        if (uExperiencia < uBase)
            uTipoMando = kCapitan;
    }
    if (uTipoMando == kCapitan)
    {
        uBase = mandos.uExpReqOfCapitan;
        if (uExperiencia < uBase)
        {
            // A lieutenant has no threshold of its own, so its progress starts at zero.
            uTipoMando = kTeniente;
            uBase = 0;
        }
    }
    else if (uTipoMando != kGeneral)
        uBase = 0;
    // A type that is no commander rank has no next threshold, so its span is not positive.
    return Progreso(uExperiencia, uBase, GetExpSiguienteRangoMando(uTipoMando));
}

// The better building is asked for first, so a province with both gives 2 rather than 1.
uint32_t CEvaluadorReglas::GetRangoInicialBatallon(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    if (TieneConstruccionJugador(uIDJugador, "CAMPO_TIRO", uIDProvincia))
        return 2;
    if (TieneConstruccionJugador(uIDJugador, "CAMPO_ENTRENAMIENTO", uIDProvincia))
        return 1;
    return 0;
}

uint32_t CEvaluadorReglas::GetRangoInicialBarco(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    return TieneConstruccionJugador(uIDJugador, "ESCUELA_ARMADA", uIDProvincia) ? 1 : 0;
}

#include "platform/Safeguards.h"
