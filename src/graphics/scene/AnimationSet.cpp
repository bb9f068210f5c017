// Reading animation sets from ".sb" files: each entry's animation from the animation cache, its length
// rounded to whole logic steps and its playback rate fitted to them.
#include "graphics/scene/AnimationSet.h"

#include "app/StartupConfig.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/ModelCache.h"
#include "platform/Log.h"
#include "render/scene/GrxAnimation.h"
#include "render/scene/GrxNode.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/Safeguards.h"

namespace
{
// Builds tables of cached animations in which an identifier's position in its name array is also
// its slot number, so reordering an array renumbers its entries. The public readers choose a name
// array and a movement unit; file names pass through ReadFile, parsed nodes go straight to Read,
// and Read hands each child of ANIMATIONS to ReadEntry. A filled slot owns one animation cache
// reference, which Clear or a later entry for the same slot gives back. ShareSoldierSet sits on
// top and lets callers with the same file and logic rate use one set.
constexpr std::array<const char*, 88> kSoldierNames = {
    "DEFAULT",
    "DESCANSAR1",
    "DESCANSAR2",
    "DESCANSAR3",
    "DESCANSAR4",
    "ANDAR1",
    "ANDAR2",
    "ANDAR3",
    "CORRER1",
    "CORRER2",
    "CORRER3",
    "ANDARATRAS",
    "CORRERATRAS",
    "ANDARREFORMAR",
    "ANDARDIFICIL",
    "ANDARCANSADO1",
    "ANDARCANSADO2",
    "VADEARRIO",
    "CARGAR1",
    "CARGAR2",
    "CARGAR3",
    "CORRERINICIO",
    "CORRERFIN",
    "MORIRCARGA1",
    "MORIRCARGA2",
    "MORIRARTILLERIA1",
    "MORIRARTILLERIA2",
    "MORIRMOVIMIENTO1",
    "MORIRMOVIMIENTO2",
    "MORIRMOVIMIENTO3",
    "MORIRMOVIMIENTO4",
    "MORIR1",
    "MORIR2",
    "MORIR3",
    "MORIR4",
    "MORIR5",
    "MORIBUNDO1",
    "MORIBUNDO2",
    "APUNTARDEPIE",
    "APUNTARCICLODEPIE",
    "DISPARARDEPIE",
    "DISPARARSALIDADEPIE",
    "APUNTARRODILLA",
    "APUNTARCICLORODILLA",
    "DISPARARRODILLA",
    "DISPARARSALIDARODILLA",
    "APUNTAR",
    "DISPARAR",
    "RECARGAR",
    "ANCLAR",
    "DESANCLAR",
    "GIRAR_DERECHA_ANCLADA_INICIO",
    "GIRAR_DERECHA_ANCLADA_CICLO",
    "GIRAR_DERECHA_ANCLADA_FINAL",
    "GIRAR_IZQUIERDA_ANCLADA_INICIO",
    "GIRAR_IZQUIERDA_ANCLADA_CICLO",
    "GIRAR_IZQUIERDA_ANCLADA_FINAL",
    "MORIR_ANCLADA",
    "ESPERAR_ANCLADA",
    "DISPARAR_ANCLADA",
    "DESCANSAR_ANCLADA",
    "COGER",
    "DEJAR",
    "ESPERAR",
    "GIRAR_DERECHA_INICIO",
    "GIRAR_DERECHA_CICLO",
    "GIRAR_DERECHA_FINAL",
    "GIRAR_IZQUIERDA_INICIO",
    "GIRAR_IZQUIERDA_CICLO",
    "GIRAR_IZQUIERDA_FINAL",
    "ATACARCAC1",
    "ATACARCAC2",
    "ATACARCAC3",
    "ATACARCAC4",
    "ATACARCAC5",
    "ESPERACAC1",
    "ESPERACAC2",
    "MATARCAC",
    "SOPORTAR_CARGA",
    "ALEGRIA1",
    "ALEGRIA2",
    "PREAMBULO1",
    "CRI_DESCANSAR",
    "CRI_DESCANSAR2",
    "CRI_DESCANSAR3",
    "CRI_ANDAR",
    "CRI_CORRER",
    "CRI_COMER",
};

// Both groups share one numbering: VELA_DEFAULT is 0 and TRIP_DEFAULT is 9.
constexpr std::array<const char*, 15> kShipNames = {
    "VELA_DEFAULT",   "VELA_ARRIAR",     "VELA_SOLTAR",
    "VELA_QUIETA",    "VELA_MOVIMIENTO", "VELA_HINCHA",
    "VELA_DESHINCHA", "VELA_DESTRUC",    "VELA_DESTRUC_MOVIMIENTO",
    "TRIP_DEFAULT",   "TRIP_NAVEGAR",    "TRIP_ESPERA",
    "TRIP_COMBATIR",  "TRIP_MATAR",      "TRIP_MORIR",
};

constexpr std::array<const char*, 3> kResultNames = {"SELECCION", "VICTORIA", "DERROTA"};

/// Step counts and weights come from data: out-of-range or non-finite values are brought into what the
/// unsigned fields can hold.
uint32_t ClampToUnsigned(double value, double minimum)
{
    constexpr double kMaximum = 1.0e9;
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up at
    // the minimum.
    if (!(value >= minimum))
        return static_cast<uint32_t>(minimum);
    // Converting a floating-point value beyond the range of uint32_t is undefined in C++, so the
    // cap has to come before the cast.
    if (value > kMaximum)
        return static_cast<uint32_t>(kMaximum);
    return static_cast<uint32_t>(value);
}

uint32_t LogicFps()
{
    const uint32_t fps = GetStartupConfig().GetLogicFps();
    // The rate is used as a divisor in ReadEntry, so a configured 0 is replaced by 10 steps per
    // second.
    return fps != 0 ? fps : 10;
}
} // namespace

