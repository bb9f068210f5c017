// A campaign state service holding only the ships (with a naval battle's two sides), battalions, players,
// sides and countries a test gives it.
#pragma once

#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/containers/KeyedPoolList.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

/// A player record with the fields the battle reads.
inline SJugador MakeJugador(uint32_t uIDJugador, StrHandle hTipo, uint32_t uIdxIDDef, uint32_t uIDBando)
{
    // Fields not assigned here keep what default construction gives them.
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

// Holds the campaign state in maps keyed by id and answers most questions by following ids from
// one map to the next. A missing link gives null or an empty text, so a test fills in just the
// records its case needs.
class CFakeEstadoJuego final : public svcEstadoJuego
{
public:
    CDatosIAGestion* GetDatosIAGestion() override { return &m_DatosIA; }
    CDatosIAGestion m_DatosIA;

    const TBarco* GetBarco(uint32_t uShipId) const override { return Find(m_Ships, uShipId); }
    TBarco* GetBarco(uint32_t uShipId) override
    {
        // Looks the ship up itself because Find returns a const pointer. The caller gets the
        // stored ship, so its changes stay in m_Ships.
        const auto it = m_Ships.find(uShipId);
        return it != m_Ships.end() ? &it->second : nullptr;
    }
    void SetEfectivoBatallaState(uint32_t uIDEfectivo, uint32_t uStateFlags) override
    {
        // State 0 removes the entry, so the map lists only units left with a state other than
        // zero.
        if (uStateFlags == 0)
            m_EstadosBatalla.erase(uIDEfectivo);
        else
            m_EstadosBatalla[uIDEfectivo] = uStateFlags;
    }

    const SBatallon* GetBatallon(uint32_t uIDBatallon) const override
    {
        return Find(m_Batallones, uIDBatallon);
    }
    const SJugador* GetJugadorDeBatallon(uint32_t uIDBatallon) const override
    {
        const SBatallon* batallon = GetBatallon(uIDBatallon);
        // The owner is found through the battalion's own player id. A missing battalion or a
        // missing player both give null.
        return batallon != nullptr ? Find(m_Jugadores, batallon->uIDJugador) : nullptr;
    }
    const SBando* GetBandoDeBatallon(uint32_t uIDBatallon) const override
    {
        const SJugador* jugador = GetJugadorDeBatallon(uIDBatallon);
        // One more step on the same chain: battalion to player to side. With battalion 5 of player
        // 2 on side 1, all three records must be present to get side 1.
        return jugador != nullptr ? Find(m_Bandos, jugador->uIDBando) : nullptr;
    }
    /// The texts of the definition indexes.
    std::string GetClaveDefBatallon(uint32_t uIDBatallon) const override
    {
        const SBatallon* batallon = GetBatallon(uIDBatallon);
        // The battalion gives an index and m_ClavesDef turns it into the key. An unknown battalion
        // or index ends in an empty text.
        const std::string* clave = batallon != nullptr ? Find(m_ClavesDef, batallon->uIdxIDDef) : nullptr;
        return clave != nullptr ? *clave : std::string();
    }
    std::string GetClavePaisBatallon(uint32_t uIDBatallon) const override
    {
        const SBatallon* batallon = GetBatallon(uIDBatallon);
        // Uses the country index of the battalion but the same key table, so indexes of
        // battalions, countries and players must not clash there.
        const std::string* clave = batallon != nullptr ? Find(m_ClavesDef, batallon->uIdxIDDefPais) : nullptr;
        return clave != nullptr ? *clave : std::string();
    }
    const sPais* GetPaisBandera(uint32_t uIDBatallon) const override
    {
        const auto found = m_PaisBandera.find(uIDBatallon);
        // The banner's country comes from its own table, not from the battalion record, and must
        // also be present in m_Paises.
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
        // The side is given directly for each ship, so the ship needs no entry in m_Ships and no
        // owner in m_Jugadores.
        return found != m_BandoBarco.end() ? Find(m_Bandos, found->second) : nullptr;
    }

    /// The naval battle's ships of each side, in the order given.
    void GetBarcosAtacantes(CKeyedPoolList& setBarcos) const override
    {
        // Ids are added to what the caller's list already holds; nothing is cleared first.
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
        // Either source is enough: the test's own set, or the attacking players of the conflict
        // passed to SetEscenarioBatalla.
        return m_JugadoresAtacantes.count(uIDJugador) != 0 ||
               m_Escenario.infoEscenarioBatalla.setJugAtacantes.Contains(uIDJugador);
    }

    const SJugador* GetJugador(uint32_t uIDJugador) const override { return Find(m_Jugadores, uIDJugador); }
    const SBando* GetBando(uint32_t uIDBando) const override { return Find(m_Bandos, uIDBando); }
    const SEjercito* GetEjercito(uint32_t uIDEjercito) const override { return Find(m_Ejercitos, uIDEjercito); }
    uint32_t GetJugadorLocalHumano() const override { return m_uJugadorLocalHumano; }
    StrHandle GetEscenarioProvinciaBatalla() const override { return m_hEscenarioProvincia; }
    StrHandle GetIDDefProvinciaBatalla() const override { return m_hIDDefProvinciaBatalla; }

    // One conflict: its scenario, and the outcome a battle writes into it.

    const sEscenarioBatalla* GetEscenarioBatalla() const override { return &m_Escenario; }
    /// Sets the scenario from the conflict, its armies expanded into battalions.
    void SetEscenarioBatalla(const TInfoConflicto& conflicto) override
    {
        // Starts from a fresh scenario so that no unit sets or result of an earlier battle remain.
        m_Escenario = sEscenarioBatalla();
        m_Escenario.bEscenarioSet = true;
        m_Escenario.infoEscenarioBatalla = conflicto;
        // Refers to the stored copy, so the conflict must be assigned before the armies are
        // expanded below.
        const TInfoConflicto& info = m_Escenario.infoEscenarioBatalla;
        // Main armies and reinforcements go to separate sets on each side. The marking methods
        // below rely on this split to tell which side a unit belongs to.
        GetEfectivosDeAgrupaciones(info.ubicacion, info.setAgrupAtacantes, m_Escenario.setEfecAtacantes);
        GetEfectivosDeAgrupaciones(info.ubicacion, info.setAgrupDefensoras, m_Escenario.setEfecDefensores);
        GetEfectivosDeAgrupaciones(info.ubicacion, info.setRefuerzosAtacantes,
                                   m_Escenario.setEfecRefuerzosAtacantes);
        GetEfectivosDeAgrupaciones(info.ubicacion, info.setRefuerzosDefensores,
                                   m_Escenario.setEfecRefuerzosDefensores);
    }
    bool IsEfecAtacante(uint32_t uIDEfectivo) const override
    {
        // Only the main attacking force counts; a unit still among the attacking reinforcements
        // gives false.
        return m_Escenario.setEfecAtacantes.Contains(uIDEfectivo);
    }
    void MarkEfectivoDestruido(uint32_t uIDEfectivo) override
    {
        TInfoConflicto& info = m_Escenario.infoEscenarioBatalla;
        // The attacking side is tried first, and the defenders only if the unit wasn't found
        // there. Unit 7 among the attackers moves to the destroyed attackers; marking it again
        // finds it nowhere and changes nothing.
        if (RemoveFromBoth(m_Escenario.setEfecAtacantes, m_Escenario.setEfecRefuerzosAtacantes, uIDEfectivo))
            info.setEfecAtacantesDestruidos.Insert(uIDEfectivo);
        else if (RemoveFromBoth(m_Escenario.setEfecDefensores, m_Escenario.setEfecRefuerzosDefensores,
                                uIDEfectivo))
            info.setEfecDefensoresDestruidos.Insert(uIDEfectivo);
    }
    void MarkAgrupacionDestruida(uint32_t uIDAgrupacion) override
    {
        TInfoConflicto& info = m_Escenario.infoEscenarioBatalla;
        // Works like the marking of units, but on the groups of the conflict. The unit sets are
        // not touched, so the units of a destroyed group must be marked on their own.
        if (RemoveFromBoth(info.setAgrupAtacantes, info.setRefuerzosAtacantes, uIDAgrupacion))
            info.setAgrupAtacantesDestruidas.Insert(uIDAgrupacion);
        else if (RemoveFromBoth(info.setAgrupDefensoras, info.setRefuerzosDefensores, uIDAgrupacion))
            info.setAgrupDefensorasDestruidas.Insert(uIDAgrupacion);
    }
    void SetEfectivoDanado(uint32_t uIDEfectivo, uint32_t uPerdidas, bool bAtacante) override
    {
        // The caller's flag picks the side, with no check against the unit sets. A second report
        // for a unit replaces the first: losses of 30 and then 45 leave 45, not 75.
        TInfoConflicto& info = m_Escenario.infoEscenarioBatalla;
        (bAtacante ? info.mapEfecAtacantesDanados : info.mapEfecDefensoresDanados)[uIDEfectivo] = uPerdidas;
    }
    void SetResultadoBatalla(uint32_t uResultado) override { m_Escenario.resultadoBatalla = uResultado; }
    void SetPlayerWin(bool bPlayerWin) override { m_Escenario.bPlayerWin = bPlayerWin; }

    std::map<uint32_t, TBarco> m_Ships;
    std::map<uint32_t, uint32_t> m_EstadosBatalla; ///< the battle states a naval battle's end left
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
    std::map<uint32_t, SEjercito> m_Ejercitos;
    sEscenarioBatalla m_Escenario;
    uint32_t m_uJugadorLocalHumano = 0;
    StrHandle m_hEscenarioProvincia;
    StrHandle m_hIDDefProvinciaBatalla; ///< the key of the battle province's definition

private:
    static bool RemoveFromBoth(CIdSet& a, CIdSet& b, uint32_t id)
    {
        // Both removals run before the results are joined. Writing them as one "or" expression
        // would skip the second set when the first had the id, and leave it there.
        const bool enA = a.Remove(id);
        const bool enB = b.Remove(id);
        return enA || enB;
    }
    template <class T> static const T* Find(const std::map<uint32_t, T>& map, uint32_t id)
    {
        // The pointer leads to the record inside the map. It stays valid while other entries are
        // added, but not after its own entry is erased.
        const auto found = map.find(id);
        return found == map.end() ? nullptr : &found->second;
    }
};
