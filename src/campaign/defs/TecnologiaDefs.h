// Technology and technology-level definitions with their services.
#pragma once

#include "campaign/defs/DefBase.h"
#include "campaign/state/Riquezas.h"

#include <cstdint>

struct sDefTecnologia final : sDefBase
{
    /// Index, two texts and twelve numbers.
    static constexpr uint32_t kMinBytes = 4 + 2 * kDefMinTextBytes + 12 * 4;
    /// The improvement flags by bit number, as the campaign's scripts name them.
    static constexpr uint32_t kFlagsMejora = 29;
    static const char* const kNombresFlagsMejora[kFlagsMejora];

    sDefTecnologia() : sDefBase(DEFCTX_TECNOLOGIAS) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName;
    StrHandle hDesc;
    uint32_t uIDConstruccionPermitida = 0; ///< 0 none
    uint32_t uIDMejoraActivada = 0;        ///< 0 none
    uint32_t uIDQuestActivado = 0;         ///< 0 none
    sRiquezas coste;                       ///< only the science amount is given
    uint32_t uTurnos = 0;
    uint32_t uParam1 = 0;
    uint32_t uParam2 = 0;
    uint32_t uParam3 = 0;
    uint32_t uParam4 = 0;
    uint32_t uMaxCienciaInvertible = 0;
    uint32_t rama = 0; ///< also the balancing class: 0 commercial, 1 political, 2 military, 3 resources
    uint32_t uFlagsMejora = 0;
};

/// A level of the technology tree; levels are found by name, never by index.
struct sDefNivelTecnologia final : sDefBase
{
    static constexpr uint32_t kMinBytes = 5 * kDefMinTextBytes + 4;

    sDefNivelTecnologia() : sDefBase(DEFCTX_ALL) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName; ///< the level's identifying text
    StrHandle hCaption;
    StrHandle hDesc;
    StrHandle hWelcome;
    StrHandle hReward;
    uint32_t uIdxEdificio = 0; ///< the building tied to the level
};

/// The field getters answer 0 for an index that no technology has.
class svcDefTecnologias final : public svcDefBase<sDefTecnologia>
{
public:
    using svcDefBase::svcDefBase;

    uint32_t GetConstruccionPermitida(uint32_t uIdx) const;
    uint32_t GetRama(uint32_t uIdx) const;
    uint32_t GetFlagsMejora(uint32_t uIdx) const;
    /// The first technology, in load order, that permits the building; 0 for building 0 or when none does.
    uint32_t FindTecnologiaPorConstruccion(uint32_t uIdxConstruccion) const;
    /// The technology's identifier (the converter's own handle).
    const StrHandle& GetIDFromIdx(uint32_t uIdx) const;
};

class svcDefNivelesTecnologias final : public svcDefBase<sDefNivelTecnologia>
{
public:
    using svcDefBase::svcDefBase;

    /// Always none: levels have no index.
    const sDefNivelTecnologia* GetDef(uint32_t uIdx) const override;
    /// The first level, in load order, of that name; none when no level has it.
    const sDefNivelTecnologia* GetDefByID(const StrHandle& hName) const override;
};
