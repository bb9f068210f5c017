// CUIC_MapaPaises: reading the map, building its pictures, the hit test, and hover and press by mode.
#include "ui/widgets/maps/UIC_MapaPaises.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Builds a clickable map from pictures, one set per province, and reports hover and press to the
// receiver by province, by group or by both. ReadParams turns the parameter block into a record in
// absolute positions, and Init makes the background, the sensitive zone, the provinces and then
// the groups, which point into the provinces. Mouse messages from the zone reach OnChildMessage,
// HitTest finds the province, and Hover or Press chooses the variant for the selection mode. The
// hover and press references are shared by these paths, and SetState keeps a province's state and
// its visible picture in step.
void Offset(CUIC_Bitmap::sUICBitmapInitParams& params, int32_t iX, int32_t iY)
{
    params.iXPos += iX;
    params.iYPos += iY;
}

/// A picture block moved by (X, Y); a missing or unreadable block leaves the picture without a file.
void ReadPicture(const CSBNode& node, int32_t iX, int32_t iY, CUIC_Bitmap::sUICBitmapInitParams& params)
{
    params = CUIC_Bitmap::sUICBitmapInitParams();
    if (node.IsEmpty() || !ReadBitmapParams(node, params))
    {
        // A read that failed halfway may have filled some fields; the fresh record leaves the file
        // name unset, which is what Init tests.
        params = CUIC_Bitmap::sUICBitmapInitParams();
        return;
    }
    Offset(params, iX, iY);
}
} // namespace

// Positions in the block are relative to the map and leave here absolute: with the map at (100,
// 50) a picture at (20, 10) becomes (120, 60). Base values, an existing background or a sensitive
// zone that cannot be read fail the whole map, while an unreadable province picture only leaves
// that picture out.
bool CUIC_MapaPaises::ReadParams(const CSBNode& node, sUICMapaPaisesInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    const uint32_t uMode = static_cast<uint32_t>(
        node.GetChild("MODO_SELECCION").GetInt(static_cast<int32_t>(params.modoSeleccion)));
    // An unknown mode keeps the default; a negative number becomes a large one in the cast and is
    // refused as well.
    if (uMode <= CUIC_MapaPaises::MODE_PROVINCE_AND_GROUP)
        params.modoSeleccion = uMode;
    params.bAllowPulsacionVacia =
        node.GetChild("PERMITE_PULSACION_VACIA").GetBool(params.bAllowPulsacionVacia);
    params.bAllwaysSendPulsacion =
        node.GetChild("ALLWAYS_SEND_PULSACION").GetBool(params.bAllwaysSendPulsacion);
    params.iXPos = node.GetChild("X").GetInt(0);
    params.iYPos = node.GetChild("Y").GetInt(0);
    params.iLayer = node.GetChild("LAYER").GetInt(0);
    const CSBNode fondo = node.GetChild("FONDO");
    if (!fondo.IsEmpty())
    {
        if (!ReadBitmapParams(fondo, params.paramsFondo))
            return false;
        Offset(params.paramsFondo, params.iXPos, params.iYPos);
        params.bUseFondo = true;
    }
    if (!ReadZonaSensibleParams(node.GetChild("ZONA_SENSIBLE"), params.paramsHotZone))
        return false;
    SUIRect& rect = params.paramsHotZone.rZona;
    rect.left += params.iXPos;
    rect.right += params.iXPos;
    rect.top += params.iYPos;
    rect.bottom += params.iYPos;

    const CSBNode provinces = node.GetChild("PROVINCIAS");
    for (uint32_t i = 0; i < provinces.GetCount(); ++i)
    {
        const CSBNode block = provinces.GetChildAt(i).GetChild("PROVINCIA");
        if (block.IsEmpty())
            continue;
        CUIC_MapaPaises::SParamsProvincia province;
        province.uIdx = static_cast<uint32_t>(block.GetChild("IDX").GetInt(0));
        province.bEnabled = block.GetChild("ENABLED").GetBool(true);
        ReadPicture(block.GetChild("BMP_SOLTADO"), params.iXPos, params.iYPos, province.paramsBmpSoltado);
        ReadPicture(block.GetChild("BMP_PULSADO"), params.iXPos, params.iYPos, province.paramsBmpPulsado);
        ReadPicture(block.GetChild("BMP_SELECT"), params.iXPos, params.iYPos, province.paramsBmpSelect);
        params.paramsProvincias.push_back(province);
    }
    const CSBNode groups = node.GetChild("GRUPOS");
    for (uint32_t i = 0; i < groups.GetCount(); ++i)
    {
        const CSBNode block = groups.GetChildAt(i).GetChild("GRUPO");
        if (block.IsEmpty())
            continue;
        CUIC_MapaPaises::SParamsGrupo group;
        group.uIdx = static_cast<uint32_t>(block.GetChild("IDX").GetInt(0));
        const CSBNode members = block.GetChild("PROVINCIAS");
        for (uint32_t k = 0; k < members.GetCount(); ++k)
        {
            const uint32_t uProvince =
                static_cast<uint32_t>(members.GetChildAt(k).GetChild("IDX_PROVINCIA").GetInt(0));
            // Index 0 stands for no province, as in the messages and in PressProvinceByIdx, so a
            // member without an index is skipped.
            if (uProvince != 0)
                group.Provincias.push_back(uProvince);
        }
        params.paramsGrupos.push_back(group);
    }
    return true;
}

