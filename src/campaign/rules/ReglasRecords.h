// The rule records the rule evaluator fills from its rule files. Fields named u... are unsigned, i...
// signed, f... floats; every field is 0 (maps empty) until its file is read.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <map>
#include <string>

/// Political-system name to a factor.
using TFactoresPorGobierno = std::map<std::string, float>;

// General rules.

struct TReglaValoresGenerales
{
    uint32_t uMaxBarcosEnFlota = 0;
    uint32_t uTurnosPPasoPorCambioJugOfPais = 0; ///< passage granted when a country changes player
    uint32_t uMaxTropasTitulares = 0;
};

// The record mixes weights with two maxima worked out at load. Assigning a fresh record over it
// would reset those maxima to 0 as well, so they would have to be computed again.
struct TReglasAnexionMilitar
{
    float fPesoCapital = 0.0f;
    float fPesoPuerto = 0.0f;
    float fPesoProduccion = 0.0f;
    float fProdMaxima = 0.0f;        ///< largest province production, computed at load
    float fPotenciaMaxEnProv = 0.0f; ///< largest military power one province can hold, computed at load
};

struct TReglasAsedio
{
    // The key is the definition index, the one SJugador holds as uIdxIDDef, and not the player id.
    // Look up with find: operator[] would add a 0 entry for a definition that is not listed.
    std::map<uint32_t, uint32_t> tiempoAsedio; ///< player-definition index to siege turns
    // Keyed by the political system's text, so the spelling must match exactly, including upper
    // and lower case.
    TFactoresPorGobierno factorReduccionEnfado;
    uint32_t uNumMaxEjercitosRebeldes = 0;
    // As a fraction, 0.25 means a quarter. The upkeep shares further down are percentages instead,
    // where a quarter is 25, so the two must not go through the same arithmetic.
    float fPoderMilitarProporcional = 0.0f;  ///< fraction
    float fPoderMilitarRebeldeMinimo = 0.0f; ///< fraction
};

// One shape for the three kinds of unit in TReglasLicencia, each with its own copy of the values.
struct TPorcentajeDevolucionLicencia
{
    float fPorcentajeOro = 0.0f;
    float fPorcentajeRecursos = 0.0f;
    float fPorcentajePoblacion = 0.0f;
};

struct TReglasLicencia
{
    TPorcentajeDevolucionLicencia batallones;
    TPorcentajeDevolucionLicencia artilleria;
    TPorcentajeDevolucionLicencia barcos;
};

struct TReglasSaldoNegativo
{
    struct TRebelion
    {
        // With uDe 1 and uEntre 4 the chance is one in four. Both start at 0, so code that divides
        // by uEntre has to rule out 0 first.
        uint32_t uDe = 0; ///< a rebellion happens with chance uDe in uEntre
        uint32_t uEntre = 0;
    };
    uint32_t uValorMaximoEnfado = 0;
    uint32_t uIncEnfadoRiquezaNegativa = 0;
    // Signed, unlike its neighbours, so it can hold a decrease as well as an increase. Mixing it
    // with the unsigned fields in one expression converts a negative value into a huge one.
    int32_t iModIncEnfadoProduccionPostiva = 0;
    uint32_t uDecEnfadoRiquezaPostiva = 0;
    uint32_t uMaxEfecLicenciadosAlarmaComida = 0;
    TRebelion rebelion;
};

struct TReglasCapacidadProvincia
{
    uint32_t uMaxFlotas = 0;
    uint32_t uMaxEjercitos = 0;
    uint32_t uMaxEjercitosRefuerzo = 0;
};

// A table of three by three: the outer member names the riches and the inner field the part of the
// ship. So dinero.fPoblacion and poblacion.fDinero are not a pair; the inner fields are only
// fPoblacion, fCasco and fVelamen.
struct TReglasPorcentajeInversionBarco
{
    struct TInvertibles
    {
        float fPoblacion = 0.0f;
        float fCasco = 0.0f;
        float fVelamen = 0.0f;
    };
    TInvertibles dinero;
    TInvertibles matPrimas;
    TInvertibles poblacion;
};

