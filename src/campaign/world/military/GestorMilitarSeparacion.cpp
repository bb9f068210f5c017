// svcGestorMilitar: where a unit dragged out of its army, fleet or building may be put down on the map.
#include "campaign/world/military/GestorMilitar.h"

#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
constexpr uint32_t kVecinasTierra = 31; ///< the province and its neighbouring land, of any country
constexpr uint32_t kVecinasMar = 47;    ///< the province and its neighbouring seas, of any country

// Collects the unit's own province without asking acepta, then those neighbours that acepta
// approves. A unit in no province (0) leaves the list untouched. Without a map only the own
// province is offered.
template <class FAcepta>
void ProvinciasSeparacion(const svcMapaGestion* pMapa, uint32_t uIDProvincia, uint32_t uMascara,
                          CKeyedPoolList& provincias, FAcepta acepta)
{
    if (uIDProvincia == 0)
        return;
    // A list already in use is not started again, so the provinces it holds stay and these are
    // added to them.
    if (!provincias.IsActive())
        provincias.Init(16);
    provincias.Insert(uIDProvincia);
    if (pMapa == nullptr)
        return;
    CKeyedPoolList vecinas(true);
    pMapa->GetProvinciasVecinas(uIDProvincia, uMascara, 1, vecinas);
    for (const CKeyedPoolList::SNode* pNodo = vecinas.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        if (const CProvincia* pProvincia = pMapa->GetProvincia(pNodo->m_data);
            pProvincia != nullptr && acepta(*pProvincia))
            provincias.Insert(pNodo->m_data);
}
} // namespace

// A neighbouring province qualifies if it is of type 0 and the battalion's owner has an army or a
// military building there to receive it.
void svcGestorMilitar::GetProvinciasSeparacionBatallon(uint32_t uIDBatallon, CKeyedPoolList& provincias) const
{
    const uint32_t uIDJugador = GetIDJugadorDeAgrupacion(0, uIDBatallon);
    ProvinciasSeparacion(
        m_Servicios.pMapa, GetIDProvinciaEfectivo(uIDBatallon, 0), kVecinasTierra, provincias,
        [uIDJugador](const CProvincia& provincia)
        {
            return provincia.GetTipoProvincia() == 0 && (provincia.GetNumEjercitosDeJugador(uIDJugador) > 0 ||
                                                         provincia.GetIDEdificioMilitar(uIDJugador) != 0);
        });
}

// Ships may only be put down in a neighbouring province of type 1 where the owner already has a
// fleet. The ship's present province is offered even without one.
void svcGestorMilitar::GetProvinciasSeparacionBarco(uint32_t uIDBarco, CKeyedPoolList& provincias) const
{
    const uint32_t uIDJugador = GetIDJugadorDeAgrupacion(1, uIDBarco);
    ProvinciasSeparacion(m_Servicios.pMapa, GetIDProvinciaEfectivo(uIDBarco, 1), kVecinasMar, provincias,
                         [uIDJugador](const CProvincia& provincia)
                         {
                             CKeyedPoolList flotas(true);
                             provincia.GetAgrupacionesJugador(uIDJugador, flotas);
                             return provincia.GetTipoProvincia() == 1 && flotas.GetCount() > 0;
                         });
}

#include "platform/Safeguards.h"
