// Building and improvement definitions: chunk layouts, the chain walks, and the building locator.
#include "campaign/defs/ConstruccionDefs.h"

// Reads and writes building and improvement definitions, follows the links between buildings, and
// finds where a building stands in a province. A building names the one it requires and the one it
// upgrades to; the walks follow the required link, and the predecessor lookup also wants the
// upgrade link to point back. The locator is filled from its own chunk and uses the building
// service to fall back on required buildings when a building has no position of its own. Index 0
// means no building throughout, and the walks are limited by the number of buildings, so looped
// data cannot hang them.
bool sDefConstruccion::Read(CDefReader& reader)
{
    if (!reader.ReadU32(uIdxIDThis) || !reader.ReadText(hName) || !reader.ReadText(hDesc))
        return false;
    // The short description is derived from hDesc and is not in the file, so it must be made after
    // hDesc is read, and Write leaves it out.
    hDescShort = DefMakeDescShort(hDesc);
    return reader.ReadText(hDescTecnologia) && reader.ReadU32(uIdxUpgrade) && reader.ReadU32(uIdxRequerida) &&
           reader.ReadU32(uTurnos) && reader.ReadU32(rama) && reader.ReadU32(uFlagsAplicacion) &&
           reader.ReadU32(tipo) && reader.ReadCost(coste, DEF_COST_SCIENCE_FIRST) &&
           reader.ReadTextOrNone(hModeloMapGestion) && reader.ReadSet(setTropasHabilitadas) &&
           reader.ReadSet(setBarcosHabilitados);
}

void sDefConstruccion::Write(CDefWriter& writer) const
{
    writer.WriteU32(uIdxIDThis);
    writer.WriteText(hName);
    writer.WriteText(hDesc);
    writer.WriteText(hDescTecnologia);
    // Same order as the reads in Read; the two must change together or later fields would be read
    // from the wrong bytes.
    for (const uint32_t value : {uIdxUpgrade, uIdxRequerida, uTurnos, rama, uFlagsAplicacion, tipo})
        writer.WriteU32(value);
    writer.WriteCost(coste, DEF_COST_SCIENCE_FIRST);
    writer.WriteText(hModeloMapGestion);
    writer.WriteSet(setTropasHabilitadas);
    writer.WriteSet(setBarcosHabilitados);
}

bool sDefMejora::Read(CDefReader& reader)
{
    return reader.ReadU32(uIdxIDThis) && reader.ReadText(hName) && reader.ReadText(hDesc);
}

void sDefMejora::Write(CDefWriter& writer) const
{
    writer.WriteU32(uIdxIDThis);
    writer.WriteText(hName);
    writer.WriteText(hDesc);
}

uint32_t svcDefConstrucciones::GetIdxFromID(const StrHandle& hID) const
{
    const sDefConstruccion* pDef = GetDefByID(hID);
    return pDef != nullptr ? pDef->uIdxIDThis : 0;
}

const StrHandle& svcDefConstrucciones::GetIDFromIdx(uint32_t uIdx) const
{
    static const StrHandle s_None;
    return GetConverter() != nullptr ? GetConverter()->GetIDFromIdx(uIdx, DEFCTX_CONSTRUCCIONES) : s_None;
}

uint32_t svcDefConstrucciones::GetRama(uint32_t uIdx) const
{
    const sDefConstruccion* pDef = GetDef(uIdx);
    // An unknown index gives 0, which a caller cannot tell from a definition whose branch is 0.
    return pDef != nullptr ? pDef->rama : 0;
}

uint32_t svcDefConstrucciones::GetIdxRequerida(uint32_t uIdx) const
{
    const sDefConstruccion* pDef = uIdx != 0 ? GetDef(uIdx) : nullptr;
    return pDef != nullptr ? pDef->uIdxRequerida : 0;
}

uint32_t svcDefConstrucciones::GetTipo(uint32_t uIdx) const
{
    const sDefConstruccion* pDef = GetDef(uIdx);
    return pDef != nullptr ? pDef->tipo : 0;
}

uint32_t svcDefConstrucciones::GetIdxPredecesor(uint32_t uIdx) const
{
    const sDefConstruccion* pDef = GetDef(uIdx);
    // Buildings of the government kind never have a predecessor here, even when they require
    // another building.
    if (pDef == nullptr || pDef->uIdxRequerida == 0 || pDef->tipo == sDefConstruccion::kTipoGobierno)
        return 0;
    for (const auto& pOther : GetDefs())
    {
        // Requiring a building is not enough; that building must also upgrade to this one. If 5
        // requires 4 and 4 upgrades to 5, the answer is 4; if 4 upgrades to 6, it is 0. A building
        // that names itself is ruled out.
        if (pOther.get() != pDef && pOther->uIdxIDThis == pDef->uIdxRequerida && pOther->uIdxUpgrade == uIdx)
            return pDef->uIdxRequerida;
    }
    return 0;
}

const StrHandle& svcDefConstrucciones::GetModeloMapGestion(uint32_t uIdx) const
{
    static const StrHandle s_None;
    // One step per building at most: a cycle of predecessors ends with none.
    for (uint32_t uStep = 0; uIdx != 0 && uStep <= GetCount(); ++uStep)
    {
        const sDefConstruccion* pDef = GetDef(uIdx);
        if (pDef == nullptr)
            break;
        // The nearest model wins: a building without one takes its predecessor's, and so on down
        // the chain. The reference is to the definition's own handle, so it is good only while the
        // definitions stay loaded.
        if (pDef->hModeloMapGestion)
            return pDef->hModeloMapGestion;
        uIdx = GetIdxPredecesor(uIdx);
    }
    return s_None;
}

