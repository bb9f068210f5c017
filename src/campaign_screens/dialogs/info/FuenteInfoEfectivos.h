// IFuenteInfoEfectivos: what the battalion, commander and ship information dialogs read of the campaign:
// the unit's records, its experience thresholds, upkeep and ratings, and the rules of dismissal and healing.
// The live form reads the services of the dialog's tree; tests give tables.
#pragma once

#include "campaign/state/Riquezas.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <memory>
#include <string>

class CProcTree;

class IFuenteInfoEfectivos
{
public:
    /// Experience ladders: a battalion's rank, a commander's rank flag, a ship's crew level.
    enum EEscala : uint32_t
    {
        ESCALA_BATALLON = 0,
        ESCALA_MANDO = 1,
        ESCALA_TRIPULACION = 2,
    };

    /// A battalion or commander; bExiste false when the state holds none.
    struct STropa
    {
        bool bExiste = false;
        uint32_t uIdxDef = 0;
        /// The identifiers of its troop's country and of the troop.
        StrHandle hIDPais;
        StrHandle hIDTropa;
        /// The troop definition's description; the unit's display name.
        StrHandle hDesc;
        StrHandle hNombre;
        uint32_t uExperiencia = 0;
        uint32_t uRango = 0;
        /// The troop type bits; a commander's rank flag among them.
        uint32_t uTipo = 0;
        uint32_t uIDProvincia = 0;
        uint32_t uIDPropietario = 0;
        /// The army it belongs to; 0 when none.
        uint32_t uIDEjercito = 0;
        /// The combat model's armour, melee, ranged attack and detection range (metres) of its attributes.
        bool bIndices = false;
        uint32_t indices[4] = {};
    };
    /// A warship or merchant ship.
    struct SBarco
    {
        bool bExiste = false;
        uint32_t uIdxDef = 0;
        StrHandle hIDBarco;
        StrHandle hDesc;
        StrHandle hNombre;
        uint32_t uExperiencia = 0;
        uint32_t uTripulacion = 0;
        uint32_t uIDProvincia = 0;
        uint32_t uIDPropietario = 0;
        /// Its definition's defence, boarding, firing and manoeuvre percentages (warships).
        bool bPorcentajes = false;
        uint32_t porcentajes[4] = {};
    };
    struct SFlota
    {
        bool bExiste = false;
        uint32_t uIDPrimerBarco = 0;
        StrHandle hNombre;
    };

    virtual ~IFuenteInfoEfectivos() = default;

    virtual STropa GetTropa(uint32_t uIDBatallon) const = 0;
    virtual SFlota GetFlota(uint32_t uIDFlota) const = 0;
    /// The fleet the warship sails in; bExiste false outside a fleet.
    virtual SFlota GetFlotaDeBarco(uint32_t uIDBarco) const = 0;
    /// A warship's record exists.
    virtual bool EsBarcoDeGuerra(uint32_t uIDBarco) const = 0;
    virtual SBarco GetBarco(uint32_t uIDBarco, bool bComercial) const = 0;

    /// The experience where the next step of the ladder begins; 0 at the top.
    virtual uint32_t GetExperienciaSiguiente(uint32_t uEscala, uint32_t uPeldanyo) const = 0;
    /// The way from this step's threshold to the next, 0 to 1; 1 at the top.
    virtual float GetProgreso(uint32_t uEscala, uint32_t uExperiencia, uint32_t uPeldanyo) const = 0;

    /// The battalion's upkeep for the player where it stands.
    virtual sRiquezas GetMantenimientoBatallon(uint32_t uIDJugador, uint32_t uIDBatallon) const = 0;
    /// False when the state holds no such army.
    virtual bool GetMandoEjercito(uint32_t uIDEjercito, uint32_t& uIDMando) const = 0;
    virtual sRiquezas GetMantenimientoEjercito(uint32_t uIDJugador, uint32_t uIDEjercito) const = 0;
    virtual sRiquezas GetMantenimientoBarco(uint32_t uIDJugador, uint32_t uIDBarco) const = 0;
    virtual sRiquezas GetCosteCuracionBatallon(uint32_t uIDBatallon, uint32_t uIDJugador) const = 0;
    virtual sRiquezas GetCosteReparacionBarco(uint32_t uIDBarco) const = 0;

    virtual uint32_t GetIDJugadorLocalHumano() const = 0;
    /// The rules let the unit (kind 0 battalion, 1 ship) be dismissed where it is.
    virtual bool PuedeLicenciar(uint32_t uTipo, uint32_t uID) const = 0;
    virtual bool PuedeCurarBatallon(uint32_t uIDBatallon, uint32_t uIDJugador,
                                    uint32_t uIDProvincia) const = 0;
    virtual bool PuedeRepararBarco(uint32_t uIDBarco, uint32_t uIDJugador, uint32_t uIDProvincia) const = 0;

    /// A file of the search paths or packs.
    virtual bool ExisteArchivo(const std::string& ruta) const = 0;
};

/// The live form over the tree's services; what is missing reads as no unit.
std::unique_ptr<IFuenteInfoEfectivos> CrearFuenteInfoEfectivos(const CProcTree* pTree);
