// Map definitions: the record layouts of countries, provinces, capitals and ports, and the country queries.
#include "campaign/defs/MapDefs.h"

#include <cctype>
#include <string>

namespace
{
bool ReadColor(CDefReader& reader, sDefPais::sInfoColor& color)
{
    return reader.ReadU32(color.color) && reader.ReadU32(color.material);
}

void WriteColor(CDefWriter& writer, const sDefPais::sInfoColor& color)
{
    writer.WriteU32(color.color);
    writer.WriteU32(color.material);
}

// Reads kAmounts signed values in index order. Changing kAmounts changes the length of a province
// record twice over, since it holds two such blocks. On failure the amounts already read stay set.
bool ReadWealth(CDefReader& reader, sRiquezas& wealth)
{
    for (uint32_t i = 0; i < sRiquezas::kAmounts; ++i)
    {
        int32_t iAmount = 0;
        if (!reader.ReadI32(iAmount))
            return false;
        wealth.Set(i, iAmount);
    }
    return true;
}

// Has to keep the index order and the signed type of ReadWealth, or amounts would come back in
// other places.
void WriteWealth(CDefWriter& writer, const sRiquezas& wealth)
{
    for (uint32_t i = 0; i < sRiquezas::kAmounts; ++i)
        writer.WriteI32(wealth.Get(i));
}
} // namespace

// The chain runs left to right and stops at the first failure, so the order of the calls is the
// record layout and must match Write. A false result leaves the later fields untouched.
bool sDefPais::Read(CDefReader& reader)
{
    return reader.ReadU32(uIdxIDThis) && reader.ReadText(hName) && reader.ReadText(hDesc) &&
           reader.ReadSet(setProvIniciales) && ReadColor(reader, clrNormal) &&
           ReadColor(reader, clrSeleccionado) && ReadColor(reader, clrIluminado) &&
           reader.ReadSet(setInfluencia1) && reader.ReadSet(setInfluencia2);
}

void sDefPais::Write(CDefWriter& writer) const
{
    writer.WriteU32(uIdxIDThis);
    writer.WriteText(hName);
    writer.WriteText(hDesc);
    writer.WriteSet(setProvIniciales);
    WriteColor(writer, clrNormal);
    WriteColor(writer, clrSeleccionado);
    WriteColor(writer, clrIluminado);
    writer.WriteSet(setInfluencia1);
    writer.WriteSet(setInfluencia2);
}

// Starting production comes before consumption. Both blocks have the same shape, so swapping them
// here without doing so in Write would go through without an error and exchange the values.
bool sDefProvincia::Read(CDefReader& reader)
{
    return reader.ReadU32(uIdxIDThis) && reader.ReadText(hName) && reader.ReadText(hDesc) &&
           ReadWealth(reader, prodInicial) && ReadWealth(reader, consumo) && reader.ReadU32(uIdxCapital) &&
           reader.ReadU32(uIdxPuerto) && reader.ReadText(hGrxObj) && reader.ReadText(hGrxFile) &&
           reader.ReadText(hVolFile) && reader.ReadText(hEscenario) && reader.ReadU32(ubicacion) &&
           reader.ReadF32(fFactorDefensivo) && reader.ReadSet(setProvAdyacentes);
}

void sDefProvincia::Write(CDefWriter& writer) const
{
    writer.WriteU32(uIdxIDThis);
    writer.WriteText(hName);
    writer.WriteText(hDesc);
    WriteWealth(writer, prodInicial);
    WriteWealth(writer, consumo);
    writer.WriteU32(uIdxCapital);
    writer.WriteU32(uIdxPuerto);
    writer.WriteText(hGrxObj);
    writer.WriteText(hGrxFile);
    writer.WriteText(hVolFile);
    writer.WriteText(hEscenario);
    writer.WriteU32(ubicacion);
    writer.WriteF32(fFactorDefensivo);
    writer.WriteSet(setProvAdyacentes);
}

bool sDefCapital::Read(CDefReader& reader)
{
    // Reading is split in two so that the model text can be normalised before the remaining fields
    // are read.
    if (!reader.ReadU32(uIdxIDThis) || !reader.ReadText(hName) || !reader.ReadText(hDesc) ||
        !reader.ReadText(hGRXModel))
        return false;
    // An empty model text means the capital has no model.
    if (hGRXModel && *hGRXModel.Text() == '\0')
        StrHandleClear(hGRXModel);
    return reader.ReadF32(grxModelProvPos[0]) && reader.ReadF32(grxModelProvPos[1]) &&
           reader.ReadF32(grxModelProvPos[2]) && reader.ReadU32(uCategoria) && reader.ReadSet(capAdyacentes);
}

