// CDatosMapaGestion: the bookkeeping of a turn: moves, units in transfer, sea-trade route destinations,
// fleet encounters and the battle objectives' text keys.
#include "campaign/state/DatosMapaGestion.h"

#include "campaign/defs/MapDefs.h"

#include <algorithm>
#include <string>

namespace
{
// Gives a pointer into the container itself, or null when nothing matches. A const container
// yields a pointer to const. For the vectors here, a later insertion or erasure can leave that
// pointer dangling.
template <class C, class P> auto* FindFirst(C& lista, P pred)
{
    const auto it = std::find_if(lista.begin(), lista.end(), pred);
    return it != lista.end() ? &*it : nullptr;
}

// Removes one element at most and keeps the order of the rest; without a match the container is
// unchanged.
template <class C, class P> void EraseFirst(C& lista, P pred)
{
    const auto it = std::find_if(lista.begin(), lista.end(), pred);
    if (it != lista.end())
        lista.erase(it);
}
} // namespace

// Keeps one entry per group: a repeated order rewrites the existing entry instead of adding
// another.
TMovAgrupacionTurnInfo* CDatosMapaGestion::SetMovAgrupacion(uint32_t uIDAgrupacion, int32_t tipo,
                                                            uint32_t uIDAgrupacionDest, int32_t tipoAgrupDest,
                                                            uint32_t uIDProvOrigen, uint32_t uIDProvDeseada,
                                                            const TVector3& vecPosDeseada,
                                                            const TVector3& vecPosOrigen,
                                                            bool bMovPrimeraInvasion)
{
    TMovAgrupacionTurnInfo* pMov = GetMovAgrupacion(uIDAgrupacion);
    if (pMov == nullptr)
    {
        // New entries go to the front, so FirstMovAgrupacion meets the latest group first. Being a
        // std::list, it leaves pointers to the other entries valid.
        pMov = &m_InfoAgrupMovs.emplace_front();
        pMov->uIDAgrupacion = uIDAgrupacion;
        // The origin province is written only when the entry is created. A group first sent from 4
        // to 5 and then ordered from 5 to 6 keeps origin 4 with desired province 6, whereas
        // vecPosOrigen below follows the latest call.
        pMov->uIDProvOrigen = uIDProvOrigen;
    }
    pMov->tipo = tipo;
    pMov->uIDAgrupacionDest = uIDAgrupacionDest;
    pMov->tipoAgrupDest = tipoAgrupDest;
    pMov->uIDProvDeseada = uIDProvDeseada;
    pMov->vecPosDeseada = vecPosDeseada;
    pMov->vecPosOrigen = vecPosOrigen;
    pMov->bMovPrimeraInvasion = bMovPrimeraInvasion;
    return pMov;
}

TMovAgrupacionTurnInfo* CDatosMapaGestion::GetMovAgrupacion(uint32_t uIDAgrupacion) const
{
    // The cast lets this const lookup return an entry that callers can modify, as SetMovAgrupacion
    // does.
    auto& movs = const_cast<std::list<TMovAgrupacionTurnInfo>&>(m_InfoAgrupMovs);
    return FindFirst(movs, [uIDAgrupacion](const TMovAgrupacionTurnInfo& m)
                     { return m.uIDAgrupacion == uIDAgrupacion; });
}

TMovAgrupacionTurnInfo* CDatosMapaGestion::FirstMovAgrupacion() const
{
    return m_InfoAgrupMovs.empty() ? nullptr : const_cast<TMovAgrupacionTurnInfo*>(&m_InfoAgrupMovs.front());
}

// Finds the entry by address, not by content, and rescans from the front at each step. Take the
// next entry before removing the current one, since an entry no longer in the list ends the walk
// with null.
TMovAgrupacionTurnInfo* CDatosMapaGestion::NextMovAgrupacion(const TMovAgrupacionTurnInfo* pMov) const
{
    for (auto it = m_InfoAgrupMovs.begin(); it != m_InfoAgrupMovs.end(); ++it)
        if (&*it == pMov)
            return ++it != m_InfoAgrupMovs.end() ? const_cast<TMovAgrupacionTurnInfo*>(&*it) : nullptr;
    return nullptr;
}

