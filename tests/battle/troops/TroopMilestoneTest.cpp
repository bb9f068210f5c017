// Battalions of the sample data on the fake map, deployed by the plain troop AI kinds and followed step by
// step: one line per battalion and step; a line formed through the re-forming state on message 2, and a line
// of 120 marching on the real engines to a final formation and heading.
#include "battle/troops/ai/TropaAI.h"

#include "SampleDataFolder.h"
#include "TroopFixture.h"
#include "battle/movement/engines/CMotorTropa.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"
#include "core/procs/LogicStepCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
class TroopMilestoneTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        AddSearchPath(std::string(kSampleDataFolder) + "/");
        m_pTropas->Shutdown();
        ASSERT_TRUE(m_pTropas->Init(StrHandle("Game/GameModes/Batalla/DefTropas.sb")));
        RegisterTropaAICreators();
    }
    void TearDown() override
    {
        TroopFixture::TearDown();
        SetLogicStepCounter(0);
    }

    /// A sample battalion of the kind at the point, facing the integer heading (2^31 is pi).
    uint32_t Deploy(uint32_t def, uint32_t tipo, int32_t vida, uint32_t jugador, float x, float z,
                    int32_t ang)
    {
        const uint32_t b = AddBatallon(def, tipo, vida, jugador);
        TDescTropa& d = m_Estado.m_Batallones[b].Atributos;
        d.m_uUnidades = static_cast<uint32_t>((vida + 99) / 100);
        d.m_uFlagsAccionesDisponibles = 0x1F;
        d.m_fVelNor = 12.0f;
        d.m_fVelForColumna = 10.0f;
        d.m_fVelForLinea = 8.0f;
        d.m_fVelCor = 20.0f;
        game::SGameLoc loc;
        loc.pos = {x, 0.0f, z};
        loc.ang = ang;
        return m_pTropas->CreateTropa(b, loc, 0, m_pLogic, false);
    }

    /// One logic step of the battle: the step counter the engines go by, then every proc.
    void Step()
    {
        SetLogicStepCounter(GetLogicStepCounter() + 1);
        m_pTree->UpdateAll();
    }

    void PrintStep(int step, uint32_t id)
    {
        const game::svcDatosTropa& datos = Datos(id);
        std::printf("%3d %08X action %u kind %2u pos (%7.1f, %7.1f) heading %5.3f soldiers %2d life %5d\n",
                    step, id, AI(id)->GetCurrentAction(), datos.m_FormacionAct.m_Tipo,
                    static_cast<double>(datos.m_Pos.pos.x), static_cast<double>(datos.m_Pos.pos.y),
                    static_cast<double>(datos.m_Ang), datos.m_UnidadesVivas, datos.m_VidaActual);
    }
};

