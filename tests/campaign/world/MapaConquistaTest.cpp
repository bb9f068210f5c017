// Provinces and countries changing hands on the sample campaign, with the real map, military and players
// services and relations as set: a province taken and retaken, a minor capital besieged until it submits, a
// siege broken off, and a great power's capital falling.
#include "campaign/conflicts/MundoConflictos.h"
#include "campaign/state/PresenciaMilitar.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "core/files/FileSystem.h"
#include "support/FakeGruposMilitares.h"
#include "support/FakeMapaRelaciones.h"
#include "support/MapaServicioStage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// A port with room, since no sample technology gives a mooring port any.
class CPuertoConPlazas : public CEdificioPuerto
{
public:
    using CEdificioPuerto::CEdificioPuerto;
    // The answer stays 4 however many ships already moor, so a test that builds this port never
    // sees it fill up.
    uint32_t GetPlazasLibres() const override { return 4; }
};

/// A port whose sea moors one ship at most.
class CPuertoDeUnaPlaza : public CEdificioPuerto
{
public:
    using CEdificioPuerto::CEdificioPuerto;
    // The room is worked out again at each call from the sea's record. While that sea lists no
    // elements the answer is 1; once one ship is entered in its set the answer is 0, so a capture
    // that moors ships one by one finds the port full at the second.
    uint32_t GetPlazasLibres() const override
    {
        // A sea without a record counts as full, giving 0 rather than a place nobody could moor
        // in.
        const sProvincia* pMar = Servicios().pEstado->GetDatosMapa().GetProvincia(GetIDProvinciaMaritima());
        return pMar != nullptr && pMar->efectivoMilitar.setElementos.GetCount() == 0 ? 1 : 0;
    }
};

/// Each unit is worth what the test set for it.
class CConflictosValores final : public CEvaluadorConflictos
{
public:
    // The whole presence is reset first, so nothing the caller left in it survives, and then the
    // side's value alone is filled in. A unit the test has not listed is worth 0, and the unit's
    // type plays no part.
    void GetValorCombateUnidad(uint32_t uIDEfectivo, uint32_t /*uTipo*/,
                               TPresenciaMilitar& presencia) const override
    {
        presencia = TPresenciaMilitar();
        const auto it = m_Valores.find(uIDEfectivo);
        presencia.fValorBando = it != m_Valores.end() ? it->second : 0.0f;
    }
    // Keyed by unit ID and read at each call, so a test may go on filling it after the evaluator
    // has been handed to a service.
    std::map<uint32_t, float> m_Valores;
};

/// A fleet over its record whose ships take one army each.
class CFlotaConBodegas final : public CFlotaRegistro
{
public:
    using CFlotaRegistro::CFlotaRegistro;
    // The caller passes a real army ID. Barco reads 0 as a search for an empty ship, so 0 here
    // would give back an unladen ship instead of "not aboard".
    uint32_t GetIDBarcoConEjercito(uint32_t uIDEjercito) const override { return Barco(uIDEjercito); }
    // Two conditions: the army is in no ship of this fleet, and at least one ship of the fleet
    // carries nothing. Ships of other fleets are not looked at, so keeping an army from boarding
    // two fleets is left to the caller.
    bool PuedeEmbarcar(uint32_t uIDEjercito) const override
    {
        return Barco(uIDEjercito) == 0 && Barco(0) != 0;
    }
    // Writes the army into the first empty ship's record and returns that ship's ID, or 0 with
    // nothing changed. The army's position and the recorded move are not touched here; they belong
    // to the map service.
    uint32_t EmbarcarEjercito(uint32_t uIDEjercito) override
    {
        const uint32_t uBarco = PuedeEmbarcar(uIDEjercito) ? Barco(0) : 0;
        if (uBarco != 0)
            m_pEstado->GetBarco(uBarco)->setEjercitos.push_back(uIDEjercito);
        return uBarco;
    }
    /// As a fleet lands an army: the map service moves it from the fleet's sea, then it leaves the ship.
    bool DesembarcarEjercito(uint32_t uIDBarco, uint32_t uIDEjercito, uint32_t uIDDestino,
                             bool bGuerra) override
    {
        // The order matters: the map service is asked to move the army first, and the ship's list
        // is changed after it agrees. If it refuses, the method returns false with the army still
        // aboard, so an army is never dropped from its ship without having a province to stand in.
        TBarco* pBarco = m_pEstado->GetBarco(uIDBarco);
        svcMapaGestion* pMapa = CProc::GetTree()->FindService<svcMapaGestion>();
        if (pBarco == nullptr || pMapa == nullptr ||
            !pMapa->MoverAgrupacion(uIDEjercito, m_uID, GetIDProvincia(), uIDDestino, TVector3{}, bGuerra,
                                    false))
            return false;
        std::erase(pBarco->setEjercitos, uIDEjercito);
        return true;
    }

private:
    /// The first ship carrying the army; for 0, the first ship carrying none.
    uint32_t Barco(uint32_t uIDEjercito) const
    {
        // Ships are tried in the order the fleet's record lists them, and IDs with no ship record
        // are skipped. With two ships, the first carrying army 7, Barco(7) gives the first and
        // Barco(0) the second; with both laden Barco(0) gives 0, which EmbarcarEjercito reads as
        // no room.
        if (const TFlota* p = Registro(m_uID))
            for (const uint32_t uBarco : p->setBarcos)
                if (const TBarco* b = m_pEstado->GetBarco(uBarco);
                    b != nullptr &&
                    (uIDEjercito == 0 ? b->setEjercitos.empty()
                                      : std::find(b->setEjercitos.begin(), b->setEjercitos.end(),
                                                  uIDEjercito) != b->setEjercitos.end()))
                    return uBarco;
        return 0;
    }
};

/// Notices kept as "code to:player subject:player params".
class CJugadoresAvisos final : public svcGestorJugadores
{
public:
    using svcGestorJugadores::AddNotificacion;
    using svcGestorJugadores::svcGestorJugadores;
    // Replaces the sending of a notice with one line of text, so tests can compare whole
    // sequences. The kind and the texts are dropped. Code X sent to player 3 about player 1 with
    // params 7 and 9 is kept as "X 3 1 7 9".
    void AddNotificacion(uint32_t uDest, uint32_t uSrc, int32_t /*iTipo*/, const StrHandle& hCodigo,
                         const std::vector<uint32_t>& params,
                         const std::vector<StrHandle>& /*textos*/) override
    {
        std::string linea =
            std::string(hCodigo.Text()) + " " + std::to_string(uDest) + " " + std::to_string(uSrc);
        for (uint32_t u : params)
            linea += " " + std::to_string(u);
        m_Avisos.push_back(linea);
    }
    // Matches from the first character of a line, so a test may give the start of a code to cover
    // a whole family of notices, or leave off the params it does not care about.
    bool Hay(const std::string& sPrefijo) const
    {
        return std::any_of(m_Avisos.begin(), m_Avisos.end(),
                           [&](const std::string& s) { return s.rfind(sPrefijo, 0) == 0; });
    }
    // Lines stay in order of sending, which the exact comparisons rely on. Nothing empties the
    // list by itself; a test clears it before the step whose notices it wants alone.
    std::vector<std::string> m_Avisos;
};

// Joins the map stage to the real rules, military and players services, with relations that a test
// writes straight into m_Guerra, m_Paz, m_Paso and m_Mutua under pairs of player IDs. Tests then
// call the map service and read the result in the state's records, in the live provinces and in
// the recorded notices, which must all agree.
class MapaConquistaTest : public CMapaServicioStage
{
protected:
    // The services are built on what the base stage prepares, registered under their types, and
    // initialised after that: players, military, then the map, which is handed the other two. A
    // failed ASSERT here stops the set-up, and gtest then skips the test body.
    void SetUp() override
    {
        CMapaServicioStage::SetUp();
        RegisterCampaignWorldCreators();
        RegistrarFakeGrupos();
        // The players service loads its notices by file name in Init below, so the file is written
        // and its folder put on the search path beforehand. Its one entry is not a code the tests
        // look for; they read the codes that CJugadoresAvisos records.
        m_Dir.Write("avisos.sb", "[ .ID \"NG_X\" .TEXT \"LTEXT_X\" ]");
        AddSearchPath(m_Dir.Path().string());
        m_uPrusia = Jugador("JUG_PRUSIA");
        m_uSajonia = Jugador("JUG_SAJONIA");
        const CCampaignDefs& defs = m_Sample.m_Defs;
        // The rules with the players' definitions, for the siege lengths by player.
        CEvaluadorReglas::SServicios reglas;
        reglas.pDefJugadores = &defs.GetDefJugadores();
        reglas.pIdxDefsConverter = &defs.GetIdxDefsConverter();
        m_pReglas = std::make_unique<CEvaluadorReglas>(reglas);
        ASSERT_TRUE(
            m_pReglas->LoadReglasGenerales(StrHandle("Game/GameModes/Gestion/Reglas/ReglasGenerales.sb")));
        Servicio<CEvaluadorReglas>(m_pReglas.get());
        svcGestorMilitar::SServicios militar;
        militar.pEstado = &m_Estado;
        militar.pMapa = &m_Servicio;
        militar.pDefTropas = &defs.GetDefTropas();
        militar.pDefBarcos = &defs.GetDefBarcos();
        militar.pConverter = &defs.GetIdxDefsConverter();
        m_pMilitar = std::make_unique<svcGestorMilitar>(militar);
        // The players service is built with the address of the rules, so the rules have to exist
        // first and stay alive as long as the service does.
        m_pJugadores = std::make_unique<CJugadoresAvisos>(
            svcGestorJugadores::SServicios{&m_Estado, &defs.GetDefJugadores(), m_pReglas.get()});
        Servicio<svcGestorMilitar>(m_pMilitar.get());
        Servicio<svcGestorJugadores>(m_pJugadores.get());
        Servicio<svcGestorRelaciones>(&m_Relaciones);
        ConRejillaYEdificios();
        ASSERT_TRUE(m_pJugadores->Init(m_pRaiz, StrHandle("avisos.sb")));
        ASSERT_TRUE(m_pMilitar->Init(m_pRaiz, nullptr, nullptr));
        ASSERT_TRUE(m_Servicio.Init(m_pRaiz, m_pJugadores.get(), m_pMilitar.get(), &m_Relaciones, nullptr));
    }
    void TearDown() override
    {
        CMapaServicioStage::TearDown();
        SFakeGrupos::Limpiar();
    }
    // Creates an army led by a general with one infantry battalion, standing in the named province
    // at once without any move being recorded. Callers check the ID against 0, since 0 means no
    // army was made and later lookups would prove nothing.
    uint32_t Ejercito(uint32_t uIDJugador, const char* pszProvincia)
    {
        return m_pMilitar->CrearEjercitoConTropas(uIDJugador, StrHandle("GENERAL"), {StrHandle("INFANTERIA")},
                                                  Provincia(pszProvincia));
    }
    // Returns the live record, not a copy, so a reference taken before a conquest shows the new
    // values after it. The name must be a country of the sample, as the pointer is used without a
    // check.
    const sPais& PaisReg(const char* pszPais) { return *m_Estado.GetDatosMapa().GetPais(Pais(pszPais)); }
    // The invaded provinces are kept as records rather than as a set of IDs, unlike the lost and
    // added ones, so membership takes a search by province ID.
    static bool Invadida(const sPais& pais, uint32_t uIDProvincia)
    {
        return std::any_of(pais.listProvInvadidas.begin(), pais.listProvInvadidas.end(),
                           [&](const TInfoProvInvadida& e) { return e.uIDProvincia == uIDProvincia; });
    }
    std::string Jug(uint32_t uID) const { return std::to_string(uID); }
    /// Saxony stands in Austria's empire, the Saxon army passed over with it.
    void EsperarSajoniaEnAustria(uint32_t uSajon)
    {
        const sPais& sajonia = PaisReg("SAJONIA");
        // State 4 is what the tests find on a country annexed into an empire, by force, by treaty
        // or peacefully after submitting. A country that has merely submitted shows 2 instead.
        EXPECT_EQ(sajonia.state.state, 4u);
        EXPECT_EQ(sajonia.uIDJugador, m_uAustria);
        // A country has to sit in one player's set at a time, so the gain and the loss are checked
        // together; either one alone would let it be counted twice or by nobody.
        EXPECT_TRUE(Record(m_uAustria).setPaises.Contains(Pais("SAJONIA")));
        EXPECT_FALSE(Record(m_uSajonia).setPaises.Contains(Pais("SAJONIA")));
        EXPECT_EQ(Prov("MISNIA").uIDPaisImperial, Pais("AUSTRIA"));
        // A failed ASSERT in a helper leaves the helper alone, not the calling test. It is here to
        // keep the next line from reading through a null pointer.
        ASSERT_NE(m_Estado.GetEjercito(uSajon), nullptr);
        EXPECT_EQ(m_Estado.GetEjercito(uSajon)->uIDJugador, m_uAustria)
            << "the annexed player's forces pass over";
    }
    /// The rules with all the sample's files, the players service and the stage's quests; the map asks them.
    void ReglasCompletas()
    {
        ASSERT_TRUE(IniciarReglasMuestra(*m_pReglas, m_pJugadores.get(), m_pMilitar.get(), &m_Relaciones));
        // The map's services are copied, the rules pointer alone is replaced and the whole set put
        // back, so the others keep what the stage gave them. After this the map asks m_pReglas,
        // the same object the players service uses.
        svcMapaGestion::SServicios servicios = m_Servicio.GetServicios();
        servicios.pReglas = m_pReglas.get();
        m_Servicio.SetServicios(servicios);
    }
    /// France was told it kept one unit, placed in the province of that definition index.
    void EsperarAvisoCaptura(const char* pszCodigo, uint32_t uIdxProvincia) const
    {
        // The expected line has France both as receiver and as subject, then 1 for the units kept,
        // then the province's definition index, which is not the same number as its ID in the map.
        EXPECT_TRUE(m_pJugadores->Hay(std::string(pszCodigo) + " " + Jug(m_uFrancia) + " " + Jug(m_uFrancia) +
                                      " 1 " + std::to_string(uIdxProvincia)))
            << pszCodigo << " " << ::testing::PrintToString(m_pJugadores->m_Avisos);
    }
    // Enters the technology's definition index straight into the player's record, passing over
    // cost, time and requirements. The rules then find it as if it had been researched.
    void Investigar(uint32_t uIDJugador, const char* pszTecnologia)
    {
        Record(uIDJugador).tecnologiasInvestigadas.Insert(Idx(pszTecnologia, DEFCTX_TECNOLOGIAS));
    }

