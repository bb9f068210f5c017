// CMundoConflictos: the province, player and controller operations of a conflict's outcome over the
// services as they stand. Where the province and player objects do not carry an operation yet, the answer
// is the neutral one and a log line says so.
#include "campaign/conflicts/MundoConflictos.h"

#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/AIGestionControl.h"
#include "campaign/world/AIGestionJugadorBase.h"
#include "campaign/world/AgrupacionMilitar.h"
#include "campaign/world/GestorJugadores.h"
#include "campaign/world/GestorMilitar.h"
#include "campaign/world/Jugador.h"
#include "campaign/world/MapaGestion.h"
#include "campaign/world/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "platform/Log.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint32_t kTiposMando = 0x3C0000;
} // namespace

bool CMundoConflictos::HayFuerzas(uint32_t uIDProvincia) const
{
    // Only the province's own units are counted: the groups standing there are the conflict's sides.
    const sProvincia* pProvincia = m_pEstado != nullptr ? m_pEstado->GetDatosMapa().GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return false;
    for (uint32_t uID : pProvincia->efectivoMilitar.setElementos)
        if (const SBatallon* pBatallon = m_pEstado->GetBatallon(uID))
            if ((pBatallon->TipoTropa & kTiposMando) == 0 && pBatallon->Atributos.m_uUnidades > 0)
                return true;
    return false;
}

void CMundoConflictos::OrdenarAgrupaciones(uint32_t uIDProvincia, const CIdSet& grupos,
                                           std::vector<uint32_t>& out) const
{
    out.clear();
    const sProvincia* pProvincia = m_pEstado != nullptr ? m_pEstado->GetDatosMapa().GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia != nullptr)
        for (uint32_t uID : pProvincia->efectivoMilitar.listOrdenAgrupaciones)
            if (grupos.Contains(uID) && std::find(out.begin(), out.end(), uID) == out.end())
                out.push_back(uID);
    for (uint32_t uID : grupos)
        if (std::find(out.begin(), out.end(), uID) == out.end())
            out.push_back(uID);
}

bool CMundoConflictos::AceptaRetirada(uint32_t uIDProvincia, uint32_t /*uIDAgrupacion*/, uint32_t /*uIDPerdedor*/,
                                      uint32_t /*uIDGanador*/) const
{
    // The rules' withdrawal provinces are already those that may receive the loser's groups.
    return m_pMapa != nullptr && m_pMapa->GetProvincia(uIDProvincia) != nullptr;
}

bool CMundoConflictos::AcogerRetirada(uint32_t uIDProvincia, uint32_t uIDAgrupacion, uint32_t uIDPerdedor,
                                      uint32_t uIDGanador)
{
    if (!AceptaRetirada(uIDProvincia, uIDAgrupacion, uIDPerdedor, uIDGanador) || m_pEstado == nullptr)
        return false;
    const bool bEjercito = m_pEstado->GetEjercito(uIDAgrupacion) != nullptr;
    const SEjercito* pEjercito = m_pEstado->GetEjercito(uIDAgrupacion);
    const TFlota* pFlota = m_pEstado->GetFlota(uIDAgrupacion);
    const uint32_t uDesde = pEjercito != nullptr ? pEjercito->actProv.uIDProvincia
                                                 : (pFlota != nullptr ? pFlota->actProv.uIDProvincia : 0);
    DevolverAgrupacion(uIDAgrupacion, uDesde, uIDProvincia);
    return bEjercito || pFlota != nullptr;
}

void CMundoConflictos::DevolverAgrupacion(uint32_t uIDEjercito, uint32_t uIDDesde, uint32_t uIDHacia)
{
    if (m_pMilitar == nullptr || m_pMapa == nullptr)
        return;
    const uint32_t uTipo = m_pEstado != nullptr && m_pEstado->GetEjercito(uIDEjercito) != nullptr ? 0 : 1;
    CAgrupacionMilitar* pGrupo = m_pMilitar->GetAgrupacion(uTipo, uIDEjercito);
    if (pGrupo == nullptr)
        return;
    m_pMapa->QuitarAgrupacionDeProvincia(pGrupo, uIDDesde);
    m_pMapa->ColocarAgrupacion(pGrupo, uIDHacia, TVector3{});
}

void CMundoConflictos::GetProvinciasAdyacentes(uint32_t uIDProvincia, std::vector<uint32_t>& out) const
{
    out.clear();
    const CProvincia* pProvincia = m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return;
    CKeyedPoolList provincias(true);
    pProvincia->GetProvinciasAdyacentes(provincias);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
        out.push_back(p->m_data);
}

