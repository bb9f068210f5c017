// The cones' view of a ship's graphic object: its cannon markers and its firing lines. It follows the ship's
// data, so a ship without a graphic object has no cannons and draws nothing.
#pragma once

#include "naval/combat/ConoDisparo.h"

class CModeloCanyonesGrx final : public IModeloCanyones
{
public:
    explicit CModeloCanyonesGrx(const game::svcDatosBarco& datos) : m_Datos(datos) {}

    int32_t GetNumCubiertas() override;
    bool GetCanyon(int32_t iLado, int32_t iCubierta, int32_t iNumero, TVector3& out) override;
    void GetExtension(int32_t iLado, TVector3& proa, TVector3& popa) override;
    int32_t GetCubiertaPrincipal() override;
    void SetConos(const std::vector<TVector3>& puntos0, const std::vector<TVector3>& puntos1, uint32_t cPrimero0,
                  uint32_t cPrimero1, uint32_t cSegundo0, uint32_t cSegundo1) override;

private:
    const game::svcDatosBarco& m_Datos;
};
