// The fleet AI over three frigates a side with their real controllers: the analysts' measures, the tasks and
// their agents, the director's period, plans, orders and log, and the attack, escort and capture states.
#include "core/runtime/Random.h"
#include "naval/ai/BarcoStateAtacar.h"
#include "naval/ai/BarcoStateCapturar.h"
#include "naval/ai/BarcoStateMuerto.h"
#include "naval/ai/BarcoStateProteger.h"
#include "naval/ai/AngulosNaval.h"
#include "naval/ai/DirectorFlota.h"
#include "naval/mode/GestorGruposNaval.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ai/NavalDueloFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Sides are numbered 0 and 1: the ships at 0 to 2 in m_apBarcos are of side 1 and those at 3 to 5
// of side 0. Tests about one side rely on that split.
class FlotaAITest : public NavalDueloFixture
{
protected:
    void MasBarcos() override
    {
        AddBarco(10, "FRANCIA", "Gamma", true);
        AddBarco(11, "RUSIA", "Delta", false);
        AddBarco(12, "FRANCIA", "Epsilon", true);
        AddBarco(13, "RUSIA", "Zeta", false);
    }

    void SetUp() override
    {
        // The profiles drawn at the director's start weigh the tasks: the same draws whatever ran before.
        RandomSetSeed(kRandomStartupSeed);
        // The seed has to be set before this call, and the ships exist only after it, so they are
        // looked up and placed below.
        NavalDueloFixture::SetUp();
        // Attackers in a line at z 33000, defenders at z 27000, 3000 apart along x.
        const char* const nombres[6] = {"Alfa", "Gamma", "Epsilon", "Beta", "Delta", "Zeta"};
        // i % 3 gives the place in the line and i < 3 the side. Zeta, at 5, goes to x = 24000 + 2
        // x 3000 = 30000 and z = 27000.
        for (uint32_t i = 0; i < 6; ++i)
        {
            CBarcoBase* pBarco = Nombrado(nombres[i]);
            ASSERT_NE(pBarco, nullptr) << nombres[i];
            m_apBarcos[i] = pBarco;
            pBarco->GetDatos().m_TipoBando = i < 3 ? 1 : 0;
            Colocar(pBarco, {24000.0f + 3000.0f * static_cast<float>(i % 3), i < 3 ? 33000.0f : 27000.0f});
        }
        // The fixture's two ships now stand for the first of each line, Alfa and Beta, which face
        // each other at the same x, 6000 apart.
        m_pA = m_apBarcos[0];
        m_pB = m_apBarcos[3];
    }

    CBarcoBase* Nombrado(const char* pszNombre) const
    {
        svcGestorBarcos& barcos = m_pLogica->GetGestorBarcos();
        // The list of ships is walked by id and ends at 0. A name not found gives null, which
        // SetUp asserts against.
        for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
            if (std::strcmp(barcos.GetBarco(uID)->GetDatos().m_Nombre.Text(), pszNombre) == 0)
                return barcos.GetBarco(uID);
        return nullptr;
    }
    static uint32_t Id(const CBarcoBase* pBarco) { return pBarco->GetDatos().m_uIDBarco; }

    /// A started director under the battle's logic, with that period in seconds (none: no file).
    CDirectorFlota& Director(const char* pszLapsus = "0.5")
    {
        // Without a period the table holds a single unrelated entry and names no definition file,
        // so the director starts on its default period.
        std::string params = ".SIN_DEFINICION 0";
        if (pszLapsus != nullptr)
        {
            m_Dir.Write("director.sb", std::string(".UPDATE_LAPSUS ") + pszLapsus);
            params = R"(.DEF_DIRECTOR_FLOTA "director.sb")";
        }
        auto* pDirector = new CDirectorFlota(m_pLogica);
        // Start already makes a first analysis, so tests that change ships before calling Director
        // see the change without asking for a refresh.
        EXPECT_TRUE(pDirector->Start(ParseSbText(params.c_str())));
        return *pDirector;
    }

    std::array<CBarcoBase*, 6> m_apBarcos{};
};

/// The generator's state after n draws from the given one.
uint32_t TrasSorteos(uint32_t uSemilla, int n)
{
    // The generator is shared by the whole program, so its state is kept here and put back at the
    // end. The question can then be asked in the middle of a test without disturbing its draws.
    const uint32_t uAhora = RandomGetSeed();
    RandomSetSeed(uSemilla);
    for (int i = 0; i < n; ++i)
        RandomFloat();
    const uint32_t uTras = RandomGetSeed();
    RandomSetSeed(uAhora);
    return uTras;
}
} // namespace

