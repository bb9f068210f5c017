// The random spread of a side's losses over its units: each group (army or fleet) gets a share by its
// weight, each unit a share inside its group by a weight with a random part; every point of loss picks a
// unit by a uniform draw over the cumulative shares, and the shares are drawn anew when a unit is lost.
#pragma once

#include "campaign/state/records/IdSet.h"

#include <cstdint>
#include <map>
#include <vector>

struct TUnidadBajas
{
    uint32_t uID = 0;
    uint32_t uCapacidad = 0; ///< soldiers, or hull points: the losses that destroy it
    float fPesoFijo = 0.0f;  ///< the weight without its 1 + 2 x RandomFloat part
};

struct TGrupoBajas
{
    uint32_t uID = 0; ///< 0: the garrison, never listed as destroyed
    float fPeso = 0.0f;
    std::vector<TUnidadBajas> unidades; ///< in the order of their identifiers
};

struct TResultadoBajas
{
    std::map<uint32_t, uint32_t> mapDanados; ///< surviving units and their losses
    CIdSet setDestruidos;
    CIdSet setAgrupDestruidas;
};

class CRepartoBajas
{
public:
    /// Groups are taken in the order of their identifiers. Groups without units are destroyed at once.
    CRepartoBajas(std::vector<TGrupoBajas> grupos, TResultadoBajas& resultado);

    bool HayUnidades() const { return !m_Entradas.empty(); }
    /// The unit a draw in [0, 1] falls on: the last whose start does not exceed it, else the first.
    uint32_t Elegir(float x) const;
    uint32_t GetPerdidas(uint32_t uEntrada) const;
    uint32_t GetCapacidad(uint32_t uEntrada) const;
    /// Adds losses to the unit; at its capacity it is destroyed and the shares are drawn anew.
    void Perder(uint32_t uEntrada, uint32_t uPerdidas);
    /// Writes the surviving units' losses into the result.
    void Terminar();

private:
    struct TEntrada
    {
        uint32_t uGrupo = 0;  ///< index into m_Grupos
        uint32_t uUnidad = 0; ///< index into the group's units
    };
    void Reconstruir();
    uint32_t& Perdidas(const TEntrada& e) { return m_Perdidas[e.uGrupo][e.uUnidad]; }
    const TUnidadBajas& Unidad(const TEntrada& e) const { return m_Grupos[e.uGrupo].unidades[e.uUnidad]; }

    std::vector<TGrupoBajas> m_Grupos;
    std::vector<uint32_t> m_Vivas;                 ///< living units per group
    std::vector<std::vector<uint32_t>> m_Perdidas; ///< losses per unit of each group, kept across rebuilds
    std::vector<TEntrada> m_Entradas;
    std::vector<float> m_Inicios; ///< the entries' starts, searched by the draws
    std::vector<float> m_Pesos;   ///< scratch of one group's weights
    TResultadoBajas& m_Resultado;
};

/// Land: L soldiers lost, one draw each, while a battalion is left.
void RepartirBajasTerrestres(std::vector<TGrupoBajas> grupos, uint32_t uPerdidas, TResultadoBajas& resultado);
/// Sea: H hull points lost in hits of ceil((0.2 + 0.6 RandomFloat) x hit hull) each, a hit capped by the
/// ship's remaining hull and by H.
void RepartirDanosNavales(std::vector<TGrupoBajas> grupos, uint32_t uDanos, float fCascoImpacto,
                          TResultadoBajas& resultado);