CUIC_MapaPaises::CUIC_MapaPaises(CProc* pParent) : CUIC(pParent) {}

CUIC_MapaPaises::~CUIC_MapaPaises()
{
    Stop();
}

bool CUIC_MapaPaises::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    sUICMapaPaisesInitParams record;
    if (!ReadParams(params, record))
        return false;
    return Init(record);
}

void CUIC_MapaPaises::Stop()
{
    CUIC::Stop();
    m_pFondo = nullptr;
    m_pHotZone = nullptr;
    // With these references null, the call to Clear below has no province state to restore and
    // touches no picture.
    m_pProvSelect = nullptr;
    m_pProvPulsada = nullptr;
    m_pGrupoSelect = nullptr;
    m_pGrupoPulsado = nullptr;
    // The groups point into the provinces: they go first.
    Clear();
    m_Provincias.clear();
}

// A picture that cannot be initialised is killed here, so callers get a ready one or null. It
// starts inactive; SetActive or SetState shows it later.
CUIC_Bitmap* CUIC_MapaPaises::MakePicture(const CUIC_Bitmap::sUICBitmapInitParams& params, uint32_t uId)
{
    CUIC_Bitmap* pPicture = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
    if (pPicture == nullptr)
        return nullptr;
    pPicture->m_uFliID = uId;
    if (!pPicture->Init(params))
    {
        pPicture->Kill();
        return nullptr;
    }
    pPicture->SetActive(false);
    return pPicture;
}