std::span<const char* const> SoldierAnimationNames()
{
    return kSoldierNames;
}

std::span<const char* const> ShipAnimationNames()
{
    return kShipNames;
}

std::span<const char* const> ResultAnimationNames()
{
    return kResultNames;
}

bool CAnimationSet::ReadSoldierSet(const char* pszFile)
{
    // The last argument picks the movement key: soldier sets read MOVBYSEC and convert it to
    // steps, while ship and result sets read MOVBYTICK as it stands.
    return ReadFile(pszFile, kSoldierNames, true);
}

bool CAnimationSet::ReadShipSet(const char* pszFile)
{
    return ReadFile(pszFile, kShipNames, false);
}

bool CAnimationSet::ReadResultSet(const char* pszFile)
{
    return ReadFile(pszFile, kResultNames, false);
}

bool CAnimationSet::ReadSoldierSet(const CSBNode& root, const StrHandle& file)
{
    return Read(root, file, kSoldierNames, true);
}

bool CAnimationSet::ReadShipSet(const CSBNode& root, const StrHandle& file)
{
    return Read(root, file, kShipNames, false);
}

bool CAnimationSet::ReadResultSet(const CSBNode& root, const StrHandle& file)
{
    return Read(root, file, kResultNames, false);
}

bool CAnimationSet::ReadFile(const char* pszFile, std::span<const char* const> names, bool bPerSecond)
{
    // The old contents go before the name is checked, so a failed read leaves an empty set and not
    // the previous file's animations.
    if (m_bLoaded)
        Clear();
    if (pszFile == nullptr || *pszFile == '\0')
        return false;
    const StrHandle file(pszFile);
    CSBNode root;
    if (!root.LoadFile(file))
    {
        platform::LogLine(std::string("animations: \"") + pszFile + "\" could not be read");
        return false;
    }
    return Read(root, file, names, bPerSecond);
}

bool CAnimationSet::Read(const CSBNode& root, const StrHandle& file, std::span<const char* const> names,
                         bool bPerSecond)
{
    // Needed here as well because the overloads taking a parsed node do not pass through ReadFile;
    // without it, assigning the entries would drop their cache references unreleased.
    if (m_bLoaded)
        Clear();
    if (!root.HasKey("ANIMATIONS"))
    {
        platform::LogLine("animations: \"" + StrHandleGetString(file.Id()) + "\" has no ANIMATIONS");
        return false;
    }
    // Every identifier gets an empty slot first, so ReadEntry can index with any identifier it
    // finds and GetEntry returns a blank entry for those the file leaves out.
    m_vEntries.assign(names.size(), SAnimationEntry{});
    const CSBNode list = root.GetChild("ANIMATIONS");
    const uint32_t count = list.GetCount();
    for (uint32_t i = 0; i < count; ++i)
        ReadEntry(list.GetChildAt(i), names, bPerSecond);
    m_FileName = file;
    m_uLogicFps = LogicFps();
    m_bLoaded = true;
    return true;
}

std::shared_ptr<const CAnimationSet> CAnimationSet::ShareSoldierSet(const StrHandle& file)
{
    // Only weak references are kept: a set goes, with its animations' references, when its last user does.
    // A set counted in another logic rate is read again.
    static std::unordered_map<StrHandleId, std::weak_ptr<const CAnimationSet>> s_sets;
    const uint32_t fps = LogicFps();
    // Indexing creates an empty weak reference for a new file; lock then gives null, just as it
    // does for a set whose last user has gone.
    std::weak_ptr<const CAnimationSet>& slot = s_sets[file.Id()];
    if (std::shared_ptr<const CAnimationSet> shared = slot.lock();
        shared != nullptr && shared->GetLogicFps() == fps)
        return shared;
    auto set = std::make_shared<CAnimationSet>();
    if (!file || !set->ReadSoldierSet(file.Text()))
        return set;
    // Only a set that was read is remembered. After a change of logic rate this replaces the older
    // set in the map, while its present holders keep it alive for themselves.
    slot = set;
    return set;
}

