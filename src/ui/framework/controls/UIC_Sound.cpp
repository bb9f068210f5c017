// The sound control and the hot-key control.
#include "ui/framework/controls/UIC_Sound.h"

#include "core/sb/SBNode.h"
#include "core/text/KeyBindings.h"
#include "ui/framework/service/UIChildControl.h"

// Provides two controls. The first starts a sound when it becomes active and keeps the number of
// that playing instance, so that Suspend can stop it; the second turns one key, with its
// modifiers, into messages for its receiver. Both are filled from a definition block through a
// record that Start reads and Init applies. The key control registers an input receiver in Init
// and leaves it disabled; activation and Resume enable it, and from then on OnInputEvent filters
// what arrives. A pressed flag ties each reported release to an earlier press.
bool ReadSoundParams(const CSBNode& node, CUIC_Sound::sUICSoundInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    params.hIDSound = node.GetChild("IDSOUND").GetValueHandle();
    return true;
}

CUIC_Sound::CUIC_Sound(CProc* pParent) : CUIC(pParent) {}

CUIC_Sound::~CUIC_Sound()
{
    Stop();
}

bool CUIC_Sound::Start(const CSBNode& params)
{
    sUICSoundInitParams record;
    return ReadSoundParams(params, record) && Init(record);
}

bool CUIC_Sound::Init(const sUICSoundInitParams& params)
{
    if (!CUIC::Init(params))
        return false;
    m_hIDSound = params.hIDSound;
    // A new record begins with no instance, so a later Suspend has nothing to stop until
    // SetActive(true) plays the sound.
    m_uIDSound = 0;
    return true;
}

void CUIC_Sound::Stop()
{
    CUIC::Stop();
}

void CUIC_Sound::SetActive(bool bActive)
{
    if (bActive)
    {
        IUISound* pSound = GetUIPorts().pSound;
        // Without a sound port or a sound name the instance is 0, which Suspend takes as nothing
        // to stop.
        m_uIDSound = pSound != nullptr && m_hIDSound ? pSound->Play(m_hIDSound, 1.0f) : 0;
    }
    else
    {
        m_uIDSound = 0;
    }
    CUIC::SetActive(bActive);
}

void CUIC_Sound::Resume()
{
    CUIC::Resume();
    // Suspend dropped the instance, so a control that is still active starts its sound again from
    // here.
    if (m_bIsActive)
        SetActive(true);
}

void CUIC_Sound::Suspend()
{
    CUIC::Suspend();
    if (IUISound* pSound = GetUIPorts().pSound; pSound != nullptr && m_uIDSound != 0)
        pSound->StopSound(m_uIDSound);
    m_uIDSound = 0;
}

bool ReadTeclaParams(const CSBNode& node, CUIC_Tecla::sUICTeclaInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    params.hTeclaName = node.GetChild("TECLA").GetValueHandle();
    params.uMKeys = ModifierMaskFromList(node);
    params.uEvents = ReadEventMask(node);
    return true;
}

CUIC_Tecla::CUIC_Tecla(CProc* pParent) : CUIC(pParent) {}

CUIC_Tecla::~CUIC_Tecla()
{
    Stop();
}

bool CUIC_Tecla::Start(const CSBNode& params)
{
    sUICTeclaInitParams record;
    if (!ReadTeclaParams(params, record))
    {
        Stop();
        return false;
    }
    return Init(record);
}

bool CUIC_Tecla::Init(const sUICTeclaInitParams& params)
{
    CUIC::Init(params);
    m_uFlagsEventosInterface = params.uEvents;
    const SKeyBinding binding = KeyBindingGet(params.hTeclaName);
    m_uTecla = binding.m_uKey;
    // The modifiers of the binding and of the record are joined: 1 from one and 2 from the other
    // give 3, and OnInputEvent then wants exactly 3.
    m_uMKeys = binding.m_uModifiers | params.uMKeys;
    // Usable key codes lie below kNoKey, that is 0 to 255; anything else means the name gave no
    // key.
    if (m_uTecla >= kNoKey)
    {
        Stop();
        return false;
    }
    m_bPulsada = false;
    if (m_uFlagsEventosInterface != 0 && !GetInputReceiver().IsRegistered())
        GetInputReceiver().Register(m_uFlagsEventosInterface, nullptr);
    SetInputEnabled(false);
    return m_bInit;
}

