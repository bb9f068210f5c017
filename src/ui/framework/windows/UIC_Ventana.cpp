// The window: reading its block, building its parts, placing, moving, fading and layering them with the
// controls placed in it, modality and caption drags.
#include "ui/framework/windows/UIC_Ventana.h"

#include "app/options/OpcionesJuego.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"

#include <algorithm>

namespace
{
// These two give the virtual screen that centring and clamping are measured against. SetPosition
// keeps windows inside it, and the modal zones made in Init cover it whole.
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr uint32_t kWindowEvents = 0x71FFF7;
constexpr uint32_t kMouseClicksReleases = 0x3330;

/// Halves rounded toward minus infinity.
int32_t HalfFloor(int32_t iValue)
{
    // Plain integer division rounds toward zero, so -3 / 2 gives -1. This branch gives -((3 + 1) /
    // 2) = -2 instead. Negative input arises when a part is larger than the space it is centred
    // in.
    return iValue >= 0 ? iValue / 2 : -((-iValue + 1) / 2);
}

int32_t ParamInt(const sUIMsg& msg, uint32_t uIndex)
{
    return static_cast<int32_t>(msg.Param(uIndex));
}

// Makes a zone that is either fully initialised or absent. The id is set before Init, and
// OnChildMessage later tells zones apart by that id as the sender. If Init fails, the zone is
// killed here, so callers have nothing to undo beyond the null they get.
CUIC_ZonaSensible* MakeZone(CUIC* pParent, uint32_t uId, const SUIRect& rect, uint32_t uEvents,
                            bool bCaptureKeys, bool bActive)
{
    auto* pZone = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", pParent);
    if (pZone == nullptr)
        return nullptr;
    pZone->m_uFliID = uId;
    CUIC_ZonaSensible::sUICZonaSensibleInitParams params;
    params.bIsActive = bActive;
    params.rZona = rect;
    params.uEventos = uEvents;
    params.bCaptureKeys = bCaptureKeys;
    if (!pZone->Init(params))
    {
        pZone->Kill();
        return nullptr;
    }
    return pZone;
}
} // namespace

CUIC_Ventana::sUICVentanaInitParams::sUICVentanaInitParams()
{
    titleCaption.hText = StrHandle(" ");
}