TEST_F(FlotaAITest, VictoryIsEvenForEqualFleetsTwoForASideLeftAloneAndEvenWithNobodyLeft)
{
    CDirectorFlota& director = Director();
    svcAnalistaVictoria& victoria = director.GetAnalistaVictoria();
    // The two figures share a total of 2: equal fleets have 1 each, and a side left alone has the
    // whole 2.
    EXPECT_FLOAT_EQ(victoria.GetInforme().m_fVictoria[0], 1.0f);
    EXPECT_FLOAT_EQ(victoria.GetInforme().m_fVictoria[1], 1.0f);

    for (uint32_t i = 0; i < 3; ++i)
        m_apBarcos[i]->GetDatos().m_bHundido = true;
    // Refreshing the battle's analysis also brings the victory figures up to date, so they are
    // read directly after it.
    director.GetAnalistaBatalla().Update();
    EXPECT_TRUE(director.GetAnalistaBatalla().GetChangedActiveAgents());
    EXPECT_FLOAT_EQ(victoria.GetInforme().m_fVictoria[0], 2.0f);
    EXPECT_FLOAT_EQ(victoria.GetInforme().m_fVictoria[1], 0.0f);
    // A side with nothing left keeps its measures undivided.
    const Informe_PuntosDebiles rel = victoria.GetPuntosDebilesRel(1, Id(m_apBarcos[3]));
    EXPECT_TRUE(std::isfinite(rel.m_fPuedeDestruirse));

    // A ship adrift counts as out of the fight just as a sunk one does, so no ship on either side
    // is active after this loop.
    for (uint32_t i = 3; i < 6; ++i)
        m_apBarcos[i]->GetDatos().m_bDeriva = true;
    director.GetAnalistaBatalla().Update();
    EXPECT_FLOAT_EQ(victoria.GetInforme().m_fVictoria[0], 1.0f) << "no ship active: an even battle, not 0/0";
    EXPECT_FLOAT_EQ(victoria.GetInforme().m_fVictoria[1], 1.0f);
}

TEST_F(FlotaAITest, ReportsMeasureAgainstTheShipOfTheLineAndWeakPointsAgainstTheShipsOwnType)
{
    CDirectorFlota& director = Director();
    svcAnalistaBatalla& batalla = director.GetAnalistaBatalla();
    // These two maxima are larger than anything a frigate has: its full hull of 700 is half of the
    // 1400.
    EXPECT_FLOAT_EQ(batalla.GetMaximos().casco, 1400.0f);
    EXPECT_FLOAT_EQ(batalla.GetMaximos().canyones, 24.0f);
    // Beta's hull at a fifth of a frigate's.
    m_pB->GetDatos().m_tBarcoCombate.m_fCasco = 140.0f;
    batalla.Update();
    const Informe_AnalistaBatalla* pB = batalla.GetInforme(Id(m_pB));
    ASSERT_NE(pB, nullptr);
    EXPECT_EQ(pB->m_eBando, 0);
    // The same 140 points of hull read differently by the measure: 140/1400 = 0.1 against the
    // greatest ship, and 140/700 = 0.2 against a sound frigate.
    EXPECT_FLOAT_EQ(pB->m_fDanyos[0], 0.1f);
    EXPECT_FLOAT_EQ(pB->m_fDanyos[1], 0.5f);
    // The minimum is the worst of the measures. The hull's 0.1 is below the 0.5 of the next entry.
    EXPECT_FLOAT_EQ(pB->m_fDanyonsMin, 0.1f);
    EXPECT_FLOAT_EQ(pB->m_fDanyosRel, 0.2f);
    // Two frigates 3000 apart on a 60000 by 60000 sea.
    EXPECT_NEAR(batalla.GetInforme(Id(m_apBarcos[0]))->GetDistance(Id(m_apBarcos[1])), 9.0e6f / 7.2e9f, 1e-9f);

    Informe_PuntosDebiles puntos = director.GetAnalistaVictoria().GetPuntosDebilesRel(0, Id(m_pB));
    const float fVictoria0 = director.GetAnalistaVictoria().GetInforme().m_fVictoria[0];
    EXPECT_LT(fVictoria0, 1.0f);
    // Each need is divided by the side's victory figure, so it grows as the side weakens.
    // Multiplying by the figure undoes that and leaves the bare measure, here 0.1 x 3.33 = 0.333.
    EXPECT_NEAR(puntos.m_fNecesitaHuir * fVictoria0, 0.1f * 3.33f, 1e-5f);
    // The need for protection comes from the hull already lost, 1 - 0.2 = 0.8, weighed by the
    // ship's guns.
    EXPECT_NEAR(puntos.m_fNecesitaProteccion * fVictoria0, 0.8f * pB->m_fCanyones, 1e-5f);

    // A fleeing ship drops out of the analysis, and the refresh that sees it says so.
    Orden(m_pB, CBarcoAI::kOrdenHuir);
    batalla.Update();
    // The mark lasts for one refresh. The second one, with the same ships active, takes it down
    // again.
    EXPECT_TRUE(batalla.GetChangedActiveAgents());
    EXPECT_FALSE(batalla.GetInforme(Id(m_pB))->m_bActive);
    batalla.Update();
    EXPECT_FALSE(batalla.GetChangedActiveAgents());
}

