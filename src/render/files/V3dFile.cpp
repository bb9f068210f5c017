// V3D model files as plain records in file order, and the checked reader that fills them from bytes.
#include "render/files/V3dFile.h"

#include "core/files/ByteCursor.h"

#include <cstring>

#include "platform/Safeguards.h"

namespace
{
// Smallest encodings, for checking counts against the bytes left before anything is allocated.
constexpr size_t kChunkHead = 8;
// These minimums only feed CountFits, so each must be no larger than the smallest item the reader
// accepts, or valid files would be refused.
constexpr size_t kStringMin = 3;
constexpr size_t kSubsetBytes = 20;
// Two 32-bit words and two strings at their shortest: 8 + 2 * 3 = 14 bytes.
constexpr size_t kTextureEntryMin = 8 + 2 * kStringMin;
constexpr size_t kLayerMin = 20;
// A material marked as not present is just its chunk head and the presence byte, 9 bytes in all.
constexpr size_t kMaterialMin = kChunkHead + 1;
constexpr size_t kSetMin = kChunkHead + 8;
constexpr size_t kVertexBlockMin = kChunkHead + 12;

// Returns false whatever it is given, so a caller can record the reason and fail in one statement.
// Callers that get false from a nested read return it without calling this again, which keeps the
// innermost reason.
bool FailModel(std::string* pWhy, const std::string& why)
{
    if (pWhy != nullptr)
        *pWhy = why;
    return false;
}

// Reads the bodies of top-level chunks; ReadV3dFile opens and closes those, while the methods here
// open and close the chunks nested inside. A failed read returns at once and leaves nested chunks
// open, so the cursor must not be used for further chunks after false.
class CV3dReader
{
public:
    CV3dReader(CByteCursor& in, uint32_t uVersion, std::string* pWhy)
        : m_in(in), m_uVersion(uVersion), m_pWhy(pWhy)
    {
    }

    bool Matrix(TMatrix4& m) { return m_in.Floats(m.m, 16); }
    // Matrices are stored in threes, 192 bytes; the first two are read just to move the cursor
    // past them.
    bool Matrices(TMatrix4& third)
    {
        TMatrix4 unused;
        return Matrix(unused) && Matrix(unused) && Matrix(third);
    }

    /// Count items of at least uItemBytes each must fit in what is left.
    bool CountFits(uint32_t uCount, size_t uItemBytes, const char* pszWhat)
    {
        // Dividing avoids the overflow a product could have. With 100 bytes left and 20-byte
        // subsets, 5 passes and 6 fails; a count of 0 passes. uItemBytes must not be 0.
        if (uCount <= m_in.Left() / uItemBytes)
            return true;
        return FailModel(m_pWhy,
                         std::string(pszWhat) + " count " + std::to_string(uCount) + " past its chunk");
    }

    bool NodeHeader(SV3dNodeHeader& header)
    {
        uint32_t unused = 0;
        if (!m_in.U32(unused) || !m_in.U32(unused) || !m_in.U32(header.uFrameList) ||
            !m_in.String(header.name) || !m_in.String(header.parent))
            return FailModel(m_pWhy, "node header cut short");
        return true;
    }

    bool VertexBlock(SV3dVertexBlock& block)
    {
        uint32_t uId = 0;
        size_t uOuter = 0;
        if (!m_in.BeginChunk(uId, uOuter))
            return FailModel(m_pWhy, "bad vertex block chunk");
        if (!m_in.U32(block.uFvf) || !m_in.U32(block.uStride) || !m_in.U32(block.uCount))
            return FailModel(m_pWhy, "vertex block cut short");
        // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the
        // check below.
        const uint64_t uBytes = static_cast<uint64_t>(block.uStride) * block.uCount;
        if (uBytes > m_in.Left())
            return FailModel(m_pWhy, "vertex block of " + std::to_string(block.uCount) + " x " +
                                         std::to_string(block.uStride) + " bytes past its chunk");
        // Allocated after the size check, so a false count cannot ask for more memory than the
        // chunk has bytes. The same check lets the result of the read below go unused.
        block.vBytes.resize(static_cast<size_t>(uBytes));
        m_in.Bytes(block.vBytes.data(), block.vBytes.size());
        // Restores the outer chunk's limit and moves past whatever is left of this one, so extra
        // bytes at a chunk's end do no harm.
        m_in.EndChunk(uOuter);
        return true;
    }

