// Recording stand-ins of the services that subsystems above the shell register, writing to one journal.
#pragma once

#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"

#include <string>
#include <utility>
#include <vector>

// Fakes the services the shell calls and writes their calls as short strings into one shared
// journal, so a test can check order across services. A call goes through Note, or through Answer
// when its result can be made to fail, and lands in CJournal until Take empties it. CFakeServices
// owns the journal and one fake per service, and puts the fakes into the global plugin table for
// as long as it lives. The strings are compared literally by the tests, so rewording one breaks
// them.
class CJournal
{
public:
    void Add(std::string call) { m_calls.push_back(std::move(call)); }
    /// The calls made since the last look, then forgotten.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    std::vector<std::string> m_calls;
};

/// Records a call and answers it: true unless told to fail.
class CFake
{
public:
    // Keeps a reference, so the journal must outlive the fake.
    explicit CFake(CJournal& journal) : m_journal(journal) {}

    // Read at the time of the call, so a test can set it any time before the step that should
    // fail.
    bool m_bFails = false;

protected:
    void Note(std::string call) { m_journal.Add(std::move(call)); }
    // Notes the call before answering, so a step that fails still appears in the journal.
    bool Answer(std::string call)
    {
        Note(std::move(call));
        return !m_bFails;
    }

private:
    CJournal& m_journal;
};

class CFakeRenderer final : public CFake, public IRendererService
{
public:
    using CFake::CFake;

    // Separate from m_bFails, so a renderer that started well can still refuse a scene.
    bool m_bBeginScene = true;
    // The request of the latest Start, copied so that a test can read it afterwards.
    SRendererRequest m_request;

    // Stores the request before answering, so it can be read even when the start is made to fail.
    bool Start(uint32_t, platform::HWND, const SRendererRequest& request) override
    {
        m_request = request;
        return Answer("renderer start");
    }
    void Shutdown() override { Note("renderer shutdown"); }
    void AddTextureFolder(const char* pszFolder) override
    {
        Note(std::string("texture folder ") + pszFolder);
    }
    void ClearDebug() override { Note("ClearDebug"); }
    void ClearQueuedTexts() override { Note("ClearQueuedTexts"); }
    // The on or off value is left out of the entry, so tests see only that the call was made.
    void SetDebugRecording(bool) override { Note("SetDebugRecording"); }
    void ClearParticleList() override { Note("ClearParticleList"); }
    void MakeDrawListsCurrent() override { Note("MakeDrawListsCurrent"); }
    void PrepareWorld() override { Note("PrepareWorld"); }
    void FlushDrawLists() override { Note("FlushDrawLists"); }
    void RunPreparedVideos() override { Note("RunPreparedVideos"); }
    bool BeginScene() override
    {
        Note("BeginScene");
        return m_bBeginScene;
    }
    void DrawWorldOpaque() override { Note("DrawWorldOpaque"); }
    void DrawListsOpaque() override { Note("DrawListsOpaque"); }
    // The group number is part of the entry, which tells the two queue passes of a frame apart.
    void DrawQueue(uint32_t uGroup) override { Note("DrawQueue " + std::to_string(uGroup)); }
    void DrawTerrainDecals() override { Note("DrawTerrainDecals"); }
    void DrawBatches() override { Note("DrawBatches"); }
    void DrawListsBlended() override { Note("DrawListsBlended"); }
    void DrawParticles() override { Note("DrawParticles"); }
    void DrawOcclusion() override { Note("DrawOcclusion"); }
    void DrawWorldBlended() override { Note("DrawWorldBlended"); }
    void DrawDebug() override { Note("DrawDebug"); }
    void DrawQueuedTexts() override { Note("DrawQueuedTexts"); }
    void EndScene() override { Note("EndScene"); }
    void Present() override { Note("Present"); }
};

/// m_bFails makes the real device fail; the silent one always opens.
class CFakeAudio final : public CFake, public IAudioService
{
public:
    using CFake::CFake;

    // Stays at -1 until the sound manager starts, so a real volume of 0 is not mistaken for no
    // start.
    float m_fVolume = -1.0f;

    void EnumerateDevices() override { Note("sound enumerate"); }
    // The null device has an entry of its own and ignores m_bFails. A test can so watch the real
    // device fail and the silent one open after it, in that order.
    bool OpenDevice(const SSoundDeviceRequest& request) override
    {
        if (request.uKind == kSoundDeviceNull)
        {
            Note("sound device open silent");
            return true;
        }
        return Answer("sound device open");
    }
    void CloseDevice() override { Note("sound device close"); }
    // Succeeds even with m_bFails set, which stands for the device alone; only the volume is kept
    // from the arguments.
    bool StartSoundManager(int32_t, bool, bool, float fVolume, bool) override
    {
        m_fVolume = fVolume;
        Note("sound manager start");
        return true;
    }
    void ShutdownSoundManager() override { Note("sound manager shutdown"); }
    void TickSoundManager() override { Note("TickSoundManager"); }
};

class CFakeNetwork final : public CFake, public INetworkService
{
public:
    using CFake::CFake;

    // What IsLockstepActive answers; the test sets it, and no call on this fake changes it.
    bool m_bLockstepActive = false;

    // The port goes into the entry, so a changed port shows up as a changed string.
    bool InitPeer(const SAppGuid&, int32_t iPort) override
    {
        return Answer("peer init " + std::to_string(iPort));
    }
    void ConfigureLockstep(uint32_t uLogicFps, int32_t, int32_t) override
    {
        Note("lockstep configure " + std::to_string(uLogicFps));
    }
    void DispatchMessages() override { Note("DispatchMessages"); }
    void UpdateLockstep() override { Note("UpdateLockstep"); }
    // A query, left out of the journal so that the number of times it is asked does not matter to
    // the tests.
    bool IsLockstepActive() override { return m_bLockstepActive; }
    void OnLogicTick() override { Note("OnLogicTick"); }
    void DestroyLockstep() override { Note("lockstep destroy"); }
    void DestroyPeer() override { Note("peer destroy"); }
};

