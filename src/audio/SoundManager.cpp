// Voices of named sounds: who holds one of the 32 buffers, at what volume and pan, and when a voice ends.
#include "audio/SoundManager.h"

#include "app/SoundHooks.h"
#include "audio/AmbienceManager.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioSystem.h"
#include "audio/MusicChannel.h"
#include "audio/Sound.h"
#include "platform/CrtRandSonido.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps a list of voices, each pairing a sound definition with an optional buffer, and decides
// which of them may sound. AllocateVoice creates a voice and tries for a buffer, StartVoice sets
// it playing, and Tick then refreshes volume and pan, frees finished voices and hands buffers to
// the loudest waiting loops. A looping voice may live on without a buffer, while a one-shot
// without one is freed at the next tick. Handles reach voices through m_Index, which has to follow
// every move inside m_vVoices. Init must succeed before named sounds can play, since the
// definitions come from the bank set it creates.
class CAudioSystemOutput final : public ISoundOutput
{
public:
    ISound* CreateSound(const char* pszPath, bool bStreaming) override
    {
        if (!GetAudioSystem().IsOpen())
            return nullptr;
        SSoundDesc desc;
        desc.sPath = pszPath;
        desc.bStreaming = bStreaming;
        return GetAudioSystem().CreateSound(desc);
    }
    void ReleaseSound(ISound* pSound) override { GetAudioSystem().ReleaseSound(pSound); }
    void PreloadSample(const char* pszPath) override
    {
        if (GetAudioSystem().IsOpen())
            GetAudioSystem().PreloadSample(pszPath);
    }
    uint32_t DurationMs(const char* pszPath) override { return SoundDurationMs(pszPath); }
};

/// The smallest positive normal float: a range of 0 still divides.
constexpr float kMinRange = 1.17549435e-38f;
} // namespace

ISoundOutput& GetAudioSystemOutput()
{
    static CAudioSystemOutput s_Output;
    return s_Output;
}

CSoundManager& GetSoundManager()
{
    // The constructor fetches the default output, so that static is complete before this one and
    // is destroyed after it. The destructor's Shutdown can therefore still release sounds.
    static CSoundManager s_Manager;
    return s_Manager;
}

CSoundManager::CSoundManager(ISoundOutput* pOutput)
    : m_pOutput(pOutput != nullptr ? pOutput : &GetAudioSystemOutput())
{
}

CSoundManager::~CSoundManager()
{
    Shutdown();
}

bool CSoundManager::Init(int32_t iLanguage, bool bMusic, bool bEffects, float fMasterVolume, bool bSkipBanks)
{
    Shutdown();
    m_Groups[SOUND_GROUP_MUSIC].bEnabled = bMusic;
    m_Groups[SOUND_GROUP_EFFECT].bEnabled = bEffects;
    m_Groups[SOUND_GROUP_MASTER].fVolume = fMasterVolume;
    // Set before the parts are built, because Shutdown returns at once when this is false and a
    // failed Init relies on it to tear down what was made.
    m_bInit = true;
    m_bPaused = false;
    UpdateVideoVolume();

    bool bOk = true;
    // Without banks there is no music channel either, and every lookup by identifier finds
    // nothing, so Play returns 0.
    if (!bSkipBanks)
    {
        // The hook keeps this raw pointer, so the output must outlive the bank set.
        ISoundOutput* pOutput = m_pOutput;
        m_pBanks = std::make_unique<CSoundBankSet>([pOutput](const char* pszPath)
                                                   { pOutput->PreloadSample(pszPath); });
        bOk = m_pBanks->Init(iLanguage);
        if (bOk)
        {
            m_pMusic = std::make_unique<CMusicChannel>();
            bOk = m_pMusic->Init(this);
        }
    }
    if (bOk)
    {
        m_pAmbience = std::make_unique<CAmbienceManager>();
        bOk = m_pAmbience->Init(this);
    }
    m_uNextHandle = 1;
    if (!bOk)
        Shutdown();
    return bOk;
}

void CSoundManager::Shutdown()
{
    if (!m_bInit)
        return;
    // Voices go first because they point at definitions owned by the bank set, which is destroyed
    // last. The ambience is closed while the music channel and the banks still exist.
    StopAll();
    if (m_pAmbience)
        m_pAmbience->Close();
    m_pAmbience.reset();
    m_pMusic.reset();
    m_pBanks.reset();
    m_bInit = false;
}

