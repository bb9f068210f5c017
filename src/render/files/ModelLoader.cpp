// CGrxModelLoader: reads V3D files into scene-graph nodes under a model root, vertex animations and camera
// paths, and PTC files into particle systems; the renderer keeps one for the whole run.
#include "render/files/ModelLoader.h"

#include "core/files/FileSystem.h"
#include "core/files/MemoryBlock.h"
#include "core/files/Stream.h"
#include "platform/Log.h"
#include "render/Renderer.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"
#include "render/particles/PtcFile.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxModel.h"

#include <algorithm>
#include <cstring>

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kSoftwareProcessing = D3DUSAGE_SOFTWAREPROCESSING;
// The load flags that go on to the file reader. The other flags, such as kV3dDeferStates and the
// texture name ones, are not passed to it; the build methods read them from m_uLoadFlags.
constexpr uint32_t kModelSkipMask = kV3dSkipMaterials | kV3dSkipGeometry | kV3dSkipCameras | kV3dSkipDummies |
                                    kV3dSkipAnimations | kV3dSkipCameraPaths;

// Returns a reference to the pointer itself, so that CreateModelLoader and ReleaseModelLoader can
// assign through it.
CGrxModelLoader*& LoaderSlot()
{
    static CGrxModelLoader* s_pLoader = nullptr;
    return s_pLoader;
}

const D3DCAPS9* DeviceCaps()
{
    IGrxDevice* device = GetGrxDevice();
    return device != nullptr ? device->GetCaps() : nullptr;
}

// Six floats: the minimum corner, then the maximum corner.
CAABB BoxOf(const float* p)
{
    return {{p[0], p[1], p[2]}, {p[3], p[4], p[5]}};
}

// Four floats: the centre, then the radius.
Sphere SphereOf(const float* p)
{
    return {{p[0], p[1], p[2]}, p[3]};
}

// Moves each colour channel towards 1 by the given share of the distance left: 0.4 with a factor
// of 0.5 becomes 0.7. Alpha stays as it is.
void Lighten(D3DCOLORVALUE& c, float fFactor)
{
    c.r += (1.0f - c.r) * fFactor;
    c.g += (1.0f - c.g) * fFactor;
    c.b += (1.0f - c.b) * fFactor;
}

// Drops one reference for each entry, so the vector must own one for each and hold no null.
template <typename T> void ReleaseAll(std::vector<T*>& v)
{
    for (T* p : v)
        p->Release();
    v.clear();
}
} // namespace

CGrxModelLoader::~CGrxModelLoader()
{
    ReleaseMaterialSets();
    ReleaseCameraPaths();
    ReleaseAnimation();
    if (m_pRoot != nullptr)
        m_pRoot->Release();
}

// Takes over the caller's reference without adding one. The root serves a single LoadModel: that
// call either hands it back as its result or releases it.
void CGrxModelLoader::SetRoot(CGrxModel* pRoot)
{
    if (m_pRoot != nullptr)
        m_pRoot->Release();
    m_pRoot = pRoot;
}

void CGrxModelLoader::ReleaseMaterialSets()
{
    ReleaseAll(m_vMaterialSets);
}

void CGrxModelLoader::ReleaseCameraPaths()
{
    ReleaseAll(m_vPaths);
}

void CGrxModelLoader::ReleaseAnimation()
{
    if (m_pAnimation != nullptr)
        m_pAnimation->Release();
    m_pAnimation = nullptr;
}

// Copies the whole file into bytes. A null or empty path and a file that does not open return
// false without a log line; a failed read of an opened file is logged.
bool CGrxModelLoader::ReadWhole(const char* pszPath, std::vector<uint8_t>& bytes)
{
    CStream* pStream = pszPath != nullptr && *pszPath != 0 ? FileOpen(pszPath, FILE_MODE_READ) : nullptr;
    if (pStream == nullptr)
        return false;
    CMemoryBlock* pBlock = pStream->GetBlock();
    // Released before the block is tested, so both ways out have let go of the stream.
    pStream->Release();
    if (pBlock == nullptr)
    {
        platform::LogLine(std::string("models: \"") + pszPath + "\" could not be read");
        return false;
    }
    bytes.assign(pBlock->GetData(), pBlock->GetData() + pBlock->GetSize());
    pBlock->Release();
    return true;
}