TEST_F(FlotaAITest, TasksAreHeaviestFirstAndAWithdrawalTakesItsOwnShipAlone)
{
    CDirectorFlota& director = Director();
    // Nearly sunk: its withdrawal outweighs any attack, whatever the profiles drawn.
    m_pB->GetDatos().m_tBarcoCombate.m_fCasco = 7.0f;
    director.GetAnalistaBatalla().Update();
    const Informe_Tareas& tareas = director.GetGestorTareas().GetTareas(0);
    // A side has one task for each ship afloat, friend or enemy: three of its own and three of the
    // others.
    ASSERT_EQ(tareas.m_vTareas.size(), 6u);
    for (size_t i = 1; i < tareas.m_vTareas.size(); ++i)
        EXPECT_GE(tareas.m_vTareas[i - 1].m_fPeso, tareas.m_vTareas[i].m_fPeso);
    for (const Informe_Tareas::tTarea& t : tareas.m_vTareas)
    {
        // The kind of task follows from whose ship it is about: flight or protection for the
        // side's own, attack or boarding for an enemy.
        const bool bPropio = t.m_IdBarco == Id(m_apBarcos[3]) || t.m_IdBarco == Id(m_apBarcos[4]) ||
                             t.m_IdBarco == Id(m_apBarcos[5]);
        if (t.m_IdBarco == Id(m_pB))
            EXPECT_EQ(t.m_eTipo, Informe_Tareas::kHuir);
        else if (bPropio)
            EXPECT_EQ(t.m_eTipo, Informe_Tareas::kProteger) << "protection wins its tie with flight";
        else
            EXPECT_TRUE(t.m_eTipo == Informe_Tareas::kAtacar || t.m_eTipo == Informe_Tareas::kAbordar);
    }
    const Informe_Tareas::tTarea* pHuir = director.GetGestorRecursos().GetAsignacion(Id(m_pB));
    ASSERT_NE(pHuir, nullptr);
    EXPECT_EQ(pHuir->m_eTipo, Informe_Tareas::kHuir);
    // No comrade is drawn into a withdrawal. Its one agent is the ship that withdraws, found above
    // under Beta's own id.
    EXPECT_EQ(pHuir->m_iNumAgentes, 1);
    EXPECT_FLOAT_EQ(pHuir->m_fRecursosAsignados, 2.0f);
    // Every agent of a side has a task once tasks outnumber agents, and none protects itself.
    for (uint32_t i = 3; i < 6; ++i)
    {
        const Informe_Tareas::tTarea* pTarea = director.GetGestorRecursos().GetAsignacion(Id(m_apBarcos[i]));
        ASSERT_NE(pTarea, nullptr);
        if (pTarea->m_eTipo == Informe_Tareas::kProteger)
            EXPECT_NE(pTarea->m_IdBarco, Id(m_apBarcos[i]));
    }
}

TEST_F(FlotaAITest, OneAgentBoardsATargetTheOthersFireGrapeshotAtIt)
{
    CDirectorFlota& director = Director();
    svcGestorRecursos& recursos = director.GetGestorRecursos();
    // The three tasks are copies aimed at the same ship, so what Adjust makes of each depends on
    // the agents treated before it.
    const Informe_Tareas::tTarea abordar{Informe_Tareas::kAbordar, Id(m_pB), 1.0f, 0.0f, 0, -1};
    std::array<Informe_Tareas::tTarea, 3> t = {abordar, abordar, abordar};
    t[2].m_eTipo = Informe_Tareas::kAtacar;
    // No assignment has run: the side's boarding attempts are empty, and even crews keep the first boarder.
    recursos.Adjust(Id(m_apBarcos[0]), t[0]);
    recursos.Adjust(Id(m_apBarcos[1]), t[1]);
    recursos.Adjust(Id(m_apBarcos[2]), t[2]);
    EXPECT_EQ(t[0].m_eTipo, Informe_Tareas::kAbordar);
    EXPECT_EQ(t[1].m_eTipo, Informe_Tareas::kAtacar);
    EXPECT_EQ(t[1].m_eMunicion, 1);
    EXPECT_EQ(t[2].m_eMunicion, 1) << "an attack on a ship a comrade boards fires grapeshot";
}

TEST_F(FlotaAITest, ThePeriodComesFromTheDefinitionInWholeSteps)
{
    const struct
    {
        const char* pszLapsus;
        // Ten steps make a second: 0.5 gives 5 and 2.0 gives 20, while no file gives 10. Zero,
        // negative periods and 0.05, which is half a step, come to 0. A huge period stops at
        // 4000000000, which still fits in 32 bits.
        uint32_t uPasos;
    } casos[] = {{"0.5", 5}, {"2.0", 20}, {nullptr, 10}, {"0.0", 0}, {"-3.0", 0}, {"0.05", 0},
                 {"1000000000000.0", 4000000000u}};
    for (const auto& c : casos)
    {
        const CDirectorFlota& director = Director(c.pszLapsus);
        EXPECT_EQ(director.GetTickUpdateLapsus(), c.uPasos) << (c.pszLapsus != nullptr ? c.pszLapsus : "no file");
        // The count begins at the full period instead of zero, so the first step does not have to
        // wait for it.
        EXPECT_EQ(director.GetCurrentTick(), c.uPasos) << "the first step runs a cycle";
    }
}

TEST_F(FlotaAITest, TheDirectorPlansOnItsFirstCycleThenOnlyWhenTheBalanceMovesOrAPlanIsAsked)
{
    CDirectorFlota& director = Director("0.5");
    EXPECT_EQ(m_pLogica->GetMapaNaval().GetDirector(), &director);
    Pasos(1);
    EXPECT_EQ(director.GetNumPlanes(), 1u);
    // The line with index 3 is read below, so the log must hold at least four lines.
    ASSERT_GE(director.GetNumLineasLog(), 4u);
    EXPECT_STREQ(director.GetLineaLog(0), "Controlando bandos: NINGUNO");
    EXPECT_STREQ(director.GetLineaLog(3),
                 "---- Datos de bando: DEFENSOR ----------------------------------------------- ");
    for (const CBarcoBase* pBarco : m_apBarcos)
        EXPECT_EQ(pBarco->GetAI()->GetAccion(), CBarcoAI::kAccionIdle) << "no side held: nobody commanded";
    // Twenty steps hold four cycles of five. The battle is analysed in them but no new plan is
    // made.
    Pasos(20);
    EXPECT_EQ(director.GetNumPlanes(), 1u) << "an unchanged battle keeps its plan";
    director.RequestReplan();
    // One step is enough: a plan that was asked for does not wait for the rest of the five-step
    // period.
    Pasos(1);
    EXPECT_EQ(director.GetNumPlanes(), 2u);
}

