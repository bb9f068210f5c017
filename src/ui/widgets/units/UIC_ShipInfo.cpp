// The naval HUD's ship information controls.
#include "ui/widgets/units/UIC_ShipInfo.h"

#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/UIChildCreation.h"
#include "ui/widgets/units/ShipSource.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint32_t kZoneEvents = 7; ///< pointer move, enter and leave

StrHandle Decimal(const std::string& text)
{
    return StrHandle(std::string_view(text));
}

// Callers need a single null test, because a zone whose Init fails is killed here and reported the
// same way as one that could not be created.
CUIC_ZonaSensible* CreateZone(CUIC* pParent, const SUIRect& rect)
{
    auto* pZone = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", pParent);
    if (pZone == nullptr)
        return nullptr;
    CUIC_ZonaSensible::sUICZonaSensibleInitParams params;
    params.rZona = rect;
    params.uEventos = kZoneEvents;
    if (!pZone->Init(params))
    {
        pZone->Kill();
        return nullptr;
    }
    return pZone;
}

// Tolerating null lets a control forward its state changes when an optional part was not built, or
// after Stop has cleared its pointers.
template <class T> void ResumeIf(T* pControl)
{
    if (pControl != nullptr)
        pControl->Resume();
}
template <class T> void SuspendIf(T* pControl)
{
    if (pControl != nullptr)
        pControl->Suspend();
}
template <class T> void ActivateIf(T* pControl, bool bActive)
{
    if (pControl != nullptr)
        pControl->SetActive(bActive);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Cell

bool ReadCeldaParams(const CSBNode& node, CUIC_Celda::sUICCeldaInitParams& params)
{
    ReadBaseParams(node, params);
    // The text block is required, while the background may be absent. A background that is present
    // but unreadable still fails the whole cell.
    const CSBNode text = node.GetChild("TEXT");
    if (text.IsEmpty() || !ReadTextParams(text, params.textParams))
        return false;
    const CSBNode fondo = node.GetChild("FONDO");
    // Init reads this flag to decide whether to create the bitmap, so a cell without a background
    // is not mistaken for a failed one.
    params.bHasFondo = !fondo.IsEmpty();
    if (params.bHasFondo && !ReadBitmapParams(fondo, params.bitmapParams))
        return false;
    params.pos[0] = node.GetChild("X").GetInt(0);
    params.pos[1] = node.GetChild("Y").GetInt(0);
    return true;
}

CUIC_Celda::CUIC_Celda(CProc* pParent) : CUIC(pParent) {}

// Drops the pointers without killing the children; killing happens on Init's failure path.
CUIC_Celda::~CUIC_Celda()
{
    m_pText = nullptr;
    m_pBackImg = nullptr;
}

bool CUIC_Celda::Start(const CSBNode& params)
{
    sUICCeldaInitParams record;
    // The short circuit keeps Init from running on a record that was only partly read.
    return ReadCeldaParams(params, record) && Init(record);
}

// Builds the text first, then the optional background, and only then positions them. On failure it
// undoes what was built, so a false result leaves no children behind.
bool CUIC_Celda::Init(const sUICCeldaInitParams& params)
{
    CUIC::Init(params);
    m_pText = CreateChildControl<CUIC_Text>("UIC_TEXT", this);
    bool bOk = m_pText != nullptr && m_pText->Init(params.textParams);
    if (bOk && params.bHasFondo)
    {
        m_pBackImg = CreateChildBitmap("UIC_BITMAP", this, params.bitmapParams, m_uFliID);
        bOk = m_pBackImg != nullptr;
    }
    if (!bOk)
    {
        // The children must be killed before Stop, which nulls both pointers and would leave
        // nothing to reach them by.
        KillChild(m_pText);
        KillChild(m_pBackImg);
        Stop();
        return false;
    }
    // m_initPos keeps the position from the parameters, while later SetPosition calls change m_Pos
    // alone. The ship panel relies on that split: it places its cells at its own origin plus
    // GetInitPos().
    m_initPos[0] = m_Pos[0] = params.pos[0];
    m_initPos[1] = m_Pos[1] = params.pos[1];
    // Runs after both children exist, because it hands this position on to them.
    SetPosition(params.pos[0], params.pos[1]);
    return true;
}

void CUIC_Celda::Stop()
{
    m_pText = nullptr;
    m_pBackImg = nullptr;
    CUIC::Stop();
}

void CUIC_Celda::Resume()
{
    CUIC::Resume();
    ResumeIf(m_pText);
    ResumeIf(m_pBackImg);
}

void CUIC_Celda::Suspend()
{
    CUIC::Suspend();
    SuspendIf(m_pText);
    SuspendIf(m_pBackImg);
}

void CUIC_Celda::SetActive(bool bActive)
{
    ActivateIf(m_pText, bActive);
    ActivateIf(m_pBackImg, bActive);
    CUIC::SetActive(bActive);
}

// Text and background get the same coordinates, with no offset between them, so the cell's
// position replaces whatever their own blocks gave.
void CUIC_Celda::SetPosition(int32_t iX, int32_t iY)
{
    if (m_pBackImg != nullptr)
        m_pBackImg->SetPosition(iX, iY);
    if (m_pText != nullptr)
        m_pText->SetPosition(iX, iY);
    m_Pos[0] = iX;
    m_Pos[1] = iY;
}

void CUIC_Celda::SetLayer(int32_t iLayer)
{
    if (m_pText != nullptr)
        m_pText->SetLayer(iLayer);
    if (m_pBackImg != nullptr)
        m_pBackImg->SetLayer(iLayer);
}

void CUIC_Celda::SetText(const StrHandle& hText)
{
    if (m_pText != nullptr)
        m_pText->SetText(hText);
}

void CUIC_Celda::SetNumber(int32_t iNumber)
{
    SetText(Decimal(std::to_string(iNumber)));
}

// ---------------------------------------------------------------------------------------------------------
// Reload bars

bool ReadBarrasRecargaParams(const CSBNode& node,
                             CUIC_BarrasRecargaBarco::sUICBarrasRecargaBarcoInitParams& params)
{
    // Has to come before the flag is cleared below, so that the base read cannot switch the
    // control back on.
    ReadBaseParams(node, params);
    // Reload bars start hidden; their owner shows them.
    params.bIsActive = false;
    params.iX = node.GetChild("X").GetInt(0);
    params.iY = node.GetChild("Y").GetInt(0);
    const CSBNode babor = node.GetChild("BARRA_BABOR");
    const CSBNode estribor = node.GetChild("BARRA_ESTRIBOR");
    // Both side bars are required; the background further down is optional.
    if (babor.IsEmpty() || estribor.IsEmpty() || !ReadBarraPorcentajeParams(babor, params.barraBabor) ||
        !ReadBarraPorcentajeParams(estribor, params.barraEstribor))
        return false;
    // The bars carry their own active flags, so hiding the parent record is not enough. This must
    // follow the reads above, which fill the same records.
    params.barraBabor.bIsActive = false;
    params.barraEstribor.bIsActive = false;
    const CSBNode fondo = node.GetChild("FONDO");
    params.bHasFondo = !fondo.IsEmpty();
    if (params.bHasFondo)
    {
        if (!ReadBitmapParams(fondo, params.fondo))
            return false;
        params.fondo.bIsActive = false;
    }
    return true;
}

CUIC_BarrasRecargaBarco::CUIC_BarrasRecargaBarco(CProc* pParent) : CUIC(pParent) {}

CUIC_BarrasRecargaBarco::~CUIC_BarrasRecargaBarco() = default;

bool CUIC_BarrasRecargaBarco::Start(const CSBNode& params)
{
    sUICBarrasRecargaBarcoInitParams record;
    return ReadBarrasRecargaParams(params, record) && Init(record);
}

// Creates the optional background and the two side bars, remembering for each its offset from the
// control's origin so that SetPosition can move them together later.
bool CUIC_BarrasRecargaBarco::Init(const sUICBarrasRecargaBarcoInitParams& params)
{
    CUIC::Init(params);
    m_posInicial[0] = params.iX;
    m_posInicial[1] = params.iY;
    // Records a part with its offset and puts it at origin plus offset. With an origin of (100,
    // 40) and an offset of (5, 2) the part lands at (105, 42). A null part is stored too, but
    // returns false to stop the build.
    const auto place = [this](sInfoCtrl& info, CUIC* pCtrl, int32_t iDX, int32_t iDY)
    {
        info = sInfoCtrl{pCtrl, iDX, iDY};
        if (pCtrl != nullptr)
            pCtrl->SetPosition(m_posInicial[0] + iDX, m_posInicial[1] + iDY);
        return pCtrl != nullptr;
    };
    bool bOk = true;
    if (params.bHasFondo)
        bOk = place(m_pFondo, CreateChildBitmap("UIC_BITMAP", this, params.fondo, m_uFliID),
                    params.fondo.iXPos, params.fondo.iYPos);
    // Once bOk is false, the short circuit also skips the creation call in the argument list, so
    // no further children are made after a failure.
    bOk = bOk && place(m_pBarraBabor,
                       CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params.barraBabor, m_uFliID),
                       params.barraBabor.iXPos, params.barraBabor.iYPos);
    bOk =
        bOk && place(m_pBarraEstribor,
                     CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params.barraEstribor, m_uFliID),
                     params.barraEstribor.iXPos, params.barraEstribor.iYPos);
    if (!bOk)
    {
        // KillParts needs the pointers that Stop resets, so the order matters.
        KillParts();
        Stop();
        return false;
    }
    return true;
}