struct TReglasPorcentajeRebajaRegeneracion
{
    float fCuracion = 0.0f;
    float fReparacion = 0.0f;
};

// Two ends of a range. The record does not enforce their order, so code drawing a value between
// them relies on the file giving the minimum first.
struct TReglasDesercionPorLiberacion
{
    float fPorcentajeMinimo = 0.0f;
    float fPorcentajeMaximo = 0.0f;
};

/// Percent of the normal upkeep by where the battalion stands.
struct TReglasMantenimientoBatallonUbicacion
{
    // These are percentages, not fractions: an upkeep of 80 with a share of 25 comes to 20, and
    // 100 charges the full amount. The initial 0 would make upkeep free until the rules are
    // loaded.
    float fAcuartelado = 0.0f;
    float fProvPropia = 0.0f;
    float fPropAjena = 0.0f;
    float fEmbarcado = 0.0f;
};

// One field is enough because GetMantenimientoBarco only separates ships in no fleet from the
// rest, and the rest pay without a location share.
struct TReglasMantenimientoBarcoUbicacion
{
    float fAcuartelado = 0.0f;
};

struct TReglasEquivalenciaCiencia
{
    // At a value of 5, 20 science points are worth 100 money. A government that is not listed has
    // no rate, so a lookup has to handle a missing entry.
    TFactoresPorGobierno equivalenciaOro; ///< money worth one science point under each government
};

// The nested types only describe shapes; the values live in the members declared after them. A new
// group therefore needs both its type and a member.
struct TReglasDiplomacia
{
    // Plain floats, so a bonus may be negative as well as positive; the record sets no sign or
    // range.
    struct TBonusHostilidadAcciones
    {
        float fEjercitoPermisoPasoAmenza = 0.0f;
        float fCambioGobiernoAfin = 0.0f;
        float fCambioGobiernoNoAfin = 0.0f;
        float fCompetenciaAnexDeclaracionGuerra = 0.0f;
        float fCompetenciaAnexConstruccionEdificio = 0.0f;
        float fCompetenciaAnexionPorMejoraRelaciones = 0.0f;
        float fDeclaracionGuerraTemprana = 0.0f;
        float fTraicionPorLiberacionPaisNeutral = 0.0f;
        float fLiberacionPaisNeutral = 0.0f;
        float fConocimientoSabotaje = 0.0f;
    };
    struct TBonusHostilidadMsjDiplomaticos
    {
        float fPermisoPaso = 0.0f;
        float fMejoraRelaciones = 0.0f;
        float fDeclaracionGuerra = 0.0f;
        float fDeclaracionGuerraNoDiplomatica = 0.0f;
        float fProposicionTregua = 0.0f;
        float fProposicionArmisticio = 0.0f;
        float fProteccionMutua = 0.0f;
        float fTratoComercialEspecial = 0.0f;
        float fProposicionMatrimonio = 0.0f;
        float fAlianzaContraTerceros = 0.0f;
        float fEnvioEfectivos = 0.0f;
        float fSolicitudAyudaMilitar = 0.0f;
        float fUltimatum = 0.0f;
        float fRechazo = 0.0f;
    };
    // Limits counted in turns, while the message bonuses above are amounts of hostility.
    struct TMaxTurnosTratados
    {
        uint32_t uPermisoPaso = 0;
        uint32_t uProteccionMutua = 0;
        uint32_t uMatrimonio = 0;
        uint32_t uArmisticioConsolidado = 0;
    };
    struct TCambioRelacionGlobal
    {
        // Both fields of this group are fractions: 0.1 stands for ten percent.
        float fPorcentajeMaxCambioRelGlobal = 0.0f;        ///< fraction
        float fPorcentajeAplicacionCambioRelGlobal = 0.0f; ///< fraction
    };
    struct TCfgProteccionMutua
    {
        uint32_t uMaxImperios = 0;
        uint32_t uMaxPaisesNeutrales = 0;
        uint32_t uMaxJugadores = 0;
        uint32_t uMaxProtecciones = 0;
    };
    // Units differ from field to field here: two fractions around a signed whole number, so the
    // fields cannot be handled alike.
    struct TMisc
    {
        float fPorcentajeHostilidadSituacionGuerra = 0.0f; ///< fraction
        int32_t iValorMaximoTratadosComerciales = 0;
        float fPorcentajeDesercionPorGuerra = 0.0f; ///< fraction
    };
    // The zone picks the map and the government picks the entry inside it, so each zone needs its
    // own entry for a given government.
    struct TFactorHostilidadPorDistancia
    {
        TFactoresPorGobierno factorHostilidadZonaInfluencia1;
        TFactoresPorGobierno factorHostilidadZonaInfluencia2;
        TFactoresPorGobierno factorHostilidadZonaInfluencia3;
    };
    // One shape used for two separate sets, modificadorPorDificultad and
    // modificadorPorPosicionPuntos. Changing a field here changes both.
    struct TModificadorHostilidadNivelDificultad
    {
        float fEasy = 0.0f;
        float fMedium = 0.0f;
        float fHard = 0.0f;
    };

