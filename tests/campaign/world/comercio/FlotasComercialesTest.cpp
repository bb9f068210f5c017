// Merchant fleets over the sample campaign's state: one fleet object per merchant ship, made and rebuilt
// hidden, and a fleet sailing to a foreign port to open or improve a sea-route destination.
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/world/groups/FlotaComercial.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "support/FakeMundoComercio.h"
#include "support/MapaServicioStage.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace
{
// Stands in for the relations service. Each call is stored as (a, b, fDelta) in call order and
// answered with true, so a test can check how many changes were made, between whom and by how
// much. The mode argument is dropped, so the tests here do not depend on it.
class CRelacionesAnotadas final : public svcGestorRelaciones
{
public:
    bool CambiarHostilidad(uint32_t a, uint32_t b, float fDelta, uint32_t /*uModo*/) override
    {
        m_Cambios.emplace_back(a, b, fDelta);
        return true;
    }
    std::vector<std::tuple<uint32_t, uint32_t, float>> m_Cambios;
};

/// Austria's port 1 and a foreign port 2 of player 77, joined; the trade service over the sample's state.
class CFlotasComerciales : public CMapaServicioStage
{
protected:
    static constexpr uint32_t kPuertoAjeno = 2;
    static constexpr uint32_t kDueno = 77;

    // The base SetUp runs first because the world below is built around members inherited from it,
    // such as m_uAustria. The trade service is only wired here, not initialised: a test calls
    // Init() and m_Comercio.Init() itself, so it can choose what the state holds before the fleets
    // are rebuilt.
    void SetUp() override
    {
        CMapaServicioStage::SetUp();
        m_Mundo.m_Jugadores = {m_uAustria, kDueno};
        m_Mundo.Puerto(1, 11, 100, m_uAustria, 91);
        m_Mundo.Puerto(kPuertoAjeno, 21, 200, kDueno, 92);
        m_Mundo.Unir(RUTA_MARITIMA, 1, kPuertoAjeno);
        m_Mundo.m_PuertosPropios[m_uAustria] = {1};
        m_Mundo.Conoce(m_uAustria, {11, 21});
        m_Comercio.SetMundo(&m_Mundo);
        // pConverter stays unset on purpose: the first check of TradeBuildingsByDefinitionIndex
        // needs a service that has no definitions to read.
        svcGestorComercial::SServicios servicios;
        servicios.pEstado = &m_Estado;
        servicios.pMapa = &m_Servicio;
        servicios.pRelaciones = &m_Relaciones;
        m_Comercio.SetServicios(servicios);
    }
    void TearDown() override
    {
        // The fleets go with the tree's next walk, while the fake engine still stands.
        std::vector<uint32_t> barcos;
        // The ship IDs are copied into a local list first, so removing fleets cannot disturb the
        // loop. Only Austria's fleets are gathered; a test that makes a fleet for another player
        // must remove it itself.
        m_Comercio.GetFlotasComercialesJugador(m_uAustria, barcos);
        for (const uint32_t uBarco : barcos)
            m_Comercio.EliminarFlotaComercial(uBarco);
        // Release comes after the fleets are removed and before the base TearDown, which must stay
        // last because the service still points at the inherited state and map.
        m_Comercio.Release();
        CMapaServicioStage::TearDown();
    }
    // Adds an Austrian merchant ship on the Baltic to the state and then overwrites its type,
    // which decides the fleet's level: type 4 gives level 0, type 5 level 1. Returns 0 if the
    // state refuses the ship. No fleet is made here; that takes CrearFlotaComercial or the rebuild
    // in m_Comercio.Init.
    uint32_t Mercante(int32_t tipo)
    {
        const uint32_t uBarco = m_Estado.AddBarcoComercial(m_uAustria, m_Sample.Barco("MERCANTE", "AUSTRIA"),
                                                           Provincia("MAR_BALTICO"));
        if (uBarco != 0)
            m_Estado.GetBarcoComercial(uBarco)->tipo = tipo;
        return uBarco;
    }

    // The service keeps pointers to the world and the relations, so it is declared after them and
    // is destroyed before them.
    CFakeMundoComercio m_Mundo;
    CRelacionesAnotadas m_Relaciones;
    svcGestorComercial m_Comercio;
};

TEST_F(CFlotasComerciales, OneHiddenFleetPerMerchantShip)
{
    ASSERT_TRUE(Init());
    const uint32_t uPrimero = Mercante(4);
    ASSERT_NE(uPrimero, 0u);
    ASSERT_TRUE(m_Comercio.Init(m_pRaiz)); // the rebuild finds the state's ship
    CFlotaComercial* pPrimera = m_Comercio.GetFlotaComercial(uPrimero);
    ASSERT_NE(pPrimera, nullptr);
    EXPECT_FALSE(m_Engine.Objeto(pPrimera->GetFigura().uObjeto)->bVisible);

    const uint32_t uSegundo = Mercante(5);
    CFlotaComercial* pSegunda = m_Comercio.CrearFlotaComercial(uSegundo, false);
    ASSERT_NE(pSegunda, nullptr);
    EXPECT_FALSE(m_Engine.Objeto(pSegunda->GetFigura().uObjeto)->bVisible) << "the map is not in mode 1";
    // The same pointer must come back even though the flag differs from the first call, so code
    // holding a fleet pointer is not left with a replaced object.
    EXPECT_EQ(m_Comercio.CrearFlotaComercial(uSegundo, true), pSegunda) << "the first fleet of a ship stays";
    // Looking up an unknown ship gives null and does not create a fleet.
    EXPECT_EQ(m_Comercio.GetFlotaComercial(999), nullptr);
    std::vector<uint32_t> barcos;
    m_Comercio.GetFlotasComercialesJugador(m_uAustria, barcos);
    // In ship ID order.
    EXPECT_EQ(barcos, (std::vector<uint32_t>{std::min(uPrimero, uSegundo), std::max(uPrimero, uSegundo)}));
}

TEST_F(CFlotasComerciales, AFleetOpensThenImprovesASeaRoute)
{
    ASSERT_TRUE(Init());
    ASSERT_TRUE(m_Comercio.Init(m_pRaiz));
    const uint32_t uBarco = Mercante(5);
    ASSERT_NE(m_Comercio.CrearFlotaComercial(uBarco, true), nullptr);

    // No route there yet: a new destination of the fleet's level, active at once, and the opening bonus.
    m_Comercio.EstablecerRutaMaritima(m_uAustria, uBarco, kPuertoAjeno);
    const TInfoDestinoRutaMaritima* pDestino =
        m_Estado.GetDatosMapa().GetDestinoRutaMaritima(m_uAustria, kPuertoAjeno);
    ASSERT_NE(pDestino, nullptr);
    // The ship has type 5, so the destination is stored with level 1.
    EXPECT_EQ(pDestino->tipoFlotaComercial, 1u);
    EXPECT_EQ(pDestino->uTurnosRestantesActivacion, 0u);
    EXPECT_EQ(m_Comercio.GetFlotaComercial(uBarco), nullptr) << "the fleet is used up";
    // The ship leaves the state together with its fleet, so it cannot be used for a second route.
    EXPECT_EQ(m_Estado.GetBarcoComercial(uBarco), nullptr);
    // Exactly one change: opening a route must not also count as improving it.
    ASSERT_EQ(m_Relaciones.m_Cambios.size(), 1u);
    EXPECT_EQ(m_Relaciones.m_Cambios[0], std::make_tuple(m_uAustria, kDueno, -5.0f));

    // An active route there: the level becomes the new fleet's, even a lower one, and the improvement bonus.
    m_Mundo.Destino(m_uAustria, kPuertoAjeno, 1);
    const uint32_t uOtro = Mercante(4);
    ASSERT_NE(m_Comercio.CrearFlotaComercial(uOtro, true), nullptr);
    m_Comercio.EstablecerRutaMaritima(m_uAustria, uOtro, kPuertoAjeno);
    // The second ship has type 4, so level 0 replaces the stored level 1.
    EXPECT_EQ(m_Estado.GetDatosMapa().GetDestinoRutaMaritima(m_uAustria, kPuertoAjeno)->tipoFlotaComercial, 0u);
    ASSERT_EQ(m_Relaciones.m_Cambios.size(), 2u);
    // The log still holds the opening at index 0, so the improvement is entry 1, with -3 where the
    // opening gave -5.
    EXPECT_EQ(m_Relaciones.m_Cambios[1], std::make_tuple(m_uAustria, kDueno, -3.0f));

    m_Comercio.QuitarDestino(m_uAustria, kPuertoAjeno);
    EXPECT_EQ(m_Estado.GetDatosMapa().GetDestinoRutaMaritima(m_uAustria, kPuertoAjeno), nullptr);
}

// The ship exists in the state, but neither m_Comercio.Init nor CrearFlotaComercial is called, so
// the service has no fleet for it.
TEST_F(CFlotasComerciales, AShipWithoutAFleetOpensNothingButCanBeRemoved)
{
    ASSERT_TRUE(Init());
    const uint32_t uBarco = Mercante(4);
    m_Comercio.EstablecerRutaMaritima(m_uAustria, uBarco, kPuertoAjeno);
    EXPECT_EQ(m_Estado.GetDatosMapa().GetDestinoRutaMaritima(m_uAustria, kPuertoAjeno), nullptr);
    EXPECT_TRUE(m_Relaciones.m_Cambios.empty());
    // EstablecerRutaMaritima does nothing in this situation, whereas GenerarRutaMaritima reports
    // the failure through its result.
    EXPECT_FALSE(m_Comercio.GenerarRutaMaritima(m_uAustria, uBarco, kPuertoAjeno));

    // Removal works from the ship ID and does not need a fleet: the ship must go from the state
    // and also from the map's record of which province holds it.
    m_Comercio.EliminarFlotaComercial(uBarco);
    EXPECT_EQ(m_Estado.GetBarcoComercial(uBarco), nullptr);
    EXPECT_EQ(m_Estado.GetDatosMapa().GetProvinciaDeElementoComercialMaritimo(uBarco), nullptr);
}

TEST_F(CFlotasComerciales, AShipOnASeaOfSeveralPortsSailsFromItsPlayersOwn)
{
    // Stettin and Riga both lie on the Baltic, Stettin first: Russia's ship, built at Riga, sails from Riga;
    // Austria's, with no coast there, from the sea's first port.
    ASSERT_TRUE(Init());
    ASSERT_TRUE(m_Comercio.Init(m_pRaiz));
    const uint32_t uRusia = Jugador("JUG_RUSIA");
    // Mercante always builds for Austria, so Russia's ship is added directly. Both ships lie on
    // the same sea, which leaves the owner as the difference that decides the port.
    const uint32_t uRuso =
        m_Estado.AddBarcoComercial(uRusia, m_Sample.Barco("MERCANTE", "RUSIA"), Provincia("MAR_BALTICO"));
    const uint32_t uAustriaco = Mercante(4);
    const CFlotaComercial* pRusa = m_Comercio.CrearFlotaComercial(uRuso, true);
    const CFlotaComercial* pAustriaca = m_Comercio.CrearFlotaComercial(uAustriaco, true);
    ASSERT_NE(pRusa, nullptr);
    ASSERT_NE(pAustriaca, nullptr);
    EXPECT_EQ(pRusa->GetIdxIDDefPuerto(), Idx("PUERTO_RIGA", DEFCTX_PUERTOS));
    EXPECT_EQ(pAustriaca->GetIdxIDDefPuerto(), Idx("PUERTO_STETTIN", DEFCTX_PUERTOS));
    // TearDown collects only Austria's fleets, so Russia's has to go here.
    m_Comercio.EliminarFlotaComercial(uRuso);
}

TEST(EdificiosComerciales, TradeBuildingsAreKnownByTheirKindExactly)
{
    const SStringTableScope textos;
    struct SCaso
    {
        const char* pszTipo;
        bool bTerrestre;
        bool bMaritimo;
    };
    // The match is on the whole name and its case: PUERTO_COMERCIAL resembles two of the accepted
    // names yet is neither kind, and the lower-case spelling of an accepted name fails too. No
    // kind is both land and sea.
    const SCaso casos[] = {
        {"DELEGACION_COMERCIAL", true, false}, {"DPTO_COMERCIAL", true, false},
        {"EMBAJADA_COMERCIAL", true, false},   {"DARSENA_MERCANTIL", false, true},
        {"MUELLE_MERCANTIL", false, true},     {"PUERTO_MERCANTIL", false, true},
        {"PUERTO_COMERCIAL", false, false},    {"delegacion_comercial", false, false},
        {"", false, false},
    };
    for (const SCaso& c : casos)
    {
        EXPECT_EQ(svcGestorComercial::EsEdificioComercialTerrestre(StrHandle(c.pszTipo)), c.bTerrestre) << c.pszTipo;
        EXPECT_EQ(svcGestorComercial::EsEdificioComercialMaritimo(StrHandle(c.pszTipo)), c.bMaritimo) << c.pszTipo;
    }
}

TEST_F(CFlotasComerciales, TradeBuildingsByDefinitionIndex)
{
    const uint32_t uDelegacion = Idx("DELEGACION_COMERCIAL", DEFCTX_CONSTRUCCIONES);
    const uint32_t uPuerto = Idx("PUERTO_COMERCIAL", DEFCTX_CONSTRUCCIONES);
    ASSERT_NE(uDelegacion, 0u);
    // Without a converter the index cannot be turned into a kind, and the answer is false even for
    // a real trade building. The same index gives true once the converter is set below.
    EXPECT_FALSE(m_Comercio.EsEdificioComercialTerrestre(uDelegacion)) << "no definitions to read the kind from";
    svcGestorComercial::SServicios servicios;
    servicios.pConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
    m_Comercio.SetServicios(servicios);
    EXPECT_TRUE(m_Comercio.EsEdificioComercialTerrestre(uDelegacion));
    EXPECT_FALSE(m_Comercio.EsEdificioComercialMaritimo(uDelegacion));
    EXPECT_FALSE(m_Comercio.EsEdificioComercialTerrestre(uPuerto));
    EXPECT_FALSE(m_Comercio.EsEdificioComercialTerrestre(0xFFFFFFu)) << "an index the definitions do not know";
}
} // namespace
