// Quest rewards that act on the live map of the sample campaign, with the real map, military, players,
// relations, diplomacy and building services and the sample's rules: buildings with their chains, armies
// and fleets placed by room, a ship in every port, liberation of annexed countries and universal peace.
#include "app/options/OpcionesJuego.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "core/files/FileSystem.h"
#include "support/MapaServicioStage.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Claims quest rewards on a live sample map and checks what they leave there. SetUp() builds the
// real services and links them by raw pointers, and Iniciar() starts them, so a test can place
// buildings between the two. Quest() then loads one quest from a text entry and offers it to
// France, and Cobrar() claims it. The tests read the outcome from the game state in m_Estado, and
// some also compare the claim's text. Several claim once too early first, which shows that a
// refused claim leaves the quest open.
class QuestMapaTest : public CMapaServicioStage
{
protected:
    // Builds the services in order of need: the rules evaluator comes first because the players,
    // military, relations, diplomacy and building services all receive its pointer. Nothing but
    // the building service is started here; the rest waits for Iniciar().
    void SetUp() override
    {
        CMapaServicioStage::SetUp();
        RegisterCampaignWorldCreators();
        RegisterQuestCreator();
        m_uPrusia = Jugador("JUG_PRUSIA");
        m_uSajonia = Jugador("JUG_SAJONIA");
        m_Estado.InitRelaciones();
        // A minimal notice file, put on the search path so that the players service finds it by
        // name in Iniciar().
        m_Dir.Write("avisos.sb", "[ .ID \"NG_X\" .TEXT \"LTEXT_X\" ]");
        AddSearchPath(m_Dir.Path().string());
        const CCampaignDefs& defs = m_Sample.m_Defs;
        m_pReglas = std::make_unique<CEvaluadorReglas>(ServiciosReglasMuestra());
        m_pJugadores = std::make_unique<svcGestorJugadores>(
            svcGestorJugadores::SServicios{&m_Estado, &defs.GetDefJugadores(), m_pReglas.get()});
        // The relations object exists since the fixture was constructed, but its services are made
        // here, so they are handed over afterwards. The diplomacy object is filled the same way.
        m_Relaciones.SetServiciosRelaciones({&m_Estado, m_pJugadores.get(), m_pReglas.get(), nullptr});
        svcGestorMilitar::SServicios militar = ServiciosMilitar();
        militar.pEvaluadorReglas = m_pReglas.get();
        militar.pJugadores = m_pJugadores.get();
        m_pMilitar = std::make_unique<svcGestorMilitar>(militar);
        svcGestorDiplomacia::SServicios dip;
        dip.pEstado = &m_Estado;
        dip.pRelaciones = &m_Relaciones;
        dip.pMapa = &m_Servicio;
        dip.pJugadores = m_pJugadores.get();
        dip.pMilitar = m_pMilitar.get();
        dip.pReglas = m_pReglas.get();
        m_Diplomacia.SetServiciosDiplomacia(dip);
        m_pConstrucciones = std::make_unique<svcGeneradorConstrucciones>(
            svcGeneradorConstrucciones::SServicios{&m_Estado, m_pReglas.get(), m_pJugadores.get(),
                                                   &m_Servicio, nullptr, &defs.GetDefConstrucciones()});
        m_pConstrucciones->Iniciar();
        m_pNotificador = std::make_unique<svcNotificadorTurnos>(&m_Estado);
        // From here on the services are offered to the proc tree, where objects such as quests
        // look them up.
        Servicio<CEvaluadorReglas>(m_pReglas.get());
        Servicio<svcDefTropas>(&defs.GetDefTropas());
        Servicio<svcDefQuests>(&defs.GetDefQuests());
        Servicio<svcGestorMilitar>(m_pMilitar.get());
        Servicio<svcGestorJugadores>(m_pJugadores.get());
        Servicio<svcGestorRelaciones>(&m_Relaciones);
        Servicio<svcOpcionesJuego>(&m_Opciones);
        ConRejillaYEdificios();
        // Takes the map's present services and adds the rules, so that what the base stage has set
        // is kept.
        svcMapaGestion::SServicios mapa = m_Servicio.GetServicios();
        mapa.pReglas = m_pReglas.get();
        m_Servicio.SetServicios(mapa);
    }
    /// Starts the services; buildings made before stand as the province objects are built.
    void Iniciar()
    {
        // Players start first, then the military and the map, which is given both of them.
        ASSERT_TRUE(m_pJugadores->Init(m_pRaiz, StrHandle("avisos.sb")));
        ASSERT_TRUE(m_pMilitar->Init(m_pRaiz, nullptr, nullptr));
        ASSERT_TRUE(
            m_Servicio.Init(m_pRaiz, m_pJugadores.get(), m_pMilitar.get(), &m_Relaciones, &m_Diplomacia));
        // The rules evaluator was built first but starts after the others, because it has to be
        // given the players, the military and the relations.
        ASSERT_TRUE(IniciarReglasMuestra(*m_pReglas, m_pJugadores.get(), m_pMilitar.get(), &m_Relaciones));
        ASSERT_TRUE(m_pNotificador->Init());
        ASSERT_TRUE(m_Estado.InitQuests());
        // Made here and not in SetUp(), once the quest state and the notifier it works with have
        // been started.
        m_pQuests = std::make_unique<svcGestorQuests>(svcGestorQuests::SServicios{
            &m_Sample.m_Defs.GetDefQuests(), &m_Sample.m_Defs.GetDefTecnologias(), &m_Estado,
            &m_Sample.m_Defs.GetIdxDefsConverter(), m_pNotificador.get(), m_pJugadores.get()});
    }
    void TearDown() override
    {
        // The quests go first, since they hold raw pointers to the services destroyed later.
        m_pQuests.reset();
        // The groups' figures go while the fake engine still stands.
        for (uint32_t uTipo : {0u, 1u})
            for (uint32_t i = m_pMilitar->GetNumAgrupaciones(uTipo); i > 0; --i)
                dynamic_cast<CProc*>(m_pMilitar->GetAgrupacionPorIndice(uTipo, i - 1))->Kill();
        CMapaServicioStage::TearDown();
    }

