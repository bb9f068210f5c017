// CAIGestion_EvaluadorSituacionMilitar: turns the influence graph's picture of the map into a player's
// military situation: the balance of forces around each land province and each sea at every horizon, the
// balance at the ports, and the player's global needs, written as items into a situation list.
#pragma once

#include "campaign_ai/situacion/ListaSituacionMilitar.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class CAIGestion_InfluenceGraph;
class CEvaluadorConflictos;
class CEvaluadorReglas;
class IAIGestionControl;
class svcAIGestion_DatosConfiguracion;
class svcGestorJugadores;
class svcGestorRelaciones;
struct TGraphNodeData;

/// Odds of a naval clash at a port's sea, each side's odds less 1 (0 to 1).
struct TParOdds
{
    float fEnemigo = 0.0f;
    float fPropio = 0.0f;
};

/// The last answer of the force balance, and whether it was reused.
struct TMemoBalance
{
    bool bValido = false;
    uint32_t uIDProvincia = 0;
    TPresenciaMilitar propia;
    TPresenciaMilitar ajena;
    bool bInvertido = false;
    float d = 0.0f;
    float c = 0.0f;
    uint32_t uAciertos = 0;
    uint32_t uLlamadas = 0; ///< odds asked of the conflict evaluator
};

/// The force balance of a province's side O against X: 1.0 when X has nothing, -1.0 when O has nothing,
/// otherwise from the two sides' land odds with O defending unless the side flag says the other side was
/// the stronger before; the flag then tells whether X is the stronger. A memo, when given, spares the odds
/// for a repeated question about the same province.
float CalcularBalanceFuerzas(uint32_t uIDProvincia, const TPresenciaMilitar& propia,
                             const TPresenciaMilitar& ajena, bool& bInvertido,
                             const CEvaluadorConflictos* pConflictos, const CEvaluadorReglas* pReglas,
                             TMemoBalance* pMemo = nullptr);

class CAIGestion_EvaluadorSituacionMilitar final
{
public:
    struct SServicios
    {
        CAIGestion_InfluenceGraph* pGrafo = nullptr;
        const CAIGestion_MilitarRelaciones* pRelaciones = nullptr; ///< the minister's
        const CEvaluadorConflictos* pConflictos = nullptr;
        svcGestorRelaciones* pGestorRelaciones = nullptr;
        const svcGestorJugadores* pJugadores = nullptr;
        const CEvaluadorReglas* pReglas = nullptr;
        const svcAIGestion_DatosConfiguracion* pConfiguracion = nullptr;
        IAIGestionControl* pControl = nullptr;
    };
    /// Mask bits of an evaluation.
    static constexpr uint32_t kPuertosAmplio = 1;
    static constexpr uint32_t kPuertos = 2;
    static constexpr uint32_t kProvincias = 4;
    static constexpr uint32_t kMares = 8;
    static constexpr uint32_t kGlobal = 16;
    static constexpr uint32_t kTodo = 31;

    explicit CAIGestion_EvaluadorSituacionMilitar(const SServicios& servicios) : m_S(servicios) {}

    /// Replaces the kinds the mask recomputes with new items, then sorts the list.
    void Evaluar(CAIGestion_ListaSituacionMilitar& lista, uint32_t uMascara);

    const std::vector<TParOdds>& GetBalancePuertos(uint32_t uNodo) const;
    const std::vector<TParOdds>& GetBalancePuertosAmplio(uint32_t uNodo) const;
    const TMemoBalance& GetMemo() const { return m_Memo; }
    uint32_t GetLlamadasOddsNaval() const { return m_uLlamadasNaval; }

    // Relations as the evaluation sees them: the campaign's, the minister's and the list's.

    bool EsAliado(uint32_t uA, uint32_t uB) const;
    bool EsEnemigo(uint32_t uA, uint32_t uB) const;
    uint32_t ClaseRelacion(uint32_t uFuerza, uint32_t uImperio) const;
    uint32_t TurnosProteccion(uint32_t uA, uint32_t uB) const;

private:
    /// One horizon's sides by relation class.
    struct TTramoTurno
    {
        std::array<TPresenciaMilitar, 5> presenciaClase;
        std::array<TPresenciaMilitar, 5> presenciaMaxima;
        std::array<uint32_t, 5> uIDJugadorMaxima = {};
    };
    using TTramos = std::array<TTramoTurno, 6>;
    struct TConsultaFuerza
    {
        uint32_t uNodo = 0;
        uint32_t uIDJugador = 0;
        uint32_t uIDJugadorFuerza = 0;
        uint32_t uTurno = 0;
        uint32_t uCategoria = 0;
        uint32_t iClase = 0;
    };

    void EvaluarPuertos(uint32_t uMascara);
    void EvaluarProvincias();
    void EvaluarProvincia(uint32_t uNodo);
    void CrearValoracionesProvincia(uint32_t uNodo, uint32_t uTipo, const TTramos& tramos);
    void EvaluarPermisoPaso(uint32_t uNodo);
    void EvaluarGlobal();
    void EvaluarMares();
    bool FiltroTerrestre(const TGraphNodeData& d) const;

    bool ConsultaValida(TConsultaFuerza& q) const;
    void ConsiderarFuerza(TConsultaFuerza q, const std::set<uint32_t>& unidades, TTramos& tramos) const;
    void ConsiderarFuerzaPorMar(TConsultaFuerza q, uint32_t uNodo, TTramos& tramos) const;
    void AportarFuerza(const TConsultaFuerza& q, const std::set<uint32_t>& unidades, TTramos& tramos) const;
    void Sumar(TTramos& tramos, uint32_t uDesde, uint32_t uHasta, uint32_t uClase, const TPresenciaMilitar& p,
               uint32_t uJugador) const;
    bool EnHorizonte(const TConsultaFuerza& q) const;
    bool PuedeIntervenir(const TConsultaFuerza& q) const;
    void AplicarFactorRelacion(TPresenciaMilitar& presencia, uint32_t uDueno, uint32_t uFuerza) const;
    bool Eliminado(uint32_t uIDJugador) const;
    bool PaisInicialValido(uint32_t uIDJugador) const;
    float FactorPuerto(uint32_t uClase, uint32_t uNodoPuerto, uint32_t uTurno) const;

    SServicios m_S;
    CAIGestion_ListaSituacionMilitar* m_pLista = nullptr; ///< during an evaluation
    uint32_t m_uJugador = 0;
    std::map<uint32_t, std::vector<TParOdds>> m_mapBalancePuertosAmplio;
    std::map<uint32_t, std::vector<TParOdds>> m_mapBalancePuertos;
    TMemoBalance m_Memo;
    uint32_t m_uLlamadasNaval = 0;
};
