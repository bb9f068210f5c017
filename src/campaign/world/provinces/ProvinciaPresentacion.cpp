// CProvincia: what the map's information dialogs and buildings viewer read of a province: its definition's
// texts, its production for its owner, the location kinds it offers a player and its constructions.
#include "campaign/world/provinces/Provincia.h"

#include "campaign/defs/MapDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"

namespace
{
// The location kinds of the buildings' application flags.
constexpr uint32_t kUbicGranPotenciaPropia = 0x1;
constexpr uint32_t kUbicOtraCapitalPropia = 0x2;
constexpr uint32_t kUbicSinCapital = 0x4;
constexpr uint32_t kUbicGranPotenciaAjena = 0x8;
// The value is 0x18 and shares bit 0x8 with the foreign great power's capital. A test for 0x8
// therefore matches both foreign kinds, and only bit 0x10 tells them apart.
constexpr uint32_t kUbicOtraCapitalAjena = 0x8 | 0x10;

// A null result covers a missing service too, so each text getter below needs one check and falls
// back to an empty handle.
const sDefProvincia* DefinicionDe(const svcDefProvincias* pDefs, uint32_t uIdx)
{
    return pDefs != nullptr ? pDefs->GetDef(uIdx) : nullptr;
}
} // namespace

StrHandle CProvincia::GetNombre() const
{
    const sDefProvincia* pDef = DefinicionDe(m_Servicios.pDefProvincias, GetIdxIDDef());
    return pDef != nullptr ? pDef->hName : StrHandle();
}

StrHandle CProvincia::GetDesc() const
{
    const sDefProvincia* pDef = DefinicionDe(m_Servicios.pDefProvincias, GetIdxIDDef());
    return pDef != nullptr ? pDef->hDesc : StrHandle();
}

StrHandle CProvincia::GetEscenario() const
{
    const sDefProvincia* pDef = DefinicionDe(m_Servicios.pDefProvincias, GetIdxIDDef());
    return pDef != nullptr ? pDef->hEscenario : StrHandle();
}

StrHandle CProvincia::GetGrxObj() const
{
    const sDefProvincia* pDef = DefinicionDe(m_Servicios.pDefProvincias, GetIdxIDDef());
    return pDef != nullptr ? pDef->hGrxObj : StrHandle();
}

// The rules work out the yield for the present holder; without them the province's own figure from
// GetProduccion stands in.
sRiquezas CProvincia::GetProduccionReal() const
{
    const CEvaluadorReglas* pReglas = m_Servicios.pReglas;
    return pReglas != nullptr ? pReglas->GetProduccionProvincia(GetIDJugador(), m_uIDProvincia)
                              : GetProduccion();
}

// Gives exactly one location kind, or 0 when the province offers the player none.
uint32_t CProvincia::GetMascaraUbicacion(uint32_t uIDJugador) const
{
    const CJugador* pJugador = m_Servicios.pGestorJugadores != nullptr
                                   ? m_Servicios.pGestorJugadores->GetJugador(uIDJugador)
                                   : nullptr;
    const uint32_t uIDPaisInicial = GetIDPaisInicial();
    // Any one of the three links makes the province the player's own. An unknown player never has
    // one, even if its number matches the imperial holder.
    const bool bPropia = pJugador != nullptr &&
                         (pJugador->HasProvincia(m_uIDProvincia) || GetIDJugadorImperio() == uIDJugador ||
                          pJugador->IsPaisControlado(uIDPaisInicial));
    // Without a capital only the player's own provinces offer a place; a foreign one gives 0.
    if (GetCapital() == nullptr)
        return bPropia ? kUbicSinCapital : 0;
    // Rank is taken from the initial country, not from the present holder. A minor country's
    // capital gives 0x2 to the player who holds it and 0x18 to others.
    const bool bGranPotencia =
        m_Servicios.pMapa != nullptr && m_Servicios.pMapa->IsPaisGranPotencia(uIDPaisInicial);
    if (bGranPotencia)
        return bPropia ? kUbicGranPotenciaPropia : kUbicGranPotenciaAjena;
    return bPropia ? kUbicOtraCapitalPropia : kUbicOtraCapitalAjena;
}

void CProvincia::GetColaConstrucciones(uint32_t uIDJugador, std::vector<uint32_t>& out) const
{
    // Emptied before the service is checked, so a caller never reads entries left from an earlier
    // query.
    out.clear();
    if (m_Servicios.pGenConstrucciones != nullptr)
        m_Servicios.pGenConstrucciones->GetIdxsEnUbicacion(uIDJugador, m_uIDProvincia, out);
}

// Only the item now in production has progress; others waiting in the queue give 0. Index 0 is
// turned away first, so it cannot match a current production reported as 0.
float CProvincia::GetProgresoConstruccion(uint32_t uIDJugador, uint32_t uIdxDef) const
{
    const svcGeneradorConstruibles* pGenerador = m_Servicios.pGenConstrucciones;
    if (pGenerador == nullptr || uIdxDef == 0 ||
        pGenerador->GetProduccionActual(uIDJugador, m_uIDProvincia).first != uIdxDef)
        return 0.0f;
    return pGenerador->GetFraccionCompletada(uIDJugador, m_uIDProvincia);
}

#include "platform/Safeguards.h"
