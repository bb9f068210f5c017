// The naval screen's arrows: how the shaft and the head of a two-part model stretch to a length, on a model
// of two plain nodes shaped like the sample's arrows (shaft 0 to 2000 along z, head 2000 to 3000).
#include "naval/mode/FlechaNaval.h"

#include "core/math/Matrix4.h"
#include "render/scene/GrxNode.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace flecha_naval_test
{
namespace
{
/// Nodes live by their count of references: a model gives its parts back with itself.
struct SSoltarNodo
{
    void operator()(CGrxNode* pNodo) const { pNodo->Release(); }
};
using TModelo = std::unique_ptr<CGrxNode, SSoltarNodo>;

/// A part the model it is added to owns.
CGrxNode* Parte(float fIni, float fFin)
{
    auto* pNodo = new CGrxNode();
    pNodo->SetLocalBox({{-150.0f, 0.0f, fIni}, {150.0f, 150.0f, fFin}});
    return pNodo;
}

/// A point of a part's box along z, where the part's placement puts it.
float Z(const CGrxNode* pParte, float z)
{
    return TransformPoint({0.0f, 0.0f, z}, *pParte->GetLocalMatrix()).z;
}

TEST(FlechaNavalTest, TheShaftGrowsAndTheHeadEndsAtTheLength)
{
    const TModelo pModelo(new CGrxNode());
    CGrxNode* pAsta = Parte(0.0f, 2000.0f);
    CGrxNode* pPunta = Parte(2000.0f, 3000.0f);
    ASSERT_TRUE(pModelo->AddChild(pAsta, false, false));
    ASSERT_TRUE(pModelo->AddChild(pPunta, false, false));

    struct Caso
    {
        float fLargo;
        float fFinAsta;  ///< where the shaft ends
        float fIniPunta; ///< where the head begins
        float fFinPunta; ///< where the head ends
    };
    // Longer than the head: the head keeps its 1000 units; shorter: the shaft is (nearly) gone and the head
    // squeezed between the origin and the length.
    const Caso casos[] = {
        {15000.0f, 14000.0f, 14000.0f, 15000.0f}, {3000.0f, 2000.0f, 2000.0f, 3000.0f},
        {1000.0f, 0.0f, 0.0f, 1000.0f},           {400.0f, 0.0f, 0.0f, 400.0f},
        {0.0f, 2000.0f, 2000.0f, 3000.0f}, // no length: the model's own shape
    };
    for (const Caso& c : casos)
    {
        ASSERT_TRUE(CFlechaNaval::EstirarPartes(pModelo.get(), c.fLargo));
        EXPECT_NEAR(Z(pAsta, 0.0f), 0.0f, 1e-2f) << c.fLargo << ": the shaft starts at the ship";
        EXPECT_NEAR(Z(pAsta, 2000.0f), c.fFinAsta, 3.0f) << c.fLargo;
        EXPECT_NEAR(Z(pPunta, 2000.0f), c.fIniPunta, 1e-1f) << c.fLargo;
        EXPECT_NEAR(Z(pPunta, 3000.0f), c.fFinPunta, 1e-1f) << c.fLargo;
    }
    // Stretching twice gives the same shape: placements are replaced, not compounded.
    ASSERT_TRUE(CFlechaNaval::EstirarPartes(pModelo.get(), 6000.0f));
    ASSERT_TRUE(CFlechaNaval::EstirarPartes(pModelo.get(), 6000.0f));
    EXPECT_NEAR(Z(pPunta, 3000.0f), 6000.0f, 1e-1f);

    const TModelo pSolo(new CGrxNode());
    pSolo->AddChild(Parte(0.0f, 10.0f), false, false);
    EXPECT_FALSE(CFlechaNaval::EstirarPartes(pSolo.get(), 100.0f)) << "one part is no arrow";
    EXPECT_FALSE(CFlechaNaval::EstirarPartes(nullptr, 100.0f));
}

TEST(FlechaNavalTest, PartsWithoutLengthOrALengthThatIsNoNumberStretchNothing)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Caso
    {
        float fAstaIni, fAstaFin, fPuntaIni, fPuntaFin, fLargo;
    };
    for (const Caso& c : {Caso{0, 0, 0, 10, 50}, Caso{0, 10, 10, 10, 50}, Caso{0, 10, 10, 20, kNaN},
                          Caso{0, 10, 10, 20, kInf}, Caso{kNaN, 10, 10, 20, 50}})
    {
        const SEstiramientoFlecha e =
            EstirarFlecha(c.fAstaIni, c.fAstaFin, c.fPuntaIni, c.fPuntaFin, c.fLargo);
        EXPECT_EQ(e.fEscalaAsta, 1.0f);
        EXPECT_EQ(e.fEscalaPunta, 1.0f);
        EXPECT_EQ(e.fMoverPunta, 0.0f);
    }
}

TEST(FlechaNavalTest, WithoutASceneTheArrowKeepsWhereItStandsAndHidesOnAsking)
{
    CFlechaNaval flecha;
    flecha.Crear(StrHandle());
    EXPECT_EQ(flecha.GetGrafico(), nullptr);
    EXPECT_FALSE(flecha.IsVisible());
    flecha.Mostrar({100.0f, 200.0f}, 1.0f, 5000.0f);
    EXPECT_TRUE(flecha.IsVisible());
    EXPECT_EQ(flecha.GetDesde().x, 100.0f);
    EXPECT_EQ(flecha.GetLargo(), 5000.0f);
    flecha.Mostrar({std::numeric_limits<float>::quiet_NaN(), 0.0f}, 0.0f, 1.0f);
    EXPECT_EQ(flecha.GetDesde().x, 100.0f) << "a point that is no number is not taken";
    flecha.Ocultar();
    EXPECT_FALSE(flecha.IsVisible());
}
} // namespace
} // namespace flecha_naval_test
