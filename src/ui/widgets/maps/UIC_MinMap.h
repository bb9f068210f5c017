// CUIC_MinMap: the base of the battle minimaps: the battlefield picture with its frame, one icon per unit,
// the objectives and the camera marker, and mouse clicks on the picture turned into world positions sent
// to the screen. The variants build the contents for a battle.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/widgets/maps/UIC_MinMapObj.h"

#include <cstdint>
#include <vector>

class CSBNode;
class CUIC_ZonaSensible;
class ISelectionGroups;
class svcEstadoJuego;

/// The minimap's messages to its screen; p1 and p2 carry the world point as 32-bit floats.
enum EMinMapMsg : uint32_t
{
    MSG_MINI_MAPA_CLICK = 98,
    MSG_MINI_MAPA_RIGHT_CLICK = 99,
    MSG_MINI_MAPA_RIGHT_DBLCLICK = 100,
};

class CUIC_MinMap : public CUIC
{
public:
    struct sUICMinMapInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 28; }

        StrHandle hsbInfoMinMap; ///< the minimap information file
        int32_t iXMapaPos = 0;
        int32_t iYMapaPos = 0;
        int32_t iUMinMap = 0;
        int32_t iVMinMap = 0;
        uint8_t transparencyMap = 255;
    };

    /// The children, none owned: they die with the control's node.
    struct sBattleMapCtrls
    {
        CUIC_Bitmap* pImgMinMap = nullptr;
        CUIC_ZonaSensible* pZonaSensible = nullptr;
        std::vector<CUIC_MinMapEfectivo*> vecEfectivos;
        std::vector<CUIC_MinMapObj*> vecObj;
        CUIC_MinMapCamera* pCamera = nullptr;
    };

    /// Drawing priorities of the map's picture and of the camera marker above it.
    static constexpr uint8_t kPrioridadImagen = 1;
    static constexpr uint8_t kPrioridadCamara = 2;

    explicit CUIC_MinMap(CProc* pParent);
    ~CUIC_MinMap() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    /// Blinks the units in combat.
    void Update() override;
    void Resume() override;
    /// The children only, once built: the control's own node keeps running.
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetLayer(int32_t iLayer) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Build with no local side.
    virtual bool BuildForSides(uint32_t uAtacante, uint32_t uDefensor, const StrHandle* phEscenario);
    /// Builds the contents for a battle; false leaves what was built before the failure.
    virtual bool Build(uint32_t uAtacante, uint32_t uDefensor, uint32_t uMiBando,
                       const StrHandle* phEscenario) = 0;

    /// The first entry of "ESCENARIOS" named so fills the picture's file, size and texture origin and the
    /// frame widths; false when none is.
    static bool ReadScenarioImage(const CSBNode& escenarios, const StrHandle& hEscenario,
                                  CUIC_Bitmap::sUICBitmapInitParams& imagen, uint8_t& uMarcoX,
                                  uint8_t& uMarcoY);
    /// False without "CAMARA".
    static bool ReadCameraParams(const CSBNode& root, CUIC_MinMapCamera::sUICMinMapCameraInitParams& params);
    /// The four bitmap styles prefix + "_DEFECTO", "_MOVIENDOSE", "_COMBATE", "_SELECCIONADO", at the default
    /// style's size and priority; false when one is missing.
    static bool ReadEfectivoStyles(const StrHandle& hPrefijo,
                                   CUIC_MinMapEfectivo::sUICMinMapEfectivoInitParams& out);
    /// The styles of "JUGADOR_ATACANTE" for side 1, else of "JUGADOR_DEFENSOR".
    static bool ReadSideStyles(uint32_t uBando, CUIC_MinMapEfectivo::sUICMinMapEfectivoInitParams& out);

    /// A screen point to world x and the second world coordinate.
    void ScreenToWorld(int32_t iX, int32_t iY, float& fWorldX, float& fWorldY) const;
    /// Places the camera marker where the game camera is.
    void UpdateCamera();

    CUIC_MinMapEfectivo* FindEfectivo(uint32_t uID) const;
    CUIC_MinMapEfectivo* FindEfectivoInCombat() const;
    void SelectEfectivo(uint32_t uID);
    void UnselectEfectivo(uint32_t uID);
    void UnselectAllEfectivos();
    /// Every icon selected exactly when its unit is in the current selection.
    void SyncEfectivoSelection(const ISelectionGroups& groups);
    void ShowEfectivo(uint32_t uID);
    void HideEfectivo(uint32_t uID);
    void UpdateEfectivo(uint32_t uID);
    /// Unselects, kills and drops the icon; the others keep their order.
    void RemoveEfectivo(uint32_t uID);

    bool IsBuilt() const { return m_uIDBandoAtacante != 0 && m_uIDBandoDefensor != 0; }
    const SUIRect& GetMapRect() const { return m_rMap; }
    float GetXScale() const { return m_fXPercentUnits; }
    float GetYScale() const { return m_fYPercentUnits; }
    const sBattleMapCtrls& GetCtrls() const { return m_BattleMapCtrls; }
    uint32_t GetMiBando() const { return m_uIDMiBando; }
    bool IsCursorInArea() const { return m_bCursorInArea; }

protected:
    // Build steps the variants share, in the order of a build.
    /// The information file's root; false when it does not load.
    bool LoadInfo(CSBNode& root) const;
    /// A new map picture from the scenario's entry or "DEFAULT", and the drawing rectangle and scales for a
    /// battlefield of that extent; false for a missing entry, a failed picture or an extent below 1.
    bool BuildImage(const CSBNode& root, const StrHandle* phEscenario, float fAnchoMundo, float fAltoMundo);
    /// Kills every unit icon.
    void ClearEfectivos();
    /// Kills every objective.
    void ClearObjetivos();
    /// The base parameters of an object created now: the map geometry and the minimap's active flag.
    void FillObjParams(CUIC_MinMapObj::sUICMinMapObjInitParams& params) const;
    /// A new camera marker from "CAMARA", placed; false without it or when it cannot be made.
    bool BuildCamera(const CSBNode& root);
    /// A new input zone over the drawing area.
    bool BuildZone();
    /// Resumes the children unless the minimap is suspended and stores the sides.
    void FinishBuild(uint32_t uAtacante, uint32_t uDefensor, uint32_t uMiBando);
    void ResumeChildren();
    void SuspendChildren();
    svcEstadoJuego* GetEstadoJuego() const { return m_EstadoJuego.Get(); }

    sUICMinMapInitParams m_ParamsCfg;
    float m_fXPercentUnits = 0.0f;
    float m_fYPercentUnits = 0.0f;
    float m_fXPercentUnitsInv = 0.0f;
    float m_fYPercentUnitsInv = 0.0f;
    uint32_t m_uIDBandoAtacante = 0;
    uint32_t m_uIDBandoDefensor = 0;
    uint32_t m_uIDMiBando = 0;
    sBattleMapCtrls m_BattleMapCtrls;
    bool m_bCursorInArea = false;
    SUIRect m_rMap;
    uint8_t m_tickCount = 0;
    bool m_bflickState = false;

private:
    /// Sends a world point message for a screen point.
    void SendWorldPoint(uint32_t uMsg, int32_t iX, int32_t iY);

    TServiceLink<svcEstadoJuego> m_EstadoJuego;
};
