// The route tooltip's rows: status texts with their levels, lit rows, contraband and tax from route records.
#include "campaign_screens/map/RutaTooltipMapa.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Checks the rows of a trade route's tooltip as plain functions of a status word, a level and
// amounts. The first test maps status and level to a text key and the level shown with it; the
// second covers which rows are lit and the signed arithmetic of contraband and tax. Nothing is
// shared between them.
TEST(RutaTooltipMapaTest, StatusTextsAndLevels)
{
    // The status is compared whole, not bit by bit: 17 holds 1 and 16 yet gives the unavailable
    // text. A level is shown for status 1 alone, and 4, past the last level, shows as 0.
    const struct
    {
        uint32_t uEstado, uNivel;
        const char* pszClave;
        uint32_t uNivelMostrado;
    } casos[] = {{1, 2, "LTEXT_UI_ACTIVA_NIVEL", 2},    {1, 3, "LTEXT_UI_ACTIVA_NIVEL", 3},
                 {1, 0, "LTEXT_UI_ACTIVA_NIVEL", 0},    {1, 4, "LTEXT_UI_ACTIVA_NIVEL", 0},
                 {2, 2, "LTEXT_UI_ACTIVANDOSE", 0},     {8, 1, "LTEXT_UI_INTERNA", 0},
                 {16, 1, "LTEXT_UI_BLOQ_HOSTILIDAD", 0}, {32, 1, "LTEXT_UI_BLOQ_NOCAMINO", 0},
                 {64, 1, "LTEXT_UI_DISPONIBLE", 0},     {0, 1, "LTEXT_UI_NODISPONIBLE", 0},
                 {17, 1, "LTEXT_UI_NODISPONIBLE", 0},   {0xFFFFFFFFu, 2, "LTEXT_UI_NODISPONIBLE", 0}};
    for (const auto& caso : casos)
    {
        const ruta_tooltip::STextoEstado texto = ruta_tooltip::TextoEstado(caso.uEstado, caso.uNivel);
        EXPECT_EQ(std::string(texto.pszClave), caso.pszClave) << caso.uEstado;
        EXPECT_EQ(texto.uNivel, caso.uNivelMostrado) << caso.uEstado << " level " << caso.uNivel;
    }
}

TEST(RutaTooltipMapaTest, LitRowsContrabandAndTax)
{
    // Status 1 at level 2 lights value and label row 2; at level 3 row 3; another status lights labels only.
    for (uint32_t uFila = 1; uFila <= 3; ++uFila)
    {
        EXPECT_EQ(ruta_tooltip::FilaValorResaltada(uFila, 1, 2), uFila == 2);
        EXPECT_EQ(ruta_tooltip::FilaNombreResaltada(uFila, 2), uFila == 2);
        EXPECT_EQ(ruta_tooltip::FilaValorResaltada(uFila, 1, 3), uFila == 3);
        EXPECT_FALSE(ruta_tooltip::FilaValorResaltada(uFila, 16, 2));
    }
    EXPECT_EQ(ruta_tooltip::Contrabando(16, 25), 25);
    EXPECT_EQ(ruta_tooltip::Contrabando(16, 0), 0);
    // 0xFFFFFFF6 is -10 when read as signed.
    EXPECT_EQ(ruta_tooltip::Contrabando(16, 0xFFFFFFF6u), 0) << "a negative amount shows 0";
    EXPECT_EQ(ruta_tooltip::Contrabando(1, 25), 0);
    // Tax is the negated sum of both amounts, so it shows as a charge.
    EXPECT_EQ(ruta_tooltip::Impuestos(30, 12), -42);
    // Twice 2147483647 needs 64 bits; in 32 bits the sum would read as -2 and the result as 2.
    EXPECT_EQ(ruta_tooltip::Impuestos(0x7FFFFFFFu, 0x7FFFFFFFu), -4294967294LL) << "no wrap round";
    EXPECT_EQ(ruta_tooltip::Impuestos(0xFFFFFFFFu, 0), 1) << "words are signed amounts";
}
} // namespace
