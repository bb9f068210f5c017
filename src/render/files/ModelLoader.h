// CGrxModelLoader: reads V3D files into scene-graph nodes under a model root, vertex animations and camera
// paths, and PTC files into particle systems; the renderer keeps one for the whole run.
#pragma once

#include "core/runtime/RefCounted.h"
#include "render/files/V3dFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CGrxModel;
class CGrxNode;
class CGrxMaterialSet;
class CGrxVertexAnimation;
class CGrxCameraPath;
class CGrxParticleSystem;
class CGrxVertexBuffer;
class CGrxIndexBuffer;

class CGrxModelLoader final : public CRefCounted
{
public:
    /// Levels of nodes below a model root: the tree's walks recurse, so a file cannot make it deeper.
    static constexpr uint32_t kMaxNodeDepth = 256;

    /// The six load settings, in their stored order.
    struct SSettings
    {
        uint32_t uIndexUsage = 0;
        uint32_t uVertexUsage = 0;
        uint32_t uVertexPool = 1; ///< managed
        uint32_t uIndexPool = 1;
        uint32_t uDecimation = 0; ///< 0 every key frame, 1 every second, 2 every third
        uint32_t uBucketTag = 0;
    };

    ~CGrxModelLoader() override;

    /// The caller may give the root class it wants (the loader takes that reference); otherwise a plain
    /// CGrxModel is made.
    void SetRoot(CGrxModel* pRoot);
    /// The root (one reference for the caller), or null when the file is missing or refused (one log line
    /// says why); a failed load releases the root, the caller's too, and leaves nothing behind.
    CGrxModel* LoadModel(const char* pszPath, uint32_t uLoadFlags);
    /// The same from bytes in memory; the path gives the folder of texture names.
    CGrxModel* LoadModelFromBytes(const char* pszPath, uint32_t uLoadFlags, const uint8_t* pData,
                                  size_t uSize);
    /// The vertex animation of the last LoadModel (ownership passes to the caller), or null.
    CGrxVertexAnimation* TakeVertexAnimation();
    /// Only the animation chunks of a file whose header says it carries one; no nodes are built.
    CGrxVertexAnimation* LoadVertexAnimation(const char* pszPath, uint32_t uLoadFlags);
    CGrxVertexAnimation* LoadVertexAnimationFromBytes(const char* pszPath, uint32_t uLoadFlags,
                                                      const uint8_t* pData, size_t uSize);
    /// The first camera path of the file (owned by the caller); the loader keeps the others until the next
    /// call. Null when the file holds none or is refused.
    CGrxCameraPath* LoadCameraPath(const char* pszPath, uint32_t uLoadFlags);
    CGrxCameraPath* LoadCameraPathFromBytes(const char* pszPath, uint32_t uLoadFlags, const uint8_t* pData,
                                            size_t uSize);
    /// The paths kept from the last LoadCameraPath after the first was handed out.
    const std::vector<CGrxCameraPath*>& GetKeptCameraPaths() const { return m_vPaths; }
    /// PTC particle files: the first system of the chain, owned by the caller.
    CGrxParticleSystem* LoadParticles(const char* pszPath, uint32_t uLoadFlags);

    const SSettings& GetSettings() const { return m_settings; }
    void SetDecimationLevel(uint32_t uLevel) { m_settings.uDecimation = uLevel; }
    void SetBucketTag(uint32_t uTag) { m_settings.uBucketTag = uTag; }
    /// The header record of the last V3D file read.
    const SV3dHeader& GetHeader() const { return m_header; }

private:
    bool BuildChunk(const SV3dChunk& chunk);
    bool BuildGeometry(const SV3dGeometry& source);
    bool BuildCamera(const SV3dCamera& source);
    bool BuildDummy(const SV3dDummy& source);
    void BuildMaterialSets(const SV3dMaterialSets& source);
    CGrxMaterial* BuildMaterial(const SV3dMaterial& source);
    void BuildAnimation(const SV3dAnimation& source);
    void BuildStaticFrame(const SV3dStaticFrame& source);
    void BuildCameraPath(const SV3dCameraPath& source);
    /// Names the node, hangs it under its parent (or the root) and makes it the current node. False (the node
    /// released) when the parent already lies kMaxNodeDepth levels below the root.
    bool PlaceNode(CGrxNode* pNode, const SV3dNodeHeader& header, const TMatrix4& local);
    CGrxMesh* BuildMesh(const SV3dMesh& source, uint32_t uVertexUsage, uint32_t uIndexUsage);
    CGrxVertexBuffer* BuildVertexBuffer(const SV3dVertexBlock& block, uint32_t uUsage, uint32_t uCountFactor);
    CGrxIndexBuffer* BuildIndexBuffer(const SV3dIndexBlock& block, uint32_t uUsage);
    std::string TextureName(const SV3dTexture& texture) const;
    /// Reads the file whole; false (one log line) when it cannot be opened or read.
    bool ReadWhole(const char* pszPath, std::vector<uint8_t>& bytes);
    /// Parses the bytes and keeps the header and folder; false with one log line when refused.
    bool Parse(const char* pszPath, uint32_t uSkipFlags, const uint8_t* pData, size_t uSize, SV3dFile& file);
    void ReleaseMaterialSets();
    void ReleaseCameraPaths();
    void ReleaseAnimation();

    SV3dHeader m_header;
    std::vector<CGrxMaterialSet*> m_vMaterialSets;
    CGrxModel* m_pRoot = nullptr;
    CGrxNode* m_pCurrent = nullptr; ///< the node read last; not a reference
    CGrxVertexAnimation* m_pAnimation = nullptr;
    SSettings m_settings;
    uint32_t m_uLoadFlags = 0;
    std::string m_folder;
    std::vector<CGrxCameraPath*> m_vPaths;
};

/// The renderer's loader (null before the renderer starts or after it stopped).
CGrxModelLoader* GetModelLoader();
/// Renderer start-up and shutdown.
void CreateModelLoader();
void ReleaseModelLoader();