// Reads the file into chunks and, on success alone, replaces m_header and m_folder. The build
// methods take the frame rate and the texture folder from these, so Parse must come before them.
bool CGrxModelLoader::Parse(const char* pszPath, uint32_t uSkipFlags, const uint8_t* pData, size_t uSize,
                            SV3dFile& file)
{
    const std::string path = pszPath != nullptr ? pszPath : "";
    std::string why;
    if (!ReadV3dFile(pData, uSize, uSkipFlags, file, &why))
    {
        platform::LogLine("models: \"" + path + "\" refused: " + why);
        return false;
    }
    m_header = file.header;
    // The folder keeps its last separator, so a file name can be appended directly:
    // "models\a\b.v3d" gives "models\a\". A path without a separator gives an empty folder.
    const size_t uSlash = path.find_last_of("\\/");
    m_folder = uSlash == std::string::npos ? std::string() : path.substr(0, uSlash + 1);
    return true;
}

CGrxModel* CGrxModelLoader::LoadModel(const char* pszPath, uint32_t uLoadFlags)
{
    ReleaseAnimation();
    std::vector<uint8_t> bytes;
    if (!ReadWhole(pszPath, bytes))
    {
        // An unreadable file must leave the loader as a failed build does: no material sets and no
        // root waiting for the next load.
        ReleaseMaterialSets();
        SetRoot(nullptr);
        return nullptr;
    }
    return LoadModelFromBytes(pszPath, uLoadFlags, bytes.data(), bytes.size());
}

// Parses the bytes, builds the chunks in file order under the root, then gives the root to the
// caller. On failure the result is null and nothing of the half-built tree is kept.
CGrxModel* CGrxModelLoader::LoadModelFromBytes(const char* pszPath, uint32_t uLoadFlags, const uint8_t* pData,
                                               size_t uSize)
{
    ReleaseAnimation();
    SV3dFile file;
    bool bOk = pszPath != nullptr && *pszPath != 0 &&
               Parse(pszPath, uLoadFlags & kModelSkipMask, pData, uSize, file);
    if (bOk)
    {
        // A root given through SetRoot gets the new nodes added to what it holds; without one the
        // model starts from an empty root.
        if (m_pRoot == nullptr)
            m_pRoot = new CGrxModel;
        // Must be set before the first chunk is built, because the mesh, texture name and state
        // steps read it.
        m_uLoadFlags = uLoadFlags;
        m_pCurrent = m_pRoot;
        // File order matters. A mesh finds its material set by index and a node finds its parent
        // by name, both among what has been built so far.
        for (const SV3dChunk& chunk : file.vChunks)
            if (!BuildChunk(chunk))
            {
                platform::LogLine(std::string("models: \"") + pszPath + "\": a node could not be built");
                bOk = false;
                break;
            }
    }
    // Mesh indices count from the first set of their own file, so sets left over from this load
    // would shift those of the next one.
    ReleaseMaterialSets();
    m_pCurrent = nullptr;
    CGrxModel* pRoot = m_pRoot;
    // The loader forgets the root without releasing it, since its reference now goes to the caller
    // or is dropped below.
    m_pRoot = nullptr;
    if (!bOk)
    {
        if (pRoot != nullptr)
            pRoot->Release();
        // Animation chunks may have been built before the failing node, and TakeVertexAnimation
        // must not hand out the animation of a refused model.
        ReleaseAnimation();
        return nullptr;
    }
    // The root's bounds come from the file header, not from its nodes; the sphere is worked out
    // from that box.
    const SGrxLocalBox box{{m_header.aBoxMin[0], m_header.aBoxMin[1], m_header.aBoxMin[2]},
                           {m_header.aBoxMax[0], m_header.aBoxMax[1], m_header.aBoxMax[2]}};
    pRoot->SetLocalBox(box);
    pRoot->SetLocalSphere(CAABB{box.vMin, box.vMax}.BoundingSphere());
    return pRoot;
}

// Passes the loader's reference to the caller, so a second call returns null until another load
// has built an animation.
CGrxVertexAnimation* CGrxModelLoader::TakeVertexAnimation()
{
    CGrxVertexAnimation* pAnimation = m_pAnimation;
    m_pAnimation = nullptr;
    return pAnimation;
}

CGrxVertexAnimation* CGrxModelLoader::LoadVertexAnimation(const char* pszPath, uint32_t uLoadFlags)
{
    std::vector<uint8_t> bytes;
    if (!ReadWhole(pszPath, bytes))
        return nullptr;
    return LoadVertexAnimationFromBytes(pszPath, uLoadFlags, bytes.data(), bytes.size());
}

