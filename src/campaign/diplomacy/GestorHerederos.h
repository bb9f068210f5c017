// svcGestorHerederos: the heirs and royal marriages of the campaign. Every player gets a male and a female
// heir; the chosen one is born, grows up through the configured phases and may marry another player's heir:
// a wedding with a great power makes the two friendlier, one with a minor country brings that country over.
// Its questions are virtual so that tests can answer them.
#pragma once

#include "campaign/state/ObservadorTurnos.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CEstadoJuego;
class CSBNode;
class svcGestorDiplomacia;
class svcGestorJugadores;
class svcGestorRelaciones;
class svcMapaGestion;
struct THeredero;

class svcGestorHerederos : public IObservadorTurnos
{
public:
    /// Phases of an heir.
    enum EFase : int32_t
    {
        FASE_NO_NACIDO = 0,
        FASE_NACIMIENTO = 1,
        FASE_INFANTE = 2,
        FASE_JOVEN = 3,
        FASE_ADOLESCENTE = 4,
        FASE_ADULTO = 5,
        FASE_MUERTE = 6,
        FASE_CASADO = 7,
        FASE_PREPARATIVOS_BODA = 8,  ///< the side that counts the preparations
        FASE_PREPARATIVOS_PAREJA = 9, ///< the partner's side
        FASE_PERDIDO = 10,
    };

    struct TInfoHerederosJugador
    {
        uint32_t uIDJugador = 0;
        uint32_t uTurnosEsperaNacimiento = 0;
        uint32_t uMaxHerederosMasculinos = 0;
        uint32_t uMaxHerederosFemeninos = 0;
    };
    struct TInfoFases
    {
        int32_t estado = FASE_PERDIDO;
        StrHandle hEstado;
        uint32_t uDuracion = 0;
        uint32_t uMaxMsgHerederoMasculinos = 0;
        uint32_t uMaxMsgHerederoFemeninos = 0;
        int32_t sigEstado = FASE_PERDIDO;
    };
    struct TInfoGobiernosIncompatibles
    {
        StrHandle hGobierno;
        StrHandle hNotificacion;
    };
    struct TInfoMisc
    {
        uint32_t uTurnoNotificacionGlobal = 0;
    };

    struct SServicios
    {
        svcGestorJugadores* pJugadores = nullptr;
        CEstadoJuego* pEstado = nullptr;
        svcMapaGestion* pMapa = nullptr;
    };

    /// Finds its services from the proc being built (none without a process tree).
    svcGestorHerederos();
    explicit svcGestorHerederos(const SServicios& servicios) : m_HerServicios(servicios) {}
    ~svcGestorHerederos() override = default;

    void SetServiciosHerederos(const SServicios& servicios) { m_HerServicios = servicios; }

    /// Loads the configuration and creates the initial heirs; false, with a log line naming the file and
    /// the tables emptied, when a section or a player's entry is missing.
    bool Init(const StrHandle& hFichero, svcGestorDiplomacia* pDiplomacia, svcGestorRelaciones* pRelaciones);
    /// The same from a configuration already read (the name is only for the log).
    bool InitDesde(const CSBNode& raiz, const char* pszFichero, svcGestorDiplomacia* pDiplomacia,
                   svcGestorRelaciones* pRelaciones);
    void Release();
    bool IsInitHerederos() const { return m_bInitHerederos; }

    /// Births, growing up and the wedding preparations of the player's heirs.
    void OnInicioTurnoJugador(uint32_t uIDJugador) override;

    /// The player may take part in a royal marriage.
    virtual bool PuedeCasarse(uint32_t uIDJugador) const;
    /// The two players' chosen heirs may marry each other.
    virtual bool PuedenCasarse(uint32_t uIDJugador, uint32_t uIDOtro) const;
    /// The two players' chosen heirs are each other's partners.
    virtual bool EstanCasados(uint32_t uIDJugador, uint32_t uIDOtro) const;
    /// The player's current heir is married.
    virtual bool IsHerederoCasado(uint32_t uIDJugador) const;
    /// Arranges the wedding of the two players' chosen heirs.
    virtual void ConcertarBoda(uint32_t uIDJugador, uint32_t uIDOtro);
    void CancelarBoda(uint32_t uIDJugador);
    void CelebrarBoda(uint32_t uIDJugador, uint32_t uIDOtro);
    bool TieneBodaEnCurso(uint32_t uIDJugador) const;
    bool EstanPrometidos(uint32_t uIDJugador, uint32_t uIDOtro) const;
    StrHandle GetNombreHeredero(uint32_t uIDHeredero) const;

    /// The player took that government: an incompatible one costs it its chosen heir.
    void GobiernoIncompatible(uint32_t uIDJugador, const StrHandle& hGobierno);
    /// The player reached the level of that identifier.
    virtual void OnCambioNivel(uint32_t uIDJugador, const StrHandle& hNivel) { GobiernoIncompatible(uIDJugador, hNivel); }

    void ElegirHeredero(uint32_t uIDJugador, uint32_t uIndice);
    /// The first heir of that sex becomes the chosen one; nothing when none matches.
    void ElegirHerederoPorSexo(uint32_t uIDJugador, int32_t sexo);
    /// The sex a computer player chooses, drawn against the choices of the others.
    uint32_t SexoParaElegir(uint32_t uIDJugador) const;
    /// 0 or 1, drawn for the player with the service's weights.
    virtual uint32_t ElegirTipoHeredero(uint32_t uIDJugador) { return SexoParaElegir(uIDJugador); }
    /// The first of the player's heirs with that value becomes the chosen one; nothing when none matches.
    virtual void SeleccionarHeredero(uint32_t uIDJugador, uint32_t uValor)
    {
        ElegirHerederoPorSexo(uIDJugador, static_cast<int32_t>(uValor));
    }

    const std::vector<TInfoHerederosJugador>& GetInfoJugadores() const { return m_InfoHerederosJugador; }
    const std::vector<TInfoFases>& GetInfoFases() const { return m_InfoFases; }

    /// The value of a phase's name; FASE_PERDIDO for any other name.
    static int32_t FaseDeNombre(const char* pszNombre);

private:
    THeredero* Elegido(uint32_t uIDJugador) const;
    THeredero* Pareja(const THeredero& heredero) const;
    bool EsPotenciaHer(uint32_t uIDJugador) const;
    bool EliminadoHer(uint32_t uIDJugador) const;
    const TInfoHerederosJugador* InfoJugador(uint32_t uIDJugador) const;
    const TInfoFases* InfoFase(int32_t estado) const;
    bool Cargar(const CSBNode& raiz, const char* pszFichero);
    void CrearHerederosIniciales();
    void CrearHeredero(uint32_t uIDJugador, int32_t sexo);
    void Vaciar();

    SServicios m_HerServicios;
    svcGestorRelaciones* m_svcGestorRelaciones = nullptr;
    svcGestorDiplomacia* m_svcGestorDiplomacia = nullptr;
    bool m_bInitHerederos = false;
    std::vector<TInfoHerederosJugador> m_InfoHerederosJugador;
    std::vector<TInfoFases> m_InfoFases;
    std::vector<TInfoGobiernosIncompatibles> m_InfoGobIncompatibles;
    std::vector<StrHandle> m_InfoGobRequeridos;
    TInfoMisc m_InfoMisc;
};
