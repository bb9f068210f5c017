// svcImpactos: the battle's shots in flight. Each flies for the steps its distance takes and is then delivered:
// to the hit ship's controller as message 16, or into the water, with its effect and sound when shown.
#pragma once

#include "core/math/Vector.h"
#include "naval/combat/TiposCombate.h"

#include <cstdint>
#include <vector>

class svcGestorBarcos;
class svcMapaNaval;

struct TImpacto
{
    uint32_t m_uTickLlegada = 0;
    uint32_t m_uTickMedioCamino = 0;
    TVector3 m_v3PuntoImpacto{};
    TVector3 m_v3PuntoOrigen{};
    float m_fDanyo = 0.0f;
    int32_t m_TipoMunicion = MUNICION_NINGUNA;
    uint32_t m_uBarcoID = 0;
    uint32_t m_uIDBarcoImpactado = 0;
    bool m_bDispersado = false;
    bool m_bPintar = false;
};

class svcImpactos
{
public:
    /// The message that brings a hit to the ship's controller; its first parameter is the identifier of the
    /// impact, which GetImpacto resolves while the message is delivered.
    static constexpr uint32_t kMsgImpacto = 16;

    void SetServicios(svcGestorBarcos* pGestorBarcos, const svcMapaNaval* pMapa)
    {
        m_pGestorBarcos = pGestorBarcos;
        m_pMapa = pMapa;
    }

    /// Its ticks count from now.
    void Add(const TImpacto& impacto);
    /// Once per step: the half-way sounds, then every impact due delivered and removed, in firing order.
    void Update();
    /// The impact being delivered under that identifier; null for any other, and once its delivery returned.
    const TImpacto* GetImpacto(uint32_t uID) const;

    const std::vector<TImpacto>& GetImpactos() const { return m_vImpactos; }
    uint32_t GetTickActual() const { return m_uTickActual; }

private:
    void Entregar(const TImpacto& impacto);
    void Pintar(const TImpacto& impacto) const;

    std::vector<TImpacto> m_vImpactos;
    uint32_t m_uTickActual = 0;
    svcGestorBarcos* m_pGestorBarcos = nullptr;
    const svcMapaNaval* m_pMapa = nullptr;
    /// The impact whose message is out, and its identifier (0 when none).
    TImpacto m_Entregando{};
    uint32_t m_uIDEntregando = 0;
    uint32_t m_uUltimoID = 0;
};
