// The rule evaluator's life: Init reads the seven files in order and stops at the first failure, keeping
// what was read; only a full Init registers its name; Reset undoes a full Init only; failures name their
// file and section in one log line; file names stay inside the data tree.
#include "RulesTestSupport.h"

#include "support/LogCapture.h"
#include "support/RecordingReceiver.h"

#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/players/GestorJugadores.h"

#include <filesystem>

namespace
{
TEST_F(RulesTest, AFullInitRegistersTheNameAndIgnoresMessages)
{
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    ASSERT_TRUE(Init(evaluador));
    EXPECT_TRUE(evaluador.IsInit());
    EXPECT_STREQ(evaluador.GetName().Text(), "EvaluadorReglas");
    sMsg msg;
    msg.m_uMsg = 3;
    SendMsg(StrHandle("EvaluadorReglas"), &msg); // no effect, no crash
    std::vector<std::string> log;
    CRecordingReceiver otro("EvaluadorReglas", &log);
    EXPECT_FALSE(otro.m_bRegistered) << "the name is taken";
}

/// Init failing at each of the seven steps: the files before it are read, those after it are not.
class InitFailureTest : public RulesTest, public ::testing::WithParamInterface<uint32_t>
{
};

TEST_P(InitFailureTest, StopsAtTheFailingFileKeepsWhatWasReadAndStaysUnregistered)
{
    const uint32_t uPaso = GetParam();
    m_Textos[CEvaluadorReglas::FICHERO_RES_BATALLA] = ".INC_MORAL_MANDOS 5";
    m_Textos[CEvaluadorReglas::FICHERO_TECNOLOGIAS] = ".REPRESION [ ] .ALTO_MANDO [ ]";
    m_Textos[CEvaluadorReglas::FICHERO_COMERCIO] =
        ".VALOR_PUNTOS_COMERCIALES 2.5 .COMERCIO_INTERIOR [ ] .COMERCIO_INTERNACIONAL [ ]";
    m_Escribir[uPaso] = false; // missing file
    LogCapture log;
    {
        CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
        EXPECT_FALSE(Init(evaluador));
        EXPECT_FALSE(evaluador.IsInit());
        EXPECT_FALSE(evaluador.IsRegistered());
        EXPECT_EQ(evaluador.GetFallo().sFichero, m_Nombres[uPaso]);
        EXPECT_EQ(evaluador.GetReglasResBatalla().incMoralMandos.uIncMoral,
                  uPaso > CEvaluadorReglas::FICHERO_RES_BATALLA ? 5u : 0u);
        EXPECT_EQ(evaluador.GetReglasTecnologias().size(),
                  uPaso > CEvaluadorReglas::FICHERO_TECNOLOGIAS ? 2u : 0u);
        EXPECT_EQ(evaluador.GetReglasComercio().fValorPuntosComerciales,
                  uPaso > CEvaluadorReglas::FICHERO_COMERCIO ? 2.5f : 0.0f);
        // A failed Init is not undone by Reset: the destructor frees the lists.
        evaluador.Reset();
        EXPECT_EQ(evaluador.GetReglasTecnologias().size(),
                  uPaso > CEvaluadorReglas::FICHERO_TECNOLOGIAS ? 2u : 0u);
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "rules: \"" + m_Nombres[uPaso] + "\" cannot be read");
}

INSTANTIATE_TEST_SUITE_P(EverySteps, InitFailureTest, ::testing::Range(0u, 7u));

TEST_F(RulesTest, AMissingSectionIsNamedInTheLogLine)
{
    m_Textos[CEvaluadorReglas::FICHERO_GENERALES] =
        std::string(kGeneralesMinimo).replace(std::string(kGeneralesMinimo).find(".MISC [ ]"), 9, "");
    LogCapture log;
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    EXPECT_FALSE(Init(evaluador));
    EXPECT_EQ(evaluador.GetFallo().sSeccion, "VALORES_DIPLOMACIA/MISC");
    EXPECT_TRUE(log.Contains("rules: \"g.sb\" lacks \"VALORES_DIPLOMACIA/MISC\""));
}

TEST_F(RulesTest, ResetUndoesAFullInitOnce)
{
    svcGestorJugadores jugadores;
    svcGestorQuests quests;
    CEvaluadorConflictos conflictos;
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    m_Textos[CEvaluadorReglas::FICHERO_EDIFICIOS] = ".COMISARIA [ ] .BANCO [ .MAX_DINERO_PRESTAMO 500 ]";
    ASSERT_TRUE(Init(evaluador, &jugadores, &quests, &conflictos));
    EXPECT_EQ(evaluador.GetGestorQuests(), &quests);
    ASSERT_EQ(evaluador.GetReglasConstrucciones().size(), 2u);

    evaluador.Reset();
    EXPECT_FALSE(evaluador.IsInit());
    EXPECT_TRUE(evaluador.GetReglasTecnologias().empty());
    EXPECT_TRUE(evaluador.GetReglasConstrucciones().empty());
    EXPECT_EQ(evaluador.GetReglaConstruccion(StrHandle("BANCO")), nullptr);
    EXPECT_EQ(evaluador.GetGestorJugadores(), nullptr);
    EXPECT_EQ(evaluador.GetGestorQuests(), nullptr);
    EXPECT_EQ(evaluador.GetEvaluadorConflictos(), nullptr);
    EXPECT_EQ(evaluador.GetReglasComercio().fValorPuntosComerciales, 1.0f)
        << "the other records keep their values";
    // Unregistering is Reset: the name stays.
    evaluador.Unregister();
    EXPECT_TRUE(evaluador.IsRegistered());
}

/// Names from the definition node are looked up in the data tree only.
class RuleFileNameTest : public RulesTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(RuleFileNameTest, NamesLeavingTheDataTreeAreNotOpened)
{
    const std::filesystem::path real = m_Dir.Write("sub/g.sb", kGeneralesMinimo);
    std::string name = GetParam();
    if (name == "ABSOLUTE")
        name = real.string();
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    EXPECT_FALSE(evaluador.LoadReglasGenerales(StrHandle(name.c_str()))) << name;
    EXPECT_TRUE(evaluador.LoadReglasGenerales(StrHandle("sub/g.sb")));
}

INSTANTIATE_TEST_SUITE_P(Names, RuleFileNameTest,
                         ::testing::Values("ABSOLUTE", "sub/../sub/g.sb", "", "missing.sb"));
} // namespace