    bool IndexBlock(SV3dIndexBlock& block)
    {
        uint32_t uId = 0;
        size_t uOuter = 0;
        if (!m_in.BeginChunk(uId, uOuter))
            return FailModel(m_pWhy, "bad index block chunk");
        if (!m_in.U32(block.uIndexSize) || !m_in.U32(block.uCount))
            return FailModel(m_pWhy, "index block cut short");
        // With another index size the data is passed over by EndChunk and vBytes stays empty while
        // uCount keeps its stored value. Code that needs to know whether there are indices must
        // therefore look at vBytes.
        if (block.uIndexSize == 2 || block.uIndexSize == 4)
        {
            const uint64_t uBytes = static_cast<uint64_t>(block.uIndexSize) * block.uCount;
            if (uBytes > m_in.Left())
                return FailModel(m_pWhy, "index block of " + std::to_string(block.uCount) +
                                             " indices past its chunk");
            block.vBytes.resize(static_cast<size_t>(uBytes));
            m_in.Bytes(block.vBytes.data(), block.vBytes.size());
        }
        m_in.EndChunk(uOuter);
        return true;
    }

    // Reads the material set index, the vertices, the indices and then the subsets, in file order.
    // Ranges can be checked once all of them are in, since subsets point into both buffers.
    bool Mesh(SV3dMesh& mesh)
    {
        if (!m_in.U32(mesh.uMaterialSet))
            return FailModel(m_pWhy, "mesh cut short");
        if (!VertexBlock(mesh.vertices) || !IndexBlock(mesh.indices))
            return false;
        uint32_t uId = 0;
        size_t uOuter = 0;
        uint32_t uCount = 0;
        if (!m_in.BeginChunk(uId, uOuter) || !m_in.U32(uCount))
            return FailModel(m_pWhy, "bad subset chunk");
        // Must come before the resize, which would otherwise allocate whatever the file claims.
        if (!CountFits(uCount, kSubsetBytes, "subset"))
            return false;
        mesh.vSubsets.resize(uCount);
        for (SV3dSubset& s : mesh.vSubsets)
            if (!m_in.U32(s.uFirstVertex) || !m_in.U32(s.uVertexCount) || !m_in.U32(s.uFirstIndex) ||
                !m_in.U32(s.uTriangleCount) || !m_in.U32(s.uMaterial))
                return FailModel(m_pWhy, "subset cut short");
        m_in.EndChunk(uOuter);
        return CheckMeshRanges(mesh);
    }

    /// Subsets and index values stay inside the buffers the mesh will have.
    bool CheckMeshRanges(const SV3dMesh& mesh)
    {
        // A stride of 0 gives an empty block whatever its count says, so such a mesh counts as
        // having 0 vertices and an index of any value is refused.
        const bool bVertices = mesh.vertices.uStride != 0 && mesh.vertices.uCount != 0;
        const bool bIndices = !mesh.indices.vBytes.empty();
        const uint32_t uVertexCount = bVertices ? mesh.vertices.uCount : 0;
        if (bIndices)
        {
            // Every index is checked, including those that no subset uses.
            for (uint32_t i = 0; i < mesh.indices.uCount; ++i)
            {
                uint32_t uIndex = 0;
                // Two-byte indices are put together low byte first; four-byte ones are copied with
                // memcpy, because the byte vector promises no alignment for a direct 32-bit read.
                if (mesh.indices.uIndexSize == 2)
                    uIndex = static_cast<uint32_t>(mesh.indices.vBytes[2 * i]) |
                             static_cast<uint32_t>(mesh.indices.vBytes[2 * i + 1]) << 8;
                else
                    std::memcpy(&uIndex, &mesh.indices.vBytes[4 * static_cast<size_t>(i)], 4);
                if (uIndex >= uVertexCount)
                    return FailModel(m_pWhy, "index " + std::to_string(uIndex) + " past the " +
                                                 std::to_string(uVertexCount) + " vertices");
            }
        }
        const uint64_t uIndexCount = bIndices ? mesh.indices.uCount : 0;
        for (const SV3dSubset& s : mesh.vSubsets)
        {
            // An empty subset draws nothing, so its other fields pass unchecked and may hold
            // values outside the buffers.
            if (s.uTriangleCount == 0)
                continue;
            // Sums are 64-bit so that a huge start cannot wrap round to a small end. With 12
            // indices, a subset starting at 6 with 2 triangles ends at 12 and passes; with 3 it
            // would end at 15 and fail. Without an index buffer, a subset that has triangles is
            // refused.
            if (static_cast<uint64_t>(s.uFirstVertex) + s.uVertexCount > uVertexCount ||
                static_cast<uint64_t>(s.uFirstIndex) + 3ull * s.uTriangleCount > uIndexCount)
                return FailModel(m_pWhy, "subset past the mesh's buffers");
        }
        return true;
    }