// Handles a partial build as well: parts that were not reached are passed to KillChild as null.
void CUIC_BarrasRecargaBarco::KillParts()
{
    for (sInfoCtrl* pInfo : {&m_pFondo, &m_pBarraBabor, &m_pBarraEstribor})
        KillChild(pInfo->pCtrl);
}

void CUIC_BarrasRecargaBarco::Stop()
{
    // Clears the offsets along with the pointers; Init fills both again.
    m_pFondo = {};
    m_pBarraBabor = {};
    m_pBarraEstribor = {};
    CUIC::Stop();
}

void CUIC_BarrasRecargaBarco::Resume()
{
    ResumeIf(m_pFondo.pCtrl);
    ResumeIf(m_pBarraBabor.pCtrl);
    ResumeIf(m_pBarraEstribor.pCtrl);
    CUIC::Resume();
}

void CUIC_BarrasRecargaBarco::Suspend()
{
    SuspendIf(m_pFondo.pCtrl);
    SuspendIf(m_pBarraBabor.pCtrl);
    SuspendIf(m_pBarraEstribor.pCtrl);
    CUIC::Suspend();
}

void CUIC_BarrasRecargaBarco::SetActive(bool bActive)
{
    ActivateIf(m_pFondo.pCtrl, bActive);
    ActivateIf(m_pBarraBabor.pCtrl, bActive);
    ActivateIf(m_pBarraEstribor.pCtrl, bActive);
    CUIC::SetActive(bActive);
}