    TempDir m_Dir;
    // Members are destroyed in reverse order of declaration, so the rules, declared before the
    // military and players services, outlive them. Moving this below m_pJugadores would leave that
    // service holding the address of a destroyed object.
    std::unique_ptr<CEvaluadorReglas> m_pReglas;
    CMapaRelaciones m_Relaciones;
    std::unique_ptr<svcGestorMilitar> m_pMilitar;
    std::unique_ptr<CJugadoresAvisos> m_pJugadores;
    uint32_t m_uPrusia = 0;
    uint32_t m_uSajonia = 0;
};

// Follows one province through two conquests to show that the bookkeeping is undone, not just
// added to. The same call does both halves; what differs is whether the taker is a foreigner or
// the province's own country.
TEST_F(MapaConquistaTest, AProvinceWithoutCapitalIsTakenAsInvadedAndRetakenFromTheInvadersList)
{
    m_Relaciones.m_Guerra[{m_uFrancia, m_uAustria}] = true;
    const uint32_t uBohemia = Provincia("BOHEMIA");
    const uint32_t uDefensor = Ejercito(m_uAustria, "BOHEMIA");
    const uint32_t uAtacante = Ejercito(m_uFrancia, "BOHEMIA");
    // A battalion that belongs to the province and not to an army. Conquest has to deal with it
    // separately from the groups, which is why it is checked by its own record.
    const uint32_t uSuelto =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "AUSTRIA"), uBohemia, m_uAustria);
    ASSERT_NE(uDefensor, 0u);
    ASSERT_NE(uAtacante, 0u);
    CProvinciaTerrestre& bohemia = *Terrestre("BOHEMIA");
    ASSERT_EQ(bohemia.ClasificarAgrupacion(uAtacante), CProvincia::CAT_ENEMIGOS);

    // Bohemia holds no capital, so this single call changes the holder at once; on Misnia, further
    // down, the same call opens a siege.
    m_Servicio.ConquistarProvincia(m_uFrancia, uBohemia, true);
    // The holder's army is destroyed, its loose battalion taken (France may take no prisoners yet).
    EXPECT_EQ(m_Estado.GetEjercito(uDefensor), nullptr);
    // The battalion's record goes whether or not its men are kept: as prisoners they would become
    // a number in the captor's prisons, not a unit.
    EXPECT_EQ(m_Estado.GetBatallon(uSuelto), nullptr);
    // Compares two yes-or-no answers instead of fixing one: without the technology the prisons
    // must be empty, with it they must not be. The line stays right if the sample's technologies
    // change.
    EXPECT_EQ(Record(m_uFrancia).carceles.empty(), !m_Reglas.TieneCaballeriaBasica(m_uFrancia))
        << "prisoners only with the technology";
    // France holds it as invaded; Austria has lost it; the French army is now the holder's own.
    EXPECT_EQ(Prov("BOHEMIA").uIDActPais, Pais("FRANCIA"));
    // The taking is written on both sides, in France's invaded list and in Austria's set of lost
    // provinces. The two must be kept in step, or a later retaking or freeing would leave one of
    // them behind.
    EXPECT_TRUE(Invadida(PaisReg("FRANCIA"), uBohemia));
    EXPECT_TRUE(PaisReg("AUSTRIA").setProvPerdidas.Contains(uBohemia));
    EXPECT_EQ(bohemia.GetIDJugador(), m_uFrancia);
    EXPECT_FALSE(bohemia.IsAsediada()) << "no capital, no siege";

    // Austria takes it back: the province leaves France's invaded list.
    const uint32_t uVuelta = Ejercito(m_uAustria, "BOHEMIA");
    ASSERT_NE(uVuelta, 0u);
    m_Servicio.ConquistarProvincia(m_uAustria, uBohemia, true);
    // The roles have turned round: France is now the holder, so the army that won the first half
    // is destroyed just as Austria's was. The conqueror's own army is spared.
    EXPECT_EQ(m_Estado.GetEjercito(uAtacante), nullptr);
    EXPECT_FALSE(Invadida(PaisReg("FRANCIA"), uBohemia));
    EXPECT_EQ(Prov("BOHEMIA").uIDActPais, Pais("AUSTRIA"));
    EXPECT_NE(m_Estado.GetEjercito(uVuelta), nullptr);
}

// Relations change and provinces change hands while groups stay: a group is filed as its owner stands
// with the holder when asked, whatever was told to the province.
TEST_F(MapaConquistaTest, AGroupIsFiledAsItsOwnerStandsWithTheHolderWhenAsked)
{
    const uint32_t uAustriaca = Ejercito(m_uAustria, "BOHEMIA");
    const uint32_t uFrancesa = Ejercito(m_uFrancia, "BOHEMIA");
    ASSERT_NE(uAustriaca, 0u);
    ASSERT_NE(uFrancesa, 0u);
    const CProvinciaTerrestre& bohemia = *Terrestre("BOHEMIA");
    // Fills a new list at each call, so the answer reflects the relations at that moment and
    // nothing is carried over from the previous case.
    const auto en = [&](uint32_t uCategoria, uint32_t uID)
    {
        CKeyedPoolList grupos(true);
        bohemia.GetAgrupacionesCategoria(uCategoria, grupos);
        return grupos.Contains(uID);
    };
    struct SCase
    {
        const char* name;
        bool bPaso;
        bool bMutua;
        uint32_t uCategoria;
    };
    // The last row repeats the first, so that a group which was once an ally is seen to fall back
    // to enemy when both agreements end. In the third row the permit is held as well, and
    // protection wins over it for the category.
    const SCase cases[] = {
        {"no agreement", false, false, CProvincia::CAT_ENEMIGOS},
        {"a passage permit", true, false, CProvincia::CAT_PERMISO_PASO},
        {"mutual protection", true, true, CProvincia::CAT_ALIADOS},
        {"both ended", false, false, CProvincia::CAT_ENEMIGOS},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set behind the province's back: nothing tells it of the change.
        m_Relaciones.m_Paso.clear();
        m_Relaciones.m_Mutua.clear();
        // The pair is ordered: the player who wants to pass comes first, the holder of the land
        // second. France's army stands in Austria's Bohemia, hence France and then Austria.
        if (c.bPaso)
            m_Relaciones.m_Paso[{m_uFrancia, m_uAustria}] = true;
        if (c.bMutua)
            m_Relaciones.m_Mutua[{m_uFrancia, m_uAustria}] = true;
        EXPECT_TRUE(en(c.uCategoria, uFrancesa));
        // The count has to agree with the list. The Austrian army is always filed as the holder's
        // own here, so the French one alone decides whether there is an enemy: yes in the first
        // and last rows, no in between.
        EXPECT_EQ(bohemia.GetNumAgrupacionesCategoria(CProvincia::CAT_ENEMIGOS, false) != 0,
                  c.uCategoria == CProvincia::CAT_ENEMIGOS);
        EXPECT_TRUE(en(CProvincia::CAT_PROPIOS, uAustriaca));
    }
}

