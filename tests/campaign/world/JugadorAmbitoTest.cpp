// The campaign player's scope over the sample campaign: the rings of countries each scope kind reaches by
// the player's espionage level, countries annexed into its empire, the players and provinces within it,
// and the sea provinces its ports reach by naval reconnaissance. The rules evaluator here knows the players.
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/files/FileSystem.h"
#include "support/CampaignWorldStage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
/// A province object that only knows whether its record has a port.
class CAmbitoProvincia final : public CProvincia
{
public:
    explicit CAmbitoProvincia(uint32_t uIDPuerto)
        : m_uIDPuerto(uIDPuerto)
    {
    }
    uint32_t GetIDEdificioPuerto() const override { return m_uIDPuerto; }

private:
    uint32_t m_uIDPuerto;
};

/// The map service the rules ask for a province's port, answered from the state's records.
class CAmbitoMapa final : public svcMapaGestion
{
public:
    explicit CAmbitoMapa(const CDatosMapaGestion& datos)
        : m_Datos(datos)
    {
    }
    const CProvincia* GetProvincia(uint32_t uIDProvincia) const override
    {
        const sProvincia* pProvincia = m_Datos.GetProvincia(uIDProvincia);
        if (pProvincia == nullptr)
            return nullptr;
        std::unique_ptr<CAmbitoProvincia>& pObjeto = m_Objetos[uIDProvincia];
        pObjeto = std::make_unique<CAmbitoProvincia>(pProvincia->uIDPuerto);
        return pObjeto.get();
    }

private:
    const CDatosMapaGestion& m_Datos;
    mutable std::map<uint32_t, std::unique_ptr<CAmbitoProvincia>> m_Objetos;
};

class PlayerScopeTest : public CCampaignWorldStage
{
protected:
    void SetUp() override
    {
        RegisterCampaignWorldCreators();
        m_Dir.Write("avisos.sb", "[ .ID \"NG_X\" .TEXT \"LTEXT_X\" ]");
        AddSearchPath(m_Dir.Path().string());
        for (const char* pszDef :
             {"JUG_FRANCIA", "JUG_AUSTRIA", "JUG_PRUSIA", "JUG_RUSIA", "JUG_GRAN_BRETANYA", "JUG_SAJONIA"})
            m_Ids[pszDef] = Jugador(pszDef);
        m_pJugadores = std::make_unique<svcGestorJugadores>(
            svcGestorJugadores::SServicios{&m_Estado, &m_Sample.m_Defs.GetDefJugadores(), &m_Reglas});
        ASSERT_TRUE(m_pJugadores->Init(m_pRaiz, StrHandle("avisos.sb")));
        const std::string dir = "Game/GameModes/Gestion/Reglas/";
        const auto f = [&dir](const char* pszName) { return StrHandle((dir + pszName).c_str()); };
        ASSERT_TRUE(m_Reglas.Init(f("ReglasGenerales.sb"), f("ReglasResolucionBatalla.sb"),
                                  f("DefReglasTecnologias.sb"), f("DefReglasEdificios.sb"),
                                  f("ReglasPuntuaciones.sb"), f("ReglasComercio.sb"), f("AfinidadRegimenes.sb"),
                                  m_pJugadores.get(), &m_MapaReglas, &m_Militar, nullptr, nullptr, &m_Comercio,
                                  &m_Quests, nullptr, nullptr));
    }
    void TearDown() override { m_Reglas.Reset(); }

    uint32_t Id(const char* pszDef) { return m_Ids.at(pszDef); }
    const CJugador& J(const char* pszDef) { return *m_pJugadores->GetJugador(Id(pszDef)); }
    sPais& PaisRec(const char* pszPais) { return *m_Estado.GetDatosMapa().GetPais(Pais(pszPais)); }
    /// The free country is named "PAIS_LIBRE": found by its definition's key.
    uint32_t PaisLibre() const
    {
        const sPais* pLibre = m_Estado.GetDatosMapa().GetPaisPorIDDef(StrHandle("PLIBREDUMMY"));
        return pLibre != nullptr ? pLibre->uIDThis : 0;
    }

