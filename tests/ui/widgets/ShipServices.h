// The naval screen's procs as the ship widgets' tests give them: a proc offering the ship seam, the campaign
// state and, when given, the ship definitions; and a ship controls manager whose camera divides world
// coordinates by ten and adds an offset.
#pragma once

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/BarcoDefs.h"
#include "core/procs/ProcTree.h"
#include "ui/widgets/units/ShipSource.h"
#include "ui/widgets/units/UIC_GestorControlesBarcos.h"

class CShipServices final : public CProc
{
public:
    CShipServices(IShipSource* pShips, svcEstadoJuego* pEstado, svcDefBarcos* pDefs = nullptr)
        : CProc(nullptr)
    {
        GetTree()->AddService<IShipSource>(pShips);
        GetTree()->AddService<svcEstadoJuego>(pEstado);
        if (pDefs != nullptr)
            GetTree()->AddService<svcDefBarcos>(pDefs);
    }
    bool Start(const CSBNode&) override { return true; }
};

/// Projects (x, height, z) to (x / 10 + dx, z / 10 + dy) and remembers the height asked for.
class CProjectingShipManager final : public CUIC_GestorControlesBarcos
{
public:
    using CUIC_GestorControlesBarcos::CUIC_GestorControlesBarcos;
    mutable float m_fLastHeight = 0.0f;
    float m_fDX = 0.0f;
    float m_fDY = 0.0f;

protected:
    bool ProjectWorld(float fX, float fY, float fZ, float& fScreenX, float& fScreenY) const override
    {
        m_fLastHeight = fY;
        fScreenX = fX / 10.0f + m_fDX;
        fScreenY = fZ / 10.0f + m_fDY;
        return true;
    }
};
