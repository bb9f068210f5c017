// The base of keyframed animation data that animation controllers play.
#pragma once

#include "core/runtime/RefCounted.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

class CGrxNode;

class IGrxAnimation : public CRefCounted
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

private:
    StrHandle m_NameWord;
};
