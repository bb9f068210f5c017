// CJugador: what a winning player keeps of the enemy's units (ships in its ports, artillery in its
// barracks, other battalions as prisoners) and what it does with its prisoners.
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <algorithm>
#include <list>

namespace
{
// The list keeps insertion order because it is appended to the notice parameters; two ships moored
// in one port name that port once.
void AnadirUnaVez(std::vector<uint32_t>& lista, uint32_t uValor)
{
    if (std::find(lista.begin(), lista.end(), uValor) == lista.end())
        lista.push_back(uValor);
}
} // namespace

// Parameters go count first, then the places used: three ships in ports with definition indices 12
// and 7 send {3, 12, 7} with the plural text. A partial capture reports only what was kept. The
// text for nothing kept needs a zero count and leftovers, so an empty capture sends no notice.
void CJugador::NotificarCaptura(const char* szUno, const char* szVarios, const char* szNinguno,
                                uint32_t uCuenta, const std::vector<uint32_t>& usados, bool bSobrantes) const
{
    svcGestorJugadores* pJugadores = m_Servicios.pGestorJugadores;
    if (pJugadores == nullptr)
        return;
    if (uCuenta > 0)
    {
        std::vector<uint32_t> params{uCuenta};
        params.insert(params.end(), usados.begin(), usados.end());
        pJugadores->AddNotificacion(m_uIDJugador, m_uIDJugador, 1, StrHandle(uCuenta > 1 ? szVarios : szUno),
                                    params, {});
    }
    else if (bSobrantes)
        pJugadores->AddNotificacion(m_uIDJugador, m_uIDJugador, 1, StrHandle(szNinguno), {}, {});
}

// Ships start out as lost and are saved one at a time as a port accepts them. An eliminated
// player, a refusal by the rules or a missing map service skips the mooring, and the whole set is
// then destroyed. Without the military service nothing is touched.
uint32_t CJugador::CapturarBarcos(const CIdSet& barcos)
{
    svcGestorMilitar* pMilitar = m_Servicios.pGestorMilitar;
    if (pMilitar == nullptr)
        return 0;
    // A working copy: whatever is still in it at the end is deleted, so each path that keeps a
    // ship must remove it from here.
    CIdSet restantes = barcos;
    uint32_t uCuenta = 0;
    std::vector<uint32_t> puertos;
    const bool bPermitido = !IsEliminado() && m_Servicios.pEvaluadorReglas != nullptr &&
                            m_Servicios.pEvaluadorReglas->TieneCaballeriaBasica(m_uIDJugador);
    if (bPermitido && m_Servicios.pMapaGestion != nullptr)
    {
        // Berths can run out, so the order by combat value decides which ships get them. Kind 1
        // goes with ships in these calls, kind 0 with battalions.
        std::list<uint32_t> orden;
        pMilitar->OrdenarPorValorCombate(barcos, orden, 1);
        for (uint32_t uBarco : orden)
        {
            std::vector<uint32_t> costeras;
            m_Servicios.pMapaGestion->BuscarPuertosCercanos(pMilitar->GetIDProvinciaEfectivo(uBarco, 1),
                                                            costeras);
            for (uint32_t uProvincia : costeras)
            {
                CProvincia* pProvincia = m_Servicios.pMapaGestion->GetProvincia(uProvincia);
                // A missing province, no building of this type for the player or one of another
                // class all end as null, and the search moves on to the next port.
                auto* pPuerto = pProvincia != nullptr
                                    ? dynamic_cast<CEdificioPuerto*>(m_Servicios.pMapaGestion->GetEdificio(
                                          pProvincia->GetIDEdificioDeTipo(3, m_uIDJugador)))
                                    : nullptr;
                // Unchecked, as the mooring itself is: the ship is still the enemy's and stands at the
                // battle, so the owner-and-place check would refuse every capture.
                if (pPuerto == nullptr || !pPuerto->PuedeAmarrar(uBarco, false))
                    continue;
                // The owner changes only after a port has agreed, so a ship that no port takes is
                // deleted while still under its former owner.
                pMilitar->CambiarPropietarioBarco(uBarco, m_uIDJugador, false);
                pPuerto->AmarrarBarco(uBarco);
                ++uCuenta;
                // The notice takes the province's definition index, not the identifier used for
                // the search.
                AnadirUnaVez(puertos, pProvincia->GetIdxIDDef());
                restantes.Remove(uBarco);
                break;
            }
        }
        // Sent only when mooring was tried; a player who may not capture loses the ships without a
        // notice.
        NotificarCaptura("NG_CAPTURA_BARCO", "NG_CAPTURA_BARCOS", "NG_CAPTURA_BARCO_SINPUERTO", uCuenta,
                         puertos, !restantes.IsEmpty());
    }
    // With five ships and two free berths, two are moored, three are deleted here and 2 is
    // returned.
    for (uint32_t uBarco : restantes)
        pMilitar->BorrarBarco(uBarco);
    return uCuenta;
}

