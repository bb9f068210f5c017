// CAIJugadorNavalOrdenador: a naval player the local human does not control, the computer of a single-player
// battle or the remote human of a network one. It issues no order itself: the fleet director commands the
// computer's ships, and the remote human's orders reach its group manager through the host.
#pragma once

#include "core/messaging/ReceptorMsg.h"
#include "naval/mode/AIJugadorNavalBase.h"
#include "naval/mode/GestorGruposNaval.h"

class CAIJugadorNavalOrdenador final : public CAIJugadorNavalBase, public CReceptorMsg
{
public:
    static constexpr const char* kNombreReceptor = "AIJugadorNavalOrdenador";

    explicit CAIJugadorNavalOrdenador(CProc* pParent);
    ~CAIJugadorNavalOrdenador() override;

    /// Refused when initialised already. The group manager's number is 1 for the attacking side, else 0.
    bool Init(uint32_t uIDJugador, const CSBNode& params) override;
    int32_t GetKind() const override { return kOrdenador; }
    void Stop() override;
    /// Runs the group manager, which carries out the network commands that are due.
    void Update() override;
    /// Nothing sent to this player is acted on.
    void OnMessage(const sMsg* /*pMsg*/) override {}

    CGestorGruposNaval& GetGestorGrupos() { return m_GestorGruposNaval; }

private:
    CGestorGruposNaval m_GestorGruposNaval;
    bool m_bInit = false;
};

/// Registers the computer and the network naval player, one class under both keys.
void RegisterJugadorNavalOrdenadorCreators();
