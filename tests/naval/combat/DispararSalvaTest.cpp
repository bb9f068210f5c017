// Broadsides between two ships of a naval battle: the salvo planner's shots, groups and draws, the cone
// analysis of the ships in each battery's lines, and the impacts flying to the hit ship's controller.
#include "naval/combat/AnalizarCono.h"
#include "naval/combat/DispararSalva.h"
#include "naval/combat/Impactos.h"
#include "naval/mode/LogicaNavalBaseProc.h"
#include "naval/mode/NavalModeProcs.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/PickCascoBarco.h"
#include "render/scene/GrxNode.h"

#include "core/math/PickMesh.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/Random.h"
#include "support/FakeEstadoJuego.h"
#include "support/FakeNavalCombat.h"
#include "support/RecordingProc.h"
#include "support/SampleCampaign.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <cstring>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/// A ship whose model holds twelve port guns from z -275 to 275 and four starboard guns, all on deck 1.
class CBarcoSalva final : public CBarcoBase
{
public:
    explicit CBarcoSalva(CProc* pParent) : CBarcoBase(pParent)
    {
        std::vector<TVector3> babor;
        for (int i = 0; i < 12; ++i)
            babor.push_back({-50.0f, 20.0f, -275.0f + 50.0f * static_cast<float>(i)});
        m_Modelo.Bateria(0, 1, babor);
        m_Modelo.Bateria(1, 1, {{50.0f, 20.0f, -150.0f}, {50.0f, 20.0f, -50.0f}, {50.0f, 20.0f, 50.0f}, {50.0f, 20.0f, 150.0f}});
        GetConos().SetModelo(&m_Modelo);
    }
    CFakeModeloCanyones m_Modelo;
};

/// A hull for the pick list: a box 200 wide, 200 high and 2000 long around the ship's position.
class CCascoPick final : public IPickNode, public IPickAttachment
{
public:
    void SetBarco(const CBarcoBase* pBarco) { m_pBarco = pBarco; }
    Sphere GetPickSphere() const override { return {{0.0f, 0.0f, 0.0f}, 1100.0f}; }
    CAABB GetPickBox() const override { return {{-100.0f, -100.0f, -1000.0f}, {100.0f, 100.0f, 1000.0f}}; }
    TMatrix4 GetPickWorldMatrix() const override
    {
        TMatrix4 m;
        m_pBarco->GetMovimiento().GetMatriz(m);
        return m;
    }
    PickMesh* FindPickMesh() override
    {
        std::vector<TVector3> v;
        for (const float x : {-100.0f, 100.0f})
            for (const float y : {-100.0f, 100.0f})
                for (const float z : {-1000.0f, 1000.0f})
                    v.push_back({x, y, z});
        // Two triangles on each face.
        return PickMesh::Create(v, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                    2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
    }
    uint32_t AddRef() override { return ++m_uRefs; }
    uint32_t Release() override { return --m_uRefs; }

private:
    const CBarcoBase* m_pBarco = nullptr;
    uint32_t m_uRefs = 1;
};

/// Listens under a ship's name and copies every impact of message 16 while it is delivered.
class CReceptorImpactos final : public CReceptorMsg
{
public:
    CReceptorImpactos(const char* pszNombre, svcImpactos& impactos) : m_Impactos(impactos)
    {
        m_bRegistrado = Register(StrHandle(pszNombre));
    }
    ~CReceptorImpactos() override { Unregister(); }
    void OnMessage(const sMsg* pMsg) override
    {
        if (pMsg->m_uMsg != svcImpactos::kMsgImpacto)
            return;
        const auto uID = static_cast<uint32_t>(pMsg->m_P1);
        m_vIDs.push_back(uID);
        if (const TImpacto* pImpacto = m_Impactos.GetImpacto(uID))
            m_vImpactos.push_back(*pImpacto);
    }