CGrxVertexAnimation* CGrxModelLoader::LoadVertexAnimationFromBytes(const char* pszPath, uint32_t uLoadFlags,
                                                                   const uint8_t* pData, size_t uSize)
{
    // Makes the reader skip all the other kinds of chunk in the mask; the animation bit follows
    // the caller's flags.
    const uint32_t uSkip = (kModelSkipMask & ~kV3dSkipAnimations) | (uLoadFlags & kV3dSkipAnimations);
    SV3dFile file;
    if (!Parse(pszPath, uSkip, pData, uSize, file))
        return nullptr;
    if (file.header.uHasVertexAnimation == 0)
    {
        platform::LogLine(std::string("models: \"") + pszPath + "\" carries no vertex animation");
        return nullptr;
    }
    // The animation of the last LoadModel stays where it is for TakeVertexAnimation.
    CGrxVertexAnimation* pKept = m_pAnimation;
    // BuildAnimation adds to m_pAnimation when there is one. Clearing it makes the lists of this
    // file go into an animation of their own.
    m_pAnimation = nullptr;
    m_uLoadFlags = uLoadFlags;
    for (const SV3dChunk& chunk : file.vChunks)
        if (const auto* pSource = std::get_if<SV3dAnimation>(&chunk))
            BuildAnimation(*pSource);
    // Still null if the header announces an animation but no such chunk was read.
    CGrxVertexAnimation* pAnimation = m_pAnimation;
    m_pAnimation = pKept;
    return pAnimation;
}

CGrxCameraPath* CGrxModelLoader::LoadCameraPath(const char* pszPath, uint32_t uLoadFlags)
{
    // Done before reading, so paths of an earlier load are gone even when this file cannot be
    // opened.
    ReleaseCameraPaths();
    std::vector<uint8_t> bytes;
    if (!ReadWhole(pszPath, bytes))
        return nullptr;
    return LoadCameraPathFromBytes(pszPath, uLoadFlags, bytes.data(), bytes.size());
}

CGrxCameraPath* CGrxModelLoader::LoadCameraPathFromBytes(const char* pszPath, uint32_t uLoadFlags,
                                                         const uint8_t* pData, size_t uSize)
{
    ReleaseCameraPaths();
    // Here kV3dSkipAnimations in the caller's flags turns the paths off; the caller's
    // kV3dSkipCameraPaths bit is not looked at.
    const uint32_t uSkip = (kModelSkipMask & ~kV3dSkipCameraPaths) |
                           ((uLoadFlags & kV3dSkipAnimations) != 0 ? uint32_t{kV3dSkipCameraPaths} : 0u);
    SV3dFile file;
    if (!Parse(pszPath, uSkip, pData, uSize, file))
        return nullptr;
    for (const SV3dChunk& chunk : file.vChunks)
        if (const auto* pSource = std::get_if<SV3dCameraPath>(&chunk))
            BuildCameraPath(*pSource);
    if (m_vPaths.empty())
        return nullptr;
    // The first path leaves the list without a Release, so its reference goes to the caller.
    // Further paths of the file stay in m_vPaths until ReleaseCameraPaths.
    CGrxCameraPath* pFirst = m_vPaths.front();
    m_vPaths.erase(m_vPaths.begin());
    return pFirst;
}

CGrxParticleSystem* CGrxModelLoader::LoadParticles(const char* pszPath, uint32_t uLoadFlags)
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::LoadParticles(pszPath, uLoadFlags);
}

// Sends a chunk to the method for its type. Just the three kinds that place nodes can fail the
// load; the others report success whatever they managed to build.
bool CGrxModelLoader::BuildChunk(const SV3dChunk& chunk)
{
    if (const auto* pMaterials = std::get_if<SV3dMaterialSets>(&chunk))
        BuildMaterialSets(*pMaterials);
    else if (const auto* pGeometry = std::get_if<SV3dGeometry>(&chunk))
        return BuildGeometry(*pGeometry);
    else if (const auto* pCamera = std::get_if<SV3dCamera>(&chunk))
        return BuildCamera(*pCamera);
    else if (const auto* pDummy = std::get_if<SV3dDummy>(&chunk))
        return BuildDummy(*pDummy);
    else if (const auto* pAnimation = std::get_if<SV3dAnimation>(&chunk))
        BuildAnimation(*pAnimation);
    else if (const auto* pFrame = std::get_if<SV3dStaticFrame>(&chunk))
        BuildStaticFrame(*pFrame);
    else if (const auto* pPath = std::get_if<SV3dCameraPath>(&chunk))
        BuildCameraPath(*pPath);
    return true;
}

