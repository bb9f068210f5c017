// The minimap objects: placement inside the map, the turned picture, the camera marker and the unit icon's
// states and selection.
#include "ui/widgets/maps/UIC_MinMapObj.h"

#include "graphics/camera/Camera.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIChildControl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Safeguards.h"

// The cast drops the fraction towards zero, so 12.9 gives 12 and -0.5 gives 0. Converting a float
// outside the int range is undefined in C++, so screen positions computed from world coordinates
// go through here instead of being cast directly.
int32_t MinMapTrunc(float fValue)
{
    // NaN needs its own test: every comparison with it is false, so std::clamp would hand it on
    // unchanged to the cast.
    if (std::isnan(fValue))
        return 0;
    // The largest float below 2^31 and -2^31 itself convert without overflow.
    constexpr float kMax = 2147483520.0f;
    constexpr float kMin = -2147483648.0f;
    return static_cast<int32_t>(std::clamp(fValue, kMin, kMax));
}

void TurnPicture(CUIC_Bitmap* pBitmap, float fRadians)
{
    // A null picture is accepted too, so callers can pass a child pointer without testing it
    // first.
    if (IGrxSprite2D* pSprite = pBitmap != nullptr ? pBitmap->GetSprite() : nullptr)
        pSprite->SetRotation(fRadians);
}

void PivotPicture(CUIC_Bitmap* pBitmap, float fX, float fY)
{
    if (IGrxSprite2D* pSprite = pBitmap != nullptr ? pBitmap->GetSprite() : nullptr)
        pSprite->SetRotationCentre(fX, fY);
}

namespace
{
// Stops at 255 because 256 would wrap to 0 in a byte; at that limit the result equals the input
// instead of lying above it.
uint8_t PriorityAbove(uint8_t uPriority)
{
    return uPriority == 255 ? uPriority : static_cast<uint8_t>(uPriority + 1);
}

// Sets no position: a picture gets its place from a later SetPosition, once the object itself has
// been placed.
CUIC_Bitmap::sUICBitmapInitParams PictureParams(const SMinMapGrap& grap, int32_t iWidth, int32_t iHeight,
                                                uint8_t uPriority, bool bActive)
{
    CUIC_Bitmap::sUICBitmapInitParams params;
    params.bIsActive = bActive;
    params.hFileName = grap.hFile;
    params.iAncho = iWidth;
    params.iAlto = iHeight;
    params.iUPos = grap.iU;
    params.iVPos = grap.iV;
    params.bAlpha = grap.bAlpha;
    params.priority = uPriority;
    return params;
}

// Callers test only for null, so the failure path relies on KillChild clearing the pointer it is
// given before that pointer is returned.
CUIC_Bitmap* MakePicture(CUIC* pParent, uint32_t uId, const CUIC_Bitmap::sUICBitmapInitParams& params)
{
    auto* pBitmap = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", pParent);
    if (pBitmap == nullptr)
        return nullptr;
    pBitmap->m_uFliID = uId;
    if (!pBitmap->Init(params))
        KillChild(pBitmap);
    return pBitmap;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// CUIC_MinMapObj

CUIC_MinMapObj::CUIC_MinMapObj(CProc* pParent) : CUIC(pParent) {}

CUIC_MinMapObj::~CUIC_MinMapObj() = default;

// The zone child is created last, once the sizes, centre and radius are known. Each failure falls
// through to the common clean-up at the end, and the derived Init methods build on this one before
// adding their pictures.
bool CUIC_MinMapObj::Init(const sUICMinMapObjInitParams& params)
{
    if (CUIC::Init(params))
    {
        m_iAnchoZona = params.iSXObj;
        m_iAltoZona = params.iSYObj;
        m_vInitCenter[0] = m_vCenter[0] = static_cast<float>(params.iSXObj) * 0.5f;
        m_vInitCenter[1] = m_vCenter[1] = static_cast<float>(params.iSYObj) * 0.5f;
        // Half the diagonal, rounded up: a 16 by 16 object has its centre at (8, 8) and sqrt(128)
        // = 11.3 gives a radius of 12. Turning the centre vector does not change its length, so
        // the radius is computed once.
        m_iRadio = static_cast<int32_t>(
            std::ceil(std::sqrt(m_vCenter[0] * m_vCenter[0] + m_vCenter[1] * m_vCenter[1])));
        m_pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZonaSensible", this);
        if (m_pZonaSensible != nullptr)
        {
            CUIC_ZonaSensible::sUICZonaSensibleInitParams zona;
            zona.bIsActive = m_bIsActive;
            zona.uEventos = params.uFlagEvents;
            // The zone starts at the origin and is moved by SetWorldPos. Its position is the
            // object's position: GetX and GetY read it back from here.
            zona.rZona = SUIRect{0, 0, params.iSXObj, params.iSYObj};
            if (m_pZonaSensible->Init(zona))
            {
                // It only holds the object's rectangle: it never takes input.
                m_pZonaSensible->Suspend();
                return true;
            }
        }
    }
    KillChild(m_pZonaSensible);
    // The qualified call runs the base Stop only, not the overrides of derived classes.
    CUIC::Stop();
    return false;
}

void CUIC_MinMapObj::Stop()
{
    // Only the pointer is dropped. From here on GetX and GetY return 0 and SetWorldPos moves
    // nothing.
    m_pZonaSensible = nullptr;
}

void CUIC_MinMapObj::Suspend()
{
    CUIC::Suspend();
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->Suspend();
}

void CUIC_MinMapObj::SetActive(bool bActive)
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetActive(bActive);
    CUIC::SetActive(bActive);
}

int32_t CUIC_MinMapObj::GetX() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetX() : 0;
}

