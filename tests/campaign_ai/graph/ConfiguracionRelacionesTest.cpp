// The military AI's tuning block and its snapshot of wars, protection treaties and passage permits.
#include "app/services/DatosArranque.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign_ai/graph/DatosConfiguracion.h"
#include "campaign_ai/graph/MilitarRelaciones.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "support/BuildFolders.h"
#include "support/FakeProvinceGrid.h"
#include "support/SbText.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace
{
// Feeds a small configuration text to the military AI's tuning loader, then rebuilds its relations
// snapshot from a hand-filled table. The loader tests change one thing at a time, the difficulty
// or one key name, and read the result from the object's public fields. The difficulty has to be
// in the startup data before Load runs, because Load uses it to choose the aggressiveness. The
// snapshot tests encode the argument order in the turn counts, so a wrong visiting order shows up
// as a wrong number.
const char* const kBloqueCompleto = R"(
.MODIFICADORES_CONFIANZA [
    .DISTANCIA_EXPANSION [ .AMISTAD 1 .NEUTRALIDAD 2 .ENEMISTAD 3 .PROPIO 9 ]
    .VALOR_MILITAR [ .AMISTAD 0.5 .GUERRA 2.5 ]
]
.TIEMPO_VIDA_MEMORIA_NAVAL 4
.IMPORTANCIA_PUERTOS [ .ENEMISTAD 3.0 ]
.TURNOS_ESPERA_GUERRA_BLOQUEADA 7
.AGRESIVIDAD_POR_ENEMISTAD [ .EASY 0.25 .MEDIUM 0.5 .HARD 0.75 ]
)";

// The configuration keeps a pointer to m_Arranque, so m_Arranque has to be declared before
// m_Config: members are built in declaration order and destroyed in reverse.
class DatosConfiguracionTest : public ::testing::Test
{
protected:
    // Loads into the same m_Config on every call, so a second call shows which values of the first
    // one survive.
    bool Carga(const std::string& sTexto, uint32_t uDif)
    {
        m_Arranque.m_SConfigCampana.Dif = uDif;
        m_Raiz = ParseSbText(sTexto);
        return m_Config.Load(m_Raiz);
    }

    SStringTableScope m_Textos;
    svcDatosArranque m_Arranque;
    svcAIGestion_DatosConfiguracion m_Config{&m_Arranque};
    CSBNode m_Raiz;
};
} // namespace

// The five slots run friendship, neutrality, enmity, war, own. The distance block gives no war
// leaf, so slot 3 takes the distance default 6.
TEST_F(DatosConfiguracionTest, ReadsEveryKeyWithLeafDefaultsAndValuesAsRead)
{
    ASSERT_TRUE(Carga(kBloqueCompleto, 1));
    EXPECT_TRUE(m_Config.m_bCargado);
    // Missing leaves take their defaults; 9 is kept as read, the readers cap it.
    EXPECT_EQ(m_Config.m_ModificadoresDistancia, (std::array<int32_t, 5>{1, 2, 3, 6, 9}));
    // Only slots 0 and 3 are given in the text; the other three fall back to 1.0, the default of
    // both factor tables.
    EXPECT_EQ(m_Config.m_ModificadoresValorMilitar, (std::array<float, 5>{0.5f, 1.0f, 1.0f, 2.5f, 1.0f}));
    EXPECT_EQ(m_Config.m_ModificadoresPuerto, (std::array<float, 5>{1.0f, 1.0f, 3.0f, 1.0f, 1.0f}));
    EXPECT_EQ(m_Config.m_tiempoVidaMemoriaNaval, 4u);
    EXPECT_EQ(m_Config.m_turnosEsperaGuerraBloqueada, 7u);
    EXPECT_FLOAT_EQ(m_Config.m_fAgresividadPorEnemistad, 0.5f);
}

TEST_F(DatosConfiguracionTest, DifficultyPicksItsChildAndAnUnknownOneKeepsTheValue)
{
    // 0, 1 and 2 choose EASY, MEDIUM and HARD. 3 matches no child, so a new object stays at its
    // initial 0.0.
    const std::pair<uint32_t, float> casos[] = {{0, 0.25f}, {1, 0.5f}, {2, 0.75f}, {3, 0.0f}};
    for (const auto& [uDif, fEsperado] : casos)
    {
        // A new object for each case, otherwise case 3 would still show the 0.75 left by case 2.
        svcAIGestion_DatosConfiguracion config(&m_Arranque);
        m_Arranque.m_SConfigCampana.Dif = uDif;
        EXPECT_TRUE(config.Load(ParseSbText(kBloqueCompleto))) << uDif;
        EXPECT_FLOAT_EQ(config.m_fAgresividadPorEnemistad, fEsperado) << uDif;
    }
    // The same object twice: the second load succeeds but finds no child for 3, so the 0.75 of the
    // first one stays.
    ASSERT_TRUE(Carga(kBloqueCompleto, 2));
    ASSERT_TRUE(Carga(kBloqueCompleto, 3));
    EXPECT_FLOAT_EQ(m_Config.m_fAgresividadPorEnemistad, 0.75f);
}