// Can be called again on a running map, because it stops the old one first. The order matters:
// groups look up their provinces by index, MODE_GROUPS needs the groups, and the final SetActive
// needs the pictures.
bool CUIC_MapaPaises::Init(const sUICMapaPaisesInitParams& params)
{
    Stop();
    if (!CUIC::Init(params))
        return false;
    m_Params = params;
    // Used only before the first province is made, so background and zone are the controls to
    // kill; Stop then clears the pointers.
    const auto fail = [this]
    {
        KillChild(m_pFondo);
        KillChild(m_pHotZone);
        Stop();
        return false;
    };
    if (params.bUseFondo)
    {
        m_pFondo = MakePicture(params.paramsFondo, kFondoId);
        if (m_pFondo == nullptr)
            return fail();
    }
    m_pHotZone = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
    if (m_pHotZone == nullptr)
        return fail();
    m_pHotZone->m_uFliID = kHotZoneId;
    if (!m_pHotZone->Init(params.paramsHotZone))
        return fail();
    m_pHotZone->SetActive(false);

    for (const SParamsProvincia& source : params.paramsProvincias)
    {
        // Held by unique_ptr, so its address stays the same while m_Provincias grows; groups and
        // the hover and press references keep raw pointers to it.
        auto pProvince = std::make_unique<SProvincia>();
        pProvince->uIdx = source.uIdx;
        pProvince->state = source.bEnabled ? STATE_NORMAL : STATE_DISABLED;
        // A picture without a file is left empty; a province without a normal picture is never hit.
        if (source.paramsBmpSoltado.hFileName)
            pProvince->pBmpSoltado = MakePicture(source.paramsBmpSoltado, kPictureId);
        if (source.paramsBmpPulsado.hFileName)
            pProvince->pBmpPulsado = MakePicture(source.paramsBmpPulsado, kPictureId);
        if (source.paramsBmpSelect.hFileName)
            pProvince->pBmpSelect = MakePicture(source.paramsBmpSelect, kPictureId);
        // A picture at (120, 60) of 30 by 20 gives the rectangle (120, 60, 150, 80).
        if (CUIC_Bitmap* pNormal = pProvince->pBmpSoltado)
            pProvince->hotZone = {pNormal->GetX(), pNormal->GetY(), pNormal->GetX() + pNormal->GetWidth(),
                                  pNormal->GetY() + pNormal->GetHeight()};
        m_Provincias.push_back(std::move(pProvince));
    }
    for (const SParamsGrupo& source : params.paramsGrupos)
    {
        if (!AddGroup(source.uIdx))
            continue;
        for (const uint32_t uProvince : source.Provincias)
            AddProvinceToGroup(source.uIdx, uProvince);
    }
    // MODE_GROUPS has to disable the provinces outside the groups. The other modes are not applied
    // this way, because SetSelectionMode would enable the provinces that the block has disabled.
    if (params.modoSeleccion == MODE_GROUPS)
        SetSelectionMode(MODE_GROUPS);
    SetLayer(params.iLayer);
    // Screens show their controls as they stand once started: the parts take the map's own activity, as a
    // compass's pictures do.
    SetActive(m_bIsActive);
    return true;
}

// At most one of the three pictures is active afterwards, and none for a disabled province. A
// state whose picture is missing shows nothing.
void CUIC_MapaPaises::SetState(SProvincia& province, uint32_t uState)
{
    province.state = uState;
    if (province.pBmpSoltado != nullptr)
        province.pBmpSoltado->SetActive(uState == STATE_NORMAL);
    if (province.pBmpPulsado != nullptr)
        province.pBmpPulsado->SetActive(uState == STATE_PRESSED);
    if (province.pBmpSelect != nullptr)
        province.pBmpSelect->SetActive(uState == STATE_SELECTED);
}

// Enabling leaves a province that is already selected or pressed as it is; only a disabled one
// goes back to normal.
void CUIC_MapaPaises::SetEnabled(SProvincia& province, bool bEnable)
{
    if (!bEnable)
        SetState(province, STATE_DISABLED);
    else if (province.state == STATE_DISABLED)
        SetState(province, STATE_NORMAL);
}

// Pressed and disabled provinces keep their state, so hovering over a pressed group does not hide
// the press.
void CUIC_MapaPaises::SelectGroup(SGrupo* pGroup)
{
    if (pGroup == nullptr)
        return;
    for (SProvincia* p : pGroup->Provincias)
        if (p->state == STATE_NORMAL)
            SetState(*p, STATE_SELECTED);
}

void CUIC_MapaPaises::UnselectGroup(SGrupo* pGroup)
{
    if (pGroup == nullptr)
        return;
    for (SProvincia* p : pGroup->Provincias)
        if (p->state == STATE_SELECTED)
            SetState(*p, STATE_NORMAL);
}

void CUIC_MapaPaises::PressGroupStates(SGrupo* pGroup)
{
    if (pGroup == nullptr)
        return;
    for (SProvincia* p : pGroup->Provincias)
        SetState(*p, STATE_PRESSED);
}

void CUIC_MapaPaises::UnpressGroup(SGrupo* pGroup)
{
    if (pGroup == nullptr)
        return;
    for (SProvincia* p : pGroup->Provincias)
        if (p->state == STATE_PRESSED)
            SetState(*p, STATE_NORMAL);
}

// States are restored before the references go, since these are what leads to the lit provinces.
// The state tests keep a province that was disabled in the meantime from becoming normal. No
// message is sent.
void CUIC_MapaPaises::ClearHoverAndPress()
{
    if (m_pProvSelect != nullptr && m_pProvSelect->state == STATE_SELECTED)
        SetState(*m_pProvSelect, STATE_NORMAL);
    UnselectGroup(m_pGrupoSelect);
    if (m_pProvPulsada != nullptr && m_pProvPulsada->state == STATE_PRESSED)
        SetState(*m_pProvPulsada, STATE_NORMAL);
    UnpressGroup(m_pGrupoPulsado);
    m_pProvSelect = nullptr;
    m_pProvPulsada = nullptr;
    m_pGrupoSelect = nullptr;
    m_pGrupoPulsado = nullptr;
}

