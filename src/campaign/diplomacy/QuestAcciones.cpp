// The one-off actions of a quest's reward: annexing a minor country, freeing annexed countries, universal
// peace, influence, a ship in every port, and the most hostile empire as blockade target.
#include "campaign/defs/BarcoDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/notices/ConvNotificacionesGest.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/Random.h"
#include "core/text/TextTables.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/// The members of A also in B, in A's order (all of A when B is empty), one drawn uniformly; 0 when none.
uint32_t ElegirAlAzar(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    std::vector<uint32_t> comunes;
    for (const uint32_t u : a)
        if (b.empty() || std::find(b.begin(), b.end(), u) != b.end())
            comunes.push_back(u);
    // An empty result must leave before the draw, since the range below runs from 0 to size minus
    // 1. With three common members the drawn index is 0, 1 or 2.
    if (comunes.empty())
        return 0;
    return comunes[static_cast<size_t>(RandomRange(0, static_cast<int>(comunes.size()) - 1))];
}

/// Garrisons an army standing outside the barracks' province: the army's check without the province, then
/// its battalions and last its commander moved in. The barracks' own army garrison asks every battalion to
/// stand in its province already, which an army brought back from abroad never does.
bool AcuartelarDesdeFuera(CEdificioMilitar& cuartel, const CEstadoJuego& estado, uint32_t uIDEjercito)
{
    const SEjercito* pEjercito = estado.GetEjercito(uIDEjercito);
    if (pEjercito == nullptr || !cuartel.PuedeAcuartelarEjercito(uIDEjercito, false))
        return false;
    // The battalions and the commander are copied before the first unit moves in, so the loop does
    // not depend on the army's record staying the same while Acuartelar works on it.
    const std::vector<uint32_t> batallones(pEjercito->setBatallones.begin(), pEjercito->setBatallones.end());
    const uint32_t uMando = pEjercito->uIDMando;
    // The first battalion refused ends the attempt with false. The commander is then not moved,
    // and ImponerPaz goes on to the next barracks.
    for (const uint32_t uID : batallones)
        if (!cuartel.Acuartelar(uID, false, true))
            return false;
    return cuartel.Acuartelar(uMando, false, true);
}

/// The great powers in the players service's order.
std::vector<uint32_t> Potencias(const svcGestorJugadores& jugadores)
{
    std::vector<uint32_t> todos;
    jugadores.GetIDsJugadores(todos);
    std::vector<uint32_t> potencias;
    for (const uint32_t uID : todos)
        if (jugadores.CheckPaisInicialJugador(uID))
            potencias.push_back(uID);
    return potencias;
}
} // namespace

// Applies the reward's action flags one after another; they are independent, so one quest may
// carry several. The actions that name countries or provinces append to textos in this fixed
// order: annexed country, freed countries, provinces given a ship.
void CQuest::AplicarAcciones(uint32_t uIDJugador, std::vector<StrHandle>& textos)
{
    const TRecompensaQuest::TFlagsAcciones& flags = m_Recompensas.flagsAcciones;
    if (flags.bAnexionPais)
        AnexionarPais(uIDJugador, textos);
    // A change of visibility matters for the local human's map, so for other winners nothing is
    // refreshed here.
    if (flags.bInfluenciaMaritimaGlobal && IsLocalHumano(uIDJugador) && m_Servicios.pMapa != nullptr)
        m_Servicios.pMapa->ActualizarVisibilidad();
    if (flags.bInfluenciaGlobal && IsLocalHumano(uIDJugador))
    {
        // The quest is made active before the refresh, so that visibility is worked out with the
        // flag already set. The maritime case above refreshes without touching the flag.
        SetActivo(true);
        if (m_Servicios.pMapa != nullptr)
            m_Servicios.pMapa->ActualizarVisibilidad();
    }
    if (flags.bLiberacionPaisesAnexionado)
        LiberarPaises(uIDJugador, textos);
    if (flags.bPazObligatoria)
        ImponerPaz(uIDJugador);
    // The handle is tested before its text is read; an empty text means that the reward builds no
    // ships.
    if (flags.hBarcoAConstruirEnCadaPuerto && *flags.hBarcoAConstruirEnCadaPuerto.Text() != '\0')
        BarcosEnPuertos(uIDJugador, textos);
}

