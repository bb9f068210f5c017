// svcGestorComercial: the campaign's trade service. Routes are the edges of the capital and port graphs,
// classified for one player whenever they are asked for; at the start of a campaign turn the service computes
// every player's international trade income, the shares paid to the owners of routes' ends and the friendship
// of active routes. It also keeps the merchant fleets, opens sea-route destinations and draws the route network.
// Everything it reads of the campaign goes through an IMundoComercio. Its operations are virtual so that tests
// of other services can answer in its place.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/state/ObservadorTurnos.h"
#include "campaign/world/comercio/TiposComercio.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CAplicadorReglas;
class CEvaluadorReglas;
class CFlotaComercial;
class CMundoComercioServicios;
class CProc;
class CProcTree;
class CEstadoJuego;
class ICampaignEngine;
class StrHandle;
class IMundoComercio;
class svcDefBarcos;
class svcDefCapitales;
class svcDefPuertos;
class svcGestorJugadores;
class svcGestorRelaciones;
class svcIdxDefsConverter;
class svcMapaGestion;
class svcPosicionesMapa;

class svcGestorComercial : public IObservadorTurnos
{
public:
    /// A table of amounts by player.
    using TTablaRiquezas = std::map<uint32_t, sRiquezas>;
    /// Friendship by player, then by partner player.
    using TTablaAmistad = std::map<uint32_t, std::map<uint32_t, float>>;
    using TTablaInfoRutas = std::map<std::pair<uint32_t, uint32_t>, TInfoRutaComercial>;