void CMundoConflictos::ConquistarProvincia(uint32_t uIDJugador, uint32_t uIDProvincia)
{
    // A capital still held by its own country is besieged rather than taken.
    if (m_pMapa != nullptr)
        m_pMapa->ConquistarProvincia(uIDJugador, uIDProvincia, true);
}

CJugador* CMundoConflictos::Jugador(uint32_t uIDJugador) const
{
    return m_pJugadores != nullptr ? m_pJugadores->GetJugadorMutable(uIDJugador) : nullptr;
}

uint32_t CMundoConflictos::GetAsediador(uint32_t uIDProvincia) const
{
    const sProvincia* pProvincia = m_pEstado != nullptr ? m_pEstado->GetDatosMapa().GetProvincia(uIDProvincia) : nullptr;
    return pProvincia != nullptr ? pProvincia->infoAsedio.uIDJugador : 0;
}

void CMundoConflictos::LevantarAsedio(uint32_t uIDProvincia)
{
    if (CProvincia* pProvincia = m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr)
        pProvincia->TerminarAsedio();
}

void CMundoConflictos::CapturarEjercito(uint32_t uIDJugador, uint32_t uIDEjercito, uint32_t& uPrisioneros,
                                        uint32_t& uSoldados)
{
    if (CJugador* pJugador = Jugador(uIDJugador))
    {
        pJugador->CapturarBatallonesDeEjercito(uIDEjercito, uPrisioneros, uSoldados);
        return;
    }
    // Without the player object a taken army's soldiers are counted and it is lost.
    uPrisioneros = 0;
    uSoldados = 0;
    if (const SEjercito* pEjercito = m_pEstado != nullptr ? m_pEstado->GetEjercito(uIDEjercito) : nullptr)
        for (uint32_t uID : pEjercito->setBatallones)
            if (const SBatallon* pBatallon = m_pEstado->GetBatallon(uID))
                uSoldados += pBatallon->Atributos.m_uUnidades;
    if (m_pMilitar != nullptr)
        m_pMilitar->EliminarEjercito(uIDEjercito, false);
}

uint32_t CMundoConflictos::CapturarBarcos(uint32_t uIDJugador, const CIdSet& barcos)
{
    if (CJugador* pJugador = Jugador(uIDJugador))
        return pJugador->CapturarBarcos(barcos);
    platform::LogNotBuilt("capture of " + std::to_string(barcos.GetCount()) + " ships by player " +
                          std::to_string(uIDJugador));
    return 0;
}

void CMundoConflictos::AjusticiarPrisioneros(uint32_t uIDJugador, uint32_t uIDPerdedor, uint32_t uPrisioneros)
{
    if (CJugador* pJugador = Jugador(uIDJugador))
    {
        pJugador->AjusticiarPrisioneros(uIDPerdedor, uPrisioneros);
        return;
    }
    platform::LogNotBuilt("execution of " + std::to_string(uPrisioneros) + " prisoners by player " +
                          std::to_string(uIDJugador));
}

uint32_t CMundoConflictos::DesterrarPrisioneros(uint32_t uIDJugador, uint32_t uIDPerdedor, uint32_t uPrisioneros)
{
    if (CJugador* pJugador = Jugador(uIDJugador))
        return pJugador->DesterrarPrisioneros(uIDPerdedor, uPrisioneros);
    platform::LogNotBuilt("exile of " + std::to_string(uPrisioneros) + " prisoners by player " +
                          std::to_string(uIDJugador));
    return 0;
}

void CMundoConflictos::ContarBatalla(uint32_t uIDJugador, uint32_t uCodigo)
{
    SJugador* pJugador = m_pEstado != nullptr ? m_pEstado->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr)
        return;
    TInfoBatallas& batallas = pJugador->infoBatallas;
    if (uCodigo == kVictoria)
        ++batallas.uNumGanadas;
    else if (uCodigo == kDerrota)
        ++batallas.uNumPerdidas;
    else if (uCodigo == kHuida)
        ++batallas.uNumHuidas;
}

bool CMundoConflictos::EsOrdenador(uint32_t uIDJugador) const
{
    const CAIGestionJugadorBase* pControlador = m_pControl != nullptr ? m_pControl->GetControlador(uIDJugador) : nullptr;
    return pControlador == nullptr || pControlador->EsOrdenador();
}

bool CMundoConflictos::IsEliminado(uint32_t uIDJugador) const
{
    if (m_pJugadores != nullptr)
    {
        const CJugador* pJugador = m_pJugadores->GetJugador(uIDJugador);
        return pJugador != nullptr && pJugador->IsEliminado();
    }
    return false;
}

#include "platform/Safeguards.h"
