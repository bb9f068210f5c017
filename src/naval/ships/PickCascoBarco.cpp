// A ship's hull in the battle's pick list, placed where the logic has the ship.
#include "PickCascoBarco.h"

#include "graphics/camera/RayPicker.h"
#include "naval/physics/MovimientoBarco.h"
#include "render/scene/GrxNode.h"

// Presents a ship's hull to the pick list, with bounds and mesh from the model and the world
// matrix from the ship's movement. It keeps a reference on the model for life but merely borrows
// the movement, so Soltar must run before that is destroyed; the matrix stored there serves from
// then on.
CPickCascoBarco::CPickCascoBarco(CGrxNode* pModelo, const svcMovimientoBarco* pMovimiento)
    : m_pModelo(pModelo), m_pMovimiento(pMovimiento)
{
    m_pModelo->AddRef();
    MatrixIdentity(m_Ultima);
}

CPickCascoBarco::~CPickCascoBarco()
{
    m_pModelo->Release();
}

uint32_t CPickCascoBarco::Release()
{
    // The count is copied because the member is gone after the delete.
    const uint32_t uCount = --m_uRefCount;
    if (uCount == 0)
        delete this;
    return uCount;
}

Sphere CPickCascoBarco::GetPickSphere() const
{
    return *m_pModelo->GetLocalSphere();
}

CAABB CPickCascoBarco::GetPickBox() const
{
    const SGrxLocalBox* pBox = m_pModelo->GetLocalBox();
    return CAABB{pBox->vMin, pBox->vMax};
}

TMatrix4 CPickCascoBarco::GetPickWorldMatrix() const
{
    TMatrix4 mundo = m_Ultima;
    if (m_pMovimiento != nullptr)
        m_pMovimiento->GetMatriz(mundo);
    return mundo;
}

void CPickCascoBarco::Soltar()
{
    if (m_pMovimiento != nullptr)
        m_pMovimiento->GetMatriz(m_Ultima);
    m_pMovimiento = nullptr;
}

PickMesh* CPickCascoBarco::FindPickMesh()
{
    return BuildPickMesh(m_pModelo, m_pModelo);
}
