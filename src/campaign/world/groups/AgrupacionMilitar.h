// CAgrupacionMilitar: an army or a fleet on the campaign map, a live object over its saved record. It keeps
// only its identifier, a few display flags and its figure; owner, name, members and place are read from and
// written to the record on every call. Made without services (as tests' stand-ins are) it answers "none".
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/world/map/FiguraMapa.h"
#include "core/math/Vector.h"
#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CEstadoJuego;
class CEvaluadorReglas;
class CIdSet;
class CKeyedPoolList;
class CRayPicker;
class ICampaignEngine;
class svcDefBarcos;
class svcDefPaises;
class svcDefTropas;
class svcGestorJugadores;
class svcGestorMilitar;
class svcIdxDefsConverter;
class svcMapaGestion;
class svcOpcionesJuego;
class svcPosicionesMapa;
struct SJugador;
struct sProvPosInfo;

class CAgrupacionMilitar : public CProc
{
public:
    /// The services its code asks: its own links and those of the army or fleet it is, and the engine from
    /// the plug-ins.
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        const svcDefPaises* pDefPaises = nullptr;
        svcGestorMilitar* pGestorMilitar = nullptr;
        svcMapaGestion* pMapa = nullptr;
        const svcGestorJugadores* pGestorJugadores = nullptr;
        svcPosicionesMapa* pPosiciones = nullptr;
        const CEvaluadorReglas* pReglas = nullptr;
        svcOpcionesJuego* pOpciones = nullptr;
        ICampaignEngine* pEngine = nullptr;
    };
    /// The sound of a figure's move.
    static constexpr const char* kSonidoMovimiento = "S_FXMOVIMIENTO_IA_EJERCITOS";

    /// Outside any process tree and without services, as a test's stand-in is.
    CAgrupacionMilitar();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CAgrupacionMilitar(CProc* pParent);
    /// Its own Stop, then the links go.
    ~CAgrupacionMilitar() override;
    CAgrupacionMilitar(const CAgrupacionMilitar&) = delete;
    CAgrupacionMilitar& operator=(const CAgrupacionMilitar&) = delete;

    /// Destroys the figure when initialised.
    void Stop() override;
    /// The services its links found, in link order from the base class on; for checks.
    virtual std::vector<const void*> GetServiciosEnlazados() const;

    /// Binds the object to its record and builds its figure, hidden; false, stopped, when the record is
    /// missing or the figure's model does not load.
    virtual bool Init(uint32_t uIDAgrupacion);
    virtual uint32_t GetIDAgrupacion() const { return m_uIDAgrupacion; }
    /// 0 army, 1 fleet.
    virtual uint32_t GetTipoAgrupacion() const { return 0; }
    /// The province of the record; 0 without one.
    virtual uint32_t GetIDProvincia() const;
    virtual uint32_t GetIDProvinciaAnterior() const;
    virtual uint32_t GetIDJugador() const;
    /// The display name; empty without a leading unit.
    virtual StrHandle GetNombreCompleto() const { return {}; }
    virtual void SetNombre(const StrHandle& /*hNombre*/) {}

    /// A battalion joins the army, a ship the fleet; false when refused.
    virtual bool AnyadirEfectivo(uint32_t /*uIDEfectivo*/) { return false; }
    /// With the flag a fleet keeps its last ship.
    virtual void QuitarEfectivo(uint32_t /*uIDEfectivo*/, bool /*bMantenerUltimo*/) {}
    /// The group and each of its units pass to the player; the figure stays visible where it stood, in the
    /// new owner's colour.
    virtual void CambiarPropietario(uint32_t /*uIDJugador*/, bool /*bCeder*/) {}
    /// Room for one more unit.
    virtual bool HayPlazaLibre() const { return false; }
    virtual uint32_t GetNumEfectivos() const { return 0; }
    /// Adds the battalions of an army (not its commander) or the ships of a fleet.
    virtual void GetEfectivos(CKeyedPoolList& /*efectivos*/) const {}
    /// An army answers true for its commander too.
    virtual bool ContieneEfectivo(uint32_t /*uIDEfectivo*/) const { return false; }
    /// Adds the units the rules allow to be healed or repaired where the group stands.
    virtual void GetEfectivosCurables(CKeyedPoolList& /*efectivos*/) const {}
    uint32_t GetNumEfectivosCurables() const;
    /// Some member stands in the pending unit transfers.
    bool HayEfectivosEnTraslado() const;
    /// An army: the fleet that carries it; 0 on land.
    virtual uint32_t GetIDFlotaTransporte() const { return 0; }

    /// The record's province and position become the previous ones; the new ones are written (record only).
    void SetProvinciaActual(uint32_t uIDProvincia, const TVector3& vPosicion);
    /// The figure goes to a free spot of its province (a pending move's when there is one).
    virtual void ColocarEnProvincia();
    /// The position, written into the record and the placement entry unless only the figure moves; the
    /// figure goes there at once.
    virtual void SetPosicion(const TVector3& vPosicion, bool bSoloFigura);
    virtual void MoverA(const TVector3& vPosicion, bool bSoloFigura) { SetPosicion(vPosicion, bSoloFigura); }
    /// The figure glides there over the seconds, with the move's sound.
    void MoverFiguraEnTiempo(const TVector3& vPosicion, float fSegundos);
    /// The figure glides there over the options' move duration.
    virtual void AnimarMovimiento(const TVector3& vPosicion)
    {
        MoverFiguraEnTiempo(vPosicion, GetDuracionMovimiento());
    }
    bool HaTerminadoMovimiento() const;
    /// Half of the options' duration for the movement of map pieces, in seconds.
    float GetDuracionMovimiento() const;
    /// 1 while the figure moves, else 0.
    virtual uint32_t GetEstadoGrafico() const { return HaTerminadoMovimiento() ? 0u : 1u; }

    virtual void SetResaltado(bool bResaltado);
    /// Shows or hides the group's selection marker on the map.
    virtual void Seleccionar();
    virtual void Deseleccionar();
    bool EstaSeleccionada() const { return m_bSelect; }
    bool IsResaltado() const { return m_bResaltado; }
    /// While dragged: it hovers over something it may be dropped on. Its own figure keeps the drag look;
    /// the target under it shows the drop by its highlight.
    void SetSobreDestino(bool bSobreDestino) { m_bSobreDestino = bSobreDestino; }
    bool IsSobreDestino() const { return m_bSobreDestino; }
    /// The figure's scale.
    virtual void SetEscala(const TVector3& vEscala);
    void Ampliar();
    void RestaurarEscala();
    /// The indicator flags of the figure for the local human player.
    virtual void ActualizarIconos() {}
    /// Shows or hides its figure, fading over the milliseconds; the picking volume follows.
    virtual void SetVisible(bool bVisible, float fMilisegundos);
    bool IsVisible() const { return m_bVisible; }

    TVector3 GetPosicion() const;
    TVector3 GetPosicionAnterior() const;
    TVector3 GetPosicionFigura() const { return m_Figura.GetPosicion(); }
    /// The room its figure takes on the map.
    virtual float GetRadio() const { return 65.0f; }
    uint32_t GetIDVolumen() const { return m_Figura.uVolumen; }
    const SFiguraMapa& GetFigura() const { return m_Figura; }
    bool IsInit() const { return m_bInitd; }

