// Fakes around the ship physics: a sea of plane heights, and a ship controller that counts steps and records
// the damage it is told of.
#pragma once

#include "naval/physics/AlturaMar.h"
#include "naval/ships/BarcoAI.h"

#include <cstdint>
#include <vector>

/// The plane h = base + slopeX x + slopeY y (physics units); flat by default.
class CFakeAlturaMar final : public IAlturaMar
{
public:
    float AlturaMar(const TVector2& p) const override
    {
        return m_fBase + m_fPendienteX * p.x + m_fPendienteY * p.y;
    }

    float m_fBase = 0.0f;
    float m_fPendienteX = 0.0f;
    float m_fPendienteY = 0.0f;
};

class CFakeBarcoAI final : public CBarcoAI
{
public:
    struct SDanyo
    {
        uint32_t uTipo;
        float fCantidad;
    };

    CFakeBarcoAI() : CBarcoAI(nullptr) {}
    uint32_t GetTickCount() const override { return m_uTick; }
    void NotificarDanyo(uint32_t uTipo, float fCantidad) override { m_Danyos.push_back({uTipo, fCantidad}); }
    void ComprobarDanyos() override { ++m_uComprobaciones; }

    uint32_t m_uTick = 0;
    std::vector<SDanyo> m_Danyos;
    uint32_t m_uComprobaciones = 0;
};
