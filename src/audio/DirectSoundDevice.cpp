// Opening DirectSound, the command thread that runs every queued sound operation, and closing in order.
#include "audio/DirectSoundDevice.h"

#include "audio/SampleSound.h"
#include "audio/StreamSound.h"
#include "platform/video/Bink.h"

#include <vector>

using namespace platform;

CDirectSoundDevice::~CDirectSoundDevice()
{
    Close();
}

bool CDirectSoundDevice::Open(const SAudioDeviceConfig& config, const SAudioDeviceInfo* pRecord)
{
    // A reopened device starts clean: m_bStop is still true after a Close and would end the new
    // thread at once, and a leftover acknowledge signal could end the first PreloadSample wait too
    // early.
    Close();
    m_bStop = false;
    m_acknowledge.Reset();
    m_bForceSoftware = config.bForceSoftware;

    // DirectSoundCreate8 takes a null GUID for the default device, which is also what a record
    // with a zero GUID stands for.
    const bool bDefault = pRecord == nullptr || pRecord->guid == GUID{};
    if (FAILED(DirectSoundCreate8(bDefault ? nullptr : &pRecord->guid, &m_pDirectSound, nullptr)))
    {
        m_pDirectSound = nullptr;
        return false;
    }
    if (FAILED(m_pDirectSound->SetCooperativeLevel(config.hWnd, DSSCL_PRIORITY)))
    {
        Close();
        return false;
    }
    // The cache refers to the loader, so the loader is made first. All three objects must exist
    // before the thread starts, since CommandLoop uses the queue straight away.
    m_loader = std::make_unique<CSampleLoader>(m_pDirectSound, m_bForceSoftware);
    m_cache = std::make_unique<CSampleCache>(*m_loader);
    m_queue = std::make_unique<CAudioCommandQueue>();
    m_queue->Init();
    if (!m_thread.Start([this] { CommandLoop(); }))
    {
        Close();
        return false;
    }
    m_thread.SetPriority(THREAD_PRIORITY_TIME_CRITICAL);

    DSBUFFERDESC desc{};
    desc.dwSize = kDSBufferDescSize;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME;
    // The thread is already running here, so a failure has to go through Close, which joins it.
    if (FAILED(m_pDirectSound->CreateSoundBuffer(&desc, &m_pPrimary, nullptr)))
    {
        m_pPrimary = nullptr;
        Close();
        return false;
    }
    m_caps.dwSize = kDSCapsSize;
    m_pDirectSound->GetCaps(&m_caps);
    // Videos play their sound tracks through the game's device.
    SetVideoSoundDevice(m_pDirectSound);
    return true;
}

// Also cleans up after an Open that stopped half way, which is why the thread and the primary
// buffer are checked. A null m_pDirectSound means closed, so a repeated call does nothing.
void CDirectSoundDevice::Close()
{
    if (m_pDirectSound == nullptr)
        return;
    SetVideoSoundDevice(nullptr);
    // The flag is set before the event, so the woken thread sees it and leaves its endless wait.
    // Commands still queued are not run; sounds waiting for release are still in the live map and
    // are deleted below.
    m_bStop = true;
    if (m_thread.IsRunning())
    {
        m_queue->Event().Set();
        m_thread.Join();
    }
    // The map is emptied under the lock, but the sounds are deleted outside it, with the command
    // thread already joined.
    std::map<ISound*, ISound*> sounds;
    {
        std::lock_guard<std::mutex> lock(m_deviceLock);
        sounds.swap(m_liveSounds);
    }
    for (auto& [pKey, pSound] : sounds)
        delete pSound;
    // The order matters: sounds go before the cache, the cache before the loader it refers to, and
    // DirectSound last, after the primary buffer made from it.
    m_cache.reset();
    m_loader.reset();
    m_queue.reset();
    if (m_pPrimary != nullptr)
        m_pPrimary->Release();
    m_pPrimary = nullptr;
    m_pDirectSound->Release();
    m_pDirectSound = nullptr;
}

