// The map objects' common record, their graphic objects and names, and the wave and plain surfaces.
#include "battle/map/MapObject.h"

#include "battle/map/ObjetosMapa.h"
#include "core/files/ByteCursor.h"
#include "core/math/Matrix4.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/device/GrxResources.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxMesh.h"

#include <cstdio>
#include <cstring>
#include <functional>

namespace game
{
namespace
{
/// The model cache flag the map objects load with.
constexpr uint32_t kMapModelFlags = 1;
/// Offset of the diffuse colour in the model meshes' 36-byte vertices.
constexpr uint32_t kDiffuseOffset = 24;

// Visits a node before its children, and children in index order. MeshParts relies on this order,
// since the colour block in the map file names parts only by their position in it. A null node is
// a no-op, which covers objects without graphics.
void ForEachNode(CGrxNode* pNode, const std::function<void(CGrxNode*)>& visit)
{
    if (pNode == nullptr)
        return;
    visit(pNode);
    for (uint32_t i = 0; i < pNode->GetChildCount(); ++i)
        ForEachNode(pNode->GetChild(i), visit);
}

/// The object's mesh parts in scene-node order.
std::vector<CGrxGeometry*> MeshParts(CGrxObject* pGrx)
{
    std::vector<CGrxGeometry*> parts;
    ForEachNode(pGrx != nullptr ? pGrx->GetNode() : nullptr,
                [&parts](CGrxNode* pNode)
                {
                    if (auto* pGeometry = dynamic_cast<CGrxGeometry*>(pNode))
                        parts.push_back(pGeometry);
                });
    return parts;
}

/// Writes the colours over the diffuse of vertices first .. first + count - 1 when the buffer's vertices
/// carry one where the layout puts it.
void Recolour(CGrxGeometry* pPart, uint32_t first, const std::vector<uint32_t>& colours)
{
    CGrxMesh* pMesh = pPart->GetMesh();
    CGrxVertexBuffer* pBuffer = pMesh != nullptr ? pMesh->GetData()->pVertexBuffer : nullptr;
    // The whole range must lie inside the buffer, and the sum is taken in 64 bits so that a large
    // first vertex cannot wrap past the test. An empty colour list stops here too, before a
    // zero-length lock is asked for.
    if (pBuffer == nullptr || (pBuffer->GetFVF() & D3DFVF_DIFFUSE) == 0 ||
        pBuffer->GetVertexSize() < kDiffuseOffset + 4 ||
        uint64_t{first} + colours.size() > pBuffer->GetVertexCount() || colours.empty())
        return;
    auto* pBytes = static_cast<uint8_t*>(pBuffer->Lock(0, first, static_cast<uint32_t>(colours.size())));
    if (pBytes == nullptr)
        return;
    // The locked bytes begin at vertex first, so i counts from there: with 36-byte vertices, the
    // colour of i = 2 goes to byte 2 * 36 + 24 = 96.
    for (size_t i = 0; i < colours.size(); ++i)
        std::memcpy(pBytes + i * pBuffer->GetVertexSize() + kDiffuseOffset, &colours[i], 4);
    pBuffer->Unlock();
}
} // namespace

CMapObject::CMapObject(svcObjetosMapa* pService) : m_pService(pService) {}

// Virtual calls in a destructor do not reach derived classes, so an overridden Release must run
// before destruction; svcObjetosMapa::DropObjectsFrom sees to that. A repeated call finds m_pGrx
// already null.
CMapObject::~CMapObject()
{
    CMapObject::Release();
}

// The graphic object belongs to the scene, so it is handed back there rather than deleted. Name,
// index and m_bInactivo survive, which lets an inactive object keep its place in the service's
// list.
void CMapObject::Release()
{
    Done();
    if (m_pGrx != nullptr)
    {
        if (CGrxScene* pScene = m_pService != nullptr ? m_pService->GetScene() : nullptr)
            pScene->ReleaseObject(m_pGrx);
        m_pGrx = nullptr;
    }
    m_bCreated = false;
}

void CMapObject::HandleMessage(const sMsg&) {}

// m_Index and m_Kind must be set first, as the name and the graphic type come from them. On
// failure m_bCreated stays false, but m_pGrx may already hold an object, which a later Release
// returns to the scene.
bool CMapObject::CreateGraphicObject(uint32_t modelIndex)
{
    if (m_bCreated)
        return true;
    m_Name = StrHandle(MakeName(m_Index));
    CGrxScene* pScene = m_pService != nullptr ? m_pService->GetScene() : nullptr;
    if (pScene == nullptr)
    {
        // Without a scene manager the objects are data only (tools, the battle logic's tests): nothing to
        // draw, nothing that can fail.
        m_bCreated = true;
        return true;
    }
    const SModeloMapa* pModel = m_pService->GetModel(modelIndex);
    if (pModel == nullptr || pModel->m_pModel == nullptr)
        return false;
    m_pGrx = pScene->CreateObject(GraphicTypeFor(m_Kind));
    auto* pInstanced = dynamic_cast<CGrxInstancedModel*>(m_pGrx);
    // Init comes last, so the name is registered only for an object whose model has loaded.
    if (pInstanced == nullptr || !pInstanced->Load(pModel->m_Path, kMapModelFlags) || !Init(m_Name))
        return false;
    m_bCreated = true;
    return true;
}

// A missing graphic object does not stop the reading: the record is consumed to its end so that
// the cursor stands at the next one, and only then is the object marked inactive. False is kept
// for data that cannot be read.
bool CMapObject::Load(CByteCursor& in, uint32_t)
{
    bool bGraphicOk = false;
    if (!LoadCommon(in, bGraphicOk) || !SkipTail(in))
        return false;
    m_bInactivo = !bGraphicOk;
    return true;
}

std::string CMapObject::MakeName(uint32_t index)
{
    // Sixteen bytes are enough for the longest name: three letters, the ten digits of the largest
    // 32-bit index and the terminator make 14. Index 7 gives Obj0007.
    char text[16];
    std::snprintf(text, sizeof(text), "Obj%04u", index);
    return text;
}

// The table is indexed by kind, so its order must follow EMapObjectKind. A kind outside it gives
// -1.
int32_t CMapObject::GraphicTypeFor(uint32_t kind)
{
    static constexpr int32_t kTypes[kMapObjetoKindCount] = {
        kGrxInstancedModel, kGrxBattleBuilding, kGrxSwayingModel, kGrxMapObject, kGrxMapObjectAlt};
    return kind < kMapObjetoKindCount ? kTypes[kind] : -1;
}

// The graphic object is made between the model index and the transform, so its node already exists
// when the matrix arrives. Its failure is reported through bGraphicOk, while the return value
// speaks only for the data.
bool CMapObject::LoadCommon(CByteCursor& in, bool& bGraphicOk)
{
    float transform[16];
    if (!in.U32(m_ModelIndex))
        return false;
    bGraphicOk = CreateGraphicObject(m_ModelIndex);
    if (!in.Floats(transform, 16) || !in.U32(m_Flags))
        return false;
    if (CGrxNode* pNode = m_pGrx != nullptr ? m_pGrx->GetNode() : nullptr)
    {
        TMatrix4 matrix;
        std::memcpy(&matrix, transform, sizeof(transform));
        pNode->SetLocalMatrix(matrix);
    }
    // Kept for data-only objects as well, which have no node to hold the matrix.
    std::memcpy(m_Transform.data(), transform, sizeof(transform));
    return true;
}

bool CMapObject::SkipTail(CByteCursor& in)
{
    return in.Skip(8);
}

// The fields are read in file order. Records of version 101 or lower have neither wave values nor
// colours, so m_Olas keeps its defaults.
bool CMapWaveSurface::Load(CByteCursor& in, uint32_t version)
{
    bool bGraphicOk = false;
    if (!LoadCommon(in, bGraphicOk))
        return false;
    if (version > 101)
    {
        SBloqueOlas& w = m_Olas;
        if (!in.Float(w.valueA) || !in.Float(w.valueB) || !in.Floats(w.pairC.data(), 2) ||
            !in.Floats(w.pairD.data(), 2))
            return false;
        for (SBloqueOlas::SOla& wave : w.waves)
            if (!in.Floats(wave.direction.data(), 2) || !in.Floats(wave.values.data(), 3))
                return false;
        if (!ReadVertexColours(in, version))
            return false;
    }
    if (!SkipTail(in))
        return false;
    m_bInactivo = !bGraphicOk;
    ApplyWaves();
    return true;
}

// Reads a flag byte, then for each part a range count, and for each range its first vertex, its
// vertex count and one 32-bit colour per vertex. Every length is checked against the remaining
// bytes before it is used. A false return fails the whole record, and LoadObjects then drops the
// objects it had added.
bool CMapWaveSurface::ReadVertexColours(CByteCursor& in, uint32_t version)
{
    uint8_t flag = 0;
    if (!in.U8(flag))
        return false;
    if (flag == 0)
        return true;
    const std::vector<CGrxGeometry*> parts = MeshParts(m_pGrx);
    // Before version 105 the file gives no part count, so the model's own count decides how much
    // to read.
    size_t partCount = parts.size();
    if (version >= 105)
    {
        uint32_t count = 0;
        if (!in.U32(count))
            return false;
        // Without a count the block runs over every mesh part of the model; with one it may name parts the
        // model lacks, whose ranges are read and dropped.
        partCount = count;
    }
    else if (m_pGrx == nullptr)
        return false; // the block's length depends on a model that is not there
    // Four bytes is the least a part can take, its range count alone.
    if (!CountFits(in, partCount, 4))
        return false;
    for (size_t p = 0; p < partCount; ++p)
    {
        // A part beyond the model's own is null; its bytes are still read, to keep the cursor in
        // step.
        CGrxGeometry* pPart = p < parts.size() ? parts[p] : nullptr;
        const CGrxMesh* pMesh = pPart != nullptr ? pPart->GetMesh() : nullptr;
        const std::vector<sGrxSubset>* pRanges = pMesh != nullptr ? &pMesh->GetData()->vSubsets : nullptr;
        uint32_t rangeCount = 0;
        if (!in.U32(rangeCount) || !CountFits(in, rangeCount, 8))
            return false;
        for (uint32_t r = 0; r < rangeCount; ++r)
        {
            uint32_t first = 0, count = 0;
            // The count is tested before the vector is sized, so a broken value cannot ask for a
            // huge allocation. It also means the colour reads below have their bytes available.
            if (!in.U32(first) || !in.U32(count) || !CountFits(in, count, 4))
                return false;
            std::vector<uint32_t> colours(count);
            for (uint32_t& colour : colours)
                in.U32(colour);
            // Colours are applied only where the model's subset at the same position covers
            // exactly the same vertices. A file range of 0 to 23 against a subset of 30 vertices
            // is read and dropped, so a changed model keeps its own colours.
            const bool bMatches = pRanges != nullptr && r < pRanges->size() &&
                                  (*pRanges)[r].uFirstVertex == first && (*pRanges)[r].uVertexCount == count;
            if (bMatches)
                Recolour(pPart, first, colours);
        }
    }
    return true;
}

void CMapWaveSurface::ApplyWaves()
{
    // No node kind takes the wave surface: this counts the nodes that would take the block.
    m_NodosOlasAplicados = 0;
    ForEachNode(m_pGrx != nullptr ? m_pGrx->GetNode() : nullptr,
                [this](CGrxNode* pNode)
                {
                    if (pNode->HasFlags(kGrxNodeWater | kGrxNodeGeometry))
                        ++m_NodosOlasAplicados;
                });
}

// A plain surface has no wave values: its colour block follows the common part directly, from
// version 102 on. The short-circuit order of the condition is the file order, so its terms cannot
// be rearranged.
bool CMapPlainSurface::Load(CByteCursor& in, uint32_t version)
{
    bool bGraphicOk = false;
    if (!LoadCommon(in, bGraphicOk) || (version > 101 && !ReadVertexColours(in, version)) || !SkipTail(in))
        return false;
    m_bInactivo = !bGraphicOk;
    return true;
}

// The product is 64-bit, so a 32-bit count times the small record sizes used here cannot wrap.
// 1000 model records of 15 bytes need 15000 bytes left; a count of 0 fits even at the end of the
// data.
bool CountFits(const CByteCursor& in, uint64_t count, uint64_t minBytes)
{
    return count * minBytes <= in.Left();
}
} // namespace game