// Runs a siege from its opening to the fall. The calls go in this order: ConquistarProvincia opens
// it, ProgresarAsedios adds the besieger's turns, and the turn that reaches the needed number
// makes the conquest. Notices are compared exactly at the start and by prefix at the end.
TEST_F(MapaConquistaTest, AMinorCapitalHeldByItsOwnCountryIsBesiegedUntilItSubmits)
{
    ASSERT_TRUE(m_bReglas);
    m_Relaciones.m_Guerra[{m_uPrusia, m_uSajonia}] = true;
    // Austria is no party to the war; the protection pact with Saxony is what makes it the ally
    // who receives the third notice.
    m_Relaciones.m_Mutua[{m_uSajonia, m_uAustria}] = true;
    const uint32_t uMisnia = Provincia("MISNIA");
    ASSERT_NE(Ejercito(m_uPrusia, "MISNIA"), 0u);
    // The Saxon army is placed outside the besieged province on purpose of the check near the end:
    // submission has to remove the country's forces everywhere, not just those at the capital.
    const uint32_t uSajon = Ejercito(m_uSajonia, "BOHEMIA");
    ASSERT_NE(uSajon, 0u);
    CProvincia& misnia = *m_Servicio.BuscarProvincia(uMisnia);
    // The length comes from the rules for the besieged player, so the test reads it instead of
    // fixing it. It must be above 1, or the loop below would have no step and the siege no middle
    // to look at.
    const uint32_t uTurnos = misnia.GetTurnosAsedioNecesarios();
    ASSERT_GT(uTurnos, 1u) << "the sample's siege length for Saxony";
    const uint32_t uIdxSajonia = PaisReg("SAJONIA").uIdxIDDefThis;
    const uint32_t uIdxPrusia = PaisReg("PRUSIA").uIdxIDDefThis;
    const uint32_t uIdxDresde = misnia.GetIdxIDDefCapital();

    m_Servicio.ConquistarProvincia(m_uPrusia, uMisnia, true);
    // Opening a siege sets the besieger and nothing of ownership: Misnia's current country is
    // still Saxony until the last turn.
    EXPECT_EQ(misnia.GetAsediador(), m_uPrusia);
    EXPECT_EQ(Prov("MISNIA").uIDActPais, Pais("SAJONIA")) << "a siege first";
    // Order and params differ by receiver. The besieged gets the number of turns alone; the
    // besieger gets the capital, the country and the turns; the ally gets the two countries and
    // the turns, with Prussia, not Saxony, as the subject. Countries and capital are given by
    // definition index.
    const std::vector<std::string> inicio = {
        "NG_INICIOASEDIO_INVADIDO " + Jug(m_uSajonia) + " " + Jug(m_uSajonia) + " " + std::to_string(uTurnos),
        "NG_INICIOASEDIO_INVASOR " + Jug(m_uPrusia) + " " + Jug(m_uPrusia) + " " +
            std::to_string(uIdxDresde) + " " + std::to_string(uIdxSajonia) + " " + std::to_string(uTurnos),
        "NG_INICIOASEDIO_ALIADOINVADIDO " + Jug(m_uAustria) + " " + Jug(m_uPrusia) + " " +
            std::to_string(uIdxSajonia) + " " + std::to_string(uIdxPrusia) + " " + std::to_string(uTurnos)};
    EXPECT_EQ(m_pJugadores->m_Avisos, inicio);
    // Asking again changes nothing and tells nobody.
    m_Servicio.ConquistarProvincia(m_uPrusia, uMisnia, true);
    EXPECT_EQ(m_pJugadores->m_Avisos.size(), 3u);

    // Each of Prussia's turn starts adds a turn; the last one takes the capital and Saxony submits.
    m_pJugadores->m_Avisos.clear();
    // Stops one turn short. With a length of 3 it runs for u = 1 and 2, leaving the count at 2;
    // Saxony's own call then adds nothing, and the next Prussian call is the third, which ends the
    // siege.
    for (uint32_t u = 1; u < uTurnos; ++u)
        m_Servicio.ProgresarAsedios(m_uPrusia);
    EXPECT_EQ(misnia.GetTurnosAsedio(), uTurnos - 1);
    m_Servicio.ProgresarAsedios(m_uSajonia);
    EXPECT_EQ(misnia.GetTurnosAsedio(), uTurnos - 1) << "only the besieger's turns count";
    m_Servicio.ProgresarAsedios(m_uPrusia);
    EXPECT_FALSE(misnia.IsAsediada());
    EXPECT_EQ(Prov("MISNIA").uIDActPais, Pais("PRUSIA"));
    // Submission hands the country's record to the conqueror's player with state 2 and moves it
    // between the two players' sets. It is not yet part of an empire; that takes an annexation,
    // which gives state 4.
    EXPECT_EQ(PaisReg("SAJONIA").uIDJugador, m_uPrusia);
    EXPECT_EQ(PaisReg("SAJONIA").state.state, 2u);
    EXPECT_TRUE(Record(m_uPrusia).setPaises.Contains(Pais("SAJONIA")));
    EXPECT_FALSE(Record(m_uSajonia).setPaises.Contains(Pais("SAJONIA")));
    EXPECT_EQ(m_Estado.GetEjercito(uSajon), nullptr) << "Saxony's own forces are gone, wherever they stand";
    EXPECT_TRUE(m_pJugadores->Hay("NG_ASEDIOEXITO_INVASOR_PAISNEUTRAL " + Jug(m_uPrusia)));
    EXPECT_TRUE(m_pJugadores->Hay("NG_ASEDIOEXITO_ALIADOINVADIDO " + Jug(m_uAustria)));
    // The prefix covers all the cancelling notices at once: a siege that succeeds must not be
    // reported as broken off as well.
    EXPECT_FALSE(m_pJugadores->Hay("NG_ASEDIOCANCELADO"));
}

// AddEnfadoAsedio returns the running total after adding, so each expected number is a sum: 5,
// then 5 + 2.5 = 7.5. The total lives with the siege and is lost when it ends.
TEST_F(MapaConquistaTest, TheBesiegedsAngerAddsUpDuringOneSiegeOnly)
{
    ASSERT_TRUE(m_bReglas);
    m_Relaciones.m_Guerra[{m_uPrusia, m_uSajonia}] = true;
    CProvincia& misnia = *m_Servicio.BuscarProvincia(Provincia("MISNIA"));
    EXPECT_EQ(misnia.AddEnfadoAsedio(5.0f), 0.0f) << "no siege, no anger kept";
    ASSERT_NE(Ejercito(m_uPrusia, "MISNIA"), 0u);
    m_Servicio.ConquistarProvincia(m_uPrusia, misnia.GetID(), true);
    ASSERT_EQ(misnia.GetAsediador(), m_uPrusia);
    EXPECT_FLOAT_EQ(misnia.AddEnfadoAsedio(5.0f), 5.0f);
    EXPECT_FLOAT_EQ(misnia.AddEnfadoAsedio(2.5f), 7.5f);
    // Asked while the anger stands at 7.5. The resistance still equals what the rules give for
    // Saxony against this besieger, so the province does not mix the two amounts.
    EXPECT_FLOAT_EQ(misnia.GetResistencia(), m_pReglas->GetResistenciaPais(Pais("SAJONIA"), m_uPrusia));
    // Empties the total while the siege goes on, which is why the next 1 gives 1 and not 8.5.
    misnia.ResetEnfadoAsedio();
    EXPECT_FLOAT_EQ(misnia.AddEnfadoAsedio(1.0f), 1.0f);
    misnia.TerminarAsedio();
    EXPECT_EQ(misnia.AddEnfadoAsedio(1.0f), 0.0f);
    // The siege is set directly on the province, without a conquest. The 1 added while there was
    // none has not been kept and neither has the 1 from the first siege, so the total starts
    // again: 1, not 2 or 3.
    misnia.SetAsedio(m_uPrusia);
    EXPECT_FLOAT_EQ(misnia.AddEnfadoAsedio(1.0f), 1.0f) << "a new siege starts without the old anger";
}

TEST_F(MapaConquistaTest, ASiegeWhoseBesiegerLeftEndsWithTheThreeNotices)
{
    m_Relaciones.m_Guerra[{m_uPrusia, m_uSajonia}] = true;
    m_Relaciones.m_Mutua[{m_uSajonia, m_uAustria}] = true;
    const uint32_t uMisnia = Provincia("MISNIA");
    const uint32_t uEjercito = Ejercito(m_uPrusia, "MISNIA");
    m_Servicio.ConquistarProvincia(m_uPrusia, uMisnia, true);
    CProvincia& misnia = *m_Servicio.BuscarProvincia(uMisnia);
    ASSERT_TRUE(misnia.IsAsediada());
    // The check is made for one besieger and asks whether it still has an army in the province.
    // Calling it with the army in place must leave the siege alone, as it may be run at any turn.
    m_Servicio.CancelarAsediosAbandonados(m_uPrusia);
    EXPECT_TRUE(misnia.IsAsediada()) << "its army still stands there";

    // Drops the three notices sent when the siege began, so the exact comparison below holds just
    // those of its end.
    m_pJugadores->m_Avisos.clear();
    m_pMilitar->EliminarEjercito(uEjercito, false);
    m_Servicio.CancelarAsediosAbandonados(m_uPrusia);
    EXPECT_FALSE(misnia.IsAsediada());
    EXPECT_EQ(misnia.GetTurnosAsedio(), 0u);
    const std::string sIdx =
        std::to_string(misnia.GetIdxIDDefCapital()) + " " + std::to_string(PaisReg("SAJONIA").uIdxIDDefThis);
    // Here the ally's notice has the besieged Saxony as its subject, while the one at the start of
    // a siege named the besieger. The capital's index comes before the country's in both notices
    // that carry them.
    const std::vector<std::string> fin = {
        "NG_ASEDIOCANCELADO_INVADIDO " + Jug(m_uSajonia) + " " + Jug(m_uSajonia),
        "NG_ASEDIOCANCELADO_ALIADOINVADIDO " + Jug(m_uAustria) + " " + Jug(m_uSajonia) + " " + sIdx,
        "NG_ASEDIOCANCELADO_DERROTA " + Jug(m_uPrusia) + " " + Jug(m_uPrusia) + " " + sIdx};
    EXPECT_EQ(m_pJugadores->m_Avisos, fin);
}