void CUIC_Tecla::Stop()
{
    if (m_bInit)
    {
        // The event mask tells whether there is a receiver to unregister, so it is cleared after
        // this test and not before.
        if (m_uFlagsEventosInterface != 0)
            GetInputReceiver().Unregister();
        m_uFlagsEventosInterface = 0;
        m_uTecla = kNoKey;
        m_uMKeys = 0;
    }
    m_bPulsada = false;
    CUIC::Stop();
}

void CUIC_Tecla::SetInputEnabled(bool bEnabled)
{
    if (IUIInput* pInput = GetUIPorts().pInput; pInput != nullptr && GetInputReceiver().IsRegistered())
        pInput->SetEnabled(&GetInputReceiver(), bEnabled);
}

void CUIC_Tecla::SetActive(bool bActive)
{
    if (bActive)
    {
        // A control activated while suspended stays deaf for now; Resume enables its input later
        // from m_bIsActive.
        if (GetNode() != nullptr && !IsSuspended())
            SetInputEnabled(true);
    }
    else
    {
        m_bPulsada = false;
        SetInputEnabled(false);
    }
    CUIC::SetActive(bActive);
}

void CUIC_Tecla::Resume()
{
    CUIC::Resume();
    SetInputEnabled(m_bIsActive);
}

void CUIC_Tecla::Suspend()
{
    m_bPulsada = false;
    CUIC::Suspend();
    SetInputEnabled(false);
}

// Skips the tests of OnInputEvent but sets the same pressed flag, so after NotifyKey(true) a real
// press is ignored until a release.
void CUIC_Tecla::NotifyKey(bool bDown)
{
    m_bPulsada = bDown;
    sUIMsg msg;
    msg.uMsg = bDown ? MSG_KEY_DOWN : MSG_KEY_UP;
    msg.uSender = m_uFliID;
    msg.Param(1) = m_uTecla;
    msg.Param(2) = m_uMKeys;
    SendMessage(msg);
}

bool CUIC_Tecla::OnInputEvent(const SUIInputEvent& event)
{
    const uint32_t uKey = event.aWords[0];
    const uint32_t uModifiers = event.aWords[1];
    if (event.uType == MSG_KEY_DOWN)
    {
        // The keyboard's auto-repeat gives no second message while the key is held.
        if (m_bPulsada || uKey != m_uTecla || uModifiers != m_uMKeys)
            return false;
        m_bPulsada = true;
    }
    else if (event.uType == MSG_KEY_UP)
    {
        // The modifiers are not compared on release: a user may let go of the modifier before the
        // key, and the press must still end.
        if (!m_bPulsada || uKey != m_uTecla)
            return false;
        m_bPulsada = false;
    }
    else
    {
        return false;
    }
    sUIMsg msg;
    msg.uMsg = event.uType;
    msg.uSender = m_uFliID;
    msg.Param(1) = uKey;
    msg.Param(2) = uModifiers;
    // Nothing of this control is touched after: its receiver may free it.
    SendMessage(msg);
    return true;
}

CUIC_Sound* CreateChildSound(CUIC* pParent, const StrHandle& hName, bool bActive)
{
    CUIC_Sound* pSound = CreateChildControl<CUIC_Sound>("UIC_SOUND", pParent);
    CUIC_Sound::sUICSoundInitParams record;
    record.bIsActive = bActive;
    record.hIDSound = hName;
    if (pSound != nullptr && !pSound->Init(record))
        KillChild(pSound);
    return pSound;
}

#include "platform/Safeguards.h"
