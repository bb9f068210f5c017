// The map service's questions over the sample campaign: a country's province sets after losses, gains and
// invasions, the players' provinces, rings and classes of countries, ports and the seas they open into, the
// provinces reached step by step, the nearest ports along the sea, and the groups' pending moves.
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "support/MapaServicioStage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
/// The players' objects by identifier, made over their records.
class CConsultasJugadores final : public svcGestorJugadores
{
public:
    // An identifier that was never registered gives null, not an error, and this is the answer the
    // service gets when a test asks about player 999 and the question looks the player up here.
    const CJugador* GetJugador(uint32_t uIDJugador) const override
    {
        // Looked up with find because operator[] would add a null entry for an unknown identifier
        // and cannot be called on a const map.
        const auto it = m_Jugadores.find(uIDJugador);
        return it != m_Jugadores.end() ? it->second : nullptr;
    }
    // The map does not own the players: it holds plain pointers to the objects NuevoJugador
    // returns by reference, so those must live as long as the service uses this map.
    std::map<uint32_t, const CJugador*> m_Jugadores;
};

// Puts the two players behind the service and turns its list answers into sets of identifiers, so
// that a test can state an expected answer as a set of names.
class MapaConsultasTest : public CMapaServicioStage
{
protected:
    // The base stage goes first: the loop reads the players' identifiers and makes the player
    // objects on what the stage has prepared.
    void SetUp() override
    {
        CMapaServicioStage::SetUp();
        for (uint32_t uID : {m_uFrancia, m_uAustria})
            m_Jugadores.m_Jugadores[uID] = &NuevoJugador(uID);
    }
    // SetUp does not call this. Each test does so itself, the first and the last of them after
    // changing the state, and asserts the result because the questions need a started service.
    bool InitConJugadores() { return m_Servicio.Init(m_pRaiz, &m_Jugadores, nullptr, nullptr, nullptr); }
    // Gives the live record, so a write through the reference changes the campaign state itself.
    // The result of GetPais is dereferenced unchecked, so the name must be that of a country in
    // the map data.
    sPais& PaisRec(const char* pszID) { return *m_Estado.GetDatosMapa().GetPais(Pais(pszID)); }
    // Copying into a std::set drops the list's order, so comparisons made through this ignore it.
    // A test that cares about order has to read the nodes itself, as the one on rings does with
    // GetFirst.
    static std::set<uint32_t> Ids(const CKeyedPoolList& lista)
    {
        std::set<uint32_t> ids;
        for (const CKeyedPoolList::SNode* p = lista.GetFirst(); p != nullptr; p = p->m_pNext)
            ids.insert(p->m_data);
        return ids;
    }
    static std::set<uint32_t> Provincias(std::initializer_list<const char*> nombres)
    {
        std::set<uint32_t> ids;
        for (const char* psz : nombres)
            ids.insert(Provincia(psz));
        return ids;
    }
    // Each question gets a fresh empty list, so nothing carries over from one case to the next. A
    // case that needs a list with something in it must insert it inside its own lambda.
    std::set<uint32_t> Lista(const std::function<void(CKeyedPoolList&)>& consulta) const
    {
        CKeyedPoolList lista(true);
        consulta(lista);
        return Ids(lista);
    }
    // Turns a port's definition index into its identifier in the map data. The two are not
    // interchangeable: GetProvinciasAlcancePuerto is given this identifier, while
    // GetEdificioPuertoPorIdx is given the bare index from Idx.
    uint32_t Puerto(const char* pszID) const
    {
        return m_Estado.GetDatosMapa().GetPuertoIDPorIdxDef(Idx(pszID, DEFCTX_PUERTOS));
    }

    CConsultasJugadores m_Jugadores;
};

