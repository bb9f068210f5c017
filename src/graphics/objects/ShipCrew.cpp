// The ship's crew on deck, its lookout, and the boarding fights shown by pairs of own and enemy figures.
#include "core/sb/SBNode.h"
#include "graphics/objects/GrxCrewModel.h"
#include "graphics/objects/GrxShip.h"
#include "graphics/scene/GrxScene.h"
#include "platform/Log.h"

#include <algorithm>
#include <string>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
void Play(CGrxCrewModel* pFigure, uint32_t uAnimation)
{
    // Either figure of a crew record may be null, so callers pass pointers here unchecked.
    if (pFigure != nullptr)
        pFigure->PlayShipAnimation(uAnimation);
}

/// truncate(n x fraction), never below 0.
uint32_t Share(uint32_t n, float fFraction)
{
    // The fraction is dropped: 10 figures at 0.25 give 2.5, which counts as 2. A negative product
    // gives 0, because converting it to unsigned would be undefined.
    const float value = static_cast<float>(n) * fFraction;
    return value > 0.0f ? static_cast<uint32_t>(value) : 0;
}
} // namespace

CGrxCrewModel* CGrxShip::MakeFigure(const char* pszModel, const char* pszSet)
{
    CGrxScene* pScene = GetScene();
    auto* pFigure = pScene != nullptr ? dynamic_cast<CGrxCrewModel*>(pScene->CreateObject(kGrxCrewModel)) : nullptr;
    // A failed load is only logged and the figure is still returned. Null means there was no scene
    // or the scene gave no crew figure.
    if (pFigure != nullptr && !pFigure->Load(pszModel, pszSet, this))
        platform::LogLine(std::string("ship crew: the figure \"") + pszModel + "\" or its animations \"" + pszSet +
                          "\" could not be loaded");
    return pFigure;
}

bool CGrxShip::LoadCrew(const CSBNode& block)
{
    bool bResult = true;
    if (block.HasKey("DEF_SB"))
    {
        CSBNode file;
        const char* pszFile = block.GetChild("DEF_SB").GetText("");
        if (!file.LoadFile(StrHandle(pszFile)))
        {
            platform::LogLine(std::string("ship crew: \"") + pszFile + "\" could not be loaded");
            return false;
        }
        bResult = LoadCrewFile(file);
    }
    // Textures come after the file because they are applied to figures that must already exist.
    // Enemy figures are left out here; StartBoarding gives them theirs.
    if (bResult && block.HasKey("TEX_PATH"))
    {
        m_sCrewTextures = block.GetChild("TEX_PATH").GetText("");
        for (SCrewRecord& record : m_vCrew)
            if (record.pOwn != nullptr)
                record.pOwn->ReplaceTexturesFromFolder(m_sCrewTextures.c_str());
        if (m_pLookout != nullptr)
            m_pLookout->ReplaceTexturesFromFolder(m_sCrewTextures.c_str());
    }
    return bResult;
}

bool CGrxShip::LoadCrewFile(const CSBNode& root)
{
    if (root.HasKey("CUBIERTA"))
    {
        const CSBNode deck = root.GetChild("CUBIERTA");
        // One record per entry, even for an entry that yields no figure. The record count is the
        // base for every share of losses and fighters, so such entries still count.
        m_vCrew.assign(deck.GetCount(), SCrewRecord{});
        for (uint32_t i = 0; i < deck.GetCount(); ++i)
        {
            const CSBNode entry = deck.GetChildAt(i);
            if (entry.HasKey("GRX_STD") && entry.HasKey("ANM_STD"))
                m_vCrew[i].pOwn = MakeFigure(entry.GetChild("GRX_STD").GetText(""), entry.GetChild("ANM_STD").GetText(""));
            if (entry.HasKey("GRX_ALT") && entry.HasKey("ANM_ALT"))
                m_vCrew[i].pEnemy = MakeFigure(entry.GetChild("GRX_ALT").GetText(""), entry.GetChild("ANM_ALT").GetText(""));
        }
    }
    // The lookout is optional. Missing keys count as success, and only a lookout that could not be
    // created makes the load fail.
    if (!root.HasKey("VIGIAS"))
        return true;
    const CSBNode lookout = root.GetChild("VIGIAS");
    if (!lookout.HasKey("GRX") || !lookout.HasKey("ANM"))
        return true;
    m_pLookout = MakeFigure(lookout.GetChild("GRX").GetText(""), lookout.GetChild("ANM").GetText(""));
    return m_pLookout != nullptr;
}

