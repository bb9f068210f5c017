// Writes V3D model files from their plain records, in the layout of the records' version.
#include "V3dWriter.h"

#include "core/files/ByteCursor.h"

#include <cstring>
#include <type_traits>

#include "platform/Safeguards.h"

namespace
{
// Turns the records of a model into the bytes of a V3D file. WriteV3dFile writes a header chunk,
// one chunk per record in the order given, and an empty end chunk; std::visit picks the Chunk
// overload by the record's type, and the overloads share helpers such as NodeHeader, Matrices and
// VertexBlock. All of them append to the one buffer m_out, so the order of the calls is the file
// layout, and moving a call changes the format. The version given at construction decides which
// optional fields are written.
class CV3dWriter
{
public:
    explicit CV3dWriter(uint32_t uVersion) : m_uVersion(uVersion) {}

    void Matrix(const TMatrix4& m) { m_out.Floats(m.m, 16); }
    /// Two unused identities, then the one the reader keeps.
    void Matrices(const TMatrix4& third)
    {
        TMatrix4 identity;
        MatrixIdentity(identity);
        Matrix(identity);
        Matrix(identity);
        Matrix(third);
    }
    void NodeHeader(const SV3dNodeHeader& header)
    {
        // These zero words hold the place of fields the reader ignores; without them every later
        // field of the node would shift.
        m_out.U32(0);
        m_out.U32(0);
        m_out.U32(header.uFrameList);
        m_out.String(header.name);
        m_out.String(header.parent);
    }
    void VertexBlock(const SV3dVertexBlock& block)
    {
        // Chunk ids are local to the enclosing chunk: 1 is a vertex block here, a material in
        // Material and a whole set under the material sets.
        const size_t uChunk = m_out.BeginChunk(1);
        m_out.U32(block.uFvf);
        m_out.U32(block.uStride);
        // Count and stride are written as the record gives them, not derived from vBytes, so the
        // record must keep them in step: 3 vertices of stride 32 need 96 bytes.
        m_out.U32(block.uCount);
        m_out.Bytes(block.vBytes.data(), block.vBytes.size());
        m_out.EndChunk(uChunk);
    }
    void Mesh(const SV3dMesh& mesh)
    {
        m_out.U32(mesh.uMaterialSet);
        VertexBlock(mesh.vertices);
        // VertexBlock has closed its own chunk by now, so the three parts of a mesh are siblings
        // and uChunk can be reused for each in turn.
        size_t uChunk = m_out.BeginChunk(2);
        m_out.U32(mesh.indices.uIndexSize);
        m_out.U32(mesh.indices.uCount);
        m_out.Bytes(mesh.indices.vBytes.data(), mesh.indices.vBytes.size());
        m_out.EndChunk(uChunk);
        uChunk = m_out.BeginChunk(3);
        m_out.U32(static_cast<uint32_t>(mesh.vSubsets.size()));
        // Each subset becomes five 32-bit words, 20 bytes, in the order of the braces.
        for (const SV3dSubset& s : mesh.vSubsets)
            for (const uint32_t u :
                 {s.uFirstVertex, s.uVertexCount, s.uFirstIndex, s.uTriangleCount, s.uMaterial})
                m_out.U32(u);
        m_out.EndChunk(uChunk);
    }
    void Material(const SV3dMaterial& material)
    {
        const size_t uChunk = m_out.BeginChunk(1);
        // An absent material still gets a chunk holding just this zero byte, so the materials
        // after it keep their positions in the set.
        m_out.U8(material.bPresent ? 1 : 0);
        if (material.bPresent)
        {
            const D3DMATERIAL9& r = material.record;
            m_out.U32(0);
            m_out.String(material.name);
            // Writing four floats from c.r relies on r, g, b and a lying next to each other in
            // D3DCOLORVALUE.
            for (const D3DCOLORVALUE& c : {r.Diffuse, r.Ambient, r.Specular, r.Emissive})
                m_out.Floats(&c.r, 4);
            m_out.Float(r.Power);
            m_out.U8(material.bTwoSided ? 1 : 0);
            m_out.U8(material.bBlended ? 1 : 0);
            m_out.U32(0);
            m_out.U32(0);
            m_out.U8(material.bAlphaTested ? 1 : 0);
            if (m_uVersion >= 131)
                m_out.Zeros(16);
            // Before version 132 a material holds exactly one layer.
            static const SV3dLayer kEmpty;
            if (m_uVersion >= 132)
                m_out.U32(static_cast<uint32_t>(material.vLayers.size()));
            // At version 131 a material with three layers writes the first alone, and one with
            // none writes kEmpty. From 132 on the loop matches the count just written, so kEmpty
            // is not used.
            const size_t uLayers = m_uVersion >= 132 ? material.vLayers.size() : 1;
            for (size_t i = 0; i < uLayers; ++i)
                Layer(i < material.vLayers.size() ? material.vLayers[i] : kEmpty);
        }
        m_out.EndChunk(uChunk);
    }
    void Layer(const SV3dLayer& layer)
    {
        m_out.U32(0);
        m_out.U32(layer.uKind);
        m_out.Float(layer.fLighten);
        m_out.U32(layer.uPreset);
        m_out.U32(static_cast<uint32_t>(layer.vTextures.size()));
        for (const SV3dTexture& t : layer.vTextures)
        {
            m_out.U32(t.uSlot);
            m_out.U32(0);
            m_out.String(t.nameA);
            m_out.String(t.nameB);
        }
    }

