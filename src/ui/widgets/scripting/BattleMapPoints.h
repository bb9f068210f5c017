// IBattleMapPoints: the battlefield's named reference points, at which scripted camera paths are placed; the
// scenery service attaches it under this type.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

struct SPuntoReferencia
{
    StrHandle hName;
    float pos[3] = {0.0f, 0.0f, 0.0f};
    float fAngX = 0.0f; ///< radians about X
    float fAngY = 0.0f; ///< radians about Y
};

class IBattleMapPoints
{
public:
    virtual uint32_t GetNumPuntosReferencia() const = 0;
    /// Null past the end of the list.
    virtual const SPuntoReferencia* GetPuntoReferencia(uint32_t uIndex) const = 0;

protected:
    ~IBattleMapPoints() = default;
};