// A non-zero handle means that the voice exists, not that it got a buffer. A one-shot must be
// started before the next tick, which frees one-shots that are not playing.
uint32_t CSoundManager::AllocateVoice(const StrHandle& hId, const TVector3* pPosition, float fVolumeScale)
{
    SSoundDef* pDef = m_pBanks ? m_pBanks->Find(hId) : nullptr;
    if (pDef == nullptr)
        return 0;
    SVoice voice;
    voice.uHandle = m_uNextHandle++;
    // After handle 4294967295 the counter wraps to 0, so counting resumes at 1.
    if (m_uNextHandle == 0)
        m_uNextHandle = 1; // 0 means no voice
    voice.pDef = pDef;
    if (pPosition != nullptr)
        voice.position = *pPosition;
    voice.fVolumeScale = fVolumeScale;
    // The size before the push is the slot the new voice is about to take.
    m_Index[voice.uHandle] = m_vVoices.size();
    m_vVoices.push_back(voice);
    StartVoiceBuffer(voice.uHandle, true);
    return voice.uHandle;
}

void CSoundManager::StartVoice(uint32_t uHandle)
{
    SVoice* pVoice = Lookup(uHandle);
    // A voice that got no buffer is left alone; if it loops, UpdateVoices plays it once it wins
    // one.
    if (pVoice != nullptr && pVoice->pSound != nullptr)
        PlayVoiceSound(*pVoice);
}

uint32_t CSoundManager::Play(const StrHandle& hId, const TVector3* pPosition, float fVolumeScale)
{
    const uint32_t uHandle = AllocateVoice(hId, pPosition, fVolumeScale);
    if (uHandle != 0)
        StartVoice(uHandle);
    return uHandle;
}

void CSoundManager::PlayVoiceSound(SVoice& voice)
{
    voice.pSound->Play(voice.pDef->Has(SOUND_DEF_LOOP),
                       voice.pDef->Has(SOUND_DEF_PREVENT_FLANGER) ? SOUND_START_RANDOM : SOUND_START_CURRENT);
}

void CSoundManager::ReleaseVoiceSound(SVoice& voice)
{
    if (voice.pSound != nullptr)
        m_pOutput->ReleaseSound(voice.pSound);
    // A null sound marks the voice as holding no buffer. The voice itself stays in the list, which
    // lets a loop compete again later.
    voice.pSound = nullptr;
}

// The pointer leads into m_vVoices, so it is good only until a voice is added or freed.
SVoice* CSoundManager::Lookup(uint32_t uHandle)
{
    const auto it = m_Index.find(uHandle);
    return it == m_Index.end() ? nullptr : &m_vVoices[it->second];
}

const SVoice* CSoundManager::FindVoice(uint32_t uHandle) const
{
    const auto it = m_Index.find(uHandle);
    return it == m_Index.end() ? nullptr : &m_vVoices[it->second];
}

uint32_t CSoundManager::GroupOf(const SSoundDef& def) const
{
    // Types and groups are numbered differently, as group 0 is the master: SOUND_TYPE_MUSIC is 0
    // but its group is 1, and SOUND_TYPE_EFFECT is 3 but its group is 4.
    switch (def.uType)
    {
    case SOUND_TYPE_MUSIC:
        return SOUND_GROUP_MUSIC;
    case SOUND_TYPE_INTERFACE:
        return SOUND_GROUP_INTERFACE;
    case SOUND_TYPE_ACK:
        return SOUND_GROUP_ACK;
    case SOUND_TYPE_EFFECT:
        return SOUND_GROUP_EFFECT;
    case SOUND_TYPE_VOICE:
        return SOUND_GROUP_VOICE;
    default:
        return SOUND_GROUP_MASTER;
    }
}

bool CSoundManager::GroupsOn(const SSoundDef& def) const
{
    return m_Groups[SOUND_GROUP_MASTER].bEnabled && m_Groups[GroupOf(def)].bEnabled;
}

