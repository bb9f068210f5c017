// svcGeneradorBarcos: the ship lists of the ports. A ship with one turn left waits while its port has no
// free berth, unless the building is of a kind without a berth limit.
#pragma once

#include "campaign/turn/production/GeneradorEfectivos.h"

class svcGeneradorBarcos : public svcGeneradorEfectivos
{
public:
    /// Finds its services from the proc being built.
    svcGeneradorBarcos();
    explicit svcGeneradorBarcos(const SServicios& servicios) : svcGeneradorEfectivos(servicios) {}

    uint32_t GetTipoEfectivo() const override { return 0; }
    sRiquezas GetCoste(uint32_t uIDJugador, uint32_t uIdx) const override;

protected:
    TColaProduccion* Cola(uint32_t uIDEdificio) const override;
    uint32_t TurnosDef(uint32_t uIdx) const override;
    bool ExisteDef(uint32_t uIdx) const override;
    bool HayLugar(const CEdificio& edificio, const sProduccion& entrada) const override;
    void EsperarLugar(const CEdificio& edificio, sProduccion& entrada) override;
    void Creado(const CEdificio& edificio, uint32_t uIDJugador, uint32_t uIdx, uint32_t uIDBarco) override;
};
