// CNullUISound: the sound port while no sound manager exists: no sound has a name, so nothing plays.
#pragma once

#include "ui/framework/ports/UIPorts.h"

class CNullUISound final : public IUISound
{
public:
    uint32_t Play(const StrHandle&, float) override { return 0; }
    bool IsPlaying(uint32_t) override { return false; }
    void StopSound(uint32_t) override {}
    uint32_t GetSoundLength(const StrHandle&) override { return 0; }
};