void CSoundManager::UpdateVoice3D(SVoice& voice) const
{
    const SSoundDef& def = *voice.pDef;
    const float g = m_Groups[GroupOf(def)].fVolume;
    const float m = m_Groups[SOUND_GROUP_MASTER].fVolume;
    // Sounds without the 3D flag ignore both position and listener. With a group at 0.5, a master
    // at 0.8 and the rest at 1 the volume is 0.4.
    if (!def.Has(SOUND_DEF_3D))
    {
        voice.fVolume = g * m * (def.fVolume * voice.fVolumeScale);
        voice.fPan = 0.0f;
        return;
    }
    const float dx = voice.position.x - m_hearing.x;
    const float dy = voice.position.y - m_hearing.y;
    const float dz = voice.position.z - m_hearing.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float range = std::max(def.fRadioMax - def.fRadioMin, kMinRange);
    const float over = std::max(d - def.fRadioMin, 0.0f);
    // Full volume up to fRadioMin, then a straight fall to silence at fRadioMax. With 5000 and
    // 20000, a distance of 8000 gives a range of 15000, an excess of 3000 and a fade of 0.8. When
    // both radii are equal the fade is 1 inside and 0 outside.
    const float fade = (range - std::min(range, over)) / range;
    voice.fVolume = std::clamp(g * m * (voice.fVolumeScale * (def.fVolume * fade)), 0.0f, 1.0f);

    voice.fPan = 0.0f;
    // A voice given no position keeps x and z at 0 and so stays in the centre. Its distance fade
    // has already been applied above.
    if (voice.position.x == 0.0f && voice.position.z == 0.0f)
        return;
    // Only the horizontal part of the facing counts. Rotating the offset by this angle puts the
    // facing direction on the front axis, so a source straight ahead has a side of 0.
    const float a = -std::atan2(m_facing.x, m_facing.z);
    const float lx = voice.position.x - m_listener.x;
    const float lz = voice.position.z - m_listener.z;
    const float side = std::sin(a) * lz + std::cos(a) * lx;
    const float front = std::cos(a) * lz - std::sin(a) * lx;
    const float length = std::sqrt(side * side + front * front);
    // A source at the listener's own ground position has no direction: it stays in the centre.
    if (!(length > 0.0f))
        return;
    const float s = side / length;
    // Cubing keeps the sign but pulls sources near the middle towards the centre. Facing along z,
    // an offset of 3 in x and 4 in z gives 3 / 5 = 0.6 and a pan of 0.216.
    voice.fPan = std::clamp(s * s * s, -1.0f, 1.0f);
}

// Only decides and changes nothing; StartVoiceBuffer carries the decision out. The asking voice
// holds no sound yet, so it is not counted among the others.
CSoundManager::SStartDecision CSoundManager::CanStartVoice(const SVoice& voice) const
{
    uint32_t uActive = 0;
    uint32_t uSame = 0;
    const SVoice* pQuietest = nullptr;
    const SVoice* pQuietestSame = nullptr;
    for (const SVoice& other : m_vVoices)
    {
        if (other.pSound == nullptr)
            continue;
        ++uActive;
        // Music takes up a buffer in the total but is never offered as the one to give way, and it
        // does not count towards polyphony.
        if (other.pDef->uType == SOUND_TYPE_MUSIC)
            continue;
        // With equal volumes the voice later in the list is chosen.
        if (pQuietest == nullptr || other.fVolume <= pQuietest->fVolume)
            pQuietest = &other;
        if (other.pDef == voice.pDef)
        {
            ++uSame;
            if (pQuietestSame == nullptr || other.fVolume <= pQuietestSame->fVolume)
                pQuietestSame = &other;
        }
    }
    SStartDecision decision;
    if (uSame < voice.pDef->uPolyphony)
    {
        // Below the polyphony limit, only a full set of buffers forces an exchange, and the
        // newcomer must be strictly louder. If the quietest holds 0.3, a voice at 0.5 takes its
        // buffer and one at 0.3 is refused.
        if (uActive < kMaxSoundBuffers)
            decision.bAllowed = true;
        else if (pQuietest != nullptr && voice.fVolume > pQuietest->fVolume)
        {
            decision.bAllowed = true;
            decision.uGiveUp = pQuietest->uHandle;
        }
        return decision;
    }
    // At the limit the exchange stays within the same definition. With four copies allowed and the
    // quietest at 0.4, a fifth at 0.4 is refused and one at 0.6 replaces it, unless the definition
    // says to ignore further starts.
    if (pQuietestSame != nullptr && !(voice.fVolume > pQuietestSame->fVolume))
        return decision;
    if (voice.pDef->Has(SOUND_DEF_IGNORE_IF_MAX_POLYPHONY))
        return decision;
    decision.bAllowed = true;
    if (pQuietestSame != nullptr)
    {
        decision.uGiveUp = pQuietestSame->uHandle;
        // A one-shot that loses its buffer is finished and is freed. A loop only falls silent and
        // may win a buffer back in a later tick.
        decision.bRemove = !pQuietestSame->pDef->Has(SOUND_DEF_LOOP);
    }
    return decision;
}

