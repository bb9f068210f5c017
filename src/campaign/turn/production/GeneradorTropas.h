// svcGeneradorTropas: the battalion lists of the military buildings. A battalion with one turn left waits
// while its barracks has no free place, and its owner is told once.
#pragma once

#include "campaign/turn/production/GeneradorEfectivos.h"

class svcGeneradorTropas : public svcGeneradorEfectivos
{
public:
    /// Finds its services from the proc being built.
    svcGeneradorTropas();
    explicit svcGeneradorTropas(const SServicios& servicios) : svcGeneradorEfectivos(servicios) {}

    uint32_t GetTipoEfectivo() const override { return 1; }
    sRiquezas GetCoste(uint32_t uIDJugador, uint32_t uIdx) const override;

protected:
    TColaProduccion* Cola(uint32_t uIDEdificio) const override;
    uint32_t TurnosDef(uint32_t uIdx) const override;
    bool ExisteDef(uint32_t uIdx) const override;
    bool HayLugar(const CEdificio& edificio, const sProduccion& entrada) const override;
    void EsperarLugar(const CEdificio& edificio, sProduccion& entrada) override;
    void Creado(const CEdificio& edificio, uint32_t uIDJugador, uint32_t uIdx, uint32_t uIDBatallon) override;
};