    svcImpactos& m_Impactos;
    bool m_bRegistrado = false;
    std::vector<uint32_t> m_vIDs;
    std::vector<TImpacto> m_vImpactos;
};

class DispararSalvaTest : public ProcTreeFixture
{
protected:
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        ASSERT_TRUE(StrHandleTableInit());
        ASSERT_TRUE(CreateMsgRegistry());
        m_pCampana = std::make_unique<CSampleCampaign>();
        AddSearchPath(m_Dir.Path().string() + "/");
        CObjectFactory::ClearCreators();
        RegisterNavalModeProcCreators();
        // The frigates' keys make the test's ship and controller.
        ASSERT_TRUE(CObjectFactory::RegisterCreator("BARCO_FRAGATA", &CreateProcOf<CBarcoSalva>));
        ASSERT_TRUE(CObjectFactory::RegisterCreator("AI_BARCO_FRAGATA", &CreateProcOf<CFakeControlBarco>));
        m_pRoot = Make("root");
        m_pTree->AddService<svcEstadoJuego>(&m_Estado);
        m_pTree->AddService<svcDefBarcos>(const_cast<svcDefBarcos*>(&m_pCampana->m_Defs.GetDefBarcos()));
        m_Dir.Write("barcos.sb", R"(.FRANCIA_FRAGATA [ .PROC "BARCO_FRAGATA" .AI "AI_BARCO_FRAGATA" .DEF_FISICA "fisica.sb" ]
                                     .RUSIA_FRAGATA [ .PROC "BARCO_FRAGATA" .AI "AI_BARCO_FRAGATA" .DEF_FISICA "fisica.sb" ])");
        m_Dir.Write("fisica.sb", R"(.MASA 30000.0 .COEF_HIDRODINAMICO 9000.0 .FUERZA_CENTRIFUGA_MAX 15000.0
                                     .POLI_COLISION [ [ -1.0 -10.0 ] [ 0.0 10.0 ] [ 1.0 -10.0 ] ])");
        // Every shot that finds a hull hits; shots fly 10 physics units a second.
        m_Dir.Write("combate.sb", R"(.REGLAS_COMBATE_NAVAL [ .EFECTIVIDAD_SEGUN_VELOCIDAD 1.0 .PRECISION_MINIMA 1.0
            .PRECISION_MAXIMA 1.0 .VELOCIDAD_CANYONES 10.0 .AGRUPAR_CANYONES 3 .SECS_DURACION_SALVA 0.0
            .DANYO_BOMBA [ .QUEMARROPA 30.0 .MEDIO 20.0 .LARGO 10.0 ] .MIN_DANYO_POR_ESTADO_CASCO 1.0 ])");
        m_Dir.Write("tipos.sb", R"(.TIPOS_DE_BARCOS [ [ .TIPO 1 .CASCO 700.0 .TRIPULACION 300.0 .NUM_CANYONES_LADO 12
            .ANGULO_MAX_ATAQUE 40.0 .ANGULO_MIN_ATAQUE 10.0 .RANGO_ABORDAJE 500.0 .RANGO_QUEMARROPA 1000.0
            .RANGO_MEDIO 3000.0 .RANGO_LARGO 6000.0 .MODIFICADOR_RANGO 0.6 ] ])");
        m_Dir.Write("tripulaciones.sb", ".TIPOS_DE_TRIPULACION [ [ .TIPO 2 .EFECTIVIDAD_DISTANCIA 1.0 ] ]");
        AddBarco(8, "FRANCIA", "Alfa", true);
        AddBarco(9, "RUSIA", "Beta", false);
        m_pLogica = new CLogicaNavalBaseProc(m_pRoot);
        ASSERT_TRUE(m_pLogica->Start(ParseSbText(
            R"(.DEF_COMBAT "combate.sb" .DEF_SHIPS "tipos.sb" .DEF_CREWS "tripulaciones.sb" .START_PROCS [ [ .NAME "NAVAL_MODEL_ELEMENTS_BASE_PROC" .PARAMS [ .DEF_ELEMENTS "barcos.sb" ] ] ])")));
        m_pA = Barco(0x42000001u);
        m_pB = Barco(0x42000002u);
        ASSERT_NE(m_pA, nullptr);
        ASSERT_NE(m_pB, nullptr);
        // Beta lies 3000 to Alfa's port, both heading along z.
        Colocar(m_pA, {0.0f, 0.0f});
        Colocar(m_pB, {-3000.0f, 0.0f});
        CRayPicker& picker = m_pLogica->GetRayPicker();
        for (const auto& [pBarco, pCasco] : {std::pair{m_pA, &m_CascoA}, std::pair{m_pB, &m_CascoB}})
        {
            pCasco->SetBarco(pBarco);
            ASSERT_NE(picker.RegisterPickSource(pCasco, pCasco, CBarcoBase::kTipoPickBarco,
                                                pBarco->GetDatos().m_uIDBarco, 0),
                      nullptr);
        }
    }
    void TearDown() override
    {
        m_pRoot = nullptr;
        ProcTreeFixture::TearDown();
        m_pCampana.reset();
        CObjectFactory::ClearCreators();
        DestroyMsgRegistry();
        SBFileCacheClear();
        StrHandleTableShutdown();
    }

    void AddBarco(uint32_t uID, const char* pszPais, const char* pszNombre, bool bAtacante)
    {
        TBarco barco;
        barco.uIDBarco = uID;
        barco.uIdxIDDef = m_pCampana->Barco("FRAGATA", pszPais);
        barco.tipo = 1;
        barco.tipoTripulacion = 2;
        barco.hNombreMsj = StrHandle(pszNombre);
        m_Estado.m_Ships[uID] = barco;
        (bAtacante ? m_Estado.m_Escenario.setEfecAtacantes : m_Estado.m_Escenario.setEfecDefensores).Insert(uID);
        m_Estado.m_Escenario.bEscenarioSet = true;
    }

    /// Heading along z; the motor takes the place at its next step.
    static void Colocar(CBarcoBase* pBarco, const TVector2& pos)
    {
        pBarco->Place(pos, 0.0f);
        pBarco->GetMovimiento().Update();
    }

    CBarcoSalva* Barco(uint32_t uID) { return dynamic_cast<CBarcoSalva*>(m_pLogica->GetGestorBarcos().GetBarco(uID)); }
    static CFakeControlBarco& AI(CBarcoBase* pBarco) { return *dynamic_cast<CFakeControlBarco*>(pBarco->GetAI()); }
    svcCombateNaval& Combate() { return m_pLogica->GetCombateNaval(); }

    TempDir m_Dir;
    std::unique_ptr<CSampleCampaign> m_pCampana;
    CFakeEstadoJuego m_Estado;
    CProc* m_pRoot = nullptr;
    CLogicaNavalBaseProc* m_pLogica = nullptr;
    CBarcoSalva* m_pA = nullptr;
    CBarcoSalva* m_pB = nullptr;
    CCascoPick m_CascoA;
    CCascoPick m_CascoB;
};
} // namespace