void CUIC_MapaPaises::SetActive(bool bActive)
{
    if (m_pFondo != nullptr)
        m_pFondo->SetActive(bActive);
    if (m_pHotZone != nullptr)
        m_pHotZone->SetActive(bActive);
    for (const auto& pProvince : m_Provincias)
    {
        // Writes the state directly instead of calling SetState, which would show the normal
        // picture even when bActive is false.
        if (pProvince->state != STATE_DISABLED)
        {
            pProvince->state = STATE_NORMAL;
            if (pProvince->pBmpSoltado != nullptr)
                pProvince->pBmpSoltado->SetActive(bActive);
        }
        else if (pProvince->pBmpSoltado != nullptr)
        {
            pProvince->pBmpSoltado->SetActive(false);
        }
        if (pProvince->pBmpPulsado != nullptr)
            pProvince->pBmpPulsado->SetActive(false);
        if (pProvince->pBmpSelect != nullptr)
            pProvince->pBmpSelect->SetActive(false);
    }
    if (bActive)
    {
        m_pProvSelect = nullptr;
        m_pProvPulsada = nullptr;
        m_pGrupoSelect = nullptr;
        m_pGrupoPulsado = nullptr;
    }
}

void CUIC_MapaPaises::SetLayer(int32_t iLayer)
{
    if (m_pFondo != nullptr)
        m_pFondo->SetLayer(iLayer);
    if (m_pHotZone != nullptr)
        m_pHotZone->SetLayer(iLayer);
    for (const auto& pProvince : m_Provincias)
        for (CUIC_Bitmap* pPicture : {pProvince->pBmpSoltado, pProvince->pBmpPulsado, pProvince->pBmpSelect})
            if (pPicture != nullptr)
                pPicture->SetLayer(iLayer);
}

CUIC_MapaPaises::SProvincia* CUIC_MapaPaises::FindProvince(uint32_t uIdx) const
{
    for (const auto& pProvince : m_Provincias)
        if (pProvince->uIdx == uIdx)
            return pProvince.get();
    return nullptr;
}

CUIC_MapaPaises::SGrupo* CUIC_MapaPaises::FindGroup(uint32_t uIdx) const
{
    for (const auto& pGroup : m_Grupos)
        if (pGroup->uIdx == uIdx)
            return pGroup.get();
    return nullptr;
}

// A province may be in several groups; the one added first counts.
CUIC_MapaPaises::SGrupo* CUIC_MapaPaises::GroupOf(const SProvincia* pProvince) const
{
    if (pProvince == nullptr)
        return nullptr;
    for (const auto& pGroup : m_Grupos)
        if (std::find(pGroup->Provincias.begin(), pGroup->Provincias.end(), pProvince) !=
            pGroup->Provincias.end())
            return pGroup.get();
    return nullptr;
}

// Where pictures overlap, the province built first wins. The point (125, 63) against a zone
// starting at (120, 60) reads texel (5, 3) of the normal picture, whichever picture is showing. A
// zero top byte, taken as transparent, lets the search go on to the provinces behind.
CUIC_MapaPaises::SProvincia* CUIC_MapaPaises::HitTest(int32_t iX, int32_t iY) const
{
    for (const auto& pProvince : m_Provincias)
    {
        const SUIRect& zone = pProvince->hotZone;
        // The right and bottom edges lie one past the picture's last texel.
        if (pProvince->state == STATE_DISABLED || iX < zone.left || iX >= zone.right || iY < zone.top ||
            iY >= zone.bottom || pProvince->pBmpSoltado == nullptr)
            continue;
        if ((pProvince->pBmpSoltado->GetTexelColour(iX - zone.left, iY - zone.top) >> 24) != 0)
            return pProvince.get();
    }
    return nullptr;
}

