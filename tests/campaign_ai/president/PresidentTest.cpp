// The AI president: initialisation from the AI definitions (own node or DEFAULT, every required key, the AI
// memory record once), release and a second start, budgets, locks and the pending messages it answers.
#include "campaign_ai/AIPresident.h"

#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign_ai/Hucha.h"
#include "core/sb/SBNode.h"
#include "support/AICampaignFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The keys a player's node must have. The list serves twice: to write a complete node, and to
// leave out one key at a time in the test of failed starts.
const char* const kPresDefsKeys[] = {"DEFS_PRESIDENTE", "DEFS_MINISTRO_ECONOMIA_INTERIOR",
                                     "DEFS_MINISTRO_DIPLOMATICO", "DEFS_MINISTRO_TECNOLOGICO",
                                     "DEFS_MINISTRO_MILITAR"};

/// A node with the five keys, the one named left out; the president file given.
std::string PresNodo(const char* szSin = "", const char* szPresidente = "pres.sb")
{
    std::string s = "[ ";
    // Gives text such as [ .DEFS_PRESIDENTE "pres.sb" .DEFS_MINISTRO_MILITAR "min.sb" ], with the
    // other ministers between. The names are compared through std::string, since == on two char
    // pointers would compare addresses.
    for (const char* szClave : kPresDefsKeys)
        if (std::string(szClave) != szSin)
            s += std::string(".") + szClave + " \"" +
                 (std::string(szClave) == "DEFS_PRESIDENTE" ? szPresidente : "min.sb") + "\" ";
    return s + "]";
}

class PresidentTest : public CAICampaignFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first: the folder, the state and the player ids used from here on
        // belong to it.
        CAICampaignFixture::SetUp();
        // This file and the French one differ in one number, 0.7 against 0.1, which tells a test
        // which of them was read. The empty PERFIL_SECUNDARIO has to be there: a profile without
        // it fails to start.
        m_Dir.Write("pres.sb",
                    ".PERFIL [ .PERFIL_PRIMARIO [ .PORCENTAJE_MILITAR 0.7 ] .PERFIL_SECUNDARIO [ ] ]");
        m_Dir.Write("pres_francia.sb",
                    ".PERFIL [ .PERFIL_PRIMARIO [ .PORCENTAJE_MILITAR 0.1 ] .PERFIL_SECUNDARIO [ ] ]");
        // The four ministers share this file, so it holds what each of them asks for; its report
        // key names the file itself, so no further one is needed.
        m_Dir.Write("min.sb",
                    std::string(kDefsDiplomaticoVacias) + kDefsMilitarVacias +
                        ".DEFS_GENERALES [ ] .PESOS_CALCULO_COEFICIENTE [ ] .AIDEFS_REPORT_FILE \"min.sb\" "
                        ".NUM_TURNOS_EVALUACION_VR 1 .PESOS_BENEFICIO_ACCION [ .PESOS_ESFUERZO_ACCION [ ] ]");
        m_pPresidente = Construir<CAIGestion_President>();
    }
    // Writes over the same file at each call and loads it at once, so a test can go through
    // several definitions in a row.
    CSBNode Defs(const std::string& sTexto)
    {
        m_Dir.Write("defs.sb", sTexto);
        CSBNode defs;
        EXPECT_TRUE(defs.LoadFile(StrHandle("defs.sb")));
        return defs;
    }
    // A reference into the AI memory kept in the campaign state, not a copy: writing to it changes
    // the savings. Init must have run for France, since that adds the record. Types other than the
    // first two give the quest savings.
    sRiquezas& Ahorro(int32_t iTipo)
    {
        auto& datos = m_Estado.GetDatosIAGestion()->GetIAEconomica(m_uFrancia).datosAhorro;
        return iTipo == TH_INCIDENCIAS
                   ? datos.ahorroIncidencias
                   : (iTipo == TH_INICIATIVAS ? datos.ahorroIniciativas : datos.ahorroQuests);
    }

    std::unique_ptr<CAIGestion_President> m_pPresidente;
};
} // namespace

