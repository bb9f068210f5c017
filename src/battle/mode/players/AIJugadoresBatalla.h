// The battle players of a side played by this machine's battle AI and of a side played on another machine;
// and the registration of the player kinds under their factory keys.
#pragma once

#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/mode/players/AIJugadorBase.h"
#include "core/messaging/ReceptorMsg.h"

/// A side whose decisions are the battle AI's: it owns the side's group manager, through which orders reach
/// the side's troops, and answers selection messages.
class CAIJugadorBatallaLocalOrdenador final : public CAIJugadorBase, public CReceptorMsg
{
public:
    static constexpr const char* kFactoryKey = "JUGADOR_LOCAL_ORDENADOR_BATALLA";
    static constexpr const char* kNombreReceptor = "AIJugadorBatallaLocalOrdenador";

    explicit CAIJugadorBatallaLocalOrdenador(CProc* pParent);
    ~CAIJugadorBatallaLocalOrdenador() override;

    /// The group manager for the player's side and the receiver's registration, whose result it returns.
    bool Init(uint32_t uIDJugador, const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    int32_t GetKind() const override { return kOrdenador; }
    /// 14 clears the selection; 15 {troop, mode}: 0 adds the troop, 1 makes it the only one, 2 removes it.
    void OnMessage(const sMsg* pMsg) override;

    CGestorGruposBatalla& GetGestorGrupos() { return m_svcGestorGrupos; }
    bool IsActive() const { return m_bActivo; }

private:
    CGestorGruposBatalla m_svcGestorGrupos;
    bool m_bActivo = false;
};

/// A side played on another machine: its orders arrive as network commands, which a group manager of its
/// own runs at their stamped step. That manager is not the tree's: this machine's player keeps that place.
class CAIJugadorBatallaRed final : public CAIJugadorBase
{
public:
    static constexpr const char* kFactoryKey = "JUGADOR_LOCAL_RED_BATALLA";

    explicit CAIJugadorBatallaRed(CProc* pParent) : CAIJugadorBase(pParent) {}
    ~CAIJugadorBatallaRed() override;

    bool Init(uint32_t uIDJugador, const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    int32_t GetKind() const override { return kRed; }

    CGestorGruposBatalla& GetGestorGrupos() { return m_GestorGrupos; }

private:
    CGestorGruposBatalla m_GestorGrupos;
    bool m_bActivo = false;
};

/// Registers the local human, the computer and the network battle players under their keys.
void RegisterBattlePlayerCreators();