void CUIC_MapaPaises::SendMapMessage(uint32_t uMsg, const SProvincia* pProvince, const SGrupo* pGroup)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = m_uFliID;
    const uint32_t uMode = m_Params.modoSeleccion;
    // Province 7 in group 2 goes out as (7, 0) in MODE_PROVINCES, (0, 2) in MODE_GROUPS and (7, 2)
    // with both; 0 means none.
    msg.Param(1) = uMode != MODE_GROUPS && pProvince != nullptr ? pProvince->uIdx : 0;
    msg.Param(2) = uMode != MODE_PROVINCES && pGroup != nullptr ? pGroup->uIdx : 0;
    SendMessage(msg);
}

// Returns true when the hover changed and a message went out. A pressed province is remembered as
// hovered but keeps its pressed picture. The message comes last, because the receiver may tear the
// map down and no member may be used after it.
bool CUIC_MapaPaises::HoverProvince(SProvincia* p)
{
    if (p == m_pProvSelect)
        return false;
    if (m_pProvSelect != nullptr && m_pProvSelect->state == STATE_SELECTED)
        SetState(*m_pProvSelect, STATE_NORMAL);
    m_pProvSelect = p;
    if (p != nullptr && p->state == STATE_NORMAL)
        SetState(*p, STATE_SELECTED);
    SendMapMessage(MSG_MAPA_PAISES_SELECCION, m_pProvSelect, m_pGrupoSelect);
    return true;
}

// Compares groups, so moving between provinces of one group is silent; a province without a group
// ends the group hover.
bool CUIC_MapaPaises::HoverGroup(SProvincia* p)
{
    SGrupo* pGroup = GroupOf(p);
    if (pGroup == m_pGrupoSelect)
        return false;
    UnselectGroup(m_pGrupoSelect);
    m_pGrupoSelect = pGroup;
    SelectGroup(pGroup);
    SendMapMessage(MSG_MAPA_PAISES_SELECCION, m_pProvSelect, m_pGrupoSelect);
    return true;
}

// Compares provinces, so a move inside one group is reported although the same group stays lit. A
// province without a group is lit on its own.
bool CUIC_MapaPaises::HoverProvinceInGroup(SProvincia* p)
{
    if (p == m_pProvSelect)
        return false;
    if (m_pProvSelect != nullptr && m_pProvSelect->state == STATE_SELECTED)
        SetState(*m_pProvSelect, STATE_NORMAL);
    UnselectGroup(m_pGrupoSelect);
    m_pProvSelect = p;
    m_pGrupoSelect = GroupOf(p);
    if (m_pGrupoSelect != nullptr)
        SelectGroup(m_pGrupoSelect);
    else if (p != nullptr && p->state == STATE_NORMAL)
        SetState(*p, STATE_SELECTED);
    SendMapMessage(MSG_MAPA_PAISES_SELECCION, m_pProvSelect, m_pGrupoSelect);
    return true;
}

bool CUIC_MapaPaises::Hover(SProvincia* p)
{
    switch (m_Params.modoSeleccion)
    {
    case MODE_PROVINCES:
        return HoverProvince(p);
    case MODE_GROUPS:
        return HoverGroup(p);
    default:
        return HoverProvinceInGroup(p);
    }
}

// A press stays until another replaces it. Pressing the same province again is ignored or, with
// bAllwaysSendPulsacion, reported again; a null province clears the press and reports 0.
void CUIC_MapaPaises::PressProvince(SProvincia* p)
{
    if (p == m_pProvPulsada && !m_Params.bAllwaysSendPulsacion)
        return;
    if (m_pProvPulsada != nullptr)
        SetState(*m_pProvPulsada, STATE_NORMAL);
    m_pProvPulsada = p;
    if (p != nullptr)
        SetState(*p, STATE_PRESSED);
    SendMapMessage(MSG_MAPA_PAISES_PULSACION, m_pProvPulsada, m_pGrupoPulsado);
}

void CUIC_MapaPaises::PressGroup(SProvincia* p)
{
    SGrupo* pGroup = GroupOf(p);
    if (pGroup == m_pGrupoPulsado && !m_Params.bAllwaysSendPulsacion)
        return;
    UnpressGroup(m_pGrupoPulsado);
    m_pGrupoPulsado = pGroup;
    PressGroupStates(pGroup);
    SendMapMessage(MSG_MAPA_PAISES_PULSACION, m_pProvPulsada, m_pGrupoPulsado);
}

