// Dragging armies and fleets on the campaign map: the hold delay, the movement masks and the drop rules in
// order on a small fake map.
#include "campaign_screens/map/ArrastreMapa.h"

#include "core/runtime/FourCC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
using namespace arrastre_mapa;

// Army 1 and army 2 stand together in land province 10; army 3 is foreign. Fleets 5 and 6 may join, fleet 7
// may only meet fleet 5. Province 11 borders 10 and belongs to a foreign country; 12 is out of reach.
class CMapaFalso final : public IConsultasSoltar
{
public:
    // Answer of EstadoMovimiento for whichever group is asked about. With 0 the group may move.
    // With 0x24 the drop on province 11 is refused, and the same 0x24 comes back as the third
    // parameter of message 119.
    uint32_t uEstado = 0;
    // With 2 here an army dropped on province 11 still moves but gets the hostile sound. A fleet
    // given the same 2 keeps its ordinary ship sound, so the value matters for the army's drop and
    // not for the fleet's.
    uint32_t uHostilidad = 0;
    // Provinces that ProvinciaValida accepts. Leaving out 12 is what makes the out of reach case
    // fail with status 0, so that refusal comes from the province and not from the movement
    // status.
    std::set<uint32_t> validas{10, 11, 20};
    // Record of the last UnirFlotas call as first ID times 100 plus second: fleets 5 and 6 leave
    // 506. A 0 means that the drop never asked for a union. uOrganizacion works the same way, with
    // 102 for armies 1 and 2.
    uint32_t uUnidas = 0;
    uint32_t uOrganizacion = 0;

    bool EjercitosJuntos(uint32_t a, uint32_t b) const override { return a != 3 && b != 3; }
    // The sums pick out pairs in either order: 5 + 6 = 11 may join and 5 + 7 = 12 may only meet. 5
    // + 9 = 14 fits neither test, which gives the unrelated fleet case.
    bool PuedenUnirseFlotas(uint32_t a, uint32_t b) const override { return a + b == 11; }
    bool PuedenEncontrarseFlotas(uint32_t a, uint32_t b) const override { return a + b == 12; }
    void UnirFlotas(uint32_t a, uint32_t b) override { uUnidas = a * 100 + b; }
    void AbrirOrganizacion(uint32_t a, uint32_t b) override { uOrganizacion = a * 100 + b; }
    // Home province by kind alone, whatever the ID: 20 for a fleet, 10 otherwise. It lets the test
    // drop a fleet back on 20 with status 0x24 and still expect a move, because going home is not
    // refused.
    uint32_t ProvinciaAgrupacion(uint32_t uTipo, uint32_t) const override
    {
        return uTipo == kFlota ? 20 : 10;
    }
    uint32_t EstadoMovimiento(uint32_t, uint32_t) const override { return uEstado; }
    bool ProvinciaValida(uint32_t p) const override { return validas.count(p) != 0; }
    uint32_t Hostilidad(uint32_t) const override { return uHostilidad; }
};

TEST(ArrastreMapaTest, HoldDelayAndMovementMasks)
{
    // The four results fit a third of the argument rounded down: 10 gives 3, 30 gives 10, and 2
    // gives 0, so very small values mean no hold at all.
    EXPECT_EQ(RetardoArrastre(10), 3u);
    EXPECT_EQ(RetardoArrastre(2), 0u);
    EXPECT_EQ(RetardoArrastre(30), 10u);
    EXPECT_EQ(RetardoArrastre(0), 0u);
    // For an army the second argument 4 adds one bit to the mask: 23 + 8 = 31. A fleet with 0
    // already has that bit in its 47, and with nothing dragged the mask is 0 even when the second
    // argument is not.
    EXPECT_EQ(MascaraMovimiento(kEjercito, 4), 31u);
    EXPECT_EQ(MascaraMovimiento(kEjercito, 0), 23u);
    EXPECT_EQ(MascaraMovimiento(kFlota, 0), 47u);
    EXPECT_EQ(MascaraMovimiento(kNinguno, 3), 0u);
}