    TBonusHostilidadAcciones bonusHostilidadAcciones;
    TBonusHostilidadMsjDiplomaticos bonusHostilidadMsj;
    TMaxTurnosTratados maxTurnosTratos;
    TCambioRelacionGlobal cambioRelacionGlobal;
    TCfgProteccionMutua cfgProteccionMutua;
    TMisc misc;
    TFactorHostilidadPorDistancia factorHostilidadPorDistancia;
    TModificadorHostilidadNivelDificultad modificadorPorDificultad;
    // Same type as the difficulty set but applied by ranking place, up to uMaxPosicionPorPuntos;
    // being of one type, the two can be swapped without a compiler error.
    TModificadorHostilidadNivelDificultad modificadorPorPosicionPuntos;
    uint32_t uMaxPosicionPorPuntos = 0; ///< the last ranking place modificadorPorPosicionPuntos reaches
};

// Annexation has one factor for each way of annexing, while liberation depends on the government
// and so needs a map.
struct TReglasRiquezaAnexionLiberacion
{
    struct TAnexion
    {
        float fMilitar = 0.0f;
        float fDiplomatica = 0.0f;
    };
    struct TLiberacion
    {
        TFactoresPorGobierno factorPorGobierno;
    };
    TAnexion anexion;
    TLiberacion liberacion;
};

// Battle-resolution rules.

struct TIncExpCombates
{
    // LeerIncExp fills this type twice, once for land and once for sea battles. Victories are
    // graded by difficulty, whereas a retreat has a single value.
    uint32_t uIncExpVictoriaFacil = 0;
    uint32_t uIncExpVictoriaMedia = 0;
    uint32_t uIncExpVictoriaDificil = 0;
    uint32_t uIncExpHuida = 0;
};

struct TIncMoralMandos
{
    uint32_t uIncMoral = 0;
};

// Experience required for each commander rank. The loader stores the four numbers as written and
// does not check that they rise, so code that walks the ranks depends on the file's order.
struct TExpOfMandos
{
    uint32_t uExpReqOfTeniente = 0;
    uint32_t uExpReqOfCapitan = 0;
    uint32_t uExpReqOfGeneral = 0;
    uint32_t uExpReqOfMariscal = 0;
};

// Shared by land battalions and ship crews, which have separate sections in the file and separate
// copies here.
struct TExpOfRangos
{
    uint32_t uExpReqOfNovato = 0;
    uint32_t uExpReqOfMedio = 0;
    uint32_t uExpReqOfExperimentado = 0;
    uint32_t uExpReqOfVeterano = 0;
    uint32_t uExpReqOfElite = 0;
};

struct TRangoDificultadCombate
{
    float fRango = 0.0f;
};

