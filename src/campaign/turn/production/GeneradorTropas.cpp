// svcGeneradorTropas: battalions and the barracks' free places.
#include "campaign/turn/production/GeneradorTropas.h"

#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"

namespace
{
// Supplies the battalion side of production: where a building's queue lives, what an entry costs
// and how long it takes, whether the barracks can take the result, and what follows once it
// exists. The base class reaches these steps through its virtual methods. Each step that needs a
// service tests it first, so a missing one gives an empty answer or skips the step. The mask
// covers bits 18 to 21 of a battalion's TipoTropa.
constexpr uint32_t kMascaraMando = 0x3C0000;
}

svcGeneradorTropas::svcGeneradorTropas() : svcGeneradorEfectivos(BuscarServicios()) {}

sRiquezas svcGeneradorTropas::GetCoste(uint32_t uIDJugador, uint32_t uIdx) const
{
    return Servicios().pReglas != nullptr ? Servicios().pReglas->GetCosteTropa(uIDJugador, uIdx) : sRiquezas();
}

TColaProduccion* svcGeneradorTropas::Cola(uint32_t uIDEdificio) const
{
    // The queue is a member of the construction record in the campaign state, so changes through
    // the returned pointer alter that record directly.
    sConstruccion* p =
        Servicios().pEstado != nullptr ? Servicios().pEstado->GetDatosMapa().GetConstruccion(uIDEdificio) : nullptr;
    return p != nullptr ? &p->tropasFormandose : nullptr;
}

bool svcGeneradorTropas::ExisteDef(uint32_t uIdx) const
{
    return Servicios().pDefTropas != nullptr && Servicios().pDefTropas->GetDef(uIdx) != nullptr;
}

uint32_t svcGeneradorTropas::TurnosDef(uint32_t uIdx) const
{
    const sDefTropa* pDef = Servicios().pDefTropas != nullptr ? Servicios().pDefTropas->GetDef(uIdx) : nullptr;
    // An unknown definition also gives 0; ExisteDef tells the two cases apart.
    return pDef != nullptr ? pDef->uTurnos : 0;
}

bool svcGeneradorTropas::HayLugar(const CEdificio& edificio, const sProduccion& /*entrada*/) const
{
    return edificio.HayPlazasLibres();
}

void svcGeneradorTropas::EsperarLugar(const CEdificio& edificio, sProduccion& entrada)
{
    // The pause flag doubles as the mark that the owner was told, so an entry already paused sends
    // no second notice.
    if (entrada.bProdPausada)
        return;
    entrada.bProdPausada = true;
    if (Servicios().pJugadores != nullptr)
        Servicios().pJugadores->AddNotificacion(entrada.uIDJugador, entrada.uIDJugador, 2,
                                                StrHandle("NG_CUARTELLENOALPRODUCIR"),
                                                {entrada.uIdxConstruible, edificio.GetIDProvincia()}, {}, StrHandle());
}

void svcGeneradorTropas::Creado(const CEdificio& edificio, uint32_t uIDJugador, uint32_t uIdx, uint32_t uIDBatallon)
{
    if (Servicios().pHistorial != nullptr)
        Servicios().pHistorial->RegistrarBatallonCreado(uIDJugador, edificio.GetIDProvincia(), uIdx);
    const SBatallon* pBatallon =
        Servicios().pEstado != nullptr ? Servicios().pEstado->GetBatallon(uIDBatallon) : nullptr;
    // One bit of the mask is enough: 0x040000 passes, while 0x020000 gives 0 and sends nothing.
    if (pBatallon != nullptr && (pBatallon->TipoTropa & kMascaraMando) != 0 && Servicios().pJugadores != nullptr)
        Servicios().pJugadores->AddNotificacion(uIDJugador, uIDJugador, 2, StrHandle("NG_MANDO_CONSTRUCCION"),
                                                {edificio.GetIdxIDDef(), uIDBatallon}, {}, StrHandle());
}

#include "platform/Safeguards.h"