TEST_F(PresidentTest, InitTakesThePlayersOwnNodeOrDefaultAndAddsTheMemoryOnce)
{
    // Both nodes are offered, so taking the French one shows that a player's own node goes before
    // DEFAULT.
    const CSBNode defs =
        Defs(".JUG_FRANCIA " + PresNodo("", "pres_francia.sb") + " .DEFAULT " + PresNodo("", "pres.sb"));
    CAIGestion_President& p = *m_pPresidente;
    ASSERT_TRUE(p.Init(m_uFrancia, defs));
    EXPECT_TRUE(p.IsInitialised());
    EXPECT_FLOAT_EQ(p.GetPerfil().perfilPrimario.fPorcentajeFacetaMilitar, 0.1f) << "France's own node";
    EXPECT_FLOAT_EQ(p.GetPerfil().perfilPrimario.fPorcentajeFacetaEconomica, 0.25f)
        << "a missing key's default";
    for (int32_t i = TH_INCIDENCIAS; i <= TH_QUESTS; ++i)
        ASSERT_NE(p.GetHucha(i), nullptr);
    EXPECT_EQ(m_Estado.GetDatosIAGestion()->m_IAs.size(), 1u);

    // Released and started again: still one memory record.
    p.Release();
    EXPECT_FALSE(p.IsInitialised());
    EXPECT_EQ(p.GetHucha(TH_INCIDENCIAS), nullptr);
    ASSERT_TRUE(p.Init(m_uFrancia, defs));
    EXPECT_EQ(m_Estado.GetDatosIAGestion()->m_IAs.size(), 1u);

    // Austria has no node of its own here and falls back on DEFAULT, with a second memory record
    // beside the French one.
    CAIGestion_President austria;
    ASSERT_TRUE(austria.Init(m_uAustria, defs));
    EXPECT_FLOAT_EQ(austria.GetPerfil().perfilPrimario.fPorcentajeFacetaMilitar, 0.7f) << "DEFAULT";
    EXPECT_EQ(m_Estado.GetDatosIAGestion()->m_IAs.size(), 2u);
}

TEST_F(PresidentTest, AMissingKeyFailsInitNamingItAndLeavesNothingBuilt)
{
    // The same president is used for each key, so a failed start must also leave it fit for the
    // next attempt.
    for (const char* szClave : kPresDefsKeys)
    {
        LogCapture log;
        const CSBNode defs = Defs(".DEFAULT " + PresNodo(szClave));
        EXPECT_FALSE(m_pPresidente->Init(m_uFrancia, defs)) << szClave;
        EXPECT_FALSE(m_pPresidente->IsInitialised());
        EXPECT_EQ(m_pPresidente->GetHucha(TH_INCIDENCIAS), nullptr);
        // The log has to name the missing key, or whoever writes the definitions could not tell
        // which of the five it was.
        EXPECT_TRUE(log.Contains(szClave)) << szClave;
        // A president that did not start has no turn work.
        m_Estado.GetDatosMapa().m_uActTurn = 3;
        EXPECT_FALSE(m_pPresidente->HasTurnPending());
        EXPECT_FALSE(m_pPresidente->StartTurnDecisions());
    }
    LogCapture log;
    // Three more ways to fail: neither an own node nor DEFAULT, a president file that does not
    // exist, and a profile without its second part.
    EXPECT_FALSE(m_pPresidente->Init(m_uFrancia, Defs(".OTRO " + PresNodo())));
    EXPECT_FALSE(m_pPresidente->Init(m_uFrancia, Defs(".DEFAULT " + PresNodo("", "falta.sb"))));
    EXPECT_TRUE(log.Contains("falta.sb"));
    m_Dir.Write("sin_secundario.sb", ".PERFIL [ .PERFIL_PRIMARIO [ ] ]");
    EXPECT_FALSE(m_pPresidente->Init(m_uFrancia, Defs(".DEFAULT " + PresNodo("", "sin_secundario.sb"))));
    EXPECT_TRUE(log.Contains("PERFIL_SECUNDARIO"));
}

