// The weather manager: reads a map's "Clima.sb" and runs its endless cycle of clear weather, rain and sand,
// drawn at random and faded in and out, with the decorative "FAUNA" models the file places.
#include "graphics/weather/GestorClima.h"

#include "core/files/PackName.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/weather/EstadosClima.h"
#include "graphics/weather/WeatherDefs.h"
#include "graphics/weather/WeatherEntries.h"
#include "platform/CrtRand.h"
#include "platform/Log.h"

#include <cmath>
#include <cstring>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Loads a map's weather entries and steps them through a repeating cycle of phases. Init and
// Reload create the handlers, read the file into a list whose first entry is clear weather, and
// join the update registry if weather is loaded and enabled. Update gathers frame time and lets
// PhaseStep run once a tick is full; PhaseStep hands the current entry to the handler of its kind
// and stores the phase that comes back. The entries belong to the manager and handlers merely
// point at them, so both are cleared together.
FRainRendererFactory g_pfnRainFactory = nullptr;
FSandRendererFactory g_pfnSandFactory = nullptr;
} // namespace

CGestorClima::CGestorClima() = default;

CGestorClima::~CGestorClima()
{
    Shutdown();
}

// Null selects the built-in renderers. A factory is consulted when the first rain or sand entry is
// read and the renderer is then kept, so set the factories before Init.
void CGestorClima::SetRendererFactories(FRainRendererFactory pfnRain, FSandRendererFactory pfnSand)
{
    g_pfnRainFactory = pfnRain;
    g_pfnSandFactory = pfnSand;
}

bool CGestorClima::Init(const std::string& mapFolder, IGroundSource* pGround, IOceanSurface* pOcean)
{
    // Only a successful load blocks another Init; after a failed one, or after Shutdown, it may be
    // called again.
    if (m_bLoaded)
        return false;
    m_Folder = mapFolder;
    m_pGround = pGround;
    m_pOcean = pOcean;
    return Reload();
}

void CGestorClima::SetRegistered(bool bOn)
{
    if (bOn)
        UpdateRegistryAdd(this);
    else
        UpdateRegistryRemove(this);
}

bool CGestorClima::Reload()
{
    if (!m_aHandlers[kWeatherClear])
        m_aHandlers[kWeatherClear] = std::make_unique<CEstadoDespejado>(this);
    if (!m_aHandlers[kWeatherRain])
        m_aHandlers[kWeatherRain] = std::make_unique<CEstadoLluvia>(this);
    if (!m_aHandlers[kWeatherSand])
        m_aHandlers[kWeatherSand] = std::make_unique<CEstadoArena>(this);
    // The folder is joined without a separator, so it must bring its own: "maps/a/" works,
    // "maps/a" would give "maps/aClima.sb".
    m_FilePath = m_Folder + "Clima.sb";
    m_bLoaded = Load();
    // A map without weather leaves the player's switch as it was, so that the next map's weather shows.
    SetRegistered(m_bLoaded && m_bEnabled);
    return m_bLoaded;
}

// The textures are released while the entries still exist. The handlers hold raw pointers to the
// entries, so these are cleared as well and do not dangle.
void CGestorClima::ReleaseEntries()
{
    for (auto& pEntry : m_vEntries)
        ReleaseEntryTextures(*pEntry);
    m_vEntries.clear();
    for (auto& pHandler : m_aHandlers)
        if (pHandler)
            pHandler->SetEntry(nullptr);
}

// Entry 0 is the clear weather from here on. PickEntry falls back to it and Load writes its
// duration without checking the list, so it has to be added first.
void CGestorClima::ResetEntries()
{
    ReleaseEntries();
    auto pClear = std::make_unique<TDefClima>();
    pClear->m_iKind = kWeatherClear;
    pClear->m_bSound = false;
    pClear->m_Sound.clear();
    pClear->m_fDuration = kDefaultClearMs;
    m_vEntries.push_back(std::move(pClear));
    m_iCurrent = 0;
    m_iNext = 0;
    m_iPhase = kFaseSwitch;
}

void CGestorClima::AddRainEntry(const CSBNode& block)
{
    // One renderer serves all rain entries and survives a reload; a map without rain does not
    // create one here.
    if (!m_pRain)
        m_pRain = g_pfnRainFactory != nullptr ? g_pfnRainFactory(m_pGround, m_pOcean)
                                              : CreateRainRenderer(m_pGround, m_pOcean);
    auto pEntry = std::make_unique<TDefLluvia>();
    ReadRainEntry(block, *pEntry);
    m_vEntries.push_back(std::move(pEntry));
}

void CGestorClima::AddSandEntry(const CSBNode& block)
{
    if (!m_pSand)
        m_pSand = g_pfnSandFactory != nullptr ? g_pfnSandFactory(m_pGround) : CreateSandRenderer(m_pGround);
    auto pEntry = std::make_unique<TDefArena>();
    ReadSandEntry(block, *pEntry);
    m_vEntries.push_back(std::move(pEntry));
}