// Names the node, hangs it under its parent and makes it the current node. When it returns false
// the node has been released, so the caller must not touch it again.
bool CGrxModelLoader::PlaceNode(CGrxNode* pNode, const SV3dNodeHeader& header, const TMatrix4& local)
{
    if (pNode->HasFlags(kGrxNodeGeometry | kGrxNodeAnimated))
        if (auto* pTween = dynamic_cast<CGrxTweenGeometry*>(pNode))
            pTween->SetFrameListIndex(header.uFrameList);
    pNode->SetName(header.name);
    // A parent has to stand earlier in the file than its children. A name that is not found puts
    // the node directly under the root.
    CGrxNode* pParent = header.parent.empty() ? nullptr : m_pRoot->FindByName(header.parent.c_str(), true);
    if (pParent == nullptr)
        pParent = m_pRoot;
    // Counts the levels from the new node up to the root: a child of the root is at 1, its own
    // child at 2. The walk ends because the parent is the root or was found below it.
    uint32_t uDepth = 1;
    for (const CGrxNode* p = pParent; p != m_pRoot; p = p->GetParent())
        ++uDepth;
    // Tested before attaching, so a node that is too deep never joins the tree. The false result
    // then makes the whole load fail.
    if (uDepth > kMaxNodeDepth)
    {
        platform::LogLine("models: node \"" + header.name + "\" lies deeper than " +
                          std::to_string(kMaxNodeDepth) + " levels");
        pNode->Release();
        return false;
    }
    pNode->AttachTo(pParent, false, false);
    pNode->SetLocalMatrix(local);
    // A static frame chunk names no node; it belongs to the one placed last.
    m_pCurrent = pNode;
    return true;
}

// Kind 0 makes static geometry and other kinds animated geometry. The node is placed first and
// then gets its colour, bounds, mesh and states.
bool CGrxModelLoader::BuildGeometry(const SV3dGeometry& source)
{
    CGrxGeometry* pNode =
        source.uKind == 0 ? m_pRoot->CreateStaticGeometry() : m_pRoot->CreateAnimatedGeometry();
    if (pNode == nullptr)
        return false;
    pNode->SetBucketTag(m_settings.uBucketTag);
    pNode->SetRenderFlags(source.uRenderFlags);
    if (!PlaceNode(pNode, source.header, source.local))
        return false;
    pNode->SetColour({source.aColour[0], source.aColour[1], source.aColour[2], source.aColour[3]});
    SGrxLocalBox box{{source.aBox[0], source.aBox[1], source.aBox[2]},
                     {source.aBox[3], source.aBox[4], source.aBox[5]}};
    if ((source.uRenderFlags & kRenderBillboard) != 0)
    {
        // A billboard turns about the vertical axis: its box must hold it at any turn.
        const float fX = box.vMax.x - box.vMin.x;
        const float fZ = box.vMax.z - box.vMin.z;
        // Widens the narrower side about its centre until both are equal. With x from 0 to 2 and z
        // from 0 to 6, x grows by 2 at each end to -2 to 4. The height is left alone.
        if (fX < fZ)
        {
            box.vMin.x -= 0.5f * (fZ - fX);
            box.vMax.x += 0.5f * (fZ - fX);
        }
        else if (fZ < fX)
        {
            box.vMin.z -= 0.5f * (fX - fZ);
            box.vMax.z += 0.5f * (fX - fZ);
        }
    }
    pNode->SetLocalBox(box);
    pNode->SetLocalSphere(SphereOf(source.aSphere));
    // Without vertex shader support a shader-driven node is processed in software, and Direct3D
    // wants the buffers for that created with this usage flag.
    const uint32_t uSoftware = pNode->GetShaderKind() != 0 && !HasVertexShaders() ? kSoftwareProcessing : 0;
    CGrxMesh* pMesh =
        BuildMesh(source.mesh, m_settings.uVertexUsage | uSoftware, m_settings.uIndexUsage | uSoftware);
    pNode->SetMesh(pMesh);
    // Drops the reference BuildMesh returned, now that the node has the mesh. Buffers and
    // materials below are handed over in the same way.
    pMesh->Release();
    // Left until the mesh is set. With kV3dDeferStates the node comes back without its states
    // built.
    if ((m_uLoadFlags & kV3dDeferStates) == 0)
        pNode->BuildStates();
    return true;
}

