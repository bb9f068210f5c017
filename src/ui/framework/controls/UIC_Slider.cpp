// The slider, its parts, its geometry along one axis and its reader.
#include "ui/framework/controls/UIC_Slider.h"

#include "core/procs/ObjectFactory.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"

#include <algorithm>

namespace
{
// Turns pointer, wheel and button messages into movement of a thumb along one axis, and the
// thumb's pixel position into an integer value. A node is read into a record, Init builds the
// track, the zone and the three buttons from it, and afterwards OnChildMessage and Update move the
// thumb and report to the receiver. Lengths and origins are measured on the zone, so it must have
// its final size before the thumb is placed. Sums are made in 64 bits and saturated here, so an
// extreme coordinate stops at the int32_t limit instead of wrapping.
int32_t ClampToInt(int64_t iValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(iValue, INT32_MIN, INT32_MAX));
}
} // namespace

// Sources are applied in order: the style, then the base keys, then the slider's own keys, each of
// which falls back on what params already holds. A false return can leave params partly filled.
bool ReadSliderParams(const CSBNode& node, CUIC_Slider::sUICSliderInitParams& params)
{
    const bool bStyled = CopyUIStyle(UI_STYLE_SLIDER, node.GetChild("STYLE").GetValueHandle(), params);
    if (!ReadBaseParams(node, params))
        return false;
    // With "SUBTIPO" the remaining keys come from the "PARAMS" child of that file alone; slider
    // keys standing beside "SUBTIPO" in the node are not read.
    CSBNode source = node;
    if (node.HasKey("SUBTIPO"))
    {
        CSBNode file;
        if (!file.LoadFile(node.GetChild("SUBTIPO").GetValueHandle()))
            return false;
        source = file.GetChild("PARAMS");
    }
    CUIC_Bitmap::sUICBitmapInitParams& track = params.bitmapFondo;
    track.iXPos = source.GetChild("X").GetInt(track.iXPos);
    track.iYPos = source.GetChild("Y").GetInt(track.iYPos);
    track.iAncho = source.GetChild("SX").GetInt(track.iAncho);
    track.iAlto = source.GetChild("SY").GetInt(track.iAlto);
    track.iUPos = source.GetChild("U").GetInt(track.iUPos);
    track.iVPos = source.GetChild("V").GetInt(track.iVPos);
    track.hFileName = source.GetChild("FILE").GetValueHandle(track.hFileName);
    track.priority = static_cast<uint8_t>(source.GetChild("PRIORITY").GetInt(track.priority));
    track.bAlpha = source.GetChild("ALPHA").GetBool(track.bAlpha);
    params.hIDSelectSound = source.GetChild("IDSOUND").GetValueHandle(params.hIDSelectSound);
    params.bHorizontal = source.GetChild("HORIZONTAL").GetBool(params.bHorizontal);
    params.iValorMinimo = source.GetChild("MIN").GetInt(params.iValorMinimo);
    params.iValorMaximo = source.GetChild("MAX").GetInt(params.iValorMaximo);
    params.iValorActual = source.GetChild("ACTUAL").GetInt(params.iValorActual);
    params.uMaxTimeOut =
        static_cast<uint32_t>(source.GetChild("TIMEOUT").GetInt(static_cast<int32_t>(params.uMaxTimeOut)));
    // Without a style the size falls back on the track's, so "SX" and "SY" must be read first:
    // "SX" 200 and no "SCALEX" give a width of 200. With a style, the style's size is the
    // fallback.
    params.iWidth = source.GetChild("SCALEX").GetInt(bStyled ? params.iWidth : track.iAncho);
    params.iHeigth = source.GetChild("SCALEY").GetInt(bStyled ? params.iHeigth : track.iAlto);
    const struct
    {
        const char* pszKey;
        CSBNode& block;
    } parts[] = {{"BTN_1", params.btn1}, {"BTN_2", params.btn2}, {"BTN_CENTRAL", params.btnCentral}};
    // A missing part block is accepted only under a style, because params may then already hold
    // the style's block.
    for (const auto& part : parts)
        if (source.HasKey(part.pszKey))
            part.block = source.GetChild(part.pszKey);
        else if (!bStyled)
            return false;
    return true;
}

