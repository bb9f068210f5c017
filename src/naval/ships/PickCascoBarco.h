// A ship's hull in the battle's pick list, placed where the logic has the ship.
#pragma once

#include "core/math/PickList.h"

#include <cstdint>

class CGrxNode;
class svcMovimientoBarco;

/// The hull model's bounds and mesh, moved by the ship's movement matrix rather than by the drawn model:
/// shots hit where the ship is in the logic, whether or not frames are drawn and however a frame
/// interpolates, so every machine of a battle traces the same hits.
class CPickCascoBarco final : public IPickAttachment, public IPickNode
{
public:
    CPickCascoBarco(CGrxNode* pModelo, const svcMovimientoBarco* pMovimiento);

    uint32_t AddRef() override { return ++m_uRefCount; }
    uint32_t Release() override;

    Sphere GetPickSphere() const override;
    CAABB GetPickBox() const override;
    TMatrix4 GetPickWorldMatrix() const override;
    PickMesh* FindPickMesh() override;

    /// The ship is gone: the hull stays where it was last placed.
    void Soltar();

private:
    ~CPickCascoBarco() override;

    CGrxNode* m_pModelo;
    const svcMovimientoBarco* m_pMovimiento;
    TMatrix4 m_Ultima{};
    uint32_t m_uRefCount = 1;
};