// The offsets stay as Init stored them and are added to the new origin, so repeated moves do not
// accumulate. Moving to (200, 60) puts a part with offset (5, 2) at (205, 62).
void CUIC_BarrasRecargaBarco::SetPosition(int32_t iX, int32_t iY)
{
    m_posInicial[0] = iX;
    m_posInicial[1] = iY;
    for (const sInfoCtrl* pInfo : {&m_pFondo, &m_pBarraBabor, &m_pBarraEstribor})
        if (pInfo->pCtrl != nullptr)
            pInfo->pCtrl->SetPosition(iX + pInfo->dX, iY + pInfo->dY);
}

// The casts hold because Init stores nothing but percentage bars in these two slots. Any other
// side value gives null, as does a bar that is not built, and the callers below rely on that to
// ignore the request.
CUIC_BarraPorcentaje* CUIC_BarrasRecargaBarco::GetBarra(int32_t iSide) const
{
    if (iSide == BABOR)
        return static_cast<CUIC_BarraPorcentaje*>(m_pBarraBabor.pCtrl);
    if (iSide == ESTRIBOR)
        return static_cast<CUIC_BarraPorcentaje*>(m_pBarraEstribor.pCtrl);
    return nullptr;
}

CUIC_Bitmap* CUIC_BarrasRecargaBarco::GetFondo() const
{
    return static_cast<CUIC_Bitmap*>(m_pFondo.pCtrl);
}

// The fraction is scaled by the bar's own maximum, so callers need not know the range set in the
// parameters.
void CUIC_BarrasRecargaBarco::SetRecarga(int32_t iSide, float fFraction)
{
    if (CUIC_BarraPorcentaje* pBar = GetBarra(iSide))
        pBar->SetValue(BarValueFromFraction(fFraction, pBar->GetMaxValue()));
}

// Affects one bar only; the background and the other side keep their state.
void CUIC_BarrasRecargaBarco::ShowSide(bool bActive, int32_t iSide)
{
    if (CUIC_BarraPorcentaje* pBar = GetBarra(iSide))
        pBar->SetActive(bActive);
}

// The background decides the width when there is one. Otherwise it is the larger bar size, so bars
// of 40 and 56 give 56, and with no parts at all the result is 0.
uint32_t CUIC_BarrasRecargaBarco::GetAncho() const
{
    // Clamping comes before the cast, since a negative width such as -1 would turn into 4294967295
    // as an unsigned value.
    if (const CUIC_Bitmap* pFondo = GetFondo())
        return static_cast<uint32_t>(std::max(pFondo->GetWidth(), 0));
    uint32_t uWidth = 0;
    for (int32_t iSide : {BABOR, ESTRIBOR})
        if (const CUIC_BarraPorcentaje* pBar = GetBarra(iSide))
            uWidth = std::max(uWidth, pBar->GetBarSize());
    return uWidth;
}

// ---------------------------------------------------------------------------------------------------------
// Ship information panel

namespace
{
/// The cell blocks in the panel's order, as paths of one or two keys.
const char* const kCellPaths[CUIC_ControlInfoBarco::CELDA_COUNT][2] = {
    {"NOMBRE_BARCO", nullptr},      {"TIPO_BARCO", nullptr},
    {"TRIPULACION", "TEXT"},        {"TRIPULACION", "CALIDAD"},
    {"TRIPULACION", "PUNTOS_VIDA"}, {"VELAS", "TEXT"},
    {"VELAS", "PUNTOS_VIDA"},       {"CASCO", "TEXT"},
    {"CASCO", "PUNTOS_VIDA"},       {"VELOCIDAD", "TEXT"},
    {"VELOCIDAD", "VELOCIDAD"},
};
/// Added to the panel's id to make each cell's.
const uint32_t kCellIdOffsets[CUIC_ControlInfoBarco::CELDA_COUNT] = {1, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6};
} // namespace

