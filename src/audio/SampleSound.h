// A sound that plays its own duplicate of a cached, wholly decoded file.
#pragma once

#include "audio/Sound.h"

#include <string>

class CDirectSoundDevice;
class CSample;

class CSampleSound final : public ISound
{
public:
    CSampleSound(CDirectSoundDevice* pDevice, std::string sPath);
    ~CSampleSound() override;

    void Execute(const SAudioCommand& command) override;
    IAudioDevice* GetDevice() override;
    /// Gets the sample from the cache and duplicates its buffer; a failure marks the sound failed for good.
    bool Prepare() override;
    void ReleaseBuffer() override;

protected:
    void StartPlaying(bool bLoop, int32_t iStartMode) override;

private:
    CSample* m_pSample = nullptr;
    CDirectSoundDevice* m_pDevice;
    std::string m_sPath;
};