// With provinces 1 and 2 in group 5, pressing 1 reports (1, 5) and pressing 2 then reports (2, 5):
// the group is released and pressed again because the province differs.
void CUIC_MapaPaises::PressProvinceInGroup(SProvincia* p)
{
    if (p == m_pProvPulsada && !m_Params.bAllwaysSendPulsacion)
        return;
    if (m_pProvPulsada != nullptr)
        SetState(*m_pProvPulsada, STATE_NORMAL);
    UnpressGroup(m_pGrupoPulsado);
    m_pProvPulsada = p;
    m_pGrupoPulsado = GroupOf(p);
    if (m_pGrupoPulsado != nullptr)
        PressGroupStates(m_pGrupoPulsado);
    else if (p != nullptr)
        SetState(*p, STATE_PRESSED);
    SendMapMessage(MSG_MAPA_PAISES_PULSACION, m_pProvPulsada, m_pGrupoPulsado);
}

void CUIC_MapaPaises::Press(SProvincia* p)
{
    // Empty presses are filtered here for clicks and for the calls by index alike.
    if (p == nullptr && !m_Params.bAllowPulsacionVacia)
        return;
    switch (m_Params.modoSeleccion)
    {
    case MODE_PROVINCES:
        PressProvince(p);
        break;
    case MODE_GROUPS:
        PressGroup(p);
        break;
    default:
        PressProvinceInGroup(p);
        break;
    }
}

// Pressed provinces stay pressed. The report with 0 and 0 is sent even if nothing was hovered.
void CUIC_MapaPaises::OnMouseLeave()
{
    if (m_pProvSelect != nullptr && m_pProvSelect->state == STATE_SELECTED)
        SetState(*m_pProvSelect, STATE_NORMAL);
    m_pProvSelect = nullptr;
    UnselectGroup(m_pGrupoSelect);
    m_pGrupoSelect = nullptr;
    SendMapMessage(MSG_MAPA_PAISES_SELECCION, nullptr, nullptr);
}

void CUIC_MapaPaises::OnChildMessage(sUIMsg& msg)
{
    if (!m_bInit)
        return;
    const int32_t iX = static_cast<int32_t>(msg.Param(1));
    const int32_t iY = static_cast<int32_t>(msg.Param(2));
    switch (msg.uMsg)
    {
    case MSG_MOUSE_MOVE:
    {
        // The screen may tear the map down on the hover message; the move is then not passed on.
        const CControlGuard guard(*this);
        // When Hover returns false it has sent no message, so the map still exists and the guard
        // need not be asked.
        if (!Hover(HitTest(iX, iY)) || guard.Alive())
            SendMessage(msg);
        break;
    }
    case MSG_MOUSE_LEAVE:
        OnMouseLeave();
        break;
    case MSG_MOUSE_L_CLICK:
        Press(HitTest(iX, iY));
        break;
    default:
        SendMessage(msg);
        break;
    }
}

void CUIC_MapaPaises::EnableAll(bool bEnable)
{
    for (const auto& pProvince : m_Provincias)
        SetEnabled(*pProvince, bEnable);
}

bool CUIC_MapaPaises::EnableProvince(uint32_t uIdx, bool bEnable)
{
    SProvincia* pProvince = FindProvince(uIdx);
    if (pProvince == nullptr)
        return false;
    SetEnabled(*pProvince, bEnable);
    return true;
}

// Colours all three pictures, so the colour survives a change of state. True means the province
// exists, even if it has no sprite to colour.
bool CUIC_MapaPaises::SetProvinceColor(uint32_t uIdx, uint32_t uArgb)
{
    SProvincia* pProvince = FindProvince(uIdx);
    if (pProvince == nullptr)
        return false;
    for (CUIC_Bitmap* pPicture : {pProvince->pBmpSoltado, pProvince->pBmpPulsado, pProvince->pBmpSelect})
        if (pPicture != nullptr && pPicture->GetSprite() != nullptr)
            pPicture->GetSprite()->SetColour(uArgb);
    return true;
}

