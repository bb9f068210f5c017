// The units and unit definitions the rule queries read, found through the evaluator's services.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"

// Resolves unit IDs and definition indexes to records for the rule queries, through services that
// may be absent. A null result therefore means either no service or no such record, and callers
// must test it before use. The pointers are borrowed, so callers must not delete them.
const SBatallon* CEvaluadorReglas::BuscarBatallon(uint32_t uIDBatallon) const
{
    return m_Servicios.pEstadoJuego != nullptr ? m_Servicios.pEstadoJuego->GetBatallon(uIDBatallon) : nullptr;
}

const TBarco* CEvaluadorReglas::BuscarBarco(uint32_t uIDBarco) const
{
    return m_Servicios.pEstadoJuego != nullptr ? m_Servicios.pEstadoJuego->GetBarco(uIDBarco) : nullptr;
}

const sDefTropa* CEvaluadorReglas::BuscarDefTropa(uint32_t uIdxDefTropa) const
{
    return m_Servicios.pDefTropas != nullptr ? m_Servicios.pDefTropas->GetDef(uIdxDefTropa) : nullptr;
}

const sDefBarco* CEvaluadorReglas::BuscarDefBarco(uint32_t uIdxDefBarco) const
{
    return m_Servicios.pDefBarcos != nullptr ? m_Servicios.pDefBarcos->GetDef(uIdxDefBarco) : nullptr;
}

#include "platform/Safeguards.h"