bool CDatosMapaGestion::RemoveMovAgrupacion(uint32_t uIDAgrupacion)
{
    // EraseFirst reports nothing, so comparing sizes tells whether an entry was removed.
    const size_t uAntes = m_InfoAgrupMovs.size();
    EraseFirst(m_InfoAgrupMovs,
               [uIDAgrupacion](const TMovAgrupacionTurnInfo& m) { return m.uIDAgrupacion == uIDAgrupacion; });
    return m_InfoAgrupMovs.size() != uAntes;
}

// Land and sea transfers are kept in separate vectors, so later lookups and removals must pass the
// same bMaritimo. Records are appended without a search for an earlier one of the same unit.
void CDatosMapaGestion::AddTrasladoEfectivo(uint32_t uIDEfectivo, uint32_t uIDPrevAgrupacion, bool bMaritimo,
                                            uint32_t uIDProvincia)
{
    (bMaritimo ? m_InfoTrasladoEfectivos.trasladosMaritimos : m_InfoTrasladoEfectivos.trasladosTerrestres)
        .emplace_back(uIDEfectivo, uIDPrevAgrupacion, uIDProvincia);
}

const TInfoTrasladoEfectivo* CDatosMapaGestion::GetTrasladoEfectivo(uint32_t uIDEfectivo,
                                                                    bool bMaritimo) const
{
    const auto& traslados =
        bMaritimo ? m_InfoTrasladoEfectivos.trasladosMaritimos : m_InfoTrasladoEfectivos.trasladosTerrestres;
    // The pointer refers into the vector, so use it before another transfer is added or removed.
    return FindFirst(traslados,
                     [uIDEfectivo](const TInfoTrasladoEfectivo& t) { return t.uIDEfectivo == uIDEfectivo; });
}

void CDatosMapaGestion::RemoveTrasladoEfectivo(uint32_t uIDEfectivo, bool bMaritimo)
{
    EraseFirst(
        bMaritimo ? m_InfoTrasladoEfectivos.trasladosMaritimos : m_InfoTrasladoEfectivos.trasladosTerrestres,
        [uIDEfectivo](const TInfoTrasladoEfectivo& t) { return t.uIDEfectivo == uIDEfectivo; });
}

void CDatosMapaGestion::ClearTraslados(uint32_t uTipo)
{
    // Swapping with an empty temporary also releases the storage, which clear() would keep. Types
    // other than land and sea leave both vectors as they are.
    if (uTipo == PROVINCIA_TIERRA)
        std::vector<TInfoTrasladoEfectivo>().swap(m_InfoTrasladoEfectivos.trasladosTerrestres);
    else if (uTipo == PROVINCIA_MAR)
        std::vector<TInfoTrasladoEfectivo>().swap(m_InfoTrasladoEfectivos.trasladosMaritimos);
}

void CDatosMapaGestion::SetDestinoRutaMaritima(const TInfoDestinoRutaMaritima& destino)
{
    // Player and port together form the key. For a known pair only the fleet type is replaced, so
    // going through this method never produces a second entry for it.
    if (TInfoDestinoRutaMaritima* pDestino =
            GetDestinoRutaMaritima(destino.uIDJugador, destino.uIdxPuertoDestino))
        pDestino->tipoFlotaComercial = destino.tipoFlotaComercial;
    else
        m_DestinosRutasMaritimas.push_back(destino);
}

TInfoDestinoRutaMaritima* CDatosMapaGestion::GetDestinoRutaMaritima(uint32_t uIDJugador,
                                                                    uint32_t uIdxPuerto) const
{
    auto& destinos = const_cast<std::vector<TInfoDestinoRutaMaritima>&>(m_DestinosRutasMaritimas);
    return FindFirst(destinos, [=](const TInfoDestinoRutaMaritima& d)
                     { return d.uIDJugador == uIDJugador && d.uIdxPuertoDestino == uIdxPuerto; });
}

