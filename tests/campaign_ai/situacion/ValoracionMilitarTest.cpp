// Military situation items: what each kind measures, which are left out of the scores, and the order the
// situation list sorts them in.
#include "campaign_ai/situacion/ValoracionMilitar.h"

#include "campaign_ai/situacion/ListaSituacionMilitar.h"

#include "ItemsSituacion.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
TValoracionMar* Mar(float fRatio, float fPropioEnNodo, float fEnemigoEnNodo)
{
    auto* p = new TValoracionMar();
    p->fRatio = fRatio;
    p->presenciaPropiaEnNodo.fValorBando = fPropioEnNodo;
    p->presenciaEnemigaEnNodo.fValorBando = fEnemigoEnNodo;
    return p;
}

/// Holds the item for the test's length.
CRefValoracion Ref(const IAIGestion_ValoracionMilitar* p)
{
    return CRefValoracion(p);
}
} // namespace

TEST(ValoracionMilitarTest, EachKindIsMetOrShortByItsOwnMeasure)
{
    auto* comida = new TValoracionComida();
    auto* amenaza = new TValoracionAmenazaNaval();
    auto* permiso = new TValoracionPermisoPaso();
    auto* capitales = new TValoracionCapitalesTomadas();
    auto* refuerzos = new TValoracionRefuerzos();
    const CRefValoracion refs[] = {Ref(comida), Ref(amenaza), Ref(permiso), Ref(capitales), Ref(refuerzos)};
    struct
    {
        std::function<void()> poner;
        const IAIGestion_ValoracionMilitar* pItem;
        bool bSatisfecho;
        float fValor;
    } const kCasos[] = {
        {[&] { comida->fDisponible = comida->fNecesario = 7.0f; }, comida, true, 0.0f},
        {[&] { comida->fDisponible = 3.5f; }, comida, false, 3.5f},
        {[&] { amenaza->fValor = -2.0f; }, amenaza, true, 0.0f},
        {[&] { amenaza->fValor = 1.5f; }, amenaza, false, 1.5f},
        {[&] { permiso->uTurnosPermiso = 3, permiso->uDistancia = 1; }, permiso, true, 0.0f}, // no army there
        {[&] { permiso->uNumEjercitos = 2; }, permiso, true, -2.0f},
        {[&] { permiso->uDistancia = 4; }, permiso, false, 4.0f},
        {[&] { capitales->fRatio = 1.0f; }, capitales, true, 1.0f},
        {[&] { capitales->fRatio = 0.5f; }, capitales, false, 0.5f},
        {[&] { refuerzos->fValor = 0.0f; }, refuerzos, true, 0.0f},
        {[&] { refuerzos->fValor = 6.0f; }, refuerzos, false, 6.0f},
    };
    for (size_t i = 0; i < std::size(kCasos); ++i)
    {
        kCasos[i].poner();
        EXPECT_EQ(kCasos[i].pItem->IsSatisfied(), kCasos[i].bSatisfecho) << "case " << i;
        EXPECT_FLOAT_EQ(kCasos[i].pItem->GetValue(), kCasos[i].fValor) << "case " << i;
        EXPECT_FALSE(kCasos[i].pItem->IsDescartada()) << "case " << i;
    }
}

TEST(ValoracionMilitarTest, ProvinceItemsAreMetByTheirBalanceAndDiscardedOutOfReach)
{
    struct
    {
        uint32_t uTipo;
        float fBalance;
        bool bSatisfecho;
        float fValor;
    } const kBalances[] = {
        {256, -1.0f, true, -1.0f},    // nothing defends the foreign province
        {256, -0.99f, false, -0.99f}, //
        {16, 0.5f, false, 0.5f},      //
        {32, 0.0f, true, -0.0f},      // an own province holds at an even balance
        {2, -0.25f, false, 0.25f},    //
        {128, 0.75f, true, -0.75f},   //
    };
    for (const auto& c : kBalances)
    {
        const CRefValoracion r = Ref(NuevaProvincia(c.uTipo, c.fBalance));
        EXPECT_EQ(r->IsSatisfied(), c.bSatisfecho) << c.uTipo << " " << c.fBalance;
        EXPECT_FLOAT_EQ(r->GetValue(), c.fValor) << c.uTipo << " " << c.fBalance;
    }

    constexpr uint32_t N = 0xFFFFFFFFu; // no such node: out of every reach
    struct
    {
        uint32_t uTipo;
        uint32_t uDistanciaEnemigo;
        uint32_t uDistanciaOtros;
        bool bEnemigos;
        bool bDescartada;
    } const kDescartes[] = {
        {2, N, N, false, false},    {32, N, N, true, false}, // own kinds always count
        {16, 3, 0, true, true},     {16, 2, 0, true, false},   {16, 2, 0, false, true},
        {256, N, 0, true, true},    {8192, 0, 3, false, true}, {8192, 0, 2, false, false},
        {0x4000, 0, 2, true, true},
    };
    for (const auto& c : kDescartes)
    {
        TValoracionProvincia* p = NuevaProvincia(c.uTipo, 0.0f, 1, 1);
        const CRefValoracion r = Ref(p);
        p->uDistanciaEnemigo = c.uDistanciaEnemigo;
        p->uDistanciaOtros = c.uDistanciaOtros;
        p->bEnemigos = c.bEnemigos;
        EXPECT_EQ(r->IsDescartada(), c.bDescartada) << c.uTipo << " " << c.uDistanciaEnemigo << "/"
                                                    << c.uDistanciaOtros << (c.bEnemigos ? " enemies" : "");
    }
}

