// CAgrupacionMilitar: an army or a fleet on the campaign map, as far as the rules ask about it; the group
// objects are built with the world model, and until then only these questions are declared.
#pragma once

#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

class CKeyedPoolList;

class CAgrupacionMilitar
{
public:
    virtual ~CAgrupacionMilitar() = default;

    /// The province where the group stands now.
    virtual uint32_t GetIDProvincia() const { return 0; }

    // The group's own operations, as the military service calls them; the group objects are the world
    // model's procs (made by the object factory), and these defaults stand in until they are built.

    /// Binds the object to its record (an SEjercito or TFlota); false when it cannot.
    virtual bool Init(uint32_t /*uIDAgrupacion*/) { return false; }
    /// The identifier of its record.
    virtual uint32_t GetIDAgrupacion() const { return 0; }
    /// A battalion joins the army, a ship the fleet; false when refused.
    virtual bool AnyadirEfectivo(uint32_t /*uIDEfectivo*/) { return false; }
    /// With the flag a fleet keeps its last ship.
    virtual void QuitarEfectivo(uint32_t /*uIDEfectivo*/, bool /*bMantenerUltimo*/) {}
    /// The group and each of its units pass to the player.
    virtual void CambiarPropietario(uint32_t /*uIDJugador*/, bool /*bCeder*/) {}
    virtual void ColocarEnProvincia() {}
    virtual void MoverA(const TVector3& /*vPosicion*/, bool /*bFlag*/) {}
    virtual void AnimarMovimiento(const TVector3& /*vPosicion*/) {}
    virtual uint32_t GetEstadoGrafico() const { return 0; }
    virtual void SetResaltado(bool /*bResaltado*/) {}
    /// Shows or hides the group's selection marker on the map.
    virtual void Seleccionar() {}
    virtual void Deseleccionar() {}
    virtual void ActualizarIconos() {}
    /// Shows or hides its map figure, fading over the milliseconds.
    virtual void SetVisible(bool /*bVisible*/, float /*fMilisegundos*/) {}
    virtual uint32_t GetIDJugador() const { return 0; }
    virtual StrHandle GetNombreCompleto() const { return {}; }
    /// Room for one more unit.
    virtual bool HayPlazaLibre() const { return false; }
    virtual uint32_t GetNumEfectivos() const { return 0; }
    /// Adds the battalions of an army (not its commander) or the ships of a fleet.
    virtual void GetEfectivos(CKeyedPoolList& /*efectivos*/) const {}
    /// An army answers true for its commander too.
    virtual bool ContieneEfectivo(uint32_t /*uIDEfectivo*/) const { return false; }
    /// An army: the fleet that carries it; 0 on land.
    virtual uint32_t GetIDFlotaTransporte() const { return 0; }
    /// The figure's scale.
    virtual void SetEscala(const TVector3& /*vEscala*/) {}
    /// The position, written into where it stands unless only the figure moves.
    virtual void SetPosicion(const TVector3& /*vPosicion*/, bool /*bSoloFigura*/) {}
    /// The room its figure takes on the map: an army's, until the groups say otherwise.
    virtual float GetRadio() const { return 65.0f; }
};