bool CGrxModelLoader::BuildCamera(const SV3dCamera& source)
{
    auto* pCamera = new CGrxTargetCamera;
    if (!PlaceNode(pCamera, source.header, source.local))
        return false;
    pCamera->GetTarget()->SetLocalMatrix(source.targetLocal);
    pCamera->SetFov(source.fFov);
    // A near distance of exactly 0 is replaced by 1, as a perspective projection cannot work with
    // a near plane at the eye.
    pCamera->SetNear(source.fNear == 0.0f ? 1.0f : source.fNear);
    pCamera->SetFar(source.fFar);
    pCamera->SetRoll(source.fRoll);
    return true;
}

bool CGrxModelLoader::BuildDummy(const SV3dDummy& source)
{
    auto* pDummy = new CGrxDummyNode;
    if (!PlaceNode(pDummy, source.header, source.local))
        return false;
    pDummy->SetLocalBox(
        {{source.aBox[0], source.aBox[1], source.aBox[2]}, {source.aBox[3], source.aBox[4], source.aBox[5]}});
    return true;
}

// Appends one set for each entry, even an empty one, because meshes refer to sets by their
// position in m_vMaterialSets.
void CGrxModelLoader::BuildMaterialSets(const SV3dMaterialSets& source)
{
    for (const std::vector<SV3dMaterial>& materials : source.vSets)
    {
        auto* pSet = new CGrxMaterialSet;
        for (const SV3dMaterial& material : materials)
        {
            CGrxMaterial* pMaterial = BuildMaterial(material);
            pSet->Add(pMaterial);
            pMaterial->Release();
        }
        m_vMaterialSets.push_back(pSet);
    }
}

// kV3dTextureNameA wins when both name flags are set. An empty nameB stays empty instead of
// turning into the bare folder, so that BuildMaterial can skip it.
std::string CGrxModelLoader::TextureName(const SV3dTexture& texture) const
{
    if ((m_uLoadFlags & kV3dTextureNameA) != 0)
        return texture.nameA;
    if ((m_uLoadFlags & kV3dTextureFolderNameB) != 0)
        return texture.nameB.empty() ? std::string() : m_folder + texture.nameB;
    return texture.nameB;
}

// Turns the file's layers into texture slots, adjusted colours and a preset. The result is never
// null.
CGrxMaterial* CGrxModelLoader::BuildMaterial(const SV3dMaterial& source)
{
    auto* pMaterial = new CGrxMaterial;
    // A material absent from the file still takes its place in the set as a blank one, which keeps
    // the indices of the materials after it right.
    if (!source.bPresent)
        return pMaterial;
    pMaterial->SetName(source.name);
    D3DMATERIAL9 record = source.record;
    const D3DCAPS9* caps = DeviceCaps();
    const bool bTwoTextures = caps != nullptr && caps->MaxSimultaneousTextures == 2;
    std::vector<const SV3dLayer*> vCounted;
    uint32_t uBase = 0;
    const SV3dLayer* pPrevious = nullptr;
    for (const SV3dLayer& layer : source.vLayers)
    {
        // Two texture stages cannot draw a detail layer over a light map.
        const bool bDropped =
            bTwoTextures && layer.uKind == 10 && pPrevious != nullptr && pPrevious->uKind == 11;
        // Moved on even when the layer is dropped. With kinds 11, 10, 10 on a two-texture device
        // the first 10 goes, and the second stays because its predecessor is now a 10.
        pPrevious = &layer;
        if (bDropped)
            continue;
        const auto uCount = static_cast<uint32_t>(layer.vTextures.size());
        if (pMaterial->GetSlotCount() < uBase + uCount)
            pMaterial->AddSlots(uBase + uCount - pMaterial->GetSlotCount());
        for (const SV3dTexture& texture : layer.vTextures)
        {
            const std::string name = TextureName(texture);
            if (name.empty())
                continue;
            // Slots in the file count from the start of their layer. If the first layer has one
            // texture, slot 1 of the second layer becomes slot 2. The sum is 64 bits wide so that
            // a huge slot cannot wrap round to a valid one; a slot past the end is ignored.
            const uint64_t uSlot = static_cast<uint64_t>(uBase) + texture.uSlot;
            if (uSlot < pMaterial->GetSlotCount())
                pMaterial->LoadTextureDefault(name.c_str(), static_cast<uint32_t>(uSlot));
            // Changes the local copy of the record, once for each named texture of a kind 2 layer.
            // A layer without a named texture leaves the colours alone.
            if (layer.uKind == 2)
            {
                Lighten(record.Diffuse, layer.fLighten);
                Lighten(record.Ambient, layer.fLighten);
            }
        }
        // Dropped layers never get here, so the layers after them move down and leave no gap in
        // the slots.
        uBase += uCount;
        vCounted.push_back(&layer);
    }
    pMaterial->SetFlags((source.bTwoSided ? kMaterialTwoSided : 0u) |
                        (source.bAlphaTested ? kMaterialAlphaTested : 0u) |
                        (source.bBlended ? kMaterialBlended : 0u));
    pMaterial->SetMaterialRecord(record);
    // Chosen from the layers left after dropping. A single kind 2 layer brings its own preset; two
    // layers of whatever kind, or the three kinds 11, 10, 2, take preset 12. In other cases no
    // preset is set.
    if (vCounted.size() == 1 && vCounted[0]->uKind == 2)
        pMaterial->SetPreset(vCounted[0]->uPreset);
    else if (vCounted.size() == 2)
        pMaterial->SetPreset(12);
    else if (vCounted.size() == 3 && vCounted[0]->uKind == 11 && vCounted[1]->uKind == 10 &&
             vCounted[2]->uKind == 2)
        pMaterial->SetPreset(12);
    return pMaterial;
}