    /// The Saxon alliance with that entry, offered to France; false when the file is refused.
    bool Quest(const std::string& entrada)
    {
        // Wraps the entry in a quest with an empty requirements block, so a claim depends on the
        // reward alone.
        if (!m_pQuests->Init(ParseSbText(".QUEST_ALIANZA_SAJONA [ .REQUISITOS [ ] " + entrada + " ]"),
                             m_pRaiz))
            return false;
        // The search in the tree fills most of the services. Diplomacy, buildings and notifier are
        // not offered to the tree by SetUp(), so they are added by hand.
        CQuest::SServicios s = CQuest::BuscarServicios(*m_pTree);
        s.pDiplomacia = &m_Diplomacia;
        s.pConstrucciones = m_pConstrucciones.get();
        s.pNotificador = m_pNotificador.get();
        for (const svcGestorQuests::TQuest& quest : m_pQuests->GetQuests())
            quest.pQuest->SetServicios(s);
        // The text holds one quest, so the first is the right one. Its id is kept for Cobrar() and
        // ElQuest().
        m_uQuest = m_pQuests->GetQuests().front().pQuest->m_uIDQuest;
        m_pQuests->OfrecerQuest(m_uFrancia, m_uQuest);
        return true;
    }
    // Claims the quest last loaded by Quest(). The player is free to choose, but the offer was
    // made to France. Both id sets stay empty, like the requirements.
    bool Cobrar(uint32_t uIDJugador)
    {
        return m_pQuests->CobrarQuest(uIDJugador, m_uQuest, CIdSet{}, CIdSet{});
    }
    // Valid only after Quest() has returned true, as the result of the search is dereferenced
    // directly.
    const CQuest& ElQuest() const { return *m_pQuests->GetQuest(m_uQuest); }
    /// The claim's text.
    std::string Texto() const { return ElQuest().GetTextoRecompensas().Text(); }
    /// The provinces' names as the notices join them.
    std::string Lista(std::initializer_list<const char*> provincias)
    {
        // The converter is given the index of each province's definition, not the id of the
        // province in play.
        std::vector<uint32_t> idxs;
        for (const char* pszProvincia : provincias)
            idxs.push_back(Prov(pszProvincia).uIdxIDDefThis);
        return m_pJugadores->GetConvNotificaciones().ComponerListaProvincias(idxs, 0).Text();
    }
    // Creates an army under a general with the given number of infantry battalions and returns its
    // id. The tests treat 0 as failure.
    uint32_t Ejercito(uint32_t uIDJugador, const char* pszProvincia, size_t nInfanteria = 1)
    {
        return m_pMilitar->CrearEjercitoConTropas(
            uIDJugador, StrHandle("GENERAL"), std::vector<StrHandle>(nInfanteria, StrHandle("INFANTERIA")),
            Provincia(pszProvincia));
    }
    /// The army's battalions, its commander last.
    std::vector<uint32_t> Batallones(uint32_t uIDEjercito) const
    {
        // The army must still exist. For one that a claim may dissolve, the ids have to be taken
        // before the claim.
        const SEjercito& ejercito = *m_Estado.GetEjercito(uIDEjercito);
        std::vector<uint32_t> ids(ejercito.setBatallones.begin(), ejercito.setBatallones.end());
        ids.push_back(ejercito.uIDMando);
        return ids;
    }
    // Answers 0 when the army no longer exists, so a comparison with a real province fails cleanly
    // instead of reading a lost record.
    uint32_t ProvinciaEjercito(uint32_t uIDEjercito) const
    {
        const SEjercito* p = m_Estado.GetEjercito(uIDEjercito);
        return p != nullptr ? p->actProv.uIDProvincia : 0;
    }
    /// The player's armies that stand in the province.
    std::vector<uint32_t> EjercitosEn(uint32_t uIDJugador, const char* pszProvincia) const
    {
        std::vector<uint32_t> ids;
        for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr; p = m_Estado.NextEjercito(p))
            if (p->uIDJugador == uIDJugador && p->actProv.uIDProvincia == Provincia(pszProvincia))
                ids.push_back(p->uIDEjercito);
        return ids;
    }
    /// The definitions of the player's finished buildings in the province.
    std::vector<std::string> EdificiosEn(uint32_t uIDJugador, const char* pszProvincia)
    {
        // Walks the finished buildings of the province and leaves out those of other owners. The
        // names keep the order in which the province holds its buildings, and callers that compare
        // whole lists rely on it.
        std::vector<std::string> nombres;
        const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        for (const uint32_t uID : Prov(pszProvincia).setConstrucciones)
            if (const sConstruccion* p = mapa.GetConstruccion(uID);
                p != nullptr && p->uIDJugador == uIDJugador)
                nombres.push_back(m_Sample.m_Defs.GetIdxDefsConverter()
                                      .GetIDFromIdx(p->uIdxIDDefThis, DEFCTX_CONSTRUCCIONES)
                                      .Text());
        return nombres;
    }
    // Opens the building directly in the player's record, without the research that would normally
    // lead to it.
    void Habilitar(uint32_t uIDJugador, const char* pszEdificio)
    {
        Record(uIDJugador).habilitados.construcciones.Insert(Idx(pszEdificio, DEFCTX_CONSTRUCCIONES));
    }

    TempDir m_Dir;
    // Members are destroyed in reverse order of declaration, so the rules outlive the players,
    // military and building services that point to them.
    std::unique_ptr<CEvaluadorReglas> m_pReglas;
    // Built without services, because the pointers it needs exist only once SetUp() has run.
    svcGestorRelaciones m_Relaciones{svcGestorRelaciones::SServicios{}};
    svcGestorDiplomacia m_Diplomacia{svcGestorDiplomacia::SServicios{}};
    std::unique_ptr<svcGestorJugadores> m_pJugadores;
    std::unique_ptr<svcGestorMilitar> m_pMilitar;
    std::unique_ptr<svcGeneradorConstrucciones> m_pConstrucciones;
    std::unique_ptr<svcNotificadorTurnos> m_pNotificador;
    std::unique_ptr<svcGestorQuests> m_pQuests;
    svcOpcionesJuego m_Opciones;
    uint32_t m_uPrusia = 0;
    uint32_t m_uSajonia = 0;
    // Stays 0 until Quest() has loaded a quest.
    uint32_t m_uQuest = 0;
};
} // namespace