// Hover and press are cleared first, as the modes use the references differently. With provinces
// 1, 2 and 3 and a group of 1 and 2, MODE_GROUPS leaves 3 disabled; the other modes enable all
// three, even one disabled earlier through EnableProvince.
void CUIC_MapaPaises::SetSelectionMode(uint32_t uMode)
{
    if (uMode > MODE_PROVINCE_AND_GROUP)
        return;
    ClearHoverAndPress();
    if (uMode == MODE_GROUPS)
    {
        EnableAll(false);
        for (const auto& pGroup : m_Grupos)
            for (SProvincia* p : pGroup->Provincias)
                SetEnabled(*p, true);
    }
    else
    {
        EnableAll(true);
    }
    m_Params.modoSeleccion = uMode;
}

// Drops the groups but keeps the provinces. The references go first, since two of them point to
// groups.
void CUIC_MapaPaises::Clear()
{
    ClearHoverAndPress();
    m_Grupos.clear();
}

bool CUIC_MapaPaises::AddGroup(uint32_t uGroupIdx)
{
    if (FindGroup(uGroupIdx) != nullptr)
        return false;
    auto pGroup = std::make_unique<SGrupo>();
    pGroup->uIdx = uGroupIdx;
    m_Grupos.push_back(std::move(pGroup));
    return true;
}

// Refuses an unknown index and a province already in the group. The province's state is not
// touched, so in MODE_GROUPS one that was disabled for lack of a group stays so until another call
// enables it.
bool CUIC_MapaPaises::AddProvinceToGroup(uint32_t uGroupIdx, uint32_t uProvinceIdx)
{
    SGrupo* pGroup = FindGroup(uGroupIdx);
    SProvincia* pProvince = FindProvince(uProvinceIdx);
    if (pGroup == nullptr || pProvince == nullptr ||
        std::find(pGroup->Provincias.begin(), pGroup->Provincias.end(), pProvince) !=
            pGroup->Provincias.end())
        return false;
    pGroup->Provincias.push_back(pProvince);
    return true;
}

bool CUIC_MapaPaises::RemoveGroup(uint32_t uGroupIdx)
{
    const auto found = std::find_if(m_Grupos.begin(), m_Grupos.end(),
                                    [uGroupIdx](const auto& pGroup) { return pGroup->uIdx == uGroupIdx; });
    if (found == m_Grupos.end())
        return false;
    SGrupo* pGroup = found->get();
    const auto holds = [pGroup](const SProvincia* p)
    {
        return p != nullptr &&
               std::find(pGroup->Provincias.begin(), pGroup->Provincias.end(), p) != pGroup->Provincias.end();
    };
    // No reference may outlive the group, and nothing stays lit that no reference accounts for.
    if (pGroup == m_pGrupoSelect)
    {
        UnselectGroup(pGroup);
        m_pGrupoSelect = nullptr;
        if (holds(m_pProvSelect))
            m_pProvSelect = nullptr;
    }
    if (pGroup == m_pGrupoPulsado)
    {
        UnpressGroup(pGroup);
        m_pGrupoPulsado = nullptr;
        if (holds(m_pProvPulsada))
            m_pProvPulsada = nullptr;
    }
    // The erase destroys the group, whose list the lambda above reads, so it comes last.
    m_Grupos.erase(found);
    return true;
}

bool CUIC_MapaPaises::PressProvinceByIdx(uint32_t uIdx)
{
    // 0 asks for an empty press; true is returned even when Press ignores it.
    if (uIdx == 0)
    {
        Press(nullptr);
        return true;
    }
    SProvincia* pProvince = FindProvince(uIdx);
    if (pProvince == nullptr)
        return false;
    Press(pProvince);
    return true;
}

// Presses through the group's first province, so the mode decides what lights up: MODE_PROVINCES
// presses that province alone. An empty group looks up index 0 and fails unless a province has it.
bool CUIC_MapaPaises::PressGroupByIdx(uint32_t uIdx)
{
    if (uIdx == 0)
    {
        Press(nullptr);
        return true;
    }
    const SGrupo* pGroup = FindGroup(uIdx);
    if (pGroup == nullptr)
        return false;
    SProvincia* pProvince = FindProvince(pGroup->Provincias.empty() ? 0 : pGroup->Provincias.front()->uIdx);
    if (pProvince == nullptr)
        return false;
    Press(pProvince);
    return true;
}
