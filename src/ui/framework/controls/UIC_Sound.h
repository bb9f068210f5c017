// CUIC_Sound, a named sound played each time the control becomes active, and CUIC_Tecla, one key or key
// binding turned into key-down and key-up messages with the control's identifier.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/service/UIC.h"

class CUIC_Sound : public CUIC
{
public:
    struct sUICSoundInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 17; }
        StrHandle hIDSound;
    };

    explicit CUIC_Sound(CProc* pParent);
    ~CUIC_Sound() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    /// Stops the playing instance.
    void Suspend() override;
    bool Init(const sUICSoundInitParams& params);

    /// True plays the sound once more; false forgets the instance and lets it finish.
    void SetActive(bool bActive) override;

    uint32_t GetInstance() const { return m_uIDSound; }
    const StrHandle& GetSoundName() const { return m_hIDSound; }

private:
    StrHandle m_hIDSound;
    uint32_t m_uIDSound = 0;
};

class CUIC_Tecla : public CUIC
{
public:
    struct sUICTeclaInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 18; }
        StrHandle hTeclaName;
        uint32_t uMKeys = 0;
        uint32_t uEvents = 0;
    };

    /// The key code of no key.
    static constexpr uint32_t kNoKey = 256;

    explicit CUIC_Tecla(CProc* pParent);
    ~CUIC_Tecla() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// Fails when the name is neither a key binding nor a key.
    bool Init(const sUICTeclaInitParams& params);

    void SetActive(bool bActive) override;

    /// Sends the key's message as if the key had been used.
    void NotifyKey(bool bDown);

    uint32_t GetKey() const { return m_uTecla; }
    uint32_t GetModifiers() const { return m_uMKeys; }
    bool IsPressed() const { return m_bPulsada; }

protected:
    bool OnInputEvent(const SUIInputEvent& event) override;

private:
    void SetInputEnabled(bool bEnabled);

    uint32_t m_uTecla = kNoKey;
    uint32_t m_uMKeys = 0;
    bool m_bPulsada = false;
};

/// Base keys and "IDSOUND".
bool ReadSoundParams(const CSBNode& node, CUIC_Sound::sUICSoundInitParams& params);
/// Base keys, "TECLA", "MKEYS" and "EVENTOS".
bool ReadTeclaParams(const CSBNode& node, CUIC_Tecla::sUICTeclaInitParams& params);

/// A sound control under the parent, reporting to it, active or not; null when it cannot be made or started.
CUIC_Sound* CreateChildSound(CUIC* pParent, const StrHandle& hName, bool bActive);