bool ReadVentanaParams(const CSBNode& node, CUIC_Ventana::sUICVentanaInitParams& params)
{
    // The style is copied first, so keys of the node itself are read over it and win where both
    // are present.
    if (node.HasKey("STYLE"))
        CopyUIStyle(UI_STYLE_VENTANA, node.GetChild("STYLE").GetValueHandle(), params);
    ReadBaseParams(node, params);
    params.bCenter = node.GetChild("CENTER").GetBool(params.bIsActive);
    params.iLayer = node.GetChild("DEPTH").GetInt(params.iLayer);
    params.bRelativePriority = node.GetChild("RELATIVE_PRIORITY").GetBool(true);
    // The background is chosen in a fixed order: the node's video, a video that came with the
    // style, a tiled image, then a bitmap. A style's video therefore wins over a tiled image or
    // bitmap named in the node. Flags can add up: a tiled style plus a FONDO key sets two of them,
    // and Init then builds the tiled one because it tests in the same order.
    if (node.HasKey("FONDO_VIDEO"))
    {
        params.bVideo = true;
        if (!ReadVideoParams(node.GetChild("FONDO_VIDEO"), params.videoFondo))
            return false;
    }
    else if (params.bVideo)
    {
        // The style's video.
    }
    else if (node.HasKey("FONDO_TILEADO"))
    {
        params.bUseFondoTileado = true;
        if (!ReadImagenTileableParams(node.GetChild("FONDO_TILEADO"), params.imgFondoTileado))
            return false;
    }
    else if (node.HasKey("FONDO"))
    {
        params.bHasFondo = true;
        if (!ReadBitmapParams(node.GetChild("FONDO"), params.imgFondo))
            return false;
    }
    // The flags may come from the style as well as from the node, so a block that names no
    // background of its own still passes when its style has one.
    if (!params.bVideo && !params.bUseFondoTileado && !params.bHasFondo)
        return false;
    const CSBNode caption = node.GetChild("CAPTION");
    if (!caption.IsEmpty())
    {
        params.bUseCaption = true;
        if (caption.HasKey("HEIGHT"))
        {
            // The height and both margins are kept in 8 bits, so usable values run from 0 to 255.
            // The margins are read only when the node gives a HEIGHT. Otherwise those of the
            // record stand.
            params.heightCaption = static_cast<uint8_t>(caption.GetChild("HEIGHT").GetInt(0));
            params.bCaptionHasHeight = true;
            params.xMargenCaption =
                static_cast<uint8_t>(caption.GetChild("XMARGEN").GetInt(params.xMargenCaption));
            params.yMargenCaption =
                static_cast<uint8_t>(caption.GetChild("YMARGEN").GetInt(params.yMargenCaption));
        }
        // A height taken over from the style satisfies this check too, so a node may restyle the
        // title without repeating HEIGHT.
        if (!params.bCaptionHasHeight)
            return false;
        const CSBNode title = caption.GetChild("TITLE");
        if (!title.IsEmpty())
        {
            params.bUseTitle = true;
            ReadTextParams(title, params.titleCaption);
            // The text's own alignment is set to 0 and ALINEACION goes into titlePos instead,
            // because PlaceTitle works out the title's corner from the caption. A missing or
            // unknown alignment gives 0, the centre.
            params.titleCaption.align = 0;
            params.titleCaption.bIsActive = params.bIsActive;
            const StrHandle hAlign = title.GetChild("ALINEACION").GetValueHandle();
            params.titlePos = hAlign == StrHandle("RIGHT") ? 1 : hAlign == StrHandle("LEFT") ? 2 : 0;
        }
        params.bMovible = caption.GetChild("MOVIBLE").GetBool(params.bMovible);
    }
    params.bModal = node.GetChild("MODAL").GetBool(params.bModal);
    params.bCaptureKeys = node.GetChild("CAPTURE_KEYS").GetBool(params.bCaptureKeys);
    return true;
}

CUIC_Ventana::CUIC_Ventana(CProc* pParent) : CUIC(pParent)
{
    // The pointer stays null when there is no tree or no such service. SetActive checks for that
    // before it uses the options.
    if (const CProcTree* pTree = GetTree())
        m_pOpciones = pTree->FindService<svcOpcionesJuego>();
}

CUIC_Ventana::~CUIC_Ventana()
{
    m_Ctrls.clear();
    m_bInit = false;
}

bool CUIC_Ventana::Start(const CSBNode& params)
{
    sUICVentanaInitParams record;
    if (!ReadVentanaParams(params, record))
        return false;
    return Init(record);
}

// Used when Init fails. The failure can come at any step, so some of these pointers may still be
// null at that time.
void CUIC_Ventana::KillParts()
{
    KillChild(m_Caption.pTitle);
    KillChild(m_Caption.pZCaption);
    KillChild(m_pZModal);
    KillChild(m_pZModal2);
    KillChild(m_InfoFondo.pFondo);
    KillChild(m_InfoFondo.pZBody);
}