    bool Material(SV3dMaterial& material)
    {
        uint32_t uId = 0;
        size_t uOuter = 0;
        uint8_t uPresent = 0;
        if (!m_in.BeginChunk(uId, uOuter) || !m_in.U8(uPresent))
            return FailModel(m_pWhy, "bad material chunk");
        material.bPresent = uPresent != 0;
        // An absent material keeps the defaults of SV3dMaterial and has no layers.
        if (!material.bPresent)
        {
            m_in.EndChunk(uOuter);
            return true;
        }
        uint32_t unused = 0;
        uint8_t uTwoSided = 0, uBlended = 0, uAlphaTested = 0;
        D3DMATERIAL9& r = material.record;
        // The || chain reads strictly left to right, so its order is the file's field order and
        // must not be rearranged. Each colour is read as four floats starting at its r member.
        if (!m_in.U32(unused) || !m_in.String(material.name) || !m_in.Floats(&r.Diffuse.r, 4) ||
            !m_in.Floats(&r.Ambient.r, 4) || !m_in.Floats(&r.Specular.r, 4) ||
            !m_in.Floats(&r.Emissive.r, 4) || !m_in.Float(r.Power) || !m_in.U8(uTwoSided) ||
            !m_in.U8(uBlended) || !m_in.U32(unused) || !m_in.U32(unused) || !m_in.U8(uAlphaTested) ||
            (m_uVersion >= 131 && !m_in.Skip(16)))
            return FailModel(m_pWhy, "material cut short");
        material.bTwoSided = uTwoSided != 0;
        material.bBlended = uBlended != 0;
        material.bAlphaTested = uAlphaTested != 0;
        // Before version 132 no layer count is stored, so the value 1 stands and one layer follows
        // directly.
        uint32_t uLayers = 1;
        if (m_uVersion >= 132 && !m_in.U32(uLayers))
            return FailModel(m_pWhy, "material cut short");
        if (!CountFits(uLayers, kLayerMin, "layer"))
            return false;
        material.vLayers.resize(uLayers);
        for (SV3dLayer& layer : material.vLayers)
        {
            uint32_t uTextures = 0;
            if (!m_in.U32(unused) || !m_in.U32(layer.uKind) || !m_in.Float(layer.fLighten) ||
                !m_in.U32(layer.uPreset) || !m_in.U32(uTextures))
                return FailModel(m_pWhy, "layer cut short");
            // A layer may have no textures, but the entries it claims must fit at 14 bytes each.
            if (!CountFits(uTextures, kTextureEntryMin, "texture"))
                return false;
            layer.vTextures.resize(uTextures);
            for (SV3dTexture& t : layer.vTextures)
                if (!m_in.U32(t.uSlot) || !m_in.U32(unused) || !m_in.String(t.nameA) || !m_in.String(t.nameB))
                    return FailModel(m_pWhy, "texture entry cut short");
        }
        m_in.EndChunk(uOuter);
        return true;
    }

