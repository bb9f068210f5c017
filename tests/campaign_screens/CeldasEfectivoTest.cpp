// The unit and building cells: the number over a battalion, a ship's layers and the part under a point, the
// transfer and diplomacy tints, and the building cell's progress bar.
#include "../ui/UIFixture.h"
#include "EfectivosFakes.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign_screens/cells/EfectivoIconVisorMatrizObj.h"
#include "campaign_screens/cells/IconEdificioObj.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/UIStyles.h"

#include <map>
#include <string>

#include "platform/Safeguards.h"

namespace
{
/// The real queries over the state; armies by a table of battalion to army.
class CMilitarCeldas final : public CMilitarSobreEstado
{
public:
    explicit CMilitarCeldas(CEstadoJuego& estado) : CMilitarSobreEstado(estado) {}
    using svcGestorMilitar::GetEjercito;
    // The address points into a std::map, whose elements do not move when others are added, so it
    // stays valid until that army is erased.
    const CEjercito* GetEjercito(uint32_t uID) const override
    {
        const auto it = m_Ejercitos.find(uID);
        return it != m_Ejercitos.end() ? &it->second : nullptr;
    }
    // A battalion in no army gives 0, which is also not a key of the army table, so the army
    // lookup then gives null.
    uint32_t GetIDEjercitoDeBatallon(uint32_t uIDBatallon) const override
    {
        const auto it = m_EjercitoDe.find(uIDBatallon);
        return it != m_EjercitoDe.end() ? it->second : 0;
    }
    std::map<uint32_t, CEjercitoContado> m_Ejercitos;
    std::map<uint32_t, uint32_t> m_EjercitoDe;
};

// Has at most one unit on offer, and both the kind and the id must match. The tests use kind 0 for
// battalions and 1 for ships; an offered id of 0 means no offer, since the ids made here start at
// 101.
class CDiplomaciaOfertas final : public svcGestorDiplomacia
{
public:
    bool IsEfectivoEnMensaje(uint32_t uIDEfectivo, uint32_t uTipo) const override
    {
        return uTipo == m_uTipo && uIDEfectivo == m_uOfrecido;
    }
    uint32_t m_uTipo = 0;
    uint32_t m_uOfrecido = 0;
};

class CeldasEfectivoTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Textures.m_Sizes["i.png"] = {64, 64};
        std::string estilos;
        // Only these names are loaded as bitmap styles, so a cell asked for another one, such as
        // "NONE_BTN_NORMAL", has nothing to draw.
        for (const char* psz : {"B_BTN_NORMAL", "B_BTN_SELECCIONADO", "S_BTN_NORMAL", "A_BTN_NORMAL"})
            estilos += std::string("[ .KEY \"") + psz + "\" .PARAMS [ .FILE \"i.png\" .SX 32 .SY 32 ] ] ";
        ASSERT_TRUE(LoadStyleTable(ParseSbText(estilos), UI_STYLE_BITMAP));
        ASSERT_TRUE(LoadStyleTable(ParseSbText("[ .KEY \"TEXT_N\" .PARAMS [ .TEXT \"x\" ] ] "
                                               "[ .KEY \"TEXT_S\" .PARAMS [ .TEXT \"x\" ] ]"),
                                   UI_STYLE_TEXT));
        m_pOwner = Make<CUIC_Bitmap>("UIC_BITMAP", ".FILE \"i.png\" .SX 1 .SY 1");
        ASSERT_NE(m_pOwner, nullptr);
        // These are pointers to fixture members, so a cell sees changes a test makes to the state
        // or the offers without being given the services again.
        m_Servicios = {&m_Militar, &m_Diplomacia, &m_Estado};
    }
    // The styles are not held by the fixture, so they would remain for the next test unless
    // cleared; that is done once the base has taken down the interface.
    void TearDown() override
    {
        UIFixture::TearDown();
        ClearUIStyles();
    }
    // The new id is used as the list key and also stored in the battalion, and the two must agree.
    // Ids start at 101, clear of the army ids 40 to 42.
    uint32_t Batallon(uint32_t uTipoTropa, uint32_t uUnidades)
    {
        SBatallon* p = m_Estado.GetListaBatallones().Insert(++m_uUltimo);
        p->uIDBatallon = m_uUltimo;
        p->TipoTropa = uTipoTropa;
        p->Atributos.m_uUnidades = uUnidades;
        return p->uIDBatallon;
    }
    bool InitBatallon(CBatallonIconVisorMatrizObj& icono, uint32_t uID)
    {
        // The services come before Init, which needs them to work out the number shown over the
        // battalion.
        icono.SetServicios(m_Servicios);
        return icono.Init(m_pOwner, uID, StrHandle("B_BTN_NORMAL"), StrHandle("B_BTN_SELECCIONADO"), StrHandle(),
                          StrHandle("TEXT_N"), StrHandle("TEXT_S"), StrHandle(), StrHandle("Line battalion"));
    }
    // Reads the tint from the scene's entry for the normal picture. Without such an entry the
    // result is 0, which matches none of the expected colours.
    uint32_t Color(const CIconVisorMatrizObj& icono) const
    {
        const SNullObjectState* pEstado = m_pScene->Find(icono.GetImage(CIconVisorMatrizObj::STATE_NORMAL)->GetSprite());
        return pEstado != nullptr ? m_pScene->GetColourArgb(*pEstado) : 0;
    }

    // Shares its counter with Batallon, so a ship and a battalion in the same test never have the
    // same id.
    uint32_t Barco()
    {
        TBarco* p = m_Estado.GetListaBarcos().Insert(++m_uUltimo);
        p->uIDBarco = m_uUltimo;
        return m_uUltimo;
    }

    // Must stay declared ahead of m_Militar, which is built from it; members are constructed in
    // the order of declaration.
    CEstadoJuego m_Estado{CEstadoJuego::SServicios{}};
    uint32_t m_uUltimo = 100;
    CMilitarCeldas m_Militar{m_Estado};
    CDiplomaciaOfertas m_Diplomacia;
    SServiciosCeldaEfectivo m_Servicios;
    CUIC_Bitmap* m_pOwner = nullptr;
};