CUIC_Slider::CUIC_Slider(CProc* pParent) : CUIC(pParent) {}

CUIC_Slider::~CUIC_Slider()
{
    // Within a destructor this call resolves to CUIC_Slider::Stop, even when a derived object is
    // being destroyed.
    Stop();
}

bool CUIC_Slider::Start(const CSBNode& params)
{
    sUICSliderInitParams record;
    return ReadSliderParams(params, record) && Init(record);
}

void CUIC_Slider::KillParts()
{
    KillChild(m_pBitBarra);
    KillChild(m_pZonaSensible);
    KillChild(m_pBtn1);
    KillChild(m_pBtn2);
    KillChild(m_pBtnCentral);
}

// "TIPO" in the block names the factory key, and the same block is then passed to the part's
// Start. Null stands for every failure; an object already made is killed first, so the caller has
// nothing to release.
CUIC* CUIC_Slider::CreatePart(uint32_t uId, const CSBNode& block, int32_t iPriority)
{
    const char* pszKey = block.GetChild("TIPO").GetText(nullptr);
    if (pszKey == nullptr)
        return nullptr;
    CProc* pProc = CObjectFactory::Create(pszKey, this);
    if (pProc == nullptr)
        return nullptr;
    // Any factory key may be named: only controls are parts, and the thumb must be a button to be dragged.
    CUIC* pPart = dynamic_cast<CUIC*>(pProc);
    CUIC_Boton* pButton = dynamic_cast<CUIC_Boton*>(pProc);
    // The type tests come before Start, so an object of the wrong kind is never started.
    if (pPart == nullptr || (uId == ID_THUMB && pButton == nullptr) || !pPart->Start(block))
    {
        pProc->Kill();
        return nullptr;
    }
    pPart->SetPriority(iPriority);
    pPart->SetReceiverControl(this);
    // Written after Start, so it replaces any identifier Start may have stored; OnChildMessage
    // compares the sender with it.
    pPart->m_uFliID = uId;
    if (uId == ID_THUMB)
        pButton->SetCanUseDrag(true);
    return pPart;
}

// May be called again, since the old parts are killed first. Each creation step runs only while
// bOk holds, so the first failure skips the rest and reaches the single cleanup below.
bool CUIC_Slider::Init(const sUICSliderInitParams& params)
{
    KillParts();
    bool bOk = CUIC::Init(params);
    // Set before anything is laid out, because every measurement along the axis depends on it.
    m_bHorizontal = params.bHorizontal;
    if (bOk)
    {
        m_pBitBarra = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        bOk = m_pBitBarra != nullptr && m_pBitBarra->Init(params.bitmapFondo);
    }
    if (bOk)
    {
        CUIC_ZonaSensible::sUICZonaSensibleInitParams zone;
        zone.bIsActive = params.bIsActive;
        const CUIC_Bitmap::sUICBitmapInitParams& track = params.bitmapFondo;
        // Right and bottom are sums: X 10 and width 200 give 210. The zone starts with the track's
        // size, and SetSize later gives it the record's.
        zone.rZona = SUIRect{track.iXPos, track.iYPos, track.iXPos + track.iAncho, track.iYPos + track.iAlto};
        zone.uEventos = CUIC_ZonaSensible::kMouseEvents;
        m_pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
        bOk = m_pZonaSensible != nullptr && m_pZonaSensible->Init(zone);
    }
    m_iValorMinimo = params.iValorMinimo;
    m_iValorMaximo = params.iValorMaximo;
    m_iValorActual = params.iValorActual;
    m_uMaxTimeOut = params.uMaxTimeOut;
    m_uTimeOut = 0;
    // One more than the track, the same gap that SetPriority keeps.
    const int32_t iPartPriority = params.bitmapFondo.priority + 1;
    bOk = bOk && (m_pBtn1 = CreatePart(ID_START_BUTTON, params.btn1, iPartPriority)) != nullptr;
    bOk = bOk && (m_pBtn2 = CreatePart(ID_END_BUTTON, params.btn2, iPartPriority)) != nullptr;
    bOk = bOk && (m_pBtnCentral = CreatePart(ID_THUMB, params.btnCentral, iPartPriority)) != nullptr;
    if (!bOk)
    {
        KillParts();
        Stop();
        return false;
    }
    // The order matters. SetPosition lays the parts out with the track's length, SetSize then
    // resizes the zone and moves the end button to the new far end, and only after that can
    // PlaceThumb measure the room left for the thumb.
    SetPosition(params.bitmapFondo.iXPos, params.bitmapFondo.iYPos);
    m_bClickUp = false;
    m_bClickDown = false;
    m_bDragging = false;
    m_bAutoFit = true;
    SetSize(params.iWidth, params.iHeigth);
    // With an initial value outside the range, the thumb stays beside the start button, where
    // SetPosition put it.
    if (m_iValorActual >= m_iValorMinimo && m_iValorActual <= m_iValorMaximo)
        PlaceThumb(m_iValorActual);
    // The record's flag already stands in m_bIsActive, so SetActive alone would not reach the parts.
    const bool bActive = m_bIsActive;
    m_bIsActive = !bActive;
    SetActive(bActive);
    return true;
}