void CGrxShip::AddCrewRecord(CGrxCrewModel* pOwn, CGrxCrewModel* pEnemy)
{
    m_vCrew.push_back({kCrewIdle, pOwn, pEnemy});
}

void CGrxShip::StartCrew()
{
    for (SCrewRecord& record : m_vCrew)
    {
        if (record.pOwn != nullptr)
        {
            record.pOwn->PlayShipAnimation(kTripDefault);
            record.pOwn->SetVisible(true);
        }
        if (record.pEnemy != nullptr)
        {
            // Enemy figures wait transparent and hidden until StartBoarding fades them in.
            record.pEnemy->SetAlpha(0.0f);
            record.pEnemy->SetVisible(false);
        }
    }
    if (m_pLookout != nullptr)
    {
        m_pLookout->PlayShipAnimation(kTripDefault);
        m_pLookout->SetVisible(true);
    }
}

void CGrxShip::ReleaseCrew()
{
    CGrxScene* pScene = GetScene();
    for (SCrewRecord& record : m_vCrew)
        for (CGrxCrewModel* pFigure : {record.pOwn, record.pEnemy})
            if (pFigure != nullptr && pScene != nullptr)
                pScene->ReleaseObject(pFigure);
    // The records go even without a scene, so no pointer to a released figure stays behind.
    m_vCrew.clear();
    if (m_pLookout != nullptr && pScene != nullptr)
        pScene->ReleaseObject(m_pLookout);
    m_pLookout = nullptr;
}

void CGrxShip::KillLookout(float fFraction)
{
    // The flag lets the death play once, however often the strength is reported. Exactly half
    // strength still leaves the lookout alive.
    if (m_pLookout != nullptr && !m_bLookoutDead && fFraction < 0.5f)
    {
        m_pLookout->PlayShipAnimation(kTripMorir);
        m_bLookoutDead = true;
    }
}

void CGrxShip::SetCrewStrength(float fFraction)
{
    // During a boarding UpdateBoarding does the counting of losses, so strength reports are
    // ignored.
    if (m_bBoarding)
        return;
    const auto n = static_cast<uint32_t>(m_vCrew.size());
    if (fFraction < m_fLastCrewStrength)
    {
        const uint32_t k = Share(n, 1.0f - fFraction);
        // k is both the new loss total and the index of the figure that falls: with 8 records and
        // a strength of 0.75, k is 2 and record 2 dies. A strength of 0 gives k equal to n, which
        // has no record.
        if (k > m_uOwnLosses && k < n)
        {
            // One figure a call, even when the losses rose by more.
            Play(m_vCrew[k].pOwn, kTripMorir);
            m_vCrew[k].iState = kCrewDead;
            m_uOwnLosses = k;
        }
    }
    m_fLastCrewStrength = fFraction;
    KillLookout(fFraction);
}

// The enemy's fraction comes first here, while UpdateBoarding takes the own fraction first. Both
// are shares of the ship's own record count.
void CGrxShip::StartBoarding(float fEnemy, float fOwn, const char* pszEnemyTextures)
{
    if (m_bBoarding)
        return;
    if (pszEnemyTextures != nullptr)
        for (SCrewRecord& record : m_vCrew)
            if (record.pEnemy != nullptr)
                record.pEnemy->ReplaceTexturesFromFolder(pszEnemyTextures);
    const auto n = static_cast<uint32_t>(m_vCrew.size());
    uint32_t uFighters = Share(n, fOwn);
    const uint32_t uLimit = Share(n, fEnemy);
    m_uReserve = 0;
    // Each fighter needs an opponent, so own men beyond the enemy's number become a reserve
    // without figures. With 8 records, own 0.75 and enemy 0.5 give 6 against 4: 4 pairs fight and
    // 2 are in reserve.
    if (uFighters > uLimit)
    {
        m_uReserve = uFighters - uLimit;
        uFighters = uLimit;
    }
    // The dead stay dead: fighting and idle places go to the living, in order.
    for (SCrewRecord& record : m_vCrew)
    {
        if (record.iState == kCrewDead)
            continue;
        if (uFighters > 0)
        {
            --uFighters;
            record.iState = kCrewFighting;
            if (record.pEnemy != nullptr)
            {
                record.pEnemy->SetVisible(true);
                record.pEnemy->SetAlpha(0.0f);
                record.pEnemy->FadeAlpha(1.0f, kBoardingFadeMs);
            }
            Play(record.pOwn, kTripCombatir);
            Play(record.pEnemy, kTripCombatir);
        }
        else
        {
            record.iState = kCrewIdle;
            Play(record.pOwn, kTripEspera);
        }
    }
    m_bBoarding = true;
}

