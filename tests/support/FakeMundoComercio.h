// A campaign as the trade service reads it, from small tables a test fills: the capital and port graphs,
// provinces, countries and their owners, wars, enemy forces, trade buildings, destinations and rule values.
#pragma once

#include "campaign/state/records/TurnRecords.h"
#include "campaign/world/comercio/MundoComercio.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Answers the trade service's questions out of tables that a test fills through the short builder
// methods or by writing the public members directly. Kind 0 means capitals and kind 1 means ports,
// and that number picks the half of the graph and route-end tables to read. The builders keep
// related tables in step: a capital or port also registers its province, country and owner, and
// links and wars are stored in both directions. The queries are lookups that fall back to a
// default when a key is absent, so a test states just what matters to it.
class CFakeMundoComercio final : public IMundoComercio
{
public:
    /// One end of a route: its province, the province's country, and for a port its sea province.
    struct SExtremo
    {
        uint32_t uProvincia = 0;
        uint32_t uPais = 0;
        uint32_t uMar = 0;
    };

    // The kind indexes the two-element table directly here, so it must be 0 or 1. Unir(0, 1, 2)
    // and then Unir(0, 1, 3) leave 1 with neighbours 2 and 3 in that order, and 2 and 3 with
    // neighbour 1; joining the same pair twice lists the neighbour twice.
    void Unir(uint32_t uTipo, uint32_t a, uint32_t b)
    {
        m_Adyacencias[uTipo][a].push_back(b);
        m_Adyacencias[uTipo][b].push_back(a);
    }
    void Capital(uint32_t uIdx, uint32_t uProvincia, uint32_t uPais, uint32_t uDueno)
    {
        m_Extremos[0][uIdx] = SExtremo{uProvincia, uPais, 0};
        // Registering the province here lets a query walk from route end to province, country and
        // owner after a single builder call.
        Provincia(uProvincia, uPais, uDueno);
    }
    void Puerto(uint32_t uIdx, uint32_t uProvincia, uint32_t uPais, uint32_t uDueno, uint32_t uMar)
    {
        m_Extremos[1][uIdx] = SExtremo{uProvincia, uPais, uMar};
        Provincia(uProvincia, uPais, uDueno);
        // The port building starts with the country's owner but is kept apart, so a test can
        // overwrite this entry to put the port in another player's hands.
        m_DuenoEdificioPuerto[uIdx] = uDueno;
    }
    // Ownership hangs on the country, not on the province: naming a second province of the same
    // country with another owner changes the owner of the first one too.
    void Provincia(uint32_t uProvincia, uint32_t uPais, uint32_t uDueno)
    {
        m_PaisProvincia[uProvincia] = uPais;
        m_DuenoPais[uPais] = uDueno;
        // The search keeps the list free of duplicates and in order of first mention, which is the
        // order GetPaises hands out.
        if (std::find(m_Paises.begin(), m_Paises.end(), uPais) == m_Paises.end())
            m_Paises.push_back(uPais);
    }
    void Conoce(uint32_t uJugador, std::vector<uint32_t> provincias)
    {
        // The list is sorted here once, so GetProvinciasConocidas returns ascending identifiers; a
        // test that writes m_Conocidas itself has to keep that order.
        std::sort(provincias.begin(), provincias.end());
        m_Conocidas[uJugador] = std::move(provincias);
    }
    void Guerra(uint32_t a, uint32_t b)
    {
        // IsEnGuerra looks up just the pair it is given, so both orders have to be stored for war
        // to be mutual.
        m_Guerras.insert({a, b});
        m_Guerras.insert({b, a});
    }
    void Destino(uint32_t uJugador, uint32_t uIdxPuerto, uint32_t uNivel, uint32_t uTurnos = 0)
    {
        // The key is (player, port) while the record takes the port first and then the player. A
        // second call for the same pair replaces the level and turns.
        m_Destinos[{uJugador, uIdxPuerto}] = TInfoDestinoRutaMaritima{uIdxPuerto, uJugador, uNivel, uTurnos};
    }