// Reads the cells in the order of kCellPaths, so entry i of params.celdas belongs to cell i of the
// panel. One missing or unreadable cell fails the whole panel.
bool ReadControlInfoBarcoParams(const CSBNode& node,
                                CUIC_ControlInfoBarco::sUICControlInfoBarcoInitParams& params)
{
    ReadBaseParams(node, params);
    params.iX = node.GetChild("X").GetInt(0);
    params.iY = node.GetChild("Y").GetInt(0);
    params.rect = SUIRect{params.iX, params.iY, params.iX, params.iY};
    for (uint32_t i = 0; i < CUIC_ControlInfoBarco::CELDA_COUNT; ++i)
    {
        // Walks one or two keys down. For index 3 that is TRIPULACION, then CALIDAD; a null second
        // key means the first block is the cell itself.
        CSBNode cell = node.GetChild(kCellPaths[i][0]);
        if (kCellPaths[i][1] != nullptr)
            cell = cell.GetChild(kCellPaths[i][1]);
        CUIC_Celda::sUICCeldaInitParams& cellParams = params.celdas[i];
        if (cell.IsEmpty() || !ReadCeldaParams(cell, cellParams))
            return false;
        // Cells without a background do not enlarge the rectangle.
        if (cellParams.bHasFondo)
            CUIC::GrowRect(params.rect, cellParams.bitmapParams.iXPos, cellParams.bitmapParams.iYPos,
                           cellParams.bitmapParams.iAncho, cellParams.bitmapParams.iAlto);
    }
    return true;
}

CUIC_ControlInfoBarco::CUIC_ControlInfoBarco(CProc* pParent) : CUIC(pParent) {}

CUIC_ControlInfoBarco::~CUIC_ControlInfoBarco() = default;

// Maps a cell index to the member that holds it. The order must match kCellPaths and
// kCellIdOffsets: index 3, for example, is the TRIPULACION/CALIDAD block, the id offset 3 and
// m_sTripulacion.pCalidad. A change to one table needs the same change in the others. Loops
// bounded by CELDA_COUNT dereference the result unchecked, since null is returned only past the
// end.
CUIC_Celda** CUIC_ControlInfoBarco::CellSlot(uint32_t uCell)
{
    CUIC_Celda** const slots[CELDA_COUNT] = {
        &m_pNombreBarco,           &m_pTipoBarco,        &m_sTripulacion.pTexto,  &m_sTripulacion.pCalidad,
        &m_sTripulacion.pPtosVida, &m_sVelas.pTexto,     &m_sVelas.pPtosVida,     &m_sCasco.pTexto,
        &m_sCasco.pPtosVida,       &m_sVelocidad.pTexto, &m_sVelocidad.pVelocidad};
    return uCell < CELDA_COUNT ? slots[uCell] : nullptr;
}

CUIC_Celda* CUIC_ControlInfoBarco::GetCelda(uint32_t uCell) const
{
    // The cast lets const callers share the one slot table; nothing is modified through it.
    CUIC_Celda** pSlot = const_cast<CUIC_ControlInfoBarco*>(this)->CellSlot(uCell);
    return pSlot != nullptr ? *pSlot : nullptr;
}

bool CUIC_ControlInfoBarco::Start(const CSBNode& params)
{
    sUICControlInfoBarcoInitParams record;
    return ReadControlInfoBarcoParams(params, record) && Init(record);
}

// Builds the cells in table order, then the sensitive zone, and stops at the first failure, where
// everything made so far is killed.
bool CUIC_ControlInfoBarco::Init(const sUICControlInfoBarcoInitParams& params)
{
    CUIC::Init(params);
    m_position[0] = m_initPos[0] = params.iX;
    m_position[1] = m_initPos[1] = params.iY;
    m_totalSize = SUIRect{params.rect.left + params.iX, params.rect.top + params.iY,
                          params.rect.right + params.iX, params.rect.bottom + params.iY};
    bool bOk = true;
    for (uint32_t i = 0; bOk && i < CELDA_COUNT; ++i)
    {
        auto* pCell = CreateChildControl<CUIC_Celda>("UIC_CELDA", this);
        if (pCell != nullptr)
        {
            // Set before the cell's Init, which passes this id on when it creates the background.
            // Cells of one group share an id: with a panel id of 100, cells 2, 3 and 4 all get
            // 103.
            pCell->m_uFliID = m_uFliID + kCellIdOffsets[i];
            if (!pCell->Init(params.celdas[i]))
            {
                // The failed cell is killed here and its slot set to null, so KillParts will not
                // meet it again.
                pCell->Kill();
                pCell = nullptr;
            }
        }
        *CellSlot(i) = pCell;
        // The cell has just placed itself relative to the panel, so the panel's origin is added: a
        // cell at x 10 in a panel at x 300 moves to 310. Its initial position stays 10 for later
        // moves.
        if (pCell == nullptr)
            bOk = false;
        else
            pCell->SetPosition(pCell->GetX() + params.iX, pCell->GetY() + params.iY);
    }
    if (bOk)
    {
        m_pZonaSensible = CreateZone(this, m_totalSize);
        bOk = m_pZonaSensible != nullptr;
    }
    if (!bOk)
    {
        // Stop nulls the slots, so the parts have to be killed first.
        KillParts();
        Stop();
        return false;
    }
    // Stop leaves m_datosBarco as it was. Without this reset, an Init after a Stop would start
    // from the old values, and SetDatos would skip equal ones although the new cells have not
    // shown them.
    Clear();
    return true;
}

