// CMundoComercioServicios: the trade service's view of the campaign, answered from the campaign's services.
#pragma once

#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/comercio/MundoComercio.h"

// Declares the adapter between the trade service's interface and the live campaign. It is built
// from the process tree, keeps plain pointers to the services found there, and answers each query
// from them when asked, so it holds no results that could go stale. The same set of pointers can
// be handed on to the trade service through one getter. Build it after the services are in the
// tree and drop it before they are destroyed.
class CEvaluadorReglas;
class CJugador;
class svcGestorAdyacencias;
class svcGestorQuests;

// The class owns none of the services: it has no destructor and keeps raw pointers. It is final,
// so the answers cannot be changed by deriving from it.
class CMundoComercioServicios final : public IMundoComercio
{
public:
    /// Finds every service in the tree; any missing one answers nothing.
    explicit CMundoComercioServicios(CProcTree* pTree);

    // Returns a copy of the pointer set. The adjacency and quest services are not part of it and
    // stay reachable only through the queries.
    svcGestorComercial::SServicios GetServiciosComercio() const { return m_Servicios; }

    void GetAdyacentes(uint32_t uIdx, std::vector<uint32_t>& out, uint32_t uTipo) const override;
    uint32_t GetPrimeraDefinicion(uint32_t uTipo) const override;
    void GetJugadores(std::vector<uint32_t>& out) const override;
    bool IsEliminado(uint32_t uIDJugador) const override;
    uint32_t GetCapitalInicial(uint32_t uIDJugador) const override;
    void GetPuertosPropios(uint32_t uIDJugador, std::vector<uint32_t>& out) const override;
    void GetProvinciasConocidas(uint32_t uIDJugador, std::vector<uint32_t>& out) const override;
    uint32_t GetProvinciaCapital(uint32_t uIdxCapital) const override;
    uint32_t GetProvinciaPuerto(uint32_t uIdxPuerto) const override;
    uint32_t GetProvinciaMarPuerto(uint32_t uIdxPuerto) const override;
    uint32_t GetPaisProvincia(uint32_t uIDProvincia) const override;
    uint32_t GetJugadorPais(uint32_t uIDPais) const override;
    uint32_t GetJugadorEdificioPuerto(uint32_t uIdxPuerto) const override;
    bool IsEnGuerra(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const override;
    bool HayEnemigos(uint32_t uIDProvincia, uint32_t uIDJugador) const override;
    bool TieneEdificioComercial(uint32_t uIDJugador, uint32_t uIDProvincia) const override;
    const TInfoDestinoRutaMaritima* GetDestino(uint32_t uIDJugador, uint32_t uIdxPuerto) const override;
    bool IsImperioBloqueado(uint32_t uIDJugador) const override;
    void GetPaises(std::vector<uint32_t>& out) const override;
    int32_t GetValorComercialPais(uint32_t uIDPais) const override;
    float GetModificadorCategoria(uint32_t uTipo, uint32_t uIdx) const override;
    uint32_t GetNivelRuta(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB) const override;
    float GetFactorNivelRuta(uint32_t uNivel) const override;
    float GetFactorComercioJugador(uint32_t uIDJugador) const override;
    float GetValorPuntosComerciales() const override;
    float GetPorcentajeRutaAjena(uint32_t uIDJugadorDueno) const override;
    float GetPorcentajeBloqueada(uint32_t uTipo, uint32_t uIDJugador) const override;
    float GetBonusRutaMaritima() const override;
    float GetBonusAmistadTurno(bool bDoble) const override;
    float GetBonusAmistadRuta(bool bMejora) const override;
    float GetFactorAmistadJugador(uint32_t uIDJugador) const override;
    bool EsPaisBonusAmistad(uint32_t uIDJugador, uint32_t uIDPais) const override;
    float GetFactorComercioInterior(uint32_t uIDJugador, uint32_t uIDPais) const override;
    uint32_t GetNivelConstruccion(uint32_t uIdxDefConstruccion) const override;
    int32_t GetTipoDefBarco(uint32_t uIdxDefBarco) const override;
    bool PuedeVerRutas(uint32_t uIDObservador, uint32_t uIDJugador) const override;
    StrHandle GetIDDefinicion(uint32_t uTipo, uint32_t uIdx) const override;

private:
    // Null when the player is unknown or the players service is missing.
    const CJugador* Jugador(uint32_t uIDJugador) const;

    // The services shared with the trade service, filled by the constructor.
    svcGestorComercial::SServicios m_Servicios;
    // This and the quest service are used only for queries in this class. Both stay null when the
    // constructor gets no tree.
    const svcGestorAdyacencias* m_pAdyacencias = nullptr;
    const svcGestorQuests* m_pQuests = nullptr;
};