// Follows the same scheme as the ships: a copy of the set shrinks as barracks accept battalions,
// and the remainder is deleted even when capture is not allowed.
uint32_t CJugador::CapturarArtillerias(const CIdSet& batallones)
{
    svcGestorMilitar* pMilitar = m_Servicios.pGestorMilitar;
    if (pMilitar == nullptr)
        return 0;
    CIdSet sinCuartel = batallones;
    uint32_t uCuenta = 0;
    std::vector<uint32_t> cuarteles;
    const bool bPermitido = !IsEliminado() && m_Servicios.pEvaluadorReglas != nullptr &&
                            m_Servicios.pEvaluadorReglas->TieneConstruccionArtilleria(m_uIDJugador);
    if (bPermitido && !batallones.IsEmpty() && m_Servicios.pMapaGestion != nullptr &&
        m_Servicios.pEstado != nullptr)
    {
        svcMapaGestion& mapa = *m_Servicios.pMapaGestion;
        CKeyedPoolList controlados(true);
        GetPaisesControlados(controlados);
        std::list<uint32_t> orden;
        pMilitar->OrdenarPorValorCombate(batallones, orden, 0);
        for (uint32_t uBatallon : orden)
        {
            // The search starts from the initial country of the province where the battalion
            // stands. Without that province the country list stays empty and the battalion is
            // removed.
            const sProvincia* pOrigen = m_Servicios.pEstado->GetDatosMapa().GetProvincia(
                pMilitar->GetIDProvinciaEfectivo(uBatallon, 0));
            CKeyedPoolList paises(true);
            if (pOrigen != nullptr)
                mapa.GetPaisesPorAnillos(pOrigen->uIDInitPais, paises, 2);
            for (const CKeyedPoolList::SNode* n = paises.GetFirst(); n != nullptr; n = n->m_pNext)
            {
                // Countries the player does not control give no capital, so they fall out at the
                // barracks test below.
                const CProvincia* pCapital =
                    controlados.Contains(n->m_data) ? mapa.GetProvinciaCapitalPais(n->m_data) : nullptr;
                auto* pCuartel = pCapital != nullptr ? dynamic_cast<CEdificioMilitar*>(mapa.GetEdificio(
                                                           pCapital->GetIDEdificioDeTipo(0, m_uIDJugador)))
                                                     : nullptr;
                if (pCuartel == nullptr || !pCuartel->PuedeAcuartelar(uBatallon, false, false))
                    continue;
                pMilitar->CambiarPropietarioBatallon(uBatallon, m_uIDJugador, false);
                pCuartel->AcuartelarBatallon(uBatallon);
                ++uCuenta;
                AnadirUnaVez(cuarteles, pCapital->GetIdxIDDef());
                // Taking it out of the set spares it from the final deletion, and leaving the loop
                // stops a second barracks from taking it too.
                sinCuartel.Remove(uBatallon);
                break;
            }
        }
        NotificarCaptura("NG_CAPTURA_ARTILLERIA", "NG_CAPTURA_ARTILLERIAS", "NG_ARTILLERIA_SINCUARTEL",
                         uCuenta, cuarteles, !sinCuartel.IsEmpty());
    }
    for (uint32_t uBatallon : sinCuartel)
        pMilitar->BorrarBatallon(uBatallon);
    return uCuenta;
}