    /// The player has researched the technology and finished the building in the province.
    void Mejora(const char* pszDef, const char* pszTecnologia, const char* pszEdificio, const char* pszProvincia)
    {
        Record(Id(pszDef)).tecnologiasInvestigadas.Insert(Idx(pszTecnologia, DEFCTX_TECNOLOGIAS));
        ASSERT_NE(m_Estado.GetDatosMapa().CreateConstruccion(Idx(pszEdificio, DEFCTX_CONSTRUCCIONES), Id(pszDef),
                                                             Provincia(pszProvincia)),
                  0u);
    }
    /// Loses its home country and has no army in its capital.
    void Elimina(const char* pszDef) { Record(Id(pszDef)).setPaises.Remove(Record(Id(pszDef)).uIDPaisInicial); }

    static std::set<uint32_t> Conjunto(const CKeyedPoolList& lista)
    {
        std::set<uint32_t> ids;
        for (const CKeyedPoolList::SNode* p = lista.GetFirst(); p != nullptr; p = p->m_pNext)
            ids.insert(p->m_data);
        return ids;
    }
    static std::set<uint32_t> Paises(std::initializer_list<const char*> nombres)
    {
        std::set<uint32_t> ids;
        for (const char* pszNombre : nombres)
            ids.insert(Pais(pszNombre));
        return ids;
    }
    static std::set<uint32_t> Provincias(std::initializer_list<const char*> nombres)
    {
        std::set<uint32_t> ids;
        for (const char* pszNombre : nombres)
            ids.insert(Provincia(pszNombre));
        return ids;
    }
    std::set<uint32_t> Ambito(const char* pszDef, uint32_t uTipo)
    {
        CKeyedPoolList out(true);
        J(pszDef).GetAmbito(uTipo, out, true);
        return Conjunto(out);
    }
    std::set<uint32_t> ProvinciasAmbito(const char* pszDef, uint32_t uTipo)
    {
        CKeyedPoolList out(true);
        J(pszDef).GetProvinciasEnAmbito(uTipo, out);
        return Conjunto(out);
    }
    std::set<uint32_t> Mares(const char* pszDef)
    {
        CKeyedPoolList out(true);
        J(pszDef).GetProvinciasMaritimasAlcance(out);
        return Conjunto(out);
    }
    std::set<uint32_t> JugadoresAmbito(const char* pszDef, uint32_t uTipo)
    {
        CKeyedPoolList out(true);
        J(pszDef).GetJugadoresEnAmbito(uTipo, out);
        return Conjunto(out);
    }

    TempDir m_Dir;
    CAmbitoMapa m_MapaReglas{m_Estado.GetDatosMapa()};
    std::map<std::string, uint32_t> m_Ids;
    std::unique_ptr<svcGestorJugadores> m_pJugadores;
};

const std::initializer_list<const char*> kTodosLosPaises = {"FRANCIA", "AUSTRIA", "PRUSIA",
                                                            "RUSIA",   "GRAN_BRETANYA", "SAJONIA"};

