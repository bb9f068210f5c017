// CUIC_MinBattleMapObjetivo: the nine icons and the one shown.
#include "ui/widgets/maps/UIC_MinBattleMapObjetivo.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

#include "platform/Safeguards.h"

namespace
{
// Keeps nine pictures, made together in Init, and shows at most one of them at a time.
// SetObjective picks the picture and stores a world point, and UpdatePosition later turns that
// point into a screen position. The keys must stay in the order of EIcono, because pictures are
// stored in this order and looked up by icon number: ICONO_NEUTRO is 5 and finds "NEUTRO".
constexpr const char* kIconKeys[CUIC_MinBattleMapObjetivo::NUM_ICONOS] = {
    "FRANCIA", "INGLATERRA", "AUSTRIA", "PRUSIA", "RUSIA", "NEUTRO", "LIBRE", "LOGRADO", "PERDIDO"};
} // namespace

CUIC_MinBattleMapObjetivo::CUIC_MinBattleMapObjetivo(CProc* pParent) : CUIC_MinMapObj(pParent) {}

bool CUIC_MinBattleMapObjetivo::Init(const CSBNode& iconos, const sUICMinMapObjInitParams& params)
{
    if (!CUIC_MinMapObj::Init(params))
        return false;
    m_pBMAct = nullptr;
    m_uID = 0;
    m_nZona = -1;
    m_bProteger = false;
    m_pos[0] = m_pos[1] = 0.0f;
    m_bmps.clear();
    for (const char* pszKey : kIconKeys)
    {
        const CSBNode block = iconos.GetChild(pszKey);
        CUIC_Bitmap::sUICBitmapInitParams bitmap;
        bitmap.bIsActive = m_bIsActive;
        bitmap.hFileName = block.GetChild("FILE").GetValueHandle();
        bitmap.iAncho = block.GetChild("SX").GetInt(0);
        bitmap.iAlto = block.GetChild("SY").GetInt(0);
        bitmap.iUPos = block.GetChild("U").GetInt(0);
        bitmap.iVPos = block.GetChild("V").GetInt(0);
        const int32_t iPriority = block.GetChild("PRIORITY").GetInt(0);
        bitmap.bAlpha = block.GetChild("ALPHA").GetBool(false);
        // An empty block gives null and so takes the same failure path as a picture that cannot be
        // made.
        auto* pIcon = block.IsEmpty() ? nullptr : CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        // The null test below counts on KillChild leaving the pointer null.
        if (pIcon != nullptr && !pIcon->Init(bitmap))
            KillChild(pIcon);
        if (pIcon == nullptr)
        {
            // All or nothing: the list ends with nine icons or none, which is what SetObjective
            // tests by its size.
            for (auto it = m_bmps.rbegin(); it != m_bmps.rend(); ++it)
                KillChild(*it);
            m_bmps.clear();
            return false;
        }
        pIcon->SetActive(false);
        // One above the configured priority, kept within 1 to 255: 0 gives 1 and 253 gives 254,
        // while 254, larger values and negative ones give 255.
        pIcon->SetPriority(iPriority >= 254 || iPriority < 0 ? 255 : iPriority + 1);
        PivotPicture(pIcon, 0.5f, 0.5f);
        m_bmps.push_back(pIcon);
    }
    return true;
}

CUIC_Bitmap* CUIC_MinBattleMapObjetivo::GetIcono(int32_t iIcono) const
{
    return iIcono >= 0 && static_cast<size_t>(iIcono) < m_bmps.size() ? m_bmps[static_cast<size_t>(iIcono)]
                                                                      : nullptr;
}

// An icon out of range leaves the previous icon and point as they were. The point is only stored
// here; the picture moves at the next UpdatePosition.
void CUIC_MinBattleMapObjetivo::SetObjective(float fWorldX, float fWorldY, int32_t iIcono)
{
    if (m_bmps.size() != NUM_ICONOS || iIcono < 0 || iIcono >= NUM_ICONOS)
        return;
    // The old icon is hidden before the pointer moves on, or two would stay visible.
    if (m_pBMAct != nullptr)
        m_pBMAct->SetActive(false);
    m_pos[0] = fWorldX;
    m_pos[1] = fWorldY;
    m_pBMAct = m_bmps[static_cast<size_t>(iIcono)];
    m_pBMAct->SetActive(true);
}

void CUIC_MinBattleMapObjetivo::UpdatePosition(const SUIRect& rMap, float fXScale, float fYScale)
{
    // Must come first: the GetX and GetY read below are its result.
    SetWorldPos(m_pos[0], m_pos[1], 0.0f, rMap, fXScale, fYScale);
    if (m_pBMAct != nullptr)
    {
        m_pBMAct->SetPosition(GetX(), GetY());
        TurnPicture(m_pBMAct, m_fAngle);
    }
}

void CUIC_MinBattleMapObjetivo::SetActive(bool bActive)
{
    CUIC_MinMapObj::SetActive(bActive);
    // Only the current icon follows the control; the others stay hidden. Before the first
    // SetObjective there is none to show.
    if (m_pBMAct != nullptr)
        m_pBMAct->SetActive(bActive);
}

void CUIC_MinBattleMapObjetivo::Resume()
{
    CUIC::Resume();
    if (m_pBMAct != nullptr)
        m_pBMAct->Resume();
}

void CUIC_MinBattleMapObjetivo::Suspend()
{
    CUIC_MinMapObj::Suspend();
    if (m_pBMAct != nullptr)
        m_pBMAct->Suspend();
}