void CUIC_Slider::Stop()
{
    // The pointers are dropped before the base Stop, so any slider method called while it runs
    // finds null and skips the children.
    if (m_bInit)
    {
        m_pBitBarra = nullptr;
        m_pZonaSensible = nullptr;
        m_pBtn1 = nullptr;
        m_pBtn2 = nullptr;
        m_pBtnCentral = nullptr;
    }
    CUIC::Stop();
}

void CUIC_Slider::Resume()
{
    CUIC::Resume();
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (CUIC* pChild : {static_cast<CUIC*>(m_pZonaSensible), m_pBtn1, m_pBtn2, m_pBtnCentral,
                         static_cast<CUIC*>(m_pBitBarra)})
        if (pChild != nullptr)
            pChild->Resume();
}

void CUIC_Slider::Suspend()
{
    CUIC::Suspend();
    for (CUIC* pChild : {static_cast<CUIC*>(m_pZonaSensible), m_pBtn1, m_pBtn2, m_pBtnCentral,
                         static_cast<CUIC*>(m_pBitBarra)})
        if (pChild != nullptr)
            pChild->Suspend();
}

// A missing control counts as length 0, so the geometry needs no separate case for an absent part.
int32_t CUIC_Slider::Along(const CUIC* pControl) const
{
    if (pControl == nullptr)
        return 0;
    return m_bHorizontal ? pControl->GetWidth() : pControl->GetHeight();
}

int32_t CUIC_Slider::Length() const
{
    return Along(m_pZonaSensible);
}

// SetPosition gives the zone and the start button the same coordinate along the axis, so offsets
// from here and offsets from GetX or GetY agree in that direction. Across the axis the two can
// differ.
int32_t CUIC_Slider::Origin() const
{
    if (m_pZonaSensible == nullptr)
        return 0;
    return m_bHorizontal ? m_pZonaSensible->GetX() : m_pZonaSensible->GetY();
}

int32_t CUIC_Slider::ThumbCoord() const
{
    if (m_pBtnCentral == nullptr)
        return 0;
    return m_bHorizontal ? m_pBtnCentral->GetX() : m_pBtnCentral->GetY();
}

void CUIC_Slider::SetThumbCoord(int32_t iCoord)
{
    if (m_pBtnCentral == nullptr)
        return;
    if (m_bHorizontal)
        m_pBtnCentral->SetPosition(iCoord, m_pBtnCentral->GetY());
    else
        m_pBtnCentral->SetPosition(m_pBtnCentral->GetX(), iCoord);
}

// In 64 bits because the difference can exceed int32_t: from INT32_MIN to INT32_MAX it is
// 4294967295.
int64_t CUIC_Slider::Range() const
{
    return static_cast<int64_t>(m_iValorMaximo) - m_iValorMinimo;
}