// The result counts soldiers made prisoner, so artillery gives 0 even when it was kept.
uint32_t CJugador::CapturarBatallon(uint32_t uIDBatallon)
{
    svcGestorMilitar* pMilitar = m_Servicios.pGestorMilitar;
    if (pMilitar == nullptr)
        return 0;
    if (pMilitar->IsArtilleria(uIDBatallon))
    {
        // Each call handles a set of one and sends its own notice, so an army with three artillery
        // battalions can produce three.
        CapturarArtillerias(CIdSet{uIDBatallon});
        return 0;
    }
    const bool bPermitido = !IsEliminado() && m_Servicios.pEvaluadorReglas != nullptr &&
                            m_Servicios.pEvaluadorReglas->TieneCaballeriaBasica(m_uIDJugador);
    if (bPermitido && m_Servicios.pEstado != nullptr &&
        (pMilitar->IsCaballeria(uIDBatallon) || pMilitar->IsInfanteria(uIDBatallon)))
        return m_Servicios.pEstado->CapturarBatallon(m_uIDJugador, uIDBatallon);
    pMilitar->BorrarBatallon(uIDBatallon);
    return 0;
}

// Both results are zeroed before the service check, so a caller reads 0 of 0 when nothing could be
// done.
void CJugador::CapturarBatallonesDeEjercito(uint32_t uIDEjercito, uint32_t& uCapturados, uint32_t& uTotal)
{
    uCapturados = 0;
    uTotal = 0;
    svcGestorMilitar* pMilitar = m_Servicios.pGestorMilitar;
    if (pMilitar == nullptr || m_Servicios.pEstado == nullptr)
        return;
    CKeyedPoolList batallones(true);
    pMilitar->GetEfectivosDe(0, uIDEjercito, batallones);
    for (const CKeyedPoolList::SNode* n = batallones.GetFirst(); n != nullptr; n = n->m_pNext)
    {
        // The size is read before the capture, which may delete the battalion. Artillery counts in
        // the total but never among the captured: 800 infantry taken and 100 artillerymen give 800
        // of 900.
        if (const SBatallon* pBatallon = m_Servicios.pEstado->GetBatallon(n->m_data))
            uTotal += pBatallon->Atributos.m_uUnidades;
        uCapturados += CapturarBatallon(n->m_data);
    }
    pMilitar->EliminarEjercito(uIDEjercito, false);
}

// The rate is negated: 200 prisoners at a rate of 0.5 pass a change of -100.
void CJugador::CambiarHostilidadPorPrisioneros(float fPorUnidad, uint32_t uNum) const
{
    if (m_Servicios.pGestorRelaciones != nullptr)
        m_Servicios.pGestorRelaciones->CambiarHostilidadGlobal(m_uIDJugador,
                                                               -(static_cast<float>(uNum) * fPorUnidad));
}

// The prisoners' owner plays no part in the result, and no prisoner count is changed here.
void CJugador::AjusticiarPrisioneros(uint32_t /*uIDJugador*/, uint32_t uNum)
{
    if (uNum == 0 || m_Servicios.pEvaluadorReglas == nullptr)
        return;
    const auto& trato =
        m_Servicios.pEvaluadorReglas->GetReglasResBatalla().capturasPorHuida.tratamientoPrisioneros;
    CambiarHostilidadPorPrisioneros(trato.fHostilidadPorUnidadAjusticiada, uNum);
}

uint32_t CJugador::DesterrarPrisioneros(uint32_t uIDJugador, uint32_t uNum)
{
    if (uNum == 0 || m_Servicios.pEvaluadorReglas == nullptr)
        return 0;
    const auto& trato =
        m_Servicios.pEvaluadorReglas->GetReglasResBatalla().capturasPorHuida.tratamientoPrisioneros;
    // Applied before the owner is checked, so the exile costs relations even when nobody can
    // return and the result is 0.
    CambiarHostilidadPorPrisioneros(trato.fHostilidadPorUnidadDesterrada, uNum);
    const CJugador* pDueno = m_Servicios.pGestorJugadores != nullptr
                                 ? m_Servicios.pGestorJugadores->GetJugador(uIDJugador)
                                 : nullptr;
    SJugador* pRecord =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    if (pDueno == nullptr || pDueno->IsEliminado() || pRecord == nullptr)
        return 0;
    // The fraction is dropped: at a share of 0.25, ten exiles return 2 and three return none.
    const auto uRegreso =
        static_cast<uint32_t>(static_cast<float>(uNum) * trato.fPorcentajeRegresoUnidadesDesterradas);
    if (uRegreso == 0)
        return 0;
    // Written straight into the former owner's record, to both the stock and the turn's income, so
    // the two stay in step.
    pRecord->riquezas.iPoblacion += static_cast<int32_t>(uRegreso);
    pRecord->ingresoEnTurnoActual.iPoblacion += static_cast<int32_t>(uRegreso);
    return uRegreso;
}
