// Streamed sounds: Play fills the first half, the notification at the start of the buffer fills the second
// at once, and each later notification refills the half just played.
#include "audio/StreamSound.h"

#include "audio/DirectSoundDevice.h"

using namespace platform;

// Plays a sound by decoding it piece by piece into a DirectSound buffer that a thread of its own
// keeps refilling. Init must come first: it stores the device and path and starts the thread.
// Prepare opens the decoder and creates the buffer when they are needed, and PlayStream writes the
// opening half before starting it. From then on buffer notifications wake RefillLoop, which has
// Refill write the matching half. The command thread and the refill thread share buffer and
// decoder under m_fillMutex.
CStreamSound::~CStreamSound()
{
    Close();
}

void CStreamSound::Close()
{
    if (IDirectSoundBuffer* pBuffer = GetBuffer())
        pBuffer->Stop();
    // Set before the event: a thread that woke and still found the flag false would go back to
    // waiting, and Join would not return.
    m_bStop = true;
    if (m_thread.IsRunning())
    {
        m_halfEvent.Set();
        m_thread.Join();
    }
    // Taken only after the join, because Refill locks the same mutex and joining with it held
    // could deadlock.
    std::lock_guard<std::mutex> lock(m_fillMutex);
    if (IDirectSoundBuffer* pBuffer = ExchangeBuffer(nullptr))
        pBuffer->Release();
    m_decoder.reset();
}

bool CStreamSound::Init(std::string sPath, CDirectSoundDevice* pDevice)
{
    Close();
    m_pDevice = pDevice;
    m_sPath = std::move(sPath);
    m_iEndCountdown = -1;
    m_bLoop = false;
    m_bStop = false;
    // A signal left by Close or by the old buffer would wake the new thread with no notification
    // behind it.
    m_halfEvent.Reset();
    m_startEvent.Reset();
    m_bInitialised = true;
    m_iState = SOUND_CREATED;
    if (!m_thread.Start([this] { RefillLoop(); }))
    {
        Close();
        return false;
    }
    m_thread.SetPriority(THREAD_PRIORITY_TIME_CRITICAL);
    return true;
}

IAudioDevice* CStreamSound::GetDevice()
{
    return m_pDevice;
}

bool CStreamSound::Prepare()
{
    std::lock_guard<std::mutex> lock(m_fillMutex);
    if (m_pBuffer != nullptr)
        return true;
    if (!m_decoder)
        m_decoder = OpenDecoder(m_sPath);
    if (!m_decoder)
        return false;
    const SAudioFormat& format = m_decoder->GetFormat();
    WAVEFORMATEX wave = PcmWaveFormat(format);
    DSBUFFERDESC desc{};
    desc.dwSize = kDSBufferDescSize;
    desc.dwFlags = DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY |
                   DSBCAPS_LOCSOFTWARE;
    // With 16-bit stereo a frame has 4 bytes, so the buffer takes 176400 bytes and its middle lies
    // at byte 88200.
    desc.dwBufferBytes = format.BlockAlign() * kBufferFrames;
    desc.lpwfxFormat = &wave;

    IDirectSoundBuffer* pBuffer = nullptr;
    IDirectSoundNotify* pNotify = nullptr;
    // The channel count must fit the 16-bit field of WAVEFORMATEX. A step that is not reached
    // leaves its pointer null, which the releases below test for.
    bool bOk = format.uChannels <= 0xFFFF &&
               SUCCEEDED(m_pDevice->GetDirectSound()->CreateSoundBuffer(&desc, &pBuffer, nullptr)) &&
               SUCCEEDED(pBuffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&pNotify)));
    if (bOk)
    {
        const DSBPOSITIONNOTIFY positions[2] = {{desc.dwBufferBytes / 2, &m_halfEvent}, {0, &m_startEvent}};
        bOk = SUCCEEDED(pNotify->SetNotificationPositions(2, positions));
    }
    if (pNotify != nullptr)
        pNotify->Release();
    if (!bOk)
    {
        if (pBuffer != nullptr)
            pBuffer->Release();
        m_decoder.reset();
        return false;
    }
    m_uSize = desc.dwBufferBytes;
    ExchangeBuffer(pBuffer);
    return true;
}