TEST_F(PlayerScopeTest, EachKindReachesTheRingsOfItsEspionageLevel)
{
    // France: first influence Saxony, second Austria and Prussia. Kinds 2 and 3 always reach every country
    // but the free one; kinds 0 and 1 grow with the espionage technologies and their capital buildings.
    const std::set<uint32_t> todos = Paises(kTodosLosPaises);
    struct SNivel
    {
        const char* pszNombre;
        std::set<uint32_t> anillo;
    };
    const SNivel niveles[] = {
        {"none", Paises({"FRANCIA", "SAJONIA"})},
        {"secret service", Paises({"FRANCIA", "SAJONIA", "AUSTRIA", "PRUSIA"})},
        {"espionage network", todos},
    };
    for (uint32_t uNivel = 0; uNivel < 3; ++uNivel)
    {
        SCOPED_TRACE(niveles[uNivel].pszNombre);
        if (uNivel == 1)
            Mejora("JUG_FRANCIA", "SERVICIO_SECRETO", "DPTO_INFORMACION", "ILE_DE_FRANCE");
        if (uNivel == 2)
            Mejora("JUG_FRANCIA", "RED_ESPIONAJE", "MINISTERIO_ASUNTOS_EXTERIORES", "ILE_DE_FRANCE");
        ASSERT_EQ(m_Reglas.GetNivelEspionaje(Id("JUG_FRANCIA"), 0), uNivel);
        for (const uint32_t uTipo : {0u, 1u})
            EXPECT_EQ(Ambito("JUG_FRANCIA", uTipo), niveles[uNivel].anillo) << "kind " << uTipo;
        for (const uint32_t uTipo : {2u, 3u})
            EXPECT_EQ(Ambito("JUG_FRANCIA", uTipo), todos) << "kind " << uTipo;
        EXPECT_FALSE(J("JUG_FRANCIA").IsPaisEnAmbito(PaisLibre(), 2)) << "the free country is no one's";

        // A country's level is the first ring that holds it, up to the player's level.
        const CJugador& francia = J("JUG_FRANCIA");
        EXPECT_EQ(francia.GetNivelAmbitoPais(Pais("FRANCIA"), 0), 0u);
        EXPECT_EQ(francia.GetNivelAmbitoPais(Pais("SAJONIA"), 0), 0u);
        EXPECT_EQ(francia.GetNivelAmbitoPais(Pais("AUSTRIA"), 0), uNivel >= 1 ? 1u : 3u);
        EXPECT_EQ(francia.GetNivelAmbitoPais(Pais("RUSIA"), 1), uNivel == 2 ? 2u : 3u);
        EXPECT_EQ(francia.GetNivelAmbitoPais(Pais("GRAN_BRETANYA"), 3), 2u);
        EXPECT_EQ(francia.GetNivelAmbitoPais(Pais("PRUSIA"), 2), 1u);
    }
}

TEST_F(PlayerScopeTest, CountriesOfTheEmpireBringTheirOwnRingsForKindsZeroAndOne)
{
    Mejora("JUG_FRANCIA", "SERVICIO_SECRETO", "DPTO_INFORMACION", "ILE_DE_FRANCE");
    SJugador& francia = Record(Id("JUG_FRANCIA"));
    francia.setPaises.Insert(Pais("PRUSIA"));
    PaisRec("PRUSIA").state.state = 2;
    EXPECT_FALSE(J("JUG_FRANCIA").IsPaisEnAmbito(Pais("RUSIA"), 0)) << "a country being annexed brings nothing";

    // Prussia in France's empire brings its second influence ring, Russia, at France's level 1.
    PaisRec("PRUSIA").state.state = 4;
    EXPECT_EQ(Ambito("JUG_FRANCIA", 0), Paises({"FRANCIA", "SAJONIA", "AUSTRIA", "PRUSIA", "RUSIA"}));
    EXPECT_EQ(Ambito("JUG_FRANCIA", 1), Ambito("JUG_FRANCIA", 0));
    EXPECT_EQ(J("JUG_FRANCIA").GetNivelAmbitoPais(Pais("RUSIA"), 0), 3u) << "in scope, but in none of France's rings";
    EXPECT_EQ(JugadoresAmbito("JUG_FRANCIA", 0),
              (std::set<uint32_t>{Id("JUG_FRANCIA"), Id("JUG_SAJONIA"), Id("JUG_AUSTRIA"), Id("JUG_PRUSIA"),
                                  Id("JUG_RUSIA")}));

    // Russia has no first ring: alone in Britain's empire at level 0 it adds only itself.
    Record(Id("JUG_GRAN_BRETANYA")).setPaises.Insert(Pais("RUSIA"));
    PaisRec("RUSIA").state.state = 4;
    EXPECT_EQ(Ambito("JUG_GRAN_BRETANYA", 0), Paises({"GRAN_BRETANYA", "RUSIA"}));
}

