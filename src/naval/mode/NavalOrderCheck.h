// CNavalOrderCheck: the naval battle's answer to the lockstep host: whether a ship of the battle is of a
// side. The players proc registers it while the battle runs and puts the previous answer back when it stops.
#pragma once

#include "net/NetOrderCheck.h"

#include <cstdint>

class CBarcoBase;
class svcGestorBarcos;

class CNavalOrderCheck final : public INetOrderCheck
{
public:
    explicit CNavalOrderCheck(const svcGestorBarcos* pBarcos) : m_pBarcos(pBarcos) {}
    /// False for a ship it does not know; a captured ship counts for its captor.
    bool IsTroopOfSide(uint32_t uTroopId, uint32_t uSide) const override;

    /// Registers this check, keeping the one it replaces; Quitar gives that one back if this is still in.
    void Poner();
    void Quitar();

private:
    const svcGestorBarcos* m_pBarcos;
    INetOrderCheck* m_pAnterior = nullptr;
    bool m_bPuesto = false;
};

/// The side a ship fights for: its own, or its captor's once captured.
int32_t BandoDeBarco(const CBarcoBase& barco);
