// CUIC_Dial: building the bar, zone and knob, placing the knob on the value, and clicks and drags.
#include "ui/widgets/panels/UIC_Dial.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

// Builds a slider from a bar, a mouse zone over it and a draggable knob, and turns clicks and
// drags into values. The bar holds the value and the position; PlaceButton works out the knob's
// place from them, so it runs after SetValue or SetPosition has changed either. Mouse input comes
// in through OnChildMessage, is converted by ValueAt, limited and stored by SetValue, and then
// reported to the receiver. The settings are read into a record first, and Init makes the bar
// before the zone because the zone takes its size from it.
bool ReadDialParams(const CSBNode& node, CUIC_Dial::sUICDialInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    params.iXPos = node.GetChild("X").GetInt(0);
    params.iYPos = node.GetChild("Y").GetInt(0);
    params.priority = node.GetChild("PRIORITY").GetInt(0);
    if (!ReadBarraPorcentajeParams(node, params.paramsBarra))
        return false;
    const CSBNode button = node.GetChild("BOTON");
    if (button.IsEmpty() || !ReadBotonTextoParams(button, params.paramsBoton))
        return false;
    params.paramsBoton.bCanUseDrag = true;
    return true;
}

CUIC_Dial::CUIC_Dial(CProc* pParent) : CUIC(pParent) {}

CUIC_Dial::~CUIC_Dial() = default;

bool CUIC_Dial::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    sUICDialInitParams record;
    if (!ReadDialParams(params, record))
        return false;
    return Init(record);
}

void CUIC_Dial::KillChildren()
{
    KillChild(m_pBarraPorcentaje);
    KillChild(m_pZonaSensible);
    KillChild(m_pBotonCentral);
}

bool CUIC_Dial::Init(const sUICDialInitParams& params)
{
    if (!CUIC::Init(params))
        return false;
    m_pBarraPorcentaje = CreateChildControl<CUIC_BarraPorcentaje>("UIC_BARRAPORCENTAJE", this);
    if (m_pBarraPorcentaje == nullptr || !m_pBarraPorcentaje->Init(params.paramsBarra))
    {
        KillChildren();
        return false;
    }
    m_pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
    if (m_pZonaSensible == nullptr)
    {
        KillChildren();
        return false;
    }
    // OnChildMessage tells the zone and the knob apart by their ids.
    m_pZonaSensible->m_uFliID = kZoneId;
    CUIC_ZonaSensible::sUICZonaSensibleInitParams zone;
    // The corners come from the dial's X and Y and the bar's size: at 100, 50 with a bar 200 long
    // and 20 high the zone is 100, 50, 300, 70.
    zone.rZona = {params.iXPos, params.iYPos,
                  params.iXPos + static_cast<int32_t>(m_pBarraPorcentaje->GetBarSize()),
                  params.iYPos + m_pBarraPorcentaje->GetHeight()};
    zone.uEventos = CUIC_ZonaSensible::kMouseEvents;
    if (!m_pZonaSensible->Init(zone))
    {
        KillChildren();
        return false;
    }
    m_pBotonCentral = CreateChildControl<CUIC_BotonTexto>("UIC_BOTONTEXTO", this);
    if (m_pBotonCentral == nullptr)
    {
        KillChildren();
        return false;
    }
    m_pBotonCentral->m_uFliID = kButtonId;
    if (!m_pBotonCentral->Init(params.paramsBoton))
    {
        KillChildren();
        return false;
    }
    // Set here as well, so a record not filled by ReadDialParams also gets a draggable knob.
    m_pBotonCentral->SetCanUseDrag(true);
    SetPriority(params.priority);
    PlaceButton(true);
    return true;
}

void CUIC_Dial::Resume()
{
    CUIC::Resume();
    if (m_pBotonCentral != nullptr)
        m_pBotonCentral->Resume();
}

void CUIC_Dial::Suspend()
{
    CUIC::Suspend();
    if (m_pBotonCentral != nullptr)
        m_pBotonCentral->Suspend();
}

