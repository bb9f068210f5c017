// The script's lists about my trade: my merchant fleets, the sea destinations one of them can serve, my land
// destinations, what a commercial port can build and the sea routes a ship kind could open from it.
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "campaign_ai/script/ScriptArgs.h"
#include "campaign_ai/script/ScriptResults.h"
#include "core/containers/KeyedPoolList.h"

#include <vector>

// Answers script queries about the trade of the president's player. Each method first checks the
// president, the arguments and the service it asks, and returns 0 results if one of them fails.
// The service then fills a list that goes back to the script as a table, except for the route
// value, which is a plain integer. A refused call therefore pushes nothing, while a trade query
// that finds no entries still pushes an empty table.
int svcCallbacksAIBase::GetFlotasComerciales(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty() || m_svcGestorComercial.Get() == nullptr)
        return 0;
    std::vector<uint32_t> flotas;
    m_svcGestorComercial->GetFlotasComercialesJugador(m_pPresident->GetIDJugador(), flotas);
    VariantList valores;
    AnadirLista(valores, flotas);
    return Devolver(valores);
}

int svcCallbacksAIBase::GetRutasMaritimas(const VariantList& args)
{
    // A number that names no merchant ship of mine has no destinations: an empty table.
    uint32_t uBarco = 0;
    if (m_pPresident == nullptr || !UnID(args, uBarco) || m_svcGestorComercial.Get() == nullptr)
        return 0;
    std::vector<uint32_t> destinos;
    m_svcGestorComercial->GetDestinosFlota(m_pPresident->GetIDJugador(), uBarco, destinos);
    VariantList valores;
    AnadirLista(valores, destinos);
    return Devolver(valores);
}

int svcCallbacksAIBase::GetRutasTerrestres(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty() || m_svcGestorComercial.Get() == nullptr)
        return 0;
    std::vector<uint32_t> destinos;
    m_svcGestorComercial->GetDestinosTerrestres(m_pPresident->GetIDJugador(), destinos);
    VariantList valores;
    AnadirLista(valores, destinos);
    return Devolver(valores);
}

// Goes from the province to its building of the commercial port kind and asks that building what
// it can build. An ID of 0 is read as no such building, so an unknown province, a province without
// the port and an ID with no building all end in 0 results, not in an empty table.
int svcCallbacksAIBase::GetFlotasConstruiblesEnPuerto(const VariantList& args)
{
    uint32_t uProvincia = 0;
    if (m_pPresident == nullptr || !UnID(args, uProvincia) || m_svcMapaGestion.Get() == nullptr)
        return 0;
    constexpr uint32_t kPuertoDeComercio = 4; // the building kind of a commercial port
    const svcMapaGestion& mapa = *m_svcMapaGestion.Get();
    const CProvincia* pProvincia = mapa.GetProvincia(uProvincia);
    const uint32_t uPuerto =
        pProvincia != nullptr ? pProvincia->GetIDEdificioDeTipo(kPuertoDeComercio, 0) : 0;
    const CEdificio* pPuerto = uPuerto != 0 ? mapa.GetEdificio(uPuerto) : nullptr;
    if (pPuerto == nullptr)
        return 0;
    CKeyedPoolList flotas(true);
    pPuerto->GetConstruibles(flotas, false);
    return DevolverLista(flotas);
}

// Unlike GetFlotasConstruiblesEnPuerto, an unknown province or one without a port answers with an
// empty table: the trade service is not asked and rutas stays empty.
int svcCallbacksAIBase::GetRutasMaritimasConstruibles(const VariantList& args)
{
    uint32_t uProvincia = 0;
    uint32_t uIdxFlota = 0;
    if (m_pPresident == nullptr || !ScriptDosNaturales(args, uProvincia, uIdxFlota) ||
        m_svcGestorComercial.Get() == nullptr)
        return 0;
    const CDatosMapaGestion* pMapa =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosMapaGestion() : nullptr;
    const sProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(uProvincia) : nullptr;
    // A province without a port opens no route.
    const uint32_t uIdxPuerto = pProvincia != nullptr && pProvincia->uIDPuerto != 0
                                    ? pMapa->GetIdxDefPuerto(pProvincia->uIDPuerto)
                                    : 0;
    std::vector<uint32_t> rutas;
    // 0 covers each failed step above: no game state, no map, no province, no port, or a port
    // whose definition index came back as 0.
    if (uIdxPuerto != 0)
        m_svcGestorComercial->GetRutasMaritimasConstruibles(m_pPresident->GetIDJugador(), uIdxFlota,
                                                            uIdxPuerto, rutas);
    VariantList valores;
    AnadirLista(valores, rutas);
    return Devolver(valores);
}

// Both numbers go to the service in the order the script gave them. A value of 0 is still pushed
// and counted as one result, so it differs from a refused call.
int svcCallbacksAIBase::GetValorRutaMaritimaConstruible(const VariantList& args)
{
    uint32_t uA = 0;
    uint32_t uB = 0;
    if (m_pPresident == nullptr || m_svcGestorComercial.Get() == nullptr || !ScriptDosNaturales(args, uA, uB))
        return 0;
    return DevolverInt(
        m_svcGestorComercial->GetValorRutaMaritimaConstruible(m_pPresident->GetIDJugador(), uA, uB));
}

#include "platform/Safeguards.h"