TEST(ArrastreMapaTest, DestinationsFromSearchTutorialAndCheat)
{
    using V = std::vector<uint32_t>;
    // The search list is out of order on purpose. The expected lists run upwards without repeats,
    // so 11, 10 has to come back as 10, 11.
    const V alcanzables{11, 10}, tutorial{14}, todas{10, 11, 12, 13};
    const struct
    {
        bool bTutorial;
        V permitidas;
        // Bit 0x4 is the one that adds the provinces in todas. With the tutorial on, they join its
        // set instead of replacing it: {14} and {10, 11, 12, 13} give 10 to 14.
        uint32_t dwCheats;
        V esperadas;
    } casos[] = {
        {false, tutorial, 0, {10, 11}},     // no tutorial: its set is ignored
        {true, tutorial, 0, {14}},          // the tutorial's set replaces the search
        {true, {}, 0, {10, 11}},            // an empty tutorial set falls back to the search
        {false, {}, 0x4, {10, 11, 12, 13}}, // the cheat adds every province of the kind once
        {true, tutorial, 0x4 | 0x2000, {10, 11, 12, 13, 14}},
        {false, {}, 0x3, {10, 11}}, // other cheat bits add nothing
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ProvinciasDestino(alcanzables, caso.bTutorial, caso.permitidas, caso.dwCheats, todas),
                  caso.esperadas)
            << caso.bTutorial << " " << caso.dwCheats;
}

