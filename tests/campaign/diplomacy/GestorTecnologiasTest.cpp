// The research state over the sample tree: a player's start, what may be researched, completing a level,
// choosing the next one, distances and a missing player.
#include "turn/ResearchStage.h"

#include <gtest/gtest.h>

namespace
{
// Follows a player through the technology tree: the start, what can be researched next, the
// completion of a level and the choice of the following one. Init() on m_pTec fills the players'
// records, and the tests then ask the service or read the record directly through Record(). A
// researched technology leaves the player's startable set and opens what depends on it, so the
// tests look at both sides. The last test works without Init() and checks the answers for a player
// that does not exist.
class ResearchStateTest : public ResearchStage
{
};

// Great Britain and Prussia are compared because they start with different technologies. What one
// has researched already, the other still finds among those it may start.
TEST_F(ResearchStateTest, StartGivesTheFirstLevelThePlayersOwnTechnologiesAndTheRoots)
{
    ASSERT_TRUE(m_pTec->Init());
    const SJugador& gb = Record(m_uBretanya);
    EXPECT_STREQ(gb.hNivelTecnologias.Text(), "LTEXT_RAMA_I");
    EXPECT_TRUE(m_pTec->HaInvestigado(m_uBretanya, Tec("TEC_COMERCIO"))) << "marked for Great Britain";
    EXPECT_FALSE(m_pTec->HaInvestigado(m_uPrusia, Tec("TEC_COMERCIO")));
    // A technology given at the start has the same effects as one researched in play: its building
    // is open from the first turn.
    EXPECT_TRUE(gb.habilitados.construcciones.Contains(Idx("OFICINA_COMERCIAL", DEFCTX_CONSTRUCCIONES)));
    EXPECT_FALSE(gb.habilitados.tecnologias.Contains(Tec("TEC_COMERCIO"))) << "researched: no longer startable";
    // These are the roots of the first level, startable with nothing researched before them.
    for (const char* pszTec : {"TEC_PUERTOS", "TEC_DIPLOMACIA", "CATASTRO", "MECENAZGO"})
        EXPECT_TRUE(gb.habilitados.tecnologias.Contains(Tec(pszTec))) << pszTec;
    EXPECT_TRUE(Record(m_uPrusia).habilitados.tecnologias.Contains(Tec("TEC_COMERCIO")));
    EXPECT_TRUE(m_pTec->HaInvestigado(m_uPrusia, Tec("TEC_ESPIONAJE")));
}

TEST_F(ResearchStateTest, ResearchableSetsFollowSuccessorsPrerequisitesAndReachedLevels)
{
    ASSERT_TRUE(m_pTec->Init());
    CIdSet set;
    // The set is computed for the player from what it has researched and the levels it has
    // reached.
    m_pTec->GetTecnologiasInvestigables(m_uPrusia, set);
    EXPECT_TRUE(set.Contains(Tec("RED_ESPIONAJE"))) << "the successor of a researched technology";
    EXPECT_TRUE(set.Contains(Tec("TEC_DIPLOMACIA")));
    EXPECT_FALSE(set.Contains(Tec("TEC_RECLUTAMIENTO"))) << "a level not reached";
    EXPECT_FALSE(set.Contains(Tec("TEC_ESPIONAJE"))) << "researched";
    EXPECT_TRUE(m_pTec->IsTecnologiaInvestigable(m_uPrusia, Tec("RED_ESPIONAJE")));
    // A technology in a level not yet reached answers a single blank, whereas a missing player
    // answers "NONE". Callers must not treat the two alike.
    EXPECT_STREQ(m_pTec->GetNivelDeTecnologia(m_uPrusia, Tec("TEC_RECLUTAMIENTO")).Text(), " ");
    EXPECT_STREQ(m_pTec->GetNivelDeTecnologia(m_uPrusia, Tec("RED_ESPIONAJE")).Text(), "LTEXT_RAMA_I");

    CIdSet desbloqueadas;
    // The return value is the number of technologies that this one opens; the call below does the
    // same for those it shuts off.
    EXPECT_EQ(m_pTec->GetTecnologiasDesbloqueadas(m_uPrusia, Tec("TEC_DIPLOMACIA"), desbloqueadas), 2u);
    CIdSet bloqueadas;
    EXPECT_EQ(m_pTec->GetTecnologiasBloqueadas(m_uPrusia, Tec("TEC_DIPLOMACIA"), bloqueadas), 0u);
}

TEST_F(ResearchStateTest, CompletingTheFlaggedTechnologiesCompletesTheLevelAndChoosingMovesOn)
{
    ASSERT_TRUE(m_pTec->Init());
    EXPECT_FALSE(m_pTec->IsNivelCompletado(m_uBretanya, StrHandle("LTEXT_RAMA_I")));
    // Asked before anything is completed, so the same question about the same technology can be
    // compared with the answer further down.
    EXPECT_FALSE(m_pTec->CompletaNivel(m_uBretanya, Tec("TEC_PUERTOS")));
    m_pTec->CompletarInvestigacion(m_uBretanya, Tec("TEC_DIPLOMACIA"));
    EXPECT_TRUE(m_pTec->IsTecnologiaIndicadaEnNivel(StrHandle("LTEXT_RAMA_I"), Tec("TEC_DIPLOMACIA")));
    // The level counts as completed once its flagged technologies are researched. CompletaNivel()
    // is true just for a flagged one, so TEC_PUERTOS still answers false although the level is
    // done.
    EXPECT_TRUE(m_pTec->CompletaNivel(m_uBretanya, Tec("TEC_DIPLOMACIA")));
    EXPECT_FALSE(m_pTec->CompletaNivel(m_uBretanya, Tec("TEC_PUERTOS"))) << "not flagged";

    std::vector<uint32_t> indices;
    m_pTec->GetIndicesNivelesSiguientes(m_uBretanya, indices);
    // Three indices come back, yet index 2 gives a null handle below. A caller has to test the
    // handle before using it as a level.
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_STREQ(m_pTec->GetNivelSiguiente(m_uBretanya, 1).Text(), "LTEXT_RAMA_IIB");
    EXPECT_FALSE(m_pTec->GetNivelSiguiente(m_uBretanya, 2));

    // Put in by hand, so that its absence after the choice shows that ElegirNivel() takes it out.
    Record(m_uBretanya).habilitados.tecnologias.Insert(Tec("TEC_RECLUTAMIENTO"));
    // An index past the end leaves the level as it was, with no error to the caller.
    m_pTec->ElegirNivel(m_uBretanya, 5);
    EXPECT_STREQ(Record(m_uBretanya).hNivelTecnologias.Text(), "LTEXT_RAMA_I") << "out of range: nothing";
    m_pTec->ElegirNivel(m_uBretanya, 1);
    const SJugador& gb = Record(m_uBretanya);
    EXPECT_STREQ(gb.hNivelTecnologias.Text(), "LTEXT_RAMA_IIB");
    // The history holds the starting level and then the chosen one, in order.
    ASSERT_EQ(gb.vHistorialNiveles.size(), 2u);
    EXPECT_STREQ(gb.vHistorialNiveles[1].Text(), "LTEXT_RAMA_IIB");
    // The level given up goes with the levels it leads to.
    ASSERT_EQ(gb.vNivelesDescartados.size(), 3u);
    EXPECT_STREQ(gb.vNivelesDescartados[0].Text(), "LTEXT_RAMA_IIA");
    EXPECT_STREQ(gb.vNivelesDescartados[1].Text(), "LTEXT_RAMA_IIIA");
    EXPECT_STREQ(gb.vNivelesDescartados[2].Text(), "LTEXT_RAMA_IIIC");
    EXPECT_FALSE(gb.habilitados.tecnologias.Contains(Tec("TEC_RECLUTAMIENTO"))) << "a root of the level given up";
    // The roots of the chosen level become startable at once; its other technologies must wait for
    // their predecessors.
    EXPECT_TRUE(gb.habilitados.tecnologias.Contains(Tec("TEC_MINERIA")));
    EXPECT_TRUE(gb.habilitados.tecnologias.Contains(Tec("DIEZMO")));
    EXPECT_FALSE(gb.habilitados.tecnologias.Contains(Tec("REVOLUCION_INDUSTRIAL"))) << "no root";
}

TEST_F(ResearchStateTest, DistancesLeadThroughResearchableTechnologies)
{
    ASSERT_TRUE(m_pTec->Init());
    // A target that can be researched now is its own next step. For one further on, the answer is
    // the technology to start first.
    EXPECT_EQ(m_pTec->GetSiguientePasoHacia(m_uPrusia, Tec("RED_ESPIONAJE"), false), Tec("RED_ESPIONAJE"));
    EXPECT_EQ(m_pTec->GetSiguientePasoHacia(m_uPrusia, Tec("SERVICIO_SECRETO"), false), Tec("RED_ESPIONAJE"));
    EXPECT_GT(m_pTec->GetDistanciaTecnologia(m_uPrusia, Tec("SERVICIO_SECRETO"), false), 0);
    // An unreachable target gives -1 as distance and 0 as next step, so 0 must never be taken for
    // a technology.
    EXPECT_EQ(m_pTec->GetDistanciaTecnologia(m_uPrusia, Tec("REVOLUCION_INDUSTRIAL"), false), -1);
    EXPECT_EQ(m_pTec->GetSiguientePasoHacia(m_uPrusia, Tec("REVOLUCION_INDUSTRIAL"), false), 0u);
}

TEST_F(ResearchStateTest, AMissingPlayerAnswersNothingAndStopsTheStart)
{
    // No player has the id 4242. Each query has a quiet answer for it, and ElegirNivel() simply
    // returns.
    EXPECT_FALSE(m_pTec->HaInvestigado(4242, Tec("TEC_COMERCIO")));
    EXPECT_STREQ(m_pTec->GetNivelDeTecnologia(4242, Tec("TEC_COMERCIO")).Text(), "NONE");
    EXPECT_FALSE(m_pTec->IsNivelCompletado(4242, StrHandle("LTEXT_RAMA_I")));
    EXPECT_EQ(m_pTec->GetDistanciaTecnologia(4242, Tec("TEC_PUERTOS"), true), -1);
    m_pTec->ElegirNivel(4242, 0);
    EXPECT_FALSE(m_pTec->InicializarJugador(4242));
    // Without any services, Init() must report failure instead of starting.
    svcGestorTecnologias sinEstado(svcGestorTecnologias::SServicios{});
    EXPECT_FALSE(sinEstado.Init());
}
} // namespace
