// Quest definitions, and the diplomatic-message and political-system definitions that no chunk fills, with
// their services.
#pragma once

#include "campaign/defs/DefBase.h"
#include "campaign/state/Riquezas.h"
#include "core/containers/KeyedPoolList.h"

#include <cstdint>
#include <vector>

struct sDefQuest final : sDefBase
{
    struct TCondicionQuest
    {
        uint32_t uIdxTecnologia = 0;
        uint32_t uTurnosActivacion = 0;
    };
    struct TCosteQuest
    {
        uint32_t uTropas = 0; ///< battalions
        uint32_t uBarcos = 0; ///< ships
        sRiquezas recursos;   ///< science and trade value are never given
    };
    struct TObjetivosQuest
    {
        uint32_t uIdxPais = 0; ///< 0 for none, as every index here
        uint32_t uIdxCapital1 = 0;
        uint32_t uIdxCapital2 = 0;
        uint32_t uIdxCapital3 = 0;
        uint32_t uIdxPuerto1 = 0;
        uint32_t uIdxPuerto2 = 0;
        uint32_t uIdxPuerto3 = 0;
        std::vector<uint32_t> vConstrucciones; ///< repeats kept
        uint32_t uNumRutasTerrestres = 0;
        uint32_t uNumRutasMaritimas = 0;
    };
    /// Index, three texts and 25 numbers, the last the count of an empty list.
    static constexpr uint32_t kMinBytes = 4 + 3 * kDefMinTextBytes + 25 * 4;

    sDefQuest() : sDefBase(DEFCTX_QUESTS) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName;
    StrHandle hDesc;
    StrHandle hRecompensa;
    uint32_t uDisponibilidad = 0;
    uint32_t uPorcSegunda = 0;
    uint32_t uPorcTercera = 0;
    TCondicionQuest condicion;
    TCosteQuest coste;
    sRiquezas beneficios; ///< science and trade value are never given
    TObjetivosQuest objetivos;
};

struct sDefMsjDiplomatico final : sDefBase
{
    static constexpr uint32_t kMinBytes = 4;

    sDefMsjDiplomatico() : sDefBase(DEFCTX_MSJDIPLOMATICOS) {}
    /// No chunk holds these records.
    bool Read(CDefReader&) { return false; }

    StrHandle hName;
    StrHandle hDesc;
    uint32_t uIDTipoRequerimientos = 0;
    uint32_t uIDTipoEfecto = 0;
};

struct sDefSisPolitico final : sDefBase
{
    static constexpr uint32_t kMinBytes = 4;

    sDefSisPolitico() : sDefBase(DEFCTX_JUGADORES) {}
    /// No chunk holds these records.
    bool Read(CDefReader&) { return false; }

    StrHandle hName;
    StrHandle hDesc;
    CKeyedPoolList setMejorasHabilitadas{};
};

class svcDefQuests final : public svcDefBase<sDefQuest>
{
public:
    using svcDefBase::svcDefBase;
};

/// No chunk of the definitions file holds diplomatic messages: the service stays empty and answers none.
class svcDefMsjDiplomaticos final : public svcDefBase<sDefMsjDiplomatico>
{
public:
    using svcDefBase::svcDefBase;
};

/// No chunk of the definitions file holds political systems: the service stays empty and answers none.
class svcDefSisPoliticos final : public svcDefBase<sDefSisPolitico>
{
public:
    using svcDefBase::svcDefBase;
};