// The thumb's free run divided by the range, rounded up. With length 200, both end buttons and the
// thumb 20 long, and values 0 to 9, the run is 140; 140 / 9 is 15 with a remainder, so the step is
// 16. An empty or inverted range, or no free run, gives 0.
int32_t CUIC_Slider::GetStepSize() const
{
    const int64_t iFree =
        static_cast<int64_t>(Length()) - Along(m_pBtn1) - Along(m_pBtn2) - Along(m_pBtnCentral);
    const int64_t iRange = Range();
    if (iRange <= 0 || iFree <= 0)
        return 0;
    return ClampToInt(iFree / iRange + (iFree % iRange != 0 ? 1 : 0));
}

// iOffset counts from the slider's origin, start button included. Only half the thumb is taken off
// the span, so the top value is reached before the thumb touches the end button: with length 200,
// parts of 20 and values 0 to 9 the span is 150, offset 75 gives 9 * 75 / 150 = 4, and offset 150
// already gives 9 although the thumb can go to 160.
int32_t CUIC_Slider::PositionToValue(int32_t iOffset) const
{
    const int64_t iSpan =
        static_cast<int64_t>(Length()) - Along(m_pBtn1) - Along(m_pBtn2) - Along(m_pBtnCentral) / 2;
    // The range times an offset leaves 32 bits for wide ranges.
    const int64_t iValue = iSpan == 0 ? 0 : Range() * iOffset / iSpan;
    if (iValue > m_iValorMaximo)
        return m_iValorMaximo;
    if (iValue < m_iValorMinimo)
        return m_iValorMinimo;
    return static_cast<int32_t>(iValue);
}

// The two ends are answered exactly, so the thumb can rest flush against either button; a value
// between them is searched for with PositionToValue. The result is a coordinate, not an offset.
int32_t CUIC_Slider::ValueToPosition(int32_t iValue) const
{
    if (Range() == 0)
        return 0;
    const int32_t iEnd =
        ClampToInt(static_cast<int64_t>(Origin()) + Length() - Along(m_pBtn2) - Along(m_pBtnCentral));
    if (iValue == m_iValorMaximo)
        return iEnd;
    if (iValue == m_iValorMinimo)
        return ClampToInt(static_cast<int64_t>(Origin()) + Along(m_pBtn1));
    const int64_t iStep = GetStepSize();
    int64_t iFound = 0;
    int64_t iOffset = Along(m_pBtn1);
    // Takes the first step position that reads back as iValue. With length 200, parts of 20,
    // values 0 to 9 and step 16, the offsets 20, 36, 52 and 68 read as 1, 2, 3 and 4, so value 4
    // is found at 68. If none matches, iFound stays 0 and the slider's own coordinate is returned.
    for (int64_t i = 0; i < iEnd; ++i, iOffset += iStep)
    {
        if (PositionToValue(ClampToInt(iOffset)) == iValue)
        {
            iFound = iOffset;
            break;
        }
    }
    return ClampToInt(iFound + (m_bHorizontal ? GetX() : GetY()));
}

void CUIC_Slider::PlaceThumb(int32_t iValue)
{
    if (m_pBtnCentral == nullptr || Range() == 0)
        return;
    const int64_t iLimit =
        static_cast<int64_t>(Length()) - Along(m_pBtn1) - Along(m_pBtn2) - Along(m_pBtnCentral);
    // The step is rounded up, so the last values can overshoot the free run: 9 * 16 is 144 where
    // only 140 pixels are free, and the limit keeps the thumb off the end button.
    const int64_t iAlong = std::min(static_cast<int64_t>(iValue) * GetStepSize(), iLimit);
    SetThumbCoord(ClampToInt(static_cast<int64_t>(Origin()) + Along(m_pBtn1) + iAlong));
}

