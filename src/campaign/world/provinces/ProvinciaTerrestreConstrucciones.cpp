// CProvinciaTerrestre: what stands and what is being built in a land province, as the rules ask it when they
// list the buildings a player may start there.
#include "campaign/world/provinces/ProvinciaTerrestre.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Edificio.h"

namespace
{
// Fills a caller's set with construction definition indexes, not building IDs: one method reads
// the building objects standing in the province, the other the queue in its record. Each starts
// the set only if it is inactive, so entries already in an active set stay.
constexpr uint32_t kProvinciaTodosLosTipos = 3;
constexpr uint32_t kProvinciaTodasLasRamas = 4;
} // namespace

void CProvinciaTerrestre::GetEdificiosTerminadosJugador(uint32_t uIDJugador, CKeyedPoolList& set, uint32_t uTipo,
                                                        uint32_t uRama, bool /*bFlag*/) const
{
    const svcDefConstrucciones* pDefs = Servicios().pDefConstrucciones;
    if (!set.IsActive())
        set.Init(16);
    for (const CEdificio* pEdificio : GetEdificios())
    {
        if (pEdificio == nullptr || pEdificio->IsDestruido() || pEdificio->GetIDJugador() != uIDJugador)
            continue;
        const uint32_t uIdx = pEdificio->GetIdxIDDef();
        const sDefConstruccion* pDef = pDefs != nullptr ? pDefs->GetDef(uIdx) : nullptr;
        // A building whose definition is not found is skipped even when both filters are open.
        // Kind 3 with branch 1 admits branch 1 of every kind.
        if (pDef == nullptr || (uTipo != kProvinciaTodosLosTipos && pDef->tipo != uTipo) ||
            (uRama != kProvinciaTodasLasRamas && pDef->rama != uRama))
            continue;
        set.Insert(uIdx);
    }
}

void CProvinciaTerrestre::GetConstruccionesEnCurso(uint32_t uIDJugador, CKeyedPoolList& set) const
{
    const sProvincia* pRecord = Record();
    // Without a record this returns before the set is started, so an inactive set comes back
    // inactive.
    if (pRecord == nullptr)
        return;
    if (!set.IsActive())
        set.Init(16);
    for (const sProduccion& entrada : pRecord->construccionesConstruyendose)
        if (entrada.uIDJugador == uIDJugador)
            set.Insert(entrada.uIdxConstruible);
}

#include "platform/Safeguards.h"