    void Chunk(const SV3dMaterialSets& sets)
    {
        m_out.U32(static_cast<uint32_t>(sets.vSets.size()));
        for (const std::vector<SV3dMaterial>& set : sets.vSets)
        {
            const size_t uChunk = m_out.BeginChunk(1);
            m_out.U32(0);
            m_out.U32(static_cast<uint32_t>(set.size()));
            for (const SV3dMaterial& material : set)
                Material(material);
            m_out.EndChunk(uChunk);
        }
    }
    void Chunk(const SV3dGeometry& node)
    {
        m_out.U32(node.uKind);
        m_out.U32(node.uRenderFlags);
        m_out.Zeros(12);
        NodeHeader(node.header);
        Matrices(node.local);
        m_out.Floats(node.aColour, 4);
        m_out.Floats(node.aBox, 6);
        m_out.Floats(node.aSphere, 4);
        Mesh(node.mesh);
    }
    void Chunk(const SV3dCamera& camera)
    {
        NodeHeader(camera.header);
        Matrices(camera.local);
        Matrices(camera.targetLocal);
        // The last value must stay 0.0f, not 0, because a braced list in a range-based for needs a
        // single element type.
        for (const float f : {camera.fNear, camera.fFar, camera.fFov, camera.fRoll, 0.0f})
            m_out.Float(f);
    }
    void Chunk(const SV3dDummy& dummy)
    {
        NodeHeader(dummy.header);
        Matrices(dummy.local);
        m_out.String("");
        m_out.Floats(dummy.aBox, 6);
        m_out.Zeros(24);
    }
    void Chunk(const SV3dAnimation& animation)
    {
        m_out.U32(0);
        m_out.U32(0);
        // The count comes from the record and not from vFrames.size(), so whoever fills the record
        // must set it.
        m_out.U32(animation.uFrameCount);
        if (m_uVersion >= 133)
            m_out.U8(animation.bSingleBlock ? 1 : 0);
        for (const SV3dAnimationFrame& frame : animation.vFrames)
        {
            if (m_uVersion >= 131)
            {
                TMatrix4 identity;
                MatrixIdentity(identity);
                Matrix(identity);
            }
            m_out.Floats(frame.aBox, 6);
            m_out.Floats(frame.aSphere, 4);
            VertexBlock(frame.block);
        }
    }
    void Chunk(const SV3dStaticFrame& frame)
    {
        m_out.Zeros(40);
        VertexBlock(frame.block);
    }
    void Chunk(const SV3dCameraPath& path)
    {
        m_out.U32(0);
        m_out.U32(0);
        m_out.U32(static_cast<uint32_t>(path.vKeys.size()));
        for (const SGrxCameraKey& k : path.vKeys)
        {
            for (const float f : {k.fNear, k.fFar, k.fFov, k.fRoll, k.fUnused})
                m_out.Float(f);
            for (const TMatrix4& m : k.aCamera)
                Matrix(m);
            m_out.Floats(&k.qFirst.x, 4);
            m_out.Floats(&k.vFirst.x, 3);
            m_out.Floats(&k.qSecond.x, 4);
            m_out.Floats(&k.vSecond.x, 3);
            for (const TMatrix4& m : k.aTarget)
                Matrix(m);
        }
    }
    // WriteV3dFile adds the chunk framing, so vBytes holds the contents alone, without a chunk
    // header.
    void Chunk(const SV3dRawChunk& raw) { m_out.Bytes(raw.vBytes.data(), raw.vBytes.size()); }