TEST_F(DatosConfiguracionTest, AMissingKeyOrSubBlockLoadsNothing)
{
    // Five top-level keys and two sub-blocks. Unlike a single leaf, which has a default, each of
    // these is required.
    const std::string sinClave[] = {"MODIFICADORES_CONFIANZA", "TIEMPO_VIDA_MEMORIA_NAVAL", "IMPORTANCIA_PUERTOS",
                                    "TURNOS_ESPERA_GUERRA_BLOQUEADA", "AGRESIVIDAD_POR_ENEMISTAD",
                                    "DISTANCIA_EXPANSION", "VALOR_MILITAR"};
    for (const std::string& sClave : sinClave)
    {
        std::string sTexto = kBloqueCompleto;
        const size_t uPos = sTexto.find(sClave);
        // Renaming the key keeps its contents and brackets in place, so the text still parses and
        // only the lookup fails. The first key starts at position 2 and becomes OTRA_CLAVE_2.
        sTexto.replace(uPos, sClave.size(), "OTRA_CLAVE_" + std::to_string(uPos));
        svcAIGestion_DatosConfiguracion config(&m_Arranque);
        EXPECT_FALSE(config.Load(ParseSbText(sTexto))) << sClave;
        EXPECT_FALSE(config.m_bCargado) << sClave;
        // The text says 1 here, yet the default 6 remains even when the missing key is the last
        // one: a failed load applies no part of the block.
        EXPECT_EQ(config.m_ModificadoresDistancia[0], 6) << sClave;
        EXPECT_EQ(config.m_turnosEsperaGuerraBloqueada, 0u) << sClave;
    }
}

TEST_F(DatosConfiguracionTest, ResetRestoresDefaultsButKeepsTurnsAndAggressiveness)
{
    // Every value checked below differs from its default after this load, for example distance 1
    // against 6 and port factor 3.0 against 1.0, so a field that Reset misses is noticed.
    ASSERT_TRUE(Carga(kBloqueCompleto, 2));
    m_Config.Reset();
    EXPECT_FALSE(m_Config.m_bCargado);
    EXPECT_EQ(m_Config.m_ModificadoresDistancia[0], 6);
    EXPECT_FLOAT_EQ(m_Config.m_ModificadoresValorMilitar[0], 1.0f);
    EXPECT_FLOAT_EQ(m_Config.m_ModificadoresPuerto[2], 1.0f);
    EXPECT_EQ(m_Config.m_tiempoVidaMemoriaNaval, 0u);
    // Code that reads these two after a Reset still gets the values of the previous load.
    EXPECT_EQ(m_Config.m_turnosEsperaGuerraBloqueada, 7u);
    EXPECT_FLOAT_EQ(m_Config.m_fAgresividadPorEnemistad, 0.75f);
}

TEST_F(DatosConfiguracionTest, TheSampleMinisterLoadsAndNamesTheCacheFolder)
{
    AddSearchPath(kSampleDataFolder);
    CSBNode raiz;
    ASSERT_TRUE(raiz.LoadFile(StrHandle("Game/GameModes/Gestion/IA/MinistroMilitar.sb")));
    // The parsed tree stays in memory, so the search path can go before the configuration reads
    // it.
    UnmountAll();
    m_Arranque.m_SConfigCampana.Dif = 2;
    EXPECT_TRUE(m_Config.Load(raiz));
    EXPECT_EQ(std::string(raiz.GetChild("GRAPH_PATH").GetText("")), "Game\\GameModes\\Gestion\\IA\\Datos_Precalculados");
    EXPECT_FLOAT_EQ(m_Config.m_fAgresividadPorEnemistad, 0.8f);
}

namespace
{
/// Relation cells from tables: wars and protection by unordered pair, permits by the cell A towards B.
class CRelacionesTabla final : public svcGestorRelaciones
{
public:
    // Par sorts the two players, so asking for (2, 1) finds the stored {1, 2}.
    bool IsEnGuerra(uint32_t a, uint32_t b) const override { return m_Guerras.count(Par(a, b)) != 0; }
    bool IsProteccionMutua(uint32_t a, uint32_t b) const override { return m_Proteccion.count(Par(a, b)) != 0; }
    // The result tells which order was asked: (1, 3) gives 13 and (3, 1) gives 31.
    uint32_t GetTurnosProteccionMutua(uint32_t a, uint32_t b) const override { return a * 10 + b; }
    // Looks up the pair unsorted, so {2, 3} grants nothing to 3 towards 2.
    bool TienePermisoPaso(uint32_t a, uint32_t b) const override { return m_Permisos.count({a, b}) != 0; }
    uint32_t GetTurnosPermisoPaso(uint32_t a, uint32_t b) const override { return a * 100 + b; }