TEST_F(QuestMapaTest, ABuildingRewardRaisesTheHighestStepOfItsChainThatEachProvinceAllows)
{
    // A school stands in the capital already: there the lyceum may follow; elsewhere only a school.
    Edificio("ESCUELA_BASICA", m_uFrancia, "ILE_DE_FRANCE");
    // Called after the school is placed, so that the school is part of the province when its
    // object is built.
    Iniciar();
    ASSERT_TRUE(Quest(".MENSAJE_COBRO [ .TEXTO \"In: %s\" .NUMERO_PARAMETROS 1 ] .RECOMPENSAS [ .EDIFICIOS [ "
                      "\"LICEO\" ] ]"));
    // The claim fails as a whole and the offer stays, since the same quest is claimed with success
    // below.
    EXPECT_FALSE(Cobrar(m_uFrancia)) << "neither step may be built yet";

    Habilitar(m_uFrancia, "ESCUELA_BASICA");
    // Both steps are open now, so what each province gets depends on what already stands there.
    Habilitar(m_uFrancia, "LICEO");
    ASSERT_TRUE(Cobrar(m_uFrancia));
    // Keeps just the two steps of the chain, so that other buildings in a province do not disturb
    // the comparison.
    const auto nuevos = [&](const char* pszProvincia)
    {
        std::vector<std::string> v = EdificiosEn(m_uFrancia, pszProvincia);
        std::erase_if(v, [](const std::string& s) { return s != "ESCUELA_BASICA" && s != "LICEO"; });
        return v;
    };
    // The capital keeps its one school and gains the lyceum. The other two start the chain with
    // the school, although the reward names the lyceum.
    EXPECT_EQ(nuevos("ILE_DE_FRANCE"), (std::vector<std::string>{"ESCUELA_BASICA", "LICEO"}));
    EXPECT_EQ(nuevos("BRETANYA"), std::vector<std::string>{"ESCUELA_BASICA"});
    EXPECT_EQ(nuevos("PROVENZA"), std::vector<std::string>{"ESCUELA_BASICA"});
    EXPECT_TRUE(Prov("BRETANYA").construccionesConstruyendose.empty()) << "built at once, not queued";
    // The text names every province that gained a building, even where it was the lower step.
    EXPECT_EQ(Texto(), "In: " + Lista({"ILE_DE_FRANCE", "BRETANYA", "PROVENZA"}));
}