TEST_F(DispararSalvaTest, AnalysisFindsTheShipInTheLinesOfEveryThirdCannonButNeverTheShooter)
{
    CAnalizarCono& analisis = *m_pA->GetConos().GetAnalisis();
    const auto& babor = analisis.m_tBarcosATiroMaxObertura.m_vLista[0];
    // At the widest cones only cannon 6 of the traced 0, 3, 6 and 9 bears on Beta: 6 of 12 guns' share,
    // one gun from the middle.
    m_pA->GetConos().Update();
    ASSERT_EQ(babor.size(), 1u);
    EXPECT_EQ(babor[0].m_uIDBarco, m_pB->GetDatos().m_uIDBarco);
    EXPECT_FLOAT_EQ(babor[0].m_fPercent, 0.5f);
    EXPECT_NEAR(babor[0].m_fMaxObertura, 1.0f / 11.0f, 1e-5f);
    EXPECT_EQ(babor[0].m_eDistancia, BANDA_MEDIO);
    EXPECT_TRUE(analisis.m_tBarcosATiroMaxObertura.m_vLista[1].empty()); // Alfa's own hull is no target
    EXPECT_EQ(analisis.m_tBarcosATiro.m_vLista[0].size(), 1u);
    // Narrowed, every traced cannon bears on it: the share is capped at the whole battery.
    m_pA->GetConos().SetAperturaAmbos(0.0f, 1.0f);
    m_pA->GetConos().Update();
    ASSERT_EQ(babor.size(), 1u);
    EXPECT_FLOAT_EQ(babor[0].m_fPercent, 1.0f);
    EXPECT_FLOAT_EQ(babor[0].m_fMaxObertura, 1.0f);
    // Sums by the targets' effective battle side; aiming opens the cones as wide as the ship needs.
    float fBando1 = -1.0f, fBando0 = -1.0f;
    analisis.SumarPorBando(0, fBando1, fBando0);
    EXPECT_EQ(fBando1, 0.0f);
    EXPECT_FLOAT_EQ(fBando0, 1.0f);
    AI(m_pB).m_iBando = 1;
    analisis.SumarPorBando(0, fBando1, fBando0);
    EXPECT_FLOAT_EQ(fBando1, 1.0f);
    m_pA->GetConos().ApuntarA(m_pB->GetDatos().m_uIDBarco, 1.0f);
    EXPECT_FLOAT_EQ(m_pA->GetConos().GetConf(0).m_fAnguloProa, 40.0f);
}