// Builds the parts in the order they depend on each other: the background gives the size, the size
// gives the body and caption rectangles, and the caption places the title. A second call on an
// initialised window is refused. Every failing step leaves the lambda with true, so there is one
// place that takes down what was built so far.
bool CUIC_Ventana::Init(const sUICVentanaInitParams& params)
{
    if (m_bInit || !CUIC::Init(params))
        return false;
    const bool bFail = [&]
    {
        const SUIRect screen{0, 0, kScreenWidth, kScreenHeight};
        // The screen-wide zones are made for every window, modal or not, so that SetModal can
        // switch them later. They start active only when the window is both modal and active.
        const bool bModalActive = params.bModal && params.bIsActive;
        m_pZModal = MakeZone(this, kModalZoneId, screen, kWindowEvents, params.bCaptureKeys, bModalActive);
        m_pZModal2 =
            MakeZone(this, kModalZone2Id, screen, kMouseClicksReleases, params.bCaptureKeys, bModalActive);
        if (m_pZModal == nullptr || m_pZModal2 == nullptr)
            return true;
        m_bUseModal = params.bModal;
        // The flags are stored before the background is made because GetPriority relies on them to
        // know which type pFondo points to.
        m_InfoFondo.bFondoTileado = params.bUseFondoTileado;
        m_InfoFondo.bVideo = params.bVideo;
        if (params.bVideo)
        {
            auto* pVideo = CreateChildControl<CUIC_Video>("UIC_VIDEO", this);
            // The pointer is stored before Init is tried, so KillParts can reach the child if Init
            // fails. The two other kinds of background do the same.
            m_InfoFondo.pFondo = pVideo;
            if (pVideo == nullptr || !pVideo->Init(params.videoFondo))
                return true;
        }
        else if (params.bUseFondoTileado)
        {
            auto* pTiled = CreateChildControl<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE", this);
            m_InfoFondo.pFondo = pTiled;
            if (pTiled == nullptr || !pTiled->Init(params.imgFondoTileado))
                return true;
        }
        else
        {
            auto* pBitmap = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
            m_InfoFondo.pFondo = pBitmap;
            if (pBitmap == nullptr || !pBitmap->Init(params.imgFondo))
                return true;
        }
        CUIC* pFondo = m_InfoFondo.pFondo;
        pFondo->SetLayer(params.iLayer);
        const int32_t iWidth = pFondo->GetWidth();
        const int32_t iHeight = pFondo->GetHeight();
        if (params.bCenter)
        {
            // Centres the background. One of 301 by 200 goes to HalfFloor(723) = 361 and
            // HalfFloor(568) = 284.
            m_PosVentana[0] = HalfFloor(kScreenWidth - iWidth);
            m_PosVentana[1] = HalfFloor(kScreenHeight - iHeight);
            pFondo->SetPosition(m_PosVentana[0], m_PosVentana[1]);
        }
        else
        {
            // A window that is not centred takes its corner from the background, whose own
            // parameters hold the position.
            m_PosVentana[0] = pFondo->GetX();
            m_PosVentana[1] = pFondo->GetY();
        }
        const SUIRect body{m_PosVentana[0], m_PosVentana[1], m_PosVentana[0] + iWidth,
                           m_PosVentana[1] + iHeight};
        // The body zone carries the window's own id, so its messages go on under that id. It is
        // made inactive, and the SetActive call at the end of Init switches it on with the rest.
        m_InfoFondo.pZBody = MakeZone(this, m_uFliID, body, CUIC_ZonaSensible::kMouseEvents, false, false);
        if (m_InfoFondo.pZBody == nullptr)
            return true;
        if (params.bUseCaption)
        {
            m_Caption.heightCaption = params.heightCaption;
            m_Caption.xMargenCaption = params.xMargenCaption;
            m_Caption.yMargenCaption = params.yMargenCaption;
            m_Caption.bMovible = params.bMovible;
            const int32_t iTop = m_PosVentana[1] + params.yMargenCaption;
            // The caption is inset on both sides by the x margin and from the top by the y margin.
            // A window at (100, 50), 300 wide, with margins 10 and 5 and a height of 20, gets
            // (110, 55) to (390, 75).
            const SUIRect caption{m_PosVentana[0] + params.xMargenCaption, iTop,
                                  m_PosVentana[0] + iWidth - params.xMargenCaption,
                                  iTop + params.heightCaption};
            m_Caption.pZCaption =
                MakeZone(this, kCaptionZoneId, caption, CUIC_ZonaSensible::kMouseEvents, false, false);
            if (m_Caption.pZCaption == nullptr)
                return true;
            if (params.bUseTitle)
            {
                m_Caption.pTitle = CreateChildControl<CUIC_Text>("UIC_TEXT", this);
                if (m_Caption.pTitle == nullptr || !m_Caption.pTitle->Init(params.titleCaption))
                    return true;
                // The title can be placed only after its Init, since its width and height enter
                // the sum.
                PlaceTitle(params.titlePos);
                m_Caption.pTitle->SetLayer(params.iLayer);
                m_Caption.pTitle->SetPriority(GetPriority());
            }
        }
        return false;
    }();
    if (bFail)
    {
        // The parts are killed before the structs are reset, because the reset drops the pointers
        // to them. It also clears the background flags, which would otherwise describe a part that
        // is gone.
        KillParts();
        m_Caption = sCaption();
        m_InfoFondo = sInfoFondo();
        Stop();
        return false;
    }
    m_DragInfo = sDragInfo();
    m_Ctrls.reserve(16);
    m_bRelativePriority = params.bRelativePriority;
    m_iLayer = params.iLayer;
    // Runs after everything is built and hands the window's state to its parts. For an active
    // modal window this also sends MSG_DLG_MODAL_STARTED.
    SetActive(m_bIsActive);
    return true;
}