void CAnimationSet::ReadEntry(const CSBNode& node, std::span<const char* const> names, bool bPerSecond)
{
    const char* pszId = node.HasKey("ID") ? node.GetChild("ID").GetText(nullptr) : nullptr;
    if (pszId == nullptr)
        return;
    uint32_t uId = 0;
    // The comparison is exact, case included; an entry whose ID is not in this kind's array is
    // skipped without a message.
    while (uId < names.size() && std::strcmp(names[uId], pszId) != 0)
        ++uId;
    if (uId == names.size())
        return;

    const uint32_t fps = LogicFps();
    const bool bLoop = node.HasKey("LOOP") && node.GetChild("LOOP").GetBool(false);
    float fTotalTime = node.HasKey("TOTALTIME") ? node.GetChild("TOTALTIME").GetFloat(0.0f) : 0.0f;
    const float fFactor =
        node.HasKey("FACTORTRANSITION") ? node.GetChild("FACTORTRANSITION").GetFloat(1.0f) : 1.0f;
    float fMove = 0.0f;
    if (bPerSecond)
    {
        // A speed of 3 units per second at 10 steps per second becomes 0.3 units per step.
        if (node.HasKey("MOVBYSEC"))
            fMove = node.GetChild("MOVBYSEC").GetFloat(0.0f) * (1.0f / static_cast<float>(fps));
    }
    else if (node.HasKey("MOVBYTICK"))
        fMove = node.GetChild("MOVBYTICK").GetFloat(0.0f);

    SAnimationEntry entry;
    const char* pszFile = node.HasKey("FILE") ? node.GetChild("FILE").GetText(nullptr) : nullptr;
    IGrxAnimation* pAnimation = GetAnimationCache().GetAnimation(pszFile, kCacheFreeWhenUnused);
    if (pAnimation != nullptr)
    {
        entry.name = StrHandle(pszId);
        entry.pAnimation = pAnimation;
        pAnimation->SetNameWord(entry.name);
        const float fFrames = static_cast<float>(pAnimation->GetFrameCount());
        // The cached animation is shared by every set and entry that names its file, each with a length of
        // its own: its rate stays the file's, so that no entry's length depends on the entries read before.
        const float fFileRate = pAnimation->GetFps();
        // An animation without a frame rate has no length of its own: it keeps its rate and plays one step.
        const bool bKeepRate = fTotalTime == 0.0f && !(fFileRate > 0.0f);
        // A TOTALTIME that is absent or 0 means the file's own length: 45 frames at 30 frames per
        // second last 1.5 seconds.
        if (fTotalTime == 0.0f && !bKeepRate)
            fTotalTime = fFrames / fFileRate;
        // Halves round away from zero; a pass lasts at least one step so the rate below stays finite.
        entry.uSteps =
            bKeepRate ? 1 : ClampToUnsigned(std::round(static_cast<double>(fTotalTime) * fps), 1.0);
        // The rate is worked out from the rounded length so that the frames fill the steps
        // exactly. With 45 frames, a TOTALTIME of 1.26 and 10 steps per second, 12.6 rounds to 13
        // steps, or 1.3 seconds, and the rate becomes about 34.6.
        entry.fFps =
            bKeepRate ? fFileRate : fFrames / (static_cast<float>(entry.uSteps) / static_cast<float>(fps));
        entry.fMovePerStep = fMove;
        // Without movement the inverse keeps its default of 0, which avoids a division by zero.
        if (fMove != 0.0f)
            entry.fInverseMove = 1.0f / fMove;
        // A factor of 0.5 gives 112.5 and is stored as 112; a negative factor is raised to 0.
        entry.uWeight = ClampToUnsigned(std::trunc(static_cast<double>(fFactor * 225.0f)), 0.0);
        entry.bLoop = bLoop;
    }
    SAnimationEntry& slot = m_vEntries[uId];
    // When an ID appears twice the later entry wins, even if its animation could not be had, in
    // which case the slot becomes empty. The new reference was taken above before the old one is
    // released here, so an animation named by both entries keeps a reference throughout.
    if (slot.pAnimation != nullptr)
        GetAnimationCache().Release(slot.pAnimation);
    slot = std::move(entry);
}

// Only checks and binds nothing to the model. Empty slots are passed over, so a set that is not
// loaded succeeds for any model with a controller.
bool CAnimationSet::Bind(CGrxNode* pModel) const
{
    if (pModel == nullptr || pModel->GetController() == nullptr)
        return false;
    bool bAll = true;
    for (const SAnimationEntry& entry : m_vEntries)
        if (entry.pAnimation != nullptr && !entry.pAnimation->IsCompatible(pModel))
            bAll = false;
    return bAll;
}

// The destructor comes here too, so the animation cache must still be usable when the last set
// goes. Emptying the list makes a second call harmless, and the stored logic rate is left as it
// was.
void CAnimationSet::Clear()
{
    for (SAnimationEntry& entry : m_vEntries)
        if (entry.pAnimation != nullptr)
            GetAnimationCache().Release(entry.pAnimation);
    m_vEntries.clear();
    m_FileName = StrHandle();
    m_bLoaded = false;
}