TEST_F(PlayerScopeTest, ProvincesInScopeAreTheCountriesOnesWithTheSeaOfHeldPortsAndTheUnitsPlaces)
{
    // France at level 1 reaches Prussia's Pomerania and its port, but only its own port, Brest, adds sea.
    Mejora("JUG_FRANCIA", "SERVICIO_SECRETO", "DPTO_INFORMACION", "ILE_DE_FRANCE");
    const std::set<uint32_t> tierra = Provincias({"ILE_DE_FRANCE", "BRETANYA", "PROVENZA", "MISNIA", "SUIZA",
                                                  "BAJA_AUSTRIA", "BOHEMIA", "BRANDEBURGO", "POMERANIA"});
    std::set<uint32_t> esperadas = tierra;
    esperadas.insert(Provincia("CANAL_DE_LA_MANCHA"));
    EXPECT_EQ(ProvinciasAmbito("JUG_FRANCIA", 0), esperadas);
    EXPECT_TRUE(J("JUG_FRANCIA").HasProvinciaEnAmbito(Provincia("POMERANIA"), 1));
    EXPECT_FALSE(J("JUG_FRANCIA").HasProvinciaEnAmbito(Provincia("MAR_BALTICO"), 1));

    // Brittany lost: its port no longer reaches the Channel for France.
    PaisRec("FRANCIA").setProvPerdidas.Insert(Provincia("BRETANYA"));
    EXPECT_EQ(ProvinciasAmbito("JUG_FRANCIA", 0), tierra);

    // An army abroad adds the province where it stands.
    const uint32_t uIdxMando = m_Sample.m_Defs.GetDefTropas().GetDefs().front()->uIdxIDThis;
    const uint32_t uMando = m_Estado.AddBatallonEnProvincia(uIdxMando, Provincia("MOSCOVIA"), Id("JUG_FRANCIA"));
    ASSERT_NE(m_Estado.AddEjercito(Id("JUG_FRANCIA"), StrHandle("E"), uMando, Provincia("MOSCOVIA")), 0u);
    EXPECT_TRUE(J("JUG_FRANCIA").HasProvinciaEnAmbito(Provincia("MOSCOVIA"), 0));
}

TEST_F(PlayerScopeTest, SeaProvincesWidenWithTheLighthousesOfNavalReconnaissance)
{
    // Stettin's rings: the Baltic, then the North Sea, then the Channel.
    EXPECT_EQ(Mares("JUG_PRUSIA"), Provincias({"MAR_BALTICO"}));
    Mejora("JUG_PRUSIA", "GUARDACOSTAS", "FARO_ARGAND", "POMERANIA");
    EXPECT_EQ(Mares("JUG_PRUSIA"), Provincias({"MAR_BALTICO", "MAR_DEL_NORTE"}));
    Mejora("JUG_PRUSIA", "RECONOCIMIENTO_NAVAL", "FARO_FRESNEL", "POMERANIA");
    EXPECT_EQ(Mares("JUG_PRUSIA"), Provincias({"MAR_BALTICO", "MAR_DEL_NORTE", "CANAL_DE_LA_MANCHA"}));
    EXPECT_TRUE(J("JUG_PRUSIA").HasProvinciaEnAmbito(Provincia("CANAL_DE_LA_MANCHA"), 0));

    // Austria holds no port; Riga reaches the Baltic at the first level.
    EXPECT_EQ(Mares("JUG_AUSTRIA"), std::set<uint32_t>());
    EXPECT_EQ(Mares("JUG_RUSIA"), Provincias({"MAR_BALTICO"}));
}

