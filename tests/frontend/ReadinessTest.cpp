// The readiness page's players, empires and sides as the host's relays change them.
#include "frontend/lobby/EjercitosRed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct SPasoEjercitos
{
    char cOp; ///< 'B' side, 'I' empire, 'L' ready, 'Q' leaves the session
    uint32_t uJugador;
    bool bAtacante;
    uint32_t uImperio;
    bool bCambia;
};

struct SCasoEjercitos
{
    const char* pszCaso;
    std::vector<SPasoEjercitos> pasos;
    std::vector<uint32_t> defensores;
    std::vector<uint32_t> atacantes;
    std::vector<uint32_t> imperios; ///< the empire of every player listed, in the order of the sides
    std::vector<uint32_t> listos;
};

class EjercitosRedCases : public ::testing::TestWithParam<SCasoEjercitos>
{
};

TEST_P(EjercitosRedCases, RelaysChangeThePlayersAsTheyShould)
{
    CEjercitosRed ejercitos;
    for (const SPasoEjercitos& paso : GetParam().pasos)
    {
        bool bCambia = false;
        switch (paso.cOp)
        {
        case 'B':
            bCambia = ejercitos.Bando(paso.uJugador, paso.bAtacante, paso.uImperio);
            break;
        case 'I':
            bCambia = ejercitos.Imperio(paso.bAtacante, paso.uImperio);
            break;
        case 'L':
            bCambia = ejercitos.Listo(paso.uJugador);
            break;
        default:
            ejercitos.Quitar(paso.uJugador);
            bCambia = true;
            break;
        }
        EXPECT_EQ(bCambia, paso.bCambia) << paso.cOp << " " << paso.uJugador;
    }
    EXPECT_EQ(ejercitos.Lado(false), GetParam().defensores);
    EXPECT_EQ(ejercitos.Lado(true), GetParam().atacantes);
    std::vector<uint32_t> imperios;
    std::vector<uint32_t> listos;
    for (bool bAtacante : {false, true})
        for (uint32_t uId : ejercitos.Lado(bAtacante))
        {
            imperios.push_back(ejercitos.Jugador(uId)->uImperio);
            if (ejercitos.Jugador(uId)->bListo)
                listos.push_back(uId);
        }
    EXPECT_EQ(imperios, GetParam().imperios);
    EXPECT_EQ(listos, GetParam().listos);
}

INSTANTIATE_TEST_SUITE_P(
    Readiness, EjercitosRedCases,
    ::testing::Values(
        SCasoEjercitos{"AThirdPlayerOnAFullSideStaysOnNone",
                       {{'B', 1, true, 0, true}, {'B', 2, true, 3, true}, {'B', 3, true, 1, false}},
                       {},
                       {1, 2},
                       {0, 0},
                       {}},
        SCasoEjercitos{"AnEmptySideRefusesAnEmpireAFirstPlayerPlays",
                       {{'B', 1, true, 0, true}, {'B', 2, false, 0, false}, {'B', 2, false, 4, true}},
                       {2},
                       {1},
                       {4, 0},
                       {}},
        SCasoEjercitos{"AJoiningPlayerTakesTheSidesEmpire",
                       {{'B', 1, false, 3, true}, {'B', 2, false, 1, true}},
                       {1, 2},
                       {},
                       {3, 3},
                       {}},
        SCasoEjercitos{"AnEmpireChangeClearsTheSidesReadinessAndNotTheOthers",
                       {{'B', 1, false, 3, true},
                        {'B', 2, false, 3, true},
                        {'B', 3, true, 1, true},
                        {'L', 1, false, 0, true},
                        {'L', 2, false, 0, true},
                        {'L', 3, false, 0, true},
                        {'I', 0, false, 4, true}},
                       {1, 2},
                       {3},
                       {4, 4, 1},
                       {3}},
        SCasoEjercitos{"AnEmpireTheOtherSideLeadsWithIsIgnored",
                       {{'B', 1, false, 3, true}, {'B', 3, true, 1, true}, {'L', 1, false, 0, true},
                        {'I', 0, false, 1, false}},
                       {1},
                       {3},
                       {3, 1},
                       {1}},
        SCasoEjercitos{"ARefusedChangeOfSideLeavesThePlayerOnNoneAndNotReady",
                       {{'B', 1, true, 0, true},
                        {'B', 2, false, 4, true},
                        {'B', 3, false, 4, true},
                        {'L', 1, false, 0, true},
                        {'B', 1, false, 0, false},
                        {'L', 1, false, 0, false}},
                       {2, 3},
                       {},
                       {4, 4},
                       {}},
        SCasoEjercitos{"ALeaverGoesAndTheOthersKeepTheirOrder",
                       {{'B', 1, true, 0, true}, {'B', 2, true, 0, true}, {'B', 3, false, 4, true},
                        {'Q', 1, false, 0, true}},
                       {3},
                       {2},
                       {4, 0},
                       {}}),
    [](const ::testing::TestParamInfo<SCasoEjercitos>& info) { return std::string(info.param.pszCaso); });

TEST(EjercitosRed, TheStartNeedsEverybodyReadyAndBothSidesManned)
{
    CEjercitosRed ejercitos;
    const std::vector<uint32_t> sesion = {1, 2, 3};
    for (uint32_t uId : sesion)
        ejercitos.Asegurar(uId);
    ejercitos.Bando(1, true, 0);
    ejercitos.Bando(2, true, 0);
    for (uint32_t uId : {1u, 2u})
        ejercitos.Listo(uId);
    EXPECT_FALSE(ejercitos.TodosListos(sesion)) << "the third player is on no side";
    ejercitos.Bando(3, true, 0);
    ejercitos.Listo(3);
    EXPECT_FALSE(ejercitos.TodosListos(sesion)) << "a full side refused him";
    ejercitos.Bando(3, false, 4);
    ejercitos.Listo(3);
    EXPECT_TRUE(ejercitos.TodosListos(sesion));
    CEjercitosRed solo;
    solo.Bando(1, true, 0);
    solo.Listo(1);
    EXPECT_FALSE(solo.TodosListos({1})) << "one player alone";
}
} // namespace
