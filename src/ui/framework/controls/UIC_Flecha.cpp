// The arrow: its record, its two pictures and the layout of body and head along the line.
#include "ui/framework/controls/UIC_Flecha.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

#include <algorithm>
#include <cmath>

namespace
{
/// A coordinate as a whole pixel, truncated and kept inside the int range.
int32_t Pixel(float fValue)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, lands here
    // too and comes out as 0, while a value of -2.0e9 or less comes out as -2000000000.
    if (!(fValue > -2.0e9f))
        return fValue < 0.0f ? -2000000000 : 0;
    // Casting a float outside the int range is undefined behaviour, hence the upper clamp. The
    // cast drops the fraction towards zero: 12.9 gives 12 and -3.7 gives -3.
    return fValue < 2.0e9f ? static_cast<int32_t>(fValue) : 2000000000;
}
} // namespace

bool ReadFlechaParams(const CSBNode& node, CUIC_Flecha::sUICFlechaInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    for (const char* pszKey : {"ORIGEN", "DESTINO", "PUNTA", "CUERPO"})
        if (!node.HasKey(pszKey))
            return false;
    const CSBNode origin = node.GetChild("ORIGEN");
    const CSBNode destination = node.GetChild("DESTINO");
    // Only the four blocks are compulsory: an "X" or "Y" missing inside one of them reads as 0.
    params.vOrigen = {static_cast<float>(origin.GetChild("X").GetInt(0)),
                      static_cast<float>(origin.GetChild("Y").GetInt(0))};
    params.vDestino = {static_cast<float>(destination.GetChild("X").GetInt(0)),
                       static_cast<float>(destination.GetChild("Y").GetInt(0))};
    return ReadBitmapParams(node.GetChild("PUNTA"), params.bitmapInitParams) &&
           ReadImagenTileableParams(node.GetChild("CUERPO"), params.imagenTileableParams);
}

CUIC_Flecha::CUIC_Flecha(CProc* pParent) : CUIC(pParent) {}

CUIC_Flecha::~CUIC_Flecha()
{
    Stop();
}

bool CUIC_Flecha::Start(const CSBNode& params)
{
    sUICFlechaInitParams record;
    if (!CUIC::Start(params) || !ReadFlechaParams(params, record) || !Init(record))
    {
        Stop();
        return false;
    }
    // Init only stores the ends; this call is what places and turns the parts for the first time.
    SetEnds(record.vOrigen, record.vDestino);
    return true;
}

bool CUIC_Flecha::Init(const sUICFlechaInitParams& params)
{
    CUIC::Init(params);
    // Parts from an earlier Init go first, so initialising twice does not leave two bodies and two
    // heads.
    KillChild(m_pCuerpo);
    KillChild(m_pPunta);
    m_pCuerpo = CreateChildControl<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE", this);
    if (m_pCuerpo == nullptr || !m_pCuerpo->Init(params.imagenTileableParams))
    {
        KillChild(m_pCuerpo);
        Stop();
        return false;
    }
    m_pPunta = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
    if (m_pPunta == nullptr || !m_pPunta->Init(params.bitmapInitParams))
    {
        // The body is already complete here, but Layout needs both parts, so it goes down with the
        // head.
        KillChild(m_pCuerpo);
        KillChild(m_pPunta);
        Stop();
        return false;
    }
    m_vOrigen = params.vOrigen;
    m_vDestino = params.vDestino;
    return true;
}

void CUIC_Flecha::Stop()
{
    if (m_bInit)
    {
        m_pPunta = nullptr;
        m_pCuerpo = nullptr;
    }
    CUIC::Stop();
}

void CUIC_Flecha::Resume()
{
    CUIC::Resume();
    if (m_pCuerpo != nullptr)
        m_pCuerpo->Resume();
    if (m_pPunta != nullptr)
        m_pPunta->Resume();
}

void CUIC_Flecha::Suspend()
{
    CUIC::Suspend();
    if (m_pCuerpo != nullptr)
        m_pCuerpo->Suspend();
    if (m_pPunta != nullptr)
        m_pPunta->Suspend();
}

void CUIC_Flecha::Hook()
{
    Layout();
    CUIC::Hook();
}

void CUIC_Flecha::SetActive(bool bActive)
{
    if (m_pCuerpo != nullptr)
        m_pCuerpo->SetActive(bActive);
    if (m_pPunta != nullptr)
        m_pPunta->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_Flecha::SetLayer(int32_t iLayer)
{
    if (m_pPunta != nullptr)
        m_pPunta->SetLayer(iLayer);
    if (m_pCuerpo != nullptr)
        m_pCuerpo->SetLayer(iLayer);
}

void CUIC_Flecha::SetEnds(SPoint origin, SPoint destination)
{
    m_vOrigen = origin;
    m_vDestino = destination;
    Layout();
}

void CUIC_Flecha::Layout()
{
    if (m_pCuerpo == nullptr || m_pPunta == nullptr)
        return;
    const float fDX = m_vDestino.x - m_vOrigen.x;
    const float fDY = m_vDestino.y - m_vOrigen.y;
    // Radians over the full circle, with the signs of both differences respected: a line going
    // straight to negative x gives pi, not 0.
    const float fAngle = std::atan2(fDY, fDX);
    const float fLength = std::sqrt(fDX * fDX + fDY * fDY);
    // The body stops where the head begins. From (0, 0) to (30, 40) the length is 50; a head 10
    // wide leaves a body of 40. On a line shorter than the head the body shrinks to 0 and the
    // head, starting at the origin, reaches past the destination.
    const float fBody = std::max(0.0f, fLength - static_cast<float>(m_pPunta->GetWidth()));
    // No relayout is asked for, because SetPosition below lays the body out anyway.
    m_pCuerpo->SetWidth(Pixel(fBody), false);
    m_pCuerpo->SetRotationCentre(0.0f, 0.5f);
    m_pCuerpo->SetPosition(Pixel(m_vOrigen.x), Pixel(m_vOrigen.y));
    // The frame passes a rotation on only in its TILE_CENTRAL mode; a body in another mode keeps
    // its pictures unturned.
    m_pCuerpo->SetRotation(fAngle);
    // Equal ends have no direction: the head stays at the origin rather than at 0 / 0.
    const float fAlong = fLength > 0.0f ? fBody / fLength : 0.0f;
    // The head starts at the body's far end: with the numbers above fAlong is 40 / 50 = 0.8, so it
    // goes to (24, 32).
    m_pPunta->SetPosition(Pixel(m_vOrigen.x + fAlong * fDX), Pixel(m_vOrigen.y + fAlong * fDY));
    if (IGrxSprite2D* pSprite = m_pPunta->GetSprite())
    {
        pSprite->SetRotationCentre(0.0f, 0.5f);
        pSprite->SetRotation(fAngle);
    }
}

#include "platform/Safeguards.h"