// The fall of a great power's capital reaches far past the province taken: the country's state,
// its other provinces, its armies elsewhere and the countries it had annexed. The test prepares
// one example of each before the single conquest.
TEST_F(MapaConquistaTest, AGreatPowersCapitalFallingTakesItsProvincesForcesAndEmpire)
{
    m_Relaciones.m_Guerra[{m_uFrancia, m_uAustria}] = true;
    const uint32_t uViena = Provincia("BAJA_AUSTRIA");
    const uint32_t uAustriaco = Ejercito(m_uAustria, "BOHEMIA");
    ASSERT_NE(Ejercito(m_uFrancia, "BAJA_AUSTRIA"), 0u);
    // Saxony had been annexed into Austria's empire.
    sPais& sajonia = *m_Estado.GetDatosMapa().GetPais(Pais("SAJONIA"));
    // The annexation is written by hand in the country, in its province and in both players' sets.
    // All of these have to agree, because the fall undoes them one by one and the checks at the
    // end read each of them back.
    sajonia.state.state = 4;
    sajonia.uIDJugador = m_uAustria;
    Prov("MISNIA").uIDPaisImperial = Pais("AUSTRIA");
    Prov("MISNIA").uIDActPais = Pais("AUSTRIA");
    Record(m_uAustria).setPaises.Insert(Pais("SAJONIA"));
    Record(m_uSajonia).setPaises.Remove(Pais("SAJONIA"));

    m_Servicio.ConquistarProvincia(m_uFrancia, uViena, false);
    const sPais& austria = PaisReg("AUSTRIA");
    // State 5 marks the great power as fallen, with the conqueror's player ID kept in the first
    // param. There is no siege on the way, unlike a minor capital still held by its own country.
    EXPECT_EQ(austria.state.state, 5u);
    EXPECT_EQ(austria.state.uParam1, m_uFrancia);
    EXPECT_EQ(Prov("BAJA_AUSTRIA").uIDActPais, Pais("FRANCIA"));
    // No French army stood in Bohemia: the province passes over because its country fell, and the
    // Austrian army there is destroyed with it.
    EXPECT_EQ(Prov("BOHEMIA").uIDActPais, Pais("FRANCIA")) << "a province Austria still held";
    EXPECT_EQ(m_Estado.GetEjercito(uAustriaco), nullptr);
    // The fallen country is entered among France's invaded empires and leaves Austria's own set,
    // which is how a later liberation can find it and give it back.
    EXPECT_TRUE(Record(m_uFrancia).setImperiosInvadidos.Contains(Pais("AUSTRIA")));
    EXPECT_FALSE(Record(m_uAustria).setPaises.Contains(Pais("AUSTRIA")));
    // The annexed country leaves the fallen empire, back to its own player.
    EXPECT_EQ(sajonia.state.state, 0u);
    // The reference was taken before the conquest and reads the live record, so it now shows
    // Saxony free again: state 0 and its first player, where the lines above had put 4 and
    // Austria.
    EXPECT_EQ(sajonia.uIDJugador, m_uSajonia);
    EXPECT_EQ(Prov("MISNIA").uIDPaisImperial, 0u);
    EXPECT_EQ(Prov("MISNIA").uIDActPais, Pais("SAJONIA"));
    EXPECT_TRUE(Record(m_uSajonia).setPaises.Contains(Pais("SAJONIA")));
    EXPECT_FALSE(Record(m_uAustria).setPaises.Contains(Pais("SAJONIA")));
    EXPECT_TRUE(m_pJugadores->Hay("NG_PAISANEXPERDIDO " + Jug(m_uAustria)));
    EXPECT_TRUE(m_pJugadores->Hay("NG_ANEXION_MILITAR_STOP " + Jug(m_uAustria)));
    EXPECT_FALSE(m_pJugadores->Hay("NG_ASEDIOEXITO")) << "no siege, no siege notice";
}

// The return of a fallen capital hangs on the conqueror's army there and on a call to
// ComprobarLiberaciones for that conqueror. It is called twice, with the army present and then
// gone, so that the army is shown to be what makes the difference.
TEST_F(MapaConquistaTest, AFallenCapitalLeftByItsConquerorReturnsWithItsProvincesToItsPlayer)
{
    m_Relaciones.m_Guerra[{m_uFrancia, m_uAustria}] = true;
    const uint32_t uViena = Provincia("BAJA_AUSTRIA");
    const uint32_t uFrances = Ejercito(m_uFrancia, "BAJA_AUSTRIA");
    ASSERT_NE(uFrances, 0u);
    m_Servicio.ConquistarProvincia(m_uFrancia, uViena, false);
    ASSERT_EQ(PaisReg("AUSTRIA").state.state, 5u);
    m_Servicio.ComprobarLiberaciones(m_uFrancia);
    EXPECT_EQ(Prov("BAJA_AUSTRIA").uIDActPais, Pais("FRANCIA")) << "its army holds it";

    m_pMilitar->EliminarEjercito(uFrances, false);
    m_Servicio.ComprobarLiberaciones(m_uFrancia);
    // Bohemia comes back although it was never left by a French army of its own: freeing the
    // capital restores the country's provinces together.
    for (const char* pszProvincia : {"BAJA_AUSTRIA", "BOHEMIA"})
        EXPECT_EQ(Prov(pszProvincia).uIDActPais, Pais("AUSTRIA")) << pszProvincia;
    EXPECT_TRUE(Record(m_uAustria).setPaises.Contains(Pais("AUSTRIA")));
    EXPECT_FALSE(Record(m_uFrancia).setImperiosInvadidos.Contains(Pais("AUSTRIA")));
    // The lost set must end up empty, or the country would go on counting provinces as lost that
    // it holds again.
    EXPECT_TRUE(PaisReg("AUSTRIA").setProvPerdidas.IsEmpty());
    EXPECT_EQ(m_Servicio.BuscarProvincia(uViena)->GetIDJugador(), m_uAustria);
}

TEST_F(MapaConquistaTest, AMilitaryAnnexationTakesTheCountryWithItsForcesAndBringsCededProvincesBack)
{
    // Bohemia went to Saxony by treaty; then Austria annexes Saxony by force.
    m_Relaciones.m_Paz[{m_uSajonia, m_uAustria}] = true;
    const uint32_t uBohemia = Provincia("BOHEMIA");
    // Ceding changes the province's home country as well as its holder, so it is booked as lost by
    // Austria and as added to Saxony. These are the entries that the annexation has to take back.
    m_Servicio.CederProvincia(m_uSajonia, uBohemia, false);
    ASSERT_EQ(Prov("BOHEMIA").uIDInitPais, Pais("SAJONIA"));
    ASSERT_TRUE(PaisReg("AUSTRIA").setProvPerdidas.Contains(uBohemia));
    ASSERT_TRUE(PaisReg("SAJONIA").setProvAmpliadas.Contains(uBohemia));
    const uint32_t uSajon = Ejercito(m_uSajonia, "MISNIA");
    ASSERT_NE(uSajon, 0u);
    // The war is set after the cession, so that the province changes hands by treaty and the
    // country by force.
    m_Relaciones.m_Guerra[{m_uAustria, m_uSajonia}] = true;

    m_Servicio.AnexionMilitar(m_uAustria, Pais("SAJONIA"));
    EsperarSajoniaEnAustria(uSajon);
    const sPais& sajonia = PaisReg("SAJONIA");
    // The war set above is gone without the test touching it, so the annexation itself ends it in
    // the relations service.
    EXPECT_FALSE(m_Relaciones.IsEnGuerra(m_uAustria, m_uSajonia));
    // This notice carries the country's ID in the map, whereas the one for a peaceful annexation
    // carries its definition index. The two numbers must not be exchanged when a notice is
    // changed.
    EXPECT_TRUE(m_pJugadores->Hay("NG_ANEXMILITARPAIS " + Jug(m_uAustria) + " " + Jug(m_uAustria) + " " +
                                  std::to_string(Pais("SAJONIA"))));
    // Bohemia is Austria's own again, in neither country's lost or added lists.
    EXPECT_EQ(Prov("BOHEMIA").uIDInitPais, Pais("AUSTRIA"));
    EXPECT_FALSE(PaisReg("AUSTRIA").setProvPerdidas.Contains(uBohemia));
    EXPECT_FALSE(sajonia.setProvAmpliadas.Contains(uBohemia));
}

// Brings Saxony to submission by a full siege first, since the peaceful annexation is asked for a
// province already held by the conqueror. The state then goes from 2 to 4 and the war becomes a
// peace.
TEST_F(MapaConquistaTest, ASubmittedCountryAnnexedPeacefullyJoinsItsConquerorsEmpire)
{
    m_Relaciones.m_Guerra[{m_uPrusia, m_uSajonia}] = true;
    const uint32_t uMisnia = Provincia("MISNIA");
    ASSERT_NE(Ejercito(m_uPrusia, "MISNIA"), 0u);
    CProvincia& misnia = *m_Servicio.BuscarProvincia(uMisnia);
    m_Servicio.ConquistarProvincia(m_uPrusia, uMisnia, true);
    // The conquest call above opened the siege without counting a turn, so as many Prussian turns
    // are needed as the siege's full length; the last one makes the capital fall.
    for (uint32_t u = 0; u < misnia.GetTurnosAsedioNecesarios(); ++u)
        m_Servicio.ProgresarAsedios(m_uPrusia);
    ASSERT_EQ(PaisReg("SAJONIA").state.state, 2u);
    m_pJugadores->m_Avisos.clear();

    // The annexation is asked by province, yet it is the whole country that joins: its state, its
    // player and the imperial country of the province all change.
    m_Servicio.AnexionPacificaProvincia(m_uPrusia, uMisnia);
    const sPais& sajonia = PaisReg("SAJONIA");
    EXPECT_EQ(sajonia.state.state, 4u);
    EXPECT_EQ(sajonia.uIDJugador, m_uPrusia);
    EXPECT_EQ(Prov("MISNIA").uIDPaisImperial, Pais("PRUSIA"));
    EXPECT_TRUE(m_Relaciones.IsPaz(m_uPrusia, m_uSajonia));
    // Comparing the whole list shows that Prussia's notice is the only one sent, with no second
    // one for the peace made along the way.
    EXPECT_EQ(m_pJugadores->m_Avisos,
              (std::vector<std::string>{"NG_ANEXIONPACIFICA " + Jug(m_uPrusia) + " " + Jug(m_uPrusia) + " " +
                                        std::to_string(sajonia.uIdxIDDefThis)}));
}

TEST_F(MapaConquistaTest, ATreatyAnnexesTheWholeCountryWithItsForcesOnce)
{
    m_Relaciones.m_Guerra[{m_uAustria, m_uSajonia}] = true;
    const uint32_t uSajon = Ejercito(m_uSajonia, "MISNIA");
    ASSERT_NE(uSajon, 0u);

    // Works from open war with no conquest before it. The result is checked with the same helper
    // as the military annexation; the difference shows in the notice and in the peace that
    // follows.
    ASSERT_TRUE(m_Servicio.AnexionarPais(m_uAustria, Pais("SAJONIA")));
    EsperarSajoniaEnAustria(uSajon);
    const sPais& sajonia = PaisReg("SAJONIA");
    EXPECT_EQ(Prov("MISNIA").uIDActPais, Pais("AUSTRIA"));
    EXPECT_TRUE(m_Relaciones.IsPaz(m_uAustria, m_uSajonia));
    // By treaty the annexation is the peaceful kind.
    const std::vector<std::string> avisos{"NG_ANEXIONPACIFICA " + Jug(m_uAustria) + " " + Jug(m_uAustria) +
                                          " " + std::to_string(sajonia.uIdxIDDefThis)};
    EXPECT_EQ(m_pJugadores->m_Avisos, avisos);

    // Each row is refused for a different reason, and 999 stands for an ID that neither a player
    // nor a country has. The first row is the call that succeeded above, now refused because it
    // was already carried out.
    const struct
    {
        uint32_t uJugador;
        uint32_t uPais;
        const char* pszPorque;
    } rechazos[] = {
        {m_uAustria, Pais("SAJONIA"), "already in the empire"},
        {m_uAustria, Pais("AUSTRIA"), "its own country"},
        {m_uAustria, 999, "no such country"},
        {999, Pais("FRANCIA"), "no such player"},
    };
    for (const auto& r : rechazos)
        EXPECT_FALSE(m_Servicio.AnexionarPais(r.uJugador, r.uPais)) << r.pszPorque;
    // The list still equals the one taken after the first annexation, so it shows both that the
    // refusals were silent and that Saxony was not annexed twice.
    EXPECT_EQ(m_pJugadores->m_Avisos, avisos) << "a refused annexation tells no one";
    EXPECT_EQ(PaisReg("FRANCIA").uIDJugador, m_uFrancia);
}

