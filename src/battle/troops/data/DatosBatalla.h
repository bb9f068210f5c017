// The land battle's constants outside the combat model: dusts and effects of moving soldiers, artillery
// impacts and bounces, melee and charge effects, formation scatter and the building destruction factor.
#pragma once

#include "battle/movement/navigation/TerrainKinds.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

inline constexpr uint32_t kNumClasesTropa = 3;
/// Effect numbers the reader falls back to.
inline constexpr uint32_t kEfectoNinguno = 0;
inline constexpr uint32_t kEfectoHumoCorrer = 6;

class svcDatosBatalla
{
public:
    struct SHumo
    {
        virtual ~SHumo() = default;
        /// Describes the members to an installed archive.
        virtual void Serialize();

        float m_fFreq = 0.0f;
        float m_fSize = 0.0f;
    };
    struct SHumoTerreno final : SHumo
    {
        void Serialize() override;
        uint32_t m_tt = 0;
    };
    struct SHumoTropa final : SHumo
    {
        void Serialize() override;
        uint32_t m_ct = 0;
    };
    struct SDatosArtilleria
    {
        int32_t m_NumRebotes = 3;
        float m_ReboteAbsorcionSuelo = 0.75f;
        float m_RadioMatanzaBalaRasa = 1.5f;
    };

    /// Reads the default file and the scenario folder's "DatosBatalla.sb" over it, section by section. False,
    /// reading nothing, when the default file does not load; a scenario folder outside the data tree is not
    /// read.
    bool Load(const char* defaultFile, const char* scenarioFolder);
    /// The effect under walking or running soldiers of the class on ground of those terrain bits; 6 for a
    /// class outside 0 to 2 or bits that name no single terrain kind (no bits at all count as green ground).
    uint32_t GetMoveEffect(int32_t troopClass, uint32_t terrainBits, bool running) const;
    /// The decal texture an artillery impact leaves on ground of those terrain bits, with its own reference;
    /// the empty text for bits that name no single terrain kind.
    StrHandle GetImpactTexture(uint32_t terrainBits) const;
    /// Describes the impact textures to an installed archive, one entry a terrain kind.
    void Serialize();

    SHumoTerreno m_HumoTerreno[game::kTerrainKindCount];
    SHumoTropa m_HumoTropa[kNumClasesTropa];
    uint32_t m_Effects[kNumClasesTropa][game::kTerrainKindCount] = {};
    uint32_t m_EffectsCorrer[kNumClasesTropa][game::kTerrainKindCount] = {};
    StrHandle m_TexImpactoArt[game::kTerrainKindCount];
    uint32_t m_EfectoImpactoArt[game::kTerrainKindCount] = {};
    SDatosArtilleria m_DatosTrayectoriaArt;
    StrHandle m_EfectoCarga;
    StrHandle m_EfectoMelee;
    float m_CaosFormacionInfX = 0.0f;
    float m_CaosFormacionInfY = 0.0f;
    float m_CaosFormacionCabX = 0.0f;
    float m_CaosFormacionCabY = 0.0f;
    float m_CaosFormacionCuadroX = 0.0f;
    float m_CaosFormacionCuadroY = 0.0f;
    float m_FactorVelocidadDestruccion = 1.0f;
};
