// Building and improvement definitions with their services, and the building locator that places buildings
// in provinces on the campaign map.
#pragma once

#include "campaign/defs/DefBase.h"
#include "campaign/state/Riquezas.h"
#include "core/containers/KeyedPoolList.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CDefWriter;

struct sDefConstruccion final : sDefBase
{
    /// The type that has no predecessor; a player's starting government building.
    static constexpr uint32_t kTipoGobierno = 5;
    /// Index, four texts, six numbers, the cost and two empty sets.
    static constexpr uint32_t kMinBytes = 4 + 4 * kDefMinTextBytes + 6 * 4 + kDefCostBytes + 2 * 4;

    sDefConstruccion() : sDefBase(DEFCTX_CONSTRUCCIONES) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName;
    StrHandle hDesc;
    StrHandle hDescShort; ///< hDesc's text and "_SHORT", a wide handle made at load
    StrHandle hDescTecnologia;
    sRiquezas coste;            ///< the trade value is never given
    uint32_t uIdxUpgrade = 0;   ///< the building this one upgrades into; 0 none
    uint32_t uIdxRequerida = 0; ///< the building that must exist first; 0 none
    uint32_t uTurnos = 0;
    uint32_t rama = 0; ///< 0 military, 1 political, 2 commercial, 3 resources
    CKeyedPoolList setTropasHabilitadas{};
    CKeyedPoolList setBarcosHabilitados{};
    uint32_t uFlagsAplicacion = 0;
    StrHandle hModeloMapGestion; ///< none when the file gives the empty text
    uint32_t tipo = 0;
};

struct sDefMejora final : sDefBase
{
    struct sEfectoMejora
    {
        uint32_t uIDTipo = 0; ///< not in the file: always 0 after loading
    };
    static constexpr uint32_t kMinBytes = 4 + 2 * kDefMinTextBytes;

    sDefMejora() : sDefBase(DEFCTX_MEJORAS) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName;
    StrHandle hDesc;
    sEfectoMejora efecto;
};

/// Getters and walks answer 0, none or null for an index that no building has. The walks along the
/// requirement and upgrade chains stop after as many steps as there are buildings, so a cycle in a damaged
/// file ends them with what they have.
class svcDefConstrucciones final : public svcDefBase<sDefConstruccion>
{
public:
    using svcDefBase::svcDefBase;

    /// The index of the building that carries the identifier; 0 when none does.
    uint32_t GetIdxFromID(const StrHandle& hID) const;
    /// The building's identifier (the converter's own handle).
    const StrHandle& GetIDFromIdx(uint32_t uIdx) const;
    uint32_t GetRama(uint32_t uIdx) const;
    uint32_t GetIdxRequerida(uint32_t uIdx) const;
    uint32_t GetTipo(uint32_t uIdx) const;
    /// The required building when it names this one as its upgrade; 0 otherwise and for type 5.
    uint32_t GetIdxPredecesor(uint32_t uIdx) const;
    /// The building's model, or that of the nearest predecessor that has one; none when none has.
    const StrHandle& GetModeloMapGestion(uint32_t uIdx) const;
    /// Adds every building required directly or indirectly, nearest first, and answers the building where
    /// the chain ends (the last one reached when the chain names an unknown index); null for 0 or an
    /// unknown index.
    const sDefConstruccion* GetCadenaRequeridas(uint32_t uIdx, CKeyedPoolList& set) const;
    /// Adds to a readied set the foreign ministry and the intelligence office, in that order, when they
    /// exist and are not there yet.
    void AddEdificiosDiplomaticos(CKeyedPoolList& set) const;
};

class svcDefMejoras final : public svcDefBase<sDefMejora>
{
public:
    using svcDefBase::svcDefBase;
};

class svcDefLocalizadorConstrucciones final : public IDefChunkReader
{
public:
    struct sInfoLocalizacion
    {
        uint32_t uIdxConstruccion = 0;
        uint32_t uIdxProvincia = 0;
        TVector3 posicion{}; ///< (0, 0, 0) stands for no position
    };
    static constexpr uint32_t kEntryBytes = 20;

    /// Both must outlive the locator.
    svcDefLocalizadorConstrucciones(const svcIdxDefsConverter* pConverter,
                                    const svcDefConstrucciones* pConstrucciones);
    svcDefLocalizadorConstrucciones(const svcDefLocalizadorConstrucciones&) = delete;
    svcDefLocalizadorConstrucciones& operator=(const svcDefLocalizadorConstrucciones&) = delete;
    ~svcDefLocalizadorConstrucciones() { Release(); }

    /// Appends the chunk's entries in file order; false, with every entry dropped, when they do not fit.
    bool LoadFromChunk(CDefReader& reader) override;
    void Release() override;
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_Localizaciones.size()); }

    /// The position of the first entry loaded for the building and province; (0, 0, 0) when none.
    TVector3 FindPosicion(uint32_t uIdxConstruccion, uint32_t uIdxProvincia) const;
    /// The building's own position in the province, else that of the nearest building it requires that
    /// has one there, else for types 3 and 4 that of the landing stage; (0, 0, 0) when none of them has.
    TVector3 GetPosicion(uint32_t uIdxConstruccion, uint32_t uIdxProvincia) const;

    bool IsLoaded() const { return m_bLoaded; }
    const std::vector<sInfoLocalizacion>& GetLocalizaciones() const { return m_Localizaciones; }

    /// Whether a position counts as found.
    static bool IsPosicion(const TVector3& pos) { return pos.x != 0.0f || pos.y != 0.0f || pos.z != 0.0f; }

private:
    static uint64_t Key(uint32_t uIdxConstruccion, uint32_t uIdxProvincia)
    {
        return (uint64_t{uIdxConstruccion} << 32) | uIdxProvincia;
    }

    const svcIdxDefsConverter* m_pIdxDefsConverter;
    const svcDefConstrucciones* m_pConstrucciones;
    bool m_bLoaded = false;
    std::vector<sInfoLocalizacion> m_Localizaciones;
    std::unordered_map<uint64_t, TVector3> m_First; ///< the first entry per building and province
    StrHandle m_hEmbarcadero{"EMBARCADERO"};
};
