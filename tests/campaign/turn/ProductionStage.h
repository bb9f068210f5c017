// The battalion, ship and building queues over the sample campaign's state, with the players service (its
// notices, and the promotions', from a small definitions file), a map of hand-made buildings and provinces, and fixed costs with a
// switch for whether the players can pay.
#pragma once

#include "campaign/state/records/PlayerRecords.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/files/FileSystem.h"
#include "support/CampaignWorldStage.h"
#include "support/TempDir.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

/// A building of a kind, owner and province, with a number of free places.
class CEdificioCola final : public CEdificio
{
public:
    CEdificioCola(uint32_t uID, uint32_t uTipo, uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDef)
        : m_uID(uID), m_uTipo(uTipo), m_uIDJugador(uIDJugador), m_uIDProvincia(uIDProvincia), m_uIdxDef(uIdxDef)
    {
    }
    uint32_t GetID() const override { return m_uID; }
    uint32_t GetTipo() const override { return m_uTipo; }
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    uint32_t GetIDProvincia() const override { return m_uIDProvincia; }
    uint32_t GetIdxIDDef() const override { return m_uIdxDef; }
    // Answers from m_uPlazas alone. Creating a unit does not lower that number, so a test sets it
    // by hand to fill or free the building.
    bool HayPlazasLibres() const override { return m_uPlazas > 0; }

    // Ten by default, so room plays no part until a test sets it to 0.
    uint32_t m_uPlazas = 10;

private:
    uint32_t m_uID, m_uTipo, m_uIDJugador, m_uIDProvincia, m_uIdxDef;
};

// A province whose siege is a plain flag, which a test flips between turn starts.
class CProvinciaCola final : public CProvincia
{
public:
    bool IsAsediada() const override { return m_bAsediada; }
    bool m_bAsediada = false;
};

/// Buildings and provinces as the test makes them; units and buildings made in the state, or refused.
class CMapaColas final : public svcMapaGestion
{
public:
    // Keeps a reference, so the state must outlive this map.
    explicit CMapaColas(CEstadoJuego& estado) : m_Estado(estado) {}

    using svcMapaGestion::GetEdificio;
    using svcMapaGestion::GetProvincia;
    // An unknown ID gives null, which is how a queue meets a building that does not exist. The
    // using lines above keep the base's other overloads of these names, which an override here
    // would otherwise hide.
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        const auto it = m_Edificios.find(uIDEdificio);
        return it != m_Edificios.end() ? it->second.get() : nullptr;
    }
    const CProvincia* GetProvincia(uint32_t uIDProvincia) const override
    {
        const auto it = m_Provincias.find(uIDProvincia);
        return it != m_Provincias.end() ? &it->second : nullptr;
    }
    // Answers 1 for the provinces listed in m_Mares and 0 for the rest, including IDs nobody made.
    uint32_t GetUbicacionProvincia(uint32_t uIDProvincia) const override
    {
        return m_Mares.count(uIDProvincia) != 0 ? 1 : 0;
    }
    // Makes a real record in the state and returns its ID; 0 means failure, either forced by
    // m_bFalla or because the building is unknown. The building's kind chooses between ship (3)
    // and battalion.
    uint32_t CrearEfectivoEnEdificio(uint32_t uIDJugador, uint32_t uIDEdificio, uint32_t uIdxDef) override
    {
        const CEdificio* p = GetEdificio(uIDEdificio);
        if (m_bFalla || p == nullptr)
            return 0;
        // Noted before the state is asked for the record, so a refusal above leaves no trace in
        // m_Creados.
        m_Creados.push_back(uIdxDef);
        // Ships are moored at sea, off the port.
        return p->GetTipo() == 3 ? m_Estado.AddBarco(uIDJugador, uIdxDef, StrHandle("PROV_CANAL_DE_LA_MANCHA").Id())
                                 : m_Estado.AddBatallonEnProvincia(uIdxDef, p->GetIDProvincia(), uIDJugador);
    }
    // Adds only the state's record. Unlike Edificio, it makes no building object, so GetEdificio
    // will not find the result.
    bool CrearEdificio(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDef) override
    {
        if (m_bFalla)
            return false;
        m_Creados.push_back(uIdxDef);
        // The state answers with an ID, and 0 counts as failure.
        return m_Estado.GetDatosMapa().CreateConstruccion(uIdxDef, uIDJugador, uIDProvincia) != 0;
    }

    /// A building record in the province with its object.
    CEdificioCola& Edificio(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDef)
    {
        // The ID comes from the state's record, so the record and the object made for it answer to
        // the same number.
        const uint32_t uID = m_Estado.GetDatosMapa().CreateConstruccion(uIdxDef, uIDJugador, uIDProvincia);
        auto& p = m_Edificios[uID];
        p = std::make_unique<CEdificioCola>(uID, uTipo, uIDJugador, uIDProvincia, uIdxDef);
        // Makes the province if it is new; one already there keeps its siege flag.
        m_Provincias[uIDProvincia];
        // The object lives on the heap, so the reference stays good when further buildings are
        // added.
        return *p;
    }

    CEstadoJuego& m_Estado;
    std::map<uint32_t, std::unique_ptr<CEdificioCola>> m_Edificios;
    std::map<uint32_t, CProvinciaCola> m_Provincias;
    // Provinces that count as sea; empty unless a test fills it.
    std::set<uint32_t> m_Mares;
    // Definition indices in the order they were made, with units and buildings in one list.
    std::vector<uint32_t> m_Creados;
    // Refuses new units and new buildings alike while set.
    bool m_bFalla = false;
};