// Lists the countries that belong to no empire, leaving out the powers' home countries and the
// "PLIBREDUMMY" entry. The result is empty when a needed service is missing, which the callers
// read as nothing to annex.
std::vector<uint32_t> CQuest::GetPaisesAnexionables() const
{
    std::vector<uint32_t> paises;
    if (m_Servicios.pEstado == nullptr || m_Servicios.pMapa == nullptr || m_Servicios.pJugadores == nullptr)
        return paises;
    std::vector<uint32_t> casas;
    // The home countries are gathered once before the walk, so that each country of the map needs
    // just a search in this list.
    for (const uint32_t uID : Potencias(*m_Servicios.pJugadores))
        casas.push_back(m_Servicios.pJugadores->GetIDPaisInicial(uID));
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    for (const sPais* pPais = mapa.FirstPais(); pPais != nullptr; pPais = mapa.NextPais(pPais))
    {
        const StrHandle hClave = mapa.GetIDDefPais(pPais->uIDThis);
        const bool bLibre = hClave && std::string(hClave.Text()) == "PLIBREDUMMY";
        if (bLibre || std::find(casas.begin(), casas.end(), pPais->uIDThis) != casas.end())
            continue;
        // An imperial country of 0 means that no empire holds this one, which makes it a
        // candidate.
        if (m_Servicios.pMapa->GetIDPaisImperioDePais(pPais->uIDThis) == 0)
            paises.push_back(pPais->uIDThis);
    }
    return paises;
}

// A quest without the annexation flag passes at once, since it has nothing to place. With the
// flag, at least one annexable country must be left on the map.
bool CQuest::PuedeAnexionar(uint32_t /*uIDJugador*/) const
{
    return !m_Recompensas.flagsAcciones.bAnexionPais || !GetPaisesAnexionables().empty();
}

// Goes through the player's influence rings 0, 1 and 2 and draws from the first that shares a
// country with the candidates. With candidates 4 and 9, ring 0 holding 2 and ring 1 holding 7 and
// 9, ring 0 gives nothing and ring 1 gives 9; ring 2 is not read. The choice is random, so two
// calls may return different countries.
uint32_t CQuest::ElegirPaisAnexion(uint32_t uIDJugador) const
{
    const std::vector<uint32_t> candidatos = GetPaisesAnexionables();
    const CJugador* pJugador =
        m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetJugador(uIDJugador) : nullptr;
    if (candidatos.empty() || pJugador == nullptr)
        return 0;
    for (uint32_t uAnillo = 0; uAnillo < 3; ++uAnillo)
    {
        CKeyedPoolList anillo(true);
        pJugador->GetPaisesInfluencia(uAnillo, anillo);
        if (const uint32_t uPais = ElegirAlAzar(candidatos, IdsDe(anillo)); uPais != 0)
            return uPais;
    }
    // Candidates exist, but the three rings gave none of them. AnexionarPais takes this 0 as
    // nothing to do.
    return 0;
}

void CQuest::AnexionarPais(uint32_t uIDJugador, std::vector<StrHandle>& textos)
{
    // The country is drawn once and kept, because asking again could name another one. A result
    // other than 0 also proves that the players service exists, which is why pJugadores is used
    // below without its own test.
    const uint32_t uIDPais = ElegirPaisAnexion(uIDJugador);
    if (uIDPais == 0 || m_Servicios.pMapa == nullptr || m_Servicios.pEstado == nullptr)
        return;
    m_Servicios.pMapa->AnexionarPais(uIDJugador, uIDPais);
    const sPais* pPais = m_Servicios.pEstado->GetDatosMapa().GetPais(uIDPais);
    const std::vector<uint32_t> idxs{pPais != nullptr ? pPais->uIdxIDDefThis : 0};
    const StrHandle hNombres = m_Servicios.pJugadores->GetConvNotificaciones().ComponerListaPaises(idxs);
    textos.emplace_back(" " + std::string(hNombres.Text()));
    // The local player is told of another player's annexation just for this one quest; hNombres
    // fills the message's parameter.
    if (!IsLocalHumano(uIDJugador) && IDDef() == StrHandle("CONSTITUCION"))
        NotificarJugadorLocal(uIDJugador, StrHandle("LTEXT_QUEST_AJENO_CONSTITUCION"), hNombres);
}

