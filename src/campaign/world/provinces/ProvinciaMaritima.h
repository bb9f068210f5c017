// CProvinciaMaritima: a sea province: every group in it is neutral to the others, and its colours are those
// of the free-sea definition.
#pragma once

#include "campaign/world/provinces/Provincia.h"

class CProvinciaMaritima : public CProvincia
{
public:
    /// Outside any process tree and without services, as a test's stand-in is.
    CProvinciaMaritima();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CProvinciaMaritima(CProc* pParent);
    /// Its own Stop (the province's), then its own links go.
    ~CProvinciaMaritima() override;
    std::vector<const void*> GetServiciosEnlazados() const override;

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

private:
    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<CEvaluadorReglas> m_Reglas{EnArbol()};
    TServiceLink<CEvaluadorConflictos> m_Conflictos{EnArbol()};
};