TEST(ValoracionMilitarTest, ASeaIsMetByItsOddsAndNeedsTwiceWhereOwnTroopsAreAfloat)
{
    struct
    {
        float fRatio;
        float fPropio;
        float fEnemigo;
        bool bSatisfecho;
        float fValor;
    } const kCasos[] = {
        {2.0f, 5.0f, 1.0f, true, 0.0f},  {1.9f, 5.0f, 1.0f, false, 0.1f}, {3.0f, 5.0f, 1.0f, false, -1.0f},
        {1.5f, 1.0f, 1.0f, true, -0.5f}, {1.0f, 0.0f, 0.0f, false, 0.0f},
    };
    for (const auto& c : kCasos)
    {
        const CRefValoracion r = Ref(Mar(c.fRatio, c.fPropio, c.fEnemigo));
        EXPECT_EQ(r->IsSatisfied(), c.bSatisfecho) << c.fRatio << " " << c.fPropio << "/" << c.fEnemigo;
        EXPECT_FLOAT_EQ(r->GetValue(), c.fValor) << c.fRatio << " " << c.fPropio << "/" << c.fEnemigo;
    }
}

TEST(ValoracionMilitarTest, ClassesGoInTheirFixedOrder)
{
    // One item per class: food, permit, captured capitals, reinforcements, naval threat, a province of the
    // first group (not the empire's capital), a sea.
    const CRefValoracion items[] = {Ref(new TValoracionComida()),
                                    Ref(new TValoracionPermisoPaso()),
                                    Ref(new TValoracionCapitalesTomadas()),
                                    Ref(new TValoracionRefuerzos()),
                                    Ref(new TValoracionAmenazaNaval()),
                                    Ref(NuevaProvincia(16, 0.0f)),
                                    Ref(Mar(1.0f, 0.0f, 0.0f))};
    // Rows: a; columns: b in the same order. a goes before b.
    const char* const kTabla[] = {
        "TTTTTTT", // food
        "FTTTTTT", // permit
        "FFTTTTT", // captured capitals
        "FFFTTFF", // reinforcements
        "FFFFTFF", // naval threat
        "FFFTTCT", // province (C: province against province)
        "FFFTTFC", // sea (C: sea against sea)
    };
    for (size_t a = 0; a < std::size(items); ++a)
        for (size_t b = 0; b < std::size(items); ++b)
            if (kTabla[a][b] != 'C')
                EXPECT_EQ(items[a]->Before(*items[b]), kTabla[a][b] == 'T') << "row " << a << " column " << b;

    // A province of the second group's view of a foreign or allied side goes after reinforcements and seas.
    for (uint32_t uTipo : {1024u, 4096u, 8192u, 0x4000u})
    {
        const CRefValoracion p = Ref(NuevaProvincia(uTipo, 0.0f));
        EXPECT_FALSE(p->Before(*items[3])) << uTipo;
        EXPECT_TRUE(items[3]->Before(*p)) << uTipo;
        EXPECT_FALSE(p->Before(*items[6])) << uTipo;
        EXPECT_TRUE(items[6]->Before(*p)) << uTipo;
    }
    // The empire's capital itself goes before captured capitals.
    TValoracionProvincia* pCapital = NuevaProvincia(2, 0.0f);
    const CRefValoracion capital = Ref(pCapital);
    pCapital->uDistanciaImperio = 0;
    EXPECT_TRUE(capital->Before(*items[2]));
    EXPECT_FALSE(items[2]->Before(*capital));
}

