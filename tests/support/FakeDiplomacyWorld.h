// The services diplomacy calls beside the relations, over a fake campaign world: players that forward to the
// world and record notices, a map and a military service that record what diplomacy asks of them, a quest
// and an heirs service that record their war and wedding hooks. Every record goes to one shared log.
#pragma once

#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/containers/KeyedPoolList.h"
#include "support/FakeCampaignWorld.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

/// One line of the shared log: a word and numbers.
inline std::string LineaDiplomacia(const std::string& palabra, std::initializer_list<uint32_t> numeros)
{
    // Each number is added after a single space and the word stays first, so "ceder" with {3, 7,
    // 1} becomes "ceder 3 7 1". An empty list leaves the word alone.
    std::string linea = palabra;
    for (const uint32_t u : numeros)
        linea += " " + std::to_string(u);
    return linea;
}

// Player lookups go straight to the fake world, while the local human and the ranking come from
// this object's own fields. It keeps references to the world and the log, so both must outlive it.
class CJugadoresDiplomacia final : public svcGestorJugadores
{
public:
    CJugadoresDiplomacia(const CFakeCampaignWorld& world, std::vector<std::string>& registro)
        : m_World(world), m_Registro(registro)
    {
    }
    const CJugador* GetJugador(uint32_t uID) const override { return m_World.GetJugador(uID); }
    void GetIDsJugadores(std::vector<uint32_t>& out) const override { m_World.GetIDsJugadores(out); }
    bool IsJugadorEliminado(uint32_t uID) const override { return m_World.IsJugadorEliminado(uID); }
    uint32_t GetIDJugadorLocalHumano() const override { return m_uHumano; }
    uint32_t GetPosicionPuntuacion(uint32_t uID) const override
    {
        // A player with no entry reports position 0, so a test lists only the players whose rank
        // matters.
        const auto found = m_Posiciones.find(uID);
        return found != m_Posiciones.end() ? found->second : 0;
    }
    void AddNotificacion(uint32_t uDest, uint32_t uSrc, int32_t iPrioridad, const StrHandle& hCodigo,
                         const std::vector<uint32_t>& params, const std::vector<StrHandle>& /*textos*/) override
    {
        // The line reads code, receiver, "<", sender, "p" and priority, then the parameters. Code
        // "X" sent to 2 from 5 with priority 1 and parameter 7 gives "X 2<5 p1 7". The texts are
        // left out, so a test can't check them here.
        std::string linea = std::string(hCodigo.Text()) + " " + std::to_string(uDest) + "<" +
                            std::to_string(uSrc) + " p" + std::to_string(iPrioridad);
        for (const uint32_t u : params)
            linea += " " + std::to_string(u);
        m_Registro.push_back(linea);
    }

    uint32_t m_uHumano = 0;
    std::map<uint32_t, uint32_t> m_Posiciones;

private:
    const CFakeCampaignWorld& m_World;
    std::vector<std::string>& m_Registro;
};

// Reads go to the fake world, while the orders that change land are only written to the log. A
// test therefore sees the order given, but the provinces and countries of the world stay as they
// were.
class CMapaDiplomacia final : public svcMapaGestion
{
public:
    CMapaDiplomacia(const CFakeCampaignWorld& world, std::vector<std::string>& registro)
        : m_World(world), m_Registro(registro)
    {
    }
    const CProvincia* GetProvincia(uint32_t uID) const override { return m_World.GetProvincia(uID); }
    // Refreshes are counted instead of logged, so they don't appear between the lines a test
    // compares.
    void ParaTodasProvinciasTerrestres(int32_t /*iParam*/) override { ++m_uRefrescos; }
    bool AnexionarPais(uint32_t uJugador, uint32_t uPais) override
    {
        // The annexation is reported as successful whatever the ids are, so the caller goes on
        // along its success path.
        m_Registro.push_back(LineaDiplomacia("anexionar", {uJugador, uPais}));
        return true;
    }
    void CederProvincia(uint32_t uJugador, uint32_t uProvincia, bool bFlag) override
    {
        // The flag is written as a last number, 1 or 0: player 2 receiving province 9 with the
        // flag set gives "ceder 2 9 1".
        m_Registro.push_back(LineaDiplomacia("ceder", {uJugador, uProvincia, bFlag ? 1u : 0u}));
    }
    void ExpulsarAgrupaciones(uint32_t uA, uint32_t uB) override
    {
        m_Registro.push_back(LineaDiplomacia("expulsar", {uA, uB}));
    }
    bool HayAgrupacionesEnTerritorio(uint32_t uA, uint32_t uB) const override
    {
        // The pair is ordered. An entry {1, 2} answers for 1 in the land of 2 and says nothing
        // about 2 in the land of 1.
        return m_Dentro.count({uA, uB}) != 0;
    }
    const StrHandle* GetNombrePaisJugador(uint32_t uID) const override
    {
        const SJugador* pJugador = m_World.GetEstado().GetJugador(uID);
        // An unknown player gives null and leaves the handle of the last successful call
        // untouched.
        if (pJugador == nullptr)
            return nullptr;
        // The name is the definition key of the player's initial country. The interface returns a
        // pointer, so the handle is kept in a member; the next successful call overwrites it, and
        // a caller that needs two names must copy the first.
        m_hNombrePais = m_World.GetEstado().GetDatosMapa().GetIDDefPais(pJugador->uIDPaisInicial);
        return &m_hNombrePais;
    }
    void ActualizarProvinciasJugador(uint32_t uID) override
    {
        m_Registro.push_back(LineaDiplomacia("actualizar", {uID}));
    }