// Starts from the lone clear entry, so a failed load still leaves a valid list behind.
bool CGestorClima::Load()
{
    ResetEntries();
    if (m_FilePath.empty())
        return false;
    CSBNode root;
    if (!root.LoadFile(StrHandle(m_FilePath.c_str())))
    {
        platform::LogLine("weather: no weather file " + m_FilePath);
        return false;
    }
    // The models are placed before the weather block is checked, so a file without CLIMA still
    // gets its fauna.
    ReadFauna(root);
    const CSBNode clima = root.GetChild("CLIMA");
    if (!IsWeatherBlock(clima))
    {
        platform::LogLine("weather: no CLIMA block in " + m_FilePath);
        return false;
    }
    // Version 1 has a single RAIN block, version 2 a list of typed blocks. Other numbers add no
    // entries, and the load still succeeds with clear weather alone.
    const int32_t iVersion = ReadWeatherInt(root.GetChild("VERSION"), 1);
    if (iVersion == 1)
    {
        const CSBNode rain = clima.GetChild("RAIN");
        if (IsWeatherBlock(rain))
            AddRainEntry(rain);
    }
    else if (iVersion == 2)
    {
        for (uint32_t i = 0, n = clima.GetCount(); i < n; ++i)
        {
            const CSBNode block = clima.GetChildAt(i);
            const CSBNode type = block.GetChild("TYPE");
            if (!IsWeatherText(type))
                continue;
            const char* pszType = type.GetText("");
            // Clear weather adds no entry but changes the duration of entry 0. The file gives
            // seconds: 5 becomes 5000 milliseconds.
            if (std::strcmp(pszType, "DESPEJADO") == 0)
                m_vEntries[0]->m_fDuration =
                    ReadWeatherFloat(block.GetChild("DURAC"), kDefaultClearMs * 0.001f) * 1000.0f;
            else if (std::strcmp(pszType, "RAIN") == 0)
                AddRainEntry(block);
            else if (std::strcmp(pszType, "SAND") == 0)
                AddSandEntry(block);
        }
        // The number counts entries, not file blocks: for RAIN, DESPEJADO, SAND the rain is 1 and
        // the sand 2. It goes into m_iNext because the first switch phase copies that to
        // m_iCurrent; a number out of range becomes 0.
        const int32_t iFirst = ReadWeatherInt(root.GetChild("INICIAL"), 0);
        m_iNext = iFirst >= 0 && static_cast<size_t>(iFirst) < m_vEntries.size() ? iFirst : 0;
    }
    return true;
}

// With the scene gone the pointers are just forgotten, as there is nothing left to give them back
// to.
void CGestorClima::ReleaseFauna()
{
    CGrxScene* pScene = GetScene();
    for (CGrxObject* pObject : m_vFauna)
        if (pScene != nullptr)
            pScene->ReleaseObject(pObject);
    m_vFauna.clear();
}

void CGestorClima::ReadFauna(const CSBNode& root)
{
    ReleaseFauna();
    const CSBNode fauna = root.GetChild("FAUNA");
    CGrxScene* pScene = GetScene();
    for (uint32_t i = 0, n = fauna.GetCount(); i < n && pScene != nullptr; ++i)
    {
        const CSBNode child = fauna.GetChildAt(i);
        const CSBNode file = child.GetChild("FILE");
        if (!IsWeatherText(file))
            continue;
        const char* pszFile = file.GetText("");
        // The name comes from the map's file, so it is tested before it reaches the model loader;
        // a refused name skips this model and the loop goes on.
        if (!IsInsideDataTree(pszFile))
        {
            platform::LogLine(std::string("weather: model name refused: ") + pszFile);
            continue;
        }
        CGrxObject* pObject = pScene->CreateObject(kGrxAnimatedModel);
        auto* pModel = dynamic_cast<CGrxAnimatedModel*>(pObject);
        // An object of another type is handed back to the scene, or it would stay there with
        // nothing in this list to release it.
        if (pModel == nullptr)
        {
            if (pObject != nullptr)
                pScene->ReleaseObject(pObject);
            continue;
        }
        pModel->Load(StrHandle(pszFile), 0);
        const CSBNode pos = child.GetChild("POS");
        pModel->SetPosition(TVector3{ReadWeatherFloat(pos.GetChildAt(0), 0.0f),
                                     ReadWeatherFloat(pos.GetChildAt(1), 0.0f),
                                     ReadWeatherFloat(pos.GetChildAt(2), 0.0f)});
        m_vFauna.push_back(pModel);
    }
}