TEST_F(FlotaAITest, TheHumansSideIsLeftAloneAndTheOtherSideIsCommandedAndLogged)
{
    CDirectorFlota& director = Director("0.5");
    // The side set here is the one whose ships become the player's. The ships of the other side,
    // 0, pass to the computer and are the ones that get orders, with their instincts switched on.
    director.SetActive(1, true);
    for (uint32_t i = 0; i < 6; ++i)
    {
        const game::svcDatosBarco& datos = m_apBarcos[i]->GetDatos();
        EXPECT_EQ(datos.m_bIsIAControled, i >= 3);
        EXPECT_EQ(datos.m_bIsPlayer, i < 3);
        if (i >= 3)
            EXPECT_TRUE(m_apBarcos[i]->GetAI()->GetDatosAI().m_tParamsInstintos.m_bActivos);
    }
    Pasos(1);
    EXPECT_STREQ(director.GetLineaLog(0), "Controlando bandos: ATACANTE");
    uint32_t uTareas = 0;
    // The 18 characters are the fixed start of the line, up to and including the bracket before
    // the ship's name.
    for (uint32_t i = 0; i < director.GetNumLineasLog(); ++i)
        uTareas += std::strncmp(director.GetLineaLog(i), "TAREA ASIGNADA A [", 18) == 0 ? 1u : 0u;
    // All six ships have their task in the log, although just three of them are commanded.
    EXPECT_EQ(uTareas, 6u);
    for (uint32_t i = 0; i < 6; ++i)
    {
        const uint32_t uAccion = m_apBarcos[i]->GetAI()->GetAccion();
        if (i < 3)
            EXPECT_EQ(uAccion, CBarcoAI::kAccionIdle);
        else
            EXPECT_TRUE(uAccion >= CBarcoAI::kAccionHuida && uAccion <= CBarcoAI::kAccionCapturar) << uAccion;
    }
    // Setting a side as it stands asks no new plan.
    const uint32_t uTick = director.GetCurrentTick();
    director.SetActive(1, true);
    // The unmoved tick shows that the next cycle was not brought forward.
    EXPECT_EQ(director.GetCurrentTick(), uTick);
}

TEST_F(FlotaAITest, AnAttackDrawsItsFiringBandByAmmunitionAndItsErrorWithTwoDrawsEvenWhenPerfect)
{
    const struct
    {
        int32_t iMunicion;
        // The near limit of the firing band is drawn between the first two values and the far
        // limit between the last two, as shares of the long range. For ammunition 0 that is 0.1 to
        // 0.4 and 0.5 to 0.8.
        float fMinBajo, fMinAlto, fMaxBajo, fMaxAlto;
        // Two draws make the band and two the error, which gives four. An unknown ammunition has a
        // fixed band, 0.25 to 0.65, and leaves just the error's two.
        int iSorteos;
    } casos[] = {{0, 0.1f, 0.4f, 0.5f, 0.8f, 4}, {1, 0.3f, 0.6f, 0.7f, 1.0f, 4}, {2, 0.2f, 0.5f, 0.6f, 0.9f, 4},
                 {-1, 0.25f, 0.25f, 0.65f, 0.65f, 2}, {7, 0.25f, 0.25f, 0.65f, 0.65f, 2}};
    for (const auto& c : casos)
    {
        // The same seed goes before every case, so the state of the generator afterwards tells
        // exactly how many draws were made.
        RandomSetSeed(1234);
        // The last value, 1, asks for a perfect aim and makes the error zero.
        const BarcoState_Atacar::TDatosAtacar datos{c.iMunicion, 0.5f, Id(m_pB), 1.0f};
        AI(m_pA).ChangeState(CBarcoAI::kAccionAtaque, TParamsEstado(datos), StrHandle(), true);
        auto* pAtaque = dynamic_cast<BarcoState_Atacar*>(AI(m_pA).GetState());
        ASSERT_NE(pAtaque, nullptr);
        EXPECT_EQ(RandomGetSeed(), TrasSorteos(1234, c.iSorteos)) << c.iMunicion;
        EXPECT_GE(pAtaque->GetDistanciaIdealMin(), c.fMinBajo) << c.iMunicion;
        EXPECT_LE(pAtaque->GetDistanciaIdealMin(), c.fMinAlto) << c.iMunicion;
        EXPECT_GE(pAtaque->GetDistanciaIdealMax(), c.fMaxBajo) << c.iMunicion;
        EXPECT_LE(pAtaque->GetDistanciaIdealMax(), c.fMaxAlto) << c.iMunicion;
        // The two draws are spent although nothing comes of them, so the draws that follow do not
        // depend on how well the ship aims.
        EXPECT_EQ(pAtaque->GetError(), 0.0f);
        EXPECT_EQ(pAtaque->GetAError(), 0);
    }
}

