// The fair prices of the treaties that weigh military what-ifs, and the money values of provinces, battalions
// and ships, against figures worked out by hand. Austria prices France's proposals: money worth 1, 1000
// produced a turn, hostility 50 both ways and the same government, so the relation factor is 0.75.
#include "campaign_ai/diplomatic/DiplomaticFixture.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <memory>
#include <utility>

#include <string>
#include <vector>

namespace
{
using D = svcGestorDiplomacia;

void Reemplazar(std::string& s, const std::string& viejo, const std::string& nuevo)
{
    const size_t i = s.find(viejo);
    ASSERT_NE(i, std::string::npos) << viejo;
    s.replace(i, viejo.size(), nuevo);
}

/// A province answering its owner, country, production, neighbours, port and capital as set.
class CProvinciaValor final : public CProvincia
{
public:
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    uint32_t GetIDPaisInicial() const override { return m_uIDPais; }
    sRiquezas GetProduccion() const override { return m_Produccion; }
    void GetProvinciasAdyacentes(CKeyedPoolList& provincias) const override
    {
        for (uint32_t q : m_Adyacentes)
            provincias.Insert(q);
    }
    uint32_t GetIDEdificioPuerto() const override { return m_bPuerto ? 1 : 0; }
    bool HasCapital() const override { return m_bCapital; }

