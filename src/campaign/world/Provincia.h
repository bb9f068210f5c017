// CProvincia: a province of the campaign map as the rules ask about it; the province object itself is built
// with the world model, and until then only the questions the rules put are declared here.
#pragma once

#include "campaign/state/Riquezas.h"

#include <cstdint>

class CCapital;
class CEdificio;
class CKeyedPoolList;
class StrHandle;

class CProvincia
{
public:
    virtual ~CProvincia() = default;

    /// The province's definition index.
    virtual uint32_t GetIdxIDDef() const { return 0; }
    /// The province's initial country.
    virtual uint32_t GetIDPaisInicial() const { return 0; }
    /// The country the province belongs to now: a country that gained it, or the country whose initial
    /// province it is and that has not lost it; 0 when none.
    virtual uint32_t GetIDPaisPertenencia() const { return 0; }
    /// True while the province is besieged.
    virtual bool IsAsediada() const { return false; }

    // Buildings, production and owners.

    /// The player owning the province now (owner of its current country); 0 when none.
    virtual uint32_t GetIDJugador() const { return 0; }
    /// The province's current country.
    virtual uint32_t GetIDPaisActual() const { return 0; }
    /// The player recorded for the province's current country.
    virtual uint32_t GetIDJugadorPaisActual() const { return 0; }
    /// The player recorded for the country of the empire the province belongs to; 0 when it belongs to none.
    virtual uint32_t GetIDJugadorPaisDeImperio() const { return 0; }
    /// The capital object in the province; null when none.
    virtual const CCapital* GetCapital() const { return nullptr; }
    /// The province's building of that ID; null when none.
    virtual const CEdificio* GetEdificio(uint32_t /*uIDEdificio*/) const { return nullptr; }
    /// Adds the definition indexes of the player's finished buildings whose enabling technology (if any) the
    /// player has researched: of that kind (3 every kind) and branch (4 any branch).
    virtual void GetEdificiosTerminadosJugador(uint32_t /*uIDJugador*/, CKeyedPoolList& /*set*/,
                                               uint32_t /*uTipo*/, uint32_t /*uRama*/, bool /*bFlag*/) const
    {
    }
    /// Adds the building definitions the player has under construction in the province.
    virtual void GetConstruccionesEnCurso(uint32_t /*uIDJugador*/, CKeyedPoolList& /*set*/) const {}
    /// The ID of the owner's first building of that kind (owner 0: anyone's); 0 when none.
    virtual uint32_t GetIDEdificioDeTipo(uint32_t /*uTipo*/, uint32_t /*uIDJugador*/) const { return 0; }
    /// A building of the player has that definition or has it in its requirement chain (finished, when
    /// asked), or the identifier is assumed in the province for an evaluation of the computer player.
    virtual bool TieneEdificio(uint32_t /*uIDJugador*/, const StrHandle& /*hID*/, bool /*bTerminado*/) const
    {
        return false;
    }
    /// The province's production; empty while a siege is recorded.
    virtual sRiquezas GetProduccion() const { return sRiquezas(); }

    // Empire, armies, port and neighbours, as the rules between players ask them.

    /// The owner of the empire the province belongs to.
    virtual uint32_t GetIDJugadorImperio() const { return 0; }
    /// The province's port building; 0 when none.
    virtual uint32_t GetIDEdificioPuerto() const { return 0; }
    /// The province's capital is one of the five great powers' capitals.
    virtual bool HasCapital() const { return false; }
    /// Adds the IDs of the player's armies standing in the province.
    virtual void GetEjercitosDeJugador(uint32_t /*uIDJugador*/, CKeyedPoolList& /*ejercitos*/) const {}
    virtual uint32_t GetNumEjercitosDeJugador(uint32_t /*uIDJugador*/) const { return 0; }
    /// The province's resistance against a siege.
    virtual float GetResistencia() const { return 0.0f; }
    /// Adds the provinces adjacent to this one, in the definition's order.
    virtual void GetProvinciasAdyacentes(CKeyedPoolList& /*provincias*/) const {}
    /// How many further groups of the player the province can take.
    virtual uint32_t GetPlazasLibres(uint32_t /*uIDJugador*/) const { return 0; }
    /// Military groups of that kind (0 own, 1 allied, 2 under passage permission, 3 enemy, 4 neutral).
    virtual uint32_t GetNumAgrupaciones(uint32_t /*uTipo*/, bool /*bFlag*/) const { return 0; }
    /// The land province a sea province refers to (its coast); 0 when none.
    virtual uint32_t GetIDProvinciaCostera() const { return 0; }
    /// The province's row in the map placement grid; -1 until the province is registered there.
    virtual int32_t GetFilaPosiciones() const { return -1; }
};
