// The things drawn on a minimap, each a small control standing for a point of the world: the placement base
// CUIC_MinMapObj, the turnable picture CUIC_MinMapObjGrap, the camera marker CUIC_MinMapCamera and the unit
// icon CUIC_MinMapEfectivo with a picture per unit state and a selection marker.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/ports/UIPorts.h"

#include <cstdint>
#include <vector>

class CUIC_ZonaSensible;
namespace game
{
class ICamera;
}

/// The integer part of a screen coordinate computed in floats, held within the int range (NaN is 0).
int32_t MinMapTrunc(float fValue);

class CUIC_MinMapObj : public CUIC
{
public:
    struct sUICMinMapObjInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 42; }

        int32_t iSXObj = 0;
        int32_t iSYObj = 0;
        SUIRect rMap;                ///< the minimap's drawing area in screen pixels
        float fXPercentUnits = 0.0f; ///< pixels per world unit along world x
        float fYPercentUnits = 0.0f; ///< along the second horizontal axis
        uint32_t uFlagEvents = 0;
    };

    explicit CUIC_MinMapObj(CProc* pParent);
    ~CUIC_MinMapObj() override;

    bool Init(const sUICMinMapObjInitParams& params);
    /// Forgets the zone; the initialised flag stays.
    void Stop() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    int32_t GetX() const override;
    int32_t GetY() const override;

    /// Places the object inside the map, its circle kept clear of the edges; stores the angle.
    virtual void SetWorldPos(float fWorldX, float fWorldY, float fAngle, const SUIRect& rMap, float fXScale,
                             float fYScale);
    /// Reads the object's world position from the game and places it.
    virtual void UpdatePosition(const SUIRect& rMap, float fXScale, float fYScale) = 0;

    float GetAngle() const { return m_fAngle; }
    const float (&GetCenter() const)[2] { return m_vCenter; }
    int32_t GetRadio() const { return m_iRadio; }

protected:
    float m_vInitCenter[2] = {0.0f, 0.0f};
    float m_vCenter[2] = {0.0f, 0.0f};
    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    float m_fAngle = 0.0f;
    int32_t m_iAnchoZona = 0;
    int32_t m_iAltoZona = 0;
    int32_t m_iRadio = 0;
};

class CUIC_MinMapObjGrap : public CUIC_MinMapObj
{
public:
    struct sUICMinMapObjGrapInitParams : sUICMinMapObjInitParams
    {
        StrHandle hFile;
        int32_t iU = 0;
        int32_t iV = 0;
        bool bAlpha = false;
        uint8_t priority = 0;
    };

    explicit CUIC_MinMapObjGrap(CProc* pParent);

    bool Init(const sUICMinMapObjGrapInitParams& params);
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetLayer(int32_t iLayer) override;
    void SetWorldPos(float fWorldX, float fWorldY, float fAngle, const SUIRect& rMap, float fXScale,
                     float fYScale) override;
    /// Turns the picture and the centre offset used by the next placement.
    virtual void SetAngle(float fRadians);
    /// The picture's rotation pivot as fractions of its size.
    void SetPivot(float fX, float fY);

    CUIC_Bitmap* GetBitmap() const { return m_pBitmap; }

protected:
    CUIC_Bitmap* m_pBitmap = nullptr;
};

/// The game camera's position and heading; its picture turns about the middle of its bottom edge.
class CUIC_MinMapCamera final : public CUIC_MinMapObjGrap
{
public:
    struct sUICMinMapCameraInitParams : sUICMinMapObjGrapInitParams
    {
        uint32_t GetKind() const override { return 29; }
    };

    explicit CUIC_MinMapCamera(CProc* pParent);

    bool Init(const sUICMinMapCameraInitParams& params);
    void UpdatePosition(const SUIRect& rMap, float fXScale, float fYScale) override;

private:
    TServiceLink<game::ICamera> m_Camera;
};

/// One picture of a unit icon: file, texture origin and alpha.
struct SMinMapGrap
{
    StrHandle hFile;
    int32_t iU = 0;
    int32_t iV = 0;
    bool bAlpha = false;
};

class CUIC_MinMapEfectivo : public CUIC_MinMapObj
{
public:
    /// States: 0 default, 1 moving, 2 in combat.
    static constexpr uint32_t kNumStates = 3;
    static constexpr uint32_t kStateCombate = 2;

    struct sUICMinMapEfectivoInitParams : sUICMinMapObjInitParams
    {
        uint32_t GetKind() const override { return 32; }

        uint32_t uIDEfectivo = 0;
        uint8_t priority = 0;
        SMinMapGrap grapDefecto;
        SMinMapGrap grapMoviendose;
        SMinMapGrap grapCombate;
        SMinMapGrap grapSeleccionada;
    };

    explicit CUIC_MinMapEfectivo(CProc* pParent);

    /// False, with nothing left behind, when a picture cannot be made.
    bool Init(const sUICMinMapEfectivoInitParams& params);
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetLayer(int32_t iLayer) override;

    /// A state outside 0 to 2 has no picture and is ignored.
    void SetState(uint32_t uState);
    void SetSelected(bool bSelected);
    /// Shows or hides the current picture of an active icon.
    void Blink(bool bVisible);
    CUIC_Bitmap* GetStateGraphic(uint32_t uState) const;

    uint32_t GetIDEfectivo() const { return m_uIDEfectivo; }
    uint32_t GetState() const { return m_ActState; }
    bool IsSelected() const { return m_bIsSelect; }
    CUIC_Bitmap* GetSelectionGraphic() const { return m_pBitSeleccion; }

protected:
    /// Moves the current picture, and the selection picture when shown, to the icon and turns them to its
    /// angle; the subclasses call it after each placement.
    void PlacePictures();

    uint32_t m_uIDEfectivo = 0;
    std::vector<CUIC_Bitmap*> m_vecEfectivosStates;
    CUIC_Bitmap* m_pBitSeleccion = nullptr;
    bool m_bIsSelect = false;
    uint32_t m_ActState = 0;

private:
    void KillPictures();
};

/// Turns a picture's sprite about its pivot; nothing without a sprite.
void TurnPicture(CUIC_Bitmap* pBitmap, float fRadians);
/// Sets a picture's pivot; nothing without a sprite.
void PivotPicture(CUIC_Bitmap* pBitmap, float fX, float fY);