TEST_F(PresidentTest, BudgetsAddBackOnlyTheOwnBoxAndNeverGoNegative)
{
    ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, Defs(".DEFAULT " + PresNodo())));
    CAIGestion_President& p = *m_pPresidente;
    // The amounts follow the TR_ order: 1000 money, 500 raw materials, 300 food and 40 population.
    Record(m_uFrancia).riquezas = sRiquezas(1000, 500, 300, 40, 0, 0);
    Ahorro(TH_INCIDENCIAS) = sRiquezas(100, 0, 0, 0, 0, 0);
    Ahorro(TH_INICIATIVAS) = sRiquezas(200, 0, 0, 0, 0, 0);
    // Spent this turn but not yet taken from the player's record, so the budget has to subtract
    // it: 50 money and 600 raw materials.
    p.AddGastoTurno(sRiquezas(50, 600, 0, 0, 0, 0));
    // The savings were written after Init, so the boxes begin a turn before the budgets are asked
    // for.
    p.GetHucha(TH_INCIDENCIAS)->BeginTurn();
    p.GetHucha(TH_INICIATIVAS)->BeginTurn();
    // Money: 1000 less both savings (300) and the 50 spent leaves 650; a box adds its own savings
    // back, 750 for incidents and 850 for initiatives, while no box or an unknown one gets 650.
    // Raw materials would be 500 - 600 = -100 and stop at 0. A resource out of range gives 0.
    struct SCaso
    {
        int32_t iRecurso;
        int32_t iHucha;
        int32_t iEsperado;
    } const casos[] = {
        {TR_DINERO, TH_INCIDENCIAS, 1000 - 300 - 50 + 100},
        {TR_DINERO, TH_INICIATIVAS, 1000 - 300 - 50 + 200},
        {TR_DINERO, TH_NULL, 650},
        {TR_DINERO, 7, 650},
        {TR_MAT_PRIMAS, TH_INCIDENCIAS, 0},
        {TR_COMIDA, TH_QUESTS, 300},
        {TR_POBLACION, TH_NULL, 40},
        {4, TH_NULL, 0},
        {-1, TH_NULL, 0},
    };
    for (const SCaso& c : casos)
        EXPECT_EQ(p.GetPresupuestoRiqueza(c.iRecurso, c.iHucha, false), c.iEsperado)
            << c.iRecurso << " " << c.iHucha;
    // All resources at once must follow the same sums as one at a time.
    EXPECT_EQ(p.GetPresupuesto(TH_INCIDENCIAS, false), sRiquezas(750, 0, 300, 40, 0, 0));
    // The expense is reported in full, even though the budget it exceeds stops at 0.
    EXPECT_EQ(p.GetGastoTurno(TR_MAT_PRIMAS), 600);
    EXPECT_EQ(p.GetGastoTurno(4), 0);
}

TEST_F(PresidentTest, LocksShareTheShipSetAndQuestPriorityIsTheMinistersMean)
{
    ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, Defs(".DEFAULT " + PresNodo())));
    CAIGestion_President& p = *m_pPresidente;
    // A ship locked for war must not be taken for trade either, so both actions look in one set;
    // buildings and battalions have sets of their own, as id 8 shows.
    p.Lock(TA_FORMAR_BARCO_MILITAR, 7);
    EXPECT_TRUE(p.IsLocked(TA_CONSTRUIR_BARCO_COMERCIAL, 7));
    p.Lock(TA_CONSTRUIR_EDIFICIO, 8);
    EXPECT_TRUE(p.IsLocked(TA_CONSTRUIR_EDIFICIO, 8));
    EXPECT_FALSE(p.IsLocked(TA_FORMAR_BATALLON, 8));
    // TA_NULL has no set, so locking under it leaves no trace.
    p.Lock(TA_NULL, 9);
    EXPECT_FALSE(p.IsLocked(TA_NULL, 9));
    EXPECT_EQ(p.GetPrioridadQuest(3), 0.0f);
    // Re-initialising empties the locks.
    ASSERT_TRUE(p.Init(m_uFrancia, Defs(".DEFAULT " + PresNodo())));
    EXPECT_FALSE(p.IsLocked(TA_FORMAR_BARCO_MILITAR, 7));
}