// Sets the thumb and the value together from a wanted coordinate, which may lie anywhere: it is
// first brought between the two end buttons. No message is sent.
void CUIC_Slider::MoveThumb(int32_t iCoord)
{
    const int64_t iHigh = static_cast<int64_t>(Origin()) + Length() - Along(m_pBtn2) - Along(m_pBtnCentral);
    const int64_t iLow = static_cast<int64_t>(Origin()) + Along(m_pBtn1);
    // The lower bound is applied last, so when the parts leave no room the thumb stays beside the
    // start button.
    const int32_t iClamped = ClampToInt(std::max(std::min<int64_t>(iCoord, iHigh), iLow));
    SetThumbCoord(iClamped);
    int32_t iOffset = ClampToInt(static_cast<int64_t>(iClamped) - Origin());
    const int32_t iThumbHeight = m_pBtnCentral != nullptr ? m_pBtnCentral->GetHeight() : 0;
    // The offset includes the start button, so a thumb resting against it would not read as zero:
    // on a horizontal slider with parts of 20, span 150 and values 0 to 9, offset 20 would give 1.
    // Offsets this small are therefore counted as 0.
    if (m_bHorizontal ? iOffset <= iThumbHeight : iOffset < iThumbHeight)
        iOffset = 0;
    m_iValorActual = PositionToValue(iOffset);
}

// Rounds the thumb to a step position when it is let go: its place is read as a value, the value
// is turned back into a coordinate, and the stored value is read again from there so both agree.
// With length 200, parts of 20 and values 0 to 9, offset 75 reads as 4 and the thumb goes back to
// 68.
void CUIC_Slider::Snap()
{
    const int32_t iValue = PositionToValue(ThumbCoord() - Origin());
    const int32_t iCoord = ValueToPosition(iValue);
    SetThumbCoord(iCoord);
    m_iValorActual = PositionToValue(iCoord - (m_bHorizontal ? GetX() : GetY()));
}

// Moves by pixels, not by value: MoveThumb works out the new value from where the thumb lands.
// With a step size of 0 the thumb stays within its limits where it is.
void CUIC_Slider::MoveStep(int32_t iDirection)
{
    MoveThumb(
        ClampToInt(static_cast<int64_t>(ThumbCoord()) + static_cast<int64_t>(iDirection) * GetStepSize()));
}

void CUIC_Slider::PrepareStep(sUIMsg& out, uint32_t uMsg) const
{
    const CUIC* pButton = uMsg == MSG_GAME_SLIDER_UP ? m_pBtn1 : m_pBtn2;
    out.uMsg = uMsg;
    out.uSender = m_uFliID;
    out.Param(1) = static_cast<uint32_t>(pButton != nullptr ? pButton->GetX() : 0);
    out.Param(2) = static_cast<uint32_t>(pButton != nullptr ? pButton->GetY() : 0);
}

// The thumb moves before the message goes out, so the receiver already reads the new value. The
// receiver may destroy the slider while handling it, so nothing here touches the object after
// SendMessage, and callers that go on must hold a CControlGuard.
void CUIC_Slider::StepUp()
{
    MoveStep(-1);
    sUIMsg out;
    PrepareStep(out, MSG_GAME_SLIDER_UP);
    SendMessage(out);
}

void CUIC_Slider::StepDown()
{
    MoveStep(1);
    sUIMsg out;
    PrepareStep(out, MSG_GAME_SLIDER_DOWN);
    SendMessage(out);
}

// Sends no message, so a receiver can set the value while handling a slider message without
// causing another.
void CUIC_Slider::SetValue(int32_t iValue)
{
    if (iValue < m_iValorMinimo || iValue > m_iValorMaximo)
        return;
    m_iValorActual = iValue;
    PlaceThumb(iValue);
}

void CUIC_Slider::SetRange(int32_t iMinimum, int32_t iMaximum)
{
    m_iValorMinimo = iMinimum;
    m_iValorMaximo = iMaximum;
    // std::clamp requires its upper bound not to be below the lower one; the inner max ensures
    // this, and an inverted range leaves the value at iMinimum.
    m_iValorActual = std::clamp(m_iValorActual, iMinimum, std::max(iMinimum, iMaximum));
    PlaceThumb(m_iValorActual);
}

void CUIC_Slider::SetToStart()
{
    // The origin lies under the start button, and MoveThumb pushes the thumb out to just after it.
    // SetToEnd relies on the same clamping from the other side.
    MoveThumb(Origin());
}

void CUIC_Slider::SetToEnd()
{
    MoveThumb(ClampToInt(static_cast<int64_t>(Origin()) + Length()));
}

