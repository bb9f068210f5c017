// The military report's getters that look past its record: a definition's kind, the owning minister's
// distance tables and its what-ifs.
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_ai/ministers/militar/Militar.h"
#include "campaign_ai/reports/MilitarReport.h"

// Answers queries that the report's own record cannot, by passing them to the definition services
// or to the minister that owns the report. The distance and strength getters go through
// Ministro(), whose cast gives null both for an unset minister and for one of another type, so
// they test a single pointer. The one-argument distance getters fill in the owner's own country or
// player and call the two-argument ones. When a link in the chain is missing, preferences and
// strengths come back as 0 and distances as -1.
CAIGestion_Militar* CAIGestion_MilitarReport::Ministro() const
{
    return dynamic_cast<CAIGestion_Militar*>(m_pMinistro);
}

float CAIGestion_MilitarReport::GetPreferenciaDefTropa(uint32_t uIdxDefTropa, uint32_t uIDEdificio) const
{
    // A missing service and a null definition end the same way, as a preference of 0.
    const sDefTropa* pDef = m_svcDefTropas.Get() != nullptr ? m_svcDefTropas->GetDef(uIdxDefTropa) : nullptr;
    return pDef != nullptr ? GetPreferenciaBatallon(pDef->tipo, uIDEdificio) : 0.0f;
}

float CAIGestion_MilitarReport::GetPreferenciaDefBarco(uint32_t uIdxDefBarco, uint32_t uIDEdificio) const
{
    const sDefBarco* pDef = m_svcDefBarcos.Get() != nullptr ? m_svcDefBarcos->GetDef(uIdxDefBarco) : nullptr;
    return pDef != nullptr ? GetPreferenciaBarco(pDef->tipo, uIDEdificio) : 0.0f;
}

int32_t CAIGestion_MilitarReport::GetDistanciaPaises(uint32_t uA, uint32_t uB) const
{
    CAIGestion_Militar* pMinistro = Ministro();
    // A search for the nearest country must rule out -1 first, because it compares lower than a
    // distance of 0.
    return pMinistro != nullptr ? pMinistro->GetGrafo().GetTablaDistancias().GetDistanciaEntrePaises(uA, uB)
                                : -1;
}

int32_t CAIGestion_MilitarReport::GetDistanciaPaises(uint32_t uA) const
{
    // GetIDJugador is called on the base minister, so no cast is needed here; the two-argument
    // overload does its own.
    const CJugador* pJugador = m_pMinistro != nullptr && m_svcGestorJugadores.Get() != nullptr
                                   ? m_svcGestorJugadores->GetJugador(m_pMinistro->GetIDJugador())
                                   : nullptr;
    return pJugador != nullptr ? GetDistanciaPaises(uA, pJugador->GetIDPais()) : -1;
}

int32_t CAIGestion_MilitarReport::GetDistanciaJugadores(uint32_t uA, uint32_t uB) const
{
    CAIGestion_Militar* pMinistro = Ministro();
    return pMinistro != nullptr
               ? pMinistro->GetGrafo().GetTablaDistancias().GetDistanciaEntreJugadores(uA, uB)
               : -1;
}

int32_t CAIGestion_MilitarReport::GetDistanciaJugadores(uint32_t uA) const
{
    // The player ID is itself the key here, so no player lookup is needed, unlike the country
    // version.
    return m_pMinistro != nullptr ? GetDistanciaJugadores(uA, m_pMinistro->GetIDJugador()) : -1;
}

// The what-ifs restore the minister's picture before they return, so asking them changes nothing a
// reader of the report could see.

float CAIGestion_MilitarReport::GetNivelAtacante(uint32_t uIDJugador,
                                                 const std::set<uint32_t>& jugadores) const
{
    CAIGestion_Militar* pMinistro = Ministro();
    // The const covers only the report: the minister is reached through a non-const pointer and
    // can work on its own state during the evaluation.
    return pMinistro != nullptr ? pMinistro->EvaluarGuerra(uIDJugador, jugadores) : 0.0f;
}

float CAIGestion_MilitarReport::GetNivelDefensivo(uint32_t uIDJugador,
                                                  const std::set<uint32_t>& jugadores) const
{
    CAIGestion_Militar* pMinistro = Ministro();
    return pMinistro != nullptr ? pMinistro->EvaluarProteccionMutua(uIDJugador, jugadores) : 0.0f;
}

float CAIGestion_MilitarReport::GetNivelDefensivoAtaque(uint32_t uIDJugador,
                                                        const std::set<uint32_t>& jugadores) const
{
    CAIGestion_Militar* pMinistro = Ministro();
    return pMinistro != nullptr ? pMinistro->EvaluarGuerraConAliados(uIDJugador, jugadores) : 0.0f;
}

#include "platform/Safeguards.h"
