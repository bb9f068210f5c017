// Seeded forces over a fake campaign world, for benchmarks and tests that need many units: armies led by
// a general and spread over the players and the land provinces, some carried by fleets and some bound
// for another province, battalions of every arm with part of their life lost, and garrisons outside any
// army, then fleets at sea, buildings in the land provinces and turns of history when asked for. The same
// seed and sizes always give the same campaign.
#pragma once

#include "support/FakeCampaignWorld.h"

#include <cstdint>
#include <random>
#include <vector>

struct SCampaignGeneratorSizes
{
    uint32_t uSemilla = 1;
    uint32_t uBatallones = 2000;        ///< battalions in all, commanders and garrisons included
    uint32_t uPorEjercito = 10;         ///< battalions of an army beside its commander
    uint32_t uGuarnicionesPorCien = 10; ///< of every hundred battalions, garrisoned outside any army
    uint32_t uEmbarcadosPorCien = 10;   ///< of every hundred armies, carried by a fleet
    uint32_t uEnMarchaPorCien = 20;     ///< of every hundred armies, bound for another province
    uint32_t uFlotas = 0;               ///< fleets at sea
    uint32_t uBarcosPorFlota = 5;       ///< warships of each fleet, at most its room of 10
    uint32_t uConstrucciones = 0;       ///< buildings in land provinces
    uint32_t uTurnosHistorial = 0;      ///< turns of history, from turn 1
    uint32_t uEventosPorTurno = 20;
    uint32_t uBalancesPorTurno = 16;
    uint32_t uBatallasPorTurno = 2;
};

class CCampaignGenerator final
{
public:
    CCampaignGenerator(CFakeCampaignWorld& world, const SCampaignGeneratorSizes& sizes)
        : m_World(world), m_Estado(world.GetEstado()), m_Sizes(sizes), m_Random(sizes.uSemilla)
    {
    }

    /// Makes the forces; the number of battalions made (fewer only when the world has no player with
    /// troops or no land province).
    uint32_t Generate()
    {
        CollectPlaces();
        if (m_Tierra.empty() || m_Jugadores.empty())
            return 0;
        uint32_t uHechos = 0;
        while (uHechos < m_Sizes.uBatallones)
        {
            const uint32_t uAntes = uHechos;
            const SJugadorTropas& jugador = m_Jugadores[Draw(static_cast<uint32_t>(m_Jugadores.size()))];
            if (Draw(100) < m_Sizes.uGuarnicionesPorCien)
            {
                uHechos += Guarnicion(jugador) ? 1 : 0;
                continue;
            }
            uHechos += Ejercito(jugador, m_Sizes.uBatallones - uHechos);
            if (uHechos == uAntes)
                break;
        }
        Flotas();
        Construcciones();
        Historial();
        return uHechos;
    }

private:
    struct SJugadorTropas
    {
        uint32_t uIDJugador = 0;
        uint32_t uMando = 0;          ///< definition index of its general
        std::vector<uint32_t> tropas; ///< definition indexes of its arms
    };

    uint32_t Draw(uint32_t uCount) { return uCount != 0 ? static_cast<uint32_t>(m_Random() % uCount) : 0; }

    void CollectPlaces()
    {
        const CCampaignDefs& defs = m_World.GetDefs();
        const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
            (m_World.GetUbicacionProvincia(p->uIDThis) == 0 ? m_Tierra : m_Mar).push_back(p->uIDThis);
        for (const SJugador* p = m_Estado.FirstJugador(); p != nullptr; p = m_Estado.NextJugador(p))
        {
            const sPais* pPais = mapa.GetPais(p->uIDPaisInicial);
            if (pPais == nullptr)
                continue;
            SJugadorTropas jugador;
            jugador.uIDJugador = p->uIDJugador;
            jugador.uMando = defs.GetDefTropas().GetIdxDefPais(StrHandle("GENERAL"), pPais->uIdxIDDefThis);
            for (const char* pszArma : {"INFANTERIA", "MILICIA", "CABALLERIA", "ARTILLERIA"})
                if (const uint32_t uIdx =
                        defs.GetDefTropas().GetIdxDefPais(StrHandle(pszArma), pPais->uIdxIDDefThis))
                    jugador.tropas.push_back(uIdx);
            if (jugador.uMando != 0 && !jugador.tropas.empty())
                m_Jugadores.push_back(jugador);
        }
    }

    SBatallon* Batallon(uint32_t uIdxDef, uint32_t uIDJugador)
    {
        SBatallon* pBatallon = m_Estado.AddBatallon(uIdxDef, uIDJugador, 0);
        if (pBatallon != nullptr)
        {
            pBatallon->Atributos.m_VidaTotal = 1000;
            pBatallon->Atributos.m_VidaActual = static_cast<int32_t>(500 + Draw(501));
        }
        return pBatallon;
    }

    bool Guarnicion(const SJugadorTropas& jugador)
    {
        const uint32_t uIdx = jugador.tropas[Draw(static_cast<uint32_t>(jugador.tropas.size()))];
        const uint32_t uID = m_Estado.AddBatallonEnProvincia(
            uIdx, m_Tierra[Draw(static_cast<uint32_t>(m_Tierra.size()))], jugador.uIDJugador);
        if (SBatallon* pBatallon = m_Estado.GetBatallon(uID))
        {
            pBatallon->Atributos.m_VidaTotal = 1000;
            pBatallon->Atributos.m_VidaActual = static_cast<int32_t>(500 + Draw(501));
        }
        return uID != 0;
    }

