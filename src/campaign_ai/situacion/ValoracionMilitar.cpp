// The situation items' tests, values and their order.
#include "campaign_ai/situacion/ValoracionMilitar.h"

// Orders the items by double dispatch and holds the tests that need more than one line. Before
// picks the operation from b's kind, and the virtual call then picks the answer from this item's
// own class, so each pair of kinds has its own rule. Provinces and seas compare field by field,
// while several mixed pairs negate the other class's answer so that the two directions cannot
// disagree. CAIGestion_ListaSituacionMilitar::Sort relies on these answers.
bool IAIGestion_ValoracionMilitar::Before(const IAIGestion_ValoracionMilitar& b) const
{
    switch (b.GetTipo())
    {
    case TV_COMIDA:
        return BeforeComida(static_cast<const TValoracionComida&>(b));
    case TV_CAPITALES_TOMADAS:
        return BeforeCapitales(static_cast<const TValoracionCapitalesTomadas&>(b));
    case TV_REFUERZOS:
        return BeforeRefuerzos(static_cast<const TValoracionRefuerzos&>(b));
    case TV_AMENAZA_NAVAL:
        return BeforeAmenazaNaval(static_cast<const TValoracionAmenazaNaval&>(b));
    case TV_PERMISO_PASO:
        return BeforePermisoPaso(static_cast<const TValoracionPermisoPaso&>(b));
    case TV_MAR:
    case TV_MAR_2:
        return BeforeMar(static_cast<const TValoracionMar&>(b));
    default:
        // Every kind without a case above is cast to a province, so a new kind that is no province
        // needs its own case.
        return BeforeProvincia(static_cast<const TValoracionProvincia&>(b));
    }
}

// These classes answer a province item the other way round from its own answer.

bool TValoracionCapitalesTomadas::BeforeProvincia(const TValoracionProvincia& b) const
{
    // Captured capitals therefore go before every province except the main capital.
    return !b.BeforeCapitales(*this);
}

bool TValoracionRefuerzos::BeforeProvincia(const TValoracionProvincia& b) const
{
    return !b.BeforeRefuerzos(*this);
}

bool TValoracionAmenazaNaval::BeforeProvincia(const TValoracionProvincia& b) const
{
    return !b.BeforeAmenazaNaval(*this);
}

bool TValoracionProvincia::IsSatisfied() const
{
    // A foreign province is met only at exactly -1, so -0.99 is still unmet, whereas an own one
    // needs no more than an even balance.
    return IsPropia() ? fBalance >= 0.0f : fBalance == -1.0f;
}

bool TValoracionProvincia::IsDescartada() const
{
    if (IsPropia())
        return false;
    // Sides that cannot reach the province within the horizon do not count.
    if (IsSecondGroupKind(GetTipo()))
        return uDistanciaOtros > uTurno + 1 || bEnemigos;
    return uDistanciaEnemigo > uTurno + 1 || !bEnemigos;
}

// Priority reads from the bottom up, so moving a step changes its rank. Items equal in every field
// answer true both ways.
bool TValoracionProvincia::BeforeProvincia(const TValoracionProvincia& y) const
{
    // A running result: each step that finds a difference overrides the earlier ones.
    bool r = true;
    if (uTurno != y.uTurno)
        r = uTurno > y.uTurno;
    if (uNodo != y.uNodo)
        r = uNodo < y.uNodo;
    if (uDistanciaImperio != y.uDistanciaImperio)
        r = uDistanciaImperio < y.uDistanciaImperio;
    if (uDistanciaJugador != y.uDistanciaJugador)
        r = uDistanciaJugador < y.uDistanciaJugador;
    if (bAmenazada != y.bAmenazada)
        r = bAmenazada;
    if (fValorProduccionImperio != y.fValorProduccionImperio)
        r = fValorProduccionImperio > y.fValorProduccionImperio;
    if (fValorProduccion != y.fValorProduccion)
        r = fValorProduccion > y.fValorProduccion;
    if (uDistanciaOtros != y.uDistanciaOtros)
        r = uDistanciaOtros < y.uDistanciaOtros;
    if (uDistanciaEnemigo != y.uDistanciaEnemigo)
        r = uDistanciaEnemigo < y.uDistanciaEnemigo;
    const bool bSegundoX = IsSecondGroupKind(GetTipo());
    const bool bSegundoY = IsSecondGroupKind(y.GetTipo());
    if (IsPropia() && y.IsPropia())
    {
        // The horizon is tested again here so that, between two own provinces, it outranks the
        // distances and production values above. The group then outranks the horizon: a
        // second-group item at horizon 2 goes before a first-group one at 5.
        if (uTurno != y.uTurno)
            r = uTurno > y.uTurno;
        if (bSegundoX != bSegundoY)
            r = bSegundoX;
    }
    else
    {
        const bool bPrimeroX = (GetTipo() & kTiposPrimerGrupo) != 0;
        const bool bPrimeroY = (y.GetTipo() & kTiposPrimerGrupo) != 0;
        if (bPrimeroX != bPrimeroY)
            r = bPrimeroX;
    }
    // Overrides the group test, which therefore settles only pairs of foreign provinces.
    if (IsPropia() != y.IsPropia())
        r = IsPropia();
    // The main capital goes before any other province; the running result matters only when both
    // items are main capitals or neither is.
    if (y.IsCapitalPrincipal())
        return IsCapitalPrincipal() && r;
    return IsCapitalPrincipal() || r;
}

namespace
{
const TPresenciaMilitar& MayorEnNodo(const TValoracionMar& m)
{
    return m.presenciaEnemigaEnNodo.fValorBando > m.presenciaPropiaEnNodo.fValorBando
               ? m.presenciaEnemigaEnNodo
               : m.presenciaPropiaEnNodo;
}
} // namespace

bool TValoracionMar::BeforeMar(const TValoracionMar& y) const
{
    bool r = true;
    if (uIDProvincia != y.uIDProvincia)
        r = uIDProvincia < y.uIDProvincia;
    if ((GetTipo() == TV_MAR) != (y.GetTipo() == TV_MAR))
        r = GetTipo() == TV_MAR;
    if (uTurno != y.uTurno)
        r = uTurno > y.uTurno;
    if (uDistancia != y.uDistancia)
        r = uDistancia < y.uDistancia;
    // The larger presence at the node outranks all the steps above, which only break ties. Sides
    // of 30 and 10 count as 30 and go before a sea whose stronger side has 25, whichever side that
    // is.
    const float fX = MayorEnNodo(*this).fValorBando;
    const float fY = MayorEnNodo(y).fValorBando;
    if (fY > fX)
        return false;
    if (fY < fX)
        return true;
    return r;
}

#include "platform/Safeguards.h"