    // Each set is a chunk of its own holding a count and that many material chunks, so sets and
    // materials are each checked against the bytes left in the chunk around them.
    bool MaterialSets(SV3dMaterialSets& sets)
    {
        uint32_t uSets = 0;
        if (!m_in.U32(uSets))
            return FailModel(m_pWhy, "material sets cut short");
        if (!CountFits(uSets, kSetMin, "material set"))
            return false;
        sets.vSets.resize(uSets);
        for (std::vector<SV3dMaterial>& set : sets.vSets)
        {
            uint32_t uId = 0;
            size_t uOuter = 0;
            uint32_t unused = 0;
            uint32_t uCount = 0;
            if (!m_in.BeginChunk(uId, uOuter) || !m_in.U32(unused) || !m_in.U32(uCount))
                return FailModel(m_pWhy, "bad material set chunk");
            if (!CountFits(uCount, kMaterialMin, "material"))
                return false;
            set.resize(uCount);
            for (SV3dMaterial& material : set)
                if (!Material(material))
                    return false;
            m_in.EndChunk(uOuter);
        }
        return true;
    }

    bool Geometry(SV3dGeometry& node)
    {
        if (!m_in.U32(node.uKind) || !m_in.U32(node.uRenderFlags) || !m_in.Skip(12))
            return FailModel(m_pWhy, "geometry node cut short");
        // Refused before the rest is read, as the fields below are laid out for kinds 0 and 1.
        if (node.uKind > 1)
            return FailModel(m_pWhy, "geometry node of unknown kind " + std::to_string(node.uKind));
        if (!NodeHeader(node.header))
            return false;
        // Of the three matrices the third becomes the node's local matrix; cameras and dummies
        // keep the third as well.
        if (!Matrices(node.local) || !m_in.Floats(node.aColour, 4) || !m_in.Floats(node.aBox, 6) ||
            !m_in.Floats(node.aSphere, 4))
            return FailModel(m_pWhy, "geometry node cut short");
        return Mesh(node.mesh);
    }

    bool Camera(SV3dCamera& camera)
    {
        float unused = 0.0f;
        if (!NodeHeader(camera.header))
            return false;
        // The node and its target have three matrices each, 384 bytes together. The near distance
        // is kept as stored, even when it is 0.
        if (!Matrices(camera.local) || !Matrices(camera.targetLocal) || !m_in.Float(camera.fNear) ||
            !m_in.Float(camera.fFar) || !m_in.Float(camera.fFov) || !m_in.Float(camera.fRoll) ||
            !m_in.Float(unused))
            return FailModel(m_pWhy, "camera cut short");
        return true;
    }

    bool Dummy(SV3dDummy& dummy)
    {
        std::string unused;
        if (!NodeHeader(dummy.header))
            return false;
        // The string and the last 24 bytes are read past and not kept.
        if (!Matrices(dummy.local) || !m_in.String(unused) || !m_in.Floats(dummy.aBox, 6) || !m_in.Skip(24))
            return FailModel(m_pWhy, "dummy cut short");
        return true;
    }

    bool Animation(SV3dAnimation& animation)
    {
        uint32_t unused = 0;
        if (!m_in.U32(unused) || !m_in.U32(unused) || !m_in.U32(animation.uFrameCount))
            return FailModel(m_pWhy, "vertex animation cut short");
        uint8_t uSingle = 0;
        // The flag byte exists from version 133; older files keep 0 and so store every frame.
        if (m_uVersion >= 133 && !m_in.U8(uSingle))
            return FailModel(m_pWhy, "vertex animation cut short");
        animation.bSingleBlock = uSingle != 0;
        // Applies to both forms, before the count is used for anything.
        if (animation.uFrameCount > kV3dMaxAnimationFrames)
            return FailModel(m_pWhy,
                             "vertex animation of " + std::to_string(animation.uFrameCount) + " frames");
        // Per frame, a box of 6 floats and a sphere of 4 make 40 bytes; from version 131 a 64-byte
        // block comes before them, giving 104.
        const size_t uFixed = m_uVersion >= 131 ? 104 : 40;
        // For 100 frames, a single-block animation stores 1 and any other stores 100; with 0
        // frames nothing is stored in either form.
        const uint32_t uStored =
            animation.bSingleBlock ? (animation.uFrameCount > 0 ? 1 : 0) : animation.uFrameCount;
        if (!CountFits(uStored, uFixed + kVertexBlockMin, "frame"))
            return false;
        animation.vFrames.resize(uStored);
        for (SV3dAnimationFrame& frame : animation.vFrames)
        {
            if ((m_uVersion >= 131 && !m_in.Skip(64)) || !m_in.Floats(frame.aBox, 6) ||
                !m_in.Floats(frame.aSphere, 4))
                return FailModel(m_pWhy, "animation frame cut short");
            if (!VertexBlock(frame.block))
                return false;
            // The first frame is compared with itself and passes, which makes it the layout the
            // later ones must match. The reference stays valid because vFrames is not resized
            // inside the loop.
            const SV3dVertexBlock& first = animation.vFrames.front().block;
            if (frame.block.uFvf != first.uFvf || frame.block.uStride != first.uStride ||
                frame.block.uCount != first.uCount)
                return FailModel(m_pWhy, "animation frames of different layouts");
        }
        return true;
    }

