// The soldier manager: numbering, composites and their crews, and the definitions that create nothing.
#include "battle/troops/manager/GestorUnidades.h"

#include "../TroopFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Soldiers are made straight from definitions here, with no battalion behind them, so each test
// controls exactly how many identifiers have been handed out.
class GestorUnidadesTest : public TroopFixture
{
protected:
    // Looks the definition up in FRANCIA's unit document and hangs the new soldier under m_pLogic.
    // The result is his identifier, or 0 when nothing was created. The country is dereferenced
    // unchecked, so the fixture must have loaded it.
    uint32_t Make(const char* def)
    {
        const svcGestorTropas::TDescPais* pais = m_pTropas->GetCountry(StrHandle("FRANCIA"));
        return m_Unidades.CreateUnitFromDef(pais->m_DocUnidades, StrHandle(def), 0, m_pLogic, false);
    }
};

TEST_F(GestorUnidadesTest, IdentifiersStartAtTheLetterUAndAgainAfterShutdown)
{
    // The top byte is 0x55, the letter U, and the low 24 bits count from 1, so the second soldier
    // gets 0x55000002.
    EXPECT_EQ(Make("FUSILERO"), 0x55000001u);
    EXPECT_EQ(Make("JINETE"), 0x55000002u);
    std::vector<uint32_t> seen;
    // The walk ends at 0, which is never a soldier's identifier because the kind byte is always
    // set.
    for (uint32_t id = m_Unidades.GetFirstUnidadId(); id != 0; id = m_Unidades.GetNextUnidadId(id))
        seen.push_back(id);
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x55000001u, 0x55000002u}));
    m_pTree->KillChildren(m_pLogic);
    EXPECT_EQ(m_Unidades.GetUnidadCount(), 0u) << "soldiers leave the register with their procs";
    // Emptying the register does not restart the numbering by itself; the test goes through
    // Shutdown and Init before it expects 0x55000001 again. Init refuses while the manager is
    // already initialised, hence the false on its second call.
    m_Unidades.Shutdown();
    EXPECT_FALSE(m_Unidades.IsInitialised());
    ASSERT_TRUE(m_Unidades.Init());
    EXPECT_FALSE(m_Unidades.Init());
    EXPECT_EQ(Make("FUSILERO"), 0x55000001u);
}

TEST_F(GestorUnidadesTest, ACrewTakesTheIdentifiersRightAfterItsGun)
{
    const uint32_t canon = Make("CANON");
    ASSERT_EQ(canon, 0x55000001u);
    const game::svcDatosUnidad& datos = Soldado(canon)->m_svcDatosUnidad;
    EXPECT_TRUE(datos.m_bCompuesto);
    // The gun takes 1 and its three entries follow in order: the first becomes 2, the second
    // creates nobody and stores 0, the third becomes 3. The empty entry uses up no number but
    // keeps its index, so positions in the list still match the definition.
    EXPECT_EQ(datos.m_SubUnidades, (std::vector<uint32_t>{0x55000002u, 0u, 0x55000003u}))
        << "an entry without a soldier keeps its place empty";
    const CUnidadBase* servidor = Soldado(0x55000003u);
    ASSERT_NE(servidor, nullptr);
    EXPECT_EQ(servidor->m_svcDatosUnidad.m_uIDUnidadParent, canon);
    EXPECT_TRUE(servidor->m_svcDatosUnidad.m_bSubUnidad);
    const auto* motor = static_cast<CFakeMotorUnidad*>(Soldado(canon)->m_motor);
    // Soldier 3 belongs to the crew but is absent from the gun engine's list, since his entry has
    // no position. Soldier 2 is there with his offset from the definition.
    ASSERT_EQ(motor->m_Virtual.size(), 1u) << "only entries with a position ride on the gun's engine";
    EXPECT_EQ(motor->m_Virtual[0].first, 0x55000002u);
    EXPECT_FLOAT_EQ(motor->m_Virtual[0].second.x, -60.0f);
    EXPECT_FLOAT_EQ(motor->m_Virtual[0].second.y, -40.0f);
}

TEST_F(GestorUnidadesTest, ACrewCountTheListDoesNotBackGivesNoCrew)
{
    LogCapture log;
    // A bad crew count costs the crew and not the gun: both definitions still yield a registered
    // soldier, so the count ends at 2.
    for (const char* def : {"CANON_LARGO", "CANON_NEGATIVO"})
    {
        const uint32_t canon = Make(def);
        ASSERT_NE(canon, 0u) << def;
        EXPECT_TRUE(Soldado(canon)->m_svcDatosUnidad.m_SubUnidades.empty()) << def;
    }
    EXPECT_EQ(m_Unidades.GetUnidadCount(), 2u);
    EXPECT_TRUE(log.Contains("NUM_UNIDADES"));
}

