// The troop AI kinds of the battle. Infantry and cavalry deploy in column and otherwise act as the base
// troop AI; the artillery AI aims every order at its guns' ranged attack and keeps the balls it has in
// flight.
#pragma once

#include "battle/troops/ai/TropaAI.h"

#include <list>

class CBalaCanon;
struct TVector3;

class CTropaAIInfanteria final : public CTropaAI
{
public:
    using CTropaAI::CTropaAI;

    void DeploymentHook() override;
};

class CTropaAICaballeria final : public CTropaAI
{
public:
    using CTropaAI::CTropaAI;

    void DeploymentHook() override;
};

class CTropaAIArtilleria final : public CTropaAI
{
public:
    using CTropaAI::CTropaAI;
    ~CTropaAIArtilleria() override;

    /// The receiver stays registered until the troop AI goes.
    void Stop() override {}
    /// 19 opens fire before the base takes the target, 20 bombards a point, 21 is ignored, and 35 counts
    /// only while the guns attack.
    void HandleMessage(const sMsg& msg) override;
    /// The guns' ranged attack at the battalion.
    void AttackRanged(uint32_t troop) override;
    void DeploymentHook() override;

    /// The guns' ranged attack at the ground point; false when the attack did not start.
    bool BombardPosition(const TVector3& point);
    /// The guns' ranged attack at a building module through the point of the module they aim at; false when
    /// the attack did not start.
    bool BombardModule(int32_t building, int32_t module, const TVector3& point);

    /// A ball the guns have just fired, kept until it ends.
    void AddBala(CBalaCanon* pBala);
    /// Kills the ball and forgets it; a ball not in the list is left alone.
    void RemoveBala(CBalaCanon* pBala);
    const std::list<CBalaCanon*>& GetListaBalas() const { return m_ListaBalas; }

    std::list<CBalaCanon*> m_ListaBalas;
};
