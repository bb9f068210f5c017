// The relations viewer's figures: who is listed on each side and in what order, the attitude numbers, the
// mean and the bar steps, with no other living player as the blank case; and the viewer of the sample's map
// screen showing them in its texts, flags and bars over five players.
#include "campaign_screens/diplomacy/ResumenRelaciones.h"
#include "NoticiasFixture.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign_screens/diplomacy/UIC_VisorRelaciones.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "platform/Safeguards.h"

namespace
{
// Checks the relations summary first as plain figures and then as the viewer draws it.
// ResumirRelaciones splits the other players around hostility 50, and TextoActitud, TextoMedia and
// PasosBarra turn numbers into texts and bar steps. The viewer test puts a fake relations service
// on the receiver, starts the control from the sample's screen block and reads its texts, bars and
// flags. Changes to the fake's hostilities or to the set of eliminated players are made before a
// Refresh and checked after it, so that order has to be kept.
std::vector<uint32_t> Ids(const std::vector<SJugadorRelacion>& v)
{
    std::vector<uint32_t> out;
    for (const SJugadorRelacion& j : v)
        out.push_back(j.uIDJugador);
    return out;
}
} // namespace

TEST(ResumenRelacionesTest, SidesAreSortedKeepTwoAndLeaveNeutralsOut)
{
    struct SCaso
    {
        const char* pszNombre;
        std::vector<SJugadorRelacion> otros;
        std::vector<uint32_t> hostiles, amigos;
    };
    // Hostile players go from the highest value down, friends from the lowest up, and two are kept
    // on each side. 50.0000001f rounds to 50.0f as a float, hence neutral. In the tie 3 comes
    // first with 10, then 4, which stood before 2 in the input.
    const SCaso casos[] = {
        {"three hostile, two kept by hostility", {{1, 60.0f}, {2, 90.0f}, {3, 75.0f}}, {2, 3}, {}},
        {"one hostile only", {{1, 51.0f}, {2, 30.0f}}, {1}, {2}},
        {"neutral in neither", {{1, 50.0f}, {2, 50.0000001f}}, {}, {}},
        {"equal friends keep the service's order", {{4, 20.0f}, {2, 20.0f}, {3, 10.0f}}, {}, {3, 4}},
        {"nobody", {}, {}, {}},
    };
    for (const SCaso& c : casos)
    {
        SCOPED_TRACE(c.pszNombre);
        const SResumenRelaciones r = ResumirRelaciones(c.otros);
        EXPECT_EQ(Ids(r.hostiles), c.hostiles);
        EXPECT_EQ(Ids(r.amigos), c.amigos);
        // The mean exists as soon as there is one other player, even when both lists stay empty.
        EXPECT_EQ(r.media.has_value(), !c.otros.empty());
    }
    // Every player counts in the mean: (80 + 20 + 65) / 3 = 55.
    const SResumenRelaciones r = ResumirRelaciones({{1, 80.0f}, {2, 20.0f}, {3, 65.0f}});
    ASSERT_TRUE(r.media);
    EXPECT_FLOAT_EQ(*r.media, 55.0f);
}

TEST(ResumenRelacionesTest, NumbersAndBarStepsFollowTheMeansSide)
{
    // The text is 100 minus the hostility, cut to a whole number: 26.8 gives 26 and, for the mean
    // below, 44.5 gives 44.
    EXPECT_EQ(TextoActitud(73.2f), "26");
    EXPECT_EQ(TextoActitud(50.0f), "50");
    EXPECT_EQ(TextoActitud(0.0f), "100");
    EXPECT_EQ(TextoMedia(55.5f), "44");
    EXPECT_EQ(TextoMedia(std::nullopt), " ") << "no other living player: blank, not 101";
    struct SCaso
    {
        std::optional<float> media;
        uint32_t uHostil, uAmigo;
    };
    // Steps are the distance from 50 as a share of 50: 75 fills 25 / 50 of ten steps, 5 on the
    // hostile side, and 35 fills 15 / 50, 3 on the friendly side.
    const SCaso casos[] = {{75.0f, 5, 0}, {50.0f, 0, 0}, {100.0f, 10, 0},
                           {0.0f, 0, 10}, {35.0f, 0, 3}, {std::nullopt, 0, 0}};
    for (const SCaso& c : casos)
    {
        SCOPED_TRACE(c.media ? *c.media : -1.0f);
        EXPECT_EQ(PasosBarra(c.media, 10, true), c.uHostil);
        EXPECT_EQ(PasosBarra(c.media, 10, false), c.uAmigo);
    }
}