// The refill thread stays alive: Refill returns at once without a buffer, and the next Prepare
// opens the file again.
void CStreamSound::ReleaseBuffer()
{
    std::lock_guard<std::mutex> lock(m_fillMutex);
    if (IDirectSoundBuffer* pBuffer = ExchangeBuffer(nullptr))
    {
        pBuffer->Stop();
        pBuffer->Release();
    }
    m_decoder.reset();
}

void CStreamSound::Execute(const SAudioCommand& command)
{
    ExecuteShared(command);
}

void CStreamSound::StartPlaying(bool bLoop, int32_t iStartMode)
{
    PlayStream(bLoop, iStartMode);
}

// Returns whether the decoder reported the end; a failed Lock gives false too, so it starts no
// countdown. Callers pass a whole half, so the range does not wrap and the second lock pointer can
// stay null.
bool CStreamSound::Fill(uint32_t uOffsetBytes, uint32_t uFrames, bool bRewind)
{
    void* pData = nullptr;
    DWORD uBytes = 0;
    const uint32_t uBlock = m_decoder->GetFormat().BlockAlign();
    if (FAILED(m_pBuffer->Lock(uOffsetBytes, uFrames * uBlock, &pData, &uBytes, nullptr, nullptr, 0)))
        return false;
    const bool bEnded = m_decoder->Stream(uBytes / uBlock, pData, m_bLoop, bRewind);
    m_pBuffer->Unlock(pData, uBytes, nullptr, 0);
    return bEnded;
}

void CStreamSound::PlayStream(bool bLoop, int32_t iStartMode)
{
    if (!Prepare())
        return;
    // Stored before the early return, so playing a running sound again still changes whether it
    // loops.
    m_bLoop = bLoop;
    if (IsPlaying() && m_iState != SOUND_CREATED)
        return;
    std::lock_guard<std::mutex> lock(m_fillMutex);
    // Prepare has let go of the mutex, so ReleaseBuffer may have run in between.
    if (m_pBuffer == nullptr)
        return;
    if (iStartMode == SOUND_START_BEGINNING)
        m_pBuffer->SetCurrentPosition(0);
    // A random start plays from the current position, like mode 0.
    const int32_t iState = m_iState;
    if (iState == SOUND_STOPPED || iState == SOUND_CREATED || iStartMode == SOUND_START_BEGINNING)
        Fill(0, kHalfFrames, iStartMode == SOUND_START_BEGINNING);
    m_iEndCountdown = -1;
    StartBuffer(true);
}

void CStreamSound::RefillLoop()
{
    CEvent* events[2] = {&m_halfEvent, &m_startEvent};
    while (!m_bStop)
    {
        const uint32_t uWhich = WaitForEvents(events, 2, INFINITE);
        if (m_bStop)
            break;
        // The middle reached: the first half has played. The start reached: the second has.
        Refill(uWhich == WAIT_OBJECT_0 ? 0 : 1);
    }
}

// The end is heard later than it is decoded, so stopping is delayed. If refill N meets the end, it
// sets the countdown to 2, N+1 and N+2 lower it to 1 and 0, and N+3 stops the buffer; the half
// written at N plays between N+1 and N+2.
void CStreamSound::Refill(uint32_t uHalf)
{
    std::lock_guard<std::mutex> lock(m_fillMutex);
    if (m_pBuffer == nullptr || !m_decoder)
        return;
    if (m_iEndCountdown == 0)
    {
        m_pBuffer->Stop();
        m_pBuffer->SetCurrentPosition(0);
        m_iState = SOUND_STOPPED;
        return;
    }
    const uint32_t uHalfBytes = m_decoder->GetFormat().BlockAlign() * kHalfFrames;
    const bool bEnded = Fill(uHalf * uHalfBytes, kHalfFrames, false);
    if (!m_bLoop && bEnded && m_iEndCountdown == -1)
        m_iEndCountdown = kEndCountdown;
    else if (m_iEndCountdown != -1)
        --m_iEndCountdown;
}

#include "platform/Safeguards.h"