protected:
    const sProvPosInfo* ActProv() const;
    sProvPosInfo* PrevProv() const;
    /// Builds the figure at the position (zero: where the figure stands) and places it in its province's
    /// grid; false when its model does not load.
    bool ConstruirFigura(const TVector3& vPosicion);
    void DestruirFigura();
    /// Model and textures of the leading unit; false without one.
    virtual bool GetModelo(StrHandle& /*hModelo*/, StrHandle& /*hTexturas*/) const { return false; }
    /// A troop's or ship's map model and textures; false without a definition.
    template <class TDef> static bool ModeloDe(const TDef* pDef, StrHandle& hModelo, StrHandle& hTexturas)
    {
        if (pDef == nullptr)
            return false;
        hModelo = pDef->hGRXModelMapaGestFile;
        hTexturas = pDef->hPathTexturas;
        return true;
    }
    /// The province whose record lists the group; 0 when none.
    uint32_t GetIDProvinciaQueLista() const;
    /// The group leaves the old owner's set of groups (armies or fleets) for the new owner's.
    void PasarAJugador(CIdSet SJugador::*pGrupos, uint32_t uIDAntes, uint32_t uIDAhora) const;
    /// The figure is built again where it stood, as visible as it was, and takes the owner's colour; the
    /// placement entry stays at its spot.
    void RehacerFigura(const TVector3& vRegistro);
    /// The owner's colour (0xRRGGBB) from its starting country's definition; white without one.
    uint32_t GetColorDueno() const;
    /// Shows or hides the indicator on the figure.
    void SetIndicador(uint32_t uIndicador, bool bActivo) const { m_Figura.SetIndicador(uIndicador, bActivo); }
    const SServicios& Servicios() const { return m_Servicios; }
    /// For the army's or fleet's constructor, which adds what its own links found.
    SServicios& ServiciosEnlazados() { return m_Servicios; }

private:
    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<svcGestorMilitar> m_GestorMilitar{EnArbol()};
    TServiceLink<svcMapaGestion> m_Mapa{EnArbol()};
    TServiceLink<svcOpcionesJuego> m_Opciones{EnArbol()};
    bool m_bInitd = false;
    SServicios m_Servicios;
    uint32_t m_uIDAgrupacion = 0;
    SFiguraMapa m_Figura;
    bool m_bVisible = false;
    bool m_bResaltado = false;
    bool m_bSelect = false;
    bool m_bSobreDestino = false;
};