namespace visor_relaciones_test
{
class CRelacionesVisor final : public svcGestorRelaciones
{
public:
    // Knows the hostilities held by the local player; a pair asked from another player, or one
    // without an entry, is neutral at 50.
    float GetHostilidad(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        const auto found = m_Hostilidad.find(uIDOtro);
        return uIDJugador == m_uLocal && found != m_Hostilidad.end() ? found->second : 50.0f;
    }
    uint32_t m_uLocal = 0;
    std::map<uint32_t, float> m_Hostilidad;
};

/// The viewer's block of the sample's map screen, within the root kept by the caller.
CSBNode VisorDeLaMuestra(CSBNode& raiz)
{
    std::ifstream in(std::filesystem::path(kSampleDataFolder) / "ui" / "gestion_mapa.sb", std::ios::binary);
    const std::string texto{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    raiz = ParseSbText(texto);
    // The first node's control list is searched for the entry whose ID is VIRE; if there is none,
    // an empty node comes back.
    const CSBNode controles = raiz.GetChildAt(0).GetChild("PARAMS").GetChild("CONTROLES");
    for (uint32_t i = 0; i < controles.GetCount(); ++i)
        if (controles.GetChildAt(i).GetChild("ID").GetInt(0) == static_cast<int32_t>(FourCC("VIRE")))
            return controles.GetChildAt(i).GetChild("PARAMS");
    return {};
}

// Adds the relations service, two flag styles and readers for the viewer's controls to
// NoticiasFixture; a test must set m_pVisor before it calls Texto or Pasos.
class VisorRelacionesTest : public NoticiasFixture
{
protected:
    void SetUp() override
    {
        NoticiasFixture::SetUp();
        for (const char* psz : {"ui/art/gestion_relaciones.png", "ui/art/segmento.png"})
            m_Textures.m_Sizes[psz] = {16, 16};
        // The styles differ in width alone, 30 against 31, which lets Bandera tell which flag was
        // drawn.
        ASSERT_TRUE(
            LoadStyleTable(ParseSbText(R"([ .KEY "JUG_DEFAULT" .PARAMS [ .FILE "pic.png" .SX 30 .SY 20 ] ]
            [ .KEY "JUG_RUSIA" .PARAMS [ .FILE "pic.png" .SX 31 .SY 20 ] ])"),
                           UI_STYLE_BITMAP));
        // The first player is the local one, whose hostilities the fake answers with.
        m_Relaciones.m_uLocal = m_Ids[0];
        m_pTree->AddServiceTo<svcGestorRelaciones>(m_pReceptor, &m_Relaciones);
    }
    void TearDown() override
    {
        m_Raiz = CSBNode();
        ClearUIStyles();
        NoticiasFixture::TearDown();
    }
    std::string Texto(const char* pszId) const
    {
        const CUIC* pControl = m_pVisor->GetControl(FourCC4(pszId));
        if (const auto* pLinea = dynamic_cast<const CUIC_Text*>(pControl))
            return pLinea->GetTextInfo().hText.Text();
        const auto* pTexto = dynamic_cast<const CUIC_WrapText*>(pControl);
        return pTexto != nullptr ? std::string(pTexto->GetRawText().Text()) : "<none>";
    }
    uint32_t Pasos(const char* pszId) const
    {
        const auto* pBarra =
            dynamic_cast<const CUIC_BarraProgresoDiscreta*>(m_pVisor->GetControl(FourCC4(pszId)));
        // 99 cannot be mistaken for an empty bar when the control is not found.
        return pBarra != nullptr ? pBarra->GetCount() : 99;
    }
    /// The flag's width (31 for Russia's style, 30 for the default) and place; 0 when none.
    static std::tuple<int32_t, int32_t, int32_t> Bandera(const CUIC_Bitmap* p)
    {
        return p != nullptr ? std::tuple{p->GetWidth(), p->GetX(), p->GetY()} : std::tuple{0, 0, 0};
    }

    CRelacionesVisor m_Relaciones;
    CSBNode m_Raiz;
    CUIC_VisorRelaciones* m_pVisor = nullptr;
};

TEST_F(VisorRelacionesTest, TheSampleViewerShowsBothSidesAndTheMeanAndBlanksWhatIsGone)
{
    // Britain, Russia, Austria, Prussia.
    const uint32_t uGB = m_Ids[1], uRusia = m_Ids[2], uAustria = m_Ids[3], uPrusia = m_Ids[4];
    // Britain at 50 is neutral, Russia the one hostile player, and Prussia with 5 comes before
    // Austria with 10 among the friends. The mean is 138.2 / 4 = 34.55.
    m_Relaciones.m_Hostilidad = {{uGB, 50.0f}, {uRusia, 73.2f}, {uAustria, 10.0f}, {uPrusia, 5.0f}};
    m_pVisor = dynamic_cast<CUIC_VisorRelaciones*>(
        CObjectFactory::Create(CUIC_VisorRelaciones::kFactoryKey, m_pReceptor));
    ASSERT_NE(m_pVisor, nullptr);
    m_pVisor->m_uFliID = FourCC("VIRE");
    m_pVisor->SetReceiverControl(m_pReceptor);
    ASSERT_TRUE(m_pVisor->Start(VisorDeLaMuestra(m_Raiz)));
    EXPECT_EQ(Pasos("BPHO"), 0u) << "started empty";
    m_pVisor->Refresh();
    EXPECT_EQ(Texto("TJH1"), Nombre(uRusia));
    EXPECT_EQ(Texto("TPH1"), "26");
    EXPECT_EQ(Texto("TJH2"), " ");
    EXPECT_EQ(Texto("TPH2"), " ");
    EXPECT_EQ(Texto("TJA1"), Nombre(uPrusia));
    EXPECT_EQ(Texto("TPA1"), "95");
    EXPECT_EQ(Texto("TJA2"), Nombre(uAustria));
    EXPECT_EQ(Texto("TPA2"), "90");
    // The mean 34.55 on the friendly side of a five-step bar.
    EXPECT_EQ(Texto("TPPJ"), "65");
    // (50 - 34.55) / 50 of five steps is 1.545, cut to 1.
    EXPECT_EQ(Pasos("BPAM"), 1u);
    EXPECT_EQ(Pasos("BPHO"), 0u);
    // The dialog's picture sits at (812, 40); flags at their sample positions within it.
    EXPECT_EQ(Bandera(m_pVisor->GetBanderaHostil(0)), std::make_tuple(31, 818, 44));
    EXPECT_EQ(Bandera(m_pVisor->GetBanderaHostil(1)), std::make_tuple(0, 0, 0));
    // Both friends use the default style's width of 30; their places lie 44 pixels apart, at 136
    // and 180.
    EXPECT_EQ(Bandera(m_pVisor->GetBanderaAmiga(0)), std::make_tuple(30, 818, 136));
    EXPECT_EQ(Bandera(m_pVisor->GetBanderaAmiga(1)), std::make_tuple(30, 818, 180));

    // Russia is eliminated and Austria turns hostile: the mean is neutral.
    m_Mundo.m_Eliminados.insert(uRusia);
    // The remaining values 50, 95 and 5 average exactly 50, so neither bar has a step.
    m_Relaciones.m_Hostilidad[uAustria] = 95.0f;
    m_pVisor->Refresh();
    EXPECT_EQ(Texto("TJH1"), Nombre(uAustria));
    EXPECT_EQ(Texto("TPH1"), "5");
    EXPECT_EQ(Texto("TJA1"), Nombre(uPrusia));
    EXPECT_EQ(Texto("TJA2"), " ");
    EXPECT_EQ(Bandera(m_pVisor->GetBanderaHostil(0)), std::make_tuple(30, 818, 44));
    EXPECT_EQ(Bandera(m_pVisor->GetBanderaAmiga(1)), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Texto("TPPJ"), "50");
    EXPECT_EQ(Pasos("BPAM") + Pasos("BPHO"), 0u);

    // Nobody else alive: blanks, no flags, empty bars.
    m_Mundo.m_Eliminados.insert({uGB, uAustria, uPrusia});
    m_pVisor->Refresh();
    for (const char* pszId : {"TJH1", "TPH1", "TJA1", "TPA1", "TPPJ"})
        EXPECT_EQ(Texto(pszId), " ") << pszId;
    for (uint32_t n = 0; n < 2; ++n)
        EXPECT_TRUE(m_pVisor->GetBanderaHostil(n) == nullptr && m_pVisor->GetBanderaAmiga(n) == nullptr) << n;
    EXPECT_EQ(Pasos("BPAM") + Pasos("BPHO"), 0u);
}
} // namespace visor_relaciones_test
