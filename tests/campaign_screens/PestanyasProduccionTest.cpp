// The unit production dialog's tabs by what the barracks can produce and the ports there are, and the
// producer a province opens on.
#include "campaign_screens/dialogs/production/PestanyasProduccion.h"
#include "core/runtime/FourCC.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Safeguards.h"

namespace
{
using namespace produccion;

// Checks which tabs the production dialog enables, which one it opens on, the type bits behind a
// tab and the producer chosen for a province. A table of inputs goes through ElegirPestanyas; this
// helper flattens the resulting flags into one string, so a row states its whole expected set. The
// mask test pins the bits those rows combine, and the producer test feeds ElegirProductor
// directly. The tests share no state.
std::string Habilitadas(const SPestanyas& p)
{
    std::string out;
    for (const uint32_t u : {kINFA, kCABA, kARTI, kMAND, kBARC})
        if (p.Habilitada(u))
            out += FourCCToString(u) + " ";
    return out;
}

struct SCasoPestanyas
{
    const char* pszCaso;
    SEntradaPestanyas entrada;
    // Codes in the helper's order INFA, CABA, ARTI, MAND, BARC, with a space after each, the last
    // included; no tab at all is the empty string.
    const char* pszHabilitadas;
    uint32_t uElegida;
};

TEST(PestanyasProduccionTest, TabsFollowTheBarracksTypesThePortsAndTheCurrentTab)
{
    // The type word is matched against the masks: 0x80 | 0x1000 | 0x40000 has one bit in each of
    // the cavalry, artillery and commander masks, so three tabs light and MAND is chosen. Bit 0x1
    // also lies in kBARC's mask 7, yet ships need a port.
    const SCasoPestanyas casos[] = {
        {"barracks only, no port: ships never listed",
         {true, false, false, 0, 0x1 | 0x200, 0, true}, "INFA CABA ", kINFA},
        {"cavalry only: cavalry chosen", {true, false, false, 0, 0x80, kINFA, true}, "CABA ", kCABA},
        {"commanders come before artillery and cavalry",
         {true, false, false, 0, 0x80 | 0x1000 | 0x40000, 0, true}, "CABA ARTI MAND ", kMAND},
        {"an enabled current troop tab stays", {true, false, false, 0, 0x1 | 0x1000, kARTI, true},
         "INFA ARTI ", kARTI},
        {"a disabled current troop tab is left", {true, false, false, 0, 0x1, kARTI, true}, "INFA ", kINFA},
        {"with a port and the barracks shown, ships are not forced",
         {true, true, false, 0, 0x1, kBARC, true}, "INFA BARC ", kINFA},
        {"a port shown: ships chosen unless a troop tab is current",
         {true, true, false, 0, 0x1, kMAND, false}, "INFA BARC ", kBARC},
        {"a port shown with an enabled troop tab current keeps it",
         {true, true, false, 0, 0x1, kINFA, false}, "INFA BARC ", kINFA},
        {"map mode 1: no troop tab, the commercial port's ships",
         {true, true, true, 1, 0x1, kINFA, false}, "BARC ", kBARC},
        {"nothing at all defaults to infantry", {false, false, false, 0, 0, 0, true}, "", kINFA},
    };
    for (const SCasoPestanyas& caso : casos)
    {
        const SPestanyas p = ElegirPestanyas(caso.entrada);
        EXPECT_EQ(Habilitadas(p), caso.pszHabilitadas) << caso.pszCaso;
        EXPECT_EQ(FourCCToString(p.uElegida), FourCCToString(caso.uElegida)) << caso.pszCaso;
    }
}

TEST(PestanyasProduccionTest, MasksAndCommanders)
{
    EXPECT_EQ(MascaraPestanya(kINFA), 0x3Fu);
    // Bits 7 to 11 together with 22 and 23: the cavalry range is split around the artillery and
    // commander bits.
    EXPECT_EQ(MascaraPestanya(kCABA), 0xC00F80u);
    EXPECT_EQ(MascaraPestanya(kARTI), 0x3F000u);
    EXPECT_EQ(MascaraPestanya(kMAND), 0x3C0000u);
    EXPECT_EQ(MascaraPestanya(kBARC), 7u);
    EXPECT_EQ(MascaraPestanya(FourCC("XXXX")), 0u);
    // Any commander bit blanks the ratings, not only the whole set.
    EXPECT_TRUE(EsMando(0x40000));
    EXPECT_TRUE(EsMando(0x3C0000));
    // 0x20000 is the highest artillery bit, right below the lowest commander bit 0x40000.
    EXPECT_FALSE(EsMando(0x1 | 0x20000));
}

TEST(PestanyasProduccionTest, TheProducerFollowsTheMapModeAndThePreviousOpening)
{
    struct SCaso
    {
        int32_t iMapMode;
        bool bCuartel;
        bool bMilitar;
        bool bComercial;
        int32_t iAnterior;
        EProductor esperado;
    };
    // With both barracks and military port in mode 0, a previous value of 1 gives the port, while
    // 0 and 3 give the barracks. A previous 1 without a military port still falls back to the
    // barracks.
    const SCaso casos[] = {
        {0, true, false, true, 1, PRODUCTOR_CUARTEL},
        {0, false, true, false, 0, PRODUCTOR_PUERTO_MILITAR},
        {0, true, true, false, 1, PRODUCTOR_PUERTO_MILITAR},
        {0, true, true, false, 0, PRODUCTOR_CUARTEL},
        {0, true, true, false, 3, PRODUCTOR_CUARTEL},
        {0, false, false, true, 0, PRODUCTOR_NINGUNO},
        {1, true, true, true, 0, PRODUCTOR_PUERTO_COMERCIAL},
        {1, true, true, false, 0, PRODUCTOR_NINGUNO},
        {2, true, true, true, 0, PRODUCTOR_NINGUNO},
    };
    for (const SCaso& c : casos)
        EXPECT_EQ(ElegirProductor(c.iMapMode, c.bCuartel, c.bMilitar, c.bComercial, c.iAnterior), c.esperado)
            << c.iMapMode << c.bCuartel << c.bMilitar << c.bComercial << c.iAnterior;
}
} // namespace
