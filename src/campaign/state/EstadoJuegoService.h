// svcEstadoJuego: the campaign state service, as far as its readers use it: the warships, battalions,
// players, sides, armies, fleets and countries a battle reads, and the battle scenario with the marks a
// battle leaves in it.
#pragma once

#include "campaign/state/records/ConflictRecords.h"
#include "campaign/state/records/TurnRecords.h"
#include "campaign/state/records/UnitRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class CDatosIAGestion;
class CDatosMapaGestion;
class CKeyedPoolList;
struct TNoticiaTurnos;

/// Found under its type key in the process tree; absent outside the campaign. The battle's queries answer
/// null or empty texts for identifiers the state does not hold.
class svcEstadoJuego
{
public:
    using sEscenarioBatalla = ::sEscenarioBatalla;

    virtual ~svcEstadoJuego() = default;
    /// The ship's record, or null for an unknown ship.
    virtual const TBarco* GetBarco(uint32_t uShipId) const = 0;
    /// The ship's record to change, as a battle's end writes its damage back; a state that keeps no writable
    /// records gives the one it reads.
    virtual TBarco* GetBarco(uint32_t uShipId)
    {
        return const_cast<TBarco*>(static_cast<const svcEstadoJuego*>(this)->GetBarco(uShipId));
    }

    virtual const SBatallon* GetBatallon(uint32_t /*uIDBatallon*/) const { return nullptr; }
    /// The player that owns the battalion.
    virtual const SJugador* GetJugadorDeBatallon(uint32_t /*uIDBatallon*/) const { return nullptr; }
    /// The side of the battalion's owner.
    virtual const SBando* GetBandoDeBatallon(uint32_t /*uIDBatallon*/) const { return nullptr; }
    /// The key of the battalion's troop definition.
    virtual std::string GetClaveDefBatallon(uint32_t /*uIDBatallon*/) const { return {}; }
    /// The key of the battalion's country.
    virtual std::string GetClavePaisBatallon(uint32_t /*uIDBatallon*/) const { return {}; }
    /// The country whose banner the battalion carries.
    virtual const sPais* GetPaisBandera(uint32_t /*uIDBatallon*/) const { return nullptr; }
    virtual std::string GetTexturaBanderaPais(uint32_t /*uIDPais*/) const { return {}; }
    /// The definition identifier of the player ("JUG_FRANCIA"); none for an unknown player.
    virtual StrHandle GetIDDefJugador(uint32_t /*uIDJugador*/) const { return {}; }
    /// The side of the warship's owner, by the ship's campaign identifier.
    virtual const SBando* GetBandoDeBarco(uint32_t /*uShipId*/) const { return nullptr; }
    /// Adds the campaign ids of the attacking ships of the current naval battle to the list.
    virtual void GetBarcosAtacantes(CKeyedPoolList& /*setBarcos*/) const {}
    /// Adds the campaign ids of the defending ships of the current naval battle to the list.
    virtual void GetBarcosDefensores(CKeyedPoolList& /*setBarcos*/) const {}
    /// Whether the player is one of the attackers of the current battle.
    virtual bool EsJugadorAtacante(uint32_t /*uIDJugador*/) const { return false; }

    virtual const SJugador* GetJugador(uint32_t /*uIDJugador*/) const { return nullptr; }
    virtual const SBando* GetBando(uint32_t /*uIDBando*/) const { return nullptr; }
    virtual const SEjercito* GetEjercito(uint32_t /*uIDEjercito*/) const { return nullptr; }
    virtual const TFlota* GetFlota(uint32_t /*uIDFlota*/) const { return nullptr; }
    /// The first timed notice of the player with these two parameters, in list order; null when none.
    virtual const TNoticiaTurnos* GetNoticiaTurnos(uint32_t /*uIDJugador*/, uint32_t /*uParam1*/,
                                                   uint32_t /*uParam2*/) const
    {
        return nullptr;
    }
    /// The local human player among the current conflict's defenders, else its attackers; 0 when none.
    virtual uint32_t GetJugadorLocalHumano() const { return 0; }
    /// The battle scenario; null while the state holds none.
    virtual const sEscenarioBatalla* GetEscenarioBatalla() const { return nullptr; }
    /// The definition identifier of the conflict's province ("GALICIA"); none when it has none.
    virtual StrHandle GetIDDefProvinciaBatalla() const { return {}; }
    /// The battle scene key of the conflict's province; none when it has none.
    virtual StrHandle GetEscenarioProvinciaBatalla() const { return {}; }
    /// Whether the unit fights for the attackers.
    virtual bool IsEfecAtacante(uint32_t /*uIDEfectivo*/) const { return false; }
    /// The unit leaves its side's sets for the side's destroyed set.
    virtual void MarkEfectivoDestruido(uint32_t /*uIDEfectivo*/) {}
    /// The army or fleet leaves its side's sets for the side's destroyed set.
    virtual void MarkAgrupacionDestruida(uint32_t /*uIDAgrupacion*/) {}
    /// Records the soldiers a surviving unit lost, under its side.
    virtual void SetEfectivoDanado(uint32_t /*uIDEfectivo*/, uint32_t /*uPerdidas*/, bool /*bAtacante*/) {}
    /// The outcome, one of sEscenarioBatalla::EResultado.
    virtual void SetResultadoBatalla(uint32_t /*uResultado*/) {}
    /// Whether the local human player's side won.
    virtual void SetPlayerWin(bool /*bPlayerWin*/) {}
    /// Clears the scenario and sets it from the conflict, its groups expanded into units.
    virtual void SetEscenarioBatalla(const TInfoConflicto& /*conflicto*/) {}

