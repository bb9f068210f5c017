// Mixing with linear interpolation between frames; a voice at 44,100 Hz, 0 dB and centre pan passes its
// 16-bit samples through unchanged.
#include "platform/dsound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform
{
namespace
{
// Adds the playing voices into a 32-bit accumulator block by block and clamps the sums to 16-bit
// stereo. Positions and steps are source frames in 32.32 fixed point, gains are 16.16 factors.
// StartVoice sets a voice going, Mix moves it on and signals the notifications its cursor reaches,
// and a voice that does not loop is stopped and rewound at its end. Mix holds m_mutex throughout;
// the other methods here take no lock, so callers must keep their changes apart from a running
// Mix.
constexpr uint32_t kBlockFrames = 512;
constexpr uint64_t kUnitStep = uint64_t{1} << 32;

uint64_t StepOf(uint32_t frequency)
{
    // Source frames per output frame: 22,050 Hz gives 2^31, half a frame, and the mix rate gives
    // exactly kUnitStep.
    return (uint64_t{frequency} << 32) / kMixRate;
}

template <int Bits> int32_t SampleAt(const uint8_t* pData, uint32_t index)
{
    if constexpr (Bits == 16)
    {
        int16_t value;
        std::memcpy(&value, pData + size_t{index} * 2, sizeof(value));
        return value;
    }
    else
    {
        // Eight-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        return (static_cast<int32_t>(pData[index]) - 128) * 256;
    }
}

/// A step between neighbours can span the whole 16-bit range, so the product needs 64 bits.
int32_t Interpolate(int32_t from, int32_t to, uint32_t fraction)
{
    return from + static_cast<int32_t>((int64_t{to - from} * fraction) >> 16);
}

/// Stops a voice that is not looping at the end of its data and rests it at 0; returns the source frames it
/// moved over from uStart, counted up to the last frame: a buffer that ends passes no notification at its
/// start.
uint64_t EndVoice(SMixVoice& voice, uint64_t uStart, uint64_t uEnd)
{
    voice.bPlaying = false;
    voice.uPosition = 0;
    // The start is rounded down to its frame: from 90.5 in a 100-frame buffer this is 100 - 90 - 1
    // = 9, enough to reach a notification on frame 99 but not one on frame 0.
    return (uEnd - (uStart & ~(kUnitStep - 1))) / kUnitStep - 1;
}

/// Mixes `count` output frames of one voice into the accumulator; returns the source frames it moved over.
template <int Bits, int Channels> uint64_t MixVoiceFrames(SMixVoice& voice, int32_t* pAcc, uint32_t count)
{
    const SPcmData& pcm = *voice.pcm;
    const uint8_t* pData = pcm.bytes.data();
    const uint32_t uFrames = pcm.uFrames;
    const uint64_t uEnd = uint64_t{uFrames} << 32;
    const uint64_t uStep = StepOf(voice.uFrequency);
    const int64_t iGainL = voice.iGainLeft;
    const int64_t iGainR = voice.iGainRight;
    const uint64_t uStart = voice.uPosition;
    uint64_t uPos = voice.uPosition;
    uint64_t uTravelled = 0;
    uint32_t i = 0;
    // A voice that runs out of data in this branch without looping leaves it with i below count,
    // and the loop that follows then ends it at once.
    if (uStep == kUnitStep && (uPos & (kUnitStep - 1)) == 0)
    {
        // At the mix rate on a whole frame: runs of frames up to the end of the data, no interpolation.
        while (i < count && (uPos < uEnd || voice.bLooping))
        {
            if (uPos >= uEnd)
                uPos %= uEnd;
            const uint32_t uIndex = static_cast<uint32_t>(uPos >> 32);
            const uint32_t uRun = std::min(count - i, uFrames - uIndex);
            int32_t* pOut = pAcc + size_t{i} * 2;
            for (uint32_t k = 0; k < uRun; ++k)
            {
                const int32_t iLeft = SampleAt<Bits>(pData, (uIndex + k) * Channels);
                const int32_t iRight =
                    Channels == 2 ? SampleAt<Bits>(pData, (uIndex + k) * Channels + 1) : iLeft;
                pOut[2 * k] += static_cast<int32_t>((iLeft * iGainL) >> 16);
                pOut[2 * k + 1] += static_cast<int32_t>((iRight * iGainR) >> 16);
            }
            i += uRun;
            uPos += uint64_t{uRun} << 32;
            uTravelled += uint64_t{uRun} << 32;
        }
    }
    for (; i < count; ++i)
    {
        if (uPos >= uEnd)
        {
            if (!voice.bLooping)
                return EndVoice(voice, uStart, uEnd);
            uPos %= uEnd;
        }
        const uint32_t uIndex = static_cast<uint32_t>(uPos >> 32);
        const uint32_t uFrac = static_cast<uint32_t>(uPos >> 16) & 0xFFFF;
        int32_t iLeft;
        int32_t iRight;
        if (uFrac == 0)
        {
            iLeft = SampleAt<Bits>(pData, uIndex * Channels);
            iRight = Channels == 2 ? SampleAt<Bits>(pData, uIndex * Channels + 1) : iLeft;
        }
        else
        {
            uint32_t uNext = uIndex + 1;
            // The last frame has no right-hand neighbour: a looping voice blends into frame 0,
            // another blends with itself and so holds its value.
            if (uNext >= uFrames)
                uNext = voice.bLooping ? 0 : uIndex;
            const int32_t iL0 = SampleAt<Bits>(pData, uIndex * Channels);
            const int32_t iL1 = SampleAt<Bits>(pData, uNext * Channels);
            iLeft = Interpolate(iL0, iL1, uFrac);
            if constexpr (Channels == 2)
            {
                const int32_t iR0 = SampleAt<Bits>(pData, uIndex * Channels + 1);
                const int32_t iR1 = SampleAt<Bits>(pData, uNext * Channels + 1);
                iRight = Interpolate(iR0, iR1, uFrac);
            }
            else
            {
                iRight = iLeft;
            }
        }
        pAcc[2 * i] += static_cast<int32_t>((iLeft * iGainL) >> 16);
        pAcc[2 * i + 1] += static_cast<int32_t>((iRight * iGainR) >> 16);
        uPos += uStep;
        uTravelled += uStep;
    }
    // The data can run out on the very last output frame, after both loops are done. Checking
    // again stops the voice in this block and keeps the stored position inside the data.
    if (uPos >= uEnd)
    {
        if (!voice.bLooping)
            return EndVoice(voice, uStart, uEnd);
        uPos %= uEnd;
    }
    voice.uPosition = uPos;
    // Counts the frame boundaries crossed, so the starting fraction matters: from 10.5 a travel of
    // 1.0 gives 1.5, hence 1, as frame 11 was reached but not 12.
    return ((uStart & (kUnitStep - 1)) + uTravelled) >> 32;
}

// Picks the template instance once per block, so sample width and channel count are not tested for
// each sample. Widths other than 16 are read as 8-bit, channel counts other than 2 as mono.
uint64_t MixVoice(SMixVoice& voice, int32_t* pAcc, uint32_t count)
{
    const WAVEFORMATEX& format = voice.pcm->format;
    const bool bStereo = format.nChannels == 2;
    if (format.wBitsPerSample == 16)
        return bStereo ? MixVoiceFrames<16, 2>(voice, pAcc, count)
                       : MixVoiceFrames<16, 1>(voice, pAcc, count);
    return bStereo ? MixVoiceFrames<8, 2>(voice, pAcc, count) : MixVoiceFrames<8, 1>(voice, pAcc, count);
}

/// Frames from `from` forward to `target` on a ring of `frames`; a full turn when they are equal.
uint32_t RingDistance(uint32_t from, uint32_t target, uint32_t frames)
{
    // On a ring of 100, from 98 to 2 is (2 + 100 - 98) % 100 = 4. `frames` must not be zero; Mix
    // skips empty voices before this is reached.
    const uint32_t uDistance = (target + frames - from) % frames;
    return uDistance == 0 ? frames : uDistance;
}
} // namespace

int32_t GainFromHundredthsDb(int32_t hundredthsDb)
{
    if (hundredthsDb <= DSBVOLUME_MIN)
        return 0;
    if (hundredthsDb >= 0)
        return 1 << 16;
    // Divides by 2000 because the input is hundredths of a decibel of amplitude: -2000, or -20 dB,
    // gives 0.1 * 65536, rounded to 6554.
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, hundredthsDb / 2000.0)));
}

