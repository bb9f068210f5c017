// Feeds arbitrary bytes to the campaign definitions file reader, as the game reads the file named by
// "SVC_DEFS", then asks the services what a campaign would ask.
#include "campaign/defs/CampaignDefs.h"
#include "core/files/ByteStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StrHandleTableInit();
    {
        CCampaignDefs defs;
        auto* pStream = new CByteStream(data, size);
        SDefsLoadFailure failure;
        defs.LoadFromStream(pStream, &failure);
        pStream->Release();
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
        defs.Clear();
        defs.Clear();
    }
    StrHandleTableShutdown();
    return 0;
}