TEST_F(FlotaAITest, AnAttackerTakesARingSlotKeepsItForTheSameTargetAndFinishesWhenTheTargetIsNoShip)
{
    const BarcoState_Atacar::TDatosAtacar datos{0, 0.5f, Id(m_pB), 0.5f};
    AI(m_pA).ChangeState(CBarcoAI::kAccionAtaque, TParamsEstado(datos), StrHandle(), true);
    auto* pAtaque = dynamic_cast<BarcoState_Atacar*>(AI(m_pA).GetState());
    ASSERT_NE(pAtaque, nullptr);
    EXPECT_TRUE(AI(m_pA).GetDatosAI().m_tParamsInstintos.m_bActivos);
    // 6000 apart against a long range of 6000: outside any band, so it approaches through the ring.
    Pasos(1);
    EXPECT_EQ(pAtaque->GetSubCase(), BarcoState_Atacar::kAproximacion);
    EXPECT_TRUE(pAtaque->GetPosFormacion());
    // The position starts at zero and stays there when the ship has no slot. The target's own
    // formation is asked, because the slots belong to the ship being surrounded.
    TVector2 hueco{};
    AI(m_pB).GetFormacion().GetPosition(hueco, Id(m_pA), svcFormacion::kFilaAtaque);
    EXPECT_NE(hueco.x, 0.0f);
    // The order names the same target with another aggressiveness. The state takes the new value
    // and keeps its slot.
    Orden(m_pA, CBarcoAI::kOrdenAtacar, Id(m_pB), 0, MsgParamFromFloat(0.7f));
    EXPECT_EQ(AI(m_pA).GetState(), pAtaque) << "a new attack order is the state's own";
    EXPECT_TRUE(pAtaque->GetPosFormacion());
    EXPECT_FLOAT_EQ(pAtaque->GetDatos().m_fAgresividad, 0.7f);
    // Another target gives the slot back.
    Orden(m_pA, CBarcoAI::kOrdenAtacar, Id(m_apBarcos[4]), 0, MsgParamFromFloat(0.7f));
    EXPECT_FALSE(pAtaque->GetPosFormacion());
    TVector2 libre{};
    AI(m_pB).GetFormacion().GetPosition(libre, Id(m_pA), svcFormacion::kFilaAtaque);
    // Beta's ring no longer knows Alfa, although Alfa's state goes on with the new target.
    EXPECT_EQ(libre.x, 0.0f);

    const BarcoState_Atacar::TDatosAtacar nadie{0, 0.5f, 0x42000099u, 0.5f};
    AI(m_pA).ChangeState(CBarcoAI::kAccionAtaque, TParamsEstado(nadie), StrHandle(), true);
    auto* pSinBlanco = AI(m_pA).GetState();
    // The state is accepted even though no ship has that id, and it ends in its first step.
    Pasos(1);
    EXPECT_EQ(pSinBlanco->GetFinished(), IBarcoState::kTerminado);
}

TEST_F(FlotaAITest, AnEscortCloseToAStoppedChargeKeepsItsHeadingAtNoSpeed)
{
    // Delta stands still at heading 1.0, about 3600 from its escort. The escort therefore takes
    // that heading, within an error of at most 1.56 x 0.5 = 0.78 radians.
    Colocar(m_apBarcos[4], {24000.0f + 3000.0f, 29000.0f}, 1.0f);
    Orden(m_pB, CBarcoAI::kOrdenProteger, Id(m_apBarcos[4]), MsgParamFromFloat(0.5f));
    ASSERT_EQ(AI(m_pB).GetAccion(), CBarcoAI::kAccionProteger);
    Pasos(1);
    const game::TMovOrder& orden = AI(m_pB).GetDatosAI().m_tLastMovOrder;
    EXPECT_FLOAT_EQ(orden.m_fVelocidad, 0.0f);
    // The heading is the charge's, off by the error the human ship's crew allows.
    EXPECT_NEAR(naval::DifAngulo(orden.m_fAngulo, 1.0f), 0.0f, 1.56f * 0.5f + 1e-3f);
    // Any change of state will do here; what counts is that the escort leaves its own.
    Orden(m_pB, CBarcoAI::kOrdenHuir);
    TVector2 libre{};
    AI(m_apBarcos[4]).GetFormacion().GetPosition(libre, Id(m_pB), svcFormacion::kFilaEscolta);
    EXPECT_EQ(libre.x, 0.0f) << "leaving gives the escort slot back";
}

TEST_F(FlotaAITest, ACaptureStaysAfterItsTargetAndForgetsItOnLeaving)
{
    Orden(m_pA, CBarcoAI::kOrdenCapturar, Id(m_pB), MsgParamFromFloat(0.0f));
    auto* pCaptura = dynamic_cast<BarcoState_Capturar*>(AI(m_pA).GetState());
    ASSERT_NE(pCaptura, nullptr);
    // The aggressiveness is 0.8 although the number carried by the order was 0.
    EXPECT_FLOAT_EQ(pCaptura->GetDatos().m_fAgresividad, 0.8f);
    EXPECT_EQ(AI(m_pA).GetDatosAI().m_uIdBarcoAbordar, Id(m_pB));
    // The target is exempt from the instincts, which would otherwise turn the ship away from the
    // very enemy it has to come alongside.
    EXPECT_EQ(AI(m_pA).GetDatosAI().m_tParamsInstintos.m_bIgnorarIDBarco, Id(m_pB));
    EXPECT_TRUE(AI(m_pA).GetDatosAI().m_bClearAbordaje);
    // Heading for Beta, which lies south-west (z smaller, x the same: a half turn), within the error.
    EXPECT_NEAR(std::fabs(naval::DifAngulo(AI(m_pA).GetRumboOrdenado(), naval::kPi)), 0.0f, 1.56f * 0.5f + 1e-3f);
    Orden(m_pA, CBarcoAI::kOrdenHuir);
    // The target is cleared on leaving, so that a ship in flight does not board it on coming near.
    EXPECT_EQ(AI(m_pA).GetDatosAI().m_uIdBarcoAbordar, 0u);
}

