// CAIGestion_TablaDistancias: the influence graph's hop tables: per-player and sea matrices, distances to
// players, capitals, enemies and third players, between players and countries, and the best sea routes.
// -1 means no value and counts as larger than any hop count; every setter keeps the smaller value.
#pragma once

#include "campaign_ai/graph/InfluenceRecords.h"

#include <cstdint>
#include <map>
#include <vector>

class svcGestorJugadores;

class CAIGestion_TablaDistancias final
{
public:
    using TRutasDesde = TMapaConDefecto<TRutaMaritima>;
    /// The sea matrix's key among the players' matrices.
    static constexpr uint32_t kMar = 0;

    explicit CAIGestion_TablaDistancias(const svcGestorJugadores* pGestorJugadores = nullptr)
        : m_pGestorJugadores(pGestorJugadores)
    {
    }

    /// Sizes the tables for N nodes and the players known now; true.
    bool Init(uint32_t uNumNodos);
    void Clear();
    bool IsInit() const { return m_bInit; }
    uint32_t GetNumNodos() const { return m_uNumNodos; }

    // Setters. A player without tables (created after Init) is passed over.

    void SetDistancia(uint32_t uDesde, uint32_t uHasta, int32_t iHops, uint32_t uIDJugador);
    void SetDistanciaAJugador(uint32_t uNodo, uint32_t uIDJugador, int32_t iHops);
    void SetDistanciaACapital(uint32_t uNodo, int32_t iHops, uint32_t uIDJugador);
    void SetDistanciaEntreJugadores(uint32_t uA, uint32_t uB, int32_t iHops);
    void SetDistanciaEntrePaises(uint32_t uA, uint32_t uB, int32_t iHops);
    void SetDistanciaJugadorNodo(uint32_t uNodo, uint32_t uA, uint32_t uB, int32_t iHops);
    void SetRutaMaritima(uint32_t uDesde, uint32_t uHasta, int32_t iHops, uint32_t uEmbarque, uint32_t uDesembarque,
                         uint32_t uIDJugador);
    void SetDistanciaEnemigo(uint32_t uNodo, int32_t iHops);
    void SetDistanciaOtros(uint32_t uNodo, int32_t iHops);

    // Resets.

    void ResetDistanciasJugadores();
    void ResetDistanciasMar();
    void ResetDistanciasAJugador();
    void ResetDistanciasACapital();
    void ClearDistanciasEntrePaises() { m_mapDistanciaEntrePaises.clear(); }
    void ClearRutasMaritimas() { m_mapRutasMaritimas.Clear(); }
    void ClearDistanciaEnemigo() { m_mapDistanciaEnemigo.clear(); }
    void ClearDistanciaOtros() { m_mapDistanciaOtros.clear(); }

    // Lookups: -1 for a node out of range, a player without tables or a missing entry.

    int32_t GetDistancia(uint32_t uDesde, uint32_t uHasta, uint32_t uIDJugador) const;
    int32_t GetRutaMaritima(uint32_t uDesde, uint32_t uHasta, uint32_t uIDJugador) const;
    const TRutaMaritima& GetRuta(uint32_t uDesde, uint32_t uHasta) const;
    int32_t GetDistanciaAJugador(uint32_t uNodo, uint32_t uIDJugador) const;
    int32_t GetDistanciaACapital(uint32_t uNodo, uint32_t uIDJugador) const;
    int32_t GetDistanciaEnemigo(uint32_t uNodo) const;
    int32_t GetDistanciaOtros(uint32_t uNodo) const;
    int32_t GetDistanciaEntreJugadores(uint32_t uA, uint32_t uB) const;
    int32_t GetDistanciaEntrePaises(uint32_t uA, uint32_t uB) const;

    /// A player's matrix for the searches; null when the player has none.
    int32_t* GetFilaMatriz(uint32_t uIDJugador, uint32_t uDesde);

    std::map<uint32_t, std::vector<int32_t>> m_mapDistancias;
    std::map<uint32_t, std::vector<int32_t>> m_mapDistanciaAJugador;
    std::map<uint32_t, std::vector<int32_t>> m_mapDistanciaACapital;
    std::map<uint32_t, std::map<uint32_t, int32_t>> m_mapDistanciaEntreJugadores;
    std::map<uint32_t, std::map<uint32_t, int32_t>> m_mapDistanciaEntrePaises;
    TMapaConDefecto<TRutasDesde> m_mapRutasMaritimas;
    uint32_t m_uDefectoEnemigo = 0;
    std::map<uint32_t, int32_t> m_mapDistanciaEnemigo;
    uint32_t m_uDefectoOtros = 0;
    std::map<uint32_t, int32_t> m_mapDistanciaOtros;

private:
    const svcGestorJugadores* m_pGestorJugadores;
    uint32_t m_uNumNodos = 0;
    bool m_bInit = false;
};