TEST(ValoracionMilitarTest, ProvincesAreOrderedByTheirLastDifferingField)
{
    TValoracionProvincia* x = NuevaProvincia(16, 0.0f, 3, 2);
    TValoracionProvincia* y = NuevaProvincia(16, 0.0f, 3, 2);
    const CRefValoracion rx = Ref(x);
    const CRefValoracion ry = Ref(y);
    EXPECT_TRUE(x->Before(*y)) << "equal items go either way";
    EXPECT_TRUE(y->Before(*x));

    x->uTurno = 3; // a later horizon first...
    EXPECT_TRUE(x->Before(*y));
    x->uNodo = 4; // ...unless a later step differs: the smaller node
    EXPECT_FALSE(x->Before(*y));
    x->bAmenazada = true; // threatened first
    EXPECT_TRUE(x->Before(*y));
    y->uDistanciaEnemigo = 0; // nearer the enemy, last of the plain fields
    x->uDistanciaEnemigo = 1;
    EXPECT_FALSE(x->Before(*y));
    EXPECT_TRUE(y->Before(*x));

    // Kinds outrank the plain fields: of one province and horizon the first group's 16 before 8192, and of
    // the own kinds the second group's 128 before 32.
    struct
    {
        uint32_t uX;
        uint32_t uY;
        bool bAntes;
    } const kTipos[] = {{16, 8192, true}, {8192, 16, false}, {128, 32, true}, {32, 128, false},
                        {32, 16, true},   {16, 32, false},   {4, 2, true}};
    for (const auto& c : kTipos)
    {
        TValoracionProvincia* a = NuevaProvincia(c.uX, 0.0f, 1, 1);
        TValoracionProvincia* b = NuevaProvincia(c.uY, 0.0f, 9, 1);
        const CRefValoracion ra = Ref(a);
        const CRefValoracion rb = Ref(b);
        a->bAmenazada = !c.bAntes; // the plain fields would say otherwise
        b->bAmenazada = c.bAntes;
        EXPECT_EQ(a->Before(*b), c.bAntes) << c.uX << " before " << c.uY;
    }

    // The empire's own capital province goes before every other province item, and after none.
    TValoracionProvincia* capital = NuevaProvincia(2, 0.0f, 50, 0);
    const CRefValoracion rc = Ref(capital);
    capital->uDistanciaImperio = 0;
    EXPECT_TRUE(capital->Before(*x));
    EXPECT_FALSE(x->Before(*capital));
    TValoracionProvincia* otra = NuevaProvincia(4, 0.0f, 40, 0);
    const CRefValoracion ro = Ref(otra);
    otra->uDistanciaImperio = 0;
    EXPECT_TRUE(otra->Before(*capital)) << "both: the running result";
    EXPECT_FALSE(capital->Before(*otra));
}

TEST(ValoracionMilitarTest, SeasGoByTheStrongerForceAfloatThenTheirFields)
{
    TValoracionMar* x = Mar(1.0f, 2.0f, 0.0f);
    TValoracionMar* y = Mar(1.0f, 0.0f, 3.0f);
    const CRefValoracion rx = Ref(x);
    const CRefValoracion ry = Ref(y);
    x->uIDProvincia = 1;
    y->uIDProvincia = 2;
    EXPECT_FALSE(x->Before(*y)) << "the larger force afloat decides, whoever's it is";
    EXPECT_TRUE(y->Before(*x));
    y->presenciaEnemigaEnNodo.fValorBando = 2.0f;
    EXPECT_TRUE(x->Before(*y)) << "equal forces: the smaller province";
    x->uTurno = 0;
    y->uTurno = 1;
    EXPECT_FALSE(x->Before(*y)) << "the later horizon outranks the province";
    x->uDistancia = 0;
    y->uDistancia = 1;
    EXPECT_TRUE(x->Before(*y)) << "and the nearer sea outranks the horizon";
}

TEST(ValoracionMilitarTest, AnItemLivesWhileAnyListHoldsIt)
{
    auto* p = new TValoracionComida();
    {
        CAIGestion_ListaSituacionMilitar a(1, 4);
        CRefValoracion propia(p);
        a.Add(p);
        EXPECT_EQ(p->GetRefs(), 2u);
        {
            CAIGestion_ListaSituacionMilitar b(2, 4);
            b.Assign(a);
            EXPECT_EQ(b.GetIDJugador(), 1u);
            ASSERT_EQ(b.GetItems().size(), 1u);
            EXPECT_EQ(b.GetItems()[0].Get(), p) << "the same item, not a copy";
            EXPECT_EQ(p->GetRefs(), 3u);
        }
        EXPECT_EQ(p->GetRefs(), 2u);
        a.RemoveKinds(TV_COMIDA);
        EXPECT_EQ(p->GetRefs(), 1u);
    } // the last reference deletes it (the sanitizer would see a leak otherwise)
}