void CUIC_ControlInfoBarco::KillParts()
{
    for (uint32_t i = 0; i < CELDA_COUNT; ++i)
        KillChild(*CellSlot(i));
    KillChild(m_pZonaSensible);
}

void CUIC_ControlInfoBarco::Stop()
{
    for (uint32_t i = 0; i < CELDA_COUNT; ++i)
        *CellSlot(i) = nullptr;
    m_pZonaSensible = nullptr;
    m_totalSize = SUIRect{};
    CUIC::Stop();
}

void CUIC_ControlInfoBarco::Resume()
{
    for (uint32_t i = 0; i < CELDA_COUNT; ++i)
        ResumeIf(GetCelda(i));
    ResumeIf(m_pZonaSensible);
    CUIC::Resume();
}

void CUIC_ControlInfoBarco::Suspend()
{
    for (uint32_t i = 0; i < CELDA_COUNT; ++i)
        SuspendIf(GetCelda(i));
    SuspendIf(m_pZonaSensible);
    CUIC::Suspend();
}

void CUIC_ControlInfoBarco::SetActive(bool bActive)
{
    for (uint32_t i = 0; i < CELDA_COUNT; ++i)
        ActivateIf(GetCelda(i), bActive);
    ActivateIf(m_pZonaSensible, bActive);
    CUIC::SetActive(bActive);
}

// Uses the cells' initial positions as offsets from the new origin, not their current ones, so
// repeated moves do not add up.
void CUIC_ControlInfoBarco::SetPosition(int32_t iX, int32_t iY)
{
    for (uint32_t i = 0; i < CELDA_COUNT; ++i)
        if (CUIC_Celda* pCell = GetCelda(i))
            pCell->SetPosition(iX + pCell->GetInitPos()[0], iY + pCell->GetInitPos()[1]);
    m_position[0] = iX;
    m_position[1] = iY;
}

// Passes a child's message on under the panel's own id, so the receiver sees the panel as sender.
// The copy leaves the caller's message unchanged.
void CUIC_ControlInfoBarco::OnChildMessage(sUIMsg& msg)
{
    sUIMsg copy = msg;
    copy.uSender = m_uFliID;
    SendMessage(copy);
}

// Compares the ship with the values last shown in m_datosBarco and rewrites only the cells that
// differ, so it can be called repeatedly at little cost. The cache is updated even when a cell is
// absent. The pTexto label cells are not touched.
void CUIC_ControlInfoBarco::SetDatos(const SShipView& barco)
{
    if (!(barco.hNombre == m_datosBarco.nombreBarco))
    {
        m_datosBarco.nombreBarco = barco.hNombre;
        if (m_pNombreBarco != nullptr)
            m_pNombreBarco->SetText(LocalizeNameParts(barco.hNombre));
    }
    if (barco.uTipoBarco != m_datosBarco.tipoBarco)
    {
        m_datosBarco.tipoBarco = barco.uTipoBarco;
        if (m_pTipoBarco != nullptr)
            m_pTipoBarco->SetText(GetTipoBarcoName(barco.uTipoBarco));
    }
    if (barco.uTipoTripulacion != m_datosBarco.tipoTripulacion)
    {
        m_datosBarco.tipoTripulacion = barco.uTipoTripulacion;
        if (m_sTripulacion.pCalidad != nullptr)
            m_sTripulacion.pCalidad->SetText(GetTipoTripulacionName(barco.uTipoTripulacion));
    }
    // Compares the full float but shows it with the fraction cut off: 87.9 appears as 87, and a
    // change to 87.2 writes 87 again.
    const auto points = [](float fValue, float& fShown, CUIC_Celda* pCell)
    {
        if (fValue == fShown)
            return;
        fShown = fValue;
        if (pCell != nullptr)
            pCell->SetNumber(static_cast<int32_t>(fValue));
    };
    points(barco.fTripulacion, m_datosBarco.ptosVidaTripulacion, m_sTripulacion.pPtosVida);
    points(barco.fVelas, m_datosBarco.ptosVidaVelamen, m_sVelas.pPtosVida);
    points(barco.fCasco, m_datosBarco.ptosVidaCasco, m_sCasco.pPtosVida);
    // Both speeds share one cell, so a change in either redraws the pair. The cache must be filled
    // first, because ShowSpeed reads from it.
    if (barco.uLastVelocidad != m_datosBarco.uVelocidad || barco.uMaxVelocidad != m_datosBarco.uMaxVelocidad)
    {
        m_datosBarco.uVelocidad = barco.uLastVelocidad;
        m_datosBarco.uMaxVelocidad = barco.uMaxVelocidad;
        ShowSpeed();
    }
}