// Placed controls are dropped from the list without being killed or switched off here. The parts'
// pointers are cleared before the base class stops, so the size getters return 0 afterwards.
void CUIC_Ventana::Stop()
{
    if (m_bInit)
    {
        m_Ctrls.clear();
        m_Caption.pTitle = nullptr;
        m_Caption.pZCaption = nullptr;
        m_InfoFondo.pZBody = nullptr;
        m_InfoFondo.pFondo = nullptr;
    }
    CUIC::Stop();
}

// Resumes the window's own parts, and the modal zones only while the window is modal. Controls in
// m_Ctrls are not resumed here, and Suspend leaves them alone in the same way.
void CUIC_Ventana::Resume()
{
    CUIC::Resume();
    CUIC* apParts[] = {m_InfoFondo.pFondo, m_InfoFondo.pZBody, m_Caption.pZCaption, m_Caption.pTitle};
    for (CUIC* pPart : apParts)
        if (pPart != nullptr)
            pPart->Resume();
    if (m_bUseModal)
    {
        if (m_pZModal != nullptr)
            m_pZModal->Resume();
        if (m_pZModal2 != nullptr)
            m_pZModal2->Resume();
    }
}

void CUIC_Ventana::Suspend()
{
    CUIC::Suspend();
    CUIC* apParts[] = {m_InfoFondo.pFondo, m_InfoFondo.pZBody, m_Caption.pZCaption, m_Caption.pTitle};
    for (CUIC* pPart : apParts)
        if (pPart != nullptr)
            pPart->Suspend();
    if (m_bUseModal)
    {
        if (m_pZModal != nullptr)
            m_pZModal->Suspend();
        if (m_pZModal2 != nullptr)
            m_pZModal2->Suspend();
    }
}

// The window has no size of its own: it is as large as its background, and 0 while there is none.
int32_t CUIC_Ventana::GetWidth() const
{
    return m_InfoFondo.pFondo != nullptr ? m_InfoFondo.pFondo->GetWidth() : 0;
}

int32_t CUIC_Ventana::GetHeight() const
{
    return m_InfoFondo.pFondo != nullptr ? m_InfoFondo.pFondo->GetHeight() : 0;
}

// The tiled flag picks the type to ask; otherwise the sprite of the background answers. Without a
// background or a sprite the result is 0. AddCtrl builds on this value to put controls above the
// background.
uint8_t CUIC_Ventana::GetPriority() const
{
    if (m_InfoFondo.pFondo == nullptr)
        return 0;
    if (m_InfoFondo.bFondoTileado)
        return static_cast<const CUIC_ImagenTileable*>(m_InfoFondo.pFondo)->GetPriority();
    const IGrxSprite2D* pSprite = static_cast<const CUIC_Bitmap*>(m_InfoFondo.pFondo)->GetSprite();
    return pSprite != nullptr ? pSprite->GetPriority() : 0;
}