TEST_F(QuestMapaTest, RewardedArmiesFillTheCapitalsRoomFirstAndFleetsNeedAPort)
{
    Iniciar();
    ASSERT_TRUE(Quest(R"(.RECOMPENSAS [
        .EJERCITOS [ [ .MANDO "GENERAL" .EFECTIVOS [ "INFANTERIA" ] ] [ .MANDO "GENERAL" .EFECTIVOS [ "INFANTERIA" ] ]
                     [ .MANDO "MARISCAL" .EFECTIVOS [ "CABALLERIA" ] ] ]
        .FLOTAS [ [ .EFECTIVOS [ "FRAGATA" "FRAGATA" ] ] ] ])"));
    // Takes one of the capital's three places before the reward arrives.
    const uint32_t uYa = Ejercito(m_uFrancia, "ILE_DE_FRANCE");
    ASSERT_NE(uYa, 0u);
    // The armies could have been placed, but the reward is not given in part. Had they been left
    // behind here, the counts below would be too high.
    EXPECT_FALSE(Cobrar(m_uFrancia)) << "no port for the fleet";

    // The shipyard gives France the port its fleet needs.
    ASSERT_NE(m_Servicio.ConstruirEnProvincia(m_uFrancia, Provincia("BRETANYA"),
                                              Idx("ASTILLERO", DEFCTX_CONSTRUCCIONES)),
              0u);
    ASSERT_TRUE(Cobrar(m_uFrancia));
    // The capital had room for two more: the third goes to the next province.
    EXPECT_EQ(EjercitosEn(m_uFrancia, "ILE_DE_FRANCE").size(), 3u);
    const std::vector<uint32_t> enBretanya = EjercitosEn(m_uFrancia, "BRETANYA");
    ASSERT_EQ(enBretanya.size(), 1u);
    // The marshal leads the third entry of the reward, so finding him here shows that the armies
    // are placed in the order they are listed.
    EXPECT_EQ(m_Estado.GetBatallon(m_Estado.GetEjercito(enBretanya[0])->uIDMando)->uIdxIDDef,
              m_Sample.Tropa("MARISCAL", "FRANCIA"));
    const TFlota* pFlota = m_Estado.FirstFlota();
    ASSERT_NE(pFlota, nullptr);
    EXPECT_EQ(pFlota->uIDJugador, m_uFrancia);
    // The fleet stands in the sea beside Brittany, not in the province that holds the shipyard.
    EXPECT_EQ(pFlota->actProv.uIDProvincia, Provincia("CANAL_DE_LA_MANCHA"));
    EXPECT_EQ(pFlota->setBarcos.GetCount(), 2u);
}