    // Battle states a naval battle leaves on the units still afloat.

    /// Non-zero flags replace the unit's entry or append one; 0 erases it.
    virtual void SetEfectivoBatallaState(uint32_t /*uIDEfectivo*/, uint32_t /*uStateFlags*/) {}

    // Queries on the battle scenario; with none set they answer false, 0 or nothing.

    bool EsJugadorDefensor(uint32_t uIDJugador) const;
    uint32_t GetNumJugAtacantes() const;
    uint32_t GetNumJugDefensores() const;
    /// The identifier at that position of the side's players; 0 past the end.
    uint32_t GetJugAtacante(uint32_t uIndex) const;
    uint32_t GetJugDefensor(uint32_t uIndex) const;
    /// The conflict's retreat permission for the player's side.
    bool EsRetiradaPosible(uint32_t uIDJugador) const;
    bool EsEfectivoDestruido(uint32_t uIDEfectivo) const;
    /// Add the conflict's reinforcement armies of that side to the caller's set.
    void GetRefuerzosAtacantes(CIdSet& out) const;
    void GetRefuerzosDefensores(CIdSet& out) const;
    /// The units of the armies (land) or the ships of the fleets (sea) of the group set join the out set.
    void GetEfectivosDeAgrupaciones(int32_t ubicacion, const CIdSet& setAgrupaciones, CIdSet& out) const;
    /// The scenario's units of a side in set order: the first, then the one after a given one; null at the
    /// end or without a scenario.
    const uint32_t* FirstEfecAtacante() const;
    const uint32_t* NextEfecAtacante(const uint32_t* pEfectivo) const;
    const uint32_t* FirstEfecDefensor() const;
    const uint32_t* NextEfecDefensor(const uint32_t* pEfectivo) const;
    /// The name of the side of the conflict's leading attacker or defender; none when unknown.
    StrHandle GetNombreAtacante() const;
    StrHandle GetNombreDefensor() const;

    // Copies of the scenario's sets: the identifiers join the caller's set.

    void GetAgrupAtacantes(CIdSet& out) const;
    void GetAgrupDefensoras(CIdSet& out) const;
    void GetEfecAtacantes(CIdSet& out) const;
    void GetEfecDefensores(CIdSet& out) const;

    /// 1 "JUGADOR_LOCAL_HUMANO", 2 "JUGADOR_LOCAL_ORDENADOR", 3 "JUGADOR_RED", 0 any other kind.
    static uint8_t GetTipoControlJugador(const StrHandle& hTipo);

    /// The player whose countries or invaded empires hold the country; null when none.
    virtual const SJugador* FindJugadorDePais(uint32_t /*uIDPais*/) const { return nullptr; }
    /// The cheat word (m_dwCheats); bit 0x200 grants the local human espionage and naval level 2.
    virtual uint32_t GetCheats() const { return 0; }
    /// The campaign's current turn (m_uActTurn of the map data).
    virtual uint32_t GetActTurn() const { return 0; }
    /// The map data (countries, provinces, capitals, ports, sea-route destinations); null when none.
    virtual const CDatosMapaGestion* GetDatosMapaGestion() const { return nullptr; }
    /// The campaign AI's memory of the computer players (m_DatosIAGestion); null when the state keeps none.
    virtual CDatosIAGestion* GetDatosIAGestion() { return nullptr; }
    /// The definition index of the warship, else of the merchant ship, with that identifier; 0 when none. A
    /// state that keeps no merchant ships answers for warships alone.
    virtual uint32_t GetBarcoIdxDef(uint32_t uIDBarco) const
    {
        const TBarco* pBarco = GetBarco(uIDBarco);
        return pBarco != nullptr ? pBarco->uIdxIDDef : 0;
    }
    /// Replaces the cheat word (m_dwCheats).
    virtual void SetCheats(uint32_t /*dwCheats*/) {}
    /// Whether the map screen shows its controls (bShowCtrls of m_InfoStateUIGestion).
    virtual bool GetShowCtrls() const { return true; }
    virtual void SetShowCtrls(bool /*bShow*/) {}
};
