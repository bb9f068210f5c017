// The list of provinces a battle can be fought in, one line per province with its owner, as the scenario
// selection and the network configuration pages show it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CUIC_ListBoxText;
class svcDefPaises;
class svcDefProvincias;
struct sDefProvincia;

/// One line: its key in the list, the owner country and the province.
struct sPaisProv
{
    int32_t m_iClave = 0;
    uint32_t m_Pais = 0;
    uint32_t m_Prov = 0;
};

/// Empties the list and the keys, then adds every country's initial provinces of the location, country by
/// country in definition order: "province - owner", a neutral owner named by "LTEXT_UI_PAISNEUTRAL". With a
/// filter, only the provinces it admits.
void ConstruirListaProvincias(const svcDefPaises& paises, const svcDefProvincias& provincias,
                              uint32_t uUbicacion, CUIC_ListBoxText& lista, std::vector<sPaisProv>& claves,
                              const std::function<bool(const sDefProvincia&)>& admite = {});

/// The line of the list's selection; all zero when none is selected.
sPaisProv LineaSeleccionada(const CUIC_ListBoxText& lista, const std::vector<sPaisProv>& claves);