// Formats the cached pair as current and maximum, for example "7 / 12".
void CUIC_ControlInfoBarco::ShowSpeed()
{
    // Both values are unsigned and shown as such.
    if (m_sVelocidad.pVelocidad != nullptr)
        m_sVelocidad.pVelocidad->SetText(Decimal(std::to_string(m_datosBarco.uVelocidad) + " / " +
                                                 std::to_string(m_datosBarco.uMaxVelocidad)));
}

// Blanks the cells whose cached value differs from the default, then resets the cache. The label
// cells keep their text.
void CUIC_ControlInfoBarco::Clear()
{
    const StrHandle hEmpty("");
    const sDatosBarco none;
    const auto blank = [&hEmpty](bool bShown, CUIC_Celda* pCell)
    {
        if (bShown && pCell != nullptr)
            pCell->SetText(hEmpty);
    };
    blank(static_cast<bool>(m_datosBarco.nombreBarco), m_pNombreBarco);
    blank(m_datosBarco.tipoBarco != none.tipoBarco, m_pTipoBarco);
    blank(m_datosBarco.tipoTripulacion != none.tipoTripulacion, m_sTripulacion.pCalidad);
    blank(m_datosBarco.ptosVidaTripulacion != none.ptosVidaTripulacion, m_sTripulacion.pPtosVida);
    blank(m_datosBarco.ptosVidaVelamen != none.ptosVidaVelamen, m_sVelas.pPtosVida);
    blank(m_datosBarco.ptosVidaCasco != none.ptosVidaCasco, m_sCasco.pPtosVida);
    blank(m_datosBarco.uVelocidad != none.uVelocidad && m_datosBarco.uMaxVelocidad != none.uMaxVelocidad,
          m_sVelocidad.pVelocidad);
    // Comes last because the tests above still need the old values.
    m_datosBarco = none;
}

// ---------------------------------------------------------------------------------------------------------
// Ship button

bool ReadBotonInfoBarcoParams(const CSBNode& node, CUIC_BotonInfoBarco::sUICBotonInfoBarcoInitParams& params)
{
    if (!ReadBotonTextoParams(node, params))
        return false;
    params.rect = SUIRect{params.iX, params.iY, params.iSX, params.iSY};
    // Gives the bars a priority two above the button's, so 3 becomes 5. The result is kept to 8
    // bits, so 254 would wrap to 0.
    const uint8_t uPriority = static_cast<uint8_t>(params.priority + 2);
    for (auto [pszKey, pBar] : {std::pair{"BARRA_CASCO", &params.barraCasco},
                                std::pair{"BARRA_TRIPULACION", &params.barraTripulacion},
                                std::pair{"BARRA_VELAMEN", &params.barraVelamen},
                                std::pair{"BARRA_VELOCIDAD", &params.barraVelocidad}})
    {
        // All four bars are required. Each one widens the button's rectangle, which later becomes
        // the sensitive zone, and has its own priority replaced.
        const CSBNode bar = node.GetChild(pszKey);
        if (bar.IsEmpty() || !ReadBarraPorcentajeParams(bar, *pBar))
            return false;
        CUIC::GrowRect(params.rect, pBar->iXPos, pBar->iYPos, pBar->iAncho, pBar->iAlto);
        pBar->priority = uPriority;
    }
    const CSBNode recarga = node.GetChild("BARRAS_RECARGA");
    if (recarga.IsEmpty() || !ReadBarrasRecargaParams(recarga, params.barrasRecarga))
        return false;
    // Only the two reload bars are raised; the priority of their background stays as read.
    params.barrasRecarga.barraBabor.priority = uPriority;
    params.barrasRecarga.barraEstribor.priority = uPriority;
    // Kept as a node rather than a parsed record, because InitBarco creates the star grid straight
    // from it and reads its DRAW_PARAMS too.
    params.visorEstrellas = node.GetChild("VISOR_ESTRELLAS");
    if (params.visorEstrellas.IsEmpty())
        return false;
    const CSBNode estrella = node.GetChild("ESTRELLA");
    return !estrella.IsEmpty() && ReadBitmapParams(estrella, params.estrella);
}

CUIC_BotonInfoBarco::CUIC_BotonInfoBarco(CProc* pParent) : CUIC_BotonTexto(pParent) {}

// The stars are plain heap objects owned by the button, not child controls, so they must be
// deleted here.
CUIC_BotonInfoBarco::~CUIC_BotonInfoBarco()
{
    ReleaseEstrellas();
}

bool CUIC_BotonInfoBarco::Start(const CSBNode& params)
{
    sUICBotonInfoBarcoInitParams record;
    return ReadBotonInfoBarcoParams(params, record) && Init(record);
}