TEST(ArrastreMapaTest, DropRulesInOrder)
{
    // The sender follows the dragged kind: PCEC in the army's commands and PCFO in the fleet's,
    // whatever lies under the pointer.
    const uint32_t PCEC = FourCC("PCEC"), PCFO = FourCC("PCFO");
    struct SComando
    {
        // When this is false the rest of the command is still compared, with zeros, so a drop that
        // does nothing must also leave its command blank.
        bool bEnviar;
        uint32_t uMsg, uSender, p1, p2, p3;
    };
    struct SEfecto
    {
        // Null means that no sound is expected.
        const char* pszSonido;
        uint32_t uUnidas, uOrganizacion;
    };
    const struct
    {
        const char* pszCaso;
        // The rules are tried from the target to the building and then to the province. A target
        // counts when it is also the hovered one: target 5 with hover 0 is passed over and the
        // army goes on to barracks 8. Once a hovered target counts, nothing later is tried, so an
        // army on foreign army 3 does not move to province 11 although that province is valid.
        uint32_t e[8]; ///< kind, group, target, target kind, hovered, barracks, port, province
        uint32_t m[2]; ///< movement status, hostility
        SComando esperado;
        SEfecto efecto;
    } casos[] = {
        {"army on own army together",
         {kEjercito, 1, 2, kEjercito, 2, 0, 0, 10},
         {0, 0},
         {true, 6, PCEC, 1, 0, 40},
         {nullptr, 0, 102}},
        {"army on foreign army: nothing, no move",
         {kEjercito, 1, 3, kEjercito, 3, 0, 0, 11},
         {0, 0},
         {false, 0, 0, 0, 0, 0},
         {nullptr, 0, 0}},
        {"army on fleet embarks",
         {kEjercito, 1, 5, kFlota, 5, 8, 0, 20},
         {0, 0},
         {true, 113, PCEC, 1, 5, 0},
         {nullptr, 0, 0}},
        {"fleet joins fleet",
         {kFlota, 5, 6, kFlota, 6, 0, 9, 20},
         {0, 0},
         {true, 115, PCFO, 5, 6, 0},
         {nullptr, 506, 0}},
        {"fleet meets fleet",
         {kFlota, 5, 7, kFlota, 7, 0, 0, 20},
         {0, 0},
         {true, 116, PCFO, 5, 7, 0},
         {nullptr, 0, 0}},
        {"fleet on unrelated fleet",
         {kFlota, 5, 9, kFlota, 9, 0, 0, 20},
         {0, 0},
         {false, 0, 0, 0, 0, 0},
         {nullptr, 0, 0}},
        {"fleet on army",
         {kFlota, 5, 1, kEjercito, 1, 0, 9, 20},
         {0, 0},
         {false, 0, 0, 0, 0, 0},
         {nullptr, 0, 0}},
        {"target not hovered: barracks",
         {kEjercito, 1, 5, kFlota, 0, 8, 9, 11},
         {0, 0},
         {true, 117, PCEC, 1, 8, 0},
         {nullptr, 0, 0}},
        {"fleet ignores barracks, moors",
         {kFlota, 5, 0, kNinguno, 0, 8, 9, 20},
         {0, 0},
         {true, 118, PCFO, 5, 9, 0},
         {nullptr, 0, 0}},
        {"army ignores port, moves",
         {kEjercito, 1, 0, kNinguno, 0, 0, 9, 11},
         {0, 0},
         {true, 6, PCEC, 1, 11, 40},
         {"S_FXMOVIMIENTO_SOLTAR_OFICIAL", 0, 0}},
        {"army into foreign land",
         {kEjercito, 1, 0, kNinguno, 0, 0, 0, 11},
         {0, 2},
         {true, 6, PCEC, 1, 11, 40},
         {"S_FXMOVIMIENTO_SOLTAR_OFICIAL_HOSTIL", 0, 0}},
        {"fleet moves",
         {kFlota, 5, 0, kNinguno, 0, 0, 0, 20},
         {0, 2},
         {true, 6, PCFO, 5, 20, 40},
         {"S_FXMOVIMIENTO_SOLTAR_BARCO", 0, 0}},
        {"out of reach",
         {kEjercito, 1, 0, kNinguno, 0, 0, 0, 12},
         {0, 0},
         {true, 119, PCEC, 1, kEjercito, 0},
         {"S_FXUI_MOVIMIENTO_IMPOSIBLE", 0, 0}},
        {"may not move",
         {kEjercito, 1, 0, kNinguno, 0, 0, 0, 11},
         {0x24, 0},
         {true, 119, PCEC, 1, kEjercito, 0x24},
         {"S_FXUI_MOVIMIENTO_IMPOSIBLE", 0, 0}},
        {"back home though it may not move",
         {kFlota, 5, 0, kNinguno, 0, 0, 0, 20},
         {0x24, 0},
         {true, 6, PCFO, 5, 20, 40},
         {"S_FXMOVIMIENTO_SOLTAR_BARCO", 0, 0}},
        {"over no province",
         {kEjercito, 1, 0, kNinguno, 0, 0, 0, 0},
         {0, 0},
         {false, 0, 0, 0, 0, 0},
         {nullptr, 0, 0}},
        {"nothing dragged",
         {kNinguno, 1, 0, kNinguno, 0, 8, 9, 11},
         {0, 0},
         {false, 0, 0, 0, 0, 0},
         {nullptr, 0, 0}},
    };
    // A new fake for each case keeps the recorded unions and organisations of one drop out of the
    // next one's checks.
    for (const auto& caso : casos)
    {
        CMapaFalso mapa;
        mapa.uEstado = caso.m[0];
        mapa.uHostilidad = caso.m[1];
        SSoltar s;
        s.uTipo = caso.e[0];
        s.uIDAgrupacion = caso.e[1];
        s.uIDObjetivo = caso.e[2];
        s.uTipoObjetivo = caso.e[3];
        s.uIDHover = caso.e[4];
        s.uIDCuartel = caso.e[5];
        s.uIDPuerto = caso.e[6];
        s.uIDProvincia = caso.e[7];
        // Drop point on the screen and on the map. The three values differ, so swapped parameters
        // would show: 40 is expected as parameter 3 of a move, 50 as parameter 4 and 1.5 as
        // parameter 5.
        s.iX = 40;
        s.iY = 50;
        s.vecPos[0] = 1.5f;
        const SResultadoSoltar r = Soltar(s, mapa);
        // Adds the case's name to the failures reported below it, since all rows share the same
        // expectations.
        SCOPED_TRACE(caso.pszCaso);
        EXPECT_EQ(r.bEnviar, caso.esperado.bEnviar);
        EXPECT_EQ(r.comando.uMsg, caso.esperado.uMsg);
        EXPECT_EQ(r.comando.uSender, caso.esperado.uSender);
        EXPECT_EQ(r.comando.Param(1), caso.esperado.p1);
        EXPECT_EQ(r.comando.Param(2), caso.esperado.p2);
        EXPECT_EQ(r.comando.Param(3), caso.esperado.p3);
        // Both sides turn null into an empty text first, because a std::string must not be built
        // from a null pointer.
        EXPECT_EQ(std::string(r.pszSonido ? r.pszSonido : ""),
                  caso.efecto.pszSonido ? caso.efecto.pszSonido : "");
        EXPECT_EQ(mapa.uUnidas, caso.efecto.uUnidas);
        EXPECT_EQ(mapa.uOrganizacion, caso.efecto.uOrganizacion);
        // Message 6 is also sent when an army lands on an army of its own, but with 0 as second
        // parameter. The position is checked just for the moves that name a province.
        if (caso.esperado.uMsg == 6 && caso.esperado.p2 != 0)
        {
            float x = 0.0f;
            const uint32_t u = r.comando.Param(5);
            // The parameter holds the bits of the float and not its value as a whole number.
            // Copying the bytes gets 1.5 back, where a cast would turn the bit pattern into a huge
            // number.
            std::memcpy(&x, &u, sizeof(x));
            EXPECT_EQ(r.comando.Param(4), 50u);
            EXPECT_EQ(x, 1.5f);
        }
    }
}
} // namespace
