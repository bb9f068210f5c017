// The campaign map stage with writers of the small models the map's figures, buildings, routes and bar
// charts read: named meshes of a given height, each with a material of its own to texture and colour.
#pragma once

#include "CampaignMapFixture.h"
#include "render/scene/GrxGeometry.h"

#include <cstring>
#include <string>
#include <vector>

class MapKindsTest : public CampaignMapTest
{
protected:
    /// A mesh at (x, y, z) under its parent (the root when empty), its box from 0 to `height` upward.
    static SV3dGeometry MapMesh(const std::string& name, const std::string& parent = "", float x = 0.0f,
                                float y = 0.0f, float z = 0.0f, float height = 1.0f)
    {
        SV3dGeometry node = QuadNode(name);
        node.header.parent = parent;
        MatrixTranslation(node.local, x, y, z);
        const float box[6] = {-1.0f, 0.0f, -1.0f, 1.0f, height, 1.0f};
        std::memcpy(node.aBox, box, sizeof(box));
        node.mesh.uMaterialSet = 0;
        node.mesh.vSubsets[0].uMaterial = 0;
        return node;
    }

    static SV3dDummy MapMarker(const std::string& name, float x, float y, float z)
    {
        SV3dDummy dummy;
        dummy.header.name = name;
        MatrixTranslation(dummy.local, x, y, z);
        return dummy;
    }

    /// The model file of these nodes with one untextured material; its own box `height` tall.
    void WriteMapModel(const std::string& relative, std::vector<SV3dChunk> nodes, float height = 1.0f)
    {
        SV3dFile file;
        const float aMin[3] = {-1.0f, 0.0f, -1.0f};
        const float aMax[3] = {1.0f, height, 1.0f};
        std::memcpy(file.header.aBoxMin, aMin, sizeof(aMin));
        std::memcpy(file.header.aBoxMax, aMax, sizeof(aMax));
        SV3dMaterial material;
        material.name = "pieza";
        SV3dLayer layer;
        layer.uKind = 1;
        material.vLayers = {layer};
        file.vChunks.emplace_back(SV3dMaterialSets{{{material}}});
        for (SV3dChunk& node : nodes)
            file.vChunks.push_back(std::move(node));
        WriteBytes(Slashed(relative.c_str()), WriteV3dFile(file));
    }

    /// A solid texture file of 4 x 4 texels.
    void WriteTexture(const std::string& relative, uint32_t uColour)
    {
        WriteText(Slashed(relative.c_str()), EncodeTga(TestImage::Filled(4, 4, uColour), true));
    }

    static CGrxMaterial* MaterialOf(CGrxNode* pNode)
    {
        auto* pMesh = pNode != nullptr && pNode->HasFlags(kGrxNodeGeometry) ? static_cast<CGrxGeometry*>(pNode)
                                                                            : nullptr;
        return pMesh != nullptr && pMesh->GetMesh() != nullptr && pMesh->GetMesh()->GetMaterialSet() != nullptr
                   ? pMesh->GetMesh()->GetMaterialSet()->GetMaterial(0)
                   : nullptr;
    }

    static float ScaleY(const CGrxNode* pNode) { return pNode->GetLocalMatrix()->m[5]; }
};
