// Model roots: the nodes that carry the file a model came from, choose its geometry node classes and, for
// animated models, own the controller their vertex-animated geometry follows.
#pragma once

#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxSourceName.h"

#include <cstdint>

class CAnimController;

class CGrxModel : public CGrxNode, public CGrxSourceName
{
public:
    CGrxModel();
    /// A new geometry node (count 1, not attached), or null when this root takes no such geometry.
    virtual CGrxGeometry* CreateStaticGeometry() { return new CGrxGeometry; }
    virtual CGrxGeometry* CreateAnimatedGeometry() { return new CGrxTweenGeometry; }
    CGrxNode* Clone(bool bDeep) override;

protected:
    /// The node fields and the source name; children when deep (after the copy's controller is set up).
    void CloneModelInto(CGrxModel* pCopy, bool bDeep);
};

class CGrxStaticModel final : public CGrxModel
{
public:
    CGrxNode* Clone(bool bDeep) override;
};

/// Owns the controller every vertex-animated node below it follows.
class CGrxAnimatedModel : public CGrxModel
{
public:
    explicit CGrxAnimatedModel(bool bWithController);
    ~CGrxAnimatedModel() override;
    CAnimController* GetController() override { return m_pController; }
    CGrxNode* Clone(bool bDeep) override;

protected:
    /// The copy's controller takes this one's rate, speed and playing segment, then the node fields follow.
    void CloneAnimatedInto(CGrxAnimatedModel* pCopy, bool bDeep);

private:
    CAnimController* m_pController = nullptr;
};

/// Animated models drawn with per-vertex fog: only vertex-animated geometry, always with a controller.
class CGrxFogAnimatedModel final : public CGrxAnimatedModel
{
public:
    CGrxFogAnimatedModel() : CGrxAnimatedModel(true) {}
    CGrxGeometry* CreateStaticGeometry() override { return nullptr; }
    CGrxGeometry* CreateAnimatedGeometry() override { return new CGrxTweenFogGeometry; }
    CGrxNode* Clone(bool bDeep) override;
};

/// Water surfaces: only static geometry, made as water geometry.
class CGrxWaterModel final : public CGrxModel
{
public:
    CGrxWaterModel() { AddFlags(kGrxNodeWater); }
    CGrxGeometry* CreateStaticGeometry() override { return new CGrxWaterGeometry; }
    CGrxGeometry* CreateAnimatedGeometry() override { return nullptr; }
    CGrxNode* Clone(bool bDeep) override;
};