TEST_F(MapaConquistaTest, AProvinceHousesAPlayersGroupsUpToTheRulesLimitOnLandAndAtSea)
{
    ASSERT_TRUE(m_bReglas);
    const TReglasCapacidadProvincia& capacidad = m_Reglas.GetReglasGenerales().reglasCapacidadProvincia;
    const uint32_t uCanal = Provincia("CANAL_DE_LA_MANCHA");
    CProvincia& ile = *m_Servicio.BuscarProvincia(Provincia("ILE_DE_FRANCE"));
    CProvincia& canal = *m_Servicio.BuscarProvincia(uCanal);
    std::vector<uint32_t> ejercitos;
    // The question is put before each army is created, so it is answered for 0, 1 and so on up to
    // one below the limit. With a limit of 3 that is three times yes, and the question after the
    // loop, with three in place, is the first no.
    for (uint32_t i = 0; i < capacidad.uMaxEjercitos; ++i)
    {
        EXPECT_TRUE(ile.PuedeAlojarAgrupacion(m_uFrancia)) << "army " << i;
        ejercitos.push_back(Ejercito(m_uFrancia, "ILE_DE_FRANCE"));
    }
    EXPECT_FALSE(ile.PuedeAlojarAgrupacion(m_uFrancia));
    for (uint32_t i = 0; i < capacidad.uMaxFlotas; ++i)
    {
        EXPECT_TRUE(canal.PuedeAlojarAgrupacion(m_uFrancia)) << "fleet " << i;
        // Fleets have a limit of their own, uMaxFlotas, counted in a sea province in the same way
        // as armies on land.
        ASSERT_NE(m_pMilitar->CrearFlotaConBarcos(m_uFrancia, {StrHandle("FRAGATA")}, uCanal), 0u);
    }
    EXPECT_FALSE(canal.PuedeAlojarAgrupacion(m_uFrancia));
    EXPECT_TRUE(canal.PuedeAlojarAgrupacion(m_uAustria)) << "each player has its own places";

    CKeyedPoolList listados(true);
    ile.GetAgrupacionesJugador(m_uFrancia, listados);
    // The second call adds to the same list without emptying it. Austria has no group there, so
    // the count must stay at France's armies; an army that had failed to be created would also
    // show up here.
    ile.GetAgrupacionesJugador(m_uAustria, listados);
    ASSERT_EQ(listados.GetCount(), ejercitos.size());
    for (uint32_t uID : ejercitos)
        EXPECT_TRUE(listados.Contains(uID));
}

// For an invader the room is the normal limit plus the reinforcement places, 3 + 1 = 4 here, and
// an army must bring units besides its commander.
TEST_F(MapaConquistaTest, AnInvaderEntersWithUnitsAndOneArmyOverTheLimitAsReinforcement)
{
    ASSERT_TRUE(m_bReglas);
    const TReglasCapacidadProvincia& capacidad = m_Reglas.GetReglasGenerales().reglasCapacidadProvincia;
    // The loop below runs exactly four times, so the two limits are fixed here: another sample
    // value would make the test fail at this point with a clear cause.
    ASSERT_EQ(capacidad.uMaxEjercitos, 3u);
    ASSERT_EQ(capacidad.uMaxEjercitosRefuerzo, 1u);
    m_Relaciones.m_Guerra[{m_uFrancia, m_uAustria}] = true;
    CProvincia& bohemia = *m_Servicio.BuscarProvincia(Provincia("BOHEMIA"));
    // A commander alone brings no units.
    const uint32_t uMando = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "FRANCIA"),
                                                            Provincia("ILE_DE_FRANCE"), m_uFrancia);
    // Built from the general's battalion alone, unlike the armies from Ejercito, which have
    // infantry too. It is refused while Bohemia is still empty of French armies, so lack of room
    // is not the reason.
    const uint32_t uVacio = m_pMilitar->CrearEjercito(m_uFrancia, StrHandle("VACIO"), uMando,
                                                      Provincia("ILE_DE_FRANCE"), TVector3{});
    ASSERT_NE(uVacio, 0u);
    EXPECT_FALSE(bohemia.PuedeEntrarAgrupacion(uVacio));
    // Armies 0 to 2 fill the limit and army 3 takes the reinforcement place. Each is asked about
    // while it still stands in Provence, since the question concerns a group that wants to come
    // in.
    for (uint32_t i = 0; i < 4; ++i)
    {
        const uint32_t uID = Ejercito(m_uFrancia, "PROVENZA");
        ASSERT_NE(uID, 0u);
        ASSERT_TRUE(bohemia.PuedeEntrarAgrupacion(uID)) << "army " << i;
        // The army is taken out of one province before it is placed in the other, so it never
        // stands in two lists at once. This goes round the map service, so no move is recorded.
        m_Servicio.BuscarProvincia(Provincia("PROVENZA"))->QuitarAgrupacion(uID);
        ASSERT_TRUE(bohemia.ColocarAgrupacion(uID, TVector3{}, 0, false));
    }
    EXPECT_FALSE(bohemia.PuedeEntrarAgrupacion(Ejercito(m_uFrancia, "BRETANYA")))
        << "limit and reinforcement used";
    // The holder's own armies keep to the limit alone.
    EXPECT_TRUE(bohemia.PuedeEntrarAgrupacion(Ejercito(m_uAustria, "BAJA_AUSTRIA")));
}

// During a turn the provinces' lists and the army's record differ on purpose: the group already
// stands in the new province while its record keeps the old one. The recorded move joins the two,
// and either DeshacerMovimiento or CompletarMovimientos settles it.
TEST_F(MapaConquistaTest, AMoveIsCheckedRecordedCompletedAtTheTurnsEndAndUndone)
{
    const uint32_t uIle = Provincia("ILE_DE_FRANCE");
    const uint32_t uBretanya = Provincia("BRETANYA");
    const uint32_t uID = Ejercito(m_uFrancia, "ILE_DE_FRANCE");
    ASSERT_NE(uID, 0u);
    CProvincia* pIle = m_Servicio.BuscarProvincia(uIle);
    CProvincia* pBretanya = m_Servicio.BuscarProvincia(uBretanya);
    EXPECT_FALSE(m_Servicio.PuedeMoverAgrupacion(uID, 0, pIle, pIle, false, false)) << "staying is no move";
    // Into a protector's land only with its passage permit.
    m_Relaciones.m_Mutua[{m_uFrancia, m_uAustria}] = true;
    CProvincia* pBohemia = m_Servicio.BuscarProvincia(Provincia("BOHEMIA"));
    // Protection alone is refused; the permit set on the next line is what opens the land. The two
    // agreements are separate even though protection decides the group's category once it is
    // inside.
    EXPECT_FALSE(m_Servicio.PuedeMoverAgrupacion(uID, 0, pIle, pBohemia, false, false));
    m_Relaciones.m_Paso[{m_uFrancia, m_uAustria}] = true;
    EXPECT_TRUE(m_Servicio.PuedeMoverAgrupacion(uID, 0, pIle, pBohemia, false, false));

    // The second argument is the fleet that brings the army; 0 means it comes by land.
    ASSERT_TRUE(m_Servicio.MoverAgrupacion(uID, 0, uIle, uBretanya, TVector3{}, false, false));
    const TMovAgrupacionTurnInfo* pMov = m_Estado.GetDatosMapa().GetMovAgrupacion(uID);
    ASSERT_NE(pMov, nullptr);
    EXPECT_EQ(pMov->uIDProvOrigen, uIle);
    EXPECT_EQ(pMov->uIDProvDeseada, uBretanya);
    EXPECT_TRUE(pBretanya->HayAgrupacion(uID));
    EXPECT_FALSE(pIle->HayAgrupacion(uID));
    EXPECT_EQ(m_Estado.GetEjercito(uID)->actProv.uIDProvincia, uIle) << "the record moves at the turn's end";

    // Undone, it stands where it started with no move left.
    ASSERT_TRUE(m_Servicio.DeshacerMovimiento(uID, false));
    // Undoing removes the recorded move and not just its effect, so pMov must not be read after
    // this, and a second undo has nothing to work on and returns false.
    EXPECT_TRUE(pIle->HayAgrupacion(uID));
    EXPECT_EQ(m_Estado.GetDatosMapa().GetMovAgrupacion(uID), nullptr);
    EXPECT_FALSE(m_Servicio.DeshacerMovimiento(uID, false));

    // Moved again, the turn's end takes the record there and empties the moves.
    ASSERT_TRUE(m_Servicio.MoverAgrupacion(uID, 0, uIle, uBretanya, TVector3{}, false, false));
    // Completes the moves of one player. The record takes the new province, the previous one is
    // kept in prevProv, and the list of moves ends empty because France's was the only one.
    m_Servicio.CompletarMovimientos(m_uFrancia);
    EXPECT_EQ(m_Estado.GetEjercito(uID)->actProv.uIDProvincia, uBretanya);
    EXPECT_EQ(m_Estado.GetEjercito(uID)->prevProv.uIDProvincia, uIle);
    EXPECT_EQ(m_Estado.GetDatosMapa().FirstMovAgrupacion(), nullptr);

    // A first invasion's move holds the group for the turn.
    ASSERT_TRUE(m_Servicio.MoverAgrupacion(uID, 0, uBretanya, uIle, TVector3{}, true, false));
    // The sixth argument of the move just made was true, marking an invasion. Earlier moves could
    // be undone and repeated; this one is refused both when asked and when tried, and the recorded
    // move still points to its own destination.
    EXPECT_FALSE(m_Servicio.PuedeMoverAgrupacion(uID, 0, pIle, pBretanya, false, false));
    EXPECT_FALSE(m_Servicio.MoverAgrupacion(uID, 0, uIle, uBretanya, TVector3{}, false, false));
    EXPECT_EQ(m_Estado.GetDatosMapa().GetMovAgrupacion(uID)->uIDProvDeseada, uIle)
        << "a refused move records nothing";
}

