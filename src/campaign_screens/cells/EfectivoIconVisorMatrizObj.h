// The grid cells of one campaign unit: CBatallonIconVisorMatrizObj, a battalion's picture with a number over
// it (its soldiers, or for a commander the battalions of his army), and CBarcoIconVisorMatrizObj, a ship with
// up to two carried armies. Both tint themselves when laid out: translucent while the unit is being
// transferred, blue while a pending diplomatic offer includes it.
#pragma once

#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/widgets/panels/TextIconVisorMatrizObj.h"

#include <cstdint>

class svcEstadoJuego;
class svcGestorDiplomacia;
class svcGestorMilitar;

/// The services the unit cells read, given by the cells' owner (pooled cells are made outside any proc's
/// construction, where no service can be found); any may be null.
struct SServiciosCeldaEfectivo
{
    const svcGestorMilitar* pMilitar = nullptr;
    const svcGestorDiplomacia* pDiplomacia = nullptr;
    const svcEstadoJuego* pEstado = nullptr;

    /// The ARGB colour of a unit of that kind (0 battalion, 1 ship) as it stands now.
    uint32_t ColorEfectivo(uint32_t uIDEfectivo, uint32_t uTipo) const;
};

class CBatallonIconVisorMatrizObj : public CTextIconVisorMatrizObj
{
public:
    /// No picture for the empty state and no tooltip; the number on every state's text. A style name not
    /// given is none.
    bool Init(CUIC* pOwner, uint32_t uIDBatallon, const StrHandle& hNormal, const StrHandle& hSelect,
              const StrHandle& hPulsada, const StrHandle& hTextNormal, const StrHandle& hTextSelect,
              const StrHandle& hTextPulsada, const StrHandle& hTextVacio);
    void OnShow() override;

    void SetServicios(const SServiciosCeldaEfectivo& servicios) { m_Servicios = servicios; }
    uint32_t GetIDBatallon() const { return m_uIDBatallonIcon; }

private:
    SServiciosCeldaEfectivo m_Servicios;
    uint32_t m_uIDBatallonIcon = 0;
};

class CBarcoIconVisorMatrizObj : public CMultiIconVisorMatrizObj
{
public:
    /// The ship is required, the carried armies' layers optional.
    bool Init(CUIC* pOwner, uint32_t uIDBarco, const sIconRecord& barco, const sIconRecord* pEjercito1,
              const sIconRecord* pEjercito2);
    void OnShow() override;
    /// The ship or the carried army whose part lies at the point; 0 when none.
    uint32_t GetIDParte(int32_t iX, int32_t iY) const;

    void SetServicios(const SServiciosCeldaEfectivo& servicios) { m_Servicios = servicios; }
    uint32_t GetIDBarco() const { return m_uIDBarcoIcon; }

private:
    SServiciosCeldaEfectivo m_Servicios;
    uint32_t m_uIDBarcoIcon = 0;
};