TEST_F(CeldasEfectivoTest, ABattalionShowsItsSoldiersAndACommanderHisArmysSize)
{
    const uint32_t uLinea = Batallon(0x1, 480);
    // Types 0x40000 and 0x80000 are commanders. Their own strength of 1 is not shown: this one
    // belongs to army 40 and shows its 7, while the next has no army and shows 0.
    const uint32_t uMando = Batallon(0x40000, 1);
    const uint32_t uMandoSuelto = Batallon(0x80000, 1);
    m_Militar.m_EjercitoDe[uMando] = 40;
    m_Militar.m_Ejercitos[40].m_uNum = 7;
    const struct
    {
        uint32_t uID;
        const char* pszNumero;
    } casos[] = {{uLinea, "480"}, {uMando, "7"}, {uMandoSuelto, "0"}};
    for (const auto& caso : casos)
    {
        CBatallonIconVisorMatrizObj icono;
        ASSERT_TRUE(InitBatallon(icono, caso.uID));
        EXPECT_EQ(icono.GetIDBatallon(), caso.uID);
        for (uint32_t uEstado : {0u, 1u})
            EXPECT_STREQ(icono.GetText(uEstado)->GetTextInfo().hText.Text(), caso.pszNumero) << caso.pszNumero;
        // InitBatallon passes an empty name for the third text style, so that state has no text at
        // all instead of an empty one.
        EXPECT_EQ(icono.GetText(CIconVisorMatrizObj::STATE_PULSADA), nullptr);
        EXPECT_EQ(icono.GetImage(CIconVisorMatrizObj::STATE_VACIO), nullptr);
        icono.Release(true);
    }
    CBatallonIconVisorMatrizObj sinEstilo;
    sinEstilo.SetServicios(m_Servicios);
    // The battalion is valid but its normal style is not loaded, and Init has to report that.
    EXPECT_FALSE(sinEstilo.Init(m_pOwner, uLinea, StrHandle("NONE_BTN_NORMAL"), StrHandle(), StrHandle(),
                                StrHandle("TEXT_N"), StrHandle(), StrHandle(), StrHandle()));
}