void CSoundManager::StartVoiceBuffer(uint32_t uHandle, bool bUpdate3D)
{
    SVoice* pVoice = Lookup(uHandle);
    if (pVoice == nullptr)
        return;
    SSoundDef& def = *pVoice->pDef;
    if (def.vFiles.empty())
        return;
    const StrHandle hPath = def.vFiles[def.uRotation];
    // The rotation belongs to the definition and is shared by all its voices: three files play as
    // 0, 1, 2, 0. It advances before the checks below, so an attempt that ends without a buffer
    // also uses up a turn.
    def.uRotation = (def.uRotation + 1) % static_cast<uint32_t>(def.vFiles.size());

    if (!GroupsOn(def))
        return;
    // UpdateVoices passes false because it has computed this volume and pan in the same tick; a
    // new voice still has a volume of 0 and needs them here.
    if (bUpdate3D)
        UpdateVoice3D(*pVoice);
    if (!(pVoice->fVolume > 0.0f))
        return;
    const SStartDecision decision = CanStartVoice(*pVoice);
    if (decision.uGiveUp != 0 && decision.bAllowed)
    {
        // Released before the new sound is created, so that the number of buffers does not go over
        // the limit.
        if (SVoice* pOther = Lookup(decision.uGiveUp))
            ReleaseVoiceSound(*pOther);
    }
    if (decision.bAllowed)
    {
        ISound* pSound = m_pOutput->CreateSound(hPath.Text(), def.Has(SOUND_DEF_STREAMING));
        if (pSound != nullptr)
        {
            pVoice->pSound = pSound;
            pSound->SetVolume(pVoice->fVolume);
            pSound->SetPan(pVoice->fPan);
            const int r1 = platform::CrtRandSonido();
            const int r2 = platform::CrtRandSonido();
            // Shifts the playback rate by a random share of fTranspose, up or down according to
            // the second draw. With 0.05 and r1 at 16384 the amount is about 0.025, giving 1.025
            // or 0.975. Both numbers are drawn even when fTranspose is 0.
            const float fAmount = static_cast<float>(r1) * def.fTranspose / 32767.0f;
            pSound->SetFrequency(r2 < 0x3fff ? 1.0f + fAmount : 1.0f - fAmount);
        }
        // This has to stay last. FreeVoice moves the final voice of the list into the gap, and
        // that may be the one pVoice points at.
        if (decision.bRemove)
            FreeVoice(decision.uGiveUp);
    }
}

// Removes in constant time from the list by moving the last voice into the gap, so the order of
// voices is not kept. With handles 5, 6 and 7, freeing 5 puts 7 in slot 0 and m_Index[7] becomes
// 0.
void CSoundManager::FreeVoice(uint32_t uHandle)
{
    const auto it = m_Index.find(uHandle);
    if (it == m_Index.end())
        return;
    // Copied out because the iterator is no longer valid after the erase. The sound is released
    // before its slot is overwritten, or its pointer would be lost.
    const size_t i = it->second;
    ReleaseVoiceSound(m_vVoices[i]);
    m_Index.erase(it);
    if (i + 1 != m_vVoices.size())
    {
        m_vVoices[i] = m_vVoices.back();
        m_Index[m_vVoices[i].uHandle] = i;
    }
    m_vVoices.pop_back();
}

void CSoundManager::StopSound(uint32_t uHandle)
{
    FreeVoice(uHandle);
}

void CSoundManager::StopAll()
{
    for (SVoice& voice : m_vVoices)
        ReleaseVoiceSound(voice);
    m_vVoices.clear();
    m_Index.clear();
}