void CUIC_Ventana::PlaceTitle(int32_t iPos)
{
    CUIC_Text* pTitle = m_Caption.pTitle;
    if (pTitle == nullptr || m_Caption.pZCaption == nullptr)
        return;
    const int32_t iWidth = GetWidth();
    const int32_t iTextWidth = pTitle->GetWidth();
    const int32_t iTextHeight = pTitle->GetHeight();
    const int32_t iZoneLeft = m_Caption.pZCaption->GetX();
    const int32_t iZoneTop = m_Caption.pZCaption->GetY();
    // Centres the text vertically in the caption. A caption of 20 and a text of 13 give an offset
    // of HalfFloor(7) = 3, and a text taller than the caption sticks out above it.
    const int32_t iY = iZoneTop + HalfFloor(m_Caption.heightCaption - iTextHeight);
    int32_t iX = 0;
    // Position 0 centres within the window less both margins. With a width of 300, margins of 10
    // and a text of 100, that is HalfFloor(180) = 90 from the zone's left edge. Position 1 ends
    // the text at the right margin and 2 starts it at the zone's left edge.
    if (iPos == 0)
        iX = iZoneLeft + HalfFloor(iWidth - 2 * m_Caption.xMargenCaption - iTextWidth);
    else if (iPos == 1)
        iX = GetX() + iWidth - m_Caption.xMargenCaption - iTextWidth;
    else if (iPos == 2)
        iX = iZoneLeft;
    pTitle->SetPosition(iX, iY);
    m_Caption.titlePos = iPos;
}

// Moves the window with all it holds. The background and the body share the window's corner and
// are set directly. The caption, the title and the placed controls keep their own offsets and are
// shifted by the distance moved.
void CUIC_Ventana::SetPosition(int32_t iX, int32_t iY)
{
    const int32_t iWidth = GetWidth();
    const int32_t iHeight = GetHeight();
    // A window 300 wide asked to go to x = 900 ends at 724. The right and bottom edges are tested
    // first, so a window larger than the screen is set flush with those edges.
    if (iX + iWidth > kScreenWidth)
        iX = kScreenWidth - iWidth;
    else if (iX < 0)
        iX = 0;
    if (iY + iHeight > kScreenHeight)
        iY = kScreenHeight - iHeight;
    else if (iY < 0)
        iY = 0;
    if (m_InfoFondo.pFondo != nullptr)
        m_InfoFondo.pFondo->SetPosition(iX, iY);
    if (m_InfoFondo.pZBody != nullptr)
        m_InfoFondo.pZBody->SetPosition(iX, iY);
    // The distance is taken from the clamped target and the old corner, so m_PosVentana must keep
    // its old value until every part has been shifted.
    const int32_t iDX = iX - m_PosVentana[0];
    const int32_t iDY = iY - m_PosVentana[1];
    if (m_Caption.pZCaption != nullptr)
        m_Caption.pZCaption->SetPosition(m_Caption.pZCaption->GetX() + iDX,
                                         m_Caption.pZCaption->GetY() + iDY);
    if (m_Caption.pTitle != nullptr)
        m_Caption.pTitle->SetPosition(m_Caption.pTitle->GetX() + iDX, m_Caption.pTitle->GetY() + iDY);
    for (const sCtrlInfo& info : m_Ctrls)
        info.pCtrl->SetPosition(info.pCtrl->GetX() + iDX, info.pCtrl->GetY() + iDY);
    m_PosVentana[0] = iX;
    m_PosVentana[1] = iY;
}

void CUIC_Ventana::Center(int32_t& iX, int32_t& iY)
{
    // Going through SetPosition carries the placed controls along. The corner is read back
    // afterwards because clamping may have changed it.
    SetPosition(HalfFloor(kScreenWidth - GetWidth()), HalfFloor(kScreenHeight - GetHeight()));
    iX = m_PosVentana[0];
    iY = m_PosVentana[1];
}

bool CUIC_Ventana::HoldsCtrl(const CUIC* pCtrl) const
{
    return std::any_of(
        m_Ctrls.begin(), m_Ctrls.end(), [&](const sCtrlInfo& info) { return info.pCtrl == pCtrl; });
}