// True without the liberation flag. With it, some other living player must hold at least one
// annexed country, or the reward would have nothing to free.
bool CQuest::PuedeLiberar(uint32_t uIDJugador) const
{
    if (!m_Recompensas.flagsAcciones.bLiberacionPaisesAnexionado)
        return true;
    if (m_Servicios.pJugadores == nullptr)
        return false;
    std::vector<uint32_t> vivos;
    m_Servicios.pJugadores->GetIDsJugadoresVivos(vivos);
    for (const uint32_t uOtro : vivos)
    {
        const CJugador* pOtro = m_Servicios.pJugadores->GetJugador(uOtro);
        if (uOtro == uIDJugador || pOtro == nullptr || pOtro->IsEliminado())
            continue;
        CKeyedPoolList anexionados(true);
        // State 4 selects the annexed countries; LiberarPaises asks for the same state.
        pOtro->GetPaisesEnEstado(4, anexionados);
        if (anexionados.GetCount() != 0)
            return true;
    }
    return false;
}

// Frees one randomly drawn annexed country from each rival great power that has any. The draws are
// all made first and the countries released afterwards, so no release can influence a later draw.
// With three rivals holding 2, 0 and 5 annexed countries, two countries are freed.
void CQuest::LiberarPaises(uint32_t uIDJugador, std::vector<StrHandle>& textos)
{
    if (m_Servicios.pJugadores == nullptr || m_Servicios.pMapa == nullptr || m_Servicios.pEstado == nullptr)
        return;
    std::vector<uint32_t> liberar;
    std::vector<uint32_t> perdidasLocal;
    for (const uint32_t uOtro : Potencias(*m_Servicios.pJugadores))
    {
        const CJugador* pOtro = m_Servicios.pJugadores->GetJugador(uOtro);
        if (uOtro == uIDJugador || pOtro == nullptr || pOtro->IsEliminado())
            continue;
        CKeyedPoolList anexionados(true);
        pOtro->GetPaisesEnEstado(4, anexionados);
        // The empty second list means no filter, so the draw covers all the annexed countries of
        // this power.
        const uint32_t uPais = ElegirAlAzar(IdsDe(anexionados), {});
        if (uPais == 0)
            continue;
        liberar.push_back(uPais);
        // Remembers that the local human loses a country; this decides below whether the notice is
        // shown.
        if (IsLocalHumano(uOtro))
            perdidasLocal.push_back(uPais);
    }
    std::vector<uint32_t> idxs;
    for (const uint32_t uIDPais : liberar)
    {
        m_Servicios.pMapa->PerderPaisAnexionado(uIDPais, true);
        if (const sPais* pPais = m_Servicios.pEstado->GetDatosMapa().GetPais(uIDPais))
            idxs.push_back(pPais->uIdxIDDefThis);
    }
    // Without a freed country there is no list to compose, and neither a reward text nor a notice
    // is produced.
    if (idxs.empty())
        return;
    const StrHandle hNombres = m_Servicios.pJugadores->GetConvNotificaciones().ComponerListaPaises(idxs);
    textos.push_back(hNombres);
    if (!IsLocalHumano(uIDJugador) && !perdidasLocal.empty() && IDDef() == StrHandle("DECLARACION_DERECHOS_HUMANOS"))
        NotificarJugadorLocal(uIDJugador, StrHandle("LTEXT_QUEST_AJENO_DERECHOSHUMANOS"), hNombres);
}

