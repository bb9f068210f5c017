// The graphic option: its record, its pictures and the picture shown in each state.
#include "ui/framework/controls/UIC_OpcionGrafica.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

namespace
{
// Draws an option with one bitmap child per state, all at the same place, and switches which of
// them is active. The reader derives the pointer zone from the picture rectangle; Init lets the
// option base build the input children first and then makes the pictures. Pointer and key messages
// reach the state setters through the base and pick a picture with ShowState, while activation,
// suspending and resuming return to the resting look. State numbers also select the pictures, with
// STATE_NONE standing for the disabled one.
void ReadPicture(const CSBNode& block, StrHandle& hFile, int32_t& iU, int32_t& iV)
{
    hFile = block.GetChild("FILE").GetValueHandle(hFile);
    iU = block.GetChild("U").GetInt(iU);
    iV = block.GetChild("V").GetInt(iV);
}
} // namespace

bool ReadOpcionGraficaParams(const CSBNode& node, CUIC_OpcionGrafica::sUICOpcionGraficaInitParams& params)
{
    if (!ReadOpcionParams(node, params))
        return false;
    params.iX = node.GetChild("X").GetInt(0);
    params.iY = node.GetChild("Y").GetInt(0);
    params.iSX = node.GetChild("SX").GetInt(0);
    params.iSY = node.GetChild("SY").GetInt(0);
    ReadPicture(node.GetChild("NO_SELECT"), params.hFileNoSelect, params.iUNoSelect, params.iVNoSelect);
    ReadPicture(node.GetChild("SELECT"), params.hFileSelect, params.iUSelect, params.iVSelect);
    ReadPicture(node.GetChild("CLICK"), params.hFileClick, params.iUClick, params.iVClick);
    const CSBNode disabled = node.GetChild("DESHABILITADO");
    if (!disabled.IsEmpty())
    {
        // The block's presence turns the disabled look on, and from then on Init fails if that
        // picture cannot be made.
        params.bUseDisable = true;
        ReadPicture(disabled, params.hFileDisable, params.iUDisable, params.iVDisable);
    }
    params.bAlpha = node.GetChild("ALPHA").GetBool(false);
    // The cast keeps the low eight bits, so a value of 300 becomes 44 instead of stopping at 255.
    params.priority = static_cast<uint8_t>(node.GetChild("PRIORITY").GetInt(0));
    params.transparency = static_cast<uint8_t>(node.GetChild("TRANSPARENCY").GetInt(255));
    // The zone's right and bottom edges are inclusive, hence the minus one: X 10 with SX 100
    // covers 10 to 109.
    params.rAreaZona = SUIRect{params.iX, params.iY, params.iX + params.iSX - 1, params.iY + params.iSY - 1};
    return true;
}

CUIC_OpcionGrafica::CUIC_OpcionGrafica(CProc* pParent) : CUIC_Opcion(pParent) {}

CUIC_OpcionGrafica::~CUIC_OpcionGrafica()
{
    Stop();
}

bool CUIC_OpcionGrafica::Start(const CSBNode& params)
{
    sUICOpcionGraficaInitParams record;
    if (!ReadOpcionGraficaParams(params, record) || !Init(record))
    {
        Stop();
        return false;
    }
    return true;
}

bool CUIC_OpcionGrafica::Init(const sUICOpcionGraficaInitParams& params)
{
    // A failure in the base has already killed the input children and run Stop, so there is
    // nothing to undo here.
    if (!CUIC_Opcion::Init(params))
        return false;
    const bool bSuspended = GetNode() != nullptr && IsSuspended();
    const auto make = [&](const StrHandle& hFile, int32_t iU, int32_t iV, bool bShown) -> CUIC_Bitmap*
    {
        CUIC_Bitmap::sUICBitmapInitParams record;
        record.bIsActive = bShown;
        record.hFileName = hFile;
        record.iXPos = params.iX;
        record.iYPos = params.iY;
        record.iAncho = params.iSX;
        record.iAlto = params.iSY;
        record.iUPos = iU;
        record.iVPos = iV;
        record.bAlpha = params.bAlpha;
        record.priority = params.priority;
        record.transparency = params.transparency;
        CUIC_Bitmap* pBitmap = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        // A picture that fails its own Init is killed at once; the check after the four calls
        // takes a null result as failure.
        if (pBitmap != nullptr && !pBitmap->Init(record))
            KillChild(pBitmap);
        return pBitmap;
    };
    // At most one picture starts visible. An active option that is suspended and has a disabled
    // picture shows that one and hides the plain one; an inactive option shows neither.
    const bool bShowDisabled = params.bUseDisable && m_bIsActive && bSuspended;
    m_pBitNoSelect =
        make(params.hFileNoSelect, params.iUNoSelect, params.iVNoSelect, m_bIsActive && !bShowDisabled);
    m_pBitSelect = make(params.hFileSelect, params.iUSelect, params.iVSelect, false);
    m_pBitClick = make(params.hFileClick, params.iUClick, params.iVClick, false);
    if (params.bUseDisable)
        m_pBitDisable = make(params.hFileDisable, params.iUDisable, params.iVDisable, bShowDisabled);
    if (m_pBitNoSelect == nullptr || m_pBitSelect == nullptr || m_pBitClick == nullptr ||
        (params.bUseDisable && m_pBitDisable == nullptr))
    {
        // One missing picture fails the option, so the others are killed too. This has to precede
        // Stop, which may clear the pointers needed to kill them.
        KillChild(m_pBitNoSelect);
        KillChild(m_pBitSelect);
        KillChild(m_pBitClick);
        KillChild(m_pBitDisable);
        KillOptionChildren();
        Stop();
        return false;
    }
    return true;
}

