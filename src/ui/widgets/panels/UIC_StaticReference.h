// CUIC_StaticReference: an invisible control that holds textures of the renderer's cache from its start to
// its stop, so that a screen keeps them loaded while it is open.
#pragma once

#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

/// Where the references are taken: the renderer's texture cache unless a tool or test installs another.
class IUITextureReferences
{
public:
    /// The texture's index with one reference more, loading the file when needed; 0 when it cannot be.
    virtual uint32_t Load(const StrHandle& hFile) = 0;
    virtual void Release(uint32_t uIndex) = 0;

protected:
    ~IUITextureReferences() = default;
};

/// Null puts the renderer's cache back. Not owned; it must outlive every static reference.
void SetUITextureReferences(IUITextureReferences* pReferences);
IUITextureReferences& GetUITextureReferences();

class CUIC_StaticReference final : public CUIC
{
public:
    explicit CUIC_StaticReference(CProc* pParent);
    ~CUIC_StaticReference() override;

    /// Each child of the block is a texture entry with "FILE". False at the first entry without it or
    /// whose texture cannot be loaded; the textures held before it stay held until Stop.
    bool Start(const CSBNode& params) override;
    /// Releases every held texture, last first.
    void Stop() override;

    const std::vector<uint32_t>& GetTextures() const { return m_vecTextures; }

private:
    void ReleaseTextures();

    std::vector<uint32_t> m_vecTextures;
};