ISound* CDirectSoundDevice::CreateSound(const SSoundDesc& desc)
{
    if (m_pDirectSound == nullptr)
        return nullptr;
    ISound* pSound = nullptr;
    // A streaming sound reports a failed Init as null here, while a sample sound is returned
    // without any check of its file.
    if (!desc.bStreaming)
        pSound = new CSampleSound(this, desc.sPath);
    else
    {
        auto* pStream = new CStreamSound();
        if (!pStream->Init(desc.sPath, this))
        {
            delete pStream;
            return nullptr;
        }
        pSound = pStream;
    }
    std::lock_guard<std::mutex> lock(m_deviceLock);
    // From here the device owns the sound: DrainCommands deletes it on release, or Close deletes
    // it if it was never released.
    m_liveSounds[pSound] = pSound;
    return pSound;
}

// Only queues the request, so the sound still counts in GetStats until the command thread gets to
// it.
void CDirectSoundDevice::ReleaseSound(ISound* pSound)
{
    if (pSound == nullptr || !m_queue)
        return;
    auto command = std::make_unique<SAudioCommand>();
    command->iKind = AUDIO_COMMAND_RELEASE;
    command->pTarget = pSound;
    m_queue->Push(std::move(command));
}

void CDirectSoundDevice::PreloadSample(const char* pszPath)
{
    if (pszPath == nullptr || !m_queue)
        return;
    auto command = std::make_unique<SAudioCommand>();
    command->iKind = AUDIO_COMMAND_PRELOAD;
    command->sPath = pszPath;
    m_queue->Push(std::move(command));
    // Blocks until DrainCommands has handled the command. On the command thread itself this would
    // wait for ever.
    WaitForSingleEvent(m_acknowledge, INFINITE);
}

void CDirectSoundDevice::GetStats(SAudioStats* pStats)
{
    if (pStats == nullptr)
        return;
    *pStats = SAudioStats{};
    {
        // The lock is held over the whole loop because the command thread erases a sound under it
        // before deleting it, so every sound asked here still exists. Five sounds with two playing
        // give 5 and 3.
        std::lock_guard<std::mutex> lock(m_deviceLock);
        pStats->uSounds = static_cast<uint32_t>(m_liveSounds.size());
        for (auto& [pKey, pSound] : m_liveSounds)
            if (!pSound->IsPlaying())
                ++pStats->uSoundsNotPlaying;
    }
    if (m_cache)
        m_cache->GetStats(&pStats->uSampleBytes, &pStats->uSampleBytesInUse);
}

void CDirectSoundDevice::CommandLoop()
{
    while (!m_bStop)
    {
        WaitForSingleEvent(m_queue->Event(), INFINITE);
        // Close uses the same event as the commands to wake the thread, so the flag is checked
        // again before any command runs.
        if (m_bStop)
            break;
        DrainCommands();
    }
}

void CDirectSoundDevice::DrainCommands()
{
    CAudioCommandQueue::CommandList& commands = m_queue->Swap();
    for (std::unique_ptr<SAudioCommand>& command : commands)
    {
        switch (command->iKind)
        {
        case AUDIO_COMMAND_RELEASE:
        {
            ISound* pFound = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_deviceLock);
                // The target is looked up, not deleted directly: if it is no longer in the map,
                // pFound stays null and the delete does nothing.
                auto found = m_liveSounds.find(command->pTarget);
                if (found != m_liveSounds.end())
                {
                    pFound = found->second;
                    m_liveSounds.erase(found);
                }
            }
            // Deleting outside the lock keeps CreateSound and GetStats from waiting for the
            // sound's destructor.
            delete pFound;
            break;
        }
        case AUDIO_COMMAND_PRELOAD:
            // Getting the sample brings it into the cache, and the hold is given back at once. The
            // signal comes after that, so the waiting PreloadSample returns only when the work is
            // done.
            m_cache->Release(m_cache->Get(command->sPath));
            m_acknowledge.Set();
            break;
        default:
            // The sound handles all other kinds itself. This pointer is not looked up in the map,
            // so no command may be posted for a sound after its release.
            if (command->pTarget != nullptr)
                command->pTarget->Execute(*command);
            break;
        }
    }
    // The list belongs to the queue, so it is emptied here to keep these commands from running
    // again.
    commands.clear();
}

#include "platform/Safeguards.h"