const sDefConstruccion* svcDefConstrucciones::GetCadenaRequeridas(uint32_t uIdx, CKeyedPoolList& set) const
{
    const sDefConstruccion* pDef = uIdx != 0 ? GetDef(uIdx) : nullptr;
    // One step per building at most: a cycle ends the walk where it stands.
    for (uint32_t uStep = 0; pDef != nullptr && pDef->uIdxRequerida != 0 && uStep < GetCount(); ++uStep)
    {
        // Inserted before it is looked up, so a required index that has no definition still ends
        // up in the set. With 7 requiring 5, 5 requiring 3 and 3 requiring nothing, the set gains
        // 5 and 3 and the result is definition 3. The starting building is not added unless a
        // cycle leads back to it.
        set.Insert(pDef->uIdxRequerida);
        const sDefConstruccion* pNext = GetDef(pDef->uIdxRequerida);
        if (pNext == nullptr)
            break;
        pDef = pNext;
    }
    // The last definition reached, which is the starting one when it requires nothing, and null
    // when the starting index is 0 or unknown.
    return pDef;
}

void svcDefConstrucciones::AddEdificiosDiplomaticos(CKeyedPoolList& set) const
{
    if (!set.IsActive())
        return;
    for (const char* pszID : {"MINISTERIO_ASUNTOS_EXTERIORES", "DPTO_INFORMACION"})
    {
        const uint32_t uIdx = GetIdxFromID(StrHandle(pszID));
        // An identifier that the loaded definitions lack resolves to 0 and is skipped, and an
        // index already in the set is not inserted twice.
        if (uIdx != 0 && !set.Contains(uIdx))
            set.Insert(uIdx);
    }
}

svcDefLocalizadorConstrucciones::svcDefLocalizadorConstrucciones(const svcIdxDefsConverter* pConverter,
                                                                 const svcDefConstrucciones* pConstrucciones)
    : m_pIdxDefsConverter(pConverter), m_pConstrucciones(pConstrucciones)
{
}

bool svcDefLocalizadorConstrucciones::LoadFromChunk(CDefReader& reader)
{
    // Set before anything is read, because Release does nothing while this is false and a failed
    // load relies on it to drop the entries read so far.
    m_bLoaded = true;
    uint32_t uCount = 0;
    bool bOk = reader.ReadCount(uCount, kEntryBytes);
    for (uint32_t i = 0; bOk && i < uCount; ++i)
    {
        sInfoLocalizacion info;
        bOk = reader.ReadU32(info.uIdxConstruccion) && reader.ReadU32(info.uIdxProvincia) &&
              reader.ReadF32(info.posicion.x) && reader.ReadF32(info.posicion.y) &&
              reader.ReadF32(info.posicion.z);
        if (bOk)
        {
            // emplace keeps the existing entry, so when a building and province pair is repeated
            // the first position is the one found later. The list below still receives every
            // entry.
            m_First.emplace(Key(info.uIdxConstruccion, info.uIdxProvincia), info.posicion);
            m_Localizaciones.push_back(info);
        }
    }
    if (!bOk)
        Release();
    return bOk;
}

void svcDefLocalizadorConstrucciones::Release()
{
    if (!m_bLoaded)
        return;
    m_Localizaciones.clear();
    // clear alone keeps the vector's capacity; this asks for the memory to be given back.
    m_Localizaciones.shrink_to_fit();
    m_First.clear();
    m_bLoaded = false;
}

TVector3 svcDefLocalizadorConstrucciones::FindPosicion(uint32_t uIdxConstruccion,
                                                       uint32_t uIdxProvincia) const
{
    const auto it = m_First.find(Key(uIdxConstruccion, uIdxProvincia));
    // A missing pair gives a default vector, which GetPosicion tells from a real position with
    // IsPosicion.
    return it != m_First.end() ? it->second : TVector3{};
}

TVector3 svcDefLocalizadorConstrucciones::GetPosicion(uint32_t uIdxConstruccion, uint32_t uIdxProvincia) const
{
    TVector3 pos = FindPosicion(uIdxConstruccion, uIdxProvincia);
    if (IsPosicion(pos) || m_pConstrucciones == nullptr)
        return pos;
    // The buildings it requires, nearest first; one step per building at most, so a cycle ends the walk.
    uint32_t uIdx = uIdxConstruccion;
    // If 7 requires 5 and 5 requires 3, and only 3 has a position in province 2, the pairs tried
    // are (7, 2), (5, 2) and (3, 2), and the last one is returned. The province stays the same
    // throughout.
    for (uint32_t uStep = 0; uStep < m_pConstrucciones->GetCount(); ++uStep)
    {
        const sDefConstruccion* pDef = m_pConstrucciones->GetDef(uIdx);
        if (pDef == nullptr || pDef->uIdxRequerida == 0)
            break;
        uIdx = pDef->uIdxRequerida;
        pos = FindPosicion(uIdx, uIdxProvincia);
        if (IsPosicion(pos))
            return pos;
    }
    // The kind is that of the building asked for, not of the last one the walk reached. Kinds 3
    // and 4 have one more fallback, the position of the m_hEmbarcadero building in the same
    // province.
    const uint32_t uTipo = m_pConstrucciones->GetTipo(uIdxConstruccion);
    if ((uTipo == 3 || uTipo == 4) && m_pIdxDefsConverter != nullptr)
        pos = FindPosicion(m_pIdxDefsConverter->GetIdxFromID(m_hEmbarcadero, DEFCTX_ALL), uIdxProvincia);
    // May still be the result of a failed lookup, so callers have to test it before using it as a
    // place.
    return pos;
}

#include "platform/Safeguards.h"