void CMixer::AddVoice(SMixVoice* pVoice)
{
    m_voices.push_back(pVoice);
}

void CMixer::RemoveVoice(SMixVoice* pVoice)
{
    // The list holds bare pointers that Mix dereferences, so a voice has to be removed before it
    // is destroyed. Removing one that is not listed changes nothing.
    m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), pVoice), m_voices.end());
}

void CMixer::UpdateGains(SMixVoice& voice)
{
    // The pan takes its hundredths of a decibel off the far side only.
    const int32_t iLeft = voice.iVolume - std::max(voice.iPan, 0);
    // With volume -600 and pan 1000 the left side gets -1600 and the right stays at -600.
    const int32_t iRight = voice.iVolume + std::min(voice.iPan, 0);
    voice.iGainLeft = GainFromHundredthsDb(iLeft);
    voice.iGainRight = GainFromHundredthsDb(iRight);
}

void CMixer::StartVoice(SMixVoice& voice, bool bLooping)
{
    voice.bLooping = bLooping;
    // Starting a voice that already plays changes its looping flag but neither moves the cursor
    // nor signals again.
    if (voice.bPlaying)
        return;
    voice.bPlaying = true;
    const uint32_t uFrame = static_cast<uint32_t>(voice.uPosition >> 32);
    // A notification exactly under the cursor is signalled here, because Mix treats it as a full
    // turn away and would not signal it at the start.
    for (const SMixNotify& notify : voice.notifies)
        if (notify.uFrame == uFrame && (voice.uPosition & (kUnitStep - 1)) == 0)
            notify.pEvent->Set();
}

