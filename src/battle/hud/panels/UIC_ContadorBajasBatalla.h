// The battle casualty counters: CUIC_ContadorBajasCombate counts a land battle's living soldiers,
// CUIC_ContadorBajasNaval sums the strength values of a naval battle's ships.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/widgets/panels/UIC_ContadorBajas.h"

#include <cstdint>

class ITroopSource;
class IShipSource;

class CUIC_ContadorBajasCombate final : public CUIC_ContadorBajas
{
public:
    explicit CUIC_ContadorBajasCombate(CProc* pParent);

    /// The side's living soldiers.
    uint32_t GetValor(uint32_t uBando) override;
    /// The larger side's soldiers when first asked with troops present; both bars share it.
    uint32_t GetMaximo(uint32_t uBando) override;

private:
    uint32_t m_MaxLife = 0;
    TServiceLink<ITroopSource> m_Tropas;
};

class CUIC_ContadorBajasNaval final : public CUIC_ContadorBajas
{
public:
    explicit CUIC_ContadorBajasNaval(CProc* pParent);

    /// Hull, sail and crew of the ships whose owner is on the side, truncated per ship.
    uint32_t GetValor(uint32_t uBando) override;
    /// The larger total of the ships by their own side field, remembered once not 0.
    uint32_t GetMaximo(uint32_t uBando) override;

private:
    uint32_t m_uMaxLife = 0;
    TServiceLink<IShipSource> m_Barcos;
};
