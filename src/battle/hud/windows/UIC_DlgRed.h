// The dialogs of a network battle that listen to the lockstep's control channel: two hold the players at a
// synchronisation point and close on the same step everywhere; three stay hidden until the random states
// diverge, a player leaves or the session is lost.
#pragma once

#include "net/NetPeer.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <deque>
#include <map>

class svcEstadoJuego;
class svcDatosArranque;

/// What every network battle dialog shares: its listener role on channel 0 and how it closes.
class CUIC_DlgRedBase : public CUIC_Dialogo, public CNetListener
{
public:
    static constexpr uint8_t kCanal = 0;

    explicit CUIC_DlgRedBase(CProc* pParent);
    void Stop() override;

protected:
    /// The current battle is a network one.
    bool IsNetworkBattle() const;
    /// The peer has lost its session (or never had one).
    static bool IsSessionLost();
    /// Hides the dialog and tells its receiver, under `uId`, that it closed.
    void CloseWith(uint32_t uId);
    /// Base activation without listening, for the armed dialogs that stay hidden.
    void Show(bool bShow) { CUIC_Dialogo::SetActive(bShow); }

    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
};

/// Shown when a network battle begins; closes on the lockstep's first grant.
class CUIC_DlgEsperandoJugadores final : public CUIC_DlgRedBase
{
public:
    using CUIC_DlgRedBase::CUIC_DlgRedBase;
    void SetActive(bool bActive) override;
    void Update() override;
    void OnNetMessages(uint8_t uChannel) override;
};

/// Shown when the player confirms the deployment; closes on the step the host stamped its answer with.
class CUIC_DlgEsperandoColocacionTropas final : public CUIC_DlgRedBase
{
public:
    using CUIC_DlgRedBase::CUIC_DlgRedBase;
    void SetActive(bool bActive) override;
    void Update() override;
    void OnNetMessages(uint8_t uChannel) override;
    void Stop() override;

private:
    std::deque<uint32_t> m_Respuestas; ///< the stamped steps of the host's answers, in arrival order
};

/// The base of the three dialogs that arm hidden and show themselves when something goes wrong.
class CUIC_DlgRedArmado : public CUIC_DlgRedBase
{
public:
    using CUIC_DlgRedBase::CUIC_DlgRedBase;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;
    void Stop() override;
    bool IsTriggered() const { return m_bTriggered; }

protected:
    virtual void OnArmed() {}
    void Trigger();
    bool m_bTriggered = false;
};

class CUIC_DlgSeedLost final : public CUIC_DlgRedArmado
{
public:
    using CUIC_DlgRedArmado::CUIC_DlgRedArmado;
    void Update() override;
    void OnNetMessages(uint8_t uChannel) override;
};

class CUIC_DlgPlayerDrop final : public CUIC_DlgRedArmado
{
public:
    using CUIC_DlgRedArmado::CUIC_DlgRedArmado;
    void Update() override;
    void OnNetMessages(uint8_t uChannel) override;
    void Stop() override;

private:
    void OnArmed() override;
    std::map<uint32_t, StrHandle> m_Nombres;
    std::string m_Texto;
};

class CUIC_DlgDisconnected final : public CUIC_DlgRedArmado
{
public:
    using CUIC_DlgRedArmado::CUIC_DlgRedArmado;
    void Update() override;
    void OnNetMessages(uint8_t) override {}
    void Stop() override;

private:
    bool m_bShownOnce = false;
};

/// Registers the five dialogs' factory keys.
void RegisterNetBattleDialogs();