/// A queue with every cost the one set and affordability as switched.
template <class TCola> class CColaFija final : public TCola
{
public:
    using TCola::TCola;
    // Ignores the player and the definition, so expected balances do not depend on the sample's
    // prices.
    sRiquezas GetCoste(uint32_t /*uIDJugador*/, uint32_t /*uIdx*/) const override { return m_Coste; }
    // Does not look at the player's money: a rich player can be made unable to pay and the other
    // way round.
    bool PuedePagar(uint32_t /*uIDJugador*/, const sRiquezas& /*coste*/) const override { return m_bPuedePagar; }

    // A tenth of what SetUp gives each player in both figures, so 1000 falls by 100 for each paid
    // entry.
    sRiquezas m_Coste{100, 10, 0, 0, 0, 0};
    bool m_bPuedePagar = true;
};

// Holds the three queues with the services they point to. SetUp builds from the bottom up
// (definitions, players service, queues) and TearDown releases in the opposite direction. A
// derived SetUp must run this one first and stop if it fails.
class ProductionStage : public CCampaignWorldStage
{
protected:
    void SetUp() override
    {
        RegisterCampaignWorldCreators();
        CCampaignDefs& defs = m_Sample.m_Defs;
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_uPrusia = Jugador("JUG_PRUSIA");
        m_Dir.Write("avisos.sb", "[ .ID \"NG_CUARTELLENOALPRODUCIR\" .TEXT \"full\" ] "
                                 "[ .ID \"NG_MANDO_CONSTRUCCION\" .TEXT \"commander\" ] "
                                 "[ .ID \"NG_BARCO_CONSTRUCCION\" .TEXT \"ship\" ] "
                                 "[ .ID \"NG_CONST_COMPLETADA\" .TEXT \"built\" ] "
                                 "[ .ID \"NG_CAPITAN2GENERAL\" .TEXT \"general\" ] "
                                 "[ .ID \"NG_GENERAL2MARISCAL\" .TEXT \"marshal\" ]");
        // Init below asks for avisos.sb by its bare name, so the temporary directory has to be on
        // the search path by then.
        AddSearchPath(m_Dir.Path().string());
        m_pJugadores = std::make_unique<svcGestorJugadores>(
            svcGestorJugadores::SServicios{&m_Estado, &defs.GetDefJugadores(), &m_Reglas});
        // A failure returns here and leaves the queue pointers null.
        ASSERT_TRUE(m_pJugadores->Init(m_pRaiz, StrHandle("avisos.sb")));
        // Filled by position, so the order must match SServicios. The troop and ship queues share
        // one set and each finds its own definitions in it.
        const svcGeneradorEfectivos::SServicios efectivos{&m_Estado,           &m_Reglas,
                                                          m_pJugadores.get(),  &m_MapaColas,
                                                          nullptr,             &defs.GetDefTropas(),
                                                          &defs.GetDefBarcos()};
        m_pTropas = std::make_unique<CColaFija<svcGeneradorTropas>>(efectivos);
        m_pBarcos = std::make_unique<CColaFija<svcGeneradorBarcos>>(efectivos);
        m_pConstrucciones = std::make_unique<CColaFija<svcGeneradorConstrucciones>>(
            svcGeneradorConstrucciones::SServicios{&m_Estado, &m_Reglas, m_pJugadores.get(), &m_MapaColas, nullptr,
                                                   &defs.GetDefConstrucciones()});
        // A queue that was not started refuses orders, so the three are started before any test
        // gives one.
        m_pTropas->Iniciar();
        m_pBarcos->Iniciar();
        m_pConstrucciones->Iniciar();
        // Set outright rather than added to, so the balances do not depend on what the sample
        // gives the players.
        Record(m_uFrancia).riquezas = sRiquezas(1000, 100, 0, 0, 0, 0);
        Record(m_uPrusia).riquezas = sRiquezas(1000, 100, 0, 0, 0, 0);
    }
    void TearDown() override
    {
        // The queues hold a raw pointer to the players service, so they go before it.
        m_pTropas.reset();
        m_pBarcos.reset();
        m_pConstrucciones.reset();
        m_pJugadores.reset();
    }
    /// The notice kinds the player holds, as the converter gives them for the keys.
    std::vector<int32_t> Tipos(uint32_t uIDJugador)
    {
        std::vector<int32_t> tipos;
        for (const sNotificacion& aviso : Record(uIDJugador).notificaciones)
            tipos.push_back(aviso.tipo);
        return tipos;
    }
    // Looks the kind up by its key, which spares the tests from fixing the converter's numbers.
    int32_t Tipo(const char* pszClave) { return m_pJugadores->GetConvNotificaciones().GetTipo(StrHandle(pszClave)); }
    int32_t Dinero(uint32_t uIDJugador) { return Record(uIDJugador).riquezas.iDinero; }

    TempDir m_Dir;
    // Can take m_Estado here because the base class is built before this member.
    CMapaColas m_MapaColas{m_Estado};
    std::unique_ptr<svcGestorJugadores> m_pJugadores;
    std::unique_ptr<CColaFija<svcGeneradorTropas>> m_pTropas;
    std::unique_ptr<CColaFija<svcGeneradorBarcos>> m_pBarcos;
    std::unique_ptr<CColaFija<svcGeneradorConstrucciones>> m_pConstrucciones;
    uint32_t m_uFrancia = 0;
    uint32_t m_uPrusia = 0;
};
