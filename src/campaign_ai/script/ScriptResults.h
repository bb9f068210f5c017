// The campaign AI natives' results: pushed on the running host, with the number of results returned (0 when
// no host runs).
#pragma once

#include "core/script/SVariant.h"

#include <cstdint>
#include <map>
#include <vector>

class CKeyedPoolList;
struct sRiquezas;

int Devolver(const VariantList& valores);
int DevolverUInt(uint32_t uValor);
int DevolverInt(int32_t iValor);
int DevolverFloat(float fValor);
int DevolverBool(bool bValor);
/// Null or empty text returns nothing.
int DevolverTexto(const char* szTexto);
int DevolverLista(const CKeyedPoolList& ids);
int DevolverRecursos(const sRiquezas& recursos);

/// A table of the IDs in their order.
void AnadirLista(VariantList& out, const std::vector<uint32_t>& ids);
void AnadirLista(VariantList& out, const CKeyedPoolList& ids);
/// A table of the map's keys in key order.
template <class V> int DevolverClaves(const std::map<uint32_t, V>& mapa)
{
    std::vector<uint32_t> claves;
    claves.reserve(mapa.size());
    for (const auto& entrada : mapa)
        claves.push_back(entrada.first);
    VariantList valores;
    AnadirLista(valores, claves);
    return Devolver(valores);
}
