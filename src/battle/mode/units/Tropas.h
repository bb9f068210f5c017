// The battalion kinds of the battle: infantry (officers too), cavalry and artillery. Each fixes its class
// and its class's movement constants before the battalion is built; artillery also counts down how long the
// enemies its balls struck stay listed.
#pragma once

#include "battle/troops/battalion/TropaBase.h"

class CTropaInfanteria final : public CTropaBase
{
public:
    using CTropaBase::CTropaBase;

    bool InitFromDef(const CSBNode& node, bool bParam) override;
};

class CTropaCaballeria final : public CTropaBase
{
public:
    using CTropaBase::CTropaBase;

    bool InitFromDef(const CSBNode& node, bool bParam) override;
};

class CTropaArtilleria final : public CTropaBase
{
public:
    using CTropaBase::CTropaBase;

    bool InitFromDef(const CSBNode& node, bool bParam) override;
    /// The battalion's step, then one step off every countdown of m_EnemigosEnZonaArtilleria; an entry whose
    /// countdown was already 0 leaves the list.
    void Update() override;
};
