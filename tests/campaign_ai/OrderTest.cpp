// Orders: construction, deep copies, equality by kind and the savings box of an origin.
#include "campaign_ai/Order.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Checks orders as plain values, apart from any president or queue: what a new order holds, that
// copies share nothing with their source, which fields Equals looks at, and how an origin number
// maps to a savings box. Equality runs as a table of cases in which one order is filled, copied,
// the copy changed, and the two compared in both directions. Tests that may create text handles
// need the string table, which the two fixtures open before each test and close after it; the box
// mapping uses neither.
TMensajeDiplomatico OrderTestMensaje(uint32_t uEmisor, uint32_t uReceptor, int32_t iTipo,
                                     const char* pszTexto = "")
{
    TMensajeDiplomatico mensaje;
    mensaje.uIDJugadorEmisor = uEmisor;
    mensaje.uIDJugadorReceptor = uReceptor;
    mensaje.tipo = iTipo;
    mensaje.hTexto = StrHandle(pszTexto);
    return mensaje;
}

// Orders are locals of the test body, so they and their handles are gone before TearDown closes
// the table.
class OrderTest : public ::testing::Test
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override { StrHandleTableShutdown(); }
};
} // namespace

TEST_F(OrderTest, ConstructionLeavesEmptyPayloads)
{
    const TAIGestionOrder vacia;
    EXPECT_EQ(vacia.tipo, TO_NULL);
    EXPECT_TRUE(vacia.enviarMensaje.mensajes.empty());
    EXPECT_EQ(vacia.ahorrarRecursos.recursos, sRiquezas());
    EXPECT_TRUE(vacia.cobrarQuest.setBatallones.IsEmpty());
    EXPECT_TRUE(vacia.cobrarQuest.setBarcos.IsEmpty());

    const TAIGestionOrder orden(TO_CONSTRUIR_EDIFICIO, 11, MINISTER_ECONOMIC, 0.5f, 2.0f, true, true);
    EXPECT_EQ(orden.tipo, TO_CONSTRUIR_EDIFICIO);
    EXPECT_EQ(orden.origen, 11);
    EXPECT_EQ(orden.destinatario, MINISTER_ECONOMIC);
    EXPECT_FLOAT_EQ(orden.fPreferencia, 0.5f);
    EXPECT_FLOAT_EQ(orden.fPrioridad, 2.0f);
    EXPECT_TRUE(orden.bRecalcularPreferencia);
    EXPECT_TRUE(orden.deuda_maxima);
    // The constructor sets the header only. Even the payload that belongs to the order's kind
    // stays zero until the caller fills it.
    EXPECT_EQ(orden.construirEdificio.uIdxEdificio, 0u);
    EXPECT_FALSE(orden.construirEdificio.bForce);
    EXPECT_TRUE(orden.enviarMensaje.mensajes.empty());
}

TEST_F(OrderTest, CopiesAreDeepAndKeepTheTexts)
{
    // Held by pointer so that the source can be destroyed before the copies are read; a payload
    // shared with it would then dangle.
    auto pOriginal = std::make_unique<TAIGestionOrder>(TO_ENVIAR_MENSAJE_DIPLOMATICO, 20, MINISTER_DIPLOMATIC,
                                                       0.1f, 0.0f, false, false);
    pOriginal->enviarMensaje.mensajes.push_back(OrderTestMensaje(1, 2, 3, "hola"));
    pOriginal->cobrarQuest.uIDQuest = 7;
    pOriginal->cobrarQuest.setBatallones.Insert(40);
    // The third value is the province, which the loop below expects to find as 7 in both copies.
    pOriginal->construirEdificio = {5, 6, 7, true};

    // Copy construction and assignment onto an existing order are separate paths, so both are
    // taken and then held to the same expectations.
    TAIGestionOrder copia(*pOriginal);
    TAIGestionOrder asignada;
    asignada = *pOriginal;
    // Changed after copying: the sender goes from 1 to 9 and the battalion set grows from one
    // entry to two. Both copies must still show sender 1 and a single entry.
    pOriginal->enviarMensaje.mensajes[0].uIDJugadorEmisor = 9;
    pOriginal->cobrarQuest.setBatallones.Insert(41);
    pOriginal.reset();

    for (const TAIGestionOrder* pOrden : {&copia, &asignada})
    {
        ASSERT_EQ(pOrden->enviarMensaje.mensajes.size(), 1u);
        EXPECT_EQ(pOrden->enviarMensaje.mensajes[0].uIDJugadorEmisor, 1u);
        EXPECT_STREQ(StrHandleGetText(pOrden->enviarMensaje.mensajes[0].hTexto.Id()), "hola");
        EXPECT_EQ(pOrden->cobrarQuest.setBatallones.GetCount(), 1u);
        EXPECT_EQ(pOrden->cobrarQuest.uIDQuest, 7u);
        EXPECT_EQ(pOrden->construirEdificio.uIDProvincia, 7u);
        EXPECT_TRUE(pOrden->construirEdificio.bForce);
    }
}

