// Technology and technology-level definitions: chunk layouts and lookups.
#include "campaign/defs/TecnologiaDefs.h"

// The position is the bit number: the first name belongs to bit 0 and MEJORA_SABOTAJE to bit 28,
// mask 0x10000000. Inserting or reordering names would shift the meaning of the later bits.
const char* const sDefTecnologia::kNombresFlagsMejora[kFlagsMejora] = {
    "MEJORA_CREAR_MANDO",
    "MEJORA_CREAR_BATALLON",
    "MEJORA_CREAR_BARCO_MILITAR",
    "MEJORA_HABILITAR_TACTICA_MILITAR",
    "MEJORA_CALIDAD_BATALLONES",
    "MEJORA_CALIDAD_BARCOS_MILITARES",
    "MEJORA_EXPERIENCIA_BATALLONES",
    "MEJORA_EXPERIENCIA_BARCOS_MILITARES",
    "MEJORA_PERMITE_CAPTURAR_PRISIONEROS",
    "MEJORA_PERMITE_CAPTURAR_ARTILLERIA",
    "MEJORA_PERMITE_CURAR_BATALLONES",
    "MEJORA_PRODUCCION_RIQUEZAS",
    "MEJORA_VISIBILIDAD_MARITIMA",
    "MEJORA_CREAR_BARCO_COMERCIAL",
    "MEJORA_INFLUENCIA_GEOGRAFICA",
    "MEJORA_INFLUENCIA_MILITAR",
    "MEJORA_INFLUENCIA_EXPANSION",
    "MEJORA_INFLUENCIA_DIPLOMATICA",
    "MEJORA_ASIMILACION_PACIFICA",
    "MEJORA_ASIMILACION_MILITAR",
    "MEJORA_PRODUCCION_DINERO",
    "MEJORA_PRODUCCION_COMIDA",
    "MEJORA_PRODUCCION_MATPRIMAS",
    "MEJORA_POBLACION",
    "MEJORA_CIENCIA",
    "MEJORA_HABILITA_INTERCAMBIO_RIQUEZAS",
    "MEJORA_CAMBIO_GOBIERNO",
    "MEJORA_HABILITA_ASIMILACION_PACIFICA",
    "MEJORA_SABOTAJE",
};

// Of the cost only science is in the chunk, read as signed; the other amounts keep their defaults.
// Science and the eleven unsigned values make the twelve numbers of kMinBytes.
bool sDefTecnologia::Read(CDefReader& reader)
{
    return reader.ReadU32(uIdxIDThis) && reader.ReadText(hName) && reader.ReadText(hDesc) &&
           reader.ReadI32(coste.iCiencia) && reader.ReadU32(uIDConstruccionPermitida) &&
           reader.ReadU32(uIDMejoraActivada) && reader.ReadU32(uIDQuestActivado) && reader.ReadU32(uTurnos) &&
           reader.ReadU32(uMaxCienciaInvertible) && reader.ReadU32(uParam1) && reader.ReadU32(uParam2) &&
           reader.ReadU32(uParam3) && reader.ReadU32(uParam4) && reader.ReadU32(rama) &&
           reader.ReadU32(uFlagsMejora);
}

// Follows the order of Read, where the turns and the science limit come before the four
// parameters, unlike in the struct.
void sDefTecnologia::Write(CDefWriter& writer) const
{
    writer.WriteU32(uIdxIDThis);
    writer.WriteText(hName);
    writer.WriteText(hDesc);
    writer.WriteI32(coste.iCiencia);
    for (const uint32_t value :
         {uIDConstruccionPermitida, uIDMejoraActivada, uIDQuestActivado, uTurnos, uMaxCienciaInvertible,
          uParam1, uParam2, uParam3, uParam4, rama, uFlagsMejora})
        writer.WriteU32(value);
}

// The chunk carries no index, so uIdxIDThis is not set here and the name is what identifies a
// level.
bool sDefNivelTecnologia::Read(CDefReader& reader)
{
    return reader.ReadText(hName) && reader.ReadText(hCaption) && reader.ReadText(hDesc) &&
           reader.ReadText(hWelcome) && reader.ReadText(hReward) && reader.ReadU32(uIdxEdificio);
}

void sDefNivelTecnologia::Write(CDefWriter& writer) const
{
    // Goes through pointers so that the handles are not copied into the list.
    for (const StrHandle* pText : {&hName, &hCaption, &hDesc, &hWelcome, &hReward})
        writer.WriteText(*pText);
    writer.WriteU32(uIdxEdificio);
}

// The 0 for an unknown index looks the same as a technology that permits no building.
uint32_t svcDefTecnologias::GetConstruccionPermitida(uint32_t uIdx) const
{
    const sDefTecnologia* pDef = GetDef(uIdx);
    return pDef != nullptr ? pDef->uIDConstruccionPermitida : 0;
}

// Branch 0 is also a real branch, so a caller that must tell it from an unknown index has to check
// GetDef itself.
uint32_t svcDefTecnologias::GetRama(uint32_t uIdx) const
{
    const sDefTecnologia* pDef = GetDef(uIdx);
    return pDef != nullptr ? pDef->rama : 0;
}

// An unknown index gives an empty mask, so each flag test on it fails.
uint32_t svcDefTecnologias::GetFlagsMejora(uint32_t uIdx) const
{
    const sDefTecnologia* pDef = GetDef(uIdx);
    return pDef != nullptr ? pDef->uFlagsMejora : 0;
}

uint32_t svcDefTecnologias::FindTecnologiaPorConstruccion(uint32_t uIdxConstruccion) const
{
    // Building 0 means none; without this test the search would return the first technology that
    // permits no building.
    if (uIdxConstruccion == 0)
        return 0;
    for (const auto& pDef : GetDefs())
    {
        if (pDef->uIDConstruccionPermitida == uIdxConstruccion)
            return pDef->uIdxIDThis;
    }
    return 0;
}

const StrHandle& svcDefTecnologias::GetIDFromIdx(uint32_t uIdx) const
{
    // Static because the function returns a reference, which must outlive the call when there is
    // no converter.
    static const StrHandle s_None;
    return GetConverter() != nullptr ? GetConverter()->GetIDFromIdx(uIdx, DEFCTX_TECNOLOGIAS) : s_None;
}

// Overrides the lookup by index, since no level has an index read from its chunk.
const sDefNivelTecnologia* svcDefNivelesTecnologias::GetDef(uint32_t) const
{
    return nullptr;
}

// Compares the level's own name and does not use the converter. An empty handle is refused first,
// so it cannot match a level without a name.
const sDefNivelTecnologia* svcDefNivelesTecnologias::GetDefByID(const StrHandle& hName) const
{
    if (!hName)
        return nullptr;
    for (const auto& pDef : GetDefs())
    {
        if (pDef->hName == hName)
            return pDef.get();
    }
    return nullptr;
}

#include "platform/Safeguards.h"
