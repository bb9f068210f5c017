// The order in which the contents panel lists units: type by type in a fixed table for each content kind
// (garrison 2, port 3, army 4, fleet 5), units of one type in the order they came.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

/// The units of a content kind in listing order. A unit whose type is in no table follows the listed ones in
/// the order it came, but an officer inside an army never shows (its army's button stands for it).
std::vector<uint32_t> OrdenarContenido(const std::vector<uint32_t>& efectivos, uint32_t uTipoContenido,
                                       const std::function<uint32_t(uint32_t)>& tipoDe);
