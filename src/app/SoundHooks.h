// What code below the audio library asks of the sound manager, absent until the audio library registers it.
#pragma once

#include "app/options/OptionTargets.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

/// The sound manager as game modes, the options screen and the battles see it. Groups: 0 master, 1 music,
/// 2 interface, 3 unit voices, 4 effects, 5 voice; other group numbers are ignored.
class ISoundManagerHooks : public ISoundGroups
{
public:
    /// Loads a bank-list file (a mode's AUDIODEF) and every bank it names.
    virtual void LoadBankList(const StrHandle& hFile) = 0;
    virtual uint32_t GetGroupVolume(uint32_t uGroup) const = 0;
    virtual bool IsGroupEnabled(uint32_t uGroup) const = 0;
    /// Sounds that pause with the game stop while paused.
    virtual void SetPaused(bool bPaused) = 0;
    /// Stops and forgets every voice.
    virtual void StopAll() = 0;
    /// Plays a sound on the music channel; the voice handle, 0 when no bank defines it.
    virtual uint32_t PlayMusic(const StrHandle& hSound, bool bCrossFade) = 0;
    /// Plays a sound without position at a volume scale; the voice handle, 0 when no bank defines it.
    virtual uint32_t PlaySound(const StrHandle& hSound, float fVolumeScale) = 0;
    virtual void StopSound(uint32_t uVoice) = 0;
    virtual void SetVoiceVolume(uint32_t uVoice, float fVolumeScale) = 0;

protected:
    ~ISoundManagerHooks() = default;
};

/// The sound manager registered in the plug-ins (SPlugins::pSoundManager); null while none is.
ISoundManagerHooks* GetSoundManagerHooks();

/// The volume in percent a video plays its sound at: 100 until the sound manager first sets it.
int32_t GetVideoSoundVolume();
void SetVideoSoundVolume(int32_t iPercent);