TEST_F(CeldasEfectivoTest, UnitsBeingTransferredOrOfferedAreTintedWhenShown)
{
    const uint32_t uBatallon = Batallon(0x1, 100);
    const uint32_t uBarco = Barco();
    // Colours are alpha, red, green, blue. A transfer lowers alpha from FF to 9B, an offer lowers
    // red and green to C8, and the two combine: 9BC8C8FF has both changes.
    const struct
    {
        bool bTraslado;
        bool bOfrecido;
        uint32_t uColor;
    } casos[] = {{false, false, 0xFFFFFFFFu}, {false, true, 0xFFC8C8FFu}, {true, false, 0x9BFFFFFFu},
                 {true, true, 0x9BC8C8FFu}};
    for (const auto& caso : casos)
    {
        // The state is shared by the four rows, so earlier transfers are cleared before a row adds
        // its own; the rows then do not depend on their order.
        m_Estado.GetDatosMapa().ClearTraslados(0);
        m_Estado.GetDatosMapa().ClearTraslados(1);
        if (caso.bTraslado)
        {
            m_Estado.GetDatosMapa().AddTrasladoEfectivo(uBatallon, 9, false, 5);
            m_Estado.GetDatosMapa().AddTrasladoEfectivo(uBarco, 9, true, 5);
        }
        // The kind is 1 while the ship is checked and is set to 0 for the battalion further down,
        // because an offer under the wrong kind would not match.
        m_Diplomacia.m_uTipo = 1;
        m_Diplomacia.m_uOfrecido = caso.bOfrecido ? uBarco : 0;
        CBarcoIconVisorMatrizObj barco;
        barco.SetServicios(m_Servicios);
        CIconVisorMatrizObj::sIconRecord capa;
        capa.hNormal = StrHandle("S_BTN_NORMAL");
        ASSERT_TRUE(barco.Init(m_pOwner, uBarco, capa, nullptr, nullptr));
        // Transfers and offers are turned into a tint when the cell is shown, so the colour is
        // read only after this call.
        barco.OnShow();
        EXPECT_EQ(Color(*barco.GetPrimary()), caso.uColor);
        barco.Release(true);

        m_Diplomacia.m_uTipo = 0;
        m_Diplomacia.m_uOfrecido = caso.bOfrecido ? uBatallon : 0;
        CBatallonIconVisorMatrizObj batallon;
        ASSERT_TRUE(InitBatallon(batallon, uBatallon));
        batallon.OnShow();
        EXPECT_EQ(Color(batallon), caso.uColor);
        batallon.Release(true);
    }
}

TEST_F(CeldasEfectivoTest, AShipShowsOnlyTheLayersGivenAndNamesThePartUnderAPoint)
{
    const uint32_t uBarco = Barco();
    // Three armies for two extra layers: 40 and 41 get one each, and 42 is not shown.
    m_Estado.GetBarco(uBarco)->setEjercitos = {40, 41, 42};
    CIconVisorMatrizObj::sIconRecord capaBarco;
    capaBarco.hNormal = StrHandle("S_BTN_NORMAL");
    CIconVisorMatrizObj::sIconRecord capaEjercito;
    capaEjercito.hNormal = StrHandle("A_BTN_NORMAL");
    capaEjercito.hVacio = StrHandle("A_BTN_NORMAL");

    CBarcoIconVisorMatrizObj solo;
    solo.SetServicios(m_Servicios);
    ASSERT_TRUE(solo.Init(m_pOwner, uBarco, capaBarco, nullptr, nullptr));
    // The ship carries armies, yet there are no army layers: the style records passed to Init
    // decide which layers exist.
    EXPECT_EQ(solo.GetSecondary(1), nullptr);
    EXPECT_EQ(solo.GetSecondary(2), nullptr);
    solo.Release(true);

    CBarcoIconVisorMatrizObj cargado;
    cargado.SetServicios(m_Servicios);
    ASSERT_TRUE(cargado.Init(m_pOwner, uBarco, capaBarco, &capaEjercito, &capaEjercito));
    cargado.SetPosition(100, 100);
    // Gives a point 4 pixels in from the picture's corner, not its middle, which is enough to fall
    // inside that part.
    const auto centro = [](const CIconVisorMatrizObj* p, int32_t& iX, int32_t& iY) {
        p->GetImagePos(CIconVisorMatrizObj::STATE_NORMAL, iX, iY);
        iX += 4;
        iY += 4;
    };
    int32_t iX = 0;
    int32_t iY = 0;
    centro(cargado.GetPrimary(), iX, iY);
    EXPECT_EQ(cargado.GetIDParte(iX, iY), uBarco);
    centro(cargado.GetSecondary(1), iX, iY);
    EXPECT_EQ(cargado.GetIDParte(iX, iY), 40u);
    centro(cargado.GetSecondary(2), iX, iY);
    EXPECT_EQ(cargado.GetIDParte(iX, iY), 41u);
    // A point outside all the parts gives 0, which is no unit's id.
    EXPECT_EQ(cargado.GetIDParte(-500, -500), 0u);
    cargado.Release(true);
}