void sDefCapital::Write(CDefWriter& writer) const
{
    writer.WriteU32(uIdxIDThis);
    writer.WriteText(hName);
    writer.WriteText(hDesc);
    writer.WriteText(hGRXModel);
    // Writes each element of the array, while Read names exactly three; the two must agree on the
    // number of coordinates.
    for (const float fCoord : grxModelProvPos)
        writer.WriteF32(fCoord);
    writer.WriteU32(uCategoria);
    writer.WriteSet(capAdyacentes);
}

bool sDefPuerto::Read(CDefReader& reader)
{
    // The four sets have the same form in the file, and only their order tells them apart:
    // adjacent ports first, then influence levels 1 to 3.
    return reader.ReadU32(uIdxIDThis) && reader.ReadText(hName) && reader.ReadText(hDesc) &&
           reader.ReadU32(uCategoria) && reader.ReadSet(setPuertosAdyacentes) &&
           reader.ReadSet(setNivelInfluencia1) && reader.ReadSet(setNivelInfluencia2) &&
           reader.ReadSet(setNivelInfluencia3);
}

void sDefPuerto::Write(CDefWriter& writer) const
{
    writer.WriteU32(uIdxIDThis);
    writer.WriteText(hName);
    writer.WriteText(hDesc);
    writer.WriteU32(uCategoria);
    writer.WriteSet(setPuertosAdyacentes);
    writer.WriteSet(setNivelInfluencia1);
    writer.WriteSet(setNivelInfluencia2);
    writer.WriteSet(setNivelInfluencia3);
}

svcDefPaises::svcDefPaises(const svcIdxDefsConverter* pConverter) : svcDefBase(pConverter) {}

// Searches the setProvIniciales of each country in definition order; the first match wins if two
// countries list the same province, and 0 means that none does.
uint32_t svcDefPaises::GetPaisDeProvincia(uint32_t uIdxProvincia) const
{
    for (const auto& pPais : GetDefs())
    {
        if (pPais->setProvIniciales.Contains(uIdxProvincia))
            return pPais->uIdxIDThis;
    }
    return 0;
}

const StrHandle& svcDefPaises::GetIDFromIdx(uint32_t uIdxPais) const
{
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const StrHandle s_None;
    return GetConverter() != nullptr ? GetConverter()->GetIDFromIdx(uIdxPais, DEFCTX_PAISES) : s_None;
}

// Returns 0 for the five great powers, -1 for m_hLibreDummy and 1 for the rest, including a
// country index without an identifier.
int32_t svcDefPaises::GetCategoriaPais(uint32_t uIdxPais) const
{
    const StrHandle& hID = GetIDFromIdx(uIdxPais);
    // Tested before the comparisons so that an empty handle is never matched against the stored
    // ones.
    if (!hID)
        return 1;
    if (hID == m_hLibreDummy)
        return -1;
    const bool bGreatPower = hID == m_hFrancia || hID == m_hAustria || hID == m_hGranBretanya ||
                             hID == m_hRusia || hID == m_hPrusia;
    return bGreatPower ? 0 : 1;
}

void svcDefPaises::CollectIds(CKeyedPoolList& list) const
{
    // Only an inactive list is initialised; with an active one the indexes are added to what the
    // caller already collected.
    if (!list.IsActive())
        list.Init(16);
    for (const auto& pDef : GetDefs())
        list.Insert(pDef->uIdxIDThis);
}

// For a historical battle, the attacker and an hGrxObj of "obj_a", the key is
// "LTEXT_BATALLA_HISTORICA_OBJETIVOS_ATACANTE_OBJ_A". Without hGrxObj it ends after "ATACANTE_";
// an unknown province gives an empty handle.
StrHandle svcDefProvincias::BuildObjectivesKey(uint32_t uIdxProvincia, bool bAtacante, bool bHistorica) const
{
    const sDefProvincia* pDef = GetDef(uIdxProvincia);
    if (pDef == nullptr)
        return StrHandle();
    std::string key = bHistorica ? "LTEXT_BATALLA_HISTORICA_OBJETIVOS_" : "LTEXT_OBJETIVOS_";
    key += bAtacante ? "ATACANTE_" : "DEFENSOR_";
    if (pDef->hGrxObj)
        key += pDef->hGrxObj.Text();
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which a signed char above 127 would become.
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return StrHandle(std::string_view(key));
}

#include "platform/Safeguards.h"
