// CProvinciaMaritima: a sea province: every group in it is neutral to the others, and its colours are those
// of the free-sea definition.
#pragma once

#include "campaign/world/Provincia.h"

class CProvinciaMaritima : public CProvincia
{
public:
    uint32_t GetTipoProvincia() const override { return 1; }
    uint32_t ClasificarAgrupacion(uint32_t /*uIDAgrupacion*/) const override { return CAT_NEUTRALES; }
    /// A recorded encounter first; else the first two fleets of warring owners in arrival order.
    bool RellenarConflicto(TInfoConflicto& conflicto, uint32_t uIDJugadorPreferido) const override;
    /// The land province holding the first port whose first ring holds this sea; 0 when none.
    uint32_t GetIDProvinciaCostera() const override;
    /// Nobody present at war with the player, the coast's holder (when there is one) at peace with it, and
    /// fewer of its fleets there than the rules allow.
    bool PuedeEntrarConEjercito(uint32_t uIDJugador) const override;

protected:
    uint32_t GetIdxDefPaisColores() const override;

public:
    /// The land province that holds the port of this sea province; 0 when none.
    virtual uint32_t GetIDProvinciaPuerto() const { return 0; }
};
