// CUIC_Brujula: the two pictures and the needle's pivot and angle.
#include "ui/widgets/panels/UIC_Brujula.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

#include "platform/Safeguards.h"

// Draws a needle that turns about a pivot, over an optional background, using two child bitmaps.
// Start reads the block into a record and Init makes the children from it, background first. The
// pivot and angle are kept in the control as well as given to the needle's sprite, so Hook can
// apply them again. The children hold absolute positions, and SetPosition therefore shifts them by
// the distance the control moves.
bool ReadBrujulaParams(const CSBNode& node, CUIC_Brujula::sUICBrujulaInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    params.posControl[0] = node.GetChild("X").GetInt(0);
    params.posControl[1] = node.GetChild("Y").GetInt(0);
    const CSBNode fondo = node.GetChild("FONDO");
    if (!fondo.IsEmpty())
    {
        if (!ReadBitmapParams(fondo, params.paramsFondo))
            return false;
        // The block gives picture positions relative to the control: X 100 and a picture at 5 make
        // 105.
        params.paramsFondo.iXPos += params.posControl[0];
        params.paramsFondo.iYPos += params.posControl[1];
        params.bFondo = true;
    }
    const CSBNode aguja = node.GetChild("AGUJA");
    const CSBNode imagen = aguja.GetChild("IMAGEN");
    // The needle and its picture are required; only the background may be left out.
    if (aguja.IsEmpty() || imagen.IsEmpty() || !ReadBitmapParams(imagen, params.paramsAguja))
        return false;
    params.paramsAguja.iXPos += params.posControl[0];
    params.paramsAguja.iYPos += params.posControl[1];
    // Pixels become fractions of the picture's size, so this needs the needle's record read first:
    // a pivot at 16 on a width of 64 gives 0.25.
    const CSBNode pivot = aguja.GetChild("PIVOTE");
    const int32_t iWidth = params.paramsAguja.iAncho;
    const int32_t iHeight = params.paramsAguja.iAlto;
    // A needle of no size has nothing to turn about but its corner.
    params.pivoteAguja[0] =
        iWidth != 0 ? static_cast<float>(pivot.GetChild("X").GetInt(0)) / static_cast<float>(iWidth) : 0.0f;
    params.pivoteAguja[1] =
        iHeight != 0 ? static_cast<float>(pivot.GetChild("Y").GetInt(0)) / static_cast<float>(iHeight) : 0.0f;
    return true;
}

CUIC_Brujula::CUIC_Brujula(CProc* pParent) : CUIC(pParent) {}

CUIC_Brujula::~CUIC_Brujula()
{
    Stop();
}

bool CUIC_Brujula::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    sUICBrujulaInitParams record;
    if (!ReadBrujulaParams(params, record))
        return false;
    return Init(record);
}

bool CUIC_Brujula::Init(const sUICBrujulaInitParams& params)
{
    if (!CUIC::Init(params))
        return false;
    if (params.bFondo)
    {
        m_pFondo = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        if (m_pFondo != nullptr)
            m_pFondo->m_uFliID = m_uFliID + 1;
        if (m_pFondo == nullptr || !m_pFondo->Init(params.paramsFondo))
        {
            KillChild(m_pFondo);
            Stop();
            return false;
        }
        // The control's active flag decides, whatever the picture's own record says.
        m_pFondo->SetActive(params.bIsActive);
    }
    m_pAguja = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
    // The needle's number is always the control's plus 2, even when there is no background to take
    // plus 1.
    if (m_pAguja != nullptr)
        m_pAguja->m_uFliID = m_uFliID + 2;
    if (m_pAguja == nullptr || !m_pAguja->Init(params.paramsAguja))
    {
        // Both children are killed while their pointers are still held, since Stop kills neither.
        KillChild(m_pFondo);
        KillChild(m_pAguja);
        Stop();
        return false;
    }
    m_vPivote[0] = params.pivoteAguja[0];
    m_vPivote[1] = params.pivoteAguja[1];
    // The pivot stays in m_vPivote even if there is no sprite yet, and Hook can set it later.
    if (IGrxSprite2D* pSprite = m_pAguja->GetSprite())
        pSprite->SetRotationCentre(m_vPivote[0], m_vPivote[1]);
    m_pAguja->SetActive(params.bIsActive);
    // The starting point from which SetPosition measures its first move.
    m_posControl[0] = params.posControl[0];
    m_posControl[1] = params.posControl[1];
    return true;
}

void CUIC_Brujula::Stop()
{
    if (m_bInit)
    {
        m_pFondo = nullptr;
        m_pAguja = nullptr;
    }
    CUIC::Stop();
}

void CUIC_Brujula::Resume()
{
    CUIC::Resume();
    if (m_pFondo != nullptr)
        m_pFondo->Resume();
    if (m_pAguja != nullptr)
        m_pAguja->Resume();
}

void CUIC_Brujula::Suspend()
{
    CUIC::Suspend();
    if (m_pFondo != nullptr)
        m_pFondo->Suspend();
    if (m_pAguja != nullptr)
        m_pAguja->Suspend();
}

void CUIC_Brujula::Hook()
{
    CUIC::Hook();
    if (IGrxSprite2D* pSprite = m_pAguja != nullptr ? m_pAguja->GetSprite() : nullptr)
    {
        // Uses the stored values, because the sprite is fetched anew and may not be the one set up
        // earlier.
        pSprite->SetRotationCentre(m_vPivote[0], m_vPivote[1]);
        pSprite->SetRotation(m_fAngle);
    }
}

void CUIC_Brujula::SetActive(bool bActive)
{
    if (m_pFondo != nullptr)
        m_pFondo->SetActive(bActive);
    if (m_pAguja != nullptr)
        m_pAguja->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_Brujula::SetPosition(int32_t iX, int32_t iY)
{
    const int32_t iDX = iX - m_posControl[0];
    const int32_t iDY = iY - m_posControl[1];
    // Moving the control from x 100 to 120 takes a background at 105 to 125, so offsets within the
    // control survive.
    if (m_pFondo != nullptr)
        m_pFondo->SetPosition(m_pFondo->GetX() + iDX, m_pFondo->GetY() + iDY);
    if (m_pAguja != nullptr)
        m_pAguja->SetPosition(m_pAguja->GetX() + iDX, m_pAguja->GetY() + iDY);
    // Updated after the moves; otherwise the next call would measure from an old point and shift
    // the pictures too far.
    m_posControl[0] = iX;
    m_posControl[1] = iY;
}

void CUIC_Brujula::SetPriority(int32_t iPriority)
{
    if (m_pFondo != nullptr)
        m_pFondo->SetPriority(static_cast<uint8_t>(iPriority));
    // Keeps the needle's priority one above the background's.
    if (m_pAguja != nullptr)
        m_pAguja->SetPriority(static_cast<uint8_t>(iPriority + 1));
}

void CUIC_Brujula::SetLayer(int32_t iLayer)
{
    if (m_pFondo != nullptr)
        m_pFondo->SetLayer(iLayer);
    if (m_pAguja != nullptr)
        m_pAguja->SetLayer(iLayer);
}

void CUIC_Brujula::SetAngle(float fAngle)
{
    // Stored before the sprite is looked for, so an angle set without a sprite is not lost.
    m_fAngle = fAngle;
    if (IGrxSprite2D* pSprite = m_pAguja != nullptr ? m_pAguja->GetSprite() : nullptr)
        pSprite->SetRotation(fAngle);
}