TEST_F(DispararSalvaTest, ASalvoWaitsForTheReloadAndPlansOneShotPerActiveCannonOfItsOwnBattery)
{
    svcConoDisparo& conos = m_pA->GetConos();
    AI(m_pA).m_afRecarga[0] = 0.99f;
    EXPECT_FALSE(conos.Disparar(0));
    EXPECT_TRUE(conos.GetSalva()->GetPendientes().empty());
    AI(m_pA).m_afRecarga[0] = 1.0f;
    AI(m_pA).m_uTick = 77;
    EXPECT_TRUE(conos.Disparar(1));
    // Starboard holds four cannons, not port's twelve; the third of each group of three is shown.
    const auto& pendientes = conos.GetSalva()->GetPendientes();
    ASSERT_EQ(pendientes.size(), 4u);
    std::vector<bool> pintados;
    for (const CDispararSalva::TCanyonesPorDisparar& p : pendientes)
    {
        EXPECT_EQ(p.m_eLado, 1);
        EXPECT_EQ(p.m_uTick, 0u); // a salvo of no duration fires on the next step
        pintados.push_back(p.m_bPintar);
    }
    EXPECT_EQ(pintados, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(m_pA->GetDatos().m_TickUltimoDisparo[1], 77u);
    // An ammunition kind outside the tables fires nothing.
    m_pA->GetDatos().m_TipoMunicion = 3;
    EXPECT_FALSE(conos.Disparar(0));
    EXPECT_EQ(pendientes.size(), 4u);
}

TEST_F(DispararSalvaTest, ShotsDrawInOrderFlyByTheirDistanceAndReachTheHitShipsController)
{
    svcConoDisparo& conos = m_pA->GetConos();
    conos.SetAperturaAmbos(0.0f, 1.0f); // every port gun bears on Beta
    CReceptorImpactos receptor("Beta", Combate().GetImpactos());
    ASSERT_TRUE(receptor.m_bRegistrado);
    ASSERT_TRUE(conos.Disparar(0));
    // A cannon destroyed before its turn fires nothing and draws nothing.
    ASSERT_TRUE(conos.DestruirCanyonCercano({-50.0f, 20.0f, -225.0f}, 10.0f));
    const uint32_t uSemilla = RandomGetSeed();
    conos.Update();
    // Each shot draws its hit and its damage: 2 draws for each of 11 shots.
    CRandom espejo(uSemilla);
    for (int i = 0; i < 22; ++i)
        espejo.Next();
    EXPECT_EQ(RandomGetSeed(), espejo.GetSeed());
    const std::vector<TImpacto> vuelo = Combate().GetImpactos().GetImpactos();
    ASSERT_EQ(vuelo.size(), 11u);
    uint32_t uUltimo = 0;
    for (const TImpacto& i : vuelo)
    {
        // 2850 of the narrow cone's 3600 units, some 0.8 of the segment: 0.8 of the long range of 6000 is
        // 48 physics units, at 10 a second some 48 steps.
        EXPECT_EQ(i.m_uIDBarcoImpactado, m_pB->GetDatos().m_uIDBarco);
        EXPECT_FALSE(i.m_bDispersado);
        EXPECT_GE(i.m_uTickLlegada, 47u);
        EXPECT_LE(i.m_uTickLlegada, 48u);
        EXPECT_NEAR(i.m_uTickMedioCamino, i.m_uTickLlegada / 2, 1u);
        EXPECT_NEAR(i.m_v3PuntoImpacto.x, -2900.0f, 1.0f);
        EXPECT_EQ(i.m_uBarcoID, m_pA->GetDatos().m_uIDBarco);
        EXPECT_EQ(i.m_TipoMunicion, MUNICION_BOMBA);
        EXPECT_FLOAT_EQ(i.m_fDanyo, 10.0f * 1.0f); // long-range base; no spread; a whole hull
        uUltimo = std::max(uUltimo, i.m_uTickLlegada);
    }
    // Every impact arrives in the step it is due, all of them by the last one's step.
    std::vector<size_t> llegados;
    for (uint32_t uPaso = 1; uPaso <= uUltimo; ++uPaso)
    {
        Combate().Update();
        llegados.push_back(receptor.m_vImpactos.size());
        size_t uDebidos = 0;
        for (const TImpacto& i : vuelo)
            uDebidos += i.m_uTickLlegada <= uPaso ? 1u : 0u;
        EXPECT_EQ(receptor.m_vImpactos.size(), uDebidos) << uPaso;
    }
    EXPECT_TRUE(Combate().GetImpactos().GetImpactos().empty());
    ASSERT_EQ(receptor.m_vIDs.size(), 11u);
    // The message carries the service's record identifier, which means nothing once delivered.
    EXPECT_EQ(Combate().GetImpactos().GetImpacto(receptor.m_vIDs.back()), nullptr);
    EXPECT_FLOAT_EQ(receptor.m_vImpactos.front().m_fDanyo, 10.0f);
}

TEST_F(DispararSalvaTest, AShotThatFindsNoHullFallsInTheWaterAndAZeroFlightLandsNextStep)
{
    // Beta moved far astern: every shot runs its whole segment and lands in the water.
    Colocar(m_pB, {-3000.0f, -20000.0f});
    CReceptorImpactos receptor("Beta", Combate().GetImpactos());
    Combate().GetImpactos().Add({});
    TImpacto golpe;
    golpe.m_uIDBarcoImpactado = m_pB->GetDatos().m_uIDBarco;
    golpe.m_TipoMunicion = MUNICION_METRALLA;
    Combate().GetImpactos().Add(golpe);
    golpe.m_bDispersado = true;
    Combate().GetImpactos().Add(golpe);
    Combate().Update();
    EXPECT_TRUE(Combate().GetImpactos().GetImpactos().empty());
    ASSERT_EQ(receptor.m_vImpactos.size(), 1u); // the dispersed one reaches no controller
    EXPECT_EQ(receptor.m_vImpactos[0].m_TipoMunicion, MUNICION_METRALLA);
    ASSERT_TRUE(m_pA->GetConos().Disparar(0));
    m_pA->GetConos().Update();
    for (const TImpacto& i : Combate().GetImpactos().GetImpactos())
    {
        EXPECT_EQ(i.m_uIDBarcoImpactado, 0u);
        EXPECT_GT(i.m_uTickLlegada, 50u); // the full 6000 units
    }
}

TEST_F(DispararSalvaTest, AHullInThePickListFollowsTheShipsMovementAndStaysWhereItWasOnceLet)
{
    // No frame is drawn here: the hull must still be where the logic moved the ship.
    auto* pModelo = new CGrxNode();
    auto* pCasco = new CPickCascoBarco(pModelo, &m_pA->GetMovimiento());
    pModelo->Release();
    Colocar(m_pA, {500.0f, 700.0f});
    TMatrix4 esperada;
    m_pA->GetMovimiento().GetMatriz(esperada);
    TMatrix4 m = pCasco->GetPickWorldMatrix();
    EXPECT_FLOAT_EQ(m.m[12], 500.0f);
    EXPECT_FLOAT_EQ(m.m[14], 700.0f);
    EXPECT_EQ(0, std::memcmp(&m, &esperada, sizeof(m)));

    pCasco->Soltar();
    Colocar(m_pA, {-4000.0f, 100.0f});
    m = pCasco->GetPickWorldMatrix();
    EXPECT_FLOAT_EQ(m.m[12], 500.0f);
    EXPECT_FLOAT_EQ(m.m[14], 700.0f);
    pCasco->Release();
}