void CGrxShip::UpdateBoarding(float fOwn, float fEnemy)
{
    const auto n = static_cast<uint32_t>(m_vCrew.size());
    // The fractions are strengths left, so these are running totals. Subtracting the losses
    // already counted leaves the new ones, and repeating a call with the same values changes
    // nothing.
    const uint32_t uOwnTotal = Share(n, 1.0f - fOwn);
    const uint32_t uEnemyTotal = Share(n, 1.0f - fEnemy);
    uint32_t uOwnNew = uOwnTotal > m_uOwnLosses ? uOwnTotal - m_uOwnLosses : 0;
    uint32_t uEnemyNew = uEnemyTotal > m_uEnemyLosses ? uEnemyTotal - m_uEnemyLosses : 0;
    m_uOwnLosses = std::min(m_uOwnLosses + uOwnNew, n);
    m_uEnemyLosses = std::min(m_uEnemyLosses + uEnemyNew, n);
    // The reserve absorbs own losses before any figure falls. With 3 new own losses, 2 in reserve
    // and 2 new enemy losses, 1 own loss remains to be shown.
    if (m_uReserve >= uOwnNew)
    {
        m_uReserve -= uOwnNew;
        uOwnNew = 0;
    }
    else
    {
        uOwnNew -= m_uReserve;
        m_uReserve = 0;
        // Losses on both sides are paired first, so one fight ends with both figures dead.
        // Afterwards at most one side has losses left: 1 own and 2 enemy give one shared death and
        // 1 enemy loss for the last loop.
        uint32_t uBoth = std::min(uOwnNew, uEnemyNew);
        uOwnNew -= uBoth;
        uEnemyNew -= uBoth;
        for (SCrewRecord& record : m_vCrew)
        {
            if (record.iState != kCrewFighting)
                continue;
            if (uBoth > 0)
            {
                --uBoth;
                Play(record.pOwn, kTripMorir);
                Play(record.pEnemy, kTripMorir);
                record.iState = kCrewDead;
            }
            else if (uOwnNew > 0)
            {
                --uOwnNew;
                Play(record.pOwn, kTripMorir);
                Play(record.pEnemy, kTripMatar);
                // A dead record is no longer fighting, so the loop below and later calls pass over
                // it, though its enemy figure won.
                record.iState = kCrewDead;
            }
        }
    }
    // Runs even when the reserve covered all own losses. Enemy losses beyond the remaining fights
    // show no figure, but the counter already includes them.
    for (SCrewRecord& record : m_vCrew)
    {
        if (uEnemyNew == 0)
            break;
        if (record.iState != kCrewFighting)
            continue;
        --uEnemyNew;
        Play(record.pOwn, kTripMatar);
        Play(record.pEnemy, kTripMorir);
        // The winner has no opponent left and turns idle, which keeps him out of later losses and
        // lets EndBoarding set him sailing again.
        record.iState = kCrewIdle;
    }
    KillLookout(fOwn);
}

void CGrxShip::EndBoarding()
{
    if (!m_bBoarding)
        return;
    for (SCrewRecord& record : m_vCrew)
    {
        if (record.iState == kCrewIdle)
            Play(record.pOwn, kTripNavegar);
        // Enemy figures fade out whatever the state of their record, including those that died.
        if (record.pEnemy != nullptr)
            record.pEnemy->FadeAlpha(0.0f, kBoardingFadeMs);
    }
    // Opens SetCrewStrength again. It goes on from the own losses counted in the boarding, so a
    // figure falls only once the total exceeds them.
    m_bBoarding = false;
}
} // namespace game