struct TCapturasPorHuida
{
    // One value for each arm, used once for the escape and once for the pursuit.
    // GetFactorArmaEjercito averages them over an army's battalions, so a mixed army lands between
    // its arms' values.
    struct TFactorExitoDesplazamientoEjercito
    {
        float fCaballeria = 0.0f;
        float fInfanteria = 0.0f;
        float fArtilleria = 0.0f;
    };
    // GetProbabilidadRetirada adds one origin value and one destination value to the result. They
    // are terms of a sum and not multipliers, so 0 means no effect.
    struct TModificadoresExitoHuida
    {
        float fProvDestinoPropia = 0.0f;
        float fProvDestinoNoPropia = 0.0f;
        float fProvOrigenPropia = 0.0f;
        float fProvOrigenNoPropia = 0.0f;
    };
    struct TEmboscada
    {
        float fProbabilidad = 0.0f;
        float fPorcentajeBajasUnidadesMinimas = 0.0f;
        float fPorcentajeBajasUnidadesMaximas = 0.0f;
    };
    struct TTratamientoPrisioneros
    {
        float fHostilidadPorUnidadAjusticiada = 0.0f;
        float fHostilidadPorUnidadDesterrada = 0.0f;
        float fPorcentajeRegresoUnidadesDesterradas = 0.0f;
    };
    // Read for the retreating army, where it raises the result; porcentajeExitoPersecucion is read
    // for the pursuer and is subtracted.
    TFactorExitoDesplazamientoEjercito porcentajeExitoHuida;
    TFactorExitoDesplazamientoEjercito porcentajeExitoPersecucion;
    TModificadoresExitoHuida modificadoresExitoHuida;
    TEmboscada emboscada;
    TTratamientoPrisioneros tratamientoPrisioneros;
};

// Technology rules: one record per technology with a rule of its own; its key decides which of the
// variants below holds its values (the others stay 0).

struct TReglaTecRepresion
{
    float fPorcentajeReduccionAnexMilitar = 0.0f;
};
// The two names below are aliases of this type, so the compiler cannot tell them apart. Only the
// member in TReglaTecnologia says which technology a value belongs to, and the same holds for the
// other aliased rules.
struct TReglaTecAumentoCiencia
{
    float fPorcentajeAumentoProdCiencia = 0.0f;
};
using TReglaTecMecenazgo = TReglaTecAumentoCiencia;
using TReglaTecIlustracion = TReglaTecAumentoCiencia;
struct TReglaTecAumentoOro
{
    float fPorcentajeAumentoProdOro = 0.0f;
};
using TReglaTecCatastro = TReglaTecAumentoOro;
using TReglaTecCapitalismo = TReglaTecAumentoOro;
struct TReglaTecAumentoRecursos
{
    float fPorcentajeAumentoProdRecursos = 0.0f;
};
using TReglaTecSindicalismo = TReglaTecAumentoRecursos;
using TReglaTecRevIndustrial = TReglaTecAumentoRecursos;
struct TReglaTecAumentoComida
{
    float fPorcentajeAumentoProdComida = 0.0f;
};
using TReglaTecDiezmo = TReglaTecAumentoComida;
using TReglaTecPrefectura = TReglaTecAumentoComida;
struct TReglaTecAumentoComercio
{
    float fPorcentajeAumentoValorComercial = 0.0f;
};
using TReglaTecProteccionismo = TReglaTecAumentoComercio;
using TReglaTecLiberalismo = TReglaTecAumentoComercio;
// Separate reductions for money, raw materials and population, so a technology can cut one cost
// and leave the others unchanged at 0.
struct TReglaTecReduccionCoste
{
    float fPorcReduccionDinero = 0.0f;
    float fPorcReduccionMatPrimas = 0.0f;
    float fPorcReduccionPoblacion = 0.0f;
};
using TReglaTecCuerpoVoluntarios = TReglaTecReduccionCoste;
using TReglaTecNacionalismo = TReglaTecReduccionCoste;
// Two turn counts beside a saving; the waiting and active turns are separate fields, so neither
// includes the other by construction.
struct TReglaTecReclutamientoForzoso
{
    uint32_t uTurnosEspera = 0;
    uint32_t uTurnosActivos = 0;
    float fPorcentajeAhorro = 0.0f;
};
struct TReglaCapturarArtilleria
{
    uint32_t uTurnosTraslado = 0;
};
// Shared by three naval technologies. GetCapacidadPuerto picks the member by the technology's key
// and returns this number as the port's room.
struct TReglaPtoMilitar
{
    uint32_t uMaxEspacioPuerto = 0;
};
struct TReglaTecRutasBloqueadas
{
    float fPorcentajeExplotacionRutasBloqueadas = 0.0f;
};
using TReglaTecContrabando = TReglaTecRutasBloqueadas;
using TReglaTecPirateria = TReglaTecRutasBloqueadas;
struct TReglaTecManiobrasMilitares
{
    uint32_t uExpInicial = 0;
    float fPorcentajeMejoraResCuerpoCuerpo = 0.0f;
    float fPorcentajeMejoraDanyoDistFusiles = 0.0f;
};
struct TReglaTecManiobrasNavales
{
    uint32_t uExpInicial = 0;
};
struct TReglaTecManiobrasNacionales
{
    uint32_t uExpInicial = 0;
    float fPorcentajeMejoraAreaDanyoArtilleria = 0.0f;
    float fPorcentajeMejoraResistenciaArtilleria = 0.0f;
};
struct TReglaTecInstruccionOficiales
{
    float fPorcentajeMejoraDanyoCarga = 0.0f;
};
struct TReglaTecAltoMando
{
    float fPorcentajeMejoraDanyoCuerpoCuerpo = 0.0f;
    float fPorcentajeMejoraDanyoCarga = 0.0f;
};