namespace
{
// One row of the equality table. The expected result refers to a pair that differs by the change
// alone, since the copy is made after the fill.
struct SOrderEqualsCase
{
    // Also becomes the suffix of the generated test, so it must be unique and hold only characters
    // GoogleTest accepts in a test name.
    std::string name;
    ETipoOrden tipo;
    // A function and not a ready order, because message rows create string handles. It runs in the
    // test body, after SetUp has opened the string table, whereas the rows themselves are built
    // when the tests are registered.
    std::function<void(TAIGestionOrder&)> fill;   ///< both orders
    std::function<void(TAIGestionOrder&)> change; ///< the second only
    bool bIguales;
};

// GoogleTest finds this overload by argument lookup and prints the row's name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const SOrderEqualsCase& c, std::ostream* os)
{
    *os << c.name;
}

// Used as fill it leaves the payload as constructed; used as change it compares an order with its
// exact copy.
const auto kSinCambio = [](TAIGestionOrder&) {};

class OrderEqualsTest : public ::testing::TestWithParam<SOrderEqualsCase>
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override { StrHandleTableShutdown(); }
};
} // namespace

TEST_P(OrderEqualsTest, ComparesHeaderAndThePayloadOfTheKind)
{
    const SOrderEqualsCase& c = GetParam();
    TAIGestionOrder a(c.tipo, 13, MINISTER_ECONOMIC, 0.25f, 1.0f, false, false);
    c.fill(a);
    // Copied after the fill, so the two orders start out identical and the change is their only
    // difference.
    TAIGestionOrder b(a);
    c.change(b);
    EXPECT_EQ(a.Equals(b), c.bIguales);
    // Equality must give the same answer with the operands swapped, for matching and for differing
    // pairs.
    EXPECT_EQ(b.Equals(a), c.bIguales);
}