// Brings armies abroad back home, ends the wars and sets the quest active, in that order. An army
// first tries a free place in its owner's provinces, then a barracks, and is dissolved when
// neither takes it. The player argument is unused because the peace binds all players alike.
void CQuest::ImponerPaz(uint32_t /*uIDJugador*/)
{
    svcGestorJugadores* pJugadores = m_Servicios.pJugadores;
    svcGestorMilitar* pMilitar = m_Servicios.pMilitar;
    svcMapaGestion* pMapa = m_Servicios.pMapa;
    if (pJugadores == nullptr || pMilitar == nullptr || pMapa == nullptr || m_Servicios.pEstado == nullptr)
        return;
    std::vector<uint32_t> jugadores;
    pJugadores->GetIDsJugadores(jugadores);
    for (const uint32_t uDueno : jugadores)
    {
        const CJugador* pDueno = pJugadores->GetJugador(uDueno);
        if (pDueno == nullptr || pDueno->IsEliminado())
            continue;
        // The owner's armies abroad, highest commander first, equal ranks in their order.
        std::vector<std::pair<uint32_t, uint32_t>> fuera; // army, commander troop type
        CIdSet ejercitos;
        pMilitar->GetInfoCreacion(0, uDueno, ejercitos);
        for (const uint32_t uIDEjercito : ejercitos)
        {
            const CEjercito* pEjercito = pMilitar->GetEjercito(uIDEjercito);
            // An army already in one of its owner's provinces stays where it is; this method moves
            // or dissolves just the ones outside.
            if (pEjercito == nullptr || pEjercito->GetIDJugador() != uDueno ||
                pDueno->HasProvincia(pMapa->GetIDProvinciaAgrupacion(0, uIDEjercito)))
                continue;
            const uint32_t uRango = pEjercito->GetTipoTropaMando();
            // Inserts before the first army of strictly lower rank, which keeps equal ranks in
            // order of arrival. Armies A, B and C with ranks 2, 3 and 2 end up as B, A, C. The
            // order matters because the first ones get the free places.
            const auto it = std::find_if(fuera.begin(), fuera.end(),
                                         [uRango](const auto& par) { return par.second < uRango; });
            fuera.insert(it, {uIDEjercito, uRango});
        }
        if (fuera.empty())
            continue;
        // The candidates are shared by all armies of this owner, so a province found full for one
        // is not tried again for the next.
        std::vector<uint32_t> candidatas = ProvinciasJugador(uDueno);
        std::vector<uint32_t> restantes;
        for (const auto& [uIDEjercito, uRango] : fuera)
        {
            bool bEnCasa = false;
            for (auto it = candidatas.begin(); !bEnCasa && it != candidatas.end();)
            {
                const CProvincia* pProvincia = pMapa->GetProvincia(*it);
                if (pProvincia == nullptr || pProvincia->GetPlazasLibres(uDueno) == 0)
                {
                    it = candidatas.erase(it);
                    continue;
                }
                // A refused move keeps the province in the list, because another army may still be
                // accepted there.
                bEnCasa = pMapa->CambiarProvinciaAgrupacion(uIDEjercito, 0, *it);
                // The places are read again after the move: the army may have taken the last one.
                // Erasing without keeping the new iterator is fine here, since bEnCasa ends the
                // loop before the iterator is used again.
                if (bEnCasa && pProvincia->GetPlazasLibres(uDueno) == 0)
                    candidatas.erase(it);
                else if (!bEnCasa)
                    ++it;
            }
            if (!bEnCasa)
                restantes.push_back(uIDEjercito);
        }
        CKeyedPoolList cuarteles(true);
        pMapa->GetEdificiosDeTipoEnPaisesJugador(uDueno, 0, cuarteles);
        const std::vector<uint32_t> edificios = IdsDe(cuarteles);
        // The leftovers keep their rank order, so higher commanders also get the first chance at
        // the barracks.
        for (const uint32_t uIDEjercito : restantes)
        {
            bool bAcuartelado = false;
            // Buildings that are not a CEdificioMilitar give a null cast and are passed over. The
            // loop stops at the first barracks that takes the army.
            for (auto it = edificios.begin(); !bAcuartelado && it != edificios.end(); ++it)
                if (auto* pCuartel = dynamic_cast<CEdificioMilitar*>(pMapa->GetEdificio(*it)))
                    bAcuartelado = AcuartelarDesdeFuera(*pCuartel, *m_Servicios.pEstado, uIDEjercito);
            if (!bAcuartelado)
                pMilitar->DisolverEjercito(uIDEjercito);
        }
    }
    // Without these two services the wars are left as they are, but the armies have already been
    // brought home and the quest still becomes active.
    if (m_Servicios.pRelaciones != nullptr && m_Servicios.pDiplomacia != nullptr)
        for (const uint32_t uID : jugadores)
        {
            CKeyedPoolList enemigos(true);
            // Each player's enemies are read into a local list before FinGuerra is called, so the
            // loop does not walk relations that it is changing.
            m_Servicios.pRelaciones->GetEnemigos(uID, enemigos);
            for (const uint32_t uEnemigo : IdsDe(enemigos))
                m_Servicios.pDiplomacia->FinGuerra(uID, uEnemigo);
        }
    SetActivo(true);
}

