// CUIC_Boton: the base of every button: a sensitive zone, click and hover sounds and an optional hot key as
// children; pressed and hover states by behaviour ("SIMPLE", "FIJO", "MANUAL"), dragging, and the button
// messages to its receiver. How each state looks is left to derived buttons.
#pragma once

#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

class svcGestorVentanaTutorial;

class CUIC_Boton : public CUIC
{
public:
    enum EBehaviour : int32_t
    {
        BEHAVIOUR_SIMPLE = 0, ///< push button
        BEHAVIOUR_FIJO = 1,   ///< toggle
        BEHAVIOUR_MANUAL = 2, ///< only reports
    };

    struct sButtonEvents
    {
        uint32_t uRelease = 0;
        uint32_t uClick = 0;
        uint32_t uDBClick = 0;
        uint32_t uDrag = 0;
    };

    struct sDragInfo
    {
        bool bIsDragActive = false;
        int32_t lastDragPos[2] = {0, 0};
        SUIRect rZSensibleArea;
    };

    struct sUICBotonInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 3; }

        SUIRect rAreaZona;
        int32_t tipoComportamiento = BEHAVIOUR_SIMPLE;
        uint8_t botonClick = 0;
        StrHandle hIDSelectSound;
        StrHandle hIDClickSound;
        bool bDBClickAsRelease = true;
        bool bDBClick = false;
        bool bUseZSensibleManual = false;
        SUIRect ZSensibleManualrect; ///< DX, DY, SX, SY
        bool bUseKey = false;
        StrHandle hKeyName;
        uint32_t uMKeys = 0;
        bool bCanUseDrag = false;
        bool bUseToolTip = false;
        CUIC_ToolTip::sUICToolTipInitParams toolTipInitParams;
    };

    /// The zone's events: every pointer event but the double clicks.
    static constexpr uint32_t kButtonZoneEvents = 0x1BBB7;

    explicit CUIC_Boton(CProc* pParent);
    ~CUIC_Boton() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    bool Init(const sUICBotonInitParams& params);

    void RegisterInputEvents() override;
    void SetActive(bool bActive) override;
    /// During a drag only the stored position changes.
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_Pos[0]; }
    int32_t GetY() const override { return m_Pos[1]; }
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetPriority(int32_t iPriority) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    // The state operations derived buttons extend to change their look.
    virtual void RefreshAspect(bool) {}
    virtual void Press(bool bSound);
    virtual void Release();
    virtual void Select(bool bSound);
    virtual void Unselect();

    void SetZoneRect(const SUIRect& rect, bool bDBClickAsRelease);
    SUIRect GetZoneRect() const;
    void SetDBClickAsRelease(bool bAsRelease);
    bool IsDBClickAsRelease() const;
    void EnableDoubleClicks();

    /// The message numbers of a mouse button (0 left, 1 middle, 2 right); others leave them unchanged.
    static void GetButtonEvents(uint32_t uButton, sButtonEvents& events);

    /// A slider makes its thumb draggable with this.
    void SetCanUseDrag(bool bCanUseDrag) { m_bCanUseDrag = bCanUseDrag; }
    bool IsPressed() const { return m_bIsPulsado; }
    /// The pressed and hover states alone, without a change of look or a sound: panels that mirror a
    /// state kept elsewhere set them.
    void SetPressedFlag(bool bPressed) { m_bIsPulsado = bPressed; }
    void SetInAreaFlag(bool bInArea) { m_bIsInArea = bInArea; }
    bool IsInArea() const { return m_bIsInArea; }
    bool IsDragging() const { return m_DragInfo.bIsDragActive; }
    int32_t GetBehaviour() const { return m_TipoComportamiento; }
    CUIC_ZonaSensible* GetZone() const { return m_pZonaSensible; }
    CUIC_Sound* GetClickSound() const { return m_pSonidoPulsacion; }
    CUIC_Sound* GetHoverSound() const { return m_pSonidoSeleccion; }
    CUIC_Tecla* GetKey() const { return m_pKey; }

protected:
    /// Sends a message of the number with the button's identifier and the first two parameters copied.
    void SendNumber(uint32_t uNumber, const sUIMsg& from);
    /// Hands a message made by the button to its own handling.
    void Handle(uint32_t uNumber, int32_t iX, int32_t iY);
    void KillOwnChildren();
    /// The hot key's and the behaviour's handling, after the tutorial and the focus keys had their say.
    void HandleButtonMessage(sUIMsg& msg);

    svcGestorVentanaTutorial* m_pTutorial = nullptr;
    int32_t m_TipoComportamiento = BEHAVIOUR_SIMPLE;
    bool m_bIsPulsado = false;
    bool m_bIsInArea = false;
    sButtonEvents m_ButtonEvents;
    sButtonEvents m_AuxButtonEvents;
    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    CUIC_Sound* m_pSonidoPulsacion = nullptr;
    CUIC_Sound* m_pSonidoSeleccion = nullptr;
    CUIC_Tecla* m_pKey = nullptr;
    sDragInfo m_DragInfo;
    int32_t m_Pos[2] = {0, 0};
    bool m_bCanUseDrag = false;

private:
    void OnSimple(sUIMsg& msg);
    void OnFijo(sUIMsg& msg);
    void OnManual(sUIMsg& msg);
    void DragStep(const sUIMsg& msg);
    CUIC_Sound* CreateSound(const StrHandle& hName);
};

/// The button keys; each absent key keeps the record's value, so a style's values survive.
bool ReadBotonParams(const CSBNode& node, CUIC_Boton::sUICBotonInitParams& params);