void CGestorClima::Shutdown()
{
    ReleaseFauna();
    m_pRain.reset();
    m_pSand.reset();
    // Destroying the rain handler stops its looping sound. The handlers go before the entries they
    // point at.
    for (auto& pHandler : m_aHandlers)
        pHandler.reset();
    ReleaseEntries();
    m_bLoaded = false;
    m_fAccumulator = 0.0f;
    m_iCurrent = 0;
    m_iNext = 0;
    m_iPhase = kFaseSwitch;
    SetRegistered(false);
}

// The switch is remembered even with no weather loaded, and Reload applies it to the next map.
void CGestorClima::SetEnabled(bool bOn)
{
    if (bOn == m_bEnabled)
        return;
    m_bEnabled = bOn;
    if (m_bLoaded)
        SetRegistered(bOn);
}

TDefClima* CGestorClima::GetEntry(size_t index) const
{
    return index < m_vEntries.size() ? m_vEntries[index].get() : nullptr;
}

CEstadoClima* CGestorClima::GetHandler(int32_t kind) const
{
    return kind >= 0 && kind < static_cast<int32_t>(m_aHandlers.size())
               ? m_aHandlers[static_cast<size_t>(kind)].get()
               : nullptr;
}

// Adds up the probabilities until the sum passes r; what is missing to 1 belongs to clear weather.
// With 0.3 and 0.2, r = 0.25 picks entry 1, 0.4 picks entry 2 and 0.8 picks 0. The strict
// comparison keeps an entry of probability 0 from being picked when r is 0.
int32_t CGestorClima::PickEntry(float r) const
{
    float sum = 0.0f;
    for (size_t i = 1; i < m_vEntries.size(); ++i)
    {
        sum += m_vEntries[i]->m_fProb;
        if (sum > r)
            return static_cast<int32_t>(i);
    }
    return 0;
}

void CGestorClima::Update(float frameMs)
{
    if (!m_bEnabled)
        return;
    m_fAccumulator += frameMs;
    if (!(m_fAccumulator >= kTickMs))
        return;
    // Keeps the part of a tick left over. A long frame still runs one step: were the tick 100, a
    // total of 250 would leave 50 and drop the other whole tick.
    m_fAccumulator = std::fmod(m_fAccumulator, kTickMs);
    PhaseStep();
}

void CGestorClima::PhaseStep()
{
    if (m_vEntries.empty())
        return;
    if (m_iPhase == kFaseSwitch)
    {
        m_iCurrent = m_iNext;
        // Clear weather stands as the next entry until the leave phase draws another.
        m_iNext = 0;
    }
    TDefClima* pEntry = GetEntry(static_cast<size_t>(m_iCurrent));
    CEstadoClima* pHandler = pEntry != nullptr ? GetHandler(pEntry->m_iKind) : nullptr;
    // An entry or handler that is absent ends the step without changing the phase. In the switch
    // phase m_iNext is already 0, so the following step takes the clear entry.
    if (pHandler == nullptr)
        return;
    switch (m_iPhase)
    {
    case kFaseSwitch:
        pHandler->SetEntry(pEntry);
        pHandler->Begin();
        m_iPhase = kFaseAppear;
        break;
    case kFaseAppear:
        m_iPhase = pHandler->UpdateAppear();
        break;
    case kFaseEnterHold:
        m_fRemaining = pEntry->m_fDuration;
        pHandler->OnStable();
        m_iPhase = kFaseHold;
        break;
    case kFaseHold:
        // The time is tested before it is reduced. With 250 left and a tick of 100, the steps see
        // 250, 150 and 50 as running, and the fourth sees -50 and leaves.
        m_iPhase = pHandler->UpdateStable(m_fRemaining > 0.0f);
        m_fRemaining -= kTickMs;
        break;
    case kFaseLeave:
        pHandler->BeginDisappear();
        // The random number is scaled to 0 to 1. Drawing it here makes the next entry known while
        // the current one disappears, which the rain handler asks about.
        m_iNext =
            PickEntry(static_cast<float>(platform::CrtRand()) / static_cast<float>(platform::kCrtRandMax));
        m_iPhase = kFaseDisappear;
        break;
    // The disappear phase repeats until the handler returns kFaseSwitch, which brings in the drawn
    // entry on the next step.
    default:
        m_iPhase = pHandler->UpdateDisappear();
        break;
    }
}

void CGestorClima::Draw()
{
    if (!m_bEnabled)
        return;
    if (m_pRain)
        m_pRain->Draw();
    if (m_pSand)
        m_pSand->Draw();
}

// The value is not stored here, so it has no effect before a rain entry has created the renderer.
void CGestorClima::SetRainWind(float fDirection)
{
    if (m_pRain)
        m_pRain->SetWindDirection(fDirection);
}

void CGestorClima::SetRainWindSpeed(float fSpeed)
{
    if (m_pRain)
        m_pRain->SetWindSpeed(fSpeed);
}

CGestorClima& GetGestorClima()
{
    // Built on the first call; its destructor runs Shutdown when the program ends.
    static CGestorClima s_Gestor;
    return s_Gestor;
}
} // namespace game
