// The battlefield's buildings as the troops see them: the soldiers' places reserved in each building's own
// records, so that what a soldier takes the battalions' garrison states see too; and what a building asks of
// the troops while they garrison it.
#pragma once

#include "battle/map/GarrisonServices.h"
#include "battle/troops/soldier/EdificioApostar.h"

#include <cstdint>
#include <map>

class svcEstadoJuego;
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

/// What a building asks of the battalions: they are the troop manager's; the country flag over a garrisoned
/// building is the scene's. The battle AI's building events wait for their owner.
class CBattleGarrisonServices final : public game::IGarrisonServices
{
public:
    /// Bit of a troop definition's actions that lets it garrison a building.
    static constexpr uint32_t kApostarDisponible = 0x800;

    explicit CBattleGarrisonServices(svcGestorTropas* pTropas = nullptr, svcEstadoJuego* pEstado = nullptr)
        : m_pTropas(pTropas), m_pEstadoJuego(pEstado)
    {
    }

    game::svcDatosTropa* FindTropa(uint32_t uIDTropa) override;
    bool CanTroopGarrison(const game::svcDatosTropa& tropa) const override;
    void PostAIEvent(uint32_t /*side*/, const game::TEventoEdificio& /*evento*/) override {}
    /// The flag of the battalion's country (a blank flag when the campaign names none), standing at the place
    /// and facing its angle; null without a scene.
    game::CGrxObject* CreateFlag(const game::svcDatosTropa& tropa, const game::SUbic& where) override;
    /// The building keeps its flag and gives it back itself when its garrison leaves; the troop holds no link.
    void LinkFlag(game::svcDatosTropa& /*tropa*/, game::CGrxObject* /*pFlag*/) override {}
    void ReleaseFlag(game::CGrxObject* pFlag) override;

    svcGestorTropas* m_pTropas = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
};