TEST_F(MapaConquistaTest, WhilePlayersHoldTheObligatoryPeaceOnlyTheyMayMoveIntoOthersLand)
{
    ReglasCompletas();
    const uint32_t uFrances = Ejercito(m_uFrancia, "ILE_DE_FRANCE");
    const uint32_t uAustriaco = Ejercito(m_uAustria, "BOHEMIA");
    ASSERT_NE(uFrances, 0u);
    ASSERT_NE(uAustriaco, 0u);
    const uint32_t uBohemia = Provincia("BOHEMIA");
    const uint32_t uIle = Provincia("ILE_DE_FRANCE");
    const uint32_t uCanal = Provincia("CANAL_DE_LA_MANCHA");
    CStageQuest quest;
    quest.m_uIDQuest = 1;
    quest.m_bGanado = true;
    quest.m_Recompensas.flagsAcciones.bPazObligatoria = true;
    // The rows vary who holds the peace, who moves and where to. With Austria holding it, the
    // French army is kept out of Bohemia, while Austria may enter France, and France may still
    // move in its own land and at sea. With France as holder, its army may enter Bohemia.
    struct
    {
        uint32_t uPacifico; ///< the player holding the reward; 0 none
        uint32_t uGrupo, uProvincia;
        bool bPermitido;
    } const casos[] = {
        {0, uFrances, uBohemia, true},        {m_uAustria, uFrances, uBohemia, false},
        {m_uAustria, uAustriaco, uIle, true}, {m_uFrancia, uFrances, uBohemia, true},
        {m_uAustria, uFrances, uIle, true},   {m_uAustria, uFrances, uCanal, true},
    };
    for (const auto& c : casos)
    {
        // Emptied for each row, so that one quest at most is in force and the row with 0 is judged
        // with none.
        m_Quests.m_Quests.clear();
        if (c.uPacifico != 0)
        {
            quest.m_uIDJugador = c.uPacifico;
            m_Quests.m_Quests.push_back(quest);
        }
        EXPECT_EQ(m_Servicio.PermisoMovimiento(c.uGrupo, 0, c.uProvincia), c.bPermitido)
            << c.uPacifico << " " << c.uGrupo << " " << c.uProvincia;
    }
    // A reward no longer held restricts no one.
    quest.m_uIDJugador = m_uAustria;
    // The quest still counts as won and still carries the reward; the active flag alone is off,
    // and that is enough to lift the ban.
    quest.m_bActivo = false;
    m_Quests.m_Quests = {quest};
    EXPECT_TRUE(m_Servicio.PermisoMovimiento(uFrances, 0, uBohemia));
}

TEST_F(MapaConquistaTest, AnArmyBoardsOneFleetWithItsMoveRecordedAndLandsOnlyWhereItEmbarked)
{
    // The creator must be registered before the fleets are made, because a fleet's class is chosen
    // at its creation. Fleets made earlier would keep the class without holds.
    CObjectFactory::RegisterCreator("FLOTA_MAPA_GESTION", &CreateProcOf<CFlotaConBodegas>);
    const uint32_t uCanal = Provincia("CANAL_DE_LA_MANCHA");
    const uint32_t uBretanya = Provincia("BRETANYA");
    // The rest depends on this pairing: an army boards from, and lands on, the one land province
    // the sea has as its coast.
    ASSERT_EQ(m_Servicio.GetIDProvinciaCosteraDe(uCanal), uBretanya);
    const uint32_t uFlota = m_pMilitar->CrearFlotaConBarcos(m_uFrancia, {StrHandle("FRAGATA")}, uCanal);
    const uint32_t uOtra = m_pMilitar->CrearFlotaConBarcos(m_uFrancia, {StrHandle("FRAGATA")}, uCanal);
    const uint32_t uEjercito = Ejercito(m_uFrancia, "BRETANYA");
    const uint32_t uEnTierra = Ejercito(m_uFrancia, "BRETANYA");
    ASSERT_NE(uFlota, 0u);
    ASSERT_NE(uOtra, 0u);
    ASSERT_NE(uEnTierra, 0u);
    // Copied by value before boarding, so the starting position in the recorded move can be
    // compared with what it was and not with what it has become.
    const TVector3 vAntes = m_Estado.GetEjercito(uEjercito)->actProv.vecPos;

    ASSERT_TRUE(m_Servicio.EmbarcarEjercito(uEjercito, uFlota));
    const uint32_t uBarco = m_pMilitar->GetFlota(uFlota)->GetIDBarcoConEjercito(uEjercito);
    EXPECT_NE(uBarco, 0u);
    // Boarding leaves a move like a march does, with the fleet as destination group besides the
    // sea as destination province. The army is recorded as kind 0 and the fleet as kind 1.
    const TMovAgrupacionTurnInfo* pMov = m_Estado.GetDatosMapa().GetMovAgrupacion(uEjercito);
    ASSERT_NE(pMov, nullptr);
    EXPECT_EQ(pMov->tipo, 0);
    EXPECT_EQ(pMov->uIDAgrupacionDest, uFlota);
    EXPECT_EQ(pMov->tipoAgrupDest, 1);
    EXPECT_EQ(pMov->uIDProvOrigen, uBretanya);
    EXPECT_EQ(pMov->uIDProvDeseada, uCanal);
    EXPECT_EQ(pMov->vecPosOrigen.x, vAntes.x);
    EXPECT_EQ(pMov->vecPosOrigen.z, vAntes.z);
    // Bound for one fleet, it boards no other; nor this one again.
    EXPECT_FALSE(m_Servicio.EmbarcarEjercito(uEjercito, uOtra));
    EXPECT_FALSE(m_Servicio.EmbarcarEjercito(uEjercito, uFlota));
    EXPECT_FALSE(m_Servicio.EmbarcarEjercito(uEjercito, 999));
    // The other fleet's frigate is empty and its PuedeEmbarcar would accept, as it looks at its
    // own ships alone. The refusal therefore comes from the map service, and nothing may have been
    // written in that ship.
    EXPECT_EQ(m_pMilitar->GetFlota(uOtra)->GetIDBarcoConEjercito(uEjercito), 0u);

    // The first row is the valid landing and each of the others breaks one condition of it: the
    // destination, the army, the fleet or the ship. The question changes nothing, so all rows can
    // be asked in turn while the army is aboard.
    struct
    {
        uint32_t uFlota, uBarco, uEjercito;
        const char* pszDestino;
        bool bPuede;
    } const casos[] = {
        {uFlota, uBarco, uEjercito, "BRETANYA", true},
        {uFlota, uBarco, uEjercito, "ILE_DE_FRANCE", false},      // not the sea's coast
        {uFlota, uBarco, uEjercito, "CANAL_DE_LA_MANCHA", false}, // the sea itself
        {uFlota, uBarco, uEnTierra, "BRETANYA", false},           // not aboard
        {uOtra, uBarco, uEjercito, "BRETANYA", false},            // another fleet's ship
        {uFlota, 0, uEjercito, "BRETANYA", false},
        {999, uBarco, uEjercito, "BRETANYA", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(m_Servicio.PuedeDesembarcar(c.uFlota, c.uBarco, c.uEjercito, Provincia(c.pszDestino)),
                  c.bPuede)
            << c.uFlota << " " << c.uBarco << " " << c.uEjercito << " " << c.pszDestino;

    // Landed back where it embarked this turn, it stands there with no move left, off the ship.
    EXPECT_FALSE(
        m_Servicio.DesembarcarEjercito(uFlota, uBarco, uEjercito, Provincia("ILE_DE_FRANCE"), false));
    // A landing refused must leave the army in the same ship; otherwise it would be neither at sea
    // nor on land.
    EXPECT_EQ(m_pMilitar->GetFlota(uFlota)->GetIDBarcoConEjercito(uEjercito), uBarco) << "a refused landing";
    ASSERT_TRUE(m_Servicio.DesembarcarEjercito(uFlota, uBarco, uEjercito, uBretanya, false));
    EXPECT_EQ(m_pMilitar->GetFlota(uFlota)->GetIDBarcoConEjercito(uEjercito), 0u);
    // Landing where it set out from cancels the boarding, so the move disappears instead of being
    // turned into one from Brittany to Brittany.
    EXPECT_EQ(m_Estado.GetDatosMapa().GetMovAgrupacion(uEjercito), nullptr);
    EXPECT_TRUE(m_Servicio.BuscarProvincia(uBretanya)->HayAgrupacion(uEjercito));
}

// The ordinary case of a liberation, for a province without a capital. As with a fallen capital,
// nothing happens while an army of the invader stands there; when it is gone the next check gives
// the province back.
TEST_F(MapaConquistaTest, AnInvadedProvinceLeftByItsHolderIsFreedToItsOwnCountry)
{
    m_Relaciones.m_Guerra[{m_uFrancia, m_uAustria}] = true;
    const uint32_t uBohemia = Provincia("BOHEMIA");
    const uint32_t uFrances = Ejercito(m_uFrancia, "BOHEMIA");
    m_Servicio.ConquistarProvincia(m_uFrancia, uBohemia, false);
    ASSERT_EQ(Prov("BOHEMIA").uIDActPais, Pais("FRANCIA"));
    m_Servicio.ComprobarLiberaciones(m_uFrancia);
    EXPECT_EQ(Prov("BOHEMIA").uIDActPais, Pais("FRANCIA")) << "its army holds it";

    m_pMilitar->EliminarEjercito(uFrances, false);
    m_Servicio.ComprobarLiberaciones(m_uFrancia);
    EXPECT_EQ(Prov("BOHEMIA").uIDActPais, Pais("AUSTRIA"));
    // Both sides of the entry made at the conquest are removed: France's invaded list and
    // Austria's lost set.
    EXPECT_FALSE(Invadida(PaisReg("FRANCIA"), uBohemia));
    EXPECT_FALSE(PaisReg("AUSTRIA").setProvPerdidas.Contains(uBohemia));
}

TEST_F(MapaConquistaTest, ACededProvinceJoinsTheReceiversCountryAtPeace)
{
    m_Relaciones.m_Paz[{m_uFrancia, m_uAustria}] = true;
    const uint32_t uBohemia = Provincia("BOHEMIA");
    m_Servicio.CederProvincia(m_uFrancia, uBohemia, false);
    // All three countries of the province change together: home, current and imperial. That is
    // what makes a ceded province part of France rather than an invaded one, and why it goes into
    // the added set and not the invaded list.
    EXPECT_EQ(Prov("BOHEMIA").uIDInitPais, Pais("FRANCIA"));
    EXPECT_EQ(Prov("BOHEMIA").uIDActPais, Pais("FRANCIA"));
    EXPECT_EQ(Prov("BOHEMIA").uIDPaisImperial, Pais("FRANCIA"));
    EXPECT_TRUE(PaisReg("FRANCIA").setProvAmpliadas.Contains(uBohemia));
    EXPECT_TRUE(PaisReg("AUSTRIA").setProvPerdidas.Contains(uBohemia));
    EXPECT_EQ(m_Servicio.BuscarProvincia(uBohemia)->GetIDJugador(), m_uFrancia);
}

// Without the technologies the capture methods still remove the enemy's units but return 0 and
// send nothing. Each unit is therefore checked twice, by the number returned and by its missing
// record.
TEST_F(MapaConquistaTest, WithoutTheTechnologiesCapturedShipsAndArtilleryAreDestroyedUntold)
{
    CJugador* pFrancia = m_pJugadores->GetJugadorMutable(m_uFrancia);
    ASSERT_NE(pFrancia, nullptr);
    ASSERT_FALSE(m_Reglas.TieneCaballeriaBasica(m_uFrancia));
    const uint32_t uBarco =
        m_Estado.AddBarco(m_uAustria, m_Sample.Barco("FRAGATA", "FRANCIA"), Provincia("CANAL_DE_LA_MANCHA"));
    const uint32_t uCanon = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("ARTILLERIA", "AUSTRIA"),
                                                            Provincia("BOHEMIA"), m_uAustria);
    const uint32_t uInfante = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "AUSTRIA"),
                                                              Provincia("BOHEMIA"), m_uAustria);
    ASSERT_NE(uBarco, 0u);
    ASSERT_NE(uCanon, 0u);
    // The return value is the number of ships kept, not of ships handed in; for battalions it is
    // the number of men taken prisoner.
    EXPECT_EQ(pFrancia->CapturarBarcos(CIdSet{uBarco}), 0u);
    EXPECT_EQ(m_Estado.GetBarco(uBarco), nullptr);
    EXPECT_EQ(pFrancia->CapturarBatallon(uCanon), 0u);
    EXPECT_EQ(m_Estado.GetBatallon(uCanon), nullptr);
    EXPECT_EQ(pFrancia->CapturarBatallon(uInfante), 0u) << "no prisoners without the technology";
    EXPECT_EQ(m_Estado.GetBatallon(uInfante), nullptr);
    EXPECT_TRUE(Record(m_uFrancia).carceles.empty());
    EXPECT_TRUE(m_pJugadores->m_Avisos.empty()) << "a player that may not capture is not told";
    // Prisoners exiled come partly back to their owner's population; none for no prisoners.
    EXPECT_EQ(pFrancia->DesterrarPrisioneros(m_uAustria, 0), 0u);
    const int32_t iPoblacion = Record(m_uAustria).riquezas.iPoblacion;
    const float fRegreso = m_Reglas.GetReglasResBatalla()
                               .capturasPorHuida.tratamientoPrisioneros.fPorcentajeRegresoUnidadesDesterradas;
    // The share is reckoned from the number passed in, as France's prisons are empty at this
    // point.
    const uint32_t uVuelven = pFrancia->DesterrarPrisioneros(m_uAustria, 100);
    // The cast cuts off the fraction, so people are never rounded up. A share of 0.255 would give
    // 25.5 and bring back 25, and the owner's population grows by that same whole number.
    EXPECT_EQ(uVuelven, static_cast<uint32_t>(100.0f * fRegreso));
    EXPECT_EQ(Record(m_uAustria).riquezas.iPoblacion, iPoblacion + static_cast<int32_t>(uVuelven));
}