TEST_F(PresidentTest, PendingMessagesAreAnsweredOnlyWhenTheAIPlaysThePlayer)
{
    const CSBNode defs = Defs(".DEFAULT " + PresNodo());
    CAIGestion_President prusia;
    ASSERT_TRUE(prusia.Init(m_uPrusia, defs));
    ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, defs));
    // A new turn for both presidents, so that StartTurnDecisions has work to do.
    m_Estado.GetDatosMapa().m_uActTurn = 5;

    // The local human without the cheat bit: its messages stay.
    m_pJugadores->AddNotificacionDirecta(m_uPrusia, 0, 1, StrHandle(""), CAIGestion_President::kMsgHeredero,
                                         0, {}, nullptr);
    // The turn still counts as started; the message just waits in the queue, because a human is to
    // answer it.
    EXPECT_TRUE(prusia.StartTurnDecisions());
    EXPECT_TRUE(m_Herederos.m_Elegidos.empty());
    m_Estado.m_dwCheats |= CAIGestion_President::kCheatIAJuegaHumano;
    // The message left over from the first call is answered now that the cheat lets the AI play
    // for the human.
    EXPECT_TRUE(prusia.StartTurnDecisions());
    ASSERT_EQ(m_Herederos.m_Elegidos.size(), 1u);
    EXPECT_EQ(m_Herederos.m_Elegidos[0], std::make_pair(m_uPrusia, 1u));

    // A computer player answers, and consumes the kinds it does not answer.
    m_pJugadores->AddNotificacionDirecta(m_uFrancia, 0, 1, StrHandle(""), 77, 0, {}, nullptr);
    m_pJugadores->AddNotificacionDirecta(m_uFrancia, 0, 1, StrHandle(""), CAIGestion_President::kMsgHeredero,
                                         0, {}, nullptr);
    EXPECT_TRUE(m_pPresidente->StartTurnDecisions());
    EXPECT_EQ(m_Herederos.m_Elegidos.size(), 2u);
    sNotificacion resto;
    // Nothing can be taken out any more, so the unknown message was consumed too and will not come
    // back each turn.
    EXPECT_FALSE(m_pJugadores->SacarMensajeJugador(m_uFrancia, resto));
}

TEST_F(PresidentTest, TheMilitaryMinisterReadsTheRelationsAsEachTurnBegins)
{
    ASSERT_TRUE(m_pPresidente->Init(m_uFrancia, Defs(".DEFAULT " + PresNodo())));
    // The relations are set up after Init, and in this order: the table, its services, then the
    // states between the players.
    m_Estado.InitRelaciones();
    m_Relaciones.SetServiciosRelaciones({&m_Estado, m_pJugadores.get(), nullptr, nullptr});
    m_Relaciones.SetEstadoDiplomatico(m_uFrancia, m_uAustria, ED_GUERRA);
    m_Relaciones.SetEstadoDiplomatico(m_uPrusia, m_uSajonia, ED_ALIANZA);
    m_Relaciones.SetTurnosProteccionMutua(m_uPrusia, m_uSajonia, 7);
    m_Relaciones.SetTurnosPermisoPaso(m_uSajonia, m_uFrancia, 3);
    // The cast relies on the minister kept under MINISTER_MILITAR being of this class; the null
    // check below does not test that.
    auto* pMilitar = static_cast<CAIGestion_Militar*>(m_pPresidente->GetMinister(MINISTER_MILITAR));
    ASSERT_NE(pMilitar, nullptr);
    EXPECT_FALSE(pMilitar->GetRelaciones().SonEnemigos(m_uFrancia, m_uAustria))
        << "empty until a turn begins";

    // Here the minister copies the relations; changes made later in the turn stay unseen until the
    // next BeginTurn.
    m_pPresidente->BeginTurn();
    const CAIGestion_MilitarRelaciones& r = pMilitar->GetRelaciones();
    EXPECT_TRUE(r.SonEnemigos(m_uFrancia, m_uAustria));
    // The war was set in one direction and must be found in both.
    EXPECT_TRUE(r.SonEnemigos(m_uAustria, m_uFrancia));
    EXPECT_EQ(r.m_enemigos.at(m_uFrancia).size(), 1u);
    // Asked the other way round from how it was set, since protection is mutual; the 7 turns come
    // along with it.
    EXPECT_TRUE(r.TieneProteccion(m_uSajonia, m_uPrusia));
    EXPECT_EQ(r.m_proteccion.at(m_uPrusia).begin()->num_turnos, 7u);
    EXPECT_TRUE(r.TienePermisoPaso(m_uSajonia, m_uFrancia));
    EXPECT_FALSE(r.TienePermisoPaso(m_uFrancia, m_uSajonia)) << "a permit runs one way";

    // Peace made: the next turn's snapshot forgets the war.
    m_Relaciones.SetEstadoDiplomatico(m_uFrancia, m_uAustria, ED_PAZ);
    // The snapshot is made anew and not added to, or the war would linger. The permit, still in
    // force in the relations, has to be there again.
    m_pPresidente->BeginTurn();
    EXPECT_FALSE(pMilitar->GetRelaciones().SonEnemigos(m_uFrancia, m_uAustria));
    EXPECT_TRUE(pMilitar->GetRelaciones().TienePermisoPaso(m_uSajonia, m_uFrancia));
}
