// Map definitions: countries, land and sea provinces, capitals and ports, with their services.
#pragma once

#include "campaign/defs/DefBase.h"
#include "campaign/state/Riquezas.h"
#include "core/containers/KeyedPoolList.h"

#include <cstdint>

class CDefWriter;

// Sets of records start inactive and are readied by their first member, so that the many empty sets of a
// large file cost nothing.

struct sDefPais final : sDefBase
{
    struct sInfoColor
    {
        uint32_t color = 0xFFFFFFFFu; ///< ARGB; opaque white until read
        uint32_t material = 0;
    };
    /// Index, two texts, three empty sets and the three colour pairs.
    static constexpr uint32_t kMinBytes = 4 + 2 * kDefMinTextBytes + 3 * 4 + 3 * 8;

    sDefPais() : sDefBase(DEFCTX_PAISES) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName;
    StrHandle hDesc;
    CKeyedPoolList setProvIniciales{}; ///< provinces the country holds when a campaign starts
    CKeyedPoolList setInfluencia1{};   ///< countries of its first influence level
    CKeyedPoolList setInfluencia2{};   ///< countries of its second influence level
    sInfoColor clrNormal;
    sInfoColor clrSeleccionado;
    sInfoColor clrIluminado;
};

struct sDefProvincia final : sDefBase
{
    /// Location kinds.
    enum EUbicacion : uint32_t
    {
        UBICACION_TIERRA = 0,
        UBICACION_MAR = 1,
    };
    static constexpr uint32_t kMinBytes = 4 + 6 * kDefMinTextBytes + 2 * sRiquezas::kStreamSize + 4 * 4 +
                                          4; // index, texts, wealth, numbers, set

    sDefProvincia() : sDefBase(DEFCTX_PROVINCIAS) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName;
    StrHandle hDesc;
    sRiquezas prodInicial; ///< production when a campaign starts
    sRiquezas consumo;
    uint32_t uIdxCapital = 0; ///< 0: none
    uint32_t uIdxPuerto = 0;  ///< 0: none
    uint32_t ubicacion = UBICACION_TIERRA;
    float fFactorDefensivo = 0.0f;
    StrHandle hGrxObj; ///< also the suffix of the province's objective text keys
    StrHandle hGrxFile;
    StrHandle hVolFile;
    StrHandle hEscenario;
    CKeyedPoolList setProvAdyacentes{};
};

struct sDefCapital final : sDefBase
{
    static constexpr uint32_t kMinBytes = 4 + 3 * kDefMinTextBytes + 3 * 4 + 4 + 4;

    sDefCapital() : sDefBase(DEFCTX_CAPITALES) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName;
    StrHandle hDesc;
    StrHandle hGRXModel; ///< none when the file gives the empty text
    float grxModelProvPos[3] = {0.0f, 0.0f, 0.0f};
    CKeyedPoolList capAdyacentes{};
    uint32_t uCategoria = 0;
};

struct sDefPuerto final : sDefBase
{
    static constexpr uint32_t kMinBytes = 4 + 2 * kDefMinTextBytes + 4 + 4 * 4;

    sDefPuerto() : sDefBase(DEFCTX_PUERTOS) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName;
    StrHandle hDesc;
    uint32_t uCategoria = 0;
    CKeyedPoolList setPuertosAdyacentes{};
    CKeyedPoolList setNivelInfluencia1{};
    CKeyedPoolList setNivelInfluencia2{};
    CKeyedPoolList setNivelInfluencia3{};
};

class svcDefPaises final : public svcDefBase<sDefPais>
{
public:
    explicit svcDefPaises(const svcIdxDefsConverter* pConverter);

    /// The first country, in load order, that starts with the province; 0 when none does.
    uint32_t GetPaisDeProvincia(uint32_t uIdxProvincia) const;
    /// The country's identifier through the converter; none when it has none.
    const StrHandle& GetIDFromIdx(uint32_t uIdxPais) const;
    /// 0 for a great power's country, -1 for the free-province placeholder, 1 for any other country and
    /// for an index without identifier.
    int32_t GetCategoriaPais(uint32_t uIdxPais) const;
    /// Adds every country's identifier in definition order, readying an inactive list first.
    void CollectIds(CKeyedPoolList& list) const;

private:
    StrHandle m_hFrancia{"FRANCIA"};
    StrHandle m_hAustria{"AUSTRIA"};
    StrHandle m_hGranBretanya{"GRAN_BRETANYA"};
    StrHandle m_hRusia{"RUSIA"};
    StrHandle m_hPrusia{"PRUSIA"};
    StrHandle m_hLibreDummy{"PLIBREDUMMY"};
};

class svcDefProvincias final : public svcDefBase<sDefProvincia>
{
public:
    using svcDefBase::svcDefBase;

    /// The key of the province's objectives text for the side and kind of battle, upper case; none for a
    /// province without definition.
    StrHandle BuildObjectivesKey(uint32_t uIdxProvincia, bool bAtacante, bool bHistorica) const;
};

class svcDefCapitales final : public svcDefBase<sDefCapital>
{
public:
    using svcDefBase::svcDefBase;
};

class svcDefPuertos final : public svcDefBase<sDefPuerto>
{
public:
    using svcDefBase::svcDefBase;
};
