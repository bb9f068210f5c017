// CFuenteBarcosNaval: the naval widgets' view of the battle's ships, read from the ship manager, the ships'
// controllers and the scenery.
#pragma once

#include "ui/widgets/units/ShipSource.h"

class CBattlePause;
class svcGestorBarcos;
class svcMapaNaval;

class CFuenteBarcosNaval final : public IShipSource
{
public:
    CFuenteBarcosNaval(const svcGestorBarcos& barcos, const svcMapaNaval* pMapa, const CBattlePause* pPausa)
        : m_Barcos(barcos), m_pMapa(pMapa), m_pPausa(pPausa)
    {
    }

    uint32_t GetFirstBarcoID() const override;
    uint32_t GetNextBarcoID(uint32_t uIDBarco) const override;
    bool GetBarco(uint32_t uIDBarco, SShipView& view) const override;
    void GetExtension(float& fAncho, float& fAlto) const override;
    bool IsPausa() const override;

private:
    const svcGestorBarcos& m_Barcos;
    const svcMapaNaval* m_pMapa;
    const CBattlePause* m_pPausa;
};