// Shows the two outcomes of one method. CapturarBatallon keeps a gun as a unit that changes owner
// and province, and returns 0; infantry is turned into a number of prisoners, which it returns
// while the battalion's record goes.
TEST_F(MapaConquistaTest, WithTheTechnologiesArtilleryJoinsTheNearestBarracksAndMenAreKeptAsPrisoners)
{
    ReglasCompletas();
    Investigar(m_uFrancia, "CABALLERIA_BASICA");
    Investigar(m_uFrancia, "CONSTRUCCION_ARTILLERIA");
    CJugador* pFrancia = m_pJugadores->GetJugadorMutable(m_uFrancia);
    ASSERT_NE(pFrancia, nullptr);
    ASSERT_TRUE(m_pReglas->TieneConstruccionArtilleria(m_uFrancia));
    const uint32_t uIle = Provincia("ILE_DE_FRANCE");
    CProvincia& ile = *m_Servicio.BuscarProvincia(uIle);
    const uint32_t uBretanya = Provincia("BRETANYA");
    const uint32_t uCanon =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("ARTILLERIA", "AUSTRIA"), uBretanya, m_uAustria);
    const uint32_t uInfante =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "AUSTRIA"), uIle, m_uAustria);
    ASSERT_NE(uCanon, 0u);
    ASSERT_NE(uInfante, 0u);
    // Read beforehand because the capture deletes the battalion, and the expected number could not
    // be found afterwards.
    const uint32_t uHombres = m_Estado.GetBatallon(uInfante)->Atributos.m_uUnidades;

    // The gun taken in Brittany joins the barracks of France's capital, and France is told where.
    EXPECT_EQ(pFrancia->CapturarBatallon(uCanon), 0u) << "guns are no prisoners";
    ASSERT_NE(m_Estado.GetBatallon(uCanon), nullptr);
    EXPECT_EQ(m_Estado.GetBatallon(uCanon)->uIDJugador, m_uFrancia);
    // The gun must leave one province's set and enter the other's; both are checked, since a unit
    // listed in two provinces would be counted twice.
    EXPECT_TRUE(Prov("ILE_DE_FRANCE").efectivoMilitar.setElementos.Contains(uCanon));
    EXPECT_FALSE(Prov("BRETANYA").efectivoMilitar.setElementos.Contains(uCanon));
    EsperarAvisoCaptura("NG_CAPTURA_ARTILLERIA", ile.GetIdxIDDef());

    // The infantry's men go to France's prison for Austria; the battalion is gone.
    EXPECT_EQ(pFrancia->CapturarBatallon(uInfante), uHombres);
    EXPECT_EQ(m_Estado.GetBatallon(uInfante), nullptr);
    // The prison keeps one entry here, naming the player the men belonged to along with their
    // number, so that they can later be dealt with by owner.
    ASSERT_EQ(Record(m_uFrancia).carceles.size(), 1u);
    EXPECT_EQ(Record(m_uFrancia).carceles.front().uIDJugador, m_uAustria);
    EXPECT_EQ(Record(m_uFrancia).carceles.front().uNumPrisioneros, uHombres);
}

TEST_F(MapaConquistaTest, WithTheTechnologyACapturedShipIsMooredInTheFirstOwnPortOutFromTheBattle)
{
    ReglasCompletas();
    Investigar(m_uFrancia, "CABALLERIA_BASICA");
    // Registered before the building is made, as the factory picks the class at creation. The port
    // made below then always reports free places.
    CObjectFactory::RegisterCreator("EDIFICIO_PUERTO", &CreateProcOf<CPuertoConPlazas>);
    CProvinciaTerrestre& bretanya = *Terrestre("BRETANYA");
    const uint32_t uPuerto =
        bretanya.NuevoEdificio(m_uFrancia, Idx("ASTILLERO", DEFCTX_CONSTRUCCIONES));
    auto* pPuerto = dynamic_cast<CEdificioPuerto*>(m_Servicio.GetEdificio(uPuerto));
    ASSERT_NE(pPuerto, nullptr);
    // A newly made building is marked usable by hand, so the port can receive ships without
    // waiting for it to be built.
    pPuerto->SetUsable(true);
    const uint32_t uCanal = Provincia("CANAL_DE_LA_MANCHA");
    ASSERT_EQ(pPuerto->GetIDProvinciaMaritima(), uCanal);
    // Taken in the Baltic, whose neighbouring seas' ports are England's and then Brittany's.
    const uint32_t uBarco =
        m_Estado.AddBarco(m_uAustria, m_Sample.Barco("FRAGATA", "FRANCIA"), Provincia("MAR_BALTICO"));
    ASSERT_NE(uBarco, 0u);
    CJugador* pFrancia = m_pJugadores->GetJugadorMutable(m_uFrancia);
    ASSERT_NE(pFrancia, nullptr);

    // The enemy's ship becomes France's, moored in the Channel, and France is told which port took it.
    EXPECT_EQ(pFrancia->CapturarBarcos(CIdSet{uBarco}), 1u);
    ASSERT_NE(m_Estado.GetBarco(uBarco), nullptr);
    EXPECT_EQ(m_Estado.GetBarco(uBarco)->uIDJugador, m_uFrancia);
    EXPECT_TRUE(Prov("CANAL_DE_LA_MANCHA").efectivoMilitar.setElementos.Contains(uBarco));
    EXPECT_FALSE(Prov("MAR_BALTICO").efectivoMilitar.setElementos.Contains(uBarco));
    // The notice names the land province with the port, Brittany, and not the sea where the ship
    // is moored.
    EsperarAvisoCaptura("NG_CAPTURA_BARCO", bretanya.GetIdxIDDef());
}

TEST_F(MapaConquistaTest, CapturedShipsTakeTheRoomLeftInOrderOfValueAndTheRestAreLost)
{
    ReglasCompletas();
    Investigar(m_uFrancia, "CABALLERIA_BASICA");
    // This port offers a place while its sea is empty, so the first ship moored in the Channel
    // closes it to the other two.
    CObjectFactory::RegisterCreator("EDIFICIO_PUERTO", &CreateProcOf<CPuertoDeUnaPlaza>);
    const uint32_t uPuerto =
        Terrestre("BRETANYA")->NuevoEdificio(m_uFrancia, Idx("ASTILLERO", DEFCTX_CONSTRUCCIONES));
    m_Servicio.GetEdificio(uPuerto)->SetUsable(true);
    // The military service ranks by the conflicts' values: the least, the most and a middling ship.
    CConflictosValores conflictos;
    // SetUp started the military service without an evaluator. It is shut down and started again
    // with this one, because the evaluator is handed over in Init.
    m_pMilitar->Shutdown();
    ASSERT_TRUE(m_pMilitar->Init(m_pRaiz, &conflictos, nullptr));
    std::vector<uint32_t> barcos;
    // The most valuable ship is neither the first nor the last, so neither order of creation would
    // save it by chance. Ranked by value they go 5, 3, 1: the 5 takes the single place, and then
    // the port has 0 left for the others.
    for (const float fValor : {1.0f, 5.0f, 3.0f})
    {
        barcos.push_back(
            m_Estado.AddBarco(m_uAustria, m_Sample.Barco("FRAGATA", "FRANCIA"), Provincia("MAR_BALTICO")));
        conflictos.m_Valores[barcos.back()] = fValor;
    }

    EXPECT_EQ(
        m_pJugadores->GetJugadorMutable(m_uFrancia)->CapturarBarcos(CIdSet{barcos[0], barcos[1], barcos[2]}),
        1u);
    ASSERT_NE(m_Estado.GetBarco(barcos[1]), nullptr);
    EXPECT_EQ(m_Estado.GetBarco(barcos[1])->uIDJugador, m_uFrancia);
    EXPECT_TRUE(Prov("CANAL_DE_LA_MANCHA").efectivoMilitar.setElementos.Contains(barcos[1]));
    EXPECT_EQ(m_Estado.GetBarco(barcos[0]), nullptr);
    EXPECT_EQ(m_Estado.GetBarco(barcos[2]), nullptr);
    // The evaluator is a local object that dies with this test, while the service belongs to the
    // fixture and lives on into TearDown. Shutting it down here keeps the service from holding on
    // to an object that is gone.
    m_pMilitar->Shutdown();
}