    bool StaticFrame(SV3dStaticFrame& frame)
    {
        // Ten floats come before the vertex block and are dropped.
        float aUnused[10];
        if (!m_in.Floats(aUnused, 10))
            return FailModel(m_pWhy, "static frame cut short");
        return VertexBlock(frame.block);
    }

    bool CameraPath(SV3dCameraPath& path)
    {
        uint32_t unused = 0;
        uint32_t uKeys = 0;
        if (!m_in.U32(unused) || !m_in.U32(unused) || !m_in.U32(uKeys))
            return FailModel(m_pWhy, "camera path cut short");
        // The 460 bytes of a key are 5 floats (20), two sets of 7 floats (56) and six matrices
        // (384) shared between aCamera and aTarget. Changing the key's fields or array sizes means
        // changing kV3dCameraKeySize too, since the loop does not test its reads.
        if (!CountFits(uKeys, kV3dCameraKeySize, "camera key"))
            return false;
        path.vKeys.resize(uKeys);
        for (SGrxCameraKey& k : path.vKeys)
        {
            // Every read below fits: the count was checked against the keys' fixed size.
            m_in.Float(k.fNear);
            m_in.Float(k.fFar);
            m_in.Float(k.fFov);
            m_in.Float(k.fRoll);
            m_in.Float(k.fUnused);
            for (TMatrix4& m : k.aCamera)
                Matrix(m);
            m_in.Floats(&k.qFirst.x, 4);
            m_in.Floats(&k.vFirst.x, 3);
            m_in.Floats(&k.qSecond.x, 4);
            m_in.Floats(&k.vSecond.x, 3);
            for (TMatrix4& m : k.aTarget)
                Matrix(m);
        }
        return true;
    }

private:
    // Shared with ReadV3dFile, which must keep it alive while the reader is in use.
    CByteCursor& m_in;
    // Decides which optional fields are read: extra material and frame bytes from 131, layer
    // counts from 132, the single-block flag from 133.
    uint32_t m_uVersion;
    std::string* m_pWhy;
};

// Gives the load flag that skips a chunk kind. The result 0 also tells ReadV3dFile to keep the
// chunk as raw bytes, so a newly supported kind needs a case here as well as in ReadChunk.
uint32_t SkipFlagOf(uint32_t uId)
{
    switch (uId)
    {
    case kV3dMaterialsChunk:
        return kV3dSkipMaterials;
    case kV3dGeometryChunk:
    case kV3dStaticFrameChunk:
        return kV3dSkipGeometry;
    case kV3dCameraChunk:
        return kV3dSkipCameras;
    case kV3dDummyChunk:
        return kV3dSkipDummies;
    case kV3dAnimationChunk:
        return kV3dSkipAnimations;
    case kV3dCameraPathChunk:
        return kV3dSkipCameraPaths;
    default:
        return 0;
    }
}

// emplace switches the variant to the right record type and returns a reference to it, so the
// reader fills the record in place.
bool ReadChunk(CV3dReader& reader, uint32_t uId, SV3dChunk& chunk)
{
    switch (uId)
    {
    case kV3dMaterialsChunk:
        return reader.MaterialSets(chunk.emplace<SV3dMaterialSets>());
    case kV3dGeometryChunk:
        return reader.Geometry(chunk.emplace<SV3dGeometry>());
    case kV3dCameraChunk:
        return reader.Camera(chunk.emplace<SV3dCamera>());
    case kV3dDummyChunk:
        return reader.Dummy(chunk.emplace<SV3dDummy>());
    case kV3dAnimationChunk:
        return reader.Animation(chunk.emplace<SV3dAnimation>());
    case kV3dStaticFrameChunk:
        return reader.StaticFrame(chunk.emplace<SV3dStaticFrame>());
    case kV3dCameraPathChunk:
        return reader.CameraPath(chunk.emplace<SV3dCameraPath>());
    // Reached just when SkipFlagOf knows an identifier that this switch does not; the load then
    // fails with no reason set.
    default:
        return false;
    }
}

// Builds the value low byte first on any host: bytes 0x85 0 0 0 give 133. The casts come before
// the shifts so that a high top byte does not shift into the sign bit of an int.
uint32_t RecordU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float RecordFloat(const uint8_t* p)
{
    const uint32_t u = RecordU32(p);
    float f = 0.0f;
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&f, &u, 4);
    return f;
}
} // namespace