// The rows show that Equals is not reflexive: an order of kind TO_NULL, or a message order without
// messages, is unequal to its own unchanged copy. Code that searches for an order with Equals will
// therefore never find these. Origin, preference and the recalculation flag count in the header,
// the debt flag does not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OrderEqualsTest,
    ::testing::Values(
        SOrderEqualsCase{"ResearchSame", TO_INVESTIGA_TECNOLOGIA,
                         [](auto& o) {
                             o.investigaTecnologia = {4, true};
                         },
                         kSinCambio, true},
        SOrderEqualsCase{"ResearchForce", TO_INVESTIGA_TECNOLOGIA,
                         [](auto& o) {
                             // The technology is the same in both; the force flag alone separates
                             // them.
                             o.investigaTecnologia = {4, true};
                         },
                         [](auto& o) { o.investigaTecnologia.bForce = false; }, false},
        SOrderEqualsCase{"DebtFlagIgnored", TO_ATACAR_JUGADOR,
                         [](auto& o) { o.atacarJugador.uIDJugador = 3; },
                         [](auto& o) { o.deuda_maxima = true; }, true},
        SOrderEqualsCase{"PreferenceCounts", TO_ATACAR_JUGADOR, kSinCambio,
                         [](auto& o) { o.fPreferencia = 0.3f; }, false},
        SOrderEqualsCase{"OriginCounts", TO_ATACAR_JUGADOR, kSinCambio, [](auto& o) { o.origen = 14; },
                         false},
        SOrderEqualsCase{"RecalculationCounts", TO_ATACAR_JUGADOR, kSinCambio,
                         [](auto& o) { o.bRecalcularPreferencia = true; }, false},
        SOrderEqualsCase{"HarassFood", TO_HOSTIGAR_DIPLOMATICAMENTE,
                         [](auto& o) {
                             // The new food value 31 is none of those filled in here, so the two
                             // orders differ in that one field.
                             o.hostigarDiplomaticamente = {2, 10, 20, 30};
                         },
                         [](auto& o) { o.hostigarDiplomaticamente.comida = 31; }, false},
        SOrderEqualsCase{"HarassMilitaryPlayer", TO_HOSTIGAR_MILITARMENTE,
                         [](auto& o) { o.hostigarMilitarmente.id_jugador = 2; },
                         [](auto& o) { o.hostigarMilitarmente.id_jugador = 3; }, false},
        SOrderEqualsCase{"BuildingProvince", TO_CONSTRUIR_EDIFICIO,
                         [](auto& o) {
                             // The province goes from 3 to 0, and 0 does not act as a wildcard
                             // that matches any province.
                             o.construirEdificio = {1, 2, 3, false};
                         },
                         [](auto& o) { o.construirEdificio.uIDProvincia = 0; }, false},
        SOrderEqualsCase{"BattalionUpkeepIgnored", TO_FORMAR_BATALLON,
                         [](auto& o) {
                             // Upkeep is left out of the comparison for battalions, so two orders
                             // that differ only there count as the same order. Warships are
                             // stricter, as their own row shows.
                             o.formarBatallon = {8, 9, false};
                         },
                         [](auto& o) { o.formarBatallon.bMantenimiento = true; }, true},
        SOrderEqualsCase{"BattalionCountry", TO_FORMAR_BATALLON,
                         [](auto& o) {
                             o.formarBatallon = {8, 9, false};
                         },
                         [](auto& o) { o.formarBatallon.uIDPais = 10; }, false},
        SOrderEqualsCase{"HealKind", TO_CURAR_EFECTIVO,
                         [](auto& o) {
                             o.curarEfectivo = {5, TAM_EJERCITO};
                         },
                         [](auto& o) { o.curarEfectivo.tipoAgrupacion = TAM_FLOTA; }, false},
        SOrderEqualsCase{"WarshipUpkeepCounts", TO_FORMAR_BARCO_MILITAR,
                         [](auto& o) {
                             // Same kind of change as in the battalion row, with the opposite
                             // result: for a warship the upkeep flag is compared.
                             o.formarBarcoMilitar = {1, 2, false};
                         },
                         [](auto& o) { o.formarBarcoMilitar.bMantenimiento = true; }, false},
        SOrderEqualsCase{
            "MessagesOnePositionMatches", TO_ENVIAR_MENSAJE_DIPLOMATICO,
            [](auto& o) {
                // Position 0 differs in type, 0 against 4, but position 1 is the same in both, and
                // one matching position is enough. The next rows mark the limits: a single message
                // that differs leaves no match, lists of 1 and 2 messages are unequal although
                // their first entries agree, and two empty lists have no position that could
                // match.
                o.enviarMensaje.mensajes = {OrderTestMensaje(1, 2, 0), OrderTestMensaje(1, 3, 5)};
            },
            [](auto& o) { o.enviarMensaje.mensajes[0].tipo = 4; }, true},
        SOrderEqualsCase{"MessagesNoPositionMatches", TO_ENVIAR_MENSAJE_DIPLOMATICO,
                         [](auto& o) { o.enviarMensaje.mensajes = {OrderTestMensaje(1, 2, 0)}; },
                         [](auto& o) { o.enviarMensaje.mensajes[0].uIDJugadorTercero = 4; }, false},
        SOrderEqualsCase{"MessagesOtherLength", TO_ENVIAR_MENSAJE_DIPLOMATICO,
                         [](auto& o) { o.enviarMensaje.mensajes = {OrderTestMensaje(1, 2, 0)}; },
                         [](auto& o) { o.enviarMensaje.mensajes.push_back(OrderTestMensaje(1, 2, 0)); },
                         false},
        SOrderEqualsCase{"MessagesBothEmpty", TO_ENVIAR_MENSAJE_DIPLOMATICO, kSinCambio, kSinCambio, false},
        SOrderEqualsCase{"ScienceBar", TO_SET_MIN_BARRA_CIENCIA, [](auto& o) { o.fMinBarraCiencia = 0.4f; },
                         [](auto& o) { o.fMinBarraCiencia = 0.5f; }, false},
        SOrderEqualsCase{"SavingsTradeValue", TO_AHORRAR_RECURSOS,
                         [](auto& o) { o.ahorrarRecursos.recursos = sRiquezas(1, 2, 3, 4, 5, 6); },
                         [](auto& o) { o.ahorrarRecursos.recursos.iValorComercial = 7; }, false},
        SOrderEqualsCase{"QuestSetsIgnored", TO_COBRAR_QUEST, [](auto& o) { o.cobrarQuest.uIDQuest = 3; },
                         [](auto& o) { o.cobrarQuest.setBarcos.Insert(8); }, true},
        SOrderEqualsCase{"NullNeverEqual", TO_NULL, kSinCambio, kSinCambio, false}),
    [](const ::testing::TestParamInfo<SOrderEqualsCase>& info) { return info.param.name; });

TEST(OrderBoxKindTest, OriginsFromMinusOneTo45)
{
    // Runs past both ends of the valid range, so a negative origin and origins above the last band
    // are covered too.
    for (int32_t origen = -1; origen <= 45; ++origen)
    {
        // TH_NULL stands for origins outside the three bands: -1, 0, 1, 12, 27, 44 and 45 in this
        // loop.
        ETipoHucha esperada = TH_NULL;
        if (origen >= 2 && origen <= 11)
            esperada = TH_INCIDENCIAS;
        else if (origen >= 13 && origen <= 26)
            esperada = TH_INICIATIVAS;
        else if (origen >= 28 && origen <= 43)
            esperada = TH_QUESTS;
        // The origin is streamed into the message because the loop would otherwise not tell which
        // one failed.
        EXPECT_EQ(GetTipoHucha(origen), esperada) << origen;
        EXPECT_EQ(IsQuestOrigin(origen), esperada == TH_QUESTS) << origen;
    }
    // Fixed values checked apart from the bands computed in the loop: one inside the second band
    // and the two single gaps between bands.
    EXPECT_EQ(GetTipoHucha(23), TH_INICIATIVAS);
    EXPECT_EQ(GetTipoHucha(12), TH_NULL);
    EXPECT_EQ(GetTipoHucha(27), TH_NULL);
}