void CUIC_OpcionGrafica::Stop()
{
    if (m_bInit)
    {
        // The pointers are dropped before the base Stop runs, since both levels test the same
        // m_bInit flag.
        m_pBitNoSelect = nullptr;
        m_pBitSelect = nullptr;
        m_pBitClick = nullptr;
        m_pBitDisable = nullptr;
    }
    CUIC_Opcion::Stop();
}

CUIC_Bitmap* CUIC_OpcionGrafica::GetBitmap(uint32_t uState) const
{
    switch (uState)
    {
    case STATE_NO_SELECT:
        return m_pBitNoSelect;
    case STATE_SELECT:
        return m_pBitSelect;
    case STATE_CLICK:
        return m_pBitClick;
    case STATE_NONE:
        return m_pBitDisable;
    default:
        return nullptr;
    }
}

// STATE_NONE matches none of the three, so passing it hides them all. The disabled picture is not
// touched here; its callers switch it themselves.
void CUIC_OpcionGrafica::ShowState(uint32_t uState)
{
    for (uint32_t u : {STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_Bitmap* pBitmap = GetBitmap(u))
            pBitmap->SetActive(u == uState);
}

/// Plain, or disabled while suspended (or outside the tree) when there is a disabled picture.
void CUIC_OpcionGrafica::ShowRestingLook()
{
    const bool bDisabled = m_pBitDisable != nullptr && (GetNode() == nullptr || IsSuspended());
    if (m_pBitDisable != nullptr)
        m_pBitDisable->SetActive(bDisabled);
    // All three state pictures go off first, which also clears a highlight or press, and then the
    // plain one comes back unless the disabled picture has taken its place.
    ShowState(STATE_NONE);
    if (m_pBitNoSelect != nullptr)
        m_pBitNoSelect->SetActive(!bDisabled);
}

void CUIC_OpcionGrafica::SetActive(bool bActive)
{
    if (bActive)
    {
        // The resting look fits the base call below, which resets the state to plain on
        // activation.
        ShowRestingLook();
    }
    else
    {
        ShowState(STATE_NONE);
        if (m_pBitDisable != nullptr)
            m_pBitDisable->SetActive(false);
    }
    CUIC_Opcion::SetActive(bActive);
}

void CUIC_OpcionGrafica::Resume()
{
    // The base goes first because ShowRestingLook asks IsSuspended at the end, and the answer
    // decides between the plain and the disabled picture.
    CUIC_Opcion::Resume();
    for (uint32_t u : {STATE_NONE, STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_Bitmap* pBitmap = GetBitmap(u))
            pBitmap->Resume();
    if (m_bIsActive)
        ShowRestingLook();
}

void CUIC_OpcionGrafica::Suspend()
{
    CUIC_Opcion::Suspend();
    for (uint32_t u : {STATE_NONE, STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_Bitmap* pBitmap = GetBitmap(u))
            pBitmap->Suspend();
    // With a disabled picture the option now changes to it; without one the plain picture stays
    // on.
    if (m_bIsActive)
        ShowRestingLook();
}

void CUIC_OpcionGrafica::SetPosition(int32_t iX, int32_t iY)
{
    for (uint32_t u : {STATE_NONE, STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_Bitmap* pBitmap = GetBitmap(u))
            pBitmap->SetPosition(iX, iY);
    // The zone gets the same corner as the pictures, so the sensitive area stays under what is
    // drawn.
    CUIC_Opcion::SetPosition(iX, iY);
}

void CUIC_OpcionGrafica::SetPriority(int32_t iPriority)
{
    for (uint32_t u : {STATE_NONE, STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_Bitmap* pBitmap = GetBitmap(u))
            pBitmap->SetPriority(iPriority);
    CUIC_Opcion::SetPriority(iPriority);
}

void CUIC_OpcionGrafica::SetLayer(int32_t iLayer)
{
    for (uint32_t u : {STATE_NONE, STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_Bitmap* pBitmap = GetBitmap(u))
            pBitmap->SetLayer(iLayer);
}

bool CUIC_OpcionGrafica::SetNoSelect()
{
    // A suspended option keeps its resting picture, yet the base call still records the new state
    // as long as the option is active.
    if (CanShowLook())
        ShowState(STATE_NO_SELECT);
    return CUIC_Opcion::SetNoSelect();
}

bool CUIC_OpcionGrafica::SetSelect(bool bPlaySound)
{
    if (CanShowLook())
        ShowState(STATE_SELECT);
    return CUIC_Opcion::SetSelect(bPlaySound);
}

bool CUIC_OpcionGrafica::SetClick(bool bPlaySound)
{
    if (CanShowLook())
        ShowState(STATE_CLICK);
    return CUIC_Opcion::SetClick(bPlaySound);
}

#include "platform/Safeguards.h"