// The position is relative to the window's corner. The list keeps a bare pointer that moving,
// layering, fading and activation all use, so a control must be taken out with RemoveCtrl before
// it is destroyed.
bool CUIC_Ventana::AddCtrl(CUIC* pCtrl, int32_t iX, int32_t iY)
{
    if (pCtrl == nullptr || HoldsCtrl(pCtrl))
        return false;
    pCtrl->SetPosition(iX + m_PosVentana[0], iY + m_PosVentana[1]);
    pCtrl->SetLayer(m_iLayer);
    // One above the background's priority. The sum is cut to 8 bits, so 255 would wrap to 0.
    if (m_bRelativePriority)
        pCtrl->SetPriority(static_cast<uint8_t>(GetPriority() + 1));
    sCtrlInfo info;
    info.pCtrl = pCtrl;
    // A control that has no node counts as paused.
    info.bWasPaused = pCtrl->GetNode() == nullptr || pCtrl->IsSuspended();
    info.bWasActive = pCtrl->IsActive();
    m_Ctrls.push_back(info);
    return true;
}

void CUIC_Ventana::PlaceAt(CUIC* pCtrl, int32_t iX, int32_t iY)
{
    if (pCtrl != nullptr)
        pCtrl->SetPosition(iX + m_PosVentana[0], iY + m_PosVentana[1]);
}

// Drops the control from the list without changing its position, layer or state. A control that is
// not listed is ignored.
void CUIC_Ventana::RemoveCtrl(CUIC* pCtrl)
{
    const auto found = std::find_if(m_Ctrls.begin(), m_Ctrls.end(),
                                    [&](const sCtrlInfo& info) { return info.pCtrl == pCtrl; });
    if (found != m_Ctrls.end())
        m_Ctrls.erase(found);
}

void CUIC_Ventana::SetModal(bool bModal)
{
    // On an inactive window only the flag changes, and SetActive applies it when the window is
    // next shown. On an active one the zones are switched at once, without sending
    // MSG_DLG_MODAL_STARTED.
    m_bUseModal = bModal;
    if (!m_bIsActive)
        return;
    if (m_pZModal != nullptr)
        m_pZModal->SetActive(bModal);
    if (m_pZModal2 != nullptr)
        m_pZModal2->SetActive(bModal);
}

void CUIC_Ventana::SetTitle(const StrHandle& hText, int32_t iPos)
{
    if (m_Caption.pTitle == nullptr)
        return;
    // The text goes in first because the new width decides where PlaceTitle puts it.
    m_Caption.pTitle->SetText(hText);
    PlaceTitle(iPos);
}

// Gives one state to the background, the zones, the title and the placed controls. The bWasActive
// noted by AddCtrl is not consulted, so a control that was off when it was placed is switched on
// with the window.
void CUIC_Ventana::SetActive(bool bActive)
{
    if (CUIC* pFondo = m_InfoFondo.pFondo)
    {
        pFondo->SetActive(bActive);
        // Without the options service the video plays as it is.
        if (bActive && m_InfoFondo.bVideo && m_pOpciones != nullptr &&
            !m_pOpciones->GetOpcionesJuego().m_bAnimacionPergaminos)
            static_cast<CUIC_Video*>(pFondo)->SkipToEnd();
    }
    CUIC* apParts[] = {m_InfoFondo.pZBody, m_Caption.pZCaption, m_Caption.pTitle};
    for (CUIC* pPart : apParts)
        if (pPart != nullptr)
            pPart->SetActive(bActive);
    for (const sCtrlInfo& info : m_Ctrls)
        info.pCtrl->SetActive(bActive);
    if (m_bUseModal)
    {
        // The message goes out on each activation of a modal window, before its zones are switched
        // on. Deactivation sends nothing.
        if (bActive)
        {
            sUIMsg msg;
            msg.uMsg = MSG_DLG_MODAL_STARTED;
            msg.uSender = 0;
            SendMessage(msg);
        }
        if (m_pZModal != nullptr)
            m_pZModal->SetActive(bActive);
        if (m_pZModal2 != nullptr)
            m_pZModal2->SetActive(bActive);
    }
    CUIC::SetActive(bActive);
}