uint32_t CMixer::FramesToNextNotify(const SMixVoice& voice) const
{
    const uint32_t uFrames = voice.pcm->uFrames;
    const uint32_t uCurrent = static_cast<uint32_t>(voice.uPosition >> 32);
    const uint64_t uStep = StepOf(voice.uFrequency);
    uint32_t uBest = UINT32_MAX;
    for (const SMixNotify& notify : voice.notifies)
    {
        const uint64_t uTarget = (uint64_t{uCurrent} + RingDistance(uCurrent, notify.uFrame, uFrames)) << 32;
        // Rounds up to the output frame that reaches the target: at half a frame per step, 3
        // source frames from a whole position take 6 output frames. The frequency must not be
        // zero, which Mix checks before calling.
        const uint64_t uOutput = (uTarget - voice.uPosition + uStep - 1) / uStep;
        uBest = static_cast<uint32_t>(std::min<uint64_t>(uBest, std::max<uint64_t>(uOutput, 1)));
    }
    return uBest;
}

uint32_t CMixer::Mix(int16_t* out, uint32_t frames, bool bStopAtNotification)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t uDone = 0;
    while (uDone < frames)
    {
        uint32_t uBlock = std::min(frames - uDone, kBlockFrames);
        if (bStopAtNotification)
        {
            // Shortens the block to the nearest notification of the playing voices, so that the
            // mix can halt right where it is reached.
            for (const SMixVoice* pVoice : m_voices)
                if (pVoice->bPlaying && pVoice->uFrequency != 0 && pVoice->pcm->uFrames != 0)
                    uBlock = std::min(uBlock, FramesToNextNotify(*pVoice));
        }
        m_accumulator.assign(size_t{uBlock} * 2, 0);
        bool bFired = false;
        for (SMixVoice* pVoice : m_voices)
        {
            if (!pVoice->bPlaying || pVoice->pcm->uFrames == 0 || pVoice->uFrequency == 0)
                continue;
            // Must be read before MixVoice, which moves the cursor and may rewind it to 0.
            const uint32_t uFrom = static_cast<uint32_t>(pVoice->uPosition >> 32);
            const uint64_t uMoved = MixVoice(*pVoice, m_accumulator.data(), uBlock);
            for (const SMixNotify& notify : pVoice->notifies)
            {
                // From frame 98 of 100, a move of 5 reaches a notification on 2 (distance 4) but
                // not one on 4 (distance 6). A short loop that passes one several times within a
                // block signals it once.
                if (RingDistance(uFrom, notify.uFrame, pVoice->pcm->uFrames) <= uMoved)
                {
                    notify.pEvent->Set();
                    bFired = true;
                }
            }
        }
        // Clamping waits until the voices are summed, so loud voices of opposite sign can still
        // cancel out.
        for (uint32_t i = 0; i < uBlock * 2; ++i)
            out[size_t{uDone} * 2 + i] = static_cast<int16_t>(std::clamp(m_accumulator[i], -32768, 32767));
        uDone += uBlock;
        // Returns fewer frames than asked for, which lets CHeadlessOutput::Step wait for the woken
        // threads before mixing on.
        if (bFired && bStopAtNotification)
            break;
    }
    return uDone;
}
} // namespace platform

#include "platform/Safeguards.h"