// Makes a buffer for uCountFactor frames of block.uCount vertices each. block.vBytes must already
// hold the bytes of all those frames and no more than the buffer takes. Null when there is no
// device, nothing to store or the creation fails.
CGrxVertexBuffer* CGrxModelLoader::BuildVertexBuffer(const SV3dVertexBlock& block, uint32_t uUsage,
                                                     uint32_t uCountFactor)
{
    IGrxDevice* device = GetGrxDevice();
    // Multiplied in 64 bits because Direct3D takes a 32-bit byte length. For example 1000 vertices
    // in 30 frames with a stride of 32 need 960000 bytes.
    const uint64_t uCount = static_cast<uint64_t>(block.uCount) * uCountFactor;
    if (device == nullptr || block.uStride == 0 || uCount == 0 || uCount * block.uStride > UINT32_MAX)
        return nullptr;
    CGrxVertexBuffer* pBuffer = device->CreateVertexBuffer(static_cast<uint32_t>(uCount), block.uStride,
                                                           uUsage, block.uFvf, m_settings.uVertexPool);
    if (pBuffer == nullptr)
        return nullptr;
    if (void* pData = pBuffer->Lock(0, 0, static_cast<uint32_t>(uCount)))
    {
        std::memcpy(pData, block.vBytes.data(), block.vBytes.size());
        pBuffer->Unlock();
    }
    return pBuffer;
}

CGrxIndexBuffer* CGrxModelLoader::BuildIndexBuffer(const SV3dIndexBlock& block, uint32_t uUsage)
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr || block.vBytes.empty())
        return nullptr;
    // An index size of 4 means 32-bit indices; other sizes are treated as 16-bit.
    CGrxIndexBuffer* pBuffer = device->CreateIndexBuffer(
        block.uCount, uUsage, block.uIndexSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, m_settings.uIndexPool);
    if (pBuffer == nullptr)
        return nullptr;
    // Direct3D allows the discard flag for dynamic buffers only, so a static one is locked without
    // it.
    const uint32_t uLockFlags = (uUsage & D3DUSAGE_DYNAMIC) != 0 ? uint32_t{D3DLOCK_DISCARD} : 0u;
    if (void* pData = pBuffer->Lock(uLockFlags, 0, block.uCount))
    {
        std::memcpy(pData, block.vBytes.data(), block.vBytes.size());
        pBuffer->Unlock();
    }
    return pBuffer;
}