// Every record carries all the variants, which costs some memory but lets one map type hold any
// technology. Code must go by hIdxDefRegla, since a 0 in a variant may mean either a value of 0 or
// the wrong variant.
struct TReglaTecnologia
{
    StrHandle hIdxDefRegla; ///< the section key: "REPRESION"
    TReglaTecRepresion represion;
    TReglaTecMecenazgo mecenazgo;
    TReglaTecIlustracion ilustracion;
    TReglaTecCatastro catastro;
    TReglaTecCapitalismo capitalismo;
    TReglaTecSindicalismo sindicalismo;
    TReglaTecRevIndustrial revIndustrial;
    TReglaTecDiezmo diezmo;
    TReglaTecPrefectura prefectura;
    TReglaTecProteccionismo proteccionismo;
    TReglaTecLiberalismo liberalismo;
    TReglaTecCuerpoVoluntarios cuerpoVoluntarios;
    TReglaTecNacionalismo nacionalismo;
    TReglaTecReclutamientoForzoso reclutamientoForzoso;
    TReglaCapturarArtilleria capturarArtilleria;
    // Read for the key ORGANIZACION_NAVAL; armadaModerna and infraestructuraNaval are the other
    // two that GetCapacidadPuerto knows.
    TReglaPtoMilitar organizacionNaval;
    TReglaPtoMilitar armadaModerna;
    TReglaTecContrabando contrabando;
    TReglaTecPirateria pirateria;
    TReglaTecManiobrasMilitares maniobrasMilitares;
    TReglaTecManiobrasNavales maniobrasNavales;
    TReglaTecManiobrasNacionales maniobrasNacionales;
    TReglaPtoMilitar infraestructuraNaval;
    TReglaTecInstruccionOficiales instruccionOficiales;
    TReglaTecAltoMando altoMando;
};

// Building rules, alike.