    /// An army of at most uMaximo battalions, its commander counted; the battalions made.
    uint32_t Ejercito(const SJugadorTropas& jugador, uint32_t uMaximo)
    {
        const SBatallon* pMando = Batallon(jugador.uMando, jugador.uIDJugador);
        if (pMando == nullptr)
            return 0;
        const uint32_t uEjercito =
            m_Estado.AddEjercito(jugador.uIDJugador, StrHandle("EJERCITO"), pMando->uIDBatallon,
                                 m_Tierra[Draw(static_cast<uint32_t>(m_Tierra.size()))]);
        uint32_t uHechos = 1;
        for (; uHechos < uMaximo && uHechos <= m_Sizes.uPorEjercito; ++uHechos)
        {
            const SBatallon* pBatallon = Batallon(
                jugador.tropas[Draw(static_cast<uint32_t>(jugador.tropas.size()))], jugador.uIDJugador);
            if (pBatallon == nullptr ||
                !m_Estado.AddBatallonAEjercito(uEjercito, pBatallon->uIDBatallon, false))
                break;
        }
        if (Draw(100) < m_Sizes.uEnMarchaPorCien)
            m_World.m_DestinosPendientes[uEjercito] = m_Tierra[Draw(static_cast<uint32_t>(m_Tierra.size()))];
        if (!m_Mar.empty() && Draw(100) < m_Sizes.uEmbarcadosPorCien)
        {
            const uint32_t uMar = m_Mar[Draw(static_cast<uint32_t>(m_Mar.size()))];
            const uint32_t uFlota = m_Estado.AddFlota(
                jugador.uIDJugador, m_Estado.AddBarco(jugador.uIDJugador, 0, uMar), StrHandle("FLOTA"), uMar);
            if (TFlota* pFlota = m_Estado.GetFlota(uFlota))
                pFlota->listEmbarcos.push_back(uEjercito);
        }
        return uHechos;
    }

    /// Fleets of warships of any definition, each in a sea province.
    void Flotas()
    {
        const svcDefBarcos& barcos = m_World.GetDefs().GetDefBarcos();
        if (m_Mar.empty() || barcos.GetCount() == 0)
            return;
        for (uint32_t i = 0; i < m_Sizes.uFlotas; ++i)
        {
            const uint32_t uJugador = m_Jugadores[Draw(static_cast<uint32_t>(m_Jugadores.size()))].uIDJugador;
            const uint32_t uMar = m_Mar[Draw(static_cast<uint32_t>(m_Mar.size()))];
            auto def = [&] { return barcos.GetAt(Draw(barcos.GetCount()))->uIdxIDThis; };
            const uint32_t uFlota =
                m_Estado.AddFlota(uJugador, m_Estado.AddBarco(uJugador, def(), uMar), StrHandle("FLOTA"), uMar);
            for (uint32_t b = 1; uFlota != 0 && b < m_Sizes.uBarcosPorFlota; ++b)
                m_Estado.AddBarcoEnFlota(uFlota, def());
        }
    }

    /// Buildings of any definition for a drawn player in a drawn land province.
    void Construcciones()
    {
        const svcDefConstrucciones& defs = m_World.GetDefs().GetDefConstrucciones();
        if (defs.GetCount() == 0)
            return;
        CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        for (uint32_t i = 0; i < m_Sizes.uConstrucciones; ++i)
            mapa.CreateConstruccion(defs.GetAt(Draw(defs.GetCount()))->uIdxIDThis,
                                    m_Jugadores[Draw(static_cast<uint32_t>(m_Jugadores.size()))].uIDJugador,
                                    m_Tierra[Draw(static_cast<uint32_t>(m_Tierra.size()))]);
    }

    /// One history entry per turn with its events, balances and battles of drawn players.
    void Historial()
    {
        CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        auto jugador = [&] { return m_Jugadores[Draw(static_cast<uint32_t>(m_Jugadores.size()))].uIDJugador; };
        for (uint32_t uTurno = 1; uTurno <= m_Sizes.uTurnosHistorial; ++uTurno)
        {
            mapa.m_uActTurn = uTurno;
            mapa.AddHistorialTurn();
            for (uint32_t i = 0; i < m_Sizes.uEventosPorTurno; ++i)
            {
                THistEventos evento;
                evento.uIDJugador = jugador();
                evento.tipo = THistEventos::EJERCITO_MOVIDO;
                mapa.AddEventoHistorialTurnoActual(evento);
            }
            for (uint32_t i = 0; i < m_Sizes.uBalancesPorTurno; ++i)
            {
                THistBalance balance;
                balance.uIDJugador = jugador();
                balance.uTurno = uTurno;
                mapa.AddBalanceHistorialTurnoActual(balance);
            }
            for (uint32_t i = 0; i < m_Sizes.uBatallasPorTurno; ++i)
            {
                THistBatalla batalla;
                batalla.setAliadosAtacante = {jugador()};
                batalla.setAliadosDefensor = {jugador()};
                mapa.AddBatallaHistorialTurnoActual(batalla);
            }
        }
    }

    CFakeCampaignWorld& m_World;
    CEstadoJuego& m_Estado;
    SCampaignGeneratorSizes m_Sizes;
    std::mt19937 m_Random;
    std::vector<uint32_t> m_Tierra;
    std::vector<uint32_t> m_Mar;
    std::vector<SJugadorTropas> m_Jugadores;
};