    // Entries of m_Guerras and m_Proteccion must be written with the lower player first; a stored
    // {3, 1} would never be found.
    static std::pair<uint32_t, uint32_t> Par(uint32_t a, uint32_t b) { return {std::min(a, b), std::max(a, b)}; }
    std::set<std::pair<uint32_t, uint32_t>> m_Guerras;
    std::set<std::pair<uint32_t, uint32_t>> m_Proteccion;
    std::set<std::pair<uint32_t, uint32_t>> m_Permisos;
};
} // namespace

TEST(MilitarRelacionesTest, RebuiltFromEveryOrderedPair)
{
    CFakeProvinceGrid mundo(1, 1, false);
    for (uint32_t id : {1u, 2u, 3u})
        mundo.AddJugador(id, true);
    CRelacionesTabla tabla;
    // The pair {3, 3} makes the table answer that player 3 is at war with itself, which the
    // rebuild has to skip.
    tabla.m_Guerras = {{1, 2}, {3, 3}};
    tabla.m_Proteccion = {{1, 3}};
    tabla.m_Permisos = {{2, 3}};
    CAIGestion_MilitarRelaciones relaciones;
    relaciones.AddEnemigos(2, 3); // cleared by the rebuild
    ActualizarRelaciones(relaciones, mundo, tabla);

    // Comparing the whole map also catches extra entries, such as the old war between 2 and 3 or a
    // war of 3 with itself.
    EXPECT_EQ(relaciones.m_enemigos, (std::map<uint32_t, std::set<uint32_t>>{{1, {2}}, {2, {1}}}));
    EXPECT_FALSE(relaciones.SonEnemigos(3, 3));
    EXPECT_TRUE(relaciones.TieneProteccion(1, 3));
    EXPECT_TRUE(relaciones.TieneProteccion(3, 1));
    // The turns of the first pair visited stay: (1, 3) before (3, 1).
    EXPECT_EQ(relaciones.m_proteccion.at(3).begin()->num_turnos, 13u);
    EXPECT_EQ(relaciones.m_proteccion.at(1).begin()->num_turnos, 13u);
    // A permit is one way, with the reverse index.
    EXPECT_TRUE(relaciones.TienePermisoPaso(2, 3));
    EXPECT_FALSE(relaciones.TienePermisoPaso(3, 2));
    // The inverse index is keyed by the player the permit is towards: under 3 it lists 2, with 2 *
    // 100 + 3 = 203 turns.
    EXPECT_EQ(relaciones.m_permiso_paso_inverso.at(3).begin()->id_jugador, 2u);
    EXPECT_EQ(relaciones.m_permiso_paso_inverso.at(3).begin()->num_turnos, 203u);

    // Copied before the Clear, to show at the end that the copy shares no data with the original.
    CAIGestion_MilitarRelaciones copia(relaciones);
    relaciones.Clear();
    // Player 9 was never added, so the lookups must also answer false for an unknown player.
    for (const auto& [a, b] : {std::pair<uint32_t, uint32_t>{1, 2}, {1, 3}, {2, 3}, {9, 1}})
    {
        EXPECT_FALSE(relaciones.SonEnemigos(a, b));
        EXPECT_FALSE(relaciones.TieneProteccion(a, b));
        EXPECT_FALSE(relaciones.TienePermisoPaso(a, b));
    }
    EXPECT_TRUE(copia.SonEnemigos(2, 1));
}

TEST(MilitarRelacionesTest, AddEnemigosDeSkipsThePlayerItself)
{
    CAIGestion_MilitarRelaciones relaciones;
    // The set contains player 1 itself, which is dropped; 2 and 4 are entered in both directions.
    relaciones.AddEnemigosDe(1, {1, 2, 4});
    EXPECT_EQ(relaciones.m_enemigos, (std::map<uint32_t, std::set<uint32_t>>{{1, {2, 4}}, {2, {1}}, {4, {1}}}));
    relaciones.AddProteccion(5, 6, 3);
    // A second treaty with the same player neither adds an entry nor updates the turns: 3 stays
    // and 8 is ignored. That is why the first pair visited decides the turns in a rebuild.
    relaciones.AddProteccion(5, 6, 8);
    EXPECT_EQ(relaciones.m_proteccion.at(5).size(), 1u);
    EXPECT_EQ(relaciones.m_proteccion.at(5).begin()->num_turnos, 3u);
}