TEST_F(MapaConquistaTest, GroupsAreRankedByArrivalAmongTheirOwnersOrAll)
{
    m_Relaciones.m_Guerra[{m_uFrancia, m_uAustria}] = true;
    const uint32_t uA1 = Ejercito(m_uAustria, "BOHEMIA");
    const uint32_t uF1 = Ejercito(m_uFrancia, "BOHEMIA");
    const uint32_t uA2 = Ejercito(m_uAustria, "BOHEMIA");
    ASSERT_NE(uA2, 0u);
    const CProvincia& bohemia = *m_Servicio.BuscarProvincia(Provincia("BOHEMIA"));
    // A player of 0 ranks among all groups, another value among that player's alone. Arrivals were
    // Austria, France, Austria, so the last army is third of all but second of Austria's, and
    // France's is second of all but first of its own. A group not present gets 0, as ranks begin
    // at 1.
    struct
    {
        uint32_t uGrupo, uJugador, uRango;
    } const casos[] = {{uA1, 0, 1},          {uF1, 0, 2},          {uA2, 0, 3},
                       {uA2, m_uAustria, 2}, {uF1, m_uFrancia, 1}, {0, 0, 0}};
    for (const auto& c : casos)
        EXPECT_EQ(bohemia.GetPosicionEnOrden(c.uGrupo, c.uJugador), c.uRango)
            << c.uGrupo << " " << c.uJugador;
    CKeyedPoolList todos(true);
    bohemia.GetTodasAgrupaciones(todos);
    std::vector<uint32_t> orden;
    // This order is the reverse of the ranks above: GetPosicionEnOrden counts from the earliest
    // arrival, while OrdenarPorLlegada puts the latest first.
    bohemia.OrdenarPorLlegada(todos, orden);
    EXPECT_EQ(orden, (std::vector<uint32_t>{uA2, uF1, uA1})) << "the latest arrival first";
    CKeyedPoolList enGuerra(true);
    // The return value tells whether anyone was found. State 0 is asked for war and finds France;
    // state 2 is asked for peace and finds nobody, so the same call returns false.
    EXPECT_TRUE(bohemia.GetJugadoresEnEstadoCon(m_uAustria, 0, enGuerra));
    EXPECT_TRUE(enGuerra.Contains(m_uFrancia));
    EXPECT_FALSE(enGuerra.Contains(m_uAustria)) << "the player itself is left out";
    CKeyedPoolList enPaz(true);
    EXPECT_FALSE(bohemia.GetJugadoresEnEstadoCon(m_uAustria, 2, enPaz));
}

TEST_F(MapaConquistaTest, ArmiesAtPeaceWithTheConquerorAreLetThroughAndOthersAreNot)
{
    m_Relaciones.m_Guerra[{m_uFrancia, m_uAustria}] = true;
    m_Relaciones.m_Paz[{m_uFrancia, m_uPrusia}] = true;
    const uint32_t uBohemia = Provincia("BOHEMIA");
    ASSERT_NE(Ejercito(m_uFrancia, "BOHEMIA"), 0u);
    const uint32_t uPrusiano = Ejercito(m_uPrusia, "BOHEMIA");
    ASSERT_NE(uPrusiano, 0u);
    // The conquest deals with three kinds of groups: the winner's own stay, those of the old
    // holder are destroyed, and those at peace with the winner stay and are told they may pass.
    m_Servicio.ConquistarProvincia(m_uFrancia, uBohemia, false);
    // Prussia, at peace with France and without its permit, is told it may leave; France is not.
    const std::string sAviso = "NG_PPASOLIBERACIONPROV " + Jug(m_uPrusia) + " " + Jug(m_uFrancia) + " " +
                               std::to_string(uBohemia) + " " + std::to_string(Pais("FRANCIA"));
    EXPECT_TRUE(m_pJugadores->Hay(sAviso));
    EXPECT_FALSE(m_pJugadores->Hay("NG_PPASOLIBERACIONPROV " + Jug(m_uFrancia)));
    EXPECT_NE(m_Estado.GetEjercito(uPrusiano), nullptr);
    // Holding a permit already, nobody is told again.
    m_pJugadores->m_Avisos.clear();
    // Prussia comes first in the pair because it is the one allowed to pass, and France second as
    // the new holder.
    m_Relaciones.m_Paso[{m_uPrusia, m_uFrancia}] = true;
    CKeyedPoolList grupos(true);
    m_Servicio.BuscarProvincia(uBohemia)->GetTodasAgrupaciones(grupos);
    // Called directly with every group in the province, France's own included, so the empty list
    // shows that neither the permit's holder nor the conqueror is told.
    m_Servicio.ConcederPermisosLiberacion(m_uFrancia, uBohemia, grupos);
    EXPECT_TRUE(m_pJugadores->m_Avisos.empty());
}
} // namespace

TEST_F(MapaConquistaTest, AProvinceHoldsOutByItsOwnUnitsOrdersItsGroupsAndTakesInWithdrawingArmiesOnLand)
{
    const uint32_t uBohemia = Provincia("BOHEMIA");
    CProvincia& bohemia = *m_Servicio.BuscarProvincia(uBohemia);
    // The sample's garrison is cleared first, so that what HayFuerzas finds afterwards is just
    // what the test adds.
    m_Estado.GetDatosMapa().GetProvincia(uBohemia)->efectivoMilitar.setElementos.Clear();
    // The winner's armies standing in the province do not hold it back, nor does a commander alone.
    const uint32_t uPrimero = Ejercito(m_uFrancia, "BOHEMIA");
    const uint32_t uSegundo = Ejercito(m_uFrancia, "BOHEMIA");
    ASSERT_TRUE(bohemia.HayAgrupacion(uPrimero) && bohemia.HayAgrupacion(uSegundo));
    // HayFuerzas looks at the units in the province's own set, not at the armies standing there,
    // and a general does not count. It becomes true with the infantry battalion, although two
    // armies were present all along.
    EXPECT_FALSE(bohemia.HayFuerzas());
    m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "AUSTRIA"), uBohemia, m_uAustria);
    EXPECT_FALSE(bohemia.HayFuerzas());
    m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "AUSTRIA"), uBohemia, m_uAustria);
    EXPECT_TRUE(bohemia.HayFuerzas());

    // The province's order first, then what it does not list.
    CIdSet grupos;
    // Given in an order that matches neither the arrivals nor the expected result, and with 999 as
    // a group the province does not know. Known groups come out earliest first and the unknown one
    // is kept at the end, not dropped.
    for (uint32_t uID : {999u, uSegundo, uPrimero})
        grupos.Insert(uID);
    std::vector<uint32_t> orden;
    bohemia.OrdenarAgrupaciones(grupos, orden);
    EXPECT_EQ(orden, (std::vector<uint32_t>{uPrimero, uSegundo, 999u}));

    // A beaten army withdraws into a land province, never to sea; a refusal moves nothing.
    CProvincia& mar = *m_Servicio.BuscarProvincia(Provincia("CANAL_DE_LA_MANCHA"));
    EXPECT_FALSE(mar.AcogerRetirada(uPrimero, m_uFrancia, m_uAustria));
    EXPECT_TRUE(bohemia.HayAgrupacion(uPrimero));
    CProvincia& misnia = *m_Servicio.BuscarProvincia(Provincia("MISNIA"));
    // A retreat takes effect at once: both provinces' lists and the army's record change in this
    // call, with no wait for the turn's end as in MoverAgrupacion.
    ASSERT_TRUE(misnia.AcogerRetirada(uPrimero, m_uFrancia, m_uAustria));
    EXPECT_FALSE(bohemia.HayAgrupacion(uPrimero));
    EXPECT_TRUE(misnia.HayAgrupacion(uPrimero));
    EXPECT_EQ(m_Estado.GetEjercito(uPrimero)->actProv.uIDProvincia, Provincia("MISNIA"));

    // The conflicts' world asks the province, and a returning reinforcement's record follows it too.
    CMundoConflictos mundo(&m_Estado, &m_Servicio, m_pMilitar.get(), m_pJugadores.get());
    EXPECT_TRUE(mundo.HayFuerzas(uBohemia));
    // AceptaRetirada merely asks, so the army is still in Bohemia for the next call to take it
    // from there.
    EXPECT_FALSE(mundo.AceptaRetirada(Provincia("CANAL_DE_LA_MANCHA"), uSegundo, m_uFrancia, m_uAustria));
    mundo.DevolverAgrupacion(uSegundo, uBohemia, Provincia("MISNIA"));
    EXPECT_TRUE(misnia.HayAgrupacion(uSegundo));
    EXPECT_FALSE(bohemia.HayAgrupacion(uSegundo));
    EXPECT_EQ(m_Estado.GetEjercito(uSegundo)->actProv.uIDProvincia, Provincia("MISNIA"));
}

// The mirror of the army's case: a fleet may not fall back on land. AceptaRetirada gives the
// answer and AcogerRetirada carries it out, and the two must agree for the same province and
// group.
TEST_F(MapaConquistaTest, ABeatenFleetWithdrawsOnlyIntoASea)
{
    CObjectFactory::RegisterCreator("FLOTA_MAPA_GESTION", &CreateProcOf<CFlotaConBodegas>);
    const uint32_t uCanal = Provincia("CANAL_DE_LA_MANCHA");
    const uint32_t uFlota = m_pMilitar->CrearFlotaConBarcos(m_uFrancia, {StrHandle("FRAGATA")}, uCanal);
    ASSERT_NE(uFlota, 0u);
    CMundoConflictos mundo(&m_Estado, &m_Servicio, m_pMilitar.get(), m_pJugadores.get());
    EXPECT_FALSE(mundo.AceptaRetirada(Provincia("BRETANYA"), uFlota, m_uFrancia, m_uAustria));
    EXPECT_FALSE(
        m_Servicio.BuscarProvincia(Provincia("BRETANYA"))->AcogerRetirada(uFlota, m_uFrancia, m_uAustria));
    // After two refusals the fleet's record still names the Channel, so neither the question nor
    // the failed attempt has moved it.
    EXPECT_EQ(m_Estado.GetFlota(uFlota)->actProv.uIDProvincia, uCanal);
    EXPECT_TRUE(mundo.AceptaRetirada(Provincia("MAR_DEL_NORTE"), uFlota, m_uFrancia, m_uAustria));
    ASSERT_TRUE(mundo.AcogerRetirada(Provincia("MAR_DEL_NORTE"), uFlota, m_uFrancia, m_uAustria));
    EXPECT_EQ(m_Estado.GetFlota(uFlota)->actProv.uIDProvincia, Provincia("MAR_DEL_NORTE"));
}