// Works in two passes. The first settles every voice and ranks those playing and waiting; the
// second deals out buffers, once all volumes are up to date.
void CSoundManager::UpdateVoices()
{
    enum EAction
    {
        ACTION_KEEP,
        ACTION_DEAD,
        ACTION_RELEASE,
        ACTION_WANT,
        ACTION_PAUSE,
        ACTION_STOP_MUSIC,
    };
    // Both lists stay sorted as they grow: playing by ascending volume, a voice going before the first of
    // equal or greater volume; waiting by descending volume, a voice going before the first quieter one.
    using SRanked = SRankedVoice;
    std::vector<SRanked>& playing = m_vPlaying;
    std::vector<SRanked>& waiting = m_vWaiting;
    playing.clear();
    waiting.clear();
    uint32_t uBuffers = 0;
    const bool bMasterOn = m_Groups[SOUND_GROUP_MASTER].bEnabled;

    // The index advances at the end of the body only, as freeing a voice fills its slot with
    // another one that still has to be visited.
    for (size_t i = 0; i < m_vVoices.size();)
    {
        SVoice& voice = m_vVoices[i];
        const SSoundDef& def = *voice.pDef;
        const bool bLoop = def.Has(SOUND_DEF_LOOP);
        EAction action = ACTION_KEEP;
        // A one-shot ends when it has no sound, has stopped or failed, or the master is off. Loops
        // are exempt and stay until they are stopped by handle.
        if (!bLoop && (voice.pSound == nullptr || !voice.pSound->IsPlaying() || voice.pSound->HasFailed() ||
                       !bMasterOn))
        {
            action = ACTION_DEAD;
        }
        else
        {
            UpdateVoice3D(voice);
            // An inaudible loop gives up its buffer for others, but looping music keeps its buffer
            // and is only stopped.
            if (!(voice.fVolume > 0.0f) || !GroupsOn(def))
            {
                if (!bLoop)
                    action = ACTION_DEAD;
                else if (def.uType == SOUND_TYPE_MUSIC)
                    action = ACTION_STOP_MUSIC;
                else
                    action = ACTION_RELEASE;
            }
            else if (voice.pSound != nullptr)
            {
                voice.pSound->SetVolume(voice.fVolume);
                voice.pSound->SetPan(voice.fPan);
                // A loop that is found silent is started again, for example music whose group has
                // been turned back on.
                if (!m_bPaused && !voice.pSound->IsPlaying())
                    voice.pSound->Play(bLoop, SOUND_START_BEGINNING);
            }
            else
            {
                action = ACTION_WANT;
            }
        }
        // While paused, such a voice is neither ranked nor waiting, so it cannot lose its buffer
        // to a louder one or claim a new one. Voices without the PAUSE flag carry on as usual.
        if (m_bPaused && def.Has(SOUND_DEF_PAUSE) && action != ACTION_DEAD)
            action = ACTION_PAUSE;

        switch (action)
        {
        case ACTION_DEAD:
            FreeVoice(voice.uHandle);
            continue; // the voice moved into this place is next
        case ACTION_KEEP:
            // Music is left out of the ranking, so the second pass never takes its buffer.
            if (voice.pSound != nullptr && def.uType != SOUND_TYPE_MUSIC)
            {
                const auto at =
                    std::partition_point(playing.begin(), playing.end(),
                                         [&](const SRanked& r) { return r.fVolume < voice.fVolume; });
                playing.insert(at, {voice.uHandle, voice.fVolume});
            }
            break;
        case ACTION_RELEASE:
            ReleaseVoiceSound(voice);
            break;
        case ACTION_WANT:
        {
            const auto at = std::partition_point(
                waiting.begin(), waiting.end(), [&](const SRanked& r) { return r.fVolume >= voice.fVolume; });
            waiting.insert(at, {voice.uHandle, voice.fVolume});
            break;
        }
        case ACTION_PAUSE:
        case ACTION_STOP_MUSIC:
            if (voice.pSound != nullptr && voice.pSound->IsPlaying())
                voice.pSound->Stop(true);
            break;
        }
        // Counts every buffer held, including those of music and of paused voices that are missing
        // from the playing list.
        if (voice.pSound != nullptr)
            ++uBuffers;
        ++i;
    }

    size_t uFront = 0; // playing voices before it have given up their buffers
    for (const SRanked& ranked : waiting)
    {
        const uint32_t uWaiting = ranked.uHandle;
        const SVoice* pWaiting = FindVoice(uWaiting);
        if (pWaiting == nullptr || pWaiting->pSound != nullptr)
            continue;
        if (uBuffers >= kMaxSoundBuffers)
        {
            // Entries at the front may have lost their sound during this pass, when
            // StartVoiceBuffer took it for another voice of the same definition. They have nothing
            // left to give and are skipped.
            while (uFront < playing.size())
            {
                const SVoice* pFront = FindVoice(playing[uFront].uHandle);
                if (pFront != nullptr && pFront->pSound != nullptr)
                    break;
                ++uFront;
            }
            if (uFront == playing.size())
                break;
            SVoice* pQuietest = Lookup(playing[uFront].uHandle);
            // The front is the quietest candidate and later waiting voices are no louder than this
            // one, so once it fails to beat the front none of the rest can. Equal volumes do not
            // swap, which keeps buffers from changing hands every tick.
            if (pQuietest == nullptr || !(pQuietest->fVolume < pWaiting->fVolume))
                break;
            ReleaseVoiceSound(*pQuietest);
            ++uFront;
            --uBuffers;
        }
        StartVoiceBuffer(uWaiting, false);
        SVoice* pStarted = Lookup(uWaiting);
        // The start can still be refused by the polyphony rule or by the output, so the sound is
        // checked before it is played and counted.
        if (pStarted != nullptr && pStarted->pSound != nullptr)
        {
            PlayVoiceSound(*pStarted);
            ++uBuffers;
        }
    }
}