// Never returns null, which BuildGeometry relies on. A buffer that could not be made is left unset
// in the mesh data, and the subsets are copied all the same.
CGrxMesh* CGrxModelLoader::BuildMesh(const SV3dMesh& source, uint32_t uVertexUsage, uint32_t uIndexUsage)
{
    auto* pMesh = new CGrxMesh;
    // A set index beyond those built leaves the mesh without a material set and does not fail the
    // load.
    if ((m_uLoadFlags & kV3dSkipMaterials) == 0 && source.uMaterialSet < m_vMaterialSets.size())
        pMesh->SetMaterialSet(m_vMaterialSets[source.uMaterialSet]);
    SGrxMeshData* pData = pMesh->GetData();
    if (CGrxVertexBuffer* pVertices = BuildVertexBuffer(source.vertices, uVertexUsage, 1))
    {
        pData->SetVertexBuffer(pVertices);
        pVertices->Release();
    }
    if (CGrxIndexBuffer* pIndices = BuildIndexBuffer(source.indices, uIndexUsage))
    {
        pData->SetIndexBuffer(pIndices);
        pIndices->Release();
    }
    for (const SV3dSubset& s : source.vSubsets)
        pData->vSubsets.push_back({s.uFirstVertex, s.uVertexCount, s.uFirstIndex, s.uTriangleCount,
                                   static_cast<int32_t>(s.uMaterial), -1});
    return pMesh;
}

// Adds one frame list to m_pAnimation, creating the animation on the first chunk. A header rate of
// 0 leaves the rate the new animation starts with.
void CGrxModelLoader::BuildAnimation(const SV3dAnimation& source)
{
    const bool bFirst = m_pAnimation == nullptr;
    if (bFirst)
    {
        m_pAnimation = new CGrxVertexAnimation;
        if (m_header.uFps != 0)
            m_pAnimation->SetFps(static_cast<float>(m_header.uFps));
    }
    const uint32_t uFrames = source.uFrameCount;
    // Setting 1 keeps every second frame and setting 2 every third; other settings keep them all.
    const uint32_t uStep = m_settings.uDecimation == 1 ? 2 : m_settings.uDecimation == 2 ? 3 : 1;
    // Short animations are not thinned: it takes at least 4 frames for a step of 2 and 6 for a
    // step of 3.
    const bool bDecimate = uStep > 1 && uFrames >= 2 * uStep;
    std::vector<uint32_t> vKept;
    // The last frame is kept even off the step, so the movement still reaches its end. Ten frames
    // with a step of 2 leave 0, 2, 4, 6, 8 and 9.
    for (uint32_t i = 0; i < uFrames; ++i)
        if (!bDecimate || i % uStep == 0 || i + 1 == uFrames)
            vKept.push_back(i);
    const auto uKept = static_cast<uint32_t>(vKept.size());
    if (bDecimate)
    {
        // A file without a rate plays at the default rate, thinned like any other.
        const float fRate = m_header.uFps != 0 ? static_cast<float>(m_header.uFps) : 30.0f;
        // Slows the rate by the share of frames kept, so the playing time does not change: 6 of 10
        // frames at 30 a second play at 18.
        m_pAnimation->SetFps(fRate * static_cast<float>(uKept) / static_cast<float>(uFrames));
    }

    CAABB box{};
    Sphere sphere{};
    for (uint32_t k = 0; k < uKept; ++k)
    {
        // With a single block frame 0 stands for all the frames, so its bounds are used each time.
        const SV3dAnimationFrame& frame = source.vFrames[source.bSingleBlock ? 0 : vKept[k]];
        // Starts from the first frame's bounds, since merging into the zero box would always pull
        // in the origin.
        if (k == 0)
        {
            box = BoxOf(frame.aBox);
            sphere = SphereOf(frame.aSphere);
        }
        else
        {
            box.Union(BoxOf(frame.aBox));
            sphere.Merge(SphereOf(frame.aSphere));
        }
    }
    if (uKept > 0)
    {
        // The animation has one box and one sphere for all its lists, so those of earlier chunks
        // are merged in before they are overwritten.
        if (!bFirst && m_pAnimation->GetListCount() > 0)
        {
            box.Union(m_pAnimation->GetBox());
            sphere.Merge(m_pAnimation->GetSphere());
        }
        m_pAnimation->SetBox(box);
        m_pAnimation->SetSphere(sphere);
    }

    const uint32_t uUsage = m_settings.uVertexUsage | (HasVertexShaders() ? 0u : kSoftwareProcessing);
    const D3DCAPS9* caps = DeviceCaps();
    // Without this capability a stream cannot start at an offset inside a buffer, and the frames
    // then need buffers of their own.
    const bool bShared = caps != nullptr && (caps->DevCaps2 & D3DDEVCAPS2_STREAMOFFSET) != 0;
    auto* pList = new CGrxFrameList;
    if (uKept > 0 && bShared)
    {
        // One buffer holds every kept frame, drawn from stream offsets.
        SV3dVertexBlock joined = source.vFrames[0].block;
        // A single block is stored once, and all the list entries then point at vertex 0.
        const uint32_t uBlocks = source.bSingleBlock ? 1 : uKept;
        joined.vBytes.clear();
        for (uint32_t k = 0; k < uBlocks; ++k)
        {
            const std::vector<uint8_t>& bytes = source.vFrames[vKept[k]].block.vBytes;
            joined.vBytes.insert(joined.vBytes.end(), bytes.begin(), bytes.end());
        }
        CGrxVertexBuffer* pBuffer = BuildVertexBuffer(joined, uUsage, uBlocks);
        // joined.uCount is still the count of one frame, taken from frame 0, so the frames must
        // all have that many. With 100 vertices the third kept frame starts at vertex 200.
        for (uint32_t k = 0; k < uKept && pBuffer != nullptr; ++k)
            pList->Add(pBuffer, source.bSingleBlock ? 0 : k * joined.uCount, joined.uCount);
        if (pBuffer != nullptr)
            pBuffer->Release();
    }
    else if (uKept > 0)
    {
        CGrxVertexBuffer* pSingle =
            source.bSingleBlock ? BuildVertexBuffer(source.vFrames[0].block, uUsage, 1) : nullptr;
        for (uint32_t k = 0; k < uKept; ++k)
        {
            CGrxVertexBuffer* pBuffer = pSingle;
            // A single block whose buffer could not be made is not tried again for each frame; the
            // list then stays empty.
            if (pBuffer == nullptr && !source.bSingleBlock)
                pBuffer = BuildVertexBuffer(source.vFrames[vKept[k]].block, uUsage, 1);
            if (pBuffer != nullptr)
                pList->Add(pBuffer, 0, pBuffer->GetVertexCount());
            // Buffers made for one frame are let go in each round. The shared one is needed by the
            // following rounds and is released after the loop.
            if (pBuffer != nullptr && pBuffer != pSingle)
                pBuffer->Release();
        }
        if (pSingle != nullptr)
            pSingle->Release();
    }
    // Added even when it got no frames, so that the lists stay in the order of the file's
    // animation chunks.
    m_pAnimation->AddList(pList);
}

