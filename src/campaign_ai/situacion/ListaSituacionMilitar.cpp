// The situation list: holding, ordering, comparing and scoring the items.
#include "campaign_ai/situacion/ListaSituacionMilitar.h"

#include "campaign_ai/IntroSort.h"

#include <algorithm>

namespace
{
// Keeps one player's situation as a vector of counted handles, so lists that share an item share
// the object itself. Several reads depend on position: Compare pairs items by index,
// GetBestProvinceItem stops at the first unmet province, and WeightedSatisfaction lowers the
// weight of later items, so Sort has to run after new items are added and before these. Fields
// that belong to provinces are reached through ComoProvincia, where the kind bit alone decides
// whether the cast is valid.
const TValoracionProvincia* ComoProvincia(const IAIGestion_ValoracionMilitar& item)
{
    return (item.GetTipo() & kTiposProvincia) != 0 ? static_cast<const TValoracionProvincia*>(&item)
                                                   : nullptr;
}
} // namespace

CAIGestion_ListaSituacionMilitar::CAIGestion_ListaSituacionMilitar(uint32_t uIDJugador, size_t uCapacidad)
    : m_uIDJugador(uIDJugador)
{
    m_vItems.reserve(uCapacidad);
}

CAIGestion_ListaSituacionMilitar::~CAIGestion_ListaSituacionMilitar()
{
    m_uIDJugador = 0;
    m_Relaciones.Clear();
    RemoveKinds(kTiposTodos);
}

void CAIGestion_ListaSituacionMilitar::Assign(const CAIGestion_ListaSituacionMilitar& other)
{
    if (&other == this)
        return;
    // Copying the vector takes one more reference to each item and releases the ones held before,
    // so no item is cloned.
    m_vItems = other.m_vItems;
    m_uIDJugador = other.m_uIDJugador;
    m_Relaciones = other.m_Relaciones;
}

void CAIGestion_ListaSituacionMilitar::RemoveKinds(uint32_t uMascara)
{
    // The items that stay keep their relative order, so a sorted list is still sorted afterwards.
    // A removed item is deleted only if no other list holds it.
    m_vItems.erase(std::remove_if(
                       m_vItems.begin(), m_vItems.end(),
                       [uMascara](const CRefValoracion& r) { return (r->GetTipo() & uMascara) != 0; }),
                   m_vItems.end());
}

void CAIGestion_ListaSituacionMilitar::Sort()
{
    // Before answers true both ways for some equal items, for example two food items. std::sort
    // requires a strict weak ordering and would be undefined here.
    IntroSort(
        m_vItems.begin(), m_vItems.end(),
        [](const CRefValoracion& a, const CRefValoracion& b) { return a->Before(*b); });
}

// A met item beats an unmet one, and two met items tie whatever their values. Between two unmet
// items the smaller value wins: 0.3 against 0.5 returns 1, equal values return 2.
uint32_t CAIGestion_ListaSituacionMilitar::CompareItems(const IAIGestion_ValoracionMilitar& x,
                                                        const IAIGestion_ValoracionMilitar& y)
{
    if (x.IsSatisfied())
        return y.IsSatisfied() ? 2 : 1;
    if (y.IsSatisfied())
        return 0;
    const float vx = x.GetValue();
    const float vy = y.GetValue();
    return vx < vy ? 1 : vx > vy ? 0 : 2;
}

uint32_t CAIGestion_ListaSituacionMilitar::Compare(const CAIGestion_ListaSituacionMilitar& other,
                                                   CRefValoracion& item) const
{
    // Only positions present in both lists are compared: with 5 and 3 items, the last two of the
    // longer list have no say.
    const size_t n = std::min(m_vItems.size(), other.m_vItems.size());
    for (size_t i = 0; i < n; ++i)
    {
        if (m_vItems[i]->IsDescartada())
            continue;
        const uint32_t r = CompareItems(*m_vItems[i], *other.m_vItems[i]);
        if (r != 2)
        {
            item = m_vItems[i];
            return r;
        }
    }
    // Drops whatever reference the caller's handle held, so a tie cannot leave an old item in it.
    item = CRefValoracion();
    return 2;
}

CRefValoracion CAIGestion_ListaSituacionMilitar::GetBestProvinceItem() const
{
    const CRefValoracion* pMejor = nullptr;
    for (const CRefValoracion& r : m_vItems)
    {
        if (ComoProvincia(*r) == nullptr || r->IsDescartada())
            continue;
        if (!r->IsSatisfied())
            return r;
        // For the player's own provinces the value is the negated balance, so the slimmest margin
        // wins: balances 0.2 and 0.7 give -0.2 and -0.7, and the first is kept. On a tie the
        // earlier item stays.
        if (pMejor == nullptr || r->GetValue() > (*pMejor)->GetValue())
            pMejor = &r;
    }
    return pMejor != nullptr ? *pMejor : CRefValoracion();
}