struct TReglaConsAumentoProduccion
{
    // The five riches share one shape for all production buildings, from oficinaRecaudacion to
    // universidad, so a building that raises just one of them leaves the rest at 0.
    float fDinero = 0.0f;
    float fMatPrimas = 0.0f;
    float fComida = 0.0f;
    float fPoblacion = 0.0f;
    float fCiencia = 0.0f;
};
// The initial bonus and the bonus for each turn are kept apart, so the second can be applied
// repeatedly without the first.
struct TReglaConsMejoraAmistad
{
    float fBonusAmistadInicial = 0.0f;
    float fBonusAmistadTurno = 0.0f;
};
struct TReglaConsComisaria
{
    float fPorcentajeReduccionAnexion = 0.0f;
};
// GetCapacidadCuartel returns this number for the barracks whose key matches; there is one copy
// for each of the three levels.
struct TReglaConsCuartel
{
    uint32_t uMaxEspacioCuartel = 0;
};
struct TReglaConsBanco
{
    uint32_t uMaxDineroPrestado = 0;
};

// A new building with its own rule needs a member here and a branch wherever the key chooses the
// variant, as in GetCapacidadCuartel.
struct TReglaConstruccion
{
    StrHandle hIdxDefRegla; ///< the section key: "BANCO"
    TReglaConsAumentoProduccion oficinaRecaudacion;
    TReglaConsAumentoProduccion dptoTesoro;
    TReglaConsAumentoProduccion aserradero;
    TReglaConsAumentoProduccion minasProfundidad;
    TReglaConsAumentoProduccion altosHornos;
    TReglaConsAumentoProduccion almacenViveres;
    TReglaConsAumentoProduccion regadios;
    TReglaConsAumentoProduccion ministerioAgricultura;
    TReglaConsAumentoProduccion hospitalLocal;
    TReglaConsAumentoProduccion hospitalModerno;
    TReglaConsAumentoProduccion casaAlistamiento;
    TReglaConsAumentoProduccion escuelaBasica;
    TReglaConsAumentoProduccion liceo;
    TReglaConsAumentoProduccion universidad;
    TReglaConsMejoraAmistad consulado;
    TReglaConsMejoraAmistad periodico;
    TReglaConsMejoraAmistad ctoCultural;
    TReglaConsMejoraAmistad boletinArmada;
    TReglaConsMejoraAmistad infraestructuras;
    TReglaConsComisaria comisaria;
    TReglaConsCuartel cuartelBasico;
    TReglaConsCuartel cuartelAvanzado;
    TReglaConsCuartel cuartelElite;
    TReglaConsBanco banco;
};

// Trade rules.

struct TReglasComercio
{
    float fValorPuntosComerciales = 0.0f;
    // The base sits at index 0, so the level is the index itself: level 3 is at [3].
    float fModificadorComercioInterior[4] = {};     ///< base, levels 1 to 3 (fractions)
    // There is no base entry, so the index is the level minus one: level 1 is at [0] and level 3
    // at [2]. Using the level directly would read past the end at level 3.
    float fModificadorNivelRuta[3] = {};            ///< route levels 1 to 3 (fractions)
    // Also offset by one, category 1 at [0]. As a multiplier, 1.5 turns 100 into 150, whereas the
    // fractions above describe a share.
    float fModificadorCategoriaCapital[3] = {};     ///< capital categories 1 to 3 (multipliers)
    float fModificadorCategoriaPuerto[3] = {};      ///< port categories 1 to 3 (multipliers)
    // Three entries like the route levels, but with a base first, so level 1 is at [1] and level 2
    // at [2].
    float fModificadorExplotacionRutaAjena[3] = {}; ///< base, levels 1 and 2 (fractions)
    float fBonusAmistadAperturaRuta = 0.0f;
    float fBonusAmistadMejoraRuta = 0.0f;
    float fBonusAmistadTurnoRutaSimple = 0.0f;
    float fBonusAmistadTurnoRutaDoble = 0.0f;
    float fModificadorRutasMaritimas = 0.0f; ///< fraction
};

/// Regime name to (regime name to the first's affinity towards the second).
using TAfinidadRegimenes = std::map<std::string, std::map<std::string, float>>;
