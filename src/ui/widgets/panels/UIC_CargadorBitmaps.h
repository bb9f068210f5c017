// CUIC_CargadorBitmaps: pictures made on demand from a definitions file of their own and kept by name;
// they follow the loader's activity, layer and priority.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

class CUIC_Bitmap;

class CUIC_CargadorBitmaps final : public CUIC
{
public:
    struct sBitmapInfo
    {
        StrHandle hDesc; ///< the picture's name, the key of its block in the definitions file
        CUIC_Bitmap* pBitmap = nullptr;
        bool bWasActive = false; ///< its activity, remembered while the loader is inactive
    };

    explicit CUIC_CargadorBitmaps(CProc* pParent);
    ~CUIC_CargadorBitmaps() override;

    /// False, with every picture removed, without "BITMAPS_FILE".
    bool Start(const CSBNode& params) override;
    /// Forgets the pictures (they end with the loader) and the layer.
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// Hides the pictures remembering which were shown, or shows those again.
    void SetActive(bool bActive) override;
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;

    /// False when the name is loaded already, has no block, or its picture fails to start.
    bool LoadBitmap(const StrHandle& hName);
    /// One block of the file picked with the C-runtime sequence; its name goes to the output when given.
    /// False for a file without blocks.
    bool LoadRandomBitmap(StrHandle* phName = nullptr);
    /// Only while the loader itself is active.
    void ShowBitmap(const StrHandle& hName, bool bActive);
    bool HasBitmap(const StrHandle& hName) const;
    void RemoveAll();

    const std::vector<sBitmapInfo>& GetBitmaps() const { return m_Bitmaps; }
    CUIC_Bitmap* FindBitmap(const StrHandle& hName) const;

    std::vector<sBitmapInfo> m_Bitmaps;
    StrHandle m_hSBBitmap;
    int32_t m_iLayer = 0;

private:
    /// Starts a picture from its block and keeps it under the name; the picture is killed on failure.
    bool AddBitmap(const StrHandle& hName, const CSBNode& node);
};
