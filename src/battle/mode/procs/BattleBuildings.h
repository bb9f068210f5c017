// The battlefield's buildings as the troops see them: the soldiers' places reserved in each building's own
// records, so that what a soldier takes the battalions' garrison states see too; and what a building asks of
// the troops while they garrison it.
#pragma once

#include "battle/map/GarrisonServices.h"
#include "battle/troops/soldier/EdificioApostar.h"

#include <cstdint>
#include <map>

class svcGestorTropas;

namespace game
{
class CConstruccion;
class svcObjetosMapa;
} // namespace game

/// One building's places for its soldiers.
class CEdificioApostarConstruccion final : public game::IEdificioApostar
{
public:
    explicit CEdificioApostarConstruccion(game::CConstruccion* pEdificio = nullptr) : m_pEdificio(pEdificio)
    {
    }

    bool ReservePlace(uint32_t uIDUnidad, int32_t modulo, int32_t place, int32_t set, uint32_t side) override;
    void ReleasePlace(uint32_t uIDUnidad, int32_t modulo, int32_t place, int32_t set, uint32_t side) override;
    bool GetPlace(int32_t modulo, int32_t place, int32_t set, game::SPlazaEdificio& out) const override;
    uint32_t GetPlaceCount(int32_t modulo, int32_t set) const override;
    /// The building's type.
    uint32_t GetState() const override;
    /// The module's pick volume crossed by the segment (world x, z) at a soldier's waist.
    bool SegmentHits(int32_t modulo, const TVector2& from, const TVector2& to) const override;

    game::CConstruccion* m_pEdificio = nullptr;
};

/// The map objects' buildings by index; null for an index that holds no standing building.
class CBattleBuildings final : public game::IEdificiosBatalla
{
public:
    explicit CBattleBuildings(game::svcObjetosMapa* pObjetos) : m_pObjetos(pObjetos) {}

    game::IEdificioApostar* GetEdificio(int32_t index) override;

private:
    game::svcObjetosMapa* m_pObjetos;
    /// One adapter an index, pointed at whatever building the index holds when asked (a scenario reload
    /// replaces them).
    std::map<int32_t, CEdificioApostarConstruccion> m_Edificios;
};

/// What a building asks of the battalions: they are the troop manager's. The battle AI's building events and
/// the country flags on buildings wait for their owners; until then a building gets no flag.
class CBattleGarrisonServices final : public game::IGarrisonServices
{
public:
    /// Bit of a troop definition's actions that lets it garrison a building.
    static constexpr uint32_t kApostarDisponible = 0x800;

    explicit CBattleGarrisonServices(svcGestorTropas* pTropas = nullptr) : m_pTropas(pTropas) {}

    game::svcDatosTropa* FindTropa(uint32_t uIDTropa) override;
    bool CanTroopGarrison(const game::svcDatosTropa& tropa) const override;
    void PostAIEvent(uint32_t /*side*/, const game::TEventoEdificio& /*evento*/) override {}
    game::CGrxObject* CreateFlag(const game::svcDatosTropa& /*tropa*/, const game::SUbic& /*where*/) override
    {
        return nullptr;
    }
    void LinkFlag(game::svcDatosTropa& /*tropa*/, game::CGrxObject* /*pFlag*/) override {}
    void ReleaseFlag(game::CGrxObject* /*pFlag*/) override {}

    svcGestorTropas* m_pTropas = nullptr;
};