    uint32_t m_uIDJugador = 0;
    uint32_t m_uIDPais = 0;
    sRiquezas m_Produccion;
    std::vector<uint32_t> m_Adyacentes;
    bool m_bPuerto = false;
    bool m_bCapital = false;
};

class DiplomaticFormulasTest : public CDiplomaticFixture
{
protected:
    void SetUp() override
    {
        CDiplomaticFixture::SetUp();
        // Weights that are exact in binary, so every product can be followed by hand.
        std::string s = kDefsDiplomatico;
        Reemplazar(s, ".PRECIO_BASE_TRATADOS [",
                   ".PRECIO_BASE_TRATADOS [ .ALIANZA_DEFENSIVA 5.0 .COALICION 10.0");
        Reemplazar(s, ".PRECIOS_ESPECIFICOS [ .MEJORA_RELACIONES [ .IMPORTANCIA_AMISTAD 50.0 ] ]",
                   ".PRECIOS_ESPECIFICOS [ .MEJORA_RELACIONES [ .IMPORTANCIA_AMISTAD 50.0 ]"
                   " .PERMISO_PASO [ .IMPORTANCIA_AMISTAD_Y_PODER_MILITAR 50.0 .IMPORTANCIA_ULTIMATUM 50.0 ]"
                   " .PAZ [ .IMPORTANCIA_PODER_MILITAR 75.0 .IMPORTANCIA_NUMERO_CONFLICTOS_RECEPTOR 50.0"
                   " .IMPORTANCIA_PROVINCIAS 25.0 ]"
                   " .ALIANZA_DEFENSIVA [ .IMPORTANCIA_MEJORA_MILITAR 50.0 ]"
                   " .COALICION [ .IMPORTANCIA_PODER_MILITAR 50.0 .IMPORTANCIA_AMISTAD_CON_TERCERO 25.0"
                   " .IMPORTANCIA_ULTIMATUM 50.0 ] ]");
        Reemplazar(s, ".PRECIOS_RECURSOS [",
                   ".PRECIOS_RECURSOS [ .MODIFICADOR_VALOR_PROVINCIA_POR_PRODUCCION 1.0"
                   " .MODIFICADOR_VALOR_PROVINCIA_FRONTERIZA 100 .MODIFICADOR_VALOR_PROVINCIA_PUERTO 30"
                   " .MODIFICADOR_BATALLON_ACUARTELADO 0.5");
        CargarDefs("dip2.sb", s);
        m_pFrancia = Presidente(m_uFrancia);
        m_pAustria = Presidente(m_uAustria);
        ASSERT_TRUE(m_pFrancia && m_pAustria);
        SetEconomia(*m_pAustria, 1.0f, 1.0f, 2.0f, 1000);
        SetEconomia(*m_pFrancia, 1.0f, 1.0f, 1.0f, 1000);
        m_Relaciones.m_Hostilidad[{m_uFrancia, m_uAustria}] = 50.0f;
        m_Relaciones.m_Hostilidad[{m_uAustria, m_uFrancia}] = 50.0f;
        // Every war risks half; a protection treaty raises France's score by 0.5 and the partner's by 0.25.
        Austria().SetEvaluacionesMilitares([](uint32_t, uint32_t, const std::vector<uint32_t>&)
                                           { return 0.5f; },
                                           [this](uint32_t, uint32_t a, const std::vector<uint32_t>& S)
                                           { return S.empty() ? 1.0f : (a == m_uFrancia ? 1.5f : 1.25f); });
    }
};

TEST_F(DiplomaticFormulasTest, FairPricesOfTreatiesWeighingRisksAndPowers)
{
    struct SCaso
    {
        int32_t iTipo;
        bool bUltimatum;
        int32_t iPrecio;
        const char* szCuenta;
    };
    const SCaso casos[] = {
        // p = 250; the stage's provinces list no neighbours, so the neighbourhood terms are 0.
        {D::MD_PERMISOPASO, false, 187, "trunc(trunc(250) * 0.75)"},
        {D::MD_PERMISOPASO, true, 140, "u = 1 - 0.5 * 0.5: trunc(trunc(250 * 0.75) * 0.75)"},
        // No base or minimum price; nobody at war with Austria.
        {D::MD_PROPOSICIONTREGUA, false, 1500, "((1 - 0) + (1 - 0.5)) * 1000"},
        // p = 200; no provinces of either country held by the other: D = 0.
        {D::MD_PROPOSICIONARMISTICIO, false, 1075, "1000 * (0.5 * 1 + 0.75 * 0.5) + 200"},
        // p = 50; G = {Austria}; M = 0.5 - 0.25.
        {D::MD_PROTECCIONMUTUA, false, 181, "50 + trunc(0.75 * trunc(1000 * 0.5 * 0.25 + 50))"},
        // p = 100; C = 0.5 * (1 - 0.5) + 0.25 * (1 - 50/100) against Saxony.
        {D::MD_ALIANZACONTRATERCEROS, false, 356, "trunc(0.75 * (375 + 100))"},
        {D::MD_ALIANZACONTRATERCEROS, true, 267, "trunc(0.75 * trunc(475 * 0.75))"},
    };
    for (const SCaso& c : casos)
    {
        TMensajeDiplomatico m = Mensaje(c.iTipo);
        m.bUltimatum = c.bUltimatum;
        m.uIDJugadorTercero = m_uSajonia;
        EXPECT_EQ(Austria().GetTreatyPrice(m, false), c.iPrecio) << c.iTipo << ": " << c.szCuenta;
    }
}

TEST_F(DiplomaticFormulasTest, ProvinceValuesCountTheFrontierOnceAndACapitalCarriesItsCountry)
{
    // France offers provinces of its country: the capital (the first province here) yields 200 money; one
    // other 100 money and 10 food, with a port and two Austrian neighbours; the rest yield nothing.
    svcMapaGestion::SServicios servicios;
    servicios.pEstado = &m_Estado;
    m_Mapa.SetServicios(servicios);
    const uint32_t uPais = m_pJugadores->GetJugador(m_uFrancia)->GetIDPaisInicial();
    uint32_t uCapital = 0;
    CKeyedPoolList pais(true);
    m_Mapa.GetProvinciasDePais(uPais, pais, false);
    std::vector<std::unique_ptr<CProvinciaValor>> objetos;
    const auto Nueva = [&](uint32_t uID)
    {
        objetos.push_back(std::make_unique<CProvinciaValor>());
        objetos.back()->m_uIDJugador = m_uFrancia;
        objetos.back()->m_uIDPais = uPais;
        m_Mapa.m_Objetos[uID] = objetos.back().get();
        return objetos.back().get();
    };
    uint32_t uCostera = 0;
    for (const CKeyedPoolList::SNode* p = pais.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        CProvinciaValor* pq = Nueva(p->m_data);
        if (uCapital == 0)
        {
            uCapital = p->m_data;
            pq->m_bCapital = true;
            pq->m_Produccion.iDinero = 200;
        }
        else if (uCostera == 0)
        {
            uCostera = p->m_data;
            pq->m_Produccion.iDinero = 100;
            pq->m_Produccion.iComida = 10;
            pq->m_bPuerto = true;
            pq->m_Adyacentes = {90001, 90002};
        }
    }
    ASSERT_NE(uCapital, 0u);
    ASSERT_NE(uCostera, 0u) << "the country needs a second province";
    for (uint32_t uVecina : {90001u, 90002u})
    {
        Nueva(uVecina)->m_uIDPais = 0;
        objetos.back()->m_uIDJugador = m_uAustria;
    }

    TMensajeDiplomatico m = Mensaje(D::MD_PROPOSICIONMATRIMONIO);
    // Valued by Austria, the receiver: 100 + 10 food at 2, the frontier once (100), the port (30).
    EXPECT_EQ(Austria().GetProvinceValue(uCostera, m, false), 250);
    // Valued by France, the sender, with food at 1: no French neighbour, so no frontier.
    EXPECT_EQ(Austria().GetProvinceValue(uCostera, m, true), 140);
    // The capital: its own 200 and every other province of its country.
    EXPECT_EQ(Austria().GetProvinceValue(uCapital, m, false), 450);
    m.oferta.setProvincias.Insert(uCapital);
    m.oferta.recursos.iDinero = 5;
    EXPECT_EQ(Austria().GetTreatyValue(m), 455) << "the side offered: money and the capital";
    m_Mapa.m_Objetos.clear();
}

TEST_F(DiplomaticFormulasTest, APermitWeighsTheReceiversNeighboursThatDoNotBorderTheSender)
{
    CProvinciaValor provincias[4];
    // The player's first province borders a Saxon province of that identifier.
    const auto FronteraSajona = [&](uint32_t uJugador, CProvinciaValor* pPar, uint32_t uIDSajona)
    {
        CKeyedPoolList propias(true);
        m_pJugadores->GetJugador(uJugador)->GetProvincias(propias);
        ASSERT_NE(propias.GetFirst(), nullptr);
        pPar[0].m_uIDJugador = uJugador;
        pPar[0].m_Adyacentes = {uIDSajona};
        pPar[1].m_uIDJugador = m_uSajonia;
        m_Mapa.m_Objetos[propias.GetFirst()->m_data] = &pPar[0];
        m_Mapa.m_Objetos[uIDSajona] = &pPar[1];
    };
    FronteraSajona(m_uAustria, &provincias[0], 90001);
    // A = 0.5 * (1 - 50/100) * 0.5 for Saxony; the adjacent provinces weigh 0 in these definitions.
    TMensajeDiplomatico m = Mensaje(D::MD_PERMISOPASO);
    EXPECT_EQ(Austria().GetTreatyPrice(m, false), 281) << "trunc(trunc(125 + 250) * 0.75)";
    // A Saxon neighbour of France's as well leaves nobody that borders Austria alone.
    FronteraSajona(m_uFrancia, &provincias[2], 90002);
    EXPECT_EQ(Austria().GetTreatyPrice(m, false), 187) << "trunc(250 * 0.75)";
    m_Mapa.m_Objetos.clear();
}
} // namespace