void CGrxModelLoader::BuildStaticFrame(const SV3dStaticFrame& source)
{
    // A frame that does not follow a fitting node is passed over without failing the load.
    if (m_pCurrent == nullptr || !m_pCurrent->HasFlags(kGrxNodeGeometry | kGrxNodeAnimated))
        return;
    auto* pNode = dynamic_cast<CGrxTweenGeometry*>(m_pCurrent);
    if (pNode == nullptr)
        return;
    const uint32_t uUsage = m_settings.uVertexUsage | (HasVertexShaders() ? 0u : kSoftwareProcessing);
    CGrxVertexBuffer* pBuffer = BuildVertexBuffer(source.block, uUsage, 1);
    pNode->SetStaticFrameBuffer(pBuffer);
    if (pBuffer != nullptr)
        pBuffer->Release();
}

// Copies the keys into a new path, which stays in m_vPaths. LoadModel puts the paths it meets
// there too.
void CGrxModelLoader::BuildCameraPath(const SV3dCameraPath& source)
{
    auto* pPath = new CGrxCameraPath(static_cast<uint32_t>(source.vKeys.size()));
    if (m_header.uFps != 0)
        pPath->SetFps(static_cast<float>(m_header.uFps));
    for (uint32_t i = 0; i < source.vKeys.size(); ++i)
        if (auto* pKey = pPath->GetKeyForWriting(i))
            *pKey = source.vKeys[i];
    m_vPaths.push_back(pPath);
}

// Null before CreateModelLoader and again after ReleaseModelLoader.
CGrxModelLoader* GetModelLoader()
{
    return LoaderSlot();
}

void CreateModelLoader()
{
    // A repeated call keeps the existing loader together with its state.
    if (LoaderSlot() == nullptr)
        LoaderSlot() = new CGrxModelLoader;
}

void ReleaseModelLoader()
{
    if (LoaderSlot() != nullptr)
        LoaderSlot()->Release();
    // Cleared so that a second release does nothing and CreateModelLoader can make a new loader.
    LoaderSlot() = nullptr;
}