void CUIC_Ventana::SetLayer(int32_t iLayer)
{
    // The layer can rise but not fall: with the window on 5, a call with 3 gives 5 to all parts
    // again. Controls added later take the stored value.
    m_iLayer = std::max(iLayer, m_iLayer);
    for (const sCtrlInfo& info : m_Ctrls)
        info.pCtrl->SetLayer(m_iLayer);
    if (m_Caption.pTitle != nullptr)
        m_Caption.pTitle->SetLayer(m_iLayer);
    if (m_InfoFondo.pFondo != nullptr)
        m_InfoFondo.pFondo->SetLayer(m_iLayer);
}

// Controls without a graphic and the window's zones are passed over. The callback must not add or
// remove controls, since that would invalidate the iteration over m_Ctrls.
template <class F> void CUIC_Ventana::ForEachDrawingPart(F f)
{
    for (const sCtrlInfo& info : m_Ctrls)
        if (info.pCtrl->HasGraphic())
            f(*info.pCtrl);
    if (m_InfoFondo.pFondo != nullptr)
        f(*m_InfoFondo.pFondo);
    if (m_Caption.pTitle != nullptr)
        f(*m_Caption.pTitle);
}

void CUIC_Ventana::FadeIn(float fSeconds)
{
    ForEachDrawingPart(
        [&](CUIC& part)
        {
            // A part that does not want the fade jumps straight to full opacity, so it stands
            // there while the others are still fading in. FadeOut mirrors this with 0.
            if (part.GetWantFadeIn())
                part.FadeIn(fSeconds);
            else
                part.SetAlpha(255);
        });
}

void CUIC_Ventana::FadeOut(float fSeconds)
{
    ForEachDrawingPart(
        [&](CUIC& part)
        {
            if (part.GetWantFadeOut())
                part.FadeOut(fSeconds);
            else
                part.SetAlpha(0);
        });
}

void CUIC_Ventana::SetAlphaParts(uint8_t uAlpha, bool bOnlyFaders)
{
    ForEachDrawingPart(
        [&](CUIC& part)
        {
            // With bOnlyFaders set, a part that wants either kind of fade takes the alpha and the
            // others keep theirs.
            if (!bOnlyFaders || part.GetWantFadeIn() || part.GetWantFadeOut())
                part.SetAlpha(uAlpha);
        });
}

void CUIC_Ventana::OnChildMessage(sUIMsg& msg)
{
    if (msg.uSender == kCaptionZoneId && m_Caption.bMovible)
    {
        // Ending the drag here makes the next one start from its own press point instead of the
        // last position of this one.
        if (msg.uMsg == MSG_MOUSE_L_RELEASE)
        {
            m_DragInfo.bDragActive = false;
        }
        else if (msg.uMsg == MSG_MOUSE_L_DRAG)
        {
            // Parameters 1 and 2 hold the press point, 3 and 4 the pointer now. The first step
            // measures from the press and later ones from the previous step. Pressed at (200, 60),
            // a step to (205, 62) moves the window by (5, 2), and the next to (210, 62) by (5, 0).
            const int32_t iFromX = m_DragInfo.bDragActive ? m_DragInfo.iXLastDrag : ParamInt(msg, 1);
            const int32_t iFromY = m_DragInfo.bDragActive ? m_DragInfo.iYLastDrag : ParamInt(msg, 2);
            const int32_t iDX = ParamInt(msg, 3) - iFromX;
            const int32_t iDY = ParamInt(msg, 4) - iFromY;
            SetPosition(m_PosVentana[0] + iDX, m_PosVentana[1] + iDY);
            m_DragInfo.iXLastDrag = ParamInt(msg, 3);
            m_DragInfo.iYLastDrag = ParamInt(msg, 4);
            m_DragInfo.bDragActive = true;
        }
    }
    // Input caught by the modal zones ends here. All other messages, those of the caption
    // included, are passed on with their sender unchanged.
    if (msg.uSender == kModalZoneId || msg.uSender == kModalZone2Id)
        return;
    SendMessage(msg);
}

#include "platform/Safeguards.h"
