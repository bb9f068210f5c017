// CBarcoAI: a ship's controller, the only receiver of its orders. What the ship proc and the battle's
// readers call of it; its rules of sailing, fighting and its behaviour states come with the controller.
#pragma once

#include "core/procs/Proc.h"

#include <cstdint>

class CBarcoBase;

class CBarcoAI : public CProc
{
public:
    /// Action numbers of the behaviour states.
    enum EAccion : uint32_t
    {
        kAccionIdle = 0,
        kAccionMuerto = 1,
        kAccionAbordaje = 2,
        kAccionHuida = 3,
        kAccionAtaque = 4,
        kAccionProteger = 5,
        kAccionCapturar = 6,
    };
    /// Notification 1: the ship was placed.
    static constexpr uint32_t kNotifColocado = 1;

    explicit CBarcoAI(CProc* pParent) : CProc(pParent) {}
    bool Start(const CSBNode& /*params*/) override { return true; }

    void SetBarco(CBarcoBase* pBarco) { m_pBarco = pBarco; }
    CBarcoBase* GetBarco() const { return m_pBarco; }
    /// Tells the ship's listeners what happened to it.
    void Notify(uint32_t uNotificacion) { m_uUltimaNotificacion = uNotificacion; }
    uint32_t GetUltimaNotificacion() const { return m_uUltimaNotificacion; }
    uint32_t GetAccion() const { return m_uAccion; }
    bool IsSelected() const { return m_bSelected; }
    bool IsHuido() const { return m_bHuido; }
    /// Speed over top speed, as the controller last saw it.
    float m_fLastVelocidad = 0.0f;

protected:
    CBarcoBase* m_pBarco = nullptr;
    uint32_t m_uAccion = kAccionIdle;
    uint32_t m_uUltimaNotificacion = 0;
    bool m_bSelected = false;
    bool m_bHuido = false;

public:
    /// Damage kinds of the controller's damage reports.
    static constexpr uint32_t kDanyoCasco = 0;
    /// The controller's step counter.
    virtual uint32_t GetTickCount() const { return 0; }
    /// Reports damage of that kind and amount, already applied to the ship's points, to the ship's listeners.
    virtual void NotificarDanyo(uint32_t /*uTipo*/, float /*fCantidad*/) {}
    /// Looks at the ship's points after damage: sinking, deck fires.
    virtual void ComprobarDanyos() {}
    /// Reload progress of a battery (0 port, 1 starboard), clamped to 1.
    virtual float GetProgresoRecarga(uint32_t uLado) const;
    /// Whether the player highlights that battery's cone.
    virtual bool IsConoResaltado(uint32_t /*uLado*/) const { return false; }
    /// The ship's battle side, the other one with bCapturado set when the ship is captured.
    virtual int32_t GetBandoEfectivo(bool bCapturado) const;
};

/// Registers "AI_BARCO_NAVIO", "AI_BARCO_FRAGATA" and "AI_BARCO_CORBETA".
void RegisterBarcoAICreators();