// One prepared state serves all the cases. France starts with Île-de-France, Brittany and
// Provence; taking away the lost Provence and adding the gained Switzerland leaves three current
// provinces, and Bohemia joins them only when invaded provinces are asked for.
TEST_F(MapaConsultasTest, ACountrysProvinceSetsFollowItsLossesGainsAndInvasions)
{
    // France loses Provence, gains Switzerland, invades Bohemia, and holds Saxony in its empire.
    sPais& francia = PaisRec("FRANCIA");
    francia.setProvPerdidas.Insert(Provincia("PROVENZA"));
    francia.setProvAmpliadas.Insert(Provincia("SUIZA"));
    francia.listProvInvadidas.emplace_back(Provincia("BOHEMIA"), 2);
    // An invasion is written in two places, the invader's list and the province's current country,
    // and the two must agree.
    Prov("BOHEMIA").uIDActPais = francia.uIDThis;
    sPais& sajonia = PaisRec("SAJONIA");
    sajonia.state.state = 4;
    sajonia.uIDJugador = m_uFrancia;
    // The tie between Saxony and its player is also kept on both sides: the country names the
    // player, and the player's record lists the country.
    Record(m_uFrancia).setPaises.Insert(sajonia.uIDThis);
    // Misnia is then expected among the provinces the French player controls, but not among those
    // of France as a country.
    Prov("MISNIA").uIDPaisImperial = francia.uIDThis;
    // A siege names the player, not the country, unlike the two provinces' fields set above.
    Prov("BOHEMIA").infoAsedio.uIDJugador = m_uFrancia;
    ASSERT_TRUE(InitConJugadores());

    // The country's identifier, which is distinct from the player's, m_uFrancia. Questions about a
    // country take the first, those about a player the second.
    const uint32_t uF = francia.uIDThis;
    const svcMapaGestion& m = m_Servicio;
    const struct
    {
        const char* pszCaso;
        // The lambdas capture uF and m by reference, so the table must not outlive this test's
        // body.
        std::function<void(CKeyedPoolList&)> consulta;
        std::set<uint32_t> esperadas;
    } casos[] = {
        {"iniciales", [&](CKeyedPoolList& l) { m.GetProvIniciales(uF, l); },
         Provincias({"ILE_DE_FRANCE", "BRETANYA", "PROVENZA"})},
        {"perdidas", [&](CKeyedPoolList& l) { m.GetProvinciasPerdidas(uF, l); }, Provincias({"PROVENZA"})},
        {"ampliadas", [&](CKeyedPoolList& l) { m.GetProvinciasAmpliadas(uF, l); }, Provincias({"SUIZA"})},
        {"invadidas", [&](CKeyedPoolList& l) { m.GetProvinciasInvadidas(uF, l); }, Provincias({"BOHEMIA"})},
        {"del pais", [&](CKeyedPoolList& l) { m.GetProvinciasDePais(uF, l, false); },
         Provincias({"ILE_DE_FRANCE", "BRETANYA", "SUIZA"})},
        {"del pais con invadidas", [&](CKeyedPoolList& l) { m.GetProvinciasDePais(uF, l, true); },
         Provincias({"ILE_DE_FRANCE", "BRETANYA", "SUIZA", "BOHEMIA"})},
        // A lost province already in the caller's set stays there.
        {"sobre un conjunto",
         [&](CKeyedPoolList& l)
         {
             // Inserted here because Lista hands over an empty list. The question adds to what it
             // finds and does not take Provence out, so the answer has four provinces instead of
             // three.
             l.Insert(Provincia("PROVENZA"));
             m.GetProvinciasActualesDePais(uF, l);
         },
         Provincias({"PROVENZA", "ILE_DE_FRANCE", "BRETANYA", "SUIZA"})},
        {"controladas", [&](CKeyedPoolList& l) { m.GetProvinciasJugador(m_uFrancia, l); },
         Provincias({"ILE_DE_FRANCE", "BRETANYA", "SUIZA", "MISNIA"})},
        {"invadidas del jugador", [&](CKeyedPoolList& l) { m.GetProvinciasInvadidasJugador(m_uFrancia, l); },
         Provincias({"BOHEMIA"})},
        {"perdidas del jugador", [&](CKeyedPoolList& l) { m.GetProvPerdidasJugador(m_uFrancia, l); },
         Provincias({"PROVENZA"})},
        {"asediadas", [&](CKeyedPoolList& l) { m.GetProvinciasAsediadasPor(m_uFrancia, l); },
         Provincias({"BOHEMIA"})},
        {"jugador desconocido", [&](CKeyedPoolList& l) { m.GetProvinciasJugador(999, l); }, {}},
        {"pais desconocido", [&](CKeyedPoolList& l) { m.GetProvinciasDePais(999, l, true); }, {}},
    };
    // EXPECT lets the remaining cases run after one fails, and the case's name tells which it was.
    for (const auto& caso : casos)
        EXPECT_EQ(Lista(caso.consulta), caso.esperadas) << caso.pszCaso;

    EXPECT_EQ(m.GetPaisQueGanoProvincia(Provincia("SUIZA")), uF);
    // Bohemia is invaded, not gained, so no country is named and the answer is 0.
    EXPECT_EQ(m.GetPaisQueGanoProvincia(Provincia("BOHEMIA")), 0u);
    EXPECT_EQ(m.GetProvinciaCapitalDePais(uF), Provincia("ILE_DE_FRANCE"));
    EXPECT_EQ(m.GetIDProvinciaCapitalJugador(m_uAustria), Provincia("BAJA_AUSTRIA"));
    EXPECT_EQ(m.GetIDPaisImperioDePais(sajonia.uIDThis), uF);
    EXPECT_EQ(m.GetIDPaisImperioDePais(Pais("AUSTRIA")), 0u);
    EXPECT_TRUE(m.IsProvinciaInvadida(Provincia("BOHEMIA")));
    EXPECT_FALSE(m.IsProvinciaInvadida(Provincia("MAR_BALTICO")));
    // The capital belongs to whoever holds its province.
    EXPECT_EQ(Terrestre("BAJA_AUSTRIA")->GetCapitalObjeto()->GetIDJugador(), m_uAustria);
    // Changed after Init and without starting the service again: the capital's owner follows the
    // province's current country, from the Austrian player to the French one.
    Prov("BAJA_AUSTRIA").uIDActPais = uF;
    EXPECT_EQ(Terrestre("BAJA_AUSTRIA")->GetCapitalObjeto()->GetIDJugador(), m_uFrancia);
}