class CFakeSceneManager final : public CFake, public ISceneManagerService
{
public:
    using CFake::CFake;

    bool Init() override { return Answer("scene manager init"); }
    void Shutdown() override { Note("scene manager shutdown"); }
    void UpdateFrame() override { Note("UpdateFrame"); }
    // The state is part of the entry, so a test can count the off calls alone.
    void SetEffectsAnimated(bool bOn) override
    {
        Note(bOn ? "SetEffectsAnimated on" : "SetEffectsAnimated off");
    }
    void DrawTrails() override { Note("DrawTrails"); }
    void DrawViewCones() override { Note("DrawViewCones"); }
};

class CFakeEffects final : public CFake, public IEffectsService
{
public:
    using CFake::CFake;

    bool LoadEffectTable() override { return Answer("effects load"); }
    void FreeEffectTable() override { Note("effects free"); }
};

class CFakeEnvironment final : public CFake, public IEnvironmentService
{
public:
    using CFake::CFake;

    bool InitEnvironment() override { return Answer("environment init"); }
    bool InitRenderWorld() override { return Answer("render world init"); }
    void ShutdownRenderWorld() override { Note("render world shutdown"); }
    void Shutdown() override { Note("environment shutdown"); }
    void DrawBackgroundClear() override { Note("DrawBackgroundClear"); }
    void UpdateSkyCamera() override { Note("UpdateSkyCamera"); }
    void DrawSkyDome() override { Note("DrawSkyDome"); }
    void DrawWeather() override { Note("DrawWeather"); }
};

class CFakeInput final : public CFake, public IInputService
{
public:
    using CFake::CFake;

    bool Init() override { return Answer("input init"); }
    void Shutdown() override { Note("input shutdown"); }
};

class CFakeFont final : public CFake, public IFontService
{
public:
    using CFake::CFake;

    // Includes the file name, so the entry also proves which font was asked for.
    bool LoadDefaultFont(const char* pszFile) override { return Answer(std::string("font load ") + pszFile); }
    void ReleaseDefaultFont() override { Note("font release"); }
};

/// Nothing stored unless m_bStored is set.
class CFakeVideoOptions final : public CFake, public IVideoOptionsService
{
public:
    using CFake::CFake;

    // Decides both the result of ReadStored and whether m_stored is handed out; m_bFails has no
    // effect here.
    bool m_bStored = false;
    SStoredVideoMode m_stored;

    // Leaves *pMode untouched when nothing is stored, so the caller's own values stand.
    bool ReadStored(SStoredVideoMode* pMode) override
    {
        Note("video options read");
        if (m_bStored)
            *pMode = m_stored;
        return m_bStored;
    }
    void Release() override { Note("video options release"); }
};

class CFakeUIStyleTables final : public CFake, public IUIStyleTables
{
public:
    using CFake::CFake;

    // Real state rather than a fixed answer: SetReady raises it and Clear drops it, so IsReady
    // follows the calls made.
    bool m_bReady = false;

    void SetReady() override
    {
        m_bReady = true;
        Note("style tables ready");
    }
    bool IsReady() override { return m_bReady; }
    void Clear() override
    {
        m_bReady = false;
        Note("style tables clear");
    }
};

// Neither call returns a result, so m_bFails changes nothing for this fake.
class CFakeArchive final : public CFake, public IArchiveContext
{
public:
    using CFake::CFake;

    void Set() override { Note("archive set"); }
    void Clear() override { Note("archive clear"); }
};

/// Every service, registered while it lives.
class CFakeServices
{
public:
    // Stores plain addresses of the members below in the global table. Two of these objects alive
    // at once would overwrite each other's entries, and the first to go would reset the table for
    // both.
    CFakeServices()
    {
        SPlugins& plugins = Plugins();
        plugins.pRenderer = &m_renderer;
        plugins.pAudio = &m_audio;
        plugins.pNetwork = &m_network;
        plugins.pSceneManager = &m_scene;
        plugins.pEffects = &m_effects;
        plugins.pEnvironment = &m_environment;
        plugins.pInput = &m_input;
        plugins.pFont = &m_font;
        plugins.pVideoOptions = &m_video;
        plugins.pUIStyleTables = &m_styles;
        plugins.pArchive = &m_archive;
    }
    // The destructor's body runs before the members are destroyed, so the table is reset while its
    // pointers are still good.
    ~CFakeServices() { ResetPlugins(); }
    // A copy would not be the object the plugin table points into, and its destructor would reset
    // the table under the first one.
    CFakeServices(const CFakeServices&) = delete;
    CFakeServices& operator=(const CFakeServices&) = delete;

    // Must stay the first member: the fakes below take a reference to it, and members are built in
    // this order and destroyed in reverse.
    CJournal m_journal;
    CFakeRenderer m_renderer{m_journal};
    CFakeAudio m_audio{m_journal};
    CFakeNetwork m_network{m_journal};
    CFakeSceneManager m_scene{m_journal};
    CFakeEffects m_effects{m_journal};
    CFakeEnvironment m_environment{m_journal};
    CFakeInput m_input{m_journal};
    CFakeFont m_font{m_journal};
    CFakeVideoOptions m_video{m_journal};
    CFakeUIStyleTables m_styles{m_journal};
    CFakeArchive m_archive{m_journal};
};