TEST_F(PlayerScopeTest, AQuestOfGlobalSeaInfluenceGrantsTheFreeCountryAndTheWholeSea)
{
    std::set<uint32_t> mares;
    const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
    for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
        if (mapa.GetTipoProvincia(*p) == CDatosMapaGestion::PROVINCIA_MAR)
            mares.insert(p->uIDThis);
    ASSERT_GT(mares.size(), 3u);
    const std::set<uint32_t> sinGracia = Mares("JUG_PRUSIA");

    // Only a won and active quest of the player's own carries the grant.
    struct SCaso
    {
        const char* pszNombre;
        const char* pszJugador;
        bool bGanado;
        bool bActivo;
        bool bInfluenciaMaritima;
        bool bConcede;
    };
    const SCaso casos[] = {
        {"offered, not won", "JUG_PRUSIA", false, true, true, false},
        {"won, no longer active", "JUG_PRUSIA", true, false, true, false},
        {"won and active without the flag", "JUG_PRUSIA", true, true, false, false},
        {"another player's", "JUG_AUSTRIA", true, true, true, false},
        {"won and active", "JUG_PRUSIA", true, true, true, true},
    };
    const uint32_t uLibre = PaisLibre();
    ASSERT_NE(uLibre, 0u);
    for (const SCaso& caso : casos)
    {
        SCOPED_TRACE(caso.pszNombre);
        CStageQuest quest;
        quest.m_uIDQuest = 7;
        quest.m_uIDJugador = Id(caso.pszJugador);
        quest.m_bGanado = caso.bGanado;
        quest.m_bActivo = caso.bActivo;
        quest.m_Recompensas.flagsAcciones.bInfluenciaMaritimaGlobal = caso.bInfluenciaMaritima;
        m_Quests.m_Quests = {quest};
        EXPECT_EQ(m_Reglas.TienePaisLibre(Id("JUG_PRUSIA")), caso.bConcede);
        for (uint32_t uTipo = 0; uTipo < 4; ++uTipo)
        {
            EXPECT_EQ(Ambito("JUG_PRUSIA", uTipo).count(uLibre), caso.bConcede ? 1u : 0u) << uTipo;
            CKeyedPoolList sinLibre(true);
            J("JUG_PRUSIA").GetAmbito(uTipo, sinLibre, false);
            EXPECT_FALSE(sinLibre.Contains(uLibre)) << "asked without the free country, kind " << uTipo;
        }
        EXPECT_EQ(Mares("JUG_PRUSIA"), caso.bConcede ? mares : sinGracia);
    }

    // The free country holds no province of its own: the provinces in scope keep the port's rings, and
    // the players in scope gain none.
    const std::set<uint32_t> provincias = ProvinciasAmbito("JUG_PRUSIA", 0);
    EXPECT_TRUE(provincias.count(Provincia("MAR_BALTICO")));
    EXPECT_FALSE(provincias.count(Provincia("CANAL_DE_LA_MANCHA")));
    EXPECT_EQ(J("JUG_PRUSIA").GetNivelAmbitoPais(uLibre, 2), 3u) << "in scope, but in no ring";
    m_Quests.m_Quests.clear();
    const std::set<uint32_t> jugadores = JugadoresAmbito("JUG_PRUSIA", 2);
    m_Quests.m_Quests.push_back(CStageQuest());
    m_Quests.m_Quests.back().m_uIDQuest = 7;
    m_Quests.m_Quests.back().m_uIDJugador = Id("JUG_PRUSIA");
    m_Quests.m_Quests.back().m_bGanado = true;
    m_Quests.m_Quests.back().m_Recompensas.flagsAcciones.bInfluenciaMaritimaGlobal = true;
    EXPECT_EQ(JugadoresAmbito("JUG_PRUSIA", 2), jugadores);

    // An eliminated player loses the grant with everything else.
    Elimina("JUG_PRUSIA");
    ASSERT_TRUE(J("JUG_PRUSIA").IsEliminado());
    EXPECT_FALSE(m_Reglas.TienePaisLibre(Id("JUG_PRUSIA")));
    EXPECT_EQ(Ambito("JUG_PRUSIA", 2), std::set<uint32_t>());
    EXPECT_EQ(Mares("JUG_PRUSIA"), std::set<uint32_t>());
}

TEST_F(PlayerScopeTest, AnEliminatedPlayerReachesNothing)
{
    Mejora("JUG_FRANCIA", "RED_ESPIONAJE", "MINISTERIO_ASUNTOS_EXTERIORES", "ILE_DE_FRANCE");
    EXPECT_EQ(JugadoresAmbito("JUG_AUSTRIA", 0), (std::set<uint32_t>{Id("JUG_AUSTRIA"), Id("JUG_SAJONIA")}));
    Elimina("JUG_FRANCIA");
    ASSERT_TRUE(J("JUG_FRANCIA").IsEliminado());
    for (uint32_t uTipo = 0; uTipo < 4; ++uTipo)
    {
        EXPECT_EQ(Ambito("JUG_FRANCIA", uTipo), std::set<uint32_t>()) << uTipo;
        EXPECT_EQ(JugadoresAmbito("JUG_FRANCIA", uTipo), std::set<uint32_t>()) << uTipo;
        EXPECT_EQ(ProvinciasAmbito("JUG_FRANCIA", uTipo), std::set<uint32_t>()) << uTipo;
        EXPECT_EQ(J("JUG_FRANCIA").GetNivelAmbitoPais(Pais("FRANCIA"), uTipo), 3u) << uTipo;
    }
    EXPECT_EQ(Mares("JUG_FRANCIA"), std::set<uint32_t>());
}
} // namespace