TEST_F(MapaConsultasTest, CountriesByRingAndClass)
{
    const uint32_t uF = Pais("FRANCIA");
    const svcMapaGestion& m = m_Servicio;
    ASSERT_TRUE(InitConJugadores());
    const struct
    {
        const char* pszOtro;
        // Saxony lies in ring 0 with France itself, and the last name shares the outermost ring,
        // 2, with Russia. Both questions in the loop must give the same number.
        uint32_t uAnillo;
    } anillos[] = {{"SAJONIA", 0}, {"AUSTRIA", 1}, {"PRUSIA", 1}, {"RUSIA", 2}, {"NINGUNO", 2}};
    for (const auto& caso : anillos)
    {
        EXPECT_EQ(m.GetAnilloPais(uF, Pais(caso.pszOtro)), caso.uAnillo) << caso.pszOtro;
        EXPECT_EQ(m.GetZonaInfluencia(uF, Pais(caso.pszOtro)), caso.uAnillo) << caso.pszOtro;
    }
    const std::set<uint32_t> todos = {Pais("FRANCIA"), Pais("AUSTRIA"), Pais("PRUSIA"),
                                      Pais("RUSIA"),   Pais("SAJONIA"), Pais("GRAN_BRETANYA")};
    const struct
    {
        uint32_t uAnillo;
        // The sets grow with the ring: ring 1 keeps the two countries of ring 0 and adds Austria
        // and Prussia, and ring 2 adds Russia and Great Britain.
        std::set<uint32_t> esperados;
    } enAnillo[] = {{0, {uF, Pais("SAJONIA")}},
                    {1, {uF, Pais("SAJONIA"), Pais("AUSTRIA"), Pais("PRUSIA")}},
                    {2, todos}};
    for (const auto& caso : enAnillo)
        EXPECT_EQ(Lista([&](CKeyedPoolList& l) { m.GetPaisesEnAnillo(uF, caso.uAnillo, l); }), caso.esperados)
            << caso.uAnillo;
    // By rings the country comes first; kept to the player's own, only France remains.
    CKeyedPoolList porAnillos(true);
    // France is missing from this answer although Prussia is in France's ring 1, so nearness must
    // not be taken to work both ways.
    m.GetPaisesPorAnillos(Pais("PRUSIA"), porAnillos, 1);
    ASSERT_NE(porAnillos.GetFirst(), nullptr);
    EXPECT_EQ(porAnillos.GetFirst()->m_data, Pais("PRUSIA"));
    EXPECT_EQ(Ids(porAnillos), (std::set<uint32_t>{Pais("PRUSIA"), Pais("SAJONIA"), Pais("RUSIA")}));
    EXPECT_EQ(Lista([&](CKeyedPoolList& l) { m.GetPaisesPorAnillosDe(uF, m_uFrancia, l, 2); }),
              std::set<uint32_t>{uF});

    // Class 0 are the great powers; the free-province placeholder is of neither class.
    std::vector<uint32_t> clase0;
    m.GetPaisesClase0(clase0);
    // Compared as a set, so the order in which the vector is filled does not matter.
    EXPECT_EQ(std::set<uint32_t>(clase0.begin(), clase0.end()),
              (std::set<uint32_t>{Pais("FRANCIA"), Pais("AUSTRIA"), Pais("PRUSIA"), Pais("RUSIA"),
                                  Pais("GRAN_BRETANYA")}));
    EXPECT_EQ(Lista([&](CKeyedPoolList& l) { m.GetPaisesClase1(l); }), std::set<uint32_t>{Pais("SAJONIA")});
    EXPECT_TRUE(m.IsPaisGranPotencia(uF));
    EXPECT_FALSE(m.IsPaisClase0(Pais("PLIBREDUMMY")));
    // Because the placeholder fails both tests, "not class 0" cannot be used to mean class 1.
    EXPECT_FALSE(m.IsPaisClase1(Pais("PLIBREDUMMY")));
    EXPECT_FALSE(m.IsPaisClase0(999));

    EXPECT_EQ(m.GetIDJugadorPaisInicial(uF), m_uFrancia);
    // 0 stands for no player, here for a country that has none at the start.
    EXPECT_EQ(m.GetIDJugadorPaisInicialDe(Pais("SAJONIA")), 0u);
    ASSERT_NE(m.GetNombrePaisJugador(m_uAustria), nullptr);
    // Compares the names themselves, not the pointers. The assertion above guards the first
    // dereference; an unknown country gives null, as the next line shows.
    EXPECT_EQ(*m.GetNombrePaisJugador(m_uAustria), *m.GetNombrePais(Pais("AUSTRIA")));
    EXPECT_EQ(m.GetNombrePais(999), nullptr);
}