TEST_F(FlotaAITest, ACaptureWhoseOwnCourseWeighsTheAnchorEndsWithoutOutlivingItsUpdate)
{
    Orden(m_pA, CBarcoAI::kOrdenCapturar, Id(m_pB), MsgParamFromFloat(0.0f));
    ASSERT_EQ(AI(m_pA).GetAccion(), CBarcoAI::kAccionCapturar);
    // Anchored meanwhile, and Beta moved off the ordered heading: the next course weighs the anchor.
    m_pA->GetDatos().m_EstadoAncla = CBarcoAI::kAnclaFondeada;
    m_pA->GetMovimiento().GetMotor()->SetAncla(true);
    // Beta was due south and is now due north, so the course kept until now is wrong by a half
    // turn and a new one has to be ordered.
    Colocar(m_pB, {24000.0f, 45000.0f});
    // The controller is updated directly. In this one call the capture orders its course, the
    // course weighs the anchor, and that sends the ship to idle while the capture's own update is
    // still running.
    AI(m_pA).Update();
    EXPECT_EQ(AI(m_pA).GetAccion(), CBarcoAI::kAccionIdle);
    EXPECT_EQ(AI(m_pA).GetDatosAI().m_uIdBarcoAbordar, 0u);
    EXPECT_EQ(m_pA->GetDatos().m_EstadoAncla, CBarcoAI::kAnclaLevando);
}

TEST_F(FlotaAITest, TheGroupManagerOrdersItsShipsByNameAndAnswersForTheFirstShip)
{
    CGestorGruposNaval grupos(&m_pLogica->GetGestorBarcos());
    ASSERT_TRUE(grupos.Init(1));
    const uint32_t kSel = CGestorGruposBase::kGrupoSeleccion;
    // With nobody selected the group still answers: no actions, ammunition -1, nothing switched
    // on, and an opening of 1.
    EXPECT_EQ(grupos.GetAccionesDisponibles(kSel), 0u);
    EXPECT_EQ(grupos.GetMunicion(kSel), -1);
    EXPECT_FALSE(grupos.GetAutofire(kSel, 0));
    EXPECT_FALSE(grupos.GetConosVisibles(kSel));
    EXPECT_FLOAT_EQ(grupos.GetApertura(kSel, 1), 1.0f);
    EXPECT_FALSE(grupos.GetAnclado(kSel));
    // The list starts with an entry so that the check can see the call empty it, and not merely
    // leave it alone.
    std::vector<uint32_t> caja = {7};
    EXPECT_FALSE(grupos.GetUnselectedInRect(0, caja));
    EXPECT_TRUE(caja.empty()) << "no box selection at sea";

    grupos.AddToGroup(Id(m_apBarcos[0]), kSel);
    grupos.AddToGroup(Id(m_apBarcos[1]), kSel);
    // An id without a ship may sit in the group. The orders and questions below still reach the
    // two real ships.
    grupos.AddToGroup(0x42000099u, kSel);
    m_apBarcos[1]->GetDatos().m_FlagsAccionesDisponibles = 0x0003;
    // Alfa's actions were left as they were, yet the group answers with the 0x0003 of the other
    // ship.
    EXPECT_EQ(grupos.GetAccionesDisponibles(kSel), 0x0003u);
    grupos.SendToGroup(sMsg::Make(CBarcoAI::kOrdenMunicion, 2), kSel);
    EXPECT_EQ(m_apBarcos[0]->GetDatos().m_TipoMunicion, 2);
    EXPECT_EQ(m_apBarcos[1]->GetDatos().m_TipoMunicion, 2);
    EXPECT_EQ(m_apBarcos[2]->GetDatos().m_TipoMunicion, 0) << "not in the group";
    EXPECT_EQ(grupos.GetMunicion(kSel), 2);
    sMsg seleccion;
    grupos.BuildSelectMessage(seleccion, true);
    EXPECT_EQ(seleccion.m_uMsg, CBarcoAI::kOrdenSeleccionar);
    // The true passed in arrives as 1 in the first parameter of the selection order.
    EXPECT_EQ(seleccion.m_P1, 1u);
    grupos.Release();
}