TEST_F(TroopMilestoneTest, MessageTwoFormsALineThroughReforming)
{
    const uint32_t infanteria = Deploy(1, kInfanteria, 1200, 1, 4000.0f, 4000.0f, 0);
    const uint32_t artilleria = Deploy(3, kArtilleria, 300, 2, 9000.0f, 9000.0f, 1 << 30);
    ASSERT_NE(infanteria, 0u);
    ASSERT_NE(artilleria, 0u);
    ASSERT_NE(AI(infanteria), nullptr);
    ASSERT_NE(AI(artilleria), nullptr);
    EXPECT_EQ(Datos(infanteria).m_FormacionAct.m_Tipo, kFormacionColumna);
    EXPECT_EQ(Datos(artilleria).m_FormacionAct.m_Tipo, kFormacionLinea1);
    EXPECT_EQ(Datos(infanteria).m_Pos.pos.x, 4000.0f);
    EXPECT_FLOAT_EQ(Datos(artilleria).m_Ang, 1.5707964f);

    std::vector<uint32_t> acciones;
    for (int step = 0; step < 12; ++step)
    {
        if (step == 2)
            Send(infanteria, kMsgFormarLinea3);
        m_pTree->UpdateAll();
        PrintStep(step, infanteria);
        PrintStep(step, artilleria);
        acciones.push_back(AI(infanteria)->GetCurrentAction());
        EXPECT_EQ(AI(artilleria)->GetCurrentAction(), kTropaParada);
    }
    EXPECT_EQ(acciones[1], kTropaParada);
    EXPECT_EQ(acciones[2], kTropaReformando);
    EXPECT_EQ(acciones.back(), kTropaParada);
    EXPECT_EQ(Datos(infanteria).m_FormacionAct.m_Tipo, kFormacionLinea3);
    EXPECT_EQ(Datos(infanteria).m_EstadoFormacion, kFormacionLinea3);
    EXPECT_TRUE(AI(infanteria)->AllSlotsValid());
    std::vector<MsgParam> cambios;
    for (const sMsg& m : Hud(kHudTropaEstado))
        if (m.m_P1 == infanteria)
            cambios.push_back(m.m_P2);
    EXPECT_EQ(cambios, (std::vector<MsgParam>{kTropaParada, kTropaReformando, kTropaParada}));
    EXPECT_TRUE(m_Tutorial.GetQueue()->empty());
}
TEST_F(TroopMilestoneTest, ALineOfOneHundredAndTwentyMarchesFiveThousandUnitsAndFormsFacingItsHeading)
{
    // The real troop and soldier engines from here on.
    game::RegisterMotorCreators();
    const uint32_t id = Deploy(1, kInfanteria, 12000, 1, 4000.0f, 4000.0f, 0);
    ASSERT_NE(id, 0u);
    ASSERT_EQ(Datos(id).m_Unidades.size(), 120u);
    ASSERT_NE(dynamic_cast<game::CMotorTropa*>(Tropa(id)->m_motor), nullptr);
    Send(id, kMsgFormarLinea1);
    int step = 0;
    for (; step < 400 && (step < 2 || AI(id)->GetCurrentAction() != kTropaParada); ++step)
    {
        Step();
        PrintStep(step, id);
    }
    ASSERT_EQ(AI(id)->GetCurrentAction(), kTropaParada);
    ASSERT_TRUE(Datos(id).m_FormacionAct.IsLineKind());

    const float rumbo = 0.5f;
    AI(id)->StartMove({4000.0f, 9000.0f}, kTropaIrADestino, true, rumbo, false, 0.0f, kFormacionLinea1, 0.0f,
                      false, nullptr, 0);
    ASSERT_EQ(AI(id)->GetCurrentAction(), kTropaIrADestino);
    bool marchando = false;
    const int inicio = step;
    for (; step < inicio + 4000 && AI(id)->GetCurrentAction() == kTropaIrADestino; ++step)
    {
        Step();
        PrintStep(step, id);
        marchando = marchando || Datos(id).m_Pos.pos.y > 4500.0f;
    }
    EXPECT_TRUE(marchando);
    EXPECT_EQ(AI(id)->GetCurrentAction(), kTropaParada) << "arrived within the step limit";
    const game::svcDatosTropa& datos = Datos(id);
    EXPECT_LT(std::hypot(datos.m_Pos.pos.x - 4000.0f, datos.m_Pos.pos.y - 9000.0f), 150.0f);
    EXPECT_NEAR(datos.m_Ang, rumbo, 0.05f);
    EXPECT_EQ(datos.m_FormacionAct.m_Tipo, kFormacionLinea1);
    EXPECT_TRUE(datos.m_ListaDestinos.empty());
    for (CUnidadBase* soldado : AI(id)->Soldiers())
    {
        EXPECT_EQ(soldado->GetState()->GetAction(), kAccionParada);
        const int32_t slot = soldado->m_svcDatosUnidad.m_RefUbicIndex;
        ASSERT_GE(slot, 0);
        const sFormUbic& ubic = datos.m_FormacionAct.m_Ubics.at(static_cast<size_t>(slot));
        EXPECT_LT(std::hypot(soldado->m_svcDatosUnidad.m_Pos.pos.x - ubic.m_Pos.x,
                             soldado->m_svcDatosUnidad.m_Pos.pos.y - ubic.m_Pos.y),
                  350.0f);
    }
    EXPECT_FALSE(m_Tutorial.GetQueue()->empty()) << "the tutorial hears the destination";
    EXPECT_FALSE(Hud(kHudPuntosVaciados).empty());
}
} // namespace
