// Whether a battalion may be healed in a province and where it stands, whether a province is open to a
// player, the effects that need a technology and a building in the home capital, and the passage turns
// after a country changes player, on the sample campaign.
#include "SampleRulesTest.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace
{
// The evaluator is created once with the default texts, and the tests then change m_World and ask
// again. A test that needs other rule texts has to change m_Textos and call Crear again, as the
// one on passage turns does.
class PruebasProvinciaTest : public SampleRulesTest
{
protected:
    PruebasProvinciaTest() { EXPECT_TRUE(Crear()); }

    uint32_t Prov(const char* pszDef) const { return m_World.Provincia(pszDef); }
    // Gives the country the player started with, whatever it holds now. The reference points into
    // the game state, so writing through it changes what the evaluator sees. The player must
    // exist, because the lookups are not checked.
    sPais& PaisDe(uint32_t uIDJugador)
    {
        CEstadoJuego& estado = m_World.GetEstado();
        return *estado.GetDatosMapa().GetPais(estado.GetJugador(uIDJugador)->uIDPaisInicial);
    }
    /// A French infantry battalion with that life left of 1000, standing in the province.
    SBatallon* Guarnicion(const char* pszProvincia, int32_t iVidaActual)
    {
        // Adding the battalion returns only an id, which is then looked up. The game state keeps
        // the battalion, and the result is null if it could not be found.
        SBatallon* pBatallon = m_World.GetEstado().GetBatallon(m_World.GetEstado().AddBatallonEnProvincia(
            m_Sample.Tropa("INFANTERIA", "FRANCIA"), Prov(pszProvincia), m_uFrancia));
        if (pBatallon != nullptr)
        {
            // Both values are written, so whether the battalion counts as damaged depends only on
            // the argument: 500 is damaged and 1000 is at full strength.
            pBatallon->Atributos.m_VidaActual = iVidaActual;
            pBatallon->Atributos.m_VidaTotal = 1000;
        }
        return pBatallon;
    }
};

TEST_F(PruebasProvinciaTest, HealingNeedsADamagedBattalionInAHeldLandProvinceAndAHospitalInItsCountrysCapital)
{
    // Austria's capital province and the Channel now belong to France.
    m_World.Conquista(m_uFrancia, Prov("BAJA_AUSTRIA"));
    m_World.Conquista(m_uFrancia, Prov("CANAL_DE_LA_MANCHA"));
    struct SCase
    {
        const char* pszProvincia;
        int32_t iVida;
        const char* pszHospital;
        bool bHospitalAjeno;
        bool bEliminado;
        bool bEsperado;
    };
    // Healing needs five things at once: a damaged battalion, a land province, that province held
    // by the player, a player still in play, and the player's own hospital in the capital of the
    // country the province now belongs to. The refused rows each break one of them.
    for (const SCase& c : {
             SCase{"ILE_DE_FRANCE", 500, "ILE_DE_FRANCE", false, false, true},
             SCase{"PROVENZA", 500, "ILE_DE_FRANCE", false, false, true},
             SCase{"PROVENZA", 1000, "ILE_DE_FRANCE", false, false, false}, // at full strength
             SCase{"PROVENZA", 500, "PROVENZA", false, false, false},       // not in the capital
             SCase{"PROVENZA", 500, "ILE_DE_FRANCE", true, false, false},   // another player's hospital
             SCase{"PROVENZA", 500, "ILE_DE_FRANCE", false, true, false},   // eliminated
             SCase{"BOHEMIA", 500, "ILE_DE_FRANCE", false, false, false},   // not held
             SCase{"CANAL_DE_LA_MANCHA", 500, "ILE_DE_FRANCE", false, false, false}, // held, but sea
             // A gained province heals by the capital of the country it belongs to now.
             SCase{"BAJA_AUSTRIA", 500, "ILE_DE_FRANCE", false, false, true},
             SCase{"BAJA_AUSTRIA", 500, "BAJA_AUSTRIA", false, false, false},
         })
    {
        // The hospital is set up from nothing in each row; one left over from an earlier row could
        // allow a case that must be refused.
        m_World.m_Construcciones.clear();
        m_World.m_Construcciones[c.bHospitalAjeno ? m_uAustria : m_uFrancia] = {
            {"HOSPITAL_CAMPANA", Prov(c.pszHospital)}};
        m_World.m_Eliminados = c.bEliminado ? std::set<uint32_t>{m_uFrancia} : std::set<uint32_t>{};
        // The battalion always stands in the Île-de-France, while the province asked about is
        // passed separately. CanCurarBatallon judges that argument and not where the battalion is.
        const SBatallon* pBatallon = Guarnicion("ILE_DE_FRANCE", c.iVida);
        ASSERT_NE(pBatallon, nullptr);
        EXPECT_EQ(m_pEvaluador->CanCurarBatallon(pBatallon->uIDBatallon, m_uFrancia, Prov(c.pszProvincia)),
                  c.bEsperado)
            << c.pszProvincia << " life " << c.iVida << ", hospital in " << c.pszHospital
            << (c.bHospitalAjeno ? " of Austria" : "") << (c.bEliminado ? ", eliminated" : "");
    }
    EXPECT_FALSE(m_pEvaluador->CanCurarBatallon(99999, m_uFrancia, Prov("ILE_DE_FRANCE")));
}

TEST_F(PruebasProvinciaTest, AnArmyHealsOnlyWhereItIsBoundAndWhereItStandsStill)
{
    m_World.m_Construcciones[m_uFrancia] = {{"HOSPITAL_CAMPANA", Prov("ILE_DE_FRANCE")}};
    // Here no province is passed: it is taken from where the battalion is garrisoned.
    EXPECT_TRUE(
        m_pEvaluador->CanCurarBatallonEnUbicacion(Guarnicion("PROVENZA", 500)->uIDBatallon, m_uFrancia));
    EXPECT_FALSE(
        m_pEvaluador->CanCurarBatallonEnUbicacion(Guarnicion("BOHEMIA", 500)->uIDBatallon, m_uFrancia))
        << "garrisoned in a province France does not hold";

    CEstadoJuego& estado = m_World.GetEstado();
    // An army is created around a commander, so a general is needed before the damaged battalion
    // can join.
    const SBatallon* pMando = Batallon("GENERAL", 100, 100);
    const SBatallon* pBatallon = Guarnicion("ILE_DE_FRANCE", 500);
    ASSERT_NE(pMando, nullptr);
    ASSERT_NE(pBatallon, nullptr);
    const uint32_t uEjercito =
        estado.AddEjercito(m_uFrancia, StrHandle("E"), pMando->uIDBatallon, Prov("PROVENZA"));
    ASSERT_TRUE(estado.AddBatallonAEjercito(uEjercito, pBatallon->uIDBatallon, false));
    struct SCase
    {
        const char* pszDonde;
        const char* pszDestino; ///< null: no pending movement
        bool bEsperado;
    };
    // Both the place where the army stands and its destination, if it has one, must allow healing.
    // Provence bound for Bohemia fails by the destination, and Bohemia bound for Brittany fails by
    // the place.
    for (const SCase& c : {SCase{"PROVENZA", nullptr, true}, SCase{"PROVENZA", "BRETANYA", true},
                           SCase{"PROVENZA", "BOHEMIA", false}, SCase{"BOHEMIA", "BRETANYA", false},
                           SCase{"BOHEMIA", nullptr, false}})
    {
        // Moving only the army is enough to change the answer: for a battalion in an army, the
        // army's province counts and not the one where it was garrisoned.
        estado.GetEjercito(uEjercito)->actProv.uIDProvincia = Prov(c.pszDonde);
        // A destination left from the previous row would turn a standing army into a moving one.
        m_World.m_DestinosPendientes.clear();
        if (c.pszDestino != nullptr)
            m_World.m_DestinosPendientes[uEjercito] = Prov(c.pszDestino);
        EXPECT_EQ(m_pEvaluador->CanCurarBatallonEnUbicacion(pBatallon->uIDBatallon, m_uFrancia), c.bEsperado)
            << "in " << c.pszDonde << " bound for " << (c.pszDestino != nullptr ? c.pszDestino : "nowhere");
    }
    EXPECT_FALSE(m_pEvaluador->CanCurarBatallonEnUbicacion(99999, m_uFrancia));
}

// Ownership is not required, since Bohemia is open to France. What counts is the province being
// land and free of siege and invasion, and the state of the player's initial country: 2, 3 and 5
// close it, while 0 and 4 do not.
TEST_F(PruebasProvinciaTest, AProvinceIsOperativeUnlessAtSeaInvadedBesiegedOrItsInitialCountryFalls)
{
    sPais& francia = PaisDe(m_uFrancia);
    sProvincia& ile = *m_World.GetEstado().GetDatosMapa().GetProvincia(Prov("ILE_DE_FRANCE"));
    struct SCase
    {
        const char* pszNombre;
        std::function<void()> aplicar;
        const char* pszProvincia;
        bool bEsperado;
    };
    // The lambdas capture by reference and change the live game state, so they must run only after
    // the reset in the loop, and francia and ile must stay valid until the last row.
    const SCase casos[] = {
        {"own", [] {}, "ILE_DE_FRANCE", true},
        {"another player's", [] {}, "BOHEMIA", true},
        {"sea", [] {}, "CANAL_DE_LA_MANCHA", false},
        {"invaded", [&] { francia.listProvInvadidas.emplace_back(ile.uIDThis, 1); }, "ILE_DE_FRANCE", false},
        {"besieged", [&] { ile.infoAsedio.uIDJugador = m_uAustria; }, "ILE_DE_FRANCE", false},
        {"country state 2", [&] { francia.state.state = 2; }, "ILE_DE_FRANCE", false},
        {"country state 3", [&] { francia.state.state = 3; }, "ILE_DE_FRANCE", false},
        {"country state 5", [&] { francia.state.state = 5; }, "ILE_DE_FRANCE", false},
        {"country state 4", [&] { francia.state.state = 4; }, "ILE_DE_FRANCE", true},
        {"player eliminated", [&] { m_World.m_Eliminados = {m_uFrancia}; }, "ILE_DE_FRANCE", false},
        {"no such province", [] {}, nullptr, false},
    };
    for (const SCase& c : casos)
    {
        // The rows change the same country and province, so all four conditions are undone first.
        // Otherwise the siege of one row would also close the province in the next ones.
        francia.listProvInvadidas.clear();
        ile.infoAsedio.uIDJugador = 0;
        francia.state.state = 0;
        m_World.m_Eliminados.clear();
        c.aplicar();
        // A null name stands for a province that does not exist; it cannot go through Prov, so the
        // id 99999 is used.
        EXPECT_EQ(
            m_pEvaluador->IsProvinciaOperativa(m_uFrancia, c.pszProvincia ? Prov(c.pszProvincia) : 99999),
            c.bEsperado)
            << c.pszNombre;
    }
    EXPECT_FALSE(m_pEvaluador->IsProvinciaOperativa(99999, Prov("ILE_DE_FRANCE")));
}

// Each effect needs its own technology and its own building, and the building must stand in the
// home capital: with both technologies held, moving the two buildings to Provence closes both
// effects.
TEST_F(PruebasProvinciaTest, SubversionAndBankLoansNeedTheirTechnologyAndBuildingInTheHomeCapital)
{
    struct SCase
    {
        std::set<std::string> tecnologias;
        const char* pszDonde;
        bool bEliminado;
        bool bSubversion;
        bool bPrestamo;
    };
    for (const SCase& c : {
             SCase{{}, "ILE_DE_FRANCE", false, false, false},
             SCase{{"SUBVERSION", "INGENIERIA_FISCAL"}, "ILE_DE_FRANCE", false, true, true},
             SCase{{"SUBVERSION"}, "ILE_DE_FRANCE", false, true, false},
             SCase{{"SUBVERSION", "INGENIERIA_FISCAL"}, "PROVENZA", false, false, false},
             // Only the loan asks whether the player is still in play.
             SCase{{"SUBVERSION", "INGENIERIA_FISCAL"}, "ILE_DE_FRANCE", true, true, false},
         })
    {
        m_World.m_Tecnologias[m_uFrancia] = c.tecnologias;
        // Both buildings are always present, so within the capital any difference between the two
        // answers comes from the technologies or the elimination.
        m_World.m_Construcciones[m_uFrancia] = {{"CENTRAL_INTELIGENCIA", Prov(c.pszDonde)},
                                                {"BANCO", Prov(c.pszDonde)}};
        m_World.m_Eliminados = c.bEliminado ? std::set<uint32_t>{m_uFrancia} : std::set<uint32_t>{};
        EXPECT_EQ(m_pEvaluador->CanSubversion(m_uFrancia), c.bSubversion)
            << c.tecnologias.size() << " technologies, buildings in " << c.pszDonde;
        EXPECT_EQ(m_pEvaluador->CanPrestamoBanco(m_uFrancia), c.bPrestamo)
            << c.tecnologias.size() << " technologies, buildings in " << c.pszDonde;
    }
    EXPECT_FALSE(m_pEvaluador->CanSubversion(99999));
    EXPECT_FALSE(m_pEvaluador->CanPrestamoBanco(99999));
}

TEST_F(PruebasProvinciaTest, PassageTurnsTakeTheLargerOfTheRuleAndTheProtectionButAtLeastTwo)
{
    struct SCase
    {
        uint32_t uRegla;
        uint32_t uProteccion;
        uint32_t uEsperado;
    };
    // The result is the largest of the rule, the protection and 2: 0 and 1 give 2, 3 and 7 give 7,
    // and 5 and 0 give 5.
    for (const SCase& c : {SCase{0, 1, 2}, SCase{3, 7, 7}, SCase{5, 0, 5}, SCase{0, 0, 2}})
    {
        std::string& generales = m_Textos[CEvaluadorReglas::FICHERO_GENERALES];
        // The text must go back to the minimum in each row. After the first replacement the empty
        // section is no longer there, so find would return npos and replace would throw.
        generales = kGeneralesMinimo;
        const std::string vacia = ".VALORES_GENERALES [ ]";
        generales.replace(generales.find(vacia), vacia.size(),
                          ".VALORES_GENERALES [ .TURNOS_PPASO_POR_CAMBIO_JUG_DE_PAIS " +
                              std::to_string(c.uRegla) + " ]");
        // The evaluator is created again so that it works with the rule value just written into
        // the text.
        ASSERT_TRUE(Crear());
        // Only the cell of France towards Austria gets the protection. In the row of 3 and 7,
        // France therefore has 7 turns and Austria only the 3 of the rule.
        m_World.GetEstado().GetCeldaRelacion(m_uFrancia, m_uAustria)->turnos.uProteccionMutua = c.uProteccion;
        EXPECT_EQ(m_pEvaluador->GetTurnosPPasoPorCambioJug(m_uFrancia, m_uAustria), c.uEsperado)
            << c.uRegla << " and " << c.uProteccion;
        EXPECT_EQ(m_pEvaluador->GetTurnosPPasoPorCambioJug(m_uAustria, m_uFrancia), std::max(c.uRegla, 2u))
            << "the turns of A towards B only";
    }
}
} // namespace
