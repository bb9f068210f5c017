// svcGeneradorBarcos: ships and the ports' berths.
#include "campaign/turn/production/GeneradorBarcos.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"

// Gives the shared unit production its ship side: the list kept in a port's construction record,
// the price from the rules, the turns from the ship definitions, the berth test and the records
// made once a ship exists. Services may be absent, and the methods then fall back to a null list,
// a zero cost or zero turns.
svcGeneradorBarcos::svcGeneradorBarcos() : svcGeneradorEfectivos(BuscarServicios()) {}

sRiquezas svcGeneradorBarcos::GetCoste(uint32_t uIDJugador, uint32_t uIdx) const
{
    return Servicios().pReglas != nullptr ? Servicios().pReglas->GetCosteBarco(uIDJugador, uIdx) : sRiquezas();
}

TColaProduccion* svcGeneradorBarcos::Cola(uint32_t uIDEdificio) const
{
    sConstruccion* p =
        Servicios().pEstado != nullptr ? Servicios().pEstado->GetDatosMapa().GetConstruccion(uIDEdificio) : nullptr;
    return p != nullptr ? &p->barcosFormandose : nullptr;
}

bool svcGeneradorBarcos::ExisteDef(uint32_t uIdx) const
{
    return Servicios().pDefBarcos != nullptr && Servicios().pDefBarcos->GetDef(uIdx) != nullptr;
}

// Zero also stands for an unknown ship; ExisteDef tells the two apart.
uint32_t svcGeneradorBarcos::TurnosDef(uint32_t uIdx) const
{
    const sDefBarco* pDef = Servicios().pDefBarcos != nullptr ? Servicios().pDefBarcos->GetDef(uIdx) : nullptr;
    return pDef != nullptr ? pDef->uTurnos : 0;
}

bool svcGeneradorBarcos::HayLugar(const CEdificio& edificio, const sProduccion& /*entrada*/) const
{
    // Kinds 1 and 4 have no berth limit.
    return edificio.GetTipo() == 1 || edificio.GetTipo() == 4 || edificio.HayPlazasLibres();
}

// Only the pause flag changes: bEnEspera keeps its value, so a ship waiting for a berth still
// counts as paid.
void svcGeneradorBarcos::EsperarLugar(const CEdificio& /*edificio*/, sProduccion& entrada)
{
    entrada.bProdPausada = true;
}

// The history records the ship whatever its type, while types 4, 5 and 6 post no notice. A ship
// without a definition is taken as type 0 and so does post one.
void svcGeneradorBarcos::Creado(const CEdificio& edificio, uint32_t uIDJugador, uint32_t uIdx, uint32_t uIDBarco)
{
    if (Servicios().pHistorial != nullptr)
        Servicios().pHistorial->RegistrarBarcoCreado(uIDJugador, edificio.GetIDProvincia(), uIdx);
    const sDefBarco* pDef = Servicios().pDefBarcos != nullptr ? Servicios().pDefBarcos->GetDef(uIdx) : nullptr;
    const uint32_t uTipo = pDef != nullptr ? pDef->tipo : 0;
    if (uTipo != 4 && uTipo != 5 && uTipo != 6 && Servicios().pJugadores != nullptr)
        Servicios().pJugadores->AddNotificacion(uIDJugador, uIDJugador, 2, StrHandle("NG_BARCO_CONSTRUCCION"),
                                                {uIDBarco, edificio.GetIdxIDDef()}, {}, StrHandle());
}

#include "platform/Safeguards.h"
