// Ship definitions: the chunk layout and the ship service's lookups.
#include "campaign/defs/BarcoDefs.h"

#include "campaign/defs/DefsStyle.h"
#include "campaign/defs/TropaDefs.h"

#include <string>

// Loads and saves one ship definition as a fixed run of fields, and answers lookups that tie a
// ship's index to its country, kind and identifier. Read and Write must keep one field order
// between them, which is not the order the struct declares. Read stops at the first field that
// fails and leaves those before it filled in. The lookups search the definitions held by the base
// service and take identifier texts from the converter; where an index is asked for, 0 means that
// nothing matched.
bool sDefBarco::Read(CDefReader& reader)
{
    TDatosReparacion& rep = datosReparacion;
    return DefReadUnitHead(reader, *this) && reader.ReadU32(uIdxDefBarcoUpgrade) &&
           reader.ReadU32(uExperiencia) && reader.ReadU32(tipoTripulacion) && reader.ReadU32(uTurnos) &&
           reader.ReadU32(uIdxPais) && reader.ReadU32(uCreditos) && reader.ReadU32(uPorcDisparo) &&
           reader.ReadU32(uPorcAbordaje) && reader.ReadU32(uPorcVelocidad) && reader.ReadU32(uPorcManiobra) &&
           reader.ReadU32(uPorcDefensa) && reader.ReadU32(uPorcTripulacion) &&
           reader.ReadCost(rep.coste, DEF_COST_SCIENCE_FIRST) && reader.ReadU32(rep.uPuntosCasco) &&
           reader.ReadU32(rep.uPuntosTripulacion) && reader.ReadU32(rep.uPuntosVelamen) &&
           reader.ReadU32(uGastoComida) && reader.ReadU32(uGastoDinero) && reader.ReadU32(uFlagsCapacidad) &&
           reader.ReadU32(uMaxTropas);
}

void sDefBarco::Write(CDefWriter& writer) const
{
    DefWriteUnitHead(writer, *this);
    const TDatosReparacion& rep = datosReparacion;
    // A braced list is walked left to right, so its order is the file order and has to match Read.
    // Crew points, for example, go out before sail points although the struct declares sails
    // first.
    for (const uint32_t value :
         {uIdxDefBarcoUpgrade, uExperiencia, tipoTripulacion, uTurnos, uIdxPais, uCreditos, uPorcDisparo,
          uPorcAbordaje, uPorcVelocidad, uPorcManiobra, uPorcDefensa, uPorcTripulacion})
        writer.WriteU32(value);
    writer.WriteCost(rep.coste, DEF_COST_SCIENCE_FIRST);
    for (const uint32_t value : {rep.uPuntosCasco, rep.uPuntosTripulacion, rep.uPuntosVelamen, uGastoComida,
                                 uGastoDinero, uFlagsCapacidad, uMaxTropas})
        writer.WriteU32(value);
}

const StrHandle& svcDefBarcos::GetIDFromIdx(uint32_t uIdx) const
{
    // The function returns a reference, so the empty handle is static: it must outlive the call
    // when there is no converter.
    static const StrHandle s_None;
    return GetConverter() != nullptr ? GetConverter()->GetIDFromIdx(uIdx, DEFCTX_BARCOS) : s_None;
}

const StrHandle& svcDefBarcos::CountryID(const sDefBarco& def) const
{
    static const StrHandle s_None;
    return GetConverter() != nullptr ? GetConverter()->GetIDFromIdx(def.uIdxPais, DEFCTX_PAISES) : s_None;
}

const sDefBarco* svcDefBarcos::FindDefPais(const StrHandle& hID, uint32_t uIdxPais) const
{
    return DefFindVariant(*this, hID, uIdxPais);
}

uint32_t svcDefBarcos::GetIdxDefPais(const StrHandle& hID, uint32_t uIdxPais) const
{
    const sDefBarco* pDef = FindDefPais(hID, uIdxPais);
    return pDef != nullptr ? pDef->uIdxIDThis : 0;
}

uint32_t svcDefBarcos::GetIdxDefPorTipoPais(uint32_t uTipo, uint32_t uIdxPais) const
{
    for (const auto& pDef : GetDefs())
    {
        // Both values must match; there is no fallback to another country's ship of the same kind.
        if (pDef->tipo == uTipo && pDef->uIdxPais == uIdxPais)
            return pDef->uIdxIDThis;
    }
    return 0;
}

StrHandle svcDefBarcos::MakeClavePaisBarco(uint32_t uIdx) const
{
    const sDefBarco* pDef = GetDef(uIdx);
    if (pDef == nullptr)
        return StrHandle();
    // The left operand is made a std::string so that + joins texts: "FRANCIA" and "FRAGATA" give
    // "FRANCIA_FRAGATA". That temporary lives until the end of the full expression, so the view
    // stays valid while the handle is built.
    return StrHandle(
        std::string_view(std::string(CountryID(*pDef).Text()) + "_" + GetIDFromIdx(uIdx).Text()));
}

StrHandle svcDefBarcos::GetTexturaBoton(uint32_t uIdx) const
{
    const sDefBarco* pDef = GetDef(uIdx);
    if (pDef == nullptr)
        return StrHandle();
    return DefButtonBaseName(CountryID(*pDef), GetIDFromIdx(uIdx), DEFS_STYLE_BITMAP, "_BTN_NORMAL");
}

void svcDefBarcos::SortIdxsByTipo(const CKeyedPoolList& set, std::vector<uint32_t>& out) const
{
    DefSortIdxsByTipo(*this, set, out);
}

#include "platform/Safeguards.h"