TEST_F(DiplomaticFormulasTest, UnitsAreWorthTheirCostInMoneyByRankGarrisonAndCrew)
{
    // Rules that know the units' costs; the ministers are built again to use them.
    const std::unique_ptr<CEvaluadorReglas> pReglas = ReglasConDefiniciones();
    ASSERT_NE(pReglas, nullptr);
    m_pFrancia = Presidente(m_uFrancia);
    m_pAustria = Presidente(m_uAustria);
    ASSERT_TRUE(m_pFrancia && m_pAustria);
    SetEconomia(*m_pAustria, 1.0f, 1.0f, 2.0f, 1000);
    const CCampaignDefs& defs = m_Sample.m_Defs;
    const uint32_t uPais = m_pJugadores->GetJugador(m_uFrancia)->GetIdxIDDefPais();
    const uint32_t uInfanteria = defs.GetDefTropas().GetIdxDefPais(StrHandle("INFANTERIA"), uPais);
    const uint32_t uFragata = defs.GetDefBarcos().GetIdxDefPais(StrHandle("FRAGATA"), uPais);
    ASSERT_EQ(pReglas->GetCosteTropa(m_uFrancia, uInfanteria), sRiquezas(40, 5, 20, 100, 0, 0));
    ASSERT_EQ(pReglas->GetCosteBarco(m_uFrancia, uFragata).iDinero, 200);

    // Austria, the receiver, prices food at 2 money: the infantry's cost is worth 40 + 5 + 40 = 85. A
    // battalion outside any army counts as garrisoned (0.5 more) in these definitions.
    SBatallon* pBatallon = m_Estado.AddBatallon(uInfanteria, m_uFrancia, 0);
    ASSERT_NE(pBatallon, nullptr);
    TMensajeDiplomatico m = Mensaje(D::MD_PROPOSICIONMATRIMONIO);
    const std::pair<uint32_t, int32_t> kRangos[] = {{0, 85}, {1, 127}, {2, 170}, {3, 212}, {4, 255}, {5, 42}};
    for (const auto& [uRango, iValor] : kRangos)
    {
        pBatallon->rango = uRango;
        EXPECT_EQ(Austria().GetBattalionValue(pBatallon->uIDBatallon, m, false), iValor)
            << "rank " << uRango << ": trunc(85 x (experience + 0.5))";
    }
    EXPECT_EQ(Austria().GetBattalionValue(pBatallon->uIDBatallon + 1000, m, false), 0) << "no such battalion";

    // The frigate's 200 + 150 + 2 x 20 = 390, crew of kind 0 at 0.25.
    const uint32_t uBarco = m_Estado.AddBarco(m_uFrancia, uFragata, 0);
    ASSERT_NE(uBarco, 0u);
    EXPECT_EQ(Austria().GetShipValue(uBarco, m, false), 97);
    EXPECT_EQ(Austria().GetShipValue(uBarco + 1000, m, false), 0);

    // The offered side adds them to its money.
    pBatallon->rango = 1;
    m.oferta.recursos.iDinero = 10;
    m.oferta.setBatallones.Insert(pBatallon->uIDBatallon);
    m.oferta.setBarcos.Insert(uBarco);
    EXPECT_EQ(Austria().GetSideValue(m, false), 10 + 127 + 97);
    m_pFrancia.reset(); // before the rules they hold go
    m_pAustria.reset();
}