TEST_F(FlotaAITest, ABoardingShipIsLeftAloneAndAShipLeavingTheFightBringsANewCycleAtOnce)
{
    CDirectorFlota& director = Director("0.5");
    // The mark is set by hand: the director looks at it and not at the ship's state, which stays
    // idle throughout.
    AI(m_apBarcos[4]).GetDatosAI().m_bEnAbordaje = true;
    director.SetActive(1, true);
    Pasos(1);
    EXPECT_EQ(AI(m_apBarcos[4]).GetAccion(), CBarcoAI::kAccionIdle) << "a boarding ship gets no order";
    EXPECT_NE(AI(m_apBarcos[5]).GetAccion(), CBarcoAI::kAccionIdle);
    const uint32_t uPlanes = director.GetNumPlanes();
    // Zeta flees: the cycle that sees it leave plans at once, and the next step runs another cycle.
    Orden(m_apBarcos[5], CBarcoAI::kOrdenHuir);
    // A whole period of steps holds exactly one ordinary cycle, the one that finds Zeta gone.
    Pasos(director.GetTickUpdateLapsus());
    EXPECT_EQ(director.GetNumPlanes(), uPlanes + 1);
    // The analysis runs once a cycle, so its count tells whether the next step ran another one.
    const uint32_t uCiclos = director.GetAnalistaBatalla().GetTickCount();
    Pasos(1);
    EXPECT_EQ(director.GetAnalistaBatalla().GetTickCount(), uCiclos + 1);
}

TEST_F(FlotaAITest, AShipGoneOffTheMapLeavesTheAnalysisAndIsNoLongerATarget)
{
    CDirectorFlota& director = Director("0.5");
    // Both sides are set, so that enemies of the lost ship are under orders and could be sent
    // after it.
    director.SetActive(0, true);
    director.SetActive(1, true);
    Pasos(1);
    // Alfa sails out of the battle: the controller removes it without sinking it.
    AI(m_apBarcos[0]).ChangeState(CBarcoAI::kAccionMuerto, TParamsEstado(BarcoState_Muerto::TDatosMuerte{false}),
                                  StrHandle(), true);
    // The ship is gone but not sunk, so the sunk mark cannot be what takes it out of the analysis
    // below.
    ASSERT_FALSE(m_apBarcos[0]->GetDatos().m_bHundido);
    Pasos(director.GetTickUpdateLapsus());
    const Informe_AnalistaBatalla* pInforme = director.GetAnalistaBatalla().GetInforme(Id(m_apBarcos[0]));
    ASSERT_NE(pInforme, nullptr);
    EXPECT_FALSE(pInforme->m_bActive);
    for (const Informe_Tareas::tTarea& tarea : director.GetGestorTareas().GetTareas(0).m_vTareas)
        EXPECT_NE(tarea.m_IdBarco, Id(m_apBarcos[0])) << "a task on a ship that is gone";
    // Nobody is sent after it again and again: the plans settle.
    const uint32_t uPlanes = director.GetNumPlanes();
    // Ten more cycles follow. Chasing a ship that is gone would bring a new plan again and again,
    // while two are allowed for the battle settling.
    Pasos(10 * director.GetTickUpdateLapsus());
    EXPECT_LE(director.GetNumPlanes(), uPlanes + 2);
}

TEST_F(FlotaAITest, TwoShipsLeftAloneDoNotGuardEachOther)
{
    // Beta and Delta alone on the sea: two protection tasks of one weight, Beta's first in the ship list.
    for (const uint32_t i : {0u, 1u, 2u, 5u})
        m_apBarcos[i]->GetDatos().m_bHundido = true;
    // The director is started after the sinkings, so its first tasks already know of just two
    // ships.
    CDirectorFlota& director = Director();
    const Informe_Tareas& tareas = director.GetGestorTareas().GetTareas(0);
    // No enemy is left to attack, and the two tasks are the protection of each remaining ship.
    ASSERT_EQ(tareas.m_vTareas.size(), 2u);
    EXPECT_EQ(tareas.m_vTareas[0].m_eTipo, Informe_Tareas::kProteger);
    EXPECT_EQ(tareas.m_vTareas[0].m_IdBarco, Id(m_apBarcos[3]));
    EXPECT_EQ(tareas.m_vTareas[1].m_IdBarco, Id(m_apBarcos[4]));

    svcGestorRecursos& recursos = director.GetGestorRecursos();
    const Informe_Tareas::tTarea* pDelta = recursos.GetAsignacion(Id(m_apBarcos[4]));
    ASSERT_NE(pDelta, nullptr);
    EXPECT_EQ(pDelta->m_eTipo, Informe_Tareas::kProteger);
    // Beta's task comes first, and since a ship cannot guard itself, its one possible agent is
    // Delta.
    EXPECT_EQ(pDelta->m_IdBarco, Id(m_apBarcos[3]));
    // Delta's own guard could only be Beta, its charge: refused, so Beta is left without a task.
    EXPECT_EQ(recursos.GetAsignacion(Id(m_apBarcos[3])), nullptr);
}