// Forms one ship in each port the player owns, using the variant of the reward's ship type for the
// player's country. The provinces served are listed once each in the reward text.
void CQuest::BarcosEnPuertos(uint32_t uIDJugador, std::vector<StrHandle>& textos)
{
    if (m_Servicios.pMapa == nullptr || m_Servicios.pDefBarcos == nullptr || m_Servicios.pJugadores == nullptr)
        return;
    const uint32_t uIdxBarco = m_Servicios.pDefBarcos->GetIdxDefPais(
        m_Recompensas.flagsAcciones.hBarcoAConstruirEnCadaPuerto,
        m_Servicios.pJugadores->GetIdxIDDefPaisJugador(uIDJugador));
    std::vector<uint32_t> idxs;
    for (const uint32_t uIDProvincia : ProvinciasJugador(uIDJugador))
    {
        const CProvincia* pProvincia = m_Servicios.pMapa->GetProvincia(uIDProvincia);
        CEdificio* pPuerto =
            pProvincia != nullptr ? m_Servicios.pMapa->GetEdificio(pProvincia->GetIDEdificioPuerto()) : nullptr;
        // An index of 0 means that the ship type has no definition for this country, so nothing is
        // built. A port in the player's province that belongs to someone else is skipped too.
        if (uIdxBarco == 0 || pPuerto == nullptr || pPuerto->GetIDJugador() != uIDJugador)
            continue;
        pPuerto->FormarUnidad(uIDJugador, uIdxBarco, true);
        if (std::find(idxs.begin(), idxs.end(), pProvincia->GetIdxIDDef()) == idxs.end())
            idxs.push_back(pProvincia->GetIdxIDDef());
    }
    if (!idxs.empty())
        textos.push_back(m_Servicios.pJugadores->GetConvNotificaciones().ComponerListaProvincias(idxs, 0));
}

// Picks the great power with the highest hostility towards the player; on a tie the one whose home
// country lies in the nearer influence ring, and then the first in the service's order. With
// hostilities 40, 60 and 60 and rings 0, 2 and 1, the third wins: it equals the second in
// hostility but is nearer. Appends the winner's localised name to textos.
uint32_t CQuest::ElegirImperioMasHostil(uint32_t uIDJugador, std::vector<StrHandle>& textos) const
{
    if (m_Servicios.pJugadores == nullptr || m_Servicios.pRelaciones == nullptr)
        return 0;
    const CJugador* pJugador = m_Servicios.pJugadores->GetJugador(uIDJugador);
    CKeyedPoolList anillo0(true);
    CKeyedPoolList anillo1(true);
    if (pJugador != nullptr)
    {
        pJugador->GetPaisesInfluencia(0, anillo0);
        pJugador->GetPaisesInfluencia(1, anillo1);
    }
    // Starting below 0 lets a power with hostility 0 be chosen as well.
    float fMejor = -1.0f;
    uint32_t uMejorAnillo = 3;
    std::vector<uint32_t> mejores;
    for (const uint32_t uOtro : Potencias(*m_Servicios.pJugadores))
    {
        if (uOtro == uIDJugador)
            continue;
        const float h = m_Servicios.pRelaciones->GetHostilidad(uIDJugador, uOtro);
        const uint32_t uCasa = m_Servicios.pJugadores->GetIDPaisInicial(uOtro);
        // 0 and 1 are the rings themselves; 2 stands for everything farther out. If the player was
        // not found both rings are empty, and all powers count as 2.
        const uint32_t e = anillo0.Contains(uCasa) ? 0 : anillo1.Contains(uCasa) ? 1 : 2;
        // A higher hostility replaces the choice whatever its ring; the ring is compared just
        // between equal values.
        if (h > fMejor)
        {
            fMejor = h;
            uMejorAnillo = e;
            mejores = {uOtro};
        }
        else if (h == fMejor && e < uMejorAnillo)
        {
            uMejorAnillo = e;
            mejores = {uOtro};
        }
        else if (h == fMejor && e == uMejorAnillo)
            mejores.push_back(uOtro);
    }
    if (mejores.empty())
        return 0;
    if (const StrHandle* pNombre = m_Servicios.pJugadores->GetNombreJugador(mejores.front()))
        textos.push_back(GetLocalizedText(*pNombre));
    return mejores.front();
}

#include "platform/Safeguards.h"
