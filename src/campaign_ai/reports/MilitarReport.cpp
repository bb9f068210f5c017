// CAIGestion_MilitarReport: life cycle, update and the getters, which answer 0.0 for absent keys.
#include "campaign_ai/reports/MilitarReport.h"

namespace
{
template <class TMapa> float Buscar(const TMapa& mapa, uint32_t uID)
{
    const auto it = mapa.find(uID);
    return it != mapa.end() ? it->second : 0.0f;
}
} // namespace

bool CAIGestion_MilitarReport::Init(CAIGestion_Minister* pMinistro)
{
    m_pMinistro = pMinistro;
    m_bInit = true;
    Update(true);
    return m_bInit;
}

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
    const int32_t iIndice = GetIndiceTipoBatallon(dwTipo);
    return iIndice >= 0 ? it->second.mejoraEstadoMilitar.vBatallones[iIndice] : 0.0f;
}

float CAIGestion_MilitarReport::GetPreferenciaBarco(uint32_t uTipo, uint32_t uIDEdificio) const
{
    if (uTipo >= kNumTiposBarco)
        return 0.0f;
    const auto it = m_Data.datosBarcos.find(uIDEdificio);
    return it != m_Data.datosBarcos.end() ? it->second.mejoraEstadoMilitar.vBarcos[uTipo] : 0.0f;
}

float CAIGestion_MilitarReport::GetValorCuartel(uint32_t uID) const
{
    return Buscar(m_Data.datosCuarteles, uID);
}

float CAIGestion_MilitarReport::GetValorPuerto(uint32_t uID) const
{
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