// The zone is resized first because the end button is aligned to its new far edge. The thumb is
// not moved, so a caller that changes the length places it afterwards, as Init does.
void CUIC_Slider::SetSize(int32_t iWidth, int32_t iHeight)
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetSize(iWidth, iHeight);
    if (m_pBitBarra != nullptr)
        m_pBitBarra->SetSize(iWidth, iHeight, false);
    if (m_pBtn2 != nullptr && m_pZonaSensible != nullptr)
    {
        const int32_t iRight = m_pZonaSensible->GetX() + m_pZonaSensible->GetWidth();
        const int32_t iBottom = m_pZonaSensible->GetY() + m_pZonaSensible->GetHeight();
        if (m_bHorizontal)
            m_pBtn2->SetPosition(iRight - m_pBtn2->GetWidth(), m_pBtn2->GetY());
        else
            m_pBtn2->SetPosition(m_pBtn2->GetX(), iBottom - m_pBtn2->GetHeight());
    }
}

// Lays out all parts from the start button's corner, with the length taken from the zone. The
// thumb is put beside the start button whatever the value is, and m_iValorActual is left alone,
// which is why Init calls PlaceThumb later.
void CUIC_Slider::SetPosition(int32_t iX, int32_t iY)
{
    const int32_t iLength = Length();
    if (m_pBtn1 != nullptr)
        m_pBtn1->SetPosition(iX, iY);
    if (m_pBtn2 != nullptr)
    {
        if (m_bHorizontal)
            m_pBtn2->SetPosition(iX + iLength - m_pBtn2->GetWidth(), iY);
        else
            m_pBtn2->SetPosition(iX, iY + iLength - m_pBtn2->GetHeight());
    }
    const int32_t iStart = Along(m_pBtn1);
    // Across the axis, parts are centred on the start button (on the slider itself without one).
    const int32_t iReference = m_pBtn1 != nullptr
                                   ? (m_bHorizontal ? m_pBtn1->GetHeight() : m_pBtn1->GetWidth())
                                   : (m_bHorizontal ? GetHeight() : GetWidth());
    if (m_pBtnCentral != nullptr)
    {
        if (m_bHorizontal)
            m_pBtnCentral->SetPosition(iX + iStart, iY + (iReference - m_pBtnCentral->GetHeight()) / 2);
        else
            m_pBtnCentral->SetPosition(iX + (iReference - m_pBtnCentral->GetWidth()) / 2, iY + iStart);
    }
    // Half the difference in thickness centres the track on the start button: a button 20 high
    // over a track 10 high moves the track down by 5. A track thicker than the button gives a
    // negative shift.
    const int32_t iShift =
        m_pBtn1 != nullptr ? (iReference - (m_bHorizontal ? GetHeight() : GetWidth())) / 2 : 0;
    const int32_t iTrackX = m_bHorizontal ? iX : iX + iShift;
    const int32_t iTrackY = m_bHorizontal ? iY + iShift : iY;
    if (m_pBitBarra != nullptr)
        m_pBitBarra->SetPosition(iTrackX, iTrackY);
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetPosition(iTrackX, iTrackY);
}

// The start button is asked first because it stands exactly where SetPosition was told to put the
// slider, while the zone may be shifted across the axis to centre it.
int32_t CUIC_Slider::GetX() const
{
    if (m_pBtn1 != nullptr)
        return m_pBtn1->GetX();
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetX() : 0;
}

int32_t CUIC_Slider::GetY() const
{
    if (m_pBtn1 != nullptr)
        return m_pBtn1->GetY();
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetY() : 0;
}

int32_t CUIC_Slider::GetWidth() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetWidth() : 0;
}

int32_t CUIC_Slider::GetHeight() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetHeight() : 0;
}

// Values are cut to 8 bits, so iPriority must stay below 255 for the buttons to keep their
// priority one above the track's.
void CUIC_Slider::SetPriority(int32_t iPriority)
{
    if (m_pBitBarra != nullptr)
        m_pBitBarra->SetPriority(static_cast<uint8_t>(iPriority));
    for (CUIC* pPart : {m_pBtn1, m_pBtn2, m_pBtnCentral})
        if (pPart != nullptr)
            pPart->SetPriority(static_cast<uint8_t>(iPriority + 1));
}