void CDatosMapaGestion::RemoveDestinoRutaMaritima(uint32_t uIDJugador, uint32_t uIdxPuerto)
{
    EraseFirst(
        m_DestinosRutasMaritimas, [=](const TInfoDestinoRutaMaritima& d)
        { return d.uIDJugador == uIDJugador && d.uIdxPuertoDestino == uIdxPuerto; });
}

// The order of the two fleets matters to the lookups. After adding 7, 9 and province 12,
// GetEncuentroPorFlota1 finds it by 7 and GetEncuentroPorFlota2 by 9, but not the other way round.
void CDatosMapaGestion::AddEncuentroFlotas(uint32_t uIDFlota1, uint32_t uIDFlota2, uint32_t uIDProvincia)
{
    m_InfoEncuentrosFlotas.push_back({uIDFlota1, uIDFlota2, uIDProvincia});
}

const TInfoEncuentroFlotas* CDatosMapaGestion::GetEncuentroPorFlota1(uint32_t uIDFlota) const
{
    return FindFirst(
        m_InfoEncuentrosFlotas,
        [uIDFlota](const TInfoEncuentroFlotas& e) { return e.uIDFlota1 == uIDFlota; });
}

const TInfoEncuentroFlotas* CDatosMapaGestion::GetEncuentroPorFlota2(uint32_t uIDFlota) const
{
    return FindFirst(
        m_InfoEncuentrosFlotas,
        [uIDFlota](const TInfoEncuentroFlotas& e) { return e.uIDFlota2 == uIDFlota; });
}

// With several encounters in one province, the earliest added answers.
const TInfoEncuentroFlotas* CDatosMapaGestion::GetEncuentroEnProvincia(uint32_t uIDProvincia) const
{
    return FindFirst(
        m_InfoEncuentrosFlotas,
        [uIDProvincia](const TInfoEncuentroFlotas& e) { return e.uIDProvincia == uIDProvincia; });
}

void CDatosMapaGestion::RemoveEncuentroEnProvincia(uint32_t uIDProvincia)
{
    // Only the first match goes, the same one GetEncuentroEnProvincia returns, so a further
    // encounter there becomes the one found next.
    EraseFirst(
        m_InfoEncuentrosFlotas,
        [uIDProvincia](const TInfoEncuentroFlotas& e) { return e.uIDProvincia == uIDProvincia; });
}

StrHandle CDatosMapaGestion::GetClaveObjetivosBatalla(uint32_t uIDProvincia, bool bAtacante,
                                                      bool bHistorica) const
{
    const sProvincia* pProvincia = GetProvincia(uIDProvincia);
    const sDefProvincia* pDef = pProvincia != nullptr && m_Servicios.pDefProvincias != nullptr
                                    ? m_Servicios.pDefProvincias->GetDef(pProvincia->uIdxIDDefThis)
                                    : nullptr;
    // An empty handle means the province or its definition could not be reached. It differs from
    // the bare prefix returned when the definition has no objective text.
    if (pDef == nullptr)
        return {};
    // The two flags choose one of four prefixes. An attacker in a non-historical battle whose
    // objective text is "norte" gets LTEXT_OBJETIVOS_ATACANTE_NORTE once the loop below has raised
    // the letters.
    std::string clave = bHistorica ? (bAtacante ? "LTEXT_BATALLA_HISTORICA_OBJETIVOS_ATACANTE_"
                                                : "LTEXT_BATALLA_HISTORICA_OBJETIVOS_DEFENSOR_")
                                   : (bAtacante ? "LTEXT_OBJETIVOS_ATACANTE_" : "LTEXT_OBJETIVOS_DEFENSOR_");
    if (const char* pszObj = pDef->hGrxObj.Text())
        clave += pszObj;
    // Byte by byte: letters outside ASCII stay as they are.
    for (char& c : clave)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return StrHandle(clave);
}

#include "platform/Safeguards.h"
