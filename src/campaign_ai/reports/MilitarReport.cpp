// CAIGestion_MilitarReport: life cycle, update and the getters, which answer 0.0 for absent keys.
#include "campaign_ai/reports/MilitarReport.h"

#include <algorithm>

namespace
{
template <class TMapa> float Buscar(const TMapa& mapa, uint32_t uID)
{
    const auto it = mapa.find(uID);
    return it != mapa.end() ? it->second : 0.0f;
}
} // namespace

// Stores the minister and raises the flag before the first Update, which puts the record at its
// defaults. It returns the flag it has just set, so the answer is true.
bool CAIGestion_MilitarReport::Init(CAIGestion_Minister* pMinistro)
{
    m_pMinistro = pMinistro;
    m_bInit = true;
    Update(true);
    return m_bInit;
}

// Replaces the whole record with a default one, whatever the argument. The keyed getters then
// answer 0.0 until Calcular fills the maps again.
bool CAIGestion_MilitarReport::Update(bool /*bCompleto*/)
{
    m_Data = TAIGestionMilitarReport();
    return true;
}

float CAIGestion_MilitarReport::GetPreferenciaBatallon(uint32_t dwTipo, uint32_t uIDEdificio) const
{
    const auto it = m_Data.datosBatallones.find(uIDEdificio);
    if (it == m_Data.datosBatallones.end())
        return 0.0f;
    // dwTipo is a flag, not a position, so it is translated to its place in kTiposBatallon first.
    // A negative place answers 0.0 and never reaches the array.
    const int32_t iIndice = GetIndiceTipoBatallon(dwTipo);
    return iIndice >= 0 ? it->second.mejoraEstadoMilitar.vBatallones[iIndice] : 0.0f;
}

float CAIGestion_MilitarReport::GetPreferenciaBarco(uint32_t uTipo, uint32_t uIDEdificio) const
{
    // Unlike a battalion flag, the ship kind is itself the array index, so this range check is
    // what keeps the read below inside vBarcos.
    if (uTipo >= kNumTiposBarco)
        return 0.0f;
    const auto it = m_Data.datosBarcos.find(uIDEdificio);
    return it != m_Data.datosBarcos.end() ? it->second.mejoraEstadoMilitar.vBarcos[uTipo] : 0.0f;
}

namespace
{
/// Over the kinds the filter lets through, the largest value from 0.0 or the smallest from 1.0.
template <size_t N, class Filtro> float Extremo(const float (&v)[N], bool bMax, Filtro filtro)
{
    // The start value is also the answer when the filter lets nothing through, and it bounds the
    // result: the largest of -0.3 and -0.1 comes out as 0.0, and the smallest of 1.2 and 1.5 as
    // 1.0.
    float f = bMax ? 0.0f : 1.0f;
    for (size_t k = 0; k < N; ++k)
        if (filtro(k))
            f = bMax ? std::max(f, v[k]) : std::min(f, v[k]);
    return f;
}

// A kind that CalcularCuartel skipped keeps the value 0.0 and a false producible flag. Asking for
// the kinds that are not producible therefore includes it, and the minimum is then at most 0.0.
float MejoraCuartel(const TAIGestionMilitarReport& d, uint32_t uID, bool bProducible, uint32_t dwMascara, bool bMax)
{
    const auto it = d.datosBatallones.find(uID);
    if (it == d.datosBatallones.end())
        return bMax ? 0.0f : 1.0f;
    return Extremo(it->second.mejoraEstadoMilitar.vBatallones, bMax, [&](size_t k)
                   { return it->second.esProducible[k] == bProducible && (kTiposBatallon[k] & dwMascara) != 0; });
}

float MejoraPuerto(const TAIGestionMilitarReport& d, uint32_t uID, bool bProducible, bool bMax)
{
    const auto it = d.datosBarcos.find(uID);
    if (it == d.datosBarcos.end())
        return bMax ? 0.0f : 1.0f;
    return Extremo(it->second.mejoraEstadoMilitar.vBarcos, bMax,
                   [&](size_t q) { return it->second.esProducible[q] == bProducible; });
}
} // namespace

float IAIGestion_MilitarReport::GetMaxMejoraCuartel(uint32_t uIDEdificio, bool bProducible, uint32_t dwMascara) const
{
    // GetData is dereferenced unchecked here and in the sibling getters, so an implementation must
    // return a record, never null.
    return MejoraCuartel(*GetData(), uIDEdificio, bProducible, dwMascara, true);
}

float IAIGestion_MilitarReport::GetMinMejoraCuartel(uint32_t uIDEdificio, bool bProducible, uint32_t dwMascara) const
{
    return MejoraCuartel(*GetData(), uIDEdificio, bProducible, dwMascara, false);
}

float IAIGestion_MilitarReport::GetMaxMejoraCuarteles(bool bProducible, uint32_t dwMascara) const
{
    float f = 0.0f;
    for (const auto& [uID, datos] : GetData()->datosBatallones)
        f = std::max(f, GetMaxMejoraCuartel(uID, bProducible, dwMascara));
    return f;
}

float IAIGestion_MilitarReport::GetMinMejoraCuarteles(bool bProducible, uint32_t dwMascara) const
{
    // 1.0 is also what a barracks with no matching kind returns, so such a barracks leaves the
    // minimum alone. With no barracks at all the answer is 1.0.
    float f = 1.0f;
    for (const auto& [uID, datos] : GetData()->datosBatallones)
        f = std::min(f, GetMinMejoraCuartel(uID, bProducible, dwMascara));
    return f;
}

float IAIGestion_MilitarReport::GetMaxMejoraPuerto(uint32_t uIDEdificio, bool bProducible) const
{
    return MejoraPuerto(*GetData(), uIDEdificio, bProducible, true);
}

float IAIGestion_MilitarReport::GetMinMejoraPuerto(uint32_t uIDEdificio, bool bProducible) const
{
    return MejoraPuerto(*GetData(), uIDEdificio, bProducible, false);
}

float IAIGestion_MilitarReport::GetMinMejoraPuertos(bool bProducible) const
{
    float f = 1.0f;
    for (const auto& [uID, datos] : GetData()->datosBarcos)
        f = std::min(f, GetMinMejoraPuerto(uID, bProducible));
    return f;
}

float CAIGestion_MilitarReport::GetValorCuartel(uint32_t uID) const
{
    // The key is the uIDPaisInicial of a capital's node, as CalcularCuarteles writes it, and not a
    // building identifier.
    return Buscar(m_Data.datosCuarteles, uID);
}

float CAIGestion_MilitarReport::GetValorPuerto(uint32_t uID) const
{
    // The key is the province of a port node without a building, as CalcularPuertos writes it.
    return Buscar(m_Data.datosPuertos, uID);
}

float CAIGestion_MilitarReport::GetMejoraBatallon(uint32_t uID) const
{
    return Buscar(m_Data.mejoraBatallones, uID);
}

float CAIGestion_MilitarReport::GetMejoraBarco(uint32_t uID) const
{
    return Buscar(m_Data.mejoraBarcos, uID);
}

#include "platform/Safeguards.h"