void CUIC_Slider::SetLayer(int32_t iLayer)
{
    if (m_pBitBarra != nullptr)
        m_pBitBarra->SetLayer(iLayer);
    for (CUIC* pPart : {m_pBtn1, m_pBtn2, m_pBtnCentral})
        if (pPart != nullptr)
            pPart->SetLayer(iLayer);
}

void CUIC_Slider::SetActive(bool bActive)
{
    // Nothing is passed on when the state is unchanged, so the children are reached only on a real
    // change; Init flips the flag beforehand for this reason.
    if (bActive == m_bIsActive)
        return;
    for (CUIC* pChild : {static_cast<CUIC*>(m_pZonaSensible), m_pBtn1, m_pBtn2, m_pBtnCentral,
                         static_cast<CUIC*>(m_pBitBarra)})
        if (pChild != nullptr)
            pChild->SetActive(bActive);
    // Drag and held buttons are forgotten on every change, so Update does not go on stepping for a
    // press made before it.
    m_bDragging = false;
    m_bClickUp = false;
    m_bClickDown = false;
    CUIC::SetActive(bActive);
}

void CUIC_Slider::Update()
{
    CUIC::Update();
    // Delay before a held button repeats. With m_uMaxTimeOut 5, five updates after the press only
    // count down; from the sixth on, each update makes a step while the button is held.
    if (m_uTimeOut > 0)
    {
        --m_uTimeOut;
        return;
    }
    // Read before StepUp sends its message: the end button steps only if it was held before that
    // message and still is after it, since the receiver may change the state.
    const bool bDown = m_bClickDown;
    if (m_bClickUp)
    {
        // StepUp's receiver may destroy the slider, so the guard is asked before any member is
        // read again.
        CControlGuard guard(*this);
        StepUp();
        if (!guard.Alive())
            return;
    }
    if (bDown && m_bClickDown)
        StepDown();
}

// Follows the pointer and reports the old value in Param(1) and the new one in Param(2). The old
// value must be stored before MoveThumb overwrites it, and the direction must be taken while the
// thumb is still at its former place.
void CUIC_Slider::DragTo(const sUIMsg& in, sUIMsg& out)
{
    out.uMsg = MSG_GAME_SLIDER_DRAG;
    out.Param(1) = static_cast<uint32_t>(m_iValorActual);
    const int32_t iCoord = static_cast<int32_t>(m_bHorizontal ? in.Param(1) : in.Param(2));
    const int64_t iSign = iCoord >= ThumbCoord() ? 1 : -1;
    MoveThumb(iCoord);
    const int64_t iRange = Range();
    if (iRange == 0)
    {
        // An immovable slider: a pointer coordinate is no value.
        m_iValorActual = m_iValorMinimo;
    }
    else
    {
        // A small push in the direction of travel makes the value change slightly earlier. With
        // thumb 20, origin 0, span 150 and values 0 to 9 the push is 20 / 9 = 2: moving forward to
        // 82 counts as 84 and gives 5, while moving back to 82 counts as 80 and gives 4. This
        // replaces the value MoveThumb has just set.
        int64_t iOffset = Along(m_pBtnCentral) * iSign / iRange + iCoord - Origin();
        const int32_t iThumbHeight = m_pBtnCentral != nullptr ? m_pBtnCentral->GetHeight() : 0;
        if (m_bHorizontal ? iOffset <= iThumbHeight : iOffset < iThumbHeight)
            iOffset = 0;
        m_iValorActual = PositionToValue(ClampToInt(iOffset));
    }
    out.Param(2) = static_cast<uint32_t>(m_iValorActual);
    SendMessage(out);
}

