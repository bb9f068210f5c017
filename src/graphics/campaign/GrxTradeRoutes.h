// Kind 29: the campaign map's trade-route network, one mesh of a shared model per route named after its two
// ends ("A-B"), each shown or hidden and painted with one of nine state textures.
#pragma once

#include "graphics/scene/GrxObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CGrxModel;

namespace game
{
inline constexpr const char* kTradeRoutesModel = "Game/GameModes/Gestion/Comercio/RutasComerciales/RutasComerciales.V3D";
inline constexpr const char* kTradeRoutesPickModel =
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutasComercialesVol.V3D";
/// The state textures as the trade display passes them, by state.
inline constexpr std::array<const char*, 9> kTradeRouteTextures = {
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaNoDisponible.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaDisponible.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaActivandose.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaActivaNivel1.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaActivaNivel2.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaActivaNivel3.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaInterna.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaBloqueadaHostilidad.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaBloqueadaNoCamino.tga",
};

class CGrxTradeRoutes final : public CGrxObject
{
public:
    static constexpr uint32_t kStateCount = 9;

    struct SRoute
    {
        StrHandle first;
        StrHandle second;
        CGrxNode* pNode = nullptr;     ///< in the routes model, not a counted reference
        CGrxNode* pPickNode = nullptr; ///< in the pick model, null when it has none
        uint32_t uState = 0;
        bool bShown = true;
    };

    ~CGrxTradeRoutes() override;

    int32_t GetType() const override { return kGrxTradeRoutes; }
    const StrHandle& GetName() const override { return m_Name; }
    void SetVisible(bool bVisible) override { m_bVisible = bVisible; }
    bool IsVisible() const override { return m_bVisible; }
    void Update() override;
    void ReleaseResources() override;
    void ApplyColour(const SGrxColour&) override {}
    void ApplyAlpha(float, bool, bool) override {}

    /// False when the routes model cannot be read. A texture list of any length but nine loads none.
    bool Load(const char* pszModel, const char* pszPickModel, const std::vector<std::string>& textures);
    /// Each finds the route by its two ends in either order, ignoring case; nothing (or null) without one.
    void SetRouteShown(const StrHandle& a, const StrHandle& b, bool bShown);
    void SetRouteState(const StrHandle& a, const StrHandle& b, uint32_t uState);
    CGrxNode* GetRoutePickNode(const StrHandle& a, const StrHandle& b) const;
    void SetAllRoutesState(uint32_t uState);

    const std::vector<SRoute>& GetRoutes() const { return m_vRoutes; }
    const SRoute* FindRoute(const char* pszA, const char* pszB) const;
    uint32_t GetStateTexture(uint32_t uState) const { return uState < kStateCount ? m_auTextures[uState] : 0; }
    CGrxModel* GetModel() const { return m_pModel; }
    CGrxModel* GetPickModel() const { return m_pPickModel; }

private:
    SRoute* Find(const char* pszA, const char* pszB);
    void ApplyState(SRoute& route, uint32_t uState);
    void ReleaseTextures();

    StrHandle m_Name;
    bool m_bVisible = false;
    CGrxModel* m_pModel = nullptr;
    CGrxModel* m_pPickModel = nullptr;
    std::vector<SRoute> m_vRoutes;
    std::array<uint32_t, kStateCount> m_auTextures{};
};
} // namespace game
