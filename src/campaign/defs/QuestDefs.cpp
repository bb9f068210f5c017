// Quest definitions: the chunk layout.
#include "campaign/defs/QuestDefs.h"

namespace
{
/// The four amounts a quest's cost and benefits give, in chunk order: food, money, raw materials, population.
constexpr uint32_t kQuestAmounts[4] = {sRiquezas::KIND_COMIDA, sRiquezas::KIND_DINERO,
                                       sRiquezas::KIND_MATPRIMAS, sRiquezas::KIND_POBLACION};

// Goes through kQuestAmounts, so that table fixes the chunk order for reading and writing alike. A
// failed read returns at once and leaves the amounts already set in out; kinds outside the table
// are not touched.
bool ReadQuestAmounts(CDefReader& reader, sRiquezas& out)
{
    for (const uint32_t uKind : kQuestAmounts)
    {
        // Read as signed, so a negative amount in the chunk stays negative.
        int32_t iAmount = 0;
        if (!reader.ReadI32(iAmount))
            return false;
        out.Set(uKind, iAmount);
    }
    return true;
}

void WriteQuestAmounts(CDefWriter& writer, const sRiquezas& amounts)
{
    for (const uint32_t uKind : kQuestAmounts)
        writer.WriteI32(amounts.Get(uKind));
}
} // namespace

// Reads strictly in chunk order, which is not the order of the members: the route counts come
// before the country although the struct declares them last. The chain stops at the first read
// that fails, leaving the record partly filled.
bool sDefQuest::Read(CDefReader& reader)
{
    TObjetivosQuest& obj = objetivos;
    uint32_t uCount = 0;
    if (!(reader.ReadU32(uIdxIDThis) && reader.ReadText(hName) && reader.ReadText(hDesc) &&
          reader.ReadText(hRecompensa) && reader.ReadU32(uDisponibilidad) && reader.ReadU32(uPorcSegunda) &&
          reader.ReadU32(uPorcTercera) && reader.ReadU32(condicion.uIdxTecnologia) &&
          reader.ReadU32(condicion.uTurnosActivacion) && reader.ReadU32(coste.uTropas) &&
          reader.ReadU32(coste.uBarcos) && ReadQuestAmounts(reader, coste.recursos) &&
          ReadQuestAmounts(reader, beneficios) && reader.ReadU32(obj.uNumRutasTerrestres) &&
          reader.ReadU32(obj.uNumRutasMaritimas) && reader.ReadU32(obj.uIdxPais) &&
          reader.ReadU32(obj.uIdxCapital1) && reader.ReadU32(obj.uIdxCapital2) &&
          reader.ReadU32(obj.uIdxCapital3) && reader.ReadU32(obj.uIdxPuerto1) &&
          reader.ReadU32(obj.uIdxPuerto2) && reader.ReadU32(obj.uIdxPuerto3) && reader.ReadCount(uCount, 4)))
        return false;
    obj.vConstrucciones.reserve(uCount);
    // The loop appends and never clears, so the record must come in with an empty list. Repeated
    // indexes are kept.
    for (uint32_t i = 0; i < uCount; ++i)
    {
        uint32_t uIdx = 0;
        if (!reader.ReadU32(uIdx))
            return false;
        obj.vConstrucciones.push_back(uIdx);
    }
    return true;
}

// Must put out the same sequence as Read; a field moved in one has to move in the other.
void sDefQuest::Write(CDefWriter& writer) const
{
    writer.WriteU32(uIdxIDThis);
    writer.WriteText(hName);
    writer.WriteText(hDesc);
    writer.WriteText(hRecompensa);
    for (const uint32_t value : {uDisponibilidad, uPorcSegunda, uPorcTercera, condicion.uIdxTecnologia,
                                 condicion.uTurnosActivacion, coste.uTropas, coste.uBarcos})
        writer.WriteU32(value);
    WriteQuestAmounts(writer, coste.recursos);
    WriteQuestAmounts(writer, beneficios);
    const TObjetivosQuest& obj = objetivos;
    // These ten values end the fixed part: with the seven above and the eight amounts they make
    // the 25 numbers of kMinBytes. The list's size goes last, so an empty list still writes its
    // count of 0.
    for (const uint32_t value :
         {obj.uNumRutasTerrestres, obj.uNumRutasMaritimas, obj.uIdxPais, obj.uIdxCapital1, obj.uIdxCapital2,
          obj.uIdxCapital3, obj.uIdxPuerto1, obj.uIdxPuerto2, obj.uIdxPuerto3,
          static_cast<uint32_t>(obj.vConstrucciones.size())})
        writer.WriteU32(value);
    for (const uint32_t uIdx : obj.vConstrucciones)
        writer.WriteU32(uIdx);
}

#include "platform/Safeguards.h"
