// CUIC_Opcion: the base of the selectable entries of menus and lists, which report their highlight, press
// and click through a sensitive zone, optional sounds and an optional hot key; it keeps no chosen state.
#pragma once

#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

class CUIC_Opcion : public CUIC
{
public:
    enum EState : uint32_t
    {
        STATE_NONE = 0,
        STATE_NO_SELECT = 1,
        STATE_SELECT = 2,
        STATE_CLICK = 3,
    };

    struct sButtonEvents
    {
        uint32_t uRelease = MSG_MOUSE_L_RELEASE;
        uint32_t uClick = MSG_MOUSE_L_CLICK;
        uint32_t uDBClick = 0x40; ///< the double click's mask bit; nothing reads it
    };

    struct sUICOpcionInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 12; }

        SUIRect rAreaZona;
        int32_t botonClick = 0;
        StrHandle hIDClickSound;
        StrHandle hIDSelectSound;
        bool bDBClickAsRelease = true;
        bool bUseKey = false;
        StrHandle hKeyName;
        uint32_t uMKeys = 0;
    };

    explicit CUIC_Opcion(CProc* pParent);
    ~CUIC_Opcion() override;

    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// Creates the zone, the sounds and the hot key; a failure kills what was made and stops the option.
    bool Init(const sUICOpcionInitParams& params);

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetPriority(int32_t iPriority) override;
    void OnChildMessage(sUIMsg& msg) override;

    // The three states; false while the option is inactive.
    virtual bool SetNoSelect();
    virtual bool SetSelect(bool bPlaySound);
    virtual bool SetClick(bool bPlaySound);

    /// 1 middle, 2 right, anything else left.
    void SetMouseButton(int32_t iButton);

    uint32_t GetState() const { return m_ActState; }
    const sButtonEvents& GetButtonEvents() const { return m_ButtonEvents; }
    CUIC_ZonaSensible* GetZone() const { return m_pZonaSensible; }
    CUIC_Tecla* GetKey() const { return m_pKey; }

protected:
    /// The look may change only while active and shown: in the tree and not suspended.
    bool CanShowLook() const;
    void KillOptionChildren();

    uint32_t m_ActState = STATE_NONE;
    sButtonEvents m_ButtonEvents;
    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    CUIC_Sound* m_pSonidoClick = nullptr;
    CUIC_Sound* m_pSonidoSelect = nullptr;
    CUIC_Tecla* m_pKey = nullptr;

private:
    CUIC_Sound* CreateSound(const StrHandle& hName);
    /// Sends the number with the option's identifier and the cause's first two parameters.
    void Send(uint32_t uNumber, const sUIMsg& cause);
};

/// The keys every option reads: base keys, "BOTON", "IDSELECTSOUND", "IDCLICKSOUND" and "KEY" ("TECLA",
/// "MKEYS").
bool ReadOpcionParams(const CSBNode& node, CUIC_Opcion::sUICOpcionInitParams& params);