TEST_F(QuestMapaTest, ShipsInEveryPortAreFormedAtTheWinnersOwnPortsOnly)
{
    Iniciar();
    ASSERT_TRUE(Quest(".MENSAJE_COBRO [ .TEXTO \"At: %s\" .NUMERO_PARAMETROS 1 ] "
                      ".RECOMPENSAS [ .FLAGS_ACCIONES [ .CREAR_EN_CADA_PUERTO \"FRAGATA\" ] ]"));
    // Prussia gets a shipyard too, so that a ship formed in a foreign port would show up.
    for (const auto& [uJugador, pszProvincia] :
         {std::pair{m_uFrancia, "BRETANYA"}, std::pair{m_uPrusia, "POMERANIA"}})
        ASSERT_NE(m_Servicio.ConstruirEnProvincia(uJugador, Provincia(pszProvincia),
                                                  Idx("ASTILLERO", DEFCTX_CONSTRUCCIONES)),
                  0u);
    ASSERT_TRUE(Cobrar(m_uFrancia));
    // Collects every ship in the game and not just France's, so the comparison below also proves
    // that there is no other.
    std::vector<std::pair<uint32_t, uint32_t>> barcos; // owner, definition
    for (const TBarco* p = m_Estado.FirstBarco(); p != nullptr; p = m_Estado.NextBarco(p))
        barcos.emplace_back(p->uIDJugador, p->uIdxIDDef);
    // The reward names a plain frigate, and the ship formed uses the definition of the winner's
    // own country.
    EXPECT_EQ(barcos, (std::vector<std::pair<uint32_t, uint32_t>>{
                          {m_uFrancia, m_Sample.Barco("FRAGATA", "FRANCIA")}}));
    EXPECT_EQ(Texto(), "At: " + Lista({"BRETANYA"}));
}

TEST_F(QuestMapaTest, LiberationFreesACountryAnotherPowerAnnexed)
{
    Iniciar();
    ASSERT_TRUE(Quest(".MENSAJE_COBRO [ .TEXTO \"Freed: %s\" .NUMERO_PARAMETROS 1 ] "
                      ".RECOMPENSAS [ .FLAGS_ACCIONES [ .LIBERACION_PAIS_ANEXIONADO 1 ] ]"));
    // With no annexed country on the map the reward would do nothing, so the claim is refused and
    // can be repeated later.
    EXPECT_FALSE(Cobrar(m_uFrancia)) << "nobody holds an annexed country";
    // The war comes before the military annexation and is between Prussia and Saxony. France,
    // which claims the reward, has no part in it.
    m_Relaciones.SetEstadoDiplomatico(m_uPrusia, m_uSajonia, ED_GUERRA);
    m_Servicio.AnexionMilitar(m_uPrusia, Pais("SAJONIA"));
    // A reference and not a copy, so the checks after the claim see the country as it is then.
    const sPais& sajonia = *m_Estado.GetDatosMapa().GetPais(Pais("SAJONIA"));
    // Confirms that the annexation has set state 4. Without this, the check after the claim could
    // pass although nothing was freed.
    ASSERT_EQ(sajonia.state.state, 4u);
    ASSERT_TRUE(Cobrar(m_uFrancia));
    EXPECT_NE(sajonia.state.state, 4u);
    // Freedom is checked from each side: the country is Saxony's again, Prussia's record no longer
    // lists it, and its province has no imperial country.
    EXPECT_EQ(sajonia.uIDJugador, m_uSajonia);
    EXPECT_FALSE(Record(m_uPrusia).setPaises.Contains(Pais("SAJONIA")));
    EXPECT_EQ(Prov("MISNIA").uIDPaisImperial, 0u);
    EXPECT_EQ(
        Texto(),
        "Freed: " +
            std::string(
                m_pJugadores->GetConvNotificaciones().ComponerListaPaises({sajonia.uIdxIDDefThis}).Text()));
}