    void GetAdyacentes(uint32_t uIdx, std::vector<uint32_t>& out, uint32_t uTipo) const override
    {
        // Clearing first means an index without links gives an empty list instead of the caller's
        // old contents.
        out.clear();
        const auto it = m_Adyacencias[uTipo & 1].find(uIdx);
        if (it != m_Adyacencias[uTipo & 1].end())
            out = it->second;
    }
    uint32_t GetPrimeraDefinicion(uint32_t uTipo) const override
    {
        // The map is ordered by key, so its first entry is the lowest index defined; 0 stands for
        // an empty table.
        return m_Extremos[uTipo & 1].empty() ? 0 : m_Extremos[uTipo & 1].begin()->first;
    }
    void GetJugadores(std::vector<uint32_t>& out) const override { out = m_Jugadores; }
    bool IsEliminado(uint32_t uIDJugador) const override { return m_Eliminados.count(uIDJugador) != 0; }
    uint32_t GetCapitalInicial(uint32_t uIDJugador) const override { return Valor(m_CapitalInicial, uIDJugador); }
    // Appends to the caller's list without clearing it, unlike GetProvinciasConocidas, which
    // replaces it.
    void GetPuertosPropios(uint32_t uIDJugador, std::vector<uint32_t>& out) const override
    {
        if (const auto it = m_PuertosPropios.find(uIDJugador); it != m_PuertosPropios.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    }
    void GetProvinciasConocidas(uint32_t uIDJugador, std::vector<uint32_t>& out) const override
    {
        const auto it = m_Conocidas.find(uIDJugador);
        out = it != m_Conocidas.end() ? it->second : std::vector<uint32_t>();
    }
    uint32_t GetProvinciaCapital(uint32_t uIdx) const override { return Extremo(0, uIdx).uProvincia; }
    uint32_t GetProvinciaPuerto(uint32_t uIdx) const override { return Extremo(1, uIdx).uProvincia; }
    uint32_t GetProvinciaMarPuerto(uint32_t uIdx) const override { return Extremo(1, uIdx).uMar; }
    uint32_t GetPaisProvincia(uint32_t uIDProvincia) const override { return Valor(m_PaisProvincia, uIDProvincia); }
    uint32_t GetJugadorPais(uint32_t uIDPais) const override { return Valor(m_DuenoPais, uIDPais); }
    uint32_t GetJugadorEdificioPuerto(uint32_t uIdx) const override { return Valor(m_DuenoEdificioPuerto, uIdx); }
    bool IsEnGuerra(uint32_t a, uint32_t b) const override { return m_Guerras.count({a, b}) != 0; }
    // The pair here is province first and then player, the reverse of the one
    // TieneEdificioComercial uses.
    bool HayEnemigos(uint32_t uIDProvincia, uint32_t uIDJugador) const override
    {
        return m_Enemigos.count({uIDProvincia, uIDJugador}) != 0;
    }
    bool TieneEdificioComercial(uint32_t uIDJugador, uint32_t uIDProvincia) const override
    {
        return m_Presencia.count({uIDJugador, uIDProvincia}) != 0;
    }
    const TInfoDestinoRutaMaritima* GetDestino(uint32_t uIDJugador, uint32_t uIdxPuerto) const override
    {
        const auto it = m_Destinos.find({uIDJugador, uIdxPuerto});
        // The pointer leads into the map's own node, so it stays valid while the entry exists, and
        // a later Destino for the same pair shows through it.
        return it != m_Destinos.end() ? &it->second : nullptr;
    }
    bool IsImperioBloqueado(uint32_t uIDJugador) const override { return m_Bloqueados.count(uIDJugador) != 0; }
    void GetPaises(std::vector<uint32_t>& out) const override { out = m_Paises; }
    int32_t GetValorComercialPais(uint32_t uIDPais) const override
    {
        // Counting each reading lets a test check how often the value is asked for, for instance
        // whether a result is reused.
        ++m_uLecturasValor;
        return static_cast<int32_t>(Valor(m_ValorPais, uIDPais));
    }
    float GetModificadorCategoria(uint32_t uTipo, uint32_t uIdx) const override
    {
        const auto it = m_Categoria.find({uTipo, uIdx});
        return it != m_Categoria.end() ? it->second : 1.0f;
    }
    uint32_t GetNivelRuta(uint32_t /*uTipo*/, uint32_t /*uIDJugador*/, uint32_t /*a*/, uint32_t /*b*/) const override
    {
        return m_uNivelRuta;
    }
    // Levels 0 to 3 index the factor table; a higher one gives 0 instead of reading past its end.
    float GetFactorNivelRuta(uint32_t uNivel) const override { return uNivel <= 3 ? m_fNivel[uNivel] : 0.0f; }
    float GetFactorComercioJugador(uint32_t /*uIDJugador*/) const override { return m_fFactorJugador; }
    float GetValorPuntosComerciales() const override { return m_fValorPuntos; }
    float GetPorcentajeRutaAjena(uint32_t uIDJugadorDueno) const override
    {
        const auto it = m_RutaAjena.find(uIDJugadorDueno);
        return it != m_RutaAjena.end() ? it->second : 0.1f;
    }
    float GetPorcentajeBloqueada(uint32_t uTipo, uint32_t uIDJugador) const override
    {
        const auto it = m_Bloqueada.find({uTipo, uIDJugador});
        return it != m_Bloqueada.end() ? it->second : 0.0f;
    }
    float GetBonusRutaMaritima() const override { return m_fBonusMar; }
    float GetBonusAmistadTurno(bool bDoble) const override { return bDoble ? 2.0f : 1.0f; }
    float GetBonusAmistadRuta(bool bMejora) const override { return bMejora ? 3.0f : 5.0f; }
    float GetFactorAmistadJugador(uint32_t /*uIDJugador*/) const override { return 1.0f; }
    // True for a country the player does not own, that is not listed in m_Potencias and whose
    // owner is not at war with the player. With country 20 owned by player 2, player 1 gets true
    // until Guerra(1, 2) is called.
    bool EsPaisBonusAmistad(uint32_t uIDJugador, uint32_t uIDPais) const override
    {
        const uint32_t uDueno = GetJugadorPais(uIDPais);
        return uDueno != uIDJugador && m_Potencias.count(uIDPais) == 0 && !IsEnGuerra(uIDJugador, uDueno);
    }
    float GetFactorComercioInterior(uint32_t /*uIDJugador*/, uint32_t /*uIDPais*/) const override { return 0.25f; }
    uint32_t GetNivelConstruccion(uint32_t uIdxDef) const override { return uIdxDef <= 3 ? uIdxDef : 0; }
    int32_t GetTipoDefBarco(uint32_t uIdxDefBarco) const override { return static_cast<int32_t>(uIdxDefBarco); }
    bool PuedeVerRutas(uint32_t uIDObservador, uint32_t uIDJugador) const override
    {
        // Observer 0 sees nothing, others see their own routes, and a pair in m_VenRutas works one
        // way: {1, 2} lets 1 see the routes of 2 but not the reverse.
        return uIDObservador != 0 && (uIDObservador == uIDJugador || m_VenRutas.count({uIDObservador, uIDJugador}));
    }
    StrHandle GetIDDefinicion(uint32_t uTipo, uint32_t uIdx) const override
    {
        // Capital 7 becomes CAP_7 and port 7 becomes PTO_7.
        return StrHandle((uTipo == 0 ? "CAP_" : "PTO_") + std::to_string(uIdx));
    }

    std::map<uint32_t, std::vector<uint32_t>> m_Adyacencias[2];
    std::map<uint32_t, SExtremo> m_Extremos[2];
    std::vector<uint32_t> m_Jugadores;
    std::set<uint32_t> m_Eliminados;
    std::map<uint32_t, uint32_t> m_CapitalInicial;
    std::map<uint32_t, std::vector<uint32_t>> m_PuertosPropios;
    std::map<uint32_t, std::vector<uint32_t>> m_Conocidas;
    std::map<uint32_t, uint32_t> m_PaisProvincia;
    std::map<uint32_t, uint32_t> m_DuenoPais;
    std::map<uint32_t, uint32_t> m_DuenoEdificioPuerto;
    std::vector<uint32_t> m_Paises;
    std::set<std::pair<uint32_t, uint32_t>> m_Guerras;
    std::set<std::pair<uint32_t, uint32_t>> m_Enemigos;  ///< (sea province, player)
    std::set<std::pair<uint32_t, uint32_t>> m_Presencia; ///< (player, province)
    std::map<std::pair<uint32_t, uint32_t>, TInfoDestinoRutaMaritima> m_Destinos;
    std::set<uint32_t> m_Bloqueados;
    std::map<uint32_t, uint32_t> m_ValorPais;
    std::map<std::pair<uint32_t, uint32_t>, float> m_Categoria;
    uint32_t m_uNivelRuta = 1;
    // Indexed by route level; the default level of 1 therefore gives 0.5.
    float m_fNivel[4] = {0.0f, 0.5f, 0.75f, 1.0f};
    float m_fFactorJugador = 1.0f;
    float m_fValorPuntos = 1.0f;
    std::map<uint32_t, float> m_RutaAjena;
    std::map<std::pair<uint32_t, uint32_t>, float> m_Bloqueada; ///< (kind, player)
    float m_fBonusMar = 1.0f;
    std::set<uint32_t> m_Potencias;
    std::set<std::pair<uint32_t, uint32_t>> m_VenRutas;
    // Mutable because GetValorComercialPais is const and still has to count.
    mutable uint32_t m_uLecturasValor = 0;

private:
    static uint32_t Valor(const std::map<uint32_t, uint32_t>& m, uint32_t k)
    {
        const auto it = m.find(k);
        return it != m.end() ? it->second : 0;
    }
    // An unknown index gives an end with province, country and sea all 0, so the getters built on
    // it need no check of their own.
    SExtremo Extremo(uint32_t uTipo, uint32_t uIdx) const
    {
        const auto it = m_Extremos[uTipo & 1].find(uIdx);
        return it != m_Extremos[uTipo & 1].end() ? it->second : SExtremo();
    }
};