    CByteWriter m_out;

private:
    uint32_t m_uVersion;
};

uint32_t ChunkId(const SV3dChunk& chunk)
{
    // The table is indexed by the variant's index, so its order must match the alternatives of
    // SV3dChunk. Raw chunks carry their own id and are answered before the lookup.
    static constexpr uint32_t kIds[] = {kV3dMaterialsChunk, kV3dGeometryChunk,  kV3dCameraChunk,
                                        kV3dDummyChunk,     kV3dAnimationChunk, kV3dStaticFrameChunk,
                                        kV3dCameraPathChunk};
    if (const auto* pRaw = std::get_if<SV3dRawChunk>(&chunk))
        return pRaw->uId;
    return kIds[chunk.index()];
}

void PutU32(uint8_t* p, uint32_t u)
{
    // Shifting gives little-endian bytes whatever the host's order: 132 becomes 84 00 00 00 in
    // hex.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(u >> (8 * i));
}

void PutFloat(uint8_t* p, float f)
{
    uint32_t u = 0;
    // Copying the bits avoids an aliasing violation: 1.0f is 0x3F800000 and is stored as 00 00 80
    // 3F.
    std::memcpy(&u, &f, 4);
    PutU32(p, u);
}
} // namespace

std::vector<uint8_t> WriteV3dFile(const SV3dFile& file)
{
    const SV3dHeader& h = file.header;
    CV3dWriter writer(h.uVersion);
    CByteWriter& out = writer.m_out;
    size_t uChunk = out.BeginChunk(kV3dHeaderChunk);
    out.String("V3D File");
    out.String("Quom");
    // Zeroed first, so the gaps between the offsets filled below go out as zeros. The last float
    // ends at byte 144, which the record size must cover.
    uint8_t aRecord[kV3dHeaderRecordSize] = {};
    PutU32(aRecord, h.uVersion);
    PutU32(aRecord + 84, h.uHasVertexAnimation);
    PutU32(aRecord + 112, h.uFps);
    for (int i = 0; i < 3; ++i)
    {
        PutFloat(aRecord + 120 + 4 * i, h.aBoxMin[i]);
        PutFloat(aRecord + 132 + 4 * i, h.aBoxMax[i]);
    }
    out.Bytes(aRecord, sizeof(aRecord));
    out.EndChunk(uChunk);
    for (const SV3dChunk& chunk : file.vChunks)
    {
        uChunk = out.BeginChunk(ChunkId(chunk));
        // The overload is chosen at compile time for each alternative, so a new record type
        // without a Chunk overload does not build.
        std::visit([&writer](const auto& c) { writer.Chunk(c); }, chunk);
        out.EndChunk(uChunk);
    }
    out.EndChunk(out.BeginChunk(kV3dEndChunk));
    // m_v is a member, not a local variable, so without the move the whole buffer would be copied.
    return std::move(out.m_v);
}