TEST_F(FlotaAITest, AHumanCaptureAimsWithItsCrewsSteadinessAndAComputerOneWithTheBattlesDifficulty)
{
    const struct
    {
        int32_t iTripulacion;
        // The steadiness rises with the crew's grade from 0.1 to 0.9. A grade outside 0 to 4 gives
        // 0, the widest error.
        float fFirmeza;
    } casos[] = {{0, 0.1f}, {1, 0.25f}, {2, 0.5f}, {3, 0.75f}, {4, 0.9f}, {5, 0.0f}, {-1, 0.0f}};
    for (const auto& caso : casos)
    {
        m_pA->GetDatos().m_bIsIAControled = false;
        m_pA->GetDatos().m_TipoTripulacion = caso.iTripulacion;
        Orden(m_pA, CBarcoAI::kOrdenCapturar, Id(m_pB), MsgParamFromFloat(0.5f));
        const auto* pCaptura = dynamic_cast<const BarcoState_Capturar*>(AI(m_pA).GetState());
        ASSERT_NE(pCaptura, nullptr) << caso.iTripulacion;
        EXPECT_FLOAT_EQ(pCaptura->GetDatos().m_fDificultad, caso.fFirmeza) << caso.iTripulacion;
        // The largest error is half of what steadiness leaves: 0.05 for grade 4, 0.45 for grade 0
        // and 0.5 for an unknown grade.
        EXPECT_LE(pCaptura->GetError(), (1.0f - caso.fFirmeza) * 0.5f) << caso.iTripulacion;
        // Fleeing ends the capture, so the next crew starts a new state instead of meeting the one
        // already running.
        Orden(m_pA, CBarcoAI::kOrdenHuir);
    }
    // The director's ship keeps the difficulty the order carried, whatever its crew.
    m_pA->GetDatos().m_bIsIAControled = true;
    // Grade 4 would give a human ship 0.9, so a value taken from the crew would show in the check
    // below.
    m_pA->GetDatos().m_TipoTripulacion = 4;
    Orden(m_pA, CBarcoAI::kOrdenCapturar, Id(m_pB), MsgParamFromFloat(0.5f));
    const auto* pCaptura = dynamic_cast<const BarcoState_Capturar*>(AI(m_pA).GetState());
    ASSERT_NE(pCaptura, nullptr);
    EXPECT_FLOAT_EQ(pCaptura->GetDatos().m_fDificultad, AI(m_pA).Dificultad());
}

namespace
{
/// Twenty frigates a side: task and candidate lists well past 32 entries.
class FlotaGrandeTest : public NavalDueloFixture
{
protected:
    void MasBarcos() override
    {
        // These 38 ships and the fixture's two make 40, with the sides taking turns.
        for (uint32_t i = 0; i < 38; ++i)
        {
            m_vNombres.push_back("Barco" + std::to_string(i));
            AddBarco(10 + i, i % 2 == 0 ? "FRANCIA" : "RUSIA", m_vNombres.back().c_str(), i % 2 == 0);
        }
    }
    void SetUp() override
    {
        NavalDueloFixture::SetUp();
        svcGestorBarcos& barcos = m_pLogica->GetGestorBarcos();
        uint32_t n = 0;
        // n goes up in the loop's own step, so it also counts the two ships skipped below and
        // stays the place in the list.
        for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID), ++n)
        {
            CBarcoBase* pBarco = barcos.GetBarco(uID);
            // Alfa and Beta are noted as well before they are skipped, since the order of the list
            // has to be complete for Puesto.
            m_vOrden.push_back(uID);
            if (pBarco == m_pA || pBarco == m_pB)
                continue;
            pBarco->GetDatos().m_TipoBando = n % 2 == 0 ? 1 : 0;
            // The last ship, n = 39, comes to x = 2000 + 1400 x 39 = 56600, still inside a sea
            // 60000 wide.
            Colocar(pBarco, {2000.0f + 1400.0f * static_cast<float>(n), n % 2 == 0 ? 33000.0f : 27000.0f});
        }
    }
    size_t Puesto(uint32_t uID) const
    {
        // An id that is not in the list gives the list's length, which places it after all the
        // others.
        return static_cast<size_t>(std::find(m_vOrden.begin(), m_vOrden.end(), uID) - m_vOrden.begin());
    }

    std::vector<std::string> m_vNombres;
    std::vector<uint32_t> m_vOrden;
};
} // namespace

TEST_F(FlotaGrandeTest, LongTaskListsKeepEqualWeightsInShipListOrder)
{
    auto* pDirector = new CDirectorFlota(m_pLogica);
    ASSERT_TRUE(pDirector->Start(ParseSbText(".SIN_DEFINICION 0")));
    for (uint32_t uBando = 0; uBando < 2; ++uBando)
    {
        const std::vector<Informe_Tareas::tTarea>& v = pDirector->GetGestorTareas().GetTareas(uBando).m_vTareas;
        // As with the small fleets, a side has one task for each ship afloat, its own and the
        // enemy's alike.
        ASSERT_EQ(v.size(), 40u);
        size_t uIguales = 0;
        for (size_t i = 1; i < v.size(); ++i)
        {
            ASSERT_GE(v[i - 1].m_fPeso, v[i].m_fPeso) << i;
            // Exact equality is meant: ships that are alike go through the same sums and get the
            // very same weight.
            if (v[i - 1].m_fPeso == v[i].m_fPeso)
            {
                ++uIguales;
                // The order among equal weights has to be fixed by the code that sorts them,
                // because std::sort promises none. Without it the tasks, and with them the orders,
                // could change places.
                EXPECT_LT(Puesto(v[i - 1].m_IdBarco), Puesto(v[i].m_IdBarco)) << "side " << uBando << " task " << i;
            }
        }
        // There are 39 neighbouring pairs in a list of 40. More than 32 must be equal, or the
        // check on their order would have had little to work on.
        EXPECT_GT(uIguales, 32u) << "the fleets are alike: long runs of equal weights";
    }
    // Every ship of a side still gets its task, whatever the length of its candidate lists.
    for (const uint32_t uID : m_vOrden)
        EXPECT_NE(pDirector->GetGestorRecursos().GetAsignacion(uID), nullptr) << uID;
}
