// The base of keyframed animation data that animation controllers play.
#pragma once

#include "core/math/Box.h"
#include "core/runtime/RefCounted.h"
#include "core/strings/StrHandle.h"
#include "render/scene/GrxSourceName.h"

#include <cstdint>

class CGrxNode;

/// Also carries the file it was read from (the model cache sets that name) and the bounds of all its frames.
class IGrxAnimation : public CRefCounted, public CGrxSourceName
{
public:
    virtual uint32_t GetFrameCount() const = 0;
    virtual uint32_t GetListCount() const = 0;
    virtual float GetFps() const = 0;
    virtual void SetFps(float fps) = 0;
    /// Whether the animation can drive the node's subtree (camera paths drive anything).
    virtual bool IsCompatible(CGrxNode* pNode) const
    {
        (void)pNode;
        return true;
    }

    /// The word the controller's messages report for this animation.
    const StrHandle& GetNameWord() const { return m_NameWord; }
    void SetNameWord(const StrHandle& name) { m_NameWord = name; }

    /// The box that holds every frame (the model reader sets it).
    const CAABB& GetBox() const { return m_Box; }
    void SetBox(const CAABB& box) { m_Box = box; }
    /// The sphere that holds every frame; zero until set.
    const Sphere& GetSphere() const { return m_Sphere; }
    void SetSphere(const Sphere& sphere) { m_Sphere = sphere; }

private:
    StrHandle m_NameWord;
    CAABB m_Box{};
    Sphere m_Sphere{};
};