// Sets up the text button first, then the ship parts. Double clicks are enabled once everything
// has been built.
bool CUIC_BotonInfoBarco::Init(const sUICBotonInfoBarcoInitParams& params)
{
    if (!CUIC_BotonTexto::Init(params))
        return false;
    if (!InitBarco(params))
    {
        // InitBarco can fail with some parts already made. They are killed while their pointers
        // are still set, since Stop clears them.
        KillParts();
        Stop();
        return false;
    }
    EnableDoubleClicks();
    return true;
}

// Creates the parts without stopping in between and checks them together afterwards; on false, the
// caller disposes of those that exist.
bool CUIC_BotonInfoBarco::InitBarco(const sUICBotonInfoBarcoInitParams& params)
{
    m_pBarraCasco = CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params.barraCasco, m_uFliID);
    m_pBarraTripulacion =
        CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params.barraTripulacion, m_uFliID);
    m_pBarraVelamen = CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params.barraVelamen, m_uFliID);
    m_pBarraVelocidad =
        CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params.barraVelocidad, m_uFliID);
    m_pBarrasRecarga = CreateChildControl<CUIC_BarrasRecargaBarco>("UIC_BARRASRECARGABARCO", this);
    if (m_pBarrasRecarga != nullptr && !m_pBarrasRecarga->Init(params.barrasRecarga))
        KillChild(m_pBarrasRecarga);
    // The cast yields null both when creation fails and when the control is of another class, so
    // the test below covers both cases.
    m_pMatrizEstrellas = dynamic_cast<CUIC_VisorMatrizCtrls*>(
        CreateChildControl("UIC_VISORMATRIZCTRLS", this, params.visorEstrellas, FourCC("ESTR")));
    if (m_pBarraCasco == nullptr || m_pBarraTripulacion == nullptr || m_pBarraVelamen == nullptr ||
        m_pBarraVelocidad == nullptr || m_pBarrasRecarga == nullptr || m_pMatrizEstrellas == nullptr)
        return false;

    // Stores a part's position from the parameters as its offset from the button's corner, for
    // SetPosition to add later.
    const auto offset = [](int32_t(&diff)[2], int32_t iX, int32_t iY)
    {
        diff[0] = iX;
        diff[1] = iY;
    };
    offset(m_diffCasco, params.barraCasco.iXPos, params.barraCasco.iYPos);
    offset(m_diffTripulacion, params.barraTripulacion.iXPos, params.barraTripulacion.iYPos);
    offset(m_diffVelamen, params.barraVelamen.iXPos, params.barraVelamen.iYPos);
    offset(m_diffVelocidad, params.barraVelocidad.iXPos, params.barraVelocidad.iYPos);
    offset(m_diffRecargas, params.barrasRecarga.iX, params.barrasRecarga.iY);
    const CSBNode draw = params.visorEstrellas.GetChild("DRAW_PARAMS");
    offset(m_diffVisor, draw.GetChild("X").GetInt(0), draw.GetChild("Y").GetInt(0));
    // Stored in the button because AddEstrella needs it whenever a star is added, long after Init
    // has returned.
    m_EstrellaParams = params.estrella;

    m_totalSize = params.rect;
    m_pZonaSensible = CreateZone(this, params.rect);
    return m_pZonaSensible != nullptr;
}

void CUIC_BotonInfoBarco::KillParts()
{
    ReleaseEstrellas();
    KillChild(m_pBarraCasco);
    KillChild(m_pBarraTripulacion);
    KillChild(m_pBarraVelamen);
    KillChild(m_pBarraVelocidad);
    KillChild(m_pBarrasRecarga);
    KillChild(m_pMatrizEstrellas);
    KillChild(m_pZonaSensible);
    KillChild(m_pControlInfo);
}

// Deletes the stars without taking them out of the grid one by one, unlike RemoveEstrella.
// Clearing the list makes a second call harmless, which matters because a failed Init reaches this
// through both KillParts and Stop.
void CUIC_BotonInfoBarco::ReleaseEstrellas()
{
    for (CIconVisorMatrizObj* pStar : m_vEstrellas)
    {
        pStar->Release(false);
        delete pStar;
    }
    m_vEstrellas.clear();
}

// Child controls are merely forgotten here, whereas the stars are deleted, since the button owns
// them.
void CUIC_BotonInfoBarco::Stop()
{
    m_pZonaSensible = nullptr;
    m_pControlInfo = nullptr;
    m_pBarraCasco = nullptr;
    m_pBarraTripulacion = nullptr;
    m_pBarraVelamen = nullptr;
    m_pBarraVelocidad = nullptr;
    m_pBarrasRecarga = nullptr;
    m_pMatrizEstrellas = nullptr;
    ReleaseEstrellas();
    CUIC_BotonTexto::Stop();
}

// Visits the parts that exist, through their common base class. m_pControlInfo is not among them,
// so Resume, Suspend and SetActive do not reach it.
template <class F> void CUIC_BotonInfoBarco::ForEachPart(F f) const
{
    for (CUIC* pPart :
         std::initializer_list<CUIC*>{m_pBarraCasco, m_pBarraVelamen, m_pBarraTripulacion, m_pBarraVelocidad,
                                      m_pBarrasRecarga, m_pMatrizEstrellas, m_pZonaSensible})
        if (pPart != nullptr)
            f(*pPart);
}

