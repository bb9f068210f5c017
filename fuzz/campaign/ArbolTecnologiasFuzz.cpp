// Feeds arbitrary bytes to the technology tree reader, then walks every lookup over what loaded and
// writes it back.
#include "campaign/diplomacy/ArbolTecnologias.h"
#include "core/files/ByteStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Each input gets its own string table and tree. The load result is ignored, so a tree left half
// filled by bad input is walked as well: first by group, then by branch and node, feeding each
// node's own key back into the lookups. The two result vectors are reused from call to call
// without being cleared here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StrHandleTableInit();
    {
        CArbolTecnologias arbol;
        auto* pStream = new CByteStream(data, size);
        arbol.LoadFromStream(pStream);
        pStream->Release();
        std::vector<StrHandle> out;
        std::vector<CNodoArbol*> nodos;
        for (const StrHandle& hGrupo : arbol.GetGrupos())
        {
            arbol.GetRamasDeGrupo(hGrupo, out);
            arbol.GetRaices(hGrupo, out);
            arbol.GetClavesIndicadas(out, hGrupo);
            arbol.GetGruposDestino(hGrupo, out);
        }
        for (const auto& pRama : arbol.GetRamas())
        {
            arbol.GetGrupoDeRama(pRama->strNombre);
            for (const auto& pNodo : pRama->Nodos)
            {
                pNodo->GetClavesAnteriores(out);
                pNodo->GetClavesSiguientes(out);
                arbol.GetNodosDeClave(pNodo->strClave, nodos);
                arbol.GetNodo(pNodo->strClave, pRama->strGrupo);
                arbol.GetClavesAsociadas(pNodo->strClave, out);
                arbol.GetClavesRelacionadas(pRama->strGrupo, pNodo->strClave, out);
            }
        }
        CByteStream back;
        arbol.Write(&back);
    }
    // The inner block has ended, so the tree and the vector of handles are destroyed before the
    // table goes.
    StrHandleTableShutdown();
    return 0;
}