TEST_F(QuestMapaTest, UniversalPeaceBringsArmiesHomeByRankGarrisonsOrDissolvesTheRestAndEndsWars)
{
    Iniciar();
    ASSERT_TRUE(Quest(".RECOMPENSAS [ .FLAGS_ACCIONES [ .PAZ_UNIVERSAL 1 ] ]"));
    // The war is there to be ended by the claim; the last lines check that it is over.
    m_Relaciones.SetEstadoDiplomatico(m_uFrancia, m_uAustria, ED_GUERRA);
    // Three armies abroad, the marshal's last; at home room for one more army only.
    const uint32_t uPrimero = Ejercito(m_uFrancia, "BOHEMIA", 3);
    const uint32_t uSegundo = Ejercito(m_uFrancia, "BOHEMIA", 3);
    // Created last on purpose: if he still gets the free place at home, rank has decided and not
    // the order of creation.
    const uint32_t uMariscal = m_pMilitar->CrearEjercitoConTropas(
        m_uFrancia, StrHandle("MARISCAL"), {StrHandle("INFANTERIA")}, Provincia("BAJA_AUSTRIA"));
    for (const uint32_t uID : {uPrimero, uSegundo, uMariscal})
        ASSERT_NE(uID, 0u);
    // Fills the capital and Brittany with three armies each and Provence with two, its loop
    // starting at 1. That leaves a single free place, in Provence.
    for (const char* pszProvincia : {"ILE_DE_FRANCE", "BRETANYA", "PROVENZA"})
        for (int i = pszProvincia == std::string("PROVENZA") ? 1 : 0; i < 3; ++i)
            ASSERT_NE(Ejercito(m_uFrancia, pszProvincia), 0u);
    // Noted before the claim, because afterwards neither army exists to be asked. Each list has
    // four ids: three battalions and the commander.
    const std::vector<uint32_t> batallonesPrimero = Batallones(uPrimero);
    const std::vector<uint32_t> batallonesSegundo = Batallones(uSegundo);

    ASSERT_TRUE(Cobrar(m_uFrancia));
    EXPECT_EQ(ProvinciaEjercito(uMariscal), Provincia("PROVENZA"));
    // The first of the others fills a barracks of the capital; nothing takes the second.
    EXPECT_EQ(m_Estado.GetEjercito(uPrimero), nullptr);
    // The army is gone but its men are not: all four, the commander included, are now in the
    // capital's garrison.
    for (const uint32_t uID : batallonesPrimero)
        EXPECT_TRUE(Prov("ILE_DE_FRANCE").efectivoMilitar.setElementos.Contains(uID));
    EXPECT_EQ(m_Estado.GetEjercito(uSegundo), nullptr);
    // Here the battalions themselves are removed, not just the army that held them.
    for (const uint32_t uID : batallonesSegundo)
        EXPECT_EQ(m_Estado.GetBatallon(uID), nullptr);
    EXPECT_FALSE(m_Relaciones.IsEnGuerra(m_uFrancia, m_uAustria));
    // The quest remains active after the claim, so the peace is not over once it has been paid
    // out.
    EXPECT_TRUE(ElQuest().IsActivo());
}