void CUIC_BotonInfoBarco::Resume()
{
    ForEachPart([](CUIC& part) { part.Resume(); });
    CUIC_BotonTexto::Resume();
}

void CUIC_BotonInfoBarco::Suspend()
{
    ForEachPart([](CUIC& part) { part.Suspend(); });
    CUIC_BotonTexto::Suspend();
}

void CUIC_BotonInfoBarco::SetActive(bool bActive)
{
    ForEachPart([bActive](CUIC& part) { part.SetActive(bActive); });
    CUIC_BotonTexto::SetActive(bActive);
}

// Places each part at the new corner plus its stored offset: a button at (400, 500) puts a bar
// with offset (6, 30) at (406, 530). The zone takes the corner itself, with no offset.
void CUIC_BotonInfoBarco::SetPosition(int32_t iX, int32_t iY)
{
    CUIC_BotonTexto::SetPosition(iX, iY);
    const auto place = [iX, iY](CUIC* pPart, const int32_t(&diff)[2])
    {
        if (pPart != nullptr)
            pPart->SetPosition(iX + diff[0], iY + diff[1]);
    };
    place(m_pBarraCasco, m_diffCasco);
    place(m_pBarraTripulacion, m_diffTripulacion);
    place(m_pBarraVelamen, m_diffVelamen);
    place(m_pBarraVelocidad, m_diffVelocidad);
    place(m_pBarrasRecarga, m_diffRecargas);
    place(m_pMatrizEstrellas, m_diffVisor);
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetPosition(iX, iY);
}

// Takes fractions in the order hull, sails, crew. Three adjacent floats are easy to swap at a call
// without the compiler noticing.
void CUIC_BotonInfoBarco::SetBarras(float fCasco, float fVelamen, float fTripulacion)
{
    for (auto [pBar, fFraction] : {std::pair{m_pBarraCasco, fCasco}, std::pair{m_pBarraVelamen, fVelamen},
                                   std::pair{m_pBarraTripulacion, fTripulacion}})
        if (pBar != nullptr)
            pBar->SetValue(BarValueFromFraction(fFraction, pBar->GetMaxValue()));
}

void CUIC_BotonInfoBarco::SetRecarga(int32_t iSide, float fFraction)
{
    if (m_pBarrasRecarga != nullptr)
        m_pBarrasRecarga->SetRecarga(iSide, fFraction);
}

void CUIC_BotonInfoBarco::SetVelocidad(float fFraction)
{
    if (m_pBarraVelocidad != nullptr)
        m_pBarraVelocidad->SetValue(BarValueFromFraction(fFraction, m_pBarraVelocidad->GetMaxValue()));
}

// Adds or removes just the difference between the wanted count and what the grid holds.
void CUIC_BotonInfoBarco::SetEstrellas(uint32_t uCount)
{
    if (m_pMatrizEstrellas == nullptr)
        return;
    // Signed 64-bit arithmetic keeps the difference negative when stars must go: 2 wanted with 5
    // present gives -3, so the first loop runs three times and the second not at all.
    const int64_t iDiff = static_cast<int64_t>(uCount) - static_cast<int64_t>(m_pMatrizEstrellas->GetCount());
    for (int64_t i = 0; i < -iDiff; ++i)
        RemoveEstrella();
    for (int64_t i = 0; i < iDiff; ++i)
        AddEstrella();
}

// Expects the star grid to exist; SetEstrellas has checked it. A star whose Init fails is
// discarded, leaving the grid one short, and the next SetEstrellas call tries again because it
// counts afresh.
void CUIC_BotonInfoBarco::AddEstrella()
{
    auto* pStar = new CIconVisorMatrizObj();
    const StrHandle hTip("");
    if (!pStar->Init(this, &m_EstrellaParams, nullptr, nullptr, nullptr, &hTip))
    {
        pStar->Release(true);
        delete pStar;
        return;
    }
    m_pMatrizEstrellas->AddObj(pStar);
    pStar->SetState(0);
    pStar->SetVisible(true);
    // From here the button owns the star and will delete it; the grid merely shows it.
    m_vEstrellas.push_back(pStar);
}

// Takes away the star added last, and does nothing when there is none.
void CUIC_BotonInfoBarco::RemoveEstrella()
{
    if (m_vEstrellas.empty())
        return;
    CIconVisorMatrizObj* pStar = m_vEstrellas.back();
    m_vEstrellas.pop_back();
    // The grid has to let go of the star before it is deleted, and its key can be looked up only
    // while the star still exists.
    if (m_pMatrizEstrellas != nullptr)
        m_pMatrizEstrellas->RemoveObj(m_pMatrizEstrellas->GetObjKey(pStar), true);
    pStar->Release(true);
    delete pStar;
}

#include "platform/Safeguards.h"
