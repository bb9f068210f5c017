// IFuenteDiplomacia: what the diplomacy window reads of the campaign and asks of it: players, provinces,
// relations and blocs, the rules of each kind of proposal, the composition of the text, the receiver's
// answer and valuation, and the application of an accepted message. The live form works on the services of
// the window's tree; tests give tables.
#pragma once

#include "campaign/state/Riquezas.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

class CProcTree;
struct TMensajeDiplomatico;

class IFuenteDiplomacia
{
public:
    struct SProvincia
    {
        uint32_t uID = 0;
        uint32_t uIdxDef = 0;
        uint32_t uIDJugador = 0;
        uint32_t uIDPaisInicial = 0;
        StrHandle hNombre;
        bool bCapitalPotencia = false; ///< holds one of the great powers' capitals
        bool bCapital = false;         ///< holds a capital of any kind
    };
    /// The receiver's diplomatic minister's figures for a proposal.
    struct SValoracion
    {
        int32_t iValor = 0;  ///< the fair price of the treaty
        int32_t iDinero = 0; ///< the money value of what is offered or asked
    };

    virtual ~IFuenteDiplomacia() = default;

    // Players, in the player service's order.

    virtual std::vector<uint32_t> GetIDsJugadores() const = 0;
    virtual bool ExisteJugador(uint32_t uIDJugador) const = 0;
    /// Empty when the player does not exist.
    virtual StrHandle GetNombreJugador(uint32_t uIDJugador) const = 0;
    /// The player's definition key ("JUG_FRANCIA"), the name of its flag's style.
    virtual StrHandle GetDefJugador(uint32_t uIDJugador) const = 0;
    /// The identifiers of the player's provinces.
    virtual std::vector<uint32_t> GetProvinciasJugador(uint32_t uIDJugador) const = 0;
    /// Money, raw materials and food in stock.
    virtual sRiquezas GetRiquezas(uint32_t uIDJugador) const = 0;
    virtual uint32_t GetTurnoActual() const = 0;

    // Provinces.

    /// False when no province has that identifier.
    virtual bool GetProvincia(uint32_t uIDProvincia, SProvincia& provincia) const = 0;
    /// 0 when no province has that definition index.
    virtual uint32_t GetIDProvinciaPorIndice(uint32_t uIdxDef) const = 0;
    virtual std::vector<uint32_t> GetProvinciasDePais(uint32_t uIDPais) const = 0;

    // Relations and blocs.

    /// A's hostility towards B, 0 to 100; 50 without a relation.
    virtual float GetHostilidad(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    virtual std::vector<uint32_t> GetJugadoresProteccionMutua(uint32_t uIDJugador) const = 0;
    /// One set per player in play with protection partners, in increasing identifiers; empty sets for the
    /// others.
    virtual std::vector<std::vector<uint32_t>> GetBloquesProteccion() const = 0;
    /// In increasing identifiers.
    virtual std::vector<uint32_t> GetJugadoresSinBloque() const = 0;
    /// Empty when the player belongs to no bloc.
    virtual StrHandle GetNombreBloque(uint32_t uIDJugador) const = 0;

    // Rules.

    /// The proposer may make proposals of the message kind at all.
    virtual bool PuedeOfrecer(uint32_t uIDJugador, int32_t tipo) const = 0;
    /// The proposer may send a message of the kind to the receiver (war with the check on).
    virtual bool PuedeEnviar(int32_t tipo, uint32_t uIDEmisor, uint32_t uIDReceptor) const = 0;
    virtual bool PuedeAliarseContra(uint32_t uIDEmisor, uint32_t uIDReceptor, uint32_t uIDTercero) const = 0;
    virtual bool PuedeActuarEnProvincia(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIDOtro,
                                        bool bSinAmbito) const = 0;
    /// Kind 0 battalion, 1 ship.
    virtual bool PuedeOfrecerEfectivo(uint32_t uIDEfectivo, uint32_t uTipo, uint32_t uIDReceptor) const = 0;
    virtual uint32_t GetTurnosPermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    virtual uint32_t GetTurnosProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    /// A declaration of war now would be early, and the turns the confirmation names.
    virtual bool IsDeclaracionTemprana(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    virtual uint32_t GetTurnosDeclaracionTemprana(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    /// The most a trade treaty may ask of each good.
    virtual int32_t GetValorMaximoTratadosComerciales() const = 0;

    // Messages.

    /// Composes the message's text into hTexto; false when it cannot.
    virtual bool ComponerTexto(TMensajeDiplomatico& mensaje) const = 0;
    virtual void AplicarMensaje(TMensajeDiplomatico& mensaje) = 0;
    /// Computer players take part in the campaign.
    virtual bool IsConIA() const = 0;
    /// The receiver's controller's answer code (0 accepted ... 6 under study).
    virtual uint32_t EvaluarMensaje(const TMensajeDiplomatico& mensaje) = 0;
    virtual SValoracion Valorar(const TMensajeDiplomatico& mensaje) const = 0;
};

/// The live form over the tree's services; what is missing reads as nobody and nothing allowed.
std::unique_ptr<IFuenteDiplomacia> CrearFuenteDiplomacia(const CProcTree* pTree);
