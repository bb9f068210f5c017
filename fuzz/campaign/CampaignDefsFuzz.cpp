// Feeds arbitrary bytes to the campaign definitions file reader, as the game reads the file named by
// "SVC_DEFS", then asks the services what a campaign would ask, the chain walks and positions included.
#include "campaign/defs/CampaignDefs.h"
#include "core/files/ByteStream.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"

#include <cstddef>
#include <cstdint>

namespace
{
void AskEverything(const CCampaignDefs& defs)
{
    const svcDefPaises& paises = defs.GetDefPaises();
    for (uint32_t i = 0; i < paises.GetCount(); ++i)
    {
        const uint32_t uIdx = paises.GetAt(i)->uIdxIDThis;
        paises.GetCategoriaPais(uIdx);
        paises.GetPaisDeProvincia(uIdx);
        paises.GetDefByID(paises.GetIDFromIdx(uIdx));
    }
    for (uint32_t i = 0; i < defs.GetDefProvincias().GetCount(); ++i)
        defs.GetDefProvincias().GetDef(defs.GetDefProvincias().GetAt(i)->uIdxIDThis);
    const svcDefConstrucciones& edificios = defs.GetDefConstrucciones();
    for (uint32_t i = 0; i < edificios.GetCount(); ++i)
    {
        const uint32_t uIdx = edificios.GetAt(i)->uIdxIDThis;
        edificios.GetModeloMapGestion(uIdx);
        CKeyedPoolList chain(true);
        edificios.GetCadenaRequeridas(uIdx, chain);
        for (uint32_t uProvincia = 0; uProvincia < 4; ++uProvincia)
            defs.GetDefLocalizadorConstrucciones().GetPosicion(uIdx, uProvincia);
    }
    CKeyedPoolList set(true);
    for (uint32_t i = 0; i < defs.GetDefTropas().GetCount(); ++i)
    {
        const sDefTropa& def = *defs.GetDefTropas().GetAt(i);
        defs.GetDefTropas().GetIdxDefPaisPorTipo(def.tipo, def.uIdxPais);
        defs.GetDefTropas().GetClaveBotonInfo(def.uIdxIDThis);
        set.Insert(def.uIdxIDThis);
    }
    std::vector<uint32_t> sorted;
    defs.GetDefTropas().SortIdxsByTipo(set, sorted);
    for (uint32_t i = 0; i < defs.GetDefJugadores().GetCount(); ++i)
    {
        const uint32_t uIdx = defs.GetDefJugadores().GetAt(i)->uIdxIDThis;
        defs.GetDefJugadores().FindConstruccionInicialTipo5(uIdx);
        sRiquezas cost;
        defs.GetDefJugadores().GetCosteConstruccion(cost, uIdx, uIdx);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The players' reader reads the sample's debugging fleets file.
    static const uint32_t s_uMount = AddSearchPath(CORVESSA_SAMPLE_DATA);
    (void)s_uMount;
    StrHandleTableInit();
    {
        CCampaignDefs defs;
        auto* pStream = new CByteStream(data, size);
        SDefsLoadFailure failure;
        defs.LoadFromStream(pStream, &failure);
        pStream->Release();
        AskEverything(defs);
        defs.Clear();
        defs.Clear();
    }
    // The record of the last definition file read holds handles of this table.
    SBFileCacheClear();
    StrHandleTableShutdown();
    return 0;
}
