// svcGestorRefuerzos: brings a reinforcing army of the campaign's battle record onto the field at the entry
// area farthest from the enemy, fades its soldiers in and moves the army from its side's reinforcement list
// into the battle.
#pragma once

#include "app/services/TreeAttachment.h"
#include "battle/map/BattleMapData.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CIdSet;
class CProc;
class CTropaBase;
class svcEstadoJuego;
class svcGestorTropas;
class svcGestorUnidades;
struct SBatallon;

namespace game
{
class svcEscenario;
}

class svcGestorRefuerzos
{
public:
    /// At most this many living battalions of one player on the field once an army has arrived.
    static constexpr uint32_t kMaxTropasPorJugador = 18;

    /// Finds its services above the proc being built.
    svcGestorRefuerzos();
    /// With the given services (tools and tests); any may be null.
    svcGestorRefuerzos(svcGestorTropas* pTropas, svcGestorUnidades* pUnidades, svcEstadoJuego* pEstado,
                       game::svcEscenario* pEscenario);
    virtual ~svcGestorRefuerzos();
    svcGestorRefuerzos(const svcGestorRefuerzos&) = delete;
    svcGestorRefuerzos& operator=(const svcGestorRefuerzos&) = delete;

    /// The player's side has an army in its reinforcement list.
    bool HasReinforcements(uint32_t uIDJugador) const;
    /// The first army of the side's list fits on the field beside the player's living battalions.
    bool CanCallReinforcement(uint32_t uIDJugador) const;
    /// Brings in the army of the battalion (else the first of the list) when it fits; its new battalions'
    /// troops are appended to the list and the last arrival point and heading (radians) written. False when
    /// nothing may be called, or a battalion could not be placed; an army that placed nothing stays listed.
    bool CallReinforcement(uint32_t uIDJugador, uint32_t uIDBatallon, std::vector<uint32_t>* pTropas,
                           float* pX, float* pZ, float* pHeading);
    /// The proc under which new battalions are created: stored only while none is; null clears it. The
    /// proc registered before the call.
    CProc* SetTroopParentProc(CProc* pProc);
    CProc* GetTroopParentProc() const { return m_pTroopParent; }
    /// Fades the battalion's soldiers in over a second.
    void FadeInTroop(const SBatallon& batallon);

    /// The name of the army brought in last; none before.
    const StrHandle& GetNombreMando() const { return m_hNombreMando; }

protected:
    // The field as the choices read it; tests replace it.
    virtual uint32_t GetFirstTropaId() const;
    virtual uint32_t GetNextTropaId(uint32_t uIDTropa) const;
    /// Side, soldier count and position of a battalion on the field; false for an unknown one.
    virtual bool GetTropaInfo(uint32_t uIDTropa, uint32_t& uBando, uint32_t& uSoldados, TVector2& pos) const;
    virtual uint32_t CountLivingTropasOf(uint32_t uIDJugador) const;
    virtual void GetEntryAreas(uint32_t uBando, uint32_t uTipoTropa,
                               std::vector<game::SEntryArea>& out) const;
    /// The new troop's identifier, 0 when it could not be created.
    virtual uint32_t CreateTropa(uint32_t uIDBatallon, const game::SEntryArea& entry, uint32_t uIndex);

    CTreeAttachment m_Tree; ///< the registry reference held while the service lives
    svcEstadoJuego* m_pEstadoJuego = nullptr;

private:
    /// The reinforcement list of the player's side.
    void GetLista(uint32_t uIDJugador, CIdSet& out) const;
    /// Whether the player's living battalions and the army's battalions fit.
    bool Fits(uint32_t uIDJugador, uint32_t uIDEjercito) const;
    void GetBatallones(uint32_t uIDEjercito, CIdSet& out) const;
    /// The entry point farthest from its nearest enemy with soldiers; -1 when none has an enemy.
    int32_t ChooseEntry(const std::vector<game::SEntryArea>& entries, uint32_t uBando) const;

    svcGestorTropas* m_pGestorTropas = nullptr;
    svcGestorUnidades* m_pGestorUnidades = nullptr;
    game::svcEscenario* m_pEscenario = nullptr;
    CProc* m_pTroopParent = nullptr;
    StrHandle m_hNombreMando;
};
