// CAIGestion_MilitarReport: the military minister's report over its barracks, ports and forces.
#pragma once

#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/reports/MilitarRecords.h"
#include "campaign_ai/reports/Report.h"

#include <set>

class CAIGestion_InfluenceGraph;
class CAIGestion_Militar;
class CAIGestion_ListaSituacionMilitar;
class CIdSet;
class CEvaluadorConflictos;
struct TDatosIAMilitar;
struct TInfoPuerto;
struct TMemoBalance;
class CEvaluadorReglas;
class svcAIGestion_DatosConfiguracion;
class svcDefBarcos;
class svcDefConstrucciones;
class svcDefTropas;
class svcEstadoJuego;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorRelaciones;
class svcMapaGestion;

class IAIGestion_MilitarReport : public IAIGestion_Report
{
public:
    int32_t GetTipo() const override { return 0; }
    virtual const TAIGestionMilitarReport* GetData() const = 0;
    /// The preference of a battalion kind (its flag) at a barracks; 0.0 for an unknown barracks or flag.
    virtual float GetPreferenciaBatallon(uint32_t dwTipo, uint32_t uIDEdificio) const = 0;
    /// The preference of a ship kind 0..2 at a port; 0.0 for another kind or an unknown port.
    virtual float GetPreferenciaBarco(uint32_t uTipo, uint32_t uIDEdificio) const = 0;
    virtual float GetValorCuartel(uint32_t uID) const = 0;
    virtual float GetValorPuerto(uint32_t uID) const = 0;
    virtual float GetMejoraBatallon(uint32_t uID) const = 0;
    virtual float GetMejoraBarco(uint32_t uID) const = 0;
    /// The preference of a troop (ship) definition's kind at a barracks (port); 0.0 for an unknown
    /// definition.
    virtual float GetPreferenciaDefTropa(uint32_t uIdxDefTropa, uint32_t uIDEdificio) const = 0;
    virtual float GetPreferenciaDefBarco(uint32_t uIdxDefBarco, uint32_t uIDEdificio) const = 0;
    /// Hops between two countries (players) in the minister's distance tables, -1 when they hold none; the
    /// one-argument forms measure to the own player's initial country (to the own player).
    virtual int32_t GetDistanciaPaises(uint32_t uA, uint32_t uB) const = 0;
    virtual int32_t GetDistanciaPaises(uint32_t uA) const = 0;
    virtual int32_t GetDistanciaJugadores(uint32_t uA, uint32_t uB) const = 0;
    virtual int32_t GetDistanciaJugadores(uint32_t uA) const = 0;
    /// The owning minister's what-ifs: the player at war with the set, in mutual protection with it, and at
    /// war with the set and its allies; 0.0 without a minister.
    virtual float GetNivelAtacante(uint32_t uIDJugador, const std::set<uint32_t>& jugadores) const = 0;
    virtual float GetNivelDefensivo(uint32_t uIDJugador, const std::set<uint32_t>& jugadores) const = 0;
    virtual float GetNivelDefensivoAtaque(uint32_t uIDJugador, const std::set<uint32_t>& jugadores) const = 0;

    /// The largest (from 0.0) or smallest (from 1.0) barracks value of the kinds in the mask whose producible
    /// flag is as asked; for one barracks (absent: 0.0 or 1.0) or over every barracks.
    float GetMaxMejoraCuartel(uint32_t uIDEdificio, bool bProducible, uint32_t dwMascara) const;
    float GetMinMejoraCuartel(uint32_t uIDEdificio, bool bProducible, uint32_t dwMascara) const;
    float GetMaxMejoraCuarteles(bool bProducible, uint32_t dwMascara) const;
    float GetMinMejoraCuarteles(bool bProducible, uint32_t dwMascara) const;
    float GetMaxMejoraPuerto(uint32_t uIDEdificio, bool bProducible) const;
    float GetMinMejoraPuerto(uint32_t uIDEdificio, bool bProducible) const;
    float GetMinMejoraPuertos(bool bProducible) const;
};

class CAIGestion_MilitarReport final : public IAIGestion_MilitarReport
{
public:
    bool Init(CAIGestion_Minister* pMinistro);
    void Release() { m_bInit = false; }
    bool Update(bool bCompleto) override;
    const TAIGestionMilitarReport* GetData() const override { return &m_Data; }
    float GetPreferenciaBatallon(uint32_t dwTipo, uint32_t uIDEdificio) const override;
    float GetPreferenciaBarco(uint32_t uTipo, uint32_t uIDEdificio) const override;
    float GetValorCuartel(uint32_t uID) const override;
    float GetValorPuerto(uint32_t uID) const override;
    float GetMejoraBatallon(uint32_t uID) const override;
    float GetMejoraBarco(uint32_t uID) const override;
    float GetPreferenciaDefTropa(uint32_t uIdxDefTropa, uint32_t uIDEdificio) const override;
    float GetPreferenciaDefBarco(uint32_t uIdxDefBarco, uint32_t uIDEdificio) const override;
    int32_t GetDistanciaPaises(uint32_t uA, uint32_t uB) const override;
    int32_t GetDistanciaPaises(uint32_t uA) const override;
    int32_t GetDistanciaJugadores(uint32_t uA, uint32_t uB) const override;
    int32_t GetDistanciaJugadores(uint32_t uA) const override;
    float GetNivelAtacante(uint32_t uIDJugador, const std::set<uint32_t>& jugadores) const override;
    float GetNivelDefensivo(uint32_t uIDJugador, const std::set<uint32_t>& jugadores) const override;
    float GetNivelDefensivoAtaque(uint32_t uIDJugador, const std::set<uint32_t>& jugadores) const override;
    bool IsInitialised() const { return m_bInit; }