// Sorts messages by sender, then by kind. The wheel and the end of a drag are handled first,
// whoever sent them; after that the end buttons step, the thumb drags, and anything else is
// treated as coming from the track. At most one of DragTo or the prepared wheel message follows at
// the end.
void CUIC_Slider::OnChildMessage(sUIMsg& msg)
{
    sUIMsg out;
    out.uSender = m_uFliID;
    // The incoming parameters are the default; they reach the receiver unchanged with
    // MSG_SLIDER_CHANGED, while step and drag messages overwrite them.
    out.Param(1) = msg.Param(1);
    out.Param(2) = msg.Param(2);
    bool bSend = false;
    if (msg.uMsg == MSG_MOUSE_WHEEL)
    {
        // The turn is signed: on a vertical slider a positive turn moves toward the start, on a
        // horizontal one toward the end. A turn of 0 does nothing.
        const int32_t iTurn = static_cast<int32_t>(msg.Param(3));
        if (iTurn > 0)
        {
            MoveStep(m_bHorizontal ? 1 : -1);
            PrepareStep(out, MSG_GAME_SLIDER_UP);
            bSend = true;
        }
        else if (iTurn < 0)
        {
            MoveStep(m_bHorizontal ? -1 : 1);
            PrepareStep(out, MSG_GAME_SLIDER_DOWN);
            bSend = true;
        }
    }
    // Cleared before the branches below read m_bDragging, so a release is never taken as one more
    // drag movement.
    if (msg.uMsg == MSG_MOUSE_L_RELEASE || msg.uMsg == MSG_GAME_BUTTON_RELEASE ||
        msg.uMsg == MSG_GAME_BUTTON_RELEASE_OUT)
        m_bDragging = false;

    bool bDrag = false;
    if (msg.uSender == ID_START_BUTTON || msg.uSender == ID_END_BUTTON)
    {
        const bool bStart = msg.uSender == ID_START_BUTTON;
        bool& bHeld = bStart ? m_bClickUp : m_bClickDown;
        // The steps below send messages that may destroy the slider, so m_bDragging is read only
        // after the guard has been asked.
        CControlGuard guard(*this);
        if (msg.uMsg == MSG_GAME_BUTTON_DOWN)
        {
            bHeld = true;
            m_uTimeOut = m_uMaxTimeOut;
        }
        else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_BUTTON_RELEASE_OUT)
        {
            bHeld = false;
            // Time left on the delay means Update has not yet repeated for this press, so the
            // release itself makes the one step of a short click. After the delay has run out the
            // release adds none. The flag must be read before the counter is cleared.
            const bool bStep = m_uTimeOut > 0;
            m_uTimeOut = 0;
            if (bStep && bStart)
                StepUp();
            else if (bStep)
                StepDown();
        }
        else if (msg.uMsg == MSG_GAME_BUTTON_DBCLICK && bStart)
        {
            StepUp();
        }
        else if (msg.uMsg == MSG_GAME_BUTTON_DBCLICK)
        {
            StepDown();
        }
        if (!guard.Alive())
            return;
        // A drag begun on the thumb goes on while the pointer passes over an end button.
        bDrag = m_bDragging;
    }
    else if (msg.uSender == ID_THUMB)
    {
        if (msg.uMsg == MSG_GAME_BUTTON_RELEASE)
        {
            // Letting go of the thumb settles it on a step position before the change is
            // announced, so the receiver reads the final value.
            m_bDragging = false;
            Snap();
            out.uMsg = MSG_SLIDER_CHANGED;
            SendMessage(out);
            return;
        }
        if (msg.uMsg == MSG_GAME_BUTTON_DRAG)
            m_bDragging = true;
        bDrag = m_bDragging;
    }
    else if (msg.uMsg == MSG_MOUSE_L_CLICK)
    {
        // A click on the track brings the thumb to the pointer once, without starting a drag,
        // since m_bDragging stays as it is.
        bDrag = true;
    }
    else if (msg.uMsg == MSG_MOUSE_LEAVE)
    {
        m_bDragging = false;
    }
    else if (msg.uMsg != MSG_MOUSE_L_DRAG && msg.uMsg != MSG_GAME_BUTTON_DRAG)
    {
        bDrag = m_bDragging;
    }
    // A drag takes precedence: when the wheel turns during one, its step has already moved the
    // thumb, but only the drag message is sent.
    if (bDrag)
        DragTo(msg, out);
    else if (bSend)
        SendMessage(out);
}

#include "platform/Safeguards.h"
