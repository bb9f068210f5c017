// What stands on a land battlefield besides the troops: buildings whose parts are swapped for damage models
// (kind 7), swaying plants (kind 16), map objects read into nodes of their own (kinds 17 and 18) and ambient
// creatures (kind 11).
#pragma once

#include "core/math/Matrix4.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxTroopGroup.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CGrxModel;
class CGrxNode;
class IGrxAnimation;

namespace game
{
/// The arrow shown over a building that troops can occupy.
inline constexpr const char* kOccupiableArrowModel = "Game\\UI\\ModeloBatalla\\Flechas\\FlechaOcupable.v3d";

class CGrxBattleBuilding final : public CGrxInstancedModel
{
public:
    enum EPartState : int32_t
    {
        kPartOwn = 0,      ///< the building's own node
        kPartFrozen = 1,   ///< a replacement held at its last frame
        kPartPlaying = 2,  ///< a replacement playing once
        kPartAsLoaded = 3, ///< a replacement without animation, left as loaded
    };
    struct SPendingModel
    {
        std::string model;
        uint32_t flags;
        float speed;
    };
    struct SPart
    {
        StrHandle name;
        CGrxNode* pNode = nullptr; ///< the building's node, the replacement model or the frozen copy
        /// The animation the frozen copy shows, referenced while the copy lives.
        IGrxAnimation* pFrozenAnimation = nullptr;
        CGrxNode* pParent = nullptr; ///< where the part hangs, kept while it holds no node
        TMatrix4 local;
        bool bHasNode = false;
        bool bHighlighted = false;
        int32_t delay = 0;
        float speed = 1.0f;
        int32_t state = kPartOwn;
        std::deque<SPendingModel> queue;
    };

    int32_t GetType() const override { return kGrxBattleBuilding; }
    /// The building model and the arrow; false when either is missing.
    bool Load(const StrHandle& name, uint32_t flags) override;
    void Update() override;
    void ReleaseResources() override;

    /// Whether the building model has a node of that name; the part is added either way.
    bool AddPart(const char* pszName);
    void QueuePartModel(uint32_t part, const char* pszModel, uint32_t flags, float speed);
    void SetPartHighlightLook(uint32_t part, bool bOn);
    void ShowArrow(const TVector3& position, float yaw);
    void HideArrow() { m_bArrowShown = false; }

    uint32_t GetPartCount() const { return static_cast<uint32_t>(m_vParts.size()); }
    const SPart* GetPart(uint32_t part) const { return part < m_vParts.size() ? &m_vParts[part] : nullptr; }
    bool IsArrowShown() const { return m_bArrowShown; }
    CGrxModel* GetArrow() const { return m_pArrow; }

private:
    void Replace(SPart& part, const SPendingModel& entry);
    void Freeze(SPart& part);
    void DisposeNode(SPart& part);
    void ApplyHighlightLook(SPart& part, bool bOn);

    bool m_bArrowShown = false;
    CGrxModel* m_pArrow = nullptr;
    std::vector<SPart> m_vParts;
};

class CGrxSwayingModel final : public CGrxInstancedModel
{
public:
    static constexpr int kTableSize = 240;
    struct SSway
    {
        float phase;
        CGrxNode* pNode; ///< a node of the model, not a counted reference
        TMatrix4 initial;
    };

    int32_t GetType() const override { return kGrxSwayingModel; }
    bool Load(const StrHandle& name, uint32_t flags) override;
    void Update() override;
    void ReleaseResources() override;

    const std::vector<SSway>& GetSways() const { return m_vSways; }
    const TMatrix4& GetTableEntry(int index) const { return m_aTable[static_cast<size_t>(index)]; }

private:
    std::array<TMatrix4, kTableSize> m_aTable{};
    std::vector<SSway> m_vSways;
};

/// A map object whose model is read into a node of its own, not shared through the model cache.
class CGrxMapObject : public CGrxInstancedModel
{
public:
    ~CGrxMapObject() override;
    int32_t GetType() const override { return kGrxMapObject; }
    CGrxNode* GetNode() override;
    /// False (nothing drawn) when the file cannot be read.
    bool Load(const StrHandle& name, uint32_t flags) override;
    void Update() override;
    void ReleaseResources() override;
    const StrHandle& GetName() const override { return m_Name; }

private:
    StrHandle m_Name;
    CGrxModel* m_pOwnModel = nullptr;
};

/// Drawn with the alternative map-object layers; answers kind 17 as its base does.
class CGrxMapObjectAlt final : public CGrxMapObject
{
public:
    bool Load(const StrHandle& name, uint32_t flags) override;
};

/// The material preset the alternative map objects draw with.
inline constexpr uint32_t kMapObjectAltPreset = 14;

class CGrxCreatureModel final : public CGrxUnitModel
{
public:
    int32_t GetType() const override { return kGrxCreatureModel; }
};
} // namespace game