// The pointer carries no reference, so it is valid only while some list still holds the item. Null
// means no match.
const TValoracionProvincia* CAIGestion_ListaSituacionMilitar::FindProvinceItem(uint32_t uNodo,
                                                                               uint32_t uTurno) const
{
    for (const CRefValoracion& r : m_vItems)
        if (const TValoracionProvincia* p = ComoProvincia(*r);
            p != nullptr && p->uNodo == uNodo && p->uTurno == uTurno)
            return p;
    return nullptr;
}

float CAIGestion_ListaSituacionMilitar::MediaBalances(uint32_t uTipos, uint32_t uIDJugador,
                                                      size_t& uCuenta) const
{
    float fSuma = 0.0f;
    uCuenta = 0;
    for (const CRefValoracion& r : m_vItems)
    {
        const TValoracionProvincia* p = (r->GetTipo() & uTipos) != 0 ? ComoProvincia(*r) : nullptr;
        if (p == nullptr || p->IsDescartada() || p->uIDJugadorImperio != uIDJugador || p->uTurno != 5)
            continue;
        // The cap stops a surplus in one province from hiding a deficit in another: -1 gives 0,
        // -0.4 gives 0.6, and 0 or more gives 1.
        fSuma += std::min(p->fBalance + 1.0f, 1.0f);
        ++uCuenta;
    }
    return uCuenta != 0 ? fSuma / static_cast<float>(uCuenta) : 0.0f;
}

float CAIGestion_ListaSituacionMilitar::ScoreSecondGroup(uint32_t uIDJugador) const
{
    size_t uCuenta = 0;
    const float fMedia = MediaBalances(kTiposSegundoGrupo, uIDJugador, uCuenta);
    // With nothing to judge, the score is the best one, 1, and not the mean's 0. The count is what
    // tells the two cases apart.
    return uCuenta != 0 ? fMedia : 1.0f;
}

float CAIGestion_ListaSituacionMilitar::ScoreFirstGroup(uint32_t uIDJugador) const
{
    size_t uCuenta = 0;
    const float fMedia = MediaBalances(kTiposPrimerGrupo, uIDJugador, uCuenta);
    // Inverted, so a higher score means weaker provinces: balances -0.4 and 0.5 average 0.8 and
    // score 0.2. Without items it is 0.
    return uCuenta != 0 ? 1.0f - fMedia : 0.0f;
}

void CAIGestion_ListaSituacionMilitar::WeightedSatisfaction(uint32_t uMascara, float& fSuma,
                                                            float& fCuenta) const
{
    fSuma = 0.0f;
    fCuenta = 0.0f;
    float w = 1.0f;
    size_t n = 0;
    // The items are counted first because the weight step below divides by how many are still to
    // come.
    for (const CRefValoracion& r : m_vItems)
        n += (r->GetTipo() & uMascara) != 0 && !r->IsDescartada() ? 1 : 0;
    size_t k = 0;
    for (const CRefValoracion& r : m_vItems)
    {
        if ((r->GetTipo() & uMascara) == 0 || r->IsDescartada())
            continue;
        ++k;
        const bool bSatisfecho = r->IsSatisfied();
        if (bSatisfecho && (r->GetTipo() & kTiposPropios) != 0)
            fSuma += w;
        else
        {
            const float v = r->GetValue();
            // An own province at balance -0.3 has value 0.3 and adds 0.7 of the weight. A met
            // foreign one has value -1 and adds all of it.
            fSuma += v < 0.0f ? -v * w : (1.0f - v) * w;
            const TValoracionProvincia* p = ComoProvincia(*r);
            // After the last item nothing is left to weigh, and its divisor would be 0.
            if (!bSatisfecho && p != nullptr && p->uTurno == 5 && k < n)
                w /= static_cast<float>(n - k);
        }
        fCuenta += 1.0f;
    }
}

float CAIGestion_ListaSituacionMilitar::RelativeGain(const CAIGestion_ListaSituacionMilitar& other,
                                                     uint32_t uMascara) const
{
    float fSA = 0.0f;
    float fQA = 0.0f;
    float fSB = 0.0f;
    float fQB = 0.0f;
    WeightedSatisfaction(uMascara, fSA, fQA);
    other.WeightedSatisfaction(uMascara, fSB, fQB);
    // A divisor of 0 means no measurable gain.
    if (fSB > fSA)
        return fQB - fSA != 0.0f ? (fSB - fSA) / (fQB - fSA) : 0.0f;
    if (fSB < fSA)
        return fSA != 0.0f ? (fSB - fSA) / fSA : 0.0f;
    return 0.0f;
}

bool CAIGestion_ListaSituacionMilitar::HasWeakerForeignProvince(
    const CAIGestion_ListaSituacionMilitar& other) const
{
    for (const CRefValoracion& r : other.m_vItems)
    {
        if ((r->GetTipo() & (TV_CAPITAL_AJENA | TV_PROVINCIA_AJENA)) == 0)
            continue;
        // Both kinds tested above are province kinds, which is what makes this cast valid.
        const TValoracionProvincia& y = static_cast<const TValoracionProvincia&>(*r);
        const TValoracionProvincia* x = FindProvinceItem(y.uNodo, y.uTurno);
        if (x != nullptr && y.GetValue() < x->GetValue())
            return true;
    }
    return false;
}

#include "platform/Safeguards.h"