    /// What the report is computed from: the minister's graph and its situation as last evaluated.
    struct SContexto
    {
        CAIGestion_InfluenceGraph* pGrafo = nullptr;
        const CAIGestion_ListaSituacionMilitar* pSituacion = nullptr;
        uint32_t uIDJugador = 0;
        uint32_t uIdxDefPais = 0; ///< the player's country definition
        uint32_t uTurno = 0;
        const CEvaluadorConflictos* pConflictos = nullptr;
        const CEvaluadorReglas* pReglas = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        const svcGestorMilitar* pGestorMilitar = nullptr;     ///< the player's armies
        const svcMapaGestion* pMapa = nullptr;                ///< the buildings and the ports' seas
        const svcDefConstrucciones* pDefConstrucciones = nullptr; ///< what each building forms or builds
        const svcDefBarcos* pDefBarcos = nullptr;
        const svcGestorJugadores* pJugadores = nullptr;
        const svcGestorRelaciones* pRelaciones = nullptr;
        const svcAIGestion_DatosConfiguracion* pConfiguracion = nullptr;
        TDatosIAMilitar* pMemoria = nullptr; ///< the player's military AI memory
        TMemoBalance* pMemo = nullptr;       ///< the evaluator's force balance memo
        float fProporcionFrontera = 1.0f;    ///< the minister's border proportion
    };
    /// The report from the situation: defensive level, barracks and capitals, ports, turns without attack.
    void Calcular(const SContexto& c);
    /// Scales the map so that its largest value becomes 0.9; a map without a positive value stays.
    static void NormalizarValores(std::map<uint32_t, float>& valores);

private:
    void CalcularCuarteles(const SContexto& c);
    void CalcularCuartel(const SContexto& c, uint32_t uIDEdificio, TDatosBatallones& datos);
    void CalcularPuertos(const SContexto& c);
    /// Which ship kinds the port at land node t builds, when the item is reached by sea (r hops) no later
    /// than by land.
    void CalcularPuerto(const SContexto& c, uint32_t t, const TInfoPuerto& puerto, int32_t r, TDatosBarcos& datos);
    /// Healing each battalion of the set (repairing each ship) at the nearest own barracks (port).
    void CalcularMejoraBatallones(const SContexto& c, const CIdSet& batallones);
    void CalcularMejoraBarcos(const SContexto& c, const CIdSet& barcos);
    /// The barracks (port) of the report nearest to the unit; the lower identifier on ties, 0 when none
    /// reaches it.
    uint32_t BuscarCuartelMasCercano(const SContexto& c, uint32_t uIDBatallon) const;
    uint32_t BuscarPuertoMasCercano(const SContexto& c, uint32_t uIDBarco) const;
    void CalcularTurnosSinAtacar(const SContexto& c);
    void CalcularPotenciaMilitar(const SContexto& c);
    /// The owning military minister; null before Init or for another kind of minister.
    CAIGestion_Militar* Ministro() const;

    friend class CAIGestionReportTestAccess; ///< tests fill the record that Update computes

    TServiceHandle<svcMapaGestion> m_svcMapaGestion;
    TServiceHandle<svcGestorMilitar> m_svcGestorMilitar;
    TServiceHandle<CEvaluadorConflictos> m_CEvaluadorConflictos;
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<CEvaluadorReglas> m_CEvaluadorReglas;
    TServiceHandle<svcDefTropas> m_svcDefTropas;
    TServiceHandle<svcGestorRelaciones> m_svcGestorRelaciones;
    TServiceHandle<svcEstadoJuego> m_svcEstadoJuego;
    TServiceHandle<svcAIGestion_DatosConfiguracion> m_svcAIGestion_DatosConfiguracion;
    TServiceHandle<CEvaluadorConflictos> m_CEvaluadorConflictos2; ///< a second handle to the same service
    TServiceHandle<svcDefBarcos> m_svcDefBarcos;
    bool m_bInit = false;
    TAIGestionMilitarReport m_Data;
    CAIGestion_Minister* m_pMinistro = nullptr;
};