void CUIC_Dial::SetActive(bool bActive)
{
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetActive(bActive);
    if (m_pBotonCentral != nullptr)
        m_pBotonCentral->SetActive(bActive);
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_Dial::SetPosition(int32_t iX, int32_t iY)
{
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetPosition(iX, iY);
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetPosition(iX, iY);
    // The bar has to be moved first, as the knob is placed relative to it.
    PlaceButton(true);
}

int32_t CUIC_Dial::GetX() const
{
    return m_pBarraPorcentaje != nullptr ? m_pBarraPorcentaje->GetX() : 0;
}

int32_t CUIC_Dial::GetY() const
{
    return m_pBarraPorcentaje != nullptr ? m_pBarraPorcentaje->GetY() : 0;
}

// The children are spread over three levels: 10 gives the bar 10, the knob 12 and the zone 13. The
// casts keep the low 8 bits, so the order holds for 0 to 252; 254 would give the knob 0.
void CUIC_Dial::SetPriority(int32_t iPriority)
{
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetPriority(static_cast<uint8_t>(iPriority));
    if (m_pBotonCentral != nullptr)
        m_pBotonCentral->SetPriority(static_cast<uint8_t>(iPriority + 2));
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetPriority(static_cast<uint8_t>(iPriority + 3));
}

void CUIC_Dial::SetLayer(int32_t iLayer)
{
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetLayer(iLayer);
    if (m_pBotonCentral != nullptr)
        m_pBotonCentral->SetLayer(iLayer);
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetLayer(iLayer);
}

uint32_t CUIC_Dial::GetValue() const
{
    return m_pBarraPorcentaje != nullptr ? m_pBarraPorcentaje->GetValue() : 0;
}

// Centres the knob on the value's point and keeps it within the bar's ends. With the bar at 100,
// 200 long, maximum 50, value 25 and a knob 20 wide, the point is 100 and the left edge 100 - 10 +
// 100 = 190; at value 50 the 290 is cut to 280. Without bCentre the knob keeps its own Y.
void CUIC_Dial::PlaceButton(bool bCentre)
{
    if (m_pBarraPorcentaje == nullptr || m_pBotonCentral == nullptr)
        return;
    const int32_t iKnob = m_pBotonCentral->GetWidth();
    const int32_t iHalf = static_cast<int32_t>(static_cast<float>(iKnob) * 0.5f);
    const int32_t iLeft = m_pBarraPorcentaje->GetX();
    const uint32_t uSize = m_pBarraPorcentaje->GetBarSize();
    const uint32_t uMax = m_pBarraPorcentaje->GetMaxValue();
    const int64_t iRight = static_cast<int64_t>(iLeft) + uSize - iKnob;
    // Without a maximum the value's point is the bar's start.
    const int64_t iPoint = uMax == 0
                               ? 0
                               : static_cast<int64_t>(static_cast<float>(uSize) / static_cast<float>(uMax) *
                                                      static_cast<float>(m_pBarraPorcentaje->GetValue()));
    int64_t iX = iPoint - iHalf + iLeft;
    // The left limit is applied last and wins when the knob is wider than the bar, where iRight
    // lies left of iLeft.
    iX = std::max<int64_t>(std::min(iX, iRight), iLeft);
    int32_t iY = m_pBotonCentral->GetY();
    if (bCentre)
        iY = m_pBarraPorcentaje->GetY() +
             static_cast<int32_t>(static_cast<float>(m_pBarraPorcentaje->GetHeight()) * 0.5f) -
             static_cast<int32_t>(static_cast<float>(m_pBotonCentral->GetHeight()) * 0.5f);
    m_pBotonCentral->SetPosition(static_cast<int32_t>(iX), iY);
}

void CUIC_Dial::SetValue(int32_t iValue)
{
    if (m_pBarraPorcentaje == nullptr || m_pBotonCentral == nullptr)
        return;
    // Negative values are caught before the cast, which would turn them into huge ones and so into
    // the maximum.
    const uint32_t uValue =
        iValue <= 0 ? 0 : std::min(static_cast<uint32_t>(iValue), m_pBarraPorcentaje->GetMaxValue());
    m_pBarraPorcentaje->SetValue(uValue);
    PlaceButton(true);
}

int64_t CUIC_Dial::ValueAt(int32_t iOffset) const
{
    const uint32_t uSize = m_pBarraPorcentaje != nullptr ? m_pBarraPorcentaje->GetBarSize() : 0;
    if (uSize == 0)
        return 0;
    const float fValue = static_cast<float>(m_pBarraPorcentaje->GetMaxValue()) / static_cast<float>(uSize) *
                         static_cast<float>(iOffset);
    // Offsets outside the bar give values below 0 or above the maximum, which SetValue cuts. The
    // limit of 2e9 keeps the result within an int32, to which OnChildMessage casts it.
    return static_cast<int64_t>(std::clamp(fValue, -2.0e9f, 2.0e9f));
}

void CUIC_Dial::OnChildMessage(sUIMsg& msg)
{
    if (m_pBarraPorcentaje == nullptr || m_pBotonCentral == nullptr)
        return;
    const int32_t iFirst = static_cast<int32_t>(msg.Param(1));
    const int64_t iBarX = m_pBarraPorcentaje->GetX();
    if (msg.uMsg == MSG_MOUSE_L_CLICK && msg.uSender == kZoneId)
    {
        SetValue(static_cast<int32_t>(
            ValueAt(static_cast<int32_t>(std::clamp<int64_t>(iFirst - iBarX, INT32_MIN, INT32_MAX)))));
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_DRAG && msg.uSender == kButtonId)
    {
        // The drag's first parameter is taken as the knob's left edge, so half the width is added
        // to find its centre: 190 + 10 - 100 is offset 100, the inverse of PlaceButton.
        const int64_t iHalf = static_cast<int32_t>(static_cast<float>(m_pBotonCentral->GetWidth()) * 0.5f);
        SetValue(static_cast<int32_t>(ValueAt(
            static_cast<int32_t>(std::clamp<int64_t>(iFirst + iHalf - iBarX, INT32_MIN, INT32_MAX)))));
    }
    else
    {
        return;
    }
    // Sent after SetValue, so a receiver that asks GetValue gets the new value. The other fields
    // are copied from the child's message.
    sUIMsg out = msg;
    out.uMsg = MSG_GAME_DIAL_VALUE_CHANGED;
    out.uSender = m_uFliID;
    SendMessage(out);
}