TEST_F(GestorUnidadesTest, DefinitionsThatCreateNothingDoNotAdvanceTheCounter)
{
    LogCapture log;
    EXPECT_EQ(Make("NO_EXISTE"), 0u);
    EXPECT_EQ(Make("SIN_PROC"), 0u);
    // With the factory emptied, even a good definition yields 0. Putting back the infantry creator
    // alone is enough for FUSILERO, and after three failed attempts the first success still
    // receives number 1.
    CObjectFactory::ClearCreators();
    EXPECT_EQ(Make("FUSILERO"), 0u) << "a key the factory does not build";
    CObjectFactory::RegisterCreator("UNIDAD_INFANTERIA", &CreateProcOf<CTestSoldado<kClaseInfanteria>>);
    EXPECT_EQ(Make("FUSILERO"), 0x55000001u);
}

TEST_F(GestorUnidadesTest, ASoldierWhoseInitialisationFailsIsFreed)
{
    // The flag is static because Make creates the engine internally and the test never holds it
    // beforehand. It must be set before Make.
    CFakeMotorUnidad::s_FailInit = true;
    LogCapture log;
    EXPECT_EQ(Make("FUSILERO"), 0u);
    EXPECT_EQ(m_Unidades.GetUnidadCount(), 0u);
    // Failure has to undo both registrations: the manager's count and the place in the process
    // tree.
    EXPECT_EQ(m_pLogic->GetNode()->FirstChild(), nullptr);
    EXPECT_TRUE(log.Contains("could not be initialised"));
}

TEST_F(GestorUnidadesTest, UnknownIdentifiersFindNothingAndChangeNothing)
{
    const uint32_t id = Make("FUSILERO");
    EXPECT_EQ(m_Unidades.FindUnidad(0x55000099u), nullptr);
    m_Unidades.RemoveUnit(0x55000099u);
    EXPECT_EQ(m_Unidades.GetUnidadCount(), 1u);
    EXPECT_NE(m_Unidades.FindUnidad(id), nullptr);
}

TEST_F(GestorUnidadesTest, AFreedSoldierIsNeitherFoundNorWalkedAndOnlySoldierIdentifiersFindAnything)
{
    const uint32_t primero = Make("FUSILERO");
    const uint32_t segundo = Make("FUSILERO");
    const uint32_t tercero = Make("FUSILERO");
    // Killing the middle one of three shows that the walk skips the gap. Asking for the successor
    // of the killed identifier gives 0, so a loop that kills as it goes must fetch the next
    // identifier first.
    m_pTree->KillProc(m_Unidades.FindUnidad(segundo));
    EXPECT_EQ(m_Unidades.FindUnidad(segundo), nullptr);
    EXPECT_EQ(m_Unidades.GetNextUnidadId(primero), tercero);
    EXPECT_EQ(m_Unidades.GetNextUnidadId(segundo), 0u);
    EXPECT_EQ(m_Unidades.GetUnidadCount(), 2u);
    EXPECT_NE(m_Unidades.FindUnidad(primero), nullptr);
    EXPECT_EQ(m_Unidades.FindUnidad(tercero)->m_svcDatosUnidad.m_uIDUnidad, tercero);
    // The base alone, another kind's identifier, and one past the last given.
    for (const uint32_t id : {0u, 0x55000000u, 0x54000001u, 0x54000000u + (tercero & 0xFFFFFFu), tercero + 1})
        EXPECT_EQ(m_Unidades.FindUnidad(id), nullptr) << std::hex << id;
}

// Needs no fixture, as the creators sit in a table reached through free functions.
TEST(MotorCreatorTest, KindsOutsideTheTableGiveNothing)
{
    SetMotorCreator(kMotorKindTropa, &CFakeMotorTropa::Create);
    game::CMotor* motor = CreateMotorByKind(kMotorKindTropa);
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->GetKind(), game::MOTOR_TROPA);
    // The caller owns the engine that CreateMotorByKind returns.
    delete motor;
    EXPECT_EQ(CreateMotorByKind(3), nullptr);
    // A null creator empties the slot, after which a valid kind gives null just as kind 3 does.
    SetMotorCreator(kMotorKindTropa, nullptr);
    EXPECT_EQ(CreateMotorByKind(kMotorKindTropa), nullptr);
}
} // namespace