bool ReadV3dFile(const uint8_t* pData, size_t uSize, uint32_t uSkipFlags, SV3dFile& file, std::string* pWhy)
{
    // Clears what an earlier load left. After a failure the header and the chunks read so far can
    // remain in file, so its contents count only when the result is true.
    file = SV3dFile{};
    CByteCursor in(pData, uSize);
    uint32_t uId = 0;
    size_t uOuter = 0;
    if (!in.BeginChunk(uId, uOuter) || uId != kV3dHeaderChunk)
        return FailModel(pWhy, "no header chunk");
    std::string kind;
    std::string maker;
    uint8_t aRecord[kV3dHeaderRecordSize];
    if (!in.String(kind) || kind != "V3D File" || !in.String(maker) || maker != "Quom" ||
        !in.Bytes(aRecord, sizeof(aRecord)))
        return FailModel(pWhy, "bad header");
    SV3dHeader& h = file.header;
    h.uVersion = RecordU32(aRecord);
    // Only the lower bound is tested; a version above 133 is read by the rules of 133.
    if (h.uVersion < kV3dMinVersion)
        return FailModel(pWhy, "version " + std::to_string(h.uVersion) + " below " +
                                   std::to_string(kV3dMinVersion));
    h.uHasVertexAnimation = RecordU32(aRecord + 84);
    h.uFps = RecordU32(aRecord + 112);
    // The corners lie one after the other: minimum at offsets 120, 124 and 128, maximum at 132,
    // 136 and 140.
    for (int i = 0; i < 3; ++i)
    {
        h.aBoxMin[i] = RecordFloat(aRecord + 120 + 4 * i);
        h.aBoxMax[i] = RecordFloat(aRecord + 132 + 4 * i);
    }
    in.EndChunk(uOuter);
    // Made after the header because the layout of later chunks depends on its version.
    CV3dReader reader(in, h.uVersion, pWhy);
    for (;;)
    {
        // Taken before BeginChunk so that the message names where the bad chunk starts.
        const size_t uAt = in.Position();
        if (!in.BeginChunk(uId, uOuter))
            return FailModel(pWhy, in.Left() == 0 ? std::string("no end chunk")
                                                  : "bad chunk header at byte " + std::to_string(uAt));
        // Success has this one exit; bytes after the end chunk are not looked at.
        if (uId == kV3dEndChunk)
            return true;
        const uint32_t uSkip = SkipFlagOf(uId);
        // Raw chunks are kept whatever uSkipFlags says, as no flag stands for them.
        if (uSkip == 0)
        {
            SV3dRawChunk raw;
            raw.uId = uId;
            // With the chunk open, Left is the size of its body, so the whole body is copied.
            raw.vBytes.resize(in.Left());
            in.Bytes(raw.vBytes.data(), raw.vBytes.size());
            file.vChunks.emplace_back(std::move(raw));
        }
        else if ((uSkipFlags & uSkip) == 0)
        {
            SV3dChunk chunk;
            if (!ReadChunk(reader, uId, chunk))
                return false;
            // Added once it is complete, so a chunk that fails halfway does not appear in the
            // list.
            file.vChunks.push_back(std::move(chunk));
        }
        // Shared by raw, built and skipped chunks. For a skipped one this alone moves the cursor
        // over the unread body to the next chunk head.
        in.EndChunk(uOuter);
    }
}
