// CHudTroopsAdapter: the battle HUD's view of the troops over the troop manager, the battalions, their
// troop AIs and states.
#pragma once

#include "battle/hud/adapters/HudTroops.h"

// Answers the HUD's questions about troops by identifier and passes its orders on to them. Each
// lookup goes to the troop manager anew and the answers are copied out as plain values, so the
// adapter caches no troop between calls. Orders go to the battalion, to its troop AI or to the
// shared troop functions, and an order for an unknown troop does nothing. A caller walks the
// troops from GetFirstTropaId through GetNextTropaId until it gets 0. The campaign state serves
// only to get from a battalion to its player.
class CFormacion;
class CTropaBase;
class svcEstadoJuego;
class svcGestorTropas;

class CHudTroopsAdapter final : public IHudTroops
{
public:
    /// Without the campaign state no troop has a player.
    CHudTroopsAdapter(svcGestorTropas& tropas, const svcEstadoJuego* pEstado) : m_Tropas(tropas), m_pEstado(pEstado)
    {
    }

    // ITroopSource
    uint32_t GetFirstTropaId() const override;
    uint32_t GetNextTropaId(uint32_t uIDTropa) const override;
    bool GetTropa(uint32_t uIDTropa, STroopView& view) const override;
    void SendTropaAIMessage(uint32_t uIDTropa, const sMsg& msg) override;
    void ChangeState(uint32_t uIDTropa, uint32_t uAccion) override;
    float PlayAnimation(uint32_t uIDTropa, const StrHandle& hAnim, int32_t iSpeed) override;
    void StopAnimation(uint32_t uIDTropa) override;
    void SendGoToMsg(uint32_t uIDTropa, float fX, float fZ, const StrHandle& hSender, bool bHeading,
                     float fHeading) override;

    // IHudTroops
    bool GetInfoFigures(uint32_t uIDTropa, STroopFigures& figures) const override;
    uint32_t GetIDBatallon(uint32_t uIDTropa) const override;
    uint32_t GetIDJugador(uint32_t uIDTropa) const override;
    bool IsInSquare(uint32_t uIDTropa) const override;
    bool AcceptsAttackInSquare(uint32_t uIDTropa, uint32_t uIDObjetivo) const override;
    bool IsTargetTooFar(uint32_t uIDTropa, float fX, float fZ) const override;
    bool IsTargetTooClose(uint32_t uIDTropa, float fX, float fZ) const override;
    void SetVisible(uint32_t uIDTropa, bool bVisible) override;
    bool GetWaypoints(uint32_t uIDTropa, std::vector<SHudPunto>& puntos) const override;
    uint32_t GetFormationKind(uint32_t uIDTropa) const override;
    float GetSpacing(uint32_t uIDTropa) const override;
    void PlaceAt(uint32_t uIDTropa, float fX, float fZ, float fAng) override;
    void BuildFormation(const SHudFormacion& formacion, std::vector<SHudPunto>& slots) const override;
    void SetAllTroopsActive(bool bActive) override;
    void SetAllTroopsDeploying(bool bDeploying) override;
    bool GetFormationSize(uint32_t uIDTropa, float& fAncho, float& fFondo) const override;
    float GetFormationDepth(uint32_t uIDTropa) const override;
    bool TroopPlacementOverlaps(float fX, float fZ, float fAng, uint32_t uIDTropa,
                                const std::vector<uint32_t>& tropas) const override;
    void SetPlaced(uint32_t uIDTropa, bool bPlaced) override;

    /// A formation's frontage and depth: (files - 1) and (ranks - 1) times its spacings.
    static void FormationSize(const CFormacion& formacion, float& fAncho, float& fFondo);

private:
    // Const for the adapter alone: the battalion it returns can be changed, and the orders change
    // it through this pointer. Null for id 0 or an unknown troop.
    CTropaBase* Find(uint32_t uIDTropa) const;

    // Held by reference and not owned, so the manager must outlive the adapter.
    svcGestorTropas& m_Tropas;
    // Not owned and may be null; GetIDJugador is its one reader and then answers 0.
    const svcEstadoJuego* m_pEstado;
};
