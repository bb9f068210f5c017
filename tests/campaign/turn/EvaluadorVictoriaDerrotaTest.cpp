// The victory check over a small world of three great powers (F the local human, A, R) and two minor
// countries: the conquest test, both game modes, ties, the cheat bit and an eliminated human.
#include "campaign/turn/driver/EvaluadorVictoriaDerrota.h"

#include "campaign/state/EstadoJuego.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// IDs start at 1 because 0 stands for nobody in GetJugadorDePais.
constexpr uint32_t kF = 1, kA = 2, kR = 3;
constexpr uint32_t kPaisX = 100, kPaisY = 101;

// A world scripted through its public fields. The queries answer from them, while the three
// display calls append to m_sMostrado in call order, so one string comparison checks both what was
// shown and in which order.
class CMundoVictoria final : public IVictoriaDerrotaMundo
{
public:
    uint32_t GetModoJuego() const override { return m_uModo; }
    uint32_t GetTurnosRestantes() const override { return m_uRestantes; }
    uint32_t GetCheats() const override { return m_uCheats; }
    // F comes first in this list, which is what lets F win when scores are equal.
    void GetJugadoresActivos(std::vector<uint32_t>& out) const override { out = {kF, kA, kR}; }
    void GetPaisesMenores(std::vector<uint32_t>& out) const override { out = {kPaisX, kPaisY}; }
    uint32_t GetJugadorDePais(uint32_t uIDPais) const override
    {
        // A country missing from m_Duenos has no holder. The "held by nobody" row relies on this
        // by listing kPaisX alone.
        const auto it = m_Duenos.find(uIDPais);
        return it != m_Duenos.end() ? it->second : 0;
    }
    bool IsEliminado(uint32_t uID) const override { return m_Eliminados.count(uID) != 0; }
    uint32_t GetIDJugadorLocalHumano() const override { return kF; }
    // The trailing space keeps entries apart: a ranking update followed by a won ending reads
    // "ranking fin ganada", which proves that the scores were refreshed before the ending was
    // shown.
    void ActualizarRanking() override { m_sMostrado += "ranking "; }
    uint32_t GetPuntuacion(uint32_t uID) const override
    {
        // A player without an entry scores 0, so in the "another best" row R stands at 0 against
        // 50 and 51.
        const auto it = m_Puntos.find(uID);
        return it != m_Puntos.end() ? it->second : 0;
    }
    void MostrarMensaje(const char* pszTitulo, const char* pszTexto) override
    {
        m_sMostrado += std::string(pszTitulo) + "|" + pszTexto;
    }
    void MostrarFinJuego(bool bPerdida) override { m_sMostrado += bPerdida ? "fin perdida" : "fin ganada"; }

    uint32_t m_uModo = CEstadoJuego::kModoVictoriaTotal;
    uint32_t m_uRestantes = 10;
    uint32_t m_uCheats = 0;
    std::map<uint32_t, uint32_t> m_Duenos;
    std::set<uint32_t> m_Eliminados;
    std::map<uint32_t, uint32_t> m_Puntos;
    std::string m_sMostrado;
};

const std::string kGanada = "LTEXT_MSGBOX_PARTIDAGANADA_TITLE|LTEXT_MSGBOX_PARTIDAGANADA_TEXT";
const std::string kPerdida = "LTEXT_MSGBOX_PARTIDAPERDIDA_TITLE|LTEXT_MSGBOX_PARTIDAPERDIDA_TEXT";

// One row of the table: the fields up to puntos are copied into the world, and the last two are
// the expected return value and the expected display log.
struct SCaso
{
    const char* pszNombre;
    uint32_t uModo;
    uint32_t uRestantes;
    uint32_t uCheats;
    std::map<uint32_t, uint32_t> duenos;
    std::set<uint32_t> eliminados;
    std::map<uint32_t, uint32_t> puntos;
    bool bMostrado;
    std::string sMostrado;
};