    uint32_t m_uRefrescos = 0;
    std::set<std::pair<uint32_t, uint32_t>> m_Dentro; ///< A's groups stand in B's land

private:
    // Mutable because the const getter above fills it.
    mutable StrHandle m_hNombrePais;
    const CFakeCampaignWorld& m_World;
    std::vector<std::string>& m_Registro;
};

// Ceded troops and military power come from tables the test fills; desertions and transfers are
// logged without changing the world.
class CMilitarDiplomacia final : public svcGestorMilitar
{
public:
    CMilitarDiplomacia(const CFakeCampaignWorld& world, std::vector<std::string>& registro)
        : m_World(world), m_Registro(registro)
    {
    }
    bool IsEfectivoSinAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        return m_World.IsEfectivoSinAgrupacion(uTipo, uID);
    }
    void GetEfectivosCedidos(uint32_t uCedente, uint32_t uJugador, uint32_t uTipo, CIdSet& set) const override
    {
        // The key is the ceding player first, then the receiver. Only type 0 is answered, any
        // other type adds nothing, and ids already in the caller's set are not cleared.
        const auto found = m_Cedidos.find({uCedente, uJugador});
        if (uTipo == 0 && found != m_Cedidos.end())
            for (const uint32_t u : found->second)
                set.Insert(u);
    }
    bool AplicarDesercion(uint32_t uIDBatallon, float fFactor) override
    {
        // The factor is logged as a whole percentage. Adding 0.5 before the cast rounds to nearest
        // instead of cutting off: 0.29 is logged as 29 even if the product falls just under it.
        // The factor must not be negative, because the result is unsigned.
        m_Registro.push_back(LineaDiplomacia("desercion", {uIDBatallon, static_cast<uint32_t>(fFactor * 100.0f + 0.5f)}));
        return true;
    }
    void CederBatallones(uint32_t uA, uint32_t uB, const CIdSet& set, bool /*bCeder*/) override
    {
        Ceder("ceder_batallones", uA, uB, set);
    }
    void CederBarcos(uint32_t uA, uint32_t uB, const CIdSet& set, bool /*bCeder*/) override
    {
        Ceder("ceder_barcos", uA, uB, set);
    }
    float GetPoderMilitar(uint32_t uID) const override
    {
        const auto found = m_Poder.find(uID);
        // A player without an entry has power 0.
        return found != m_Poder.end() ? found->second : 0.0f;
    }

    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> m_Cedidos;
    std::map<uint32_t, float> m_Poder;

private:
    void Ceder(const char* pszPalabra, uint32_t uA, uint32_t uB, const CIdSet& set)
    {
        // The two players come first, then the ids in the set's own iteration order. Battalions 10
        // and 11 passed from call arguments 1 and 2 give "ceder_batallones 1 2 10 11"; an empty
        // set leaves just the word and the players.
        std::string linea = LineaDiplomacia(pszPalabra, {uA, uB});
        for (const uint32_t u : set)
            linea += " " + std::to_string(u);
        m_Registro.push_back(linea);
    }

    const CFakeCampaignWorld& m_World;
    // Services built on the same vector add their lines in call order, which lets a test check the
    // order of steps across services.
    std::vector<std::string>& m_Registro;
};

/// The quest hook of a war and the heirs' questions and wedding.
class CQuestsHerederosDiplomacia final : public svcGestorQuests, public svcGestorHerederos
{
public:
    explicit CQuestsHerederosDiplomacia(std::vector<std::string>& registro) : m_Registro(registro) {}
    void AnularPazObligatoria(uint32_t uID) override { m_Registro.push_back(LineaDiplomacia("anular_paz", {uID})); }
    bool PuedeCasarse(uint32_t uID) const override { return m_Casaderos.count(uID) != 0; }
    // Both players must be in the set; there is no check on the pair itself.
    bool PuedenCasarse(uint32_t uA, uint32_t uB) const override { return PuedeCasarse(uA) && PuedeCasarse(uB); }
    // The wedding is only logged. Neither player leaves m_Casaderos, so both still count as free
    // to marry afterwards.
    void ConcertarBoda(uint32_t uA, uint32_t uB) override { m_Registro.push_back(LineaDiplomacia("boda", {uA, uB})); }

    std::set<uint32_t> m_Casaderos;

private:
    std::vector<std::string>& m_Registro;
};
