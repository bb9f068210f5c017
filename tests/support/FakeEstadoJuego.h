// A campaign state service holding only the ships (with a naval battle's two sides), battalions, players,
// sides and countries a test gives it.
#pragma once

#include "app/services/EstadoJuego.h"
#include "core/containers/KeyedPoolList.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

/// A player record with the fields the battle reads.
inline SJugador MakeJugador(uint32_t uIDJugador, StrHandle hTipo, uint32_t uIdxIDDef, uint32_t uIDBando)
{
    SJugador jugador;
    jugador.uIDJugador = uIDJugador;
    jugador.hTipo = std::move(hTipo);
    jugador.uIdxIDDef = uIdxIDDef;
    jugador.uIDBando = uIDBando;
    return jugador;
}

inline SBando MakeBando(uint32_t uIDBando, uint32_t uTipo)
{
    SBando bando;
    bando.uIDBando = uIDBando;
    bando.Tipo = uTipo;
    return bando;
}

class CFakeEstadoJuego final : public svcEstadoJuego
{
public:
    const TBarco* GetBarco(uint32_t uShipId) const override { return Find(m_Ships, uShipId); }

    const SBatallon* GetBatallon(uint32_t uIDBatallon) const override
    {
        return Find(m_Batallones, uIDBatallon);
    }
    const SJugador* GetJugadorDeBatallon(uint32_t uIDBatallon) const override
    {
        const SBatallon* batallon = GetBatallon(uIDBatallon);
        return batallon != nullptr ? Find(m_Jugadores, batallon->uIDJugador) : nullptr;
    }
    const SBando* GetBandoDeBatallon(uint32_t uIDBatallon) const override
    {
        const SJugador* jugador = GetJugadorDeBatallon(uIDBatallon);
        return jugador != nullptr ? Find(m_Bandos, jugador->uIDBando) : nullptr;
    }
    /// The texts of the definition indexes.
    std::string GetClaveDefBatallon(uint32_t uIDBatallon) const override
    {
        const SBatallon* batallon = GetBatallon(uIDBatallon);
        const std::string* clave = batallon != nullptr ? Find(m_ClavesDef, batallon->uIdxIDDef) : nullptr;
        return clave != nullptr ? *clave : std::string();
    }
    std::string GetClavePaisBatallon(uint32_t uIDBatallon) const override
    {
        const SBatallon* batallon = GetBatallon(uIDBatallon);
        const std::string* clave = batallon != nullptr ? Find(m_ClavesDef, batallon->uIdxIDDefPais) : nullptr;
        return clave != nullptr ? *clave : std::string();
    }
    const sPais* GetPaisBandera(uint32_t uIDBatallon) const override
    {
        const auto found = m_PaisBandera.find(uIDBatallon);
        return found != m_PaisBandera.end() ? Find(m_Paises, found->second) : nullptr;
    }
    std::string GetTexturaBanderaPais(uint32_t uIDPais) const override
    {
        const std::string* textura = Find(m_TexturasBandera, uIDPais);
        return textura != nullptr ? *textura : std::string();
    }

    /// The key of the player's definition index.
    StrHandle GetIDDefJugador(uint32_t uIDJugador) const override
    {
        const SJugador* jugador = Find(m_Jugadores, uIDJugador);
        const std::string* clave = jugador != nullptr ? Find(m_ClavesDef, jugador->uIdxIDDef) : nullptr;
        return clave != nullptr ? StrHandle(clave->c_str()) : StrHandle();
    }
    const SBando* GetBandoDeBarco(uint32_t uShipId) const override
    {
        const auto found = m_BandoBarco.find(uShipId);
        return found != m_BandoBarco.end() ? Find(m_Bandos, found->second) : nullptr;
    }

    /// The naval battle's ships of each side, in the order given.
    void GetBarcosAtacantes(CKeyedPoolList& setBarcos) const override
    {
        for (uint32_t uShipId : m_BarcosAtacantes)
            setBarcos.Insert(uShipId);
    }
    void GetBarcosDefensores(CKeyedPoolList& setBarcos) const override
    {
        for (uint32_t uShipId : m_BarcosDefensores)
            setBarcos.Insert(uShipId);
    }
    bool EsJugadorAtacante(uint32_t uIDJugador) const override
    {
        return m_JugadoresAtacantes.count(uIDJugador) != 0;
    }

    std::map<uint32_t, TBarco> m_Ships;
    std::vector<uint32_t> m_BarcosAtacantes;
    std::vector<uint32_t> m_BarcosDefensores;
    std::set<uint32_t> m_JugadoresAtacantes;
    std::map<uint32_t, uint32_t> m_BandoBarco; ///< ship to the side of its owner
    std::map<uint32_t, SBatallon> m_Batallones;
    std::map<uint32_t, SJugador> m_Jugadores;
    std::map<uint32_t, SBando> m_Bandos;
    std::map<uint32_t, std::string> m_ClavesDef; ///< definition index to key
    std::map<uint32_t, sPais> m_Paises;
    std::map<uint32_t, uint32_t> m_PaisBandera; ///< battalion to the country of its banner
    std::map<uint32_t, std::string> m_TexturasBandera;

private:
    template <class T> static const T* Find(const std::map<uint32_t, T>& map, uint32_t id)
    {
        const auto found = map.find(id);
        return found == map.end() ? nullptr : &found->second;
    }
};