TEST(EvaluadorVictoriaDerrotaTest, ShowsTheEndOfTheCampaignByModeAsTheTableSays)
{
    constexpr uint32_t k1 = CEstadoJuego::kModoVictoriaTotal, k2 = CEstadoJuego::kModoVictoriaPuntos;
    // In k1 the result is a message box text, as in kGanada. In k2 a human conquest gives "fin
    // ganada" with no ranking, because turns remain. At 0 turns left the scores decide: 50 against
    // 40 and 49 wins, 50 against 51 loses. The cheat bit takes that same route with 7 turns still
    // left. Modes 0 and 3 show nothing, even for an eliminated human or a complete conquest.
    const SCaso casos[] = {
        {"conquest by the human", k1, 10, 0, {{kPaisX, kF}, {kPaisY, kF}}, {kA, kR}, {}, true, kGanada},
        {"one minor held by another", k1, 10, 0, {{kPaisX, kF}, {kPaisY, kA}}, {kA, kR}, {}, false, ""},
        {"one minor held by nobody", k1, 10, 0, {{kPaisX, kF}}, {kA, kR}, {}, false, ""},
        {"a computer player wins", k1, 10, 0, {{kPaisX, kR}, {kPaisY, kR}}, {kF, kA}, {}, true, kPerdida},
        {"the human eliminated, nobody won", k1, 10, 0, {{kPaisX, kA}, {kPaisY, kR}}, {kF}, {}, true, kPerdida},
        {"nothing decided", k1, 10, 0, {{kPaisX, kA}, {kPaisY, kR}}, {}, {}, false, ""},
        {"turns left, the human holds all", k2, 5, 0, {{kPaisX, kF}, {kPaisY, kF}}, {kA, kR}, {}, true,
         "fin ganada"},
        {"turns left, the human eliminated", k2, 5, 0, {}, {kF}, {}, true, kPerdida},
        {"turns left, nothing decided", k2, 5, 0, {}, {}, {{kA, 90}}, false, ""},
        {"no turns left, the human best", k2, 0, 0, {}, {}, {{kF, 50}, {kA, 40}, {kR, 49}}, true,
         "ranking fin ganada"},
        {"no turns left, another best", k2, 0, 0, {}, {}, {{kF, 50}, {kA, 51}}, true, "ranking fin perdida"},
        {"no turns left, a tie goes to the first", k2, 0, 0, {}, {}, {{kF, 50}, {kA, 50}, {kR, 50}}, true,
         "ranking fin ganada"},
        {"the cheat bit ends by score", k2, 7, CEvaluadorVictoriaDerrota::kCheatFinPorPuntos, {}, {},
         {{kR, 3}}, true, "ranking fin perdida"},
        {"any other mode", 0, 0, 0, {}, {kF}, {}, false, ""},
        {"mode 3", 3, 0, 0, {{kPaisX, kF}, {kPaisY, kF}}, {kA, kR}, {}, false, ""},
    };
    for (const SCaso& caso : casos)
    {
        SCOPED_TRACE(caso.pszNombre);
        // A new world and evaluator for each row, so no text shown by one case reaches the next.
        CMundoVictoria mundo;
        mundo.m_uModo = caso.uModo;
        mundo.m_uRestantes = caso.uRestantes;
        mundo.m_uCheats = caso.uCheats;
        mundo.m_Duenos = caso.duenos;
        mundo.m_Eliminados = caso.eliminados;
        mundo.m_Puntos = caso.puntos;
        CEvaluadorVictoriaDerrota evaluador;
        evaluador.SetMundo(&mundo);
        ASSERT_TRUE(evaluador.Init());
        // The return value says whether something was shown, so it has to agree with the log
        // checked next.
        EXPECT_EQ(evaluador.MostrarResultadoPartida(), caso.bMostrado);
        EXPECT_EQ(mundo.m_sMostrado, caso.sMostrado);
    }
}

TEST(EvaluadorVictoriaDerrotaTest, TheConquestTestNeedsEveryOtherPowerEliminatedAndEveryMinorHeld)
{
    CMundoVictoria mundo;
    CEvaluadorVictoriaDerrota evaluador;
    evaluador.SetMundo(&mundo);
    mundo.m_Duenos = {{kPaisX, kA}, {kPaisY, kA}};
    mundo.m_Eliminados = {kF};
    // A holds both minors here, so R still being in play is the one thing that denies the win.
    EXPECT_FALSE(evaluador.HaGanado(kA)) << "R still plays";
    mundo.m_Eliminados = {kF, kR};
    EXPECT_TRUE(evaluador.HaGanado(kA));
    EXPECT_FALSE(evaluador.HaGanado(kF));
    // Both minors belong to A, so ID 0 holds neither and cannot pass as a winner.
    EXPECT_FALSE(evaluador.HaGanado(0)) << "nobody holds what nobody holds";
    // Without a world both calls answer false instead of reaching through a null pointer.
    CEvaluadorVictoriaDerrota sinMundo;
    EXPECT_FALSE(sinMundo.HaGanado(kA));
    EXPECT_FALSE(sinMundo.MostrarResultadoPartida());
}
} // namespace