void CSoundManager::Tick()
{
    // Voices are settled first, so the music channel sees which of them are still alive.
    UpdateVoices();
    if (m_pMusic)
        m_pMusic->Tick();
}

void CSoundManager::SetVoiceVolume(uint32_t uHandle, float fScale)
{
    if (SVoice* pVoice = Lookup(uHandle))
        pVoice->fVolumeScale = fScale;
}

void CSoundManager::SetVoicePosition(uint32_t uHandle, const TVector3& position)
{
    if (SVoice* pVoice = Lookup(uHandle))
        pVoice->position = position;
}

bool CSoundManager::IsVoiceAlive(uint32_t uHandle) const
{
    return FindVoice(uHandle) != nullptr;
}

uint32_t CSoundManager::GetSoundDurationMs(const StrHandle& hId) const
{
    const SSoundDef* pDef = m_pBanks ? m_pBanks->Find(hId) : nullptr;
    if (pDef == nullptr || pDef->vFiles.empty())
        return 0;
    // Measures the first file only, whichever one the rotation would play next.
    return m_pOutput->DurationMs(pDef->vFiles.front().Text());
}

uint32_t CSoundManager::BufferCount() const
{
    return static_cast<uint32_t>(std::count_if(
        m_vVoices.begin(), m_vVoices.end(), [](const SVoice& v) { return v.pSound != nullptr; }));
}

void CSoundManager::SetListener(const TVector3& position, const TVector3& hearingPoint)
{
    // The two points serve different ends: pan is measured from the listener, distance fade from
    // the hearing point.
    m_listener = position;
    m_hearing = hearingPoint;
}

void CSoundManager::SetListenerFacing(const TVector3& direction)
{
    m_facing = direction;
}

void CSoundManager::SetGroupVolume(uint32_t uGroup, int32_t iPercent)
{
    if (uGroup >= kSoundGroupCount)
        return;
    m_Groups[uGroup].fVolume = static_cast<float>(iPercent) * 0.01f;
    // The video volume depends on these two groups alone, so changes to the others need no update.
    if (uGroup == SOUND_GROUP_MASTER || uGroup == SOUND_GROUP_EFFECT)
        UpdateVideoVolume();
}

uint32_t CSoundManager::GetGroupVolume(uint32_t uGroup) const
{
    if (uGroup >= kSoundGroupCount)
        return 0;
    // Rounded, not truncated: 30 % is stored as 0.29999998, and a truncated 29 written back by the options
    // screen would lose a percent on every save.
    return static_cast<uint32_t>(std::lround(std::max(m_Groups[uGroup].fVolume * 100.0f, 0.0f)));
}

void CSoundManager::SetGroupEnabled(uint32_t uGroup, bool bEnabled)
{
    if (uGroup >= kSoundGroupCount)
        return;
    m_Groups[uGroup].bEnabled = bEnabled;
    if (uGroup == SOUND_GROUP_MASTER || uGroup == SOUND_GROUP_EFFECT)
        UpdateVideoVolume();
}

bool CSoundManager::IsGroupEnabled(uint32_t uGroup) const
{
    return uGroup < kSoundGroupCount && m_Groups[uGroup].bEnabled;
}

void CSoundManager::UpdateVideoVolume()
{
    const SGroup& master = m_Groups[SOUND_GROUP_MASTER];
    const SGroup& effect = m_Groups[SOUND_GROUP_EFFECT];
    const float fPercent =
        master.bEnabled && effect.bEnabled ? effect.fVolume * master.fVolume * 100.0f : 0.0f;
    // The product of both volumes as a whole percentage: effects at 0.5 and master at 0.8 give 40.
    // Switching off either group gives 0.
    SetVideoSoundVolume(static_cast<int32_t>(std::lround(std::clamp(fPercent, 0.0f, 100.0f))));
}

#include "platform/Safeguards.h"
