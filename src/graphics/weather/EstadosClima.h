// The phase handlers of the weather cycle, one per weather kind: what each does when its entry starts,
// appears, holds and disappears, and the next phase it asks for.
#pragma once

#include "graphics/weather/Relampago.h"

#include <cstdint>

namespace game
{
class CGestorClima;
struct TDefClima;

/// The phases of the cycle.
enum EFaseClima : int32_t
{
    kFaseSwitch = 0,
    kFaseAppear = 1,
    kFaseEnterHold = 2,
    kFaseHold = 3,
    kFaseLeave = 4,
    kFaseDisappear = 5,
};

class CEstadoClima
{
public:
    explicit CEstadoClima(CGestorClima* pGestor) : m_pGestor(pGestor) {}
    virtual ~CEstadoClima() = default;
    CEstadoClima(const CEstadoClima&) = delete;
    CEstadoClima& operator=(const CEstadoClima&) = delete;

    virtual void Begin() {}
    virtual int32_t UpdateAppear() = 0;
    virtual void OnStable() {}
    virtual int32_t UpdateStable(bool bRunning) = 0;
    virtual void BeginDisappear() {}
    virtual int32_t UpdateDisappear() = 0;
    virtual void Finish(int32_t /*nextKind*/) {}

    void SetEntry(TDefClima* pEntry) { m_pEntry = pEntry; }
    TDefClima* GetEntry() const { return m_pEntry; }

protected:
    CGestorClima* m_pGestor;
    TDefClima* m_pEntry = nullptr;
};

class CEstadoDespejado final : public CEstadoClima
{
public:
    using CEstadoClima::CEstadoClima;
    int32_t UpdateAppear() override { return kFaseEnterHold; }
    int32_t UpdateStable(bool bRunning) override { return bRunning ? kFaseHold : kFaseLeave; }
    int32_t UpdateDisappear() override { return kFaseSwitch; }
};

class CEstadoLluvia final : public CEstadoClima
{
public:
    /// The rain sound's states.
    enum ESoundState : int32_t
    {
        kSoundSilent = 0,
        kSoundFading = 1,
        kSoundFull = 2,
    };

    explicit CEstadoLluvia(CGestorClima* pGestor);
    /// Stops the rain sound: it loops and would outlive the map.
    ~CEstadoLluvia() override;

    void Begin() override;
    int32_t UpdateAppear() override;
    int32_t UpdateStable(bool bRunning) override;
    void BeginDisappear() override;
    int32_t UpdateDisappear() override;

    /// Follows the rain density with the rain sound.
    void StepSound();
    int32_t GetSoundState() const { return m_iSoundState; }
    uint32_t GetVoice() const { return m_uVoice; }
    CRelampago& GetThunder() { return m_Thunder; }

private:
    void StopVoice();

    uint32_t m_uVoice = 0;
    int32_t m_iSoundState = kSoundSilent;
    CRelampago m_Thunder;
    bool m_bWaitDrops = false; ///< the density fade has finished; waiting for the last drops to go
};

class CEstadoArena final : public CEstadoClima
{
public:
    using CEstadoClima::CEstadoClima;
    void Begin() override;
    int32_t UpdateAppear() override { return kFaseEnterHold; }
    int32_t UpdateStable(bool bRunning) override { return bRunning ? kFaseHold : kFaseLeave; }
    void BeginDisappear() override;
    int32_t UpdateDisappear() override { return kFaseSwitch; }
};
} // namespace game
