// CAIGestion_ListaSituacionMilitar: one military situation of a player: its items in order, shared with the
// other lists that hold them, and the military relations it was judged under; the searches, scores and
// comparisons the military minister and its report read off it. Discarded items stay in the list but no
// search, score or comparison sees them.
#pragma once

#include "campaign_ai/graph/MilitarRelaciones.h"
#include "campaign_ai/situacion/ValoracionMilitar.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CAIGestion_ListaSituacionMilitar final
{
public:
    CAIGestion_ListaSituacionMilitar(uint32_t uIDJugador, size_t uCapacidad);
    CAIGestion_ListaSituacionMilitar(const CAIGestion_ListaSituacionMilitar&) = delete;
    CAIGestion_ListaSituacionMilitar& operator=(const CAIGestion_ListaSituacionMilitar&) = delete;
    ~CAIGestion_ListaSituacionMilitar();

    /// The other list's items (the same objects), owner and relations.
    void Assign(const CAIGestion_ListaSituacionMilitar& other);
    /// Appends the item; the list takes its own reference.
    void Add(const IAIGestion_ValoracionMilitar* pItem) { m_vItems.emplace_back(pItem); }
    void RemoveKinds(uint32_t uMascara);
    /// The situation's order; a relation that is no strict order still gives a repeatable one.
    void Sort();

    /// 1 when this list's first differing item is the better, 0 when the other's is, 2 when none differs;
    /// the item of this list that decided, or none.
    uint32_t Compare(const CAIGestion_ListaSituacionMilitar& other, CRefValoracion& item) const;
    static uint32_t CompareItems(const IAIGestion_ValoracionMilitar& x,
                                 const IAIGestion_ValoracionMilitar& y);
    /// The first unmet province item, else the met one of greatest value; none without any.
    CRefValoracion GetBestProvinceItem() const;
    /// The first province item of that node and horizon, discarded or not.
    const TValoracionProvincia* FindProvinceItem(uint32_t uNodo, uint32_t uTurno) const;
    float ScoreSecondGroup(uint32_t uIDJugador) const;
    float ScoreFirstGroup(uint32_t uIDJugador) const;
    void WeightedSatisfaction(uint32_t uMascara, float& fSuma, float& fCuenta) const;
    float RelativeGain(const CAIGestion_ListaSituacionMilitar& other, uint32_t uMascara) const;
    bool HasWeakerForeignProvince(const CAIGestion_ListaSituacionMilitar& other) const;

    uint32_t GetIDJugador() const { return m_uIDJugador; }
    void SetIDJugador(uint32_t uIDJugador) { m_uIDJugador = uIDJugador; }
    CAIGestion_MilitarRelaciones& GetRelaciones() { return m_Relaciones; }
    const CAIGestion_MilitarRelaciones& GetRelaciones() const { return m_Relaciones; }
    const std::vector<CRefValoracion>& GetItems() const { return m_vItems; }

private:
    /// Mean of min(balance + 1, 1) over the undiscarded items of those kinds held by the player at the
    /// last horizon; the count of such items.
    float MediaBalances(uint32_t uTipos, uint32_t uIDJugador, size_t& uCuenta) const;

    std::vector<CRefValoracion> m_vItems;
    uint32_t m_uIDJugador;
    CAIGestion_MilitarRelaciones m_Relaciones;
};