    /// What the fleets and the drawing use besides the world; any may be null, and what needs it does nothing.
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        svcMapaGestion* pMapa = nullptr;
        svcGestorJugadores* pJugadores = nullptr;
        svcGestorRelaciones* pRelaciones = nullptr;
        CAplicadorReglas* pAplicador = nullptr;
        const CEvaluadorReglas* pReglas = nullptr;
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefCapitales* pDefCapitales = nullptr;
        const svcDefPuertos* pDefPuertos = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        ICampaignEngine* pEngine = nullptr;
    };

    svcGestorComercial();
    ~svcGestorComercial() override;
    svcGestorComercial(const svcGestorComercial&) = delete;
    svcGestorComercial& operator=(const svcGestorComercial&) = delete;

    /// Finds the services from the tree and answers the world from them.
    void Enlazar(CProcTree* pTree);
    /// Tests give their own world and services; the world must outlive the service.
    void SetMundo(const IMundoComercio* pMundo) { m_pMundo = pMundo; }
    void SetServicios(const SServicios& servicios) { m_Servicios = servicios; }
    const IMundoComercio* GetMundo() const { return m_pMundo; }

    // Life cycle and turn hooks.

    bool Init(CProc* pParentRunNode);
    bool Release();
    bool IsInicializado() const { return m_bInicializado; }
    /// Computes the trade and repaints the local human's routes as it sees them.
    void OnInicioTurno() override;
    /// The figures of the turn are dropped; the next query computes them again.
    void OnFinTurno() override;

    // Trade income.

    /// Fills the four tables from scratch.
    void CalcularComercio(TTablaRiquezas& total, TTablaRiquezas& terrestre, TTablaRiquezas& maritimo,
                          TTablaAmistad& amistad) const;
    sRiquezas GetComercioInterior(uint32_t uIDJugador, uint32_t uIDPais) const;
    sRiquezas GetComercioInternacional(uint32_t uIDJugador) const;
    sRiquezas GetComercioInternacionalTerrestre(uint32_t uIDJugador) const;
    sRiquezas GetComercioInternacionalMaritimo(uint32_t uIDJugador) const;
    void GetDatosAmistad(uint32_t uIDJugador, std::map<uint32_t, float>& out) const;
    bool IsComercioCalculado() const { return m_bComercioCalculado; }

    // Route values and splits; level 0 computes the level.

    virtual int32_t GetValorRutaTerrestre(uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB, uint32_t uNivel) const;
    virtual int32_t GetValorRutaMaritima(uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB, uint32_t uNivel) const;
    TRepartoRuta RepartoRutaTerrestre(uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB, uint32_t uEstado,
                                      uint32_t uNivel) const;
    TRepartoRuta RepartoRutaMaritima(uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB, uint32_t uEstado,
                                     uint32_t uNivel) const;

    // Route lists and counts.

    void GetRutasTerrestres(uint32_t uIDJugador, std::vector<TRutaComercial>& out, uint32_t uMascara) const;
    void GetRutasMaritimas(uint32_t uIDJugador, std::vector<TRutaComercial>& out, uint32_t uMascara) const;
    uint32_t GetNumRutasTerrestres(uint32_t uIDJugador, uint32_t uMascara) const;
    uint32_t GetNumRutasMaritimas(uint32_t uIDJugador, uint32_t uMascara) const;
    uint32_t GetNumRutas(uint32_t uIDJugador, uint32_t uMascara) const;
    bool TieneRutaTerrestreEn(uint32_t uIDJugador, uint32_t uIdxCapital, uint32_t uMascara) const;
    bool TieneRutaMaritimaEn(uint32_t uIDJugador, uint32_t uIdxPuerto, uint32_t uMascara) const;
    void GetInfoRutasTerrestres(uint32_t uIDJugador, TTablaInfoRutas& out) const;
    void GetInfoRutasMaritimas(uint32_t uIDJugador, TTablaInfoRutas& out) const;

    // Sums for the AI.

    virtual int32_t GetValorRutasCapital(uint32_t uIDJugador, uint32_t uIdxCapital, uint32_t uIdxDefConstruccion) const;
    int32_t GetValorRutasPuerto(uint32_t uIDJugador, uint32_t uIdxPuerto, uint32_t uNivelFlota) const;
    virtual int32_t GetValorRutasPuertoFlota(uint32_t uIDJugador, uint32_t uIdxPuerto, uint32_t uIDBarco) const;
    virtual int32_t GetValorRutasPuertoBarco(uint32_t uIDJugador, uint32_t uIdxPuerto, uint32_t uIdxDefBarco) const;

    // The route network.

    /// Every node of the graph's component holding the start nodes, each unlinked.
    void ExplorarRed(uint32_t uIDJugador, uint32_t uTipo, std::map<uint32_t, bool>& red) const;
    void GetPuertosJugador(uint32_t uIDJugador, std::vector<uint32_t>& out) const;
    /// The known-province sets are by player, each ascending.
    using TConocidas = std::map<uint32_t, std::vector<uint32_t>>;
    void ClasificarRutasTerrestres(uint32_t uIDJugador, const TConocidas& conocidas,
                                   std::vector<TRutaComercial>& out, uint32_t uMascara) const;
    void ClasificarRutasMaritimas(uint32_t uIDJugador, const TConocidas& conocidas,
                                  std::vector<TRutaComercial>& out, uint32_t uMascara) const;
    void GetCapitalesAlcanzables(uint32_t uIDJugador, std::vector<uint32_t>& out) const;
    bool EsCapitalAlcanzable(uint32_t uIDJugador, uint32_t uIdxCapital) const;
    void GetCapitalesAjenasAlcanzables(uint32_t uIDJugador, std::vector<uint32_t>& out) const;
    void GetPuertosAlcanzables(uint32_t uIDJugador, uint32_t uIdxPuerto, std::vector<uint32_t>& out) const;
    void GetDestinosPosibles(uint32_t uIDJugador, uint32_t uIdxDefBarco, uint32_t uIdxPuerto,
                             std::vector<uint32_t>& out) const;
    virtual void GetDestinosFlota(uint32_t uIDJugador, uint32_t uIDBarco, std::vector<uint32_t>& out) const;
    /// Appends the capitals the player's land trade reaches, leaving out those whose province it holds.
    void GetDestinosTerrestres(uint32_t uIDJugador, std::vector<uint32_t>& out) const
    {
        GetCapitalesAjenasAlcanzables(uIDJugador, out);
    }
    /// Appends the ports to which a ship of the definition could open a sea route from the port.
    void GetRutasMaritimasConstruibles(uint32_t uIDJugador, uint32_t uIdxDefBarco, uint32_t uIdxPuerto,
                                       std::vector<uint32_t>& out) const
    {
        GetDestinosPosibles(uIDJugador, uIdxDefBarco, uIdxPuerto, out);
    }
    /// The sea route's value for the player once a ship opens it: at its level, and at least at the first.
    int32_t GetValorRutaMaritimaConstruible(uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB) const;
    virtual bool EsDestinoFlota(uint32_t uIDJugador, uint32_t uIDBarco, uint32_t uIdxPuerto) const;

    // Merchant fleets and sea-route destinations.

    CFlotaComercial* CrearFlotaComercial(uint32_t uIDBarco, bool bOculta);
    void ReconstruirFlotasComerciales();
    void EliminarFlotaComercial(uint32_t uIDBarco);
    void EstablecerRutaMaritima(uint32_t uIDJugador, uint32_t uIDBarco, uint32_t uIdxPuerto);
    void GetFlotasComercialesJugador(uint32_t uIDJugador, std::vector<uint32_t>& out) const;
    bool IsPuertoBloqueado(uint32_t uIDJugador, uint32_t uIdxPuerto) const;
    void QuitarDestino(uint32_t uIDJugador, uint32_t uIdxPuerto);
    /// The index of the port definition of that identifier; 0 when none. Orders name ports so.
    uint32_t GetIdxPuerto(const char* pszID) const;
    /// 0 to 3 by the merchant ship's type: 4, 5, 6 give 0, 1, 2; any other 3.
    static uint32_t NivelFlotaDeTipo(int32_t tipo);

    // The route drawing.

    void CrearGraficoRutas();
    void ConstruirTramos(uint32_t uTipo);
    /// Repaints the player's routes as the observer (0: the player) sees them.
    virtual void ActualizarGraficoRutas(uint32_t uIDJugador, uint32_t uIDObservador);
    void MostrarRutas(uint32_t uIDJugador, uint32_t uIDObservador);
    void OcultarRutas();
    void LiberarGraficoRutas();
    uint32_t GetEstadoGrafico(const TRutaComercial& ruta) const;
    uint32_t GetGraficoRutas() const { return m_GraficoRutas; }
    const std::vector<uint32_t>& GetTramosRutas() const { return m_TramosRutas; }

    // As the players' economy, the rules, the AI and the buildings ask; each answers from the above.

    virtual bool IsCapitalAlcanzable(uint32_t uIDJugador, uint32_t uIdxCapital) const
    {
        return EsCapitalAlcanzable(uIDJugador, uIdxCapital);
    }
    virtual sRiquezas GetIngresoComercioInterior(uint32_t uIDJugador, uint32_t uIDPais) const
    {
        return GetComercioInterior(uIDJugador, uIDPais);
    }
    virtual sRiquezas GetIngresoRutas(uint32_t uIDJugador) const { return GetComercioInternacional(uIDJugador); }
    virtual sRiquezas GetIngresoRutasTerrestres(uint32_t uIDJugador) const
    {
        return GetComercioInternacionalTerrestre(uIDJugador);
    }
    virtual sRiquezas GetIngresoRutasMaritimas(uint32_t uIDJugador) const
    {
        return GetComercioInternacionalMaritimo(uIDJugador);
    }
    virtual void GetAmistadComercial(uint32_t uIDJugador, std::map<uint32_t, float>& amistad) const
    {
        GetDatosAmistad(uIDJugador, amistad);
    }
    /// The player's land or sea routes keyed by their two ends, each route under both orders, with its status.
    virtual void GetRutasTerrestres(uint32_t uIDJugador, std::map<std::pair<uint32_t, uint32_t>, uint32_t>& out) const;
    virtual void GetRutasMaritimas(uint32_t uIDJugador, std::map<std::pair<uint32_t, uint32_t>, uint32_t>& out) const;
    /// The merchant ship sails to the port and opens or improves the sea route there.
    virtual bool GenerarRutaMaritima(uint32_t uIDJugador, uint32_t uIDBarco, uint32_t uIdxPuerto);
    /// The trade fleet of a new merchant ship, shown as the map's mode says; null when it could not be made.
    virtual CFlotaComercial* CrearFlotaComercial(uint32_t uIDBarco) { return CrearFlotaComercial(uIDBarco, false); }
    virtual CFlotaComercial* GetFlotaComercial(uint32_t uIDBarco) const;
    /// A trade port's indicator: the port is blocked for the player.
    virtual bool GetIndicadorPuerto(uint32_t uIDJugador, uint32_t uIdxPuerto) const
    {
        return IsPuertoBloqueado(uIDJugador, uIdxPuerto);
    }

    /// The building (definition index, or its kind's ID) opens land routes; sea routes. An index the
    /// definitions do not know is neither.
    virtual bool EsEdificioComercialTerrestre(uint32_t uIdxEdificio) const;
    virtual bool EsEdificioComercialMaritimo(uint32_t uIdxEdificio) const;
    static bool EsEdificioComercialTerrestre(const StrHandle& hTipo);
    static bool EsEdificioComercialMaritimo(const StrHandle& hTipo);