class IconEdificioTest : public CeldasEfectivoTest
{
protected:
    static CUIC_Bitmap::sUICBitmapInitParams Imagen()
    {
        CUIC_Bitmap::sUICBitmapInitParams p;
        p.hFileName = StrHandle("i.png");
        p.iAncho = 32;
        p.iAlto = 32;
        return p;
    }
    // The position 2, 28 is an offset from the cell's corner, not a place on the screen. The
    // maximum of 15 is the number of steps a full bar has.
    static CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams Barra()
    {
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams p;
        p.hBarraSup = StrHandle("i.png");
        p.hBarraFondo = StrHandle("i.png");
        p.iXPos = 2;
        p.iYPos = 28;
        p.iAncho = 30;
        p.iAlto = 4;
        p.uMaxValue = 15;
        return p;
    }
};

TEST_F(IconEdificioTest, TheBarRoundsItsShareAndClampsIt)
{
    CIconEdificioObj icono;
    const auto imagen = Imagen();
    const auto barra = Barra();
    const StrHandle hTip("Barracks");
    ASSERT_TRUE(icono.Init(m_pOwner, &imagen, &imagen, nullptr, nullptr, &barra, &hTip));
    // The share is multiplied by 15 and rounded: 0.5 gives 7.5 and so 8, and 0.1 gives 1.5 and so
    // 2. Shares outside 0 to 1 stop at the ends, 1.7 at 15 and -0.3 at 0.
    const struct
    {
        float fFraccion;
        uint32_t uValor;
    } casos[] = {{0.5f, 8}, {0.0f, 0}, {1.0f, 15}, {1.7f, 15}, {-0.3f, 0}, {0.1f, 2}};
    for (const auto& caso : casos)
    {
        icono.SetPorcentaje(caso.fFraccion);
        EXPECT_EQ(icono.GetBarra()->GetValue(), caso.uValor) << caso.fFraccion;
    }
    icono.Release(true);
}

TEST_F(IconEdificioTest, TheBarFollowsTheCellOnlyWhenShownAndDrawsOverIt)
{
    CIconEdificioObj icono;
    const auto imagen = Imagen();
    const auto barra = Barra();
    ASSERT_TRUE(icono.Init(m_pOwner, &imagen, nullptr, nullptr, nullptr, &barra, nullptr));
    CUIC_BarraPorcentaje* pBarra = icono.GetBarra();
    // The bar needs both the cell visible and its own switch on. The switch acts at once on a
    // visible cell and is remembered while the cell is hidden, so showing the cell again brings
    // the bar back.
    icono.SetShowBar(false);
    icono.SetVisible(true);
    EXPECT_FALSE(pBarra->IsActive());
    icono.SetShowBar(true);
    EXPECT_TRUE(pBarra->IsActive());
    icono.SetVisible(false);
    EXPECT_FALSE(pBarra->IsActive());
    icono.SetVisible(true);
    EXPECT_TRUE(pBarra->IsActive());

    icono.SetPosition(50, 60);
    // The cell's position plus the bar's offset: 50 + 2 is 52, and 60 + 28 is 88.
    EXPECT_EQ(pBarra->GetX(), 52);
    EXPECT_EQ(pBarra->GetY(), 88);
    // The bar is drawn one priority above the cell, so 10 gives 11. At 255 one more would wrap an
    // 8-bit value to 0 and put the bar behind, so it stays at 255; this is why the last check
    // allows equality.
    for (const uint8_t uPrioridad : {uint8_t{10}, uint8_t{255}})
    {
        icono.SetPriority(uPrioridad);
        const uint8_t uBarra = pBarra->GetBackground()->GetSprite()->GetPriority();
        EXPECT_EQ(uBarra, uPrioridad == 255 ? 255 : uPrioridad + 1);
        EXPECT_GE(uBarra, icono.GetImage(0)->GetSprite()->GetPriority());
    }
    icono.Release(true);
    EXPECT_EQ(icono.GetBarra(), nullptr);
}

TEST_F(IconEdificioTest, WithoutBarParametersInitFailsKeepingThePictures)
{
    CIconEdificioObj icono;
    const auto imagen = Imagen();
    EXPECT_FALSE(icono.Init(m_pOwner, &imagen, nullptr, nullptr, nullptr, nullptr, nullptr));
    // The pictures are made even though Init fails for lack of a bar, so a caller still has to
    // release them after the failure.
    EXPECT_NE(icono.GetImage(0), nullptr);
    EXPECT_EQ(icono.GetBarra(), nullptr);
    icono.ReleaseBarraEImagenes(true);
    EXPECT_EQ(icono.GetImage(0), nullptr);
}
} // namespace