int32_t CUIC_MinMapObj::GetY() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetY() : 0;
}

// With a map of left 10 and bottom 220 and scales of 0.5, world (100, 40) becomes x = 10 + 50 = 60
// and y = 220 - 20 = 200. The result is then pushed inwards where the object's circle would cross
// an edge, and goes to the zone.
void CUIC_MinMapObj::SetWorldPos(float fWorldX, float fWorldY, float fAngle, const SUIRect& rMap,
                                 float fXScale, float fYScale)
{
    // World x grows to the right, the second world axis upwards on the screen.
    // A point far off the map must not overflow on its way back inside.
    int32_t iX = static_cast<int32_t>(std::clamp<int64_t>(
        static_cast<int64_t>(rMap.left) + MinMapTrunc(fWorldX * fXScale), INT32_MIN, INT32_MAX));
    int32_t iY = MinMapTrunc(static_cast<float>(rMap.bottom) - fWorldY * fYScale);
    // This is the turned centre when SetAngle has been called, so its parts can be negative.
    const auto cx = static_cast<int32_t>(m_vCenter[0]);
    const auto cy = static_cast<int32_t>(m_vCenter[1]);
    const int32_t iR = m_iRadio;
    // Sums are made in 64 bits because iX and iY may sit at the very ends of the int range after
    // the clamping above.
    const auto wide = [](int32_t a, int32_t b) { return static_cast<int64_t>(a) + b; };
    // For a 16 by 16 object (centre 8, radius 12) at iX = 10 on a map with left 10, 10 + 8 - 12 =
    // 6 is outside, so iX becomes 10 + 12 - 8 = 14. The left edge is tested first and wins when
    // the map is narrower than the circle; the top edge does the same below.
    if (wide(iX, cx) - iR < rMap.left)
        iX = rMap.left + iR - cx;
    else if (wide(iX, cx) + iR > rMap.right)
        iX = rMap.right - iR - cx;
    if (wide(iY, -cy) - iR < rMap.top)
        iY = rMap.top + iR + cy;
    else if (wide(iY, -cy) + iR > rMap.bottom)
        iY = rMap.bottom - iR + cy;
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetPosition(iX, iY);
    // Stored even without a zone. Nothing is turned here: the derived classes apply the angle to
    // their pictures.
    m_fAngle = fAngle;
}

// ---------------------------------------------------------------------------------------------------------
// CUIC_MinMapObjGrap

CUIC_MinMapObjGrap::CUIC_MinMapObjGrap(CProc* pParent) : CUIC_MinMapObj(pParent) {}