private:
    /// The player's entry of a table; all zero when none.
    static sRiquezas Entrada(const TTablaRiquezas& tabla, uint32_t uIDJugador);
    void AsegurarCalculo() const;
    void VaciarTablas() const;
    int32_t ValorRuta(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB, uint32_t uNivel) const;
    TRepartoRuta Reparto(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIdxA, uint32_t uIdxB, uint32_t uEstado,
                         uint32_t uNivel) const;
    /// The country and its owner at a route's end.
    uint32_t PaisExtremo(uint32_t uTipo, uint32_t uIdx) const;
    void Rutas(uint32_t uTipo, uint32_t uIDJugador, std::vector<TRutaComercial>& out, uint32_t uMascara) const;
    void InfoRutas(uint32_t uTipo, uint32_t uIDJugador, TTablaInfoRutas& out) const;
    int32_t SumaRutas(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIdx, uint32_t uNivel) const;
    void Conocidas(uint32_t uIDJugador, TConocidas& out) const;
    void RepintarTramos(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIDObservador);
    void SetTramosSeleccionables(bool bSeleccionables);
    CFlotaComercial* NuevaFlota(uint32_t uIDBarco);

    uint32_t m_uIDUltimaProvincia = 0;
    uint32_t m_uIDUltimoJugador = 0;
    const IMundoComercio* m_pMundo = nullptr;
    std::unique_ptr<CMundoComercioServicios> m_pMundoServicios;
    SServicios m_Servicios;
    bool m_bInicializado = false;
    CProc* m_pParentRunNode = nullptr;
    std::map<uint32_t, CFlotaComercial*> m_FlotasComerciales;
    mutable bool m_bComercioCalculado = false;
    mutable std::map<uint32_t, sRiquezas> m_ProduccionPaises;
    mutable TTablaRiquezas m_DatosComercioInternacional;
    mutable TTablaRiquezas m_DatosComercioInternacionalTerrestre;
    mutable TTablaRiquezas m_DatosComercioInternacionalMaritimo;
    mutable TTablaAmistad m_DatosAmistad;
    uint32_t m_GraficoRutas = 0;
    std::vector<uint32_t> m_TramosRutas;
};
