// The soldier kinds of the battle: infantry (officers too), cavalry and artillery soldiers fix their class;
// a composite gun plays its animations on its crew as well, and a crew member (or the gun itself) is a
// sub-soldier that the gun's engine carries.
#pragma once

#include "battle/troops/soldier/UnidadBase.h"

class CUnidadInfanteria final : public CUnidadBase
{
public:
    using CUnidadBase::CUnidadBase;

    bool Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows) override;
};

class CUnidadCaballeria final : public CUnidadBase
{
public:
    using CUnidadBase::CUnidadBase;

    bool Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows) override;
};

class CUnidadArtilleria final : public CUnidadBase
{
public:
    using CUnidadBase::CUnidadBase;

    bool Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows) override;
};

/// One member of a composite gun: no engine of its own (the gun's engine carries it), no pick.
class CSubUnidadArtilleria final : public CUnidadBase
{
public:
    using CUnidadBase::CUnidadBase;

    bool Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows) override;
};

class CUnidadCompuestaArtilleria final : public CUnidadBaseCompuesta
{
public:
    using CUnidadBaseCompuesta::CUnidadBaseCompuesta;

    bool Init(const CSBNode& def, const StrHandle& defName, bool selectableShadows) override;
    /// Plays on the gun's model when it has the animation, and on every crew member that has it; a non-zero
    /// start fraction is drawn afresh for each member so that the crew does not move in step.
    void PlayAnimation(int32_t anim, float startFraction, uint32_t playValue, bool onlyIfNotPlaying) override;
    int32_t GetDeathAnim() override { return 31; }
    int32_t GetAnchoredDeathAnim() override { return 57; }
    int32_t GetMeleeAttackAnim(bool /*fourOnly*/) override { return 70; }
    void ClearModelMark() override;
};