bool CUIC_MinMapObjGrap::Init(const sUICMinMapObjGrapInitParams& params)
{
    if (CUIC_MinMapObj::Init(params))
    {
        SMinMapGrap grap{params.hFile, params.iU, params.iV, params.bAlpha};
        m_pBitmap =
            MakePicture(this, m_uFliID,
                        PictureParams(grap, params.iSXObj, params.iSYObj, params.priority, params.bIsActive));
        if (m_pBitmap != nullptr)
            return true;
    }
    // Reached when either the base or the picture fails, so the pointers may already be null here.
    KillChild(m_pBitmap);
    KillChild(m_pZonaSensible);
    CUIC::Stop();
    return false;
}

void CUIC_MinMapObjGrap::Stop()
{
    m_pBitmap = nullptr;
    CUIC_MinMapObj::Stop();
}

// The zone gets no call of its own here, since it serves only as a rectangle.
void CUIC_MinMapObjGrap::Resume()
{
    CUIC::Resume();
    if (m_pBitmap != nullptr)
        m_pBitmap->Resume();
}

void CUIC_MinMapObjGrap::Suspend()
{
    CUIC_MinMapObj::Suspend();
    if (m_pBitmap != nullptr)
        m_pBitmap->Suspend();
}

void CUIC_MinMapObjGrap::SetActive(bool bActive)
{
    if (m_pBitmap != nullptr)
        m_pBitmap->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_MinMapObjGrap::SetLayer(int32_t iLayer)
{
    if (m_pBitmap != nullptr)
        m_pBitmap->SetLayer(iLayer);
}

void CUIC_MinMapObjGrap::SetWorldPos(float fWorldX, float fWorldY, float fAngle, const SUIRect& rMap,
                                     float fXScale, float fYScale)
{
    // The base must run first: it corrects the position at the map's edges, and GetX and GetY then
    // return the corrected values for the picture.
    CUIC_MinMapObj::SetWorldPos(fWorldX, fWorldY, fAngle, rMap, fXScale, fYScale);
    if (m_pBitmap != nullptr)
        m_pBitmap->SetPosition(GetX(), GetY());
}

// A 20 by 10 object has the initial centre (10, 5); a quarter turn makes it (5, -10). The turn
// always starts from m_vInitCenter, so repeated calls replace the angle and rounding errors do not
// add up. m_fAngle is left alone.
void CUIC_MinMapObjGrap::SetAngle(float fRadians)
{
    TurnPicture(m_pBitmap, fRadians);
    const float fCos = std::cos(fRadians);
    const float fSin = std::sin(fRadians);
    m_vCenter[0] = m_vInitCenter[0] * fCos + m_vInitCenter[1] * fSin;
    m_vCenter[1] = m_vInitCenter[1] * fCos - m_vInitCenter[0] * fSin;
}

void CUIC_MinMapObjGrap::SetPivot(float fX, float fY)
{
    PivotPicture(m_pBitmap, fX, fY);
}

// ---------------------------------------------------------------------------------------------------------
// CUIC_MinMapCamera

CUIC_MinMapCamera::CUIC_MinMapCamera(CProc* pParent) : CUIC_MinMapObjGrap(pParent) {}

bool CUIC_MinMapCamera::Init(const sUICMinMapCameraInitParams& params)
{
    if (!CUIC_MinMapObjGrap::Init(params))
        return false;
    // Has to follow the base Init, because setting a pivot does nothing until the picture and its
    // sprite exist.
    SetPivot(0.5f, 1.0f);
    return true;
}

// Without an initialised camera the marker keeps its last place and angle. World z serves as the
// second map axis, and the rotation about y as the heading.
void CUIC_MinMapCamera::UpdatePosition(const SUIRect& rMap, float fXScale, float fYScale)
{
    const game::ICamera* pCamera = m_Camera.Get();
    if (pCamera == nullptr || !pCamera->IsInitialised())
        return;
    const TVector3 pos = pCamera->GetPosition();
    const float fHeading = pCamera->GetAngles().y;
    // Placement comes before turning, so the edge test uses the centre left by the previous
    // SetAngle; the new heading counts from the next placement on.
    SetWorldPos(pos.x, pos.z, fHeading, rMap, fXScale, fYScale);
    SetAngle(fHeading);
}

// ---------------------------------------------------------------------------------------------------------
// CUIC_MinMapEfectivo

CUIC_MinMapEfectivo::CUIC_MinMapEfectivo(CProc* pParent) : CUIC_MinMapObj(pParent) {}

void CUIC_MinMapEfectivo::KillPictures()
{
    KillChild(m_pBitSeleccion);
    // Taken by reference so that KillChild works on the vector's own entries; the list is emptied
    // afterwards so that no dead pointer can be found by GetStateGraphic.
    for (CUIC_Bitmap*& pPicture : m_vecEfectivosStates)
        KillChild(pPicture);
    m_vecEfectivosStates.clear();
}

// Builds the zone, then the selection picture, then one picture per state, and places the icon
// last through the subclass's UpdatePosition. The first picture that fails ends the building, and
// all that was made is killed.
bool CUIC_MinMapEfectivo::Init(const sUICMinMapEfectivoInitParams& params)
{
    if (!CUIC_MinMapObj::Init(params))
    {
        KillPictures();
        return false;
    }
    m_uIDEfectivo = params.uIDEfectivo;
    // It carries the control's own id, which may equal a state number. It stays out of
    // m_vecEfectivosStates, so a lookup by state cannot return it.
    m_pBitSeleccion = MakePicture(
        this, m_uFliID,
        PictureParams(params.grapSeleccionada, params.iSXObj, params.iSYObj, params.priority, false));
    bool bOk = m_pBitSeleccion != nullptr;
    if (bOk)
    {
        m_pBitSeleccion->SetActive(false);
        m_pBitSeleccion->SetPriority(PriorityAbove(params.priority));
        PivotPicture(m_pBitSeleccion, 0.5f, 0.5f);
    }
    // The order here is the state numbering: the index becomes the picture's id, which
    // GetStateGraphic searches for.
    const SMinMapGrap* states[kNumStates] = {&params.grapDefecto, &params.grapMoviendose,
                                             &params.grapCombate};
    for (uint32_t uState = 0; bOk && uState < kNumStates; ++uState)
    {
        // Only the default picture may start visible, matching the initial m_ActState of 0.
        CUIC_Bitmap* pPicture = MakePicture(this, uState,
                                            PictureParams(*states[uState], params.iSXObj, params.iSYObj,
                                                          params.priority, uState == 0 && m_bIsActive));
        bOk = pPicture != nullptr;
        if (bOk)
        {
            PivotPicture(pPicture, 0.5f, 0.5f);
            m_vecEfectivosStates.push_back(pPicture);
        }
    }
    if (!bOk)
    {
        KillPictures();
        KillChild(m_pZonaSensible);
        m_uIDEfectivo = 0;
        CUIC::Stop();
        return false;
    }
    // Set before the placement below, because PlacePictures moves only the picture of the current
    // state.
    m_ActState = 0;
    m_bIsSelect = false;
    UpdatePosition(params.rMap, params.fXPercentUnits, params.fYPercentUnits);
    return true;
}

void CUIC_MinMapEfectivo::Stop()
{
    // The picture pointers are forgotten, not killed, and only for an initialised icon; the zone
    // pointer is dropped in either case.
    if (m_bInit)
    {
        m_pBitSeleccion = nullptr;
        m_uIDEfectivo = 0;
        m_vecEfectivosStates.clear();
    }
    CUIC_MinMapObj::Stop();
}

void CUIC_MinMapEfectivo::Resume()
{
    CUIC::Resume();
    for (CUIC_Bitmap* pPicture : m_vecEfectivosStates)
        pPicture->Resume();
    if (m_pBitSeleccion != nullptr)
        m_pBitSeleccion->Resume();
}

void CUIC_MinMapEfectivo::Suspend()
{
    CUIC_MinMapObj::Suspend();
    for (CUIC_Bitmap* pPicture : m_vecEfectivosStates)
        pPicture->Suspend();
    if (m_pBitSeleccion != nullptr)
        m_pBitSeleccion->Suspend();
}

// Only the current state's picture is switched, as showing all of them would stack three states.
// The selection marker is always hidden with the icon but comes back only if m_bIsSelect is set,
// so a selection survives hiding and showing.
void CUIC_MinMapEfectivo::SetActive(bool bActive)
{
    if (CUIC_Bitmap* pCurrent = GetStateGraphic(m_ActState))
        pCurrent->SetActive(bActive);
    if (m_pBitSeleccion != nullptr && (!bActive || m_bIsSelect))
        m_pBitSeleccion->SetActive(bActive);
    CUIC_MinMapObj::SetActive(bActive);
}

void CUIC_MinMapEfectivo::SetLayer(int32_t iLayer)
{
    for (CUIC_Bitmap* pPicture : m_vecEfectivosStates)
        pPicture->SetLayer(iLayer);
    if (m_pBitSeleccion != nullptr)
        m_pBitSeleccion->SetLayer(iLayer);
}

// Null when no picture has that id, as after Stop or for a number outside the states; callers have
// to test for it.
CUIC_Bitmap* CUIC_MinMapEfectivo::GetStateGraphic(uint32_t uState) const
{
    for (CUIC_Bitmap* pPicture : m_vecEfectivosStates)
        if (pPicture->m_uFliID == uState)
            return pPicture;
    return nullptr;
}

void CUIC_MinMapEfectivo::SetState(uint32_t uState)
{
    if (uState == m_ActState || uState >= kNumStates)
        return;
    CUIC_Bitmap* pNew = GetStateGraphic(uState);
    CUIC_Bitmap* pCurrent = GetStateGraphic(m_ActState);
    // Both pictures are needed for a switch; otherwise the old state and its picture stay as they
    // are.
    if (pNew == nullptr || pCurrent == nullptr)
        return;
    // Pictures of other states are not moved while hidden, so the new one takes over position and
    // angle before it is shown; without this it would appear at an old place.
    pNew->SetPosition(pCurrent->GetX(), pCurrent->GetY());
    TurnPicture(pNew, m_fAngle);
    pNew->SetActive(m_bIsActive);
    pCurrent->SetActive(false);
    // Shown again after the new picture, so that it stays drawn above it.
    if (m_pBitSeleccion != nullptr && m_pBitSeleccion->IsActive())
    {
        m_pBitSeleccion->SetActive(false);
        m_pBitSeleccion->SetActive(m_bIsActive);
    }
    m_ActState = uState;
}

// The choice is remembered even while the icon is inactive, and SetActive then shows the marker
// later. A hidden marker is not moved along by PlacePictures, so it is brought to the current
// picture each time it is selected.
void CUIC_MinMapEfectivo::SetSelected(bool bSelected)
{
    if (m_pBitSeleccion != nullptr)
    {
        m_pBitSeleccion->SetActive(bSelected && m_bIsActive);
        if (CUIC_Bitmap* pCurrent = bSelected ? GetStateGraphic(m_ActState) : nullptr)
        {
            m_pBitSeleccion->SetPosition(pCurrent->GetX(), pCurrent->GetY());
            TurnPicture(m_pBitSeleccion, m_fAngle);
        }
    }
    m_bIsSelect = bSelected;
}

void CUIC_MinMapEfectivo::Blink(bool bVisible)
{
    // Without this test a blink would make a hidden icon visible. Blinking changes neither the
    // active flag nor the state, and the selection marker stays steady.
    if (!m_bIsActive)
        return;
    if (CUIC_Bitmap* pCurrent = GetStateGraphic(m_ActState))
        pCurrent->SetActive(bVisible);
}

void CUIC_MinMapEfectivo::PlacePictures()
{
    if (CUIC_Bitmap* pCurrent = GetStateGraphic(m_ActState))
    {
        pCurrent->SetPosition(GetX(), GetY());
        TurnPicture(pCurrent, m_fAngle);
    }
    // A hidden marker is skipped, since SetSelected places it when it is next selected.
    if (m_pBitSeleccion != nullptr && m_pBitSeleccion->IsActive())
    {
        m_pBitSeleccion->SetPosition(GetX(), GetY());
        TurnPicture(m_pBitSeleccion, m_fAngle);
    }
}
