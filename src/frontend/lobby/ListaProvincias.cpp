// The battlefield province list.
#include "frontend/lobby/ListaProvincias.h"

#include "campaign/defs/MapDefs.h"
#include "core/text/TextTables.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <string>

namespace
{
// Builds the lines of the province list together with a vector of keys, and maps a selected line
// back to its country and province. The mapping goes by the key AddText returned, so both
// functions need the same list and the vector as the builder left it.
std::string LocalizadoProvincia(const StrHandle& hKey)
{
    const StrHandle hText = GetLocalizedText(hKey);
    return hText.Text() != nullptr ? hText.Text() : "";
}
} // namespace

void ConstruirListaProvincias(const svcDefPaises& paises, const svcDefProvincias& provincias,
                              uint32_t uUbicacion, CUIC_ListBoxText& lista, std::vector<sPaisProv>& claves,
                              const std::function<bool(const sDefProvincia&)>& admite)
{
    lista.RemoveAll();
    claves.clear();
    for (const auto& pPais : paises.GetDefs())
    {
        // Worked out once per country, since each of its lines ends with the same owner text.
        const std::string sDueno = paises.GetCategoriaPais(pPais->uIdxIDThis) == 1
                                       ? LocalizadoProvincia(StrHandle("LTEXT_UI_PAISNEUTRAL"))
                                       : LocalizadoProvincia(pPais->hName);
        for (const auto* pNode = pPais->setProvIniciales.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        {
            const sDefProvincia* pProv = provincias.GetDef(pNode->m_data);
            // An empty std::function is tested before the call, because calling it would throw.
            if (pProv == nullptr || pProv->ubicacion != uUbicacion || (admite && !admite(*pProv)))
                continue;
            const std::string sLinea = LocalizadoProvincia(pProv->hName) + " - " + sDueno;
            const int32_t iClave = lista.AddText(StrHandle(sLinea.c_str()), false);
            claves.push_back({iClave, pPais->uIdxIDThis, pProv->uIdxIDThis});
        }
    }
}

sPaisProv LineaSeleccionada(const CUIC_ListBoxText& lista, const std::vector<sPaisProv>& claves)
{
    // No selection, a null item and an unknown key all end in the zeroed result.
    const iListBoxObj* pLinea = lista.GetSelected() >= 0 ? lista.GetItem(lista.GetSelected()) : nullptr;
    if (pLinea != nullptr)
        for (const sPaisProv& clave : claves)
            if (clave.m_iClave == pLinea->iClave)
                return clave;
    return {};
}
