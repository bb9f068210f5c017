// Ship definitions (one variant per country of each ship kind) and their service.
#pragma once

#include "campaign/defs/DefBase.h"
#include "campaign/state/Riquezas.h"
#include "core/containers/KeyedPoolList.h"

#include <cstdint>
#include <vector>

struct sDefBarco final : sDefBase
{
    struct TDatosReparacion
    {
        uint32_t uPuntosCasco = 0;       ///< hull
        uint32_t uPuntosVelamen = 0;     ///< sails
        uint32_t uPuntosTripulacion = 0; ///< crew
        sRiquezas coste;                 ///< the trade value is never given
    };
    /// Index, four texts, two costs and 20 numbers.
    static constexpr uint32_t kMinBytes = 4 + 4 * kDefMinTextBytes + 2 * kDefCostBytes + 20 * 4;

    sDefBarco() : sDefBase(DEFCTX_BARCOS) {}
    bool Read(CDefReader& reader);
    void Write(CDefWriter& writer) const;

    StrHandle hName;
    StrHandle hDesc;
    StrHandle hDescShort; ///< hDesc's text and "_SHORT", a wide handle made at load
    sRiquezas coste;      ///< the trade value is never given
    uint32_t tipo = 0;
    StrHandle hGRXModelMapaGestFile; ///< none when the file gives the empty text
    StrHandle hPathTexturas;         ///< none when the file gives the empty text
    uint32_t uIdxDefBarcoUpgrade = 0;
    uint32_t uExperiencia = 0;
    uint32_t tipoTripulacion = 0;
    uint32_t uGastoComida = 0;
    uint32_t uGastoDinero = 0;
    uint32_t uTurnos = 0;
    uint32_t uIdxPais = 0; ///< the country whose variant this is
    uint32_t uCreditos = 0;
    uint32_t uPorcDisparo = 0;
    uint32_t uPorcAbordaje = 0;
    uint32_t uPorcDefensa = 0;
    uint32_t uPorcManiobra = 0;
    uint32_t uPorcTripulacion = 0;
    uint32_t uPorcVelocidad = 0;
    TDatosReparacion datosReparacion;
    uint32_t uFlagsCapacidad = 0;
    uint32_t uMaxTropas = 0;
};

class svcDefBarcos final : public svcDefBase<sDefBarco>
{
public:
    using svcDefBase::svcDefBase;

    /// The variant's identifier (the converter's own handle); none for an unknown index.
    const StrHandle& GetIDFromIdx(uint32_t uIdx) const;
    /// The first variant, in load order, of the country that carries the identifier; null when none.
    const sDefBarco* FindDefPais(const StrHandle& hID, uint32_t uIdxPais) const;
    /// The index of that variant; 0 when none.
    uint32_t GetIdxDefPais(const StrHandle& hID, uint32_t uIdxPais) const;
    /// The first definition of exactly that kind and that country; 0 when none.
    uint32_t GetIdxDefPorTipoPais(uint32_t uTipo, uint32_t uIdxPais) const;
    /// "COUNTRY_SHIP"; none for an unknown index.
    StrHandle MakeClavePaisBarco(uint32_t uIdx) const;
    /// The base name of the ship's button images: the country's when its bitmap style exists, else the
    /// neutral one; none for an unknown index.
    StrHandle GetTexturaBoton(uint32_t uIdx) const;
    /// Appends the set's indexes to the list ordered by kind; equal kinds keep the set's order.
    void SortIdxsByTipo(const CKeyedPoolList& set, std::vector<uint32_t>& out) const;

private:
    const StrHandle& CountryID(const sDefBarco& def) const;
};