TEST_F(MapaConsultasTest, PortsTheSeasTheyOpenIntoAndTheirCoasts)
{
    ASSERT_TRUE(InitConJugadores());
    const svcMapaGestion& m = m_Servicio;
    const struct
    {
        const char* pszCaso;
        std::function<void(CKeyedPoolList&)> consulta;
        // Reach adds up ring by ring: London opens into the Channel and the North Sea, and ring 1
        // adds the Baltic. From Stettin, two rings out still do not bring in GOLFOFINLANDIA.
        std::set<uint32_t> esperadas;
    } casos[] = {
        {"anillo 0", [&](CKeyedPoolList& l) { m.GetProvinciasAlcancePuerto(Puerto("PUERTO_LONDRES"), 0, l); },
         Provincias({"CANAL_DE_LA_MANCHA", "MAR_DEL_NORTE"})},
        {"anillo 1", [&](CKeyedPoolList& l) { m.GetProvinciasAlcancePuerto(Puerto("PUERTO_LONDRES"), 1, l); },
         Provincias({"CANAL_DE_LA_MANCHA", "MAR_DEL_NORTE", "MAR_BALTICO"})},
        {"anillo 2", [&](CKeyedPoolList& l) { m.GetProvinciasAlcancePuerto(Puerto("PUERTO_STETTIN"), 2, l); },
         Provincias({"MAR_BALTICO", "MAR_DEL_NORTE", "CANAL_DE_LA_MANCHA"})},
        {"mares de tierra", [&](CKeyedPoolList& l) { m.GetProvinciasMaritimasAdyacentes(Provincia("INGLATERRA"), l); },
         Provincias({"CANAL_DE_LA_MANCHA", "MAR_DEL_NORTE"})},
        {"sin puerto", [&](CKeyedPoolList& l) { m.GetProvinciasMaritimasAdyacentes(Provincia("BOHEMIA"), l); },
         {}},
        {"costeras", [&](CKeyedPoolList& l) { m.GetProvinciasCosterasDe(Provincia("MAR_BALTICO"), l); },
         Provincias({"POMERANIA", "LITUANIA"})},
        {"puertos", [&](CKeyedPoolList& l) { m.GetPuertosDePais(Pais("PRUSIA"), l, false); },
         {Puerto("PUERTO_STETTIN")}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Lista(caso.consulta), caso.esperadas) << caso.pszCaso;

    // The first port in the map's order whose first ring holds the sea gives its coast.
    EXPECT_EQ(m.GetIDProvinciaCosteraDe(Provincia("MAR_BALTICO")), Provincia("POMERANIA"));
    EXPECT_EQ(m.BuscarProvincia(Provincia("MAR_DEL_NORTE"))->GetIDProvinciaCostera(), Provincia("INGLATERRA"));
    EXPECT_EQ(m.GetIDProvinciaCosteraDe(Provincia("GOLFOFINLANDIA")), 0u);
    // A land province has no coast to give, even one with a port of its own, and answers 0 like a
    // sea without ports.
    EXPECT_EQ(m.GetIDProvinciaCosteraDe(Provincia("POMERANIA")), 0u);
    // London opens into the Channel too, but one port is returned, and here it is Brest.
    EXPECT_EQ(m.GetIDPuertoDeProvinciaMaritima(Provincia("CANAL_DE_LA_MANCHA")), Puerto("PUERTO_BREST"));
    EXPECT_TRUE(m.HasPuertoProvincia(Provincia("LITUANIA")));
    EXPECT_FALSE(m.HasPuertoProvincia(Provincia("MOSCOVIA")));

    // A lost province's port counts only when asked.
    PaisRec("PRUSIA").setProvPerdidas.Insert(Provincia("POMERANIA"));
    // Stettin is Prussia's one port in the table above, so losing Pomerania empties the list.
    EXPECT_TRUE(Lista([&](CKeyedPoolList& l) { m.GetPuertosDePais(Pais("PRUSIA"), l, false); }).empty());
    EXPECT_EQ(Lista([&](CKeyedPoolList& l) { m.GetPuertosDePais(Pais("PRUSIA"), l, true); }),
              std::set<uint32_t>{Puerto("PUERTO_STETTIN")});

    // The port building (France's landing stage in Brittany) answers for its port, and through it the
    // port's empire owner.
    const uint32_t uEdificio = Terrestre("BRETANYA")->GetIDEdificioDeTipo(1, 0);
    ASSERT_NE(uEdificio, 0u);
    const CEdificio* pPuerto = m.GetEdificioPuertoPorIdx(Idx("PUERTO_BREST", DEFCTX_PUERTOS));
    ASSERT_NE(pPuerto, nullptr);
    EXPECT_EQ(pPuerto->GetID(), uEdificio);
    // Pointer equality: looking up by building identifier and by port index must lead to the same
    // object.
    EXPECT_EQ(m.GetEdificio(uEdificio), pPuerto);
    EXPECT_EQ(m.GetIDJugadorImperioDePuerto(Idx("PUERTO_BREST", DEFCTX_PUERTOS)), m_uFrancia);
    // A port may have no building, so callers have to check for null.
    EXPECT_EQ(m.GetEdificioPuertoPorIdx(Idx("PUERTO_RIGA", DEFCTX_PUERTOS)), nullptr);
    EXPECT_EQ(Lista([&](CKeyedPoolList& l) { m.GetEdificiosJugadorProvincia(m_uFrancia, Provincia("BRETANYA"), l); }),
              std::set<uint32_t>{uEdificio});
    EXPECT_EQ(Lista([&](CKeyedPoolList& l) { m.GetEdificiosTipoJugador(m_uFrancia, 1, l); }),
              std::set<uint32_t>{uEdificio});
    EXPECT_TRUE(Lista([&](CKeyedPoolList& l) { m.GetEdificiosTipoJugador(m_uAustria, 1, l); }).empty());
    std::vector<uint32_t> deTipo;
    // Bohemia adds nothing to the result; the one building of type 1 comes from Brittany.
    m.GetEdificiosDeTipo(1, m_uFrancia, {Provincia("BOHEMIA"), Provincia("BRETANYA")}, deTipo);
    EXPECT_EQ(deTipo, std::vector<uint32_t>{uEdificio});
    // Emptied so that the building found for type 1 cannot linger in the answer for type 0.
    deTipo.clear();
    m.GetEdificiosDeTipo(0, m_uFrancia, {Provincia("BRETANYA")}, deTipo);
    EXPECT_TRUE(deTipo.empty());
}

TEST_F(MapaConsultasTest, ProvincesReachedStepByStepAndTheNearestPortsAlongTheSea)
{
    ASSERT_TRUE(InitConJugadores());
    const svcMapaGestion& m = m_Servicio;
    const struct
    {
        const char* pszDesde;
        // Bits that are combined. 0x12 and 0x18 split Bohemia's neighbours: Lower Austria, of the
        // same country, against Misnia and Brandenburg. The masks without 0x01 leave the start
        // out, while 0x13 brings Bohemia into its own result.
        uint32_t uFlags;
        // Depth 0 reaches nothing even with 0xFF, and a start that is not on the map reaches
        // nothing at depth 3.
        uint32_t uProfundidad;
        std::set<uint32_t> esperadas;
    } casos[] = {
        // The province graph's land step: land neighbours of any country, and the seas of the ports of
        // the start and of the land reached.
        {"POMERANIA", 0x9E, 1, Provincias({"BRANDEBURGO", "LITUANIA", "MAR_BALTICO"})},
        // Its sea step: sea neighbours, and the coasts whose ports open into the seas reached.
        {"MAR_BALTICO", 0x6E, 1, Provincias({"MAR_DEL_NORTE", "INGLATERRA", "POMERANIA", "LITUANIA"})},
        // Same country only, without the start.
        {"BOHEMIA", 0x12, 1, Provincias({"BAJA_AUSTRIA"})},
        // Two steps: every province stepped through is a start of its own, joining by 0x01 and bringing
        // its neighbours of its own country by 0x02. Countries without a player here hold no province, so
        // Misnia brings Switzerland and Brandenburg; Brandenburg, reached already, is not stepped through.
        {"BOHEMIA", 0x13, 2, Provincias({"BAJA_AUSTRIA", "BOHEMIA", "MISNIA", "SUIZA", "BRANDEBURGO"})},
        {"BOHEMIA", 0x18, 1, Provincias({"MISNIA", "BRANDEBURGO"})},
        {"BOHEMIA", 0xFF, 0, {}},
        {"NINGUNA", 0xFF, 3, {}},
    };
    // On failure the flags are printed in decimal, so 0x9E shows as 158.
    for (const auto& caso : casos)
        EXPECT_EQ(Lista([&](CKeyedPoolList& l)
                        { m.GetProvinciasVecinas(Provincia(caso.pszDesde), caso.uFlags, caso.uProfundidad, l); }),
                  caso.esperadas)
            << caso.pszDesde << " " << caso.uFlags << " " << caso.uProfundidad;

    // Out along the sea from the Baltic: the North Sea's coast, then the Channel's.
    std::vector<uint32_t> puertos;
    m.BuscarPuertosCercanos(Provincia("MAR_BALTICO"), puertos);
    // The values are the ports' land provinces, not port identifiers, and their order is checked,
    // nearest first. The Baltic's own coasts, Pomerania and Lithuania, are not among them, and
    // England appears once although it lies on both seas.
    EXPECT_EQ(puertos, (std::vector<uint32_t>{Provincia("INGLATERRA"), Provincia("BRETANYA")}));
    puertos.clear();
    m.BuscarPuertosCercanos(Provincia("GOLFOFINLANDIA"), puertos);
    EXPECT_TRUE(puertos.empty());

    // Province kinds and the ones the local player sees.
    EXPECT_EQ(m.GetTipoProvincia(Provincia("MAR_BALTICO")), 1u);
    EXPECT_EQ(m.GetTipoProvincia(Provincia("BOHEMIA")), 0u);
    // An unknown province has a kind of its own, 2, so it cannot be mistaken for land, which is 0.
    EXPECT_EQ(m.GetTipoProvincia(999), 2u);
    EXPECT_EQ(Lista([&](CKeyedPoolList& l) { m.GetProvinciasDeTipo(1, l); }),
              Provincias({"CANAL_DE_LA_MANCHA", "MAR_DEL_NORTE", "MAR_BALTICO", "GOLFOFINLANDIA"}));
    // Goes through m_Servicio because m is a const reference. Of the four seas just listed, only
    // the one marked here may come back as visible.
    m_Servicio.BuscarProvincia(Provincia("MAR_BALTICO"))->SetVisibilidadMilitar(true);
    EXPECT_EQ(Lista([&](CKeyedPoolList& l) { m.GetProvinciasVisiblesDeTipo(1, l); }),
              Provincias({"MAR_BALTICO"}));
}

TEST_F(MapaConsultasTest, GroupsAnswerWithTheirPendingMoves)
{
    // Any troop definition will do as the commander, so the first is taken; the sample must hold
    // at least one.
    const uint32_t uIdxMando = m_Sample.m_Defs.GetDefTropas().GetDefs().front()->uIdxIDThis;
    const uint32_t uMando = m_Estado.AddBatallonEnProvincia(uIdxMando, Provincia("BOHEMIA"), m_uFrancia);
    // The battalion has to exist beforehand, since the army is made around its identifier and in
    // the same province.
    const uint32_t uEjercito = m_Estado.AddEjercito(m_uFrancia, StrHandle("E"), uMando, Provincia("BOHEMIA"));
    ASSERT_NE(uEjercito, 0u);
    ASSERT_TRUE(InitConJugadores());
    svcMapaGestion& m = m_Servicio;
    EXPECT_EQ(m.GetIDProvinciaAgrupacion(0, uEjercito), Provincia("BOHEMIA"));
    // The first argument selects the kind of group: the same identifier asked for as kind 1 finds
    // nothing and gives 0.
    EXPECT_EQ(m.GetIDProvinciaAgrupacion(1, uEjercito), 0u);
    // The army is French and Bohemia is Austria's, so the answer depends on the order of the two
    // players.
    EXPECT_TRUE(m.HayEjercitoEnProvinciasDe(m_uFrancia, m_uAustria));
    EXPECT_FALSE(m.HayEjercitoEnProvinciasDe(m_uAustria, m_uFrancia));
    EXPECT_FALSE(m.IsMovPrimeraInvasion(uEjercito));

    const TVector3 pos{0.0f, 0.0f, 0.0f};
    // Recorded after Init, and the service sees it at once. The 77 is only stored with the move
    // and read back below; no fleet is made for it.
    m_Estado.GetDatosMapa().SetMovAgrupacion(uEjercito, 0, 77, 1, Provincia("BOHEMIA"), Provincia("MISNIA"), pos,
                                             pos, true);
    // With a move pending, the group's province is its destination, no longer Bohemia.
    EXPECT_EQ(m.GetIDProvinciaAgrupacion(0, uEjercito), Provincia("MISNIA"));
    EXPECT_TRUE(m.IsMovPrimeraInvasion(uEjercito));
    EXPECT_EQ(m.GetFlotaDeMovimiento(uEjercito), 77u);
    EXPECT_EQ(Lista([&](CKeyedPoolList& l) { m.GetProvinciasDestinoJugador(m_uFrancia, 0, l); }),
              Provincias({"MISNIA"}));
    EXPECT_TRUE(Lista([&](CKeyedPoolList& l) { m.GetProvinciasDestinoJugador(m_uAustria, 0, l); }).empty());
    // The group is nevertheless still counted in the province it is leaving, here and in the list
    // below, so the two kinds of question disagree until the move is carried out.
    EXPECT_TRUE(m.HayAgrupacionEn(Provincia("BOHEMIA"), uEjercito));
    EXPECT_EQ(Lista([&](CKeyedPoolList& l) { m.GetAgrupacionesProvincia(Provincia("BOHEMIA"), l); }),
              std::set<uint32_t>{uEjercito});
    CKeyedPoolList ambito(true);
    EXPECT_TRUE(m.GetProvinciasEnAmbitoMilitar(m_uFrancia, ambito));
    EXPECT_TRUE(ambito.Contains(Provincia("BOHEMIA")));
    // An unknown player is reported through the return value. The list still holds the earlier
    // answer, so its contents say nothing about this call.
    EXPECT_FALSE(m.GetProvinciasEnAmbitoMilitar(999, ambito));
}
} // namespace
