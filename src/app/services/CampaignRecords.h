// The campaign records a battle is set up from: armies, fleets, the map's provinces, capitals, ports and
// buildings, and the conflict handed to a battle with the battle scenario around it.
#pragma once

#include "app/services/IdSet.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <map>
#include <vector>

/// A place on the campaign map: a province and a position in it.
struct sProvPosInfo
{
    uint32_t uIDProvincia = 0;
    TVector3 vecPos{0.0f, 0.0f, 0.0f};
};

/// An army's saved record.
struct SEjercito
{
    uint32_t uIDEjercito = 0;
    uint32_t uIDJugador = 0;
    StrHandle hName;
    uint32_t uIDMando = 0; ///< the commander battalion, never among setBatallones
    CIdSet setBatallones;
    sProvPosInfo actProv; ///< where it stands
    sProvPosInfo prevProv; ///< where it stood before its last move
};

/// A fleet's saved record.
struct TFlota
{
    uint32_t uIDFlota = 0;
    uint32_t uIDJugador = 0;
    StrHandle hNombre;
    uint32_t uMaxBarcos = 10;
    CIdSet setBarcos;
    sProvPosInfo actProv;
    sProvPosInfo prevProv;
    std::vector<uint32_t> listEmbarcos; ///< what it has embarked, in embarkation order
};

/// The armies and fleets standing in a province, in arrival order, and the units there outside any group.
struct TEfectivoMilitar
{
    CIdSet setAgrupaciones;
    CIdSet setElementos;
    std::vector<uint32_t> listOrdenAgrupaciones;
};

/// One building's stay in a province.
struct THistorial
{
    uint32_t uIDObj = 0;
    uint32_t uIdxObj = 0;
    uint32_t uIDJugador = 0;
    uint32_t uTurnoInicio = 0;
    uint32_t uTurnoFin = 0;
};

/// A province's saved record, land or sea.
struct sProvincia
{
    uint32_t uIDThis = 0; ///< the value of its definition's name handle
    uint32_t uIdxIDDefThis = 0;
    uint32_t uIDInitPais = 0; ///< the country that held it at the start
    uint32_t uIDActPais = 0;  ///< the country that holds it now
    uint32_t uIDPaisImperial = 0;
    uint32_t uIDCapital = 0;
    uint32_t uIDPuerto = 0;
    CIdSet setConstrucciones;
    TEfectivoMilitar efectivoMilitar;
    CIdSet efectivoComecialElementos; ///< the merchant ships in it
    std::vector<THistorial> historialConstrucciones;
};

/// A capital's or a port's record.
struct sCapital
{
    uint32_t uIDThis = 0;
    uint32_t uIdxIDDefThis = 0;
};
using sPuerto = sCapital;

/// A building's saved record.
struct sConstruccion
{
    uint32_t uIDThis = 0;
    uint32_t uIdxIDDefThis = 0;
    uint32_t uIDJugador = 0;
    uint32_t uIDJugInicial = 0;
    bool bUsable = false;
};

/// One unit's battle state flags.
struct TEfectivoBatallaState
{
    uint32_t uIDEfectivo = 0;
    uint32_t uStateFlags = 0;
};

/// An army as it stood when the conflict started.
struct TInfoInicialEjercitoConflicto
{
    struct TInfoMando
    {
        uint32_t uIDMando = 0;
        StrHandle hName;
        uint32_t tipo = 0;
        uint32_t rango = 6;
        uint32_t uExperiencia = 0;
        uint32_t uNumEfectivos = 0; ///< battalions under command
    };
    struct TInfoEfectivos
    {
        uint32_t uNumUnidades = 0; ///< soldiers in the army
    };
    uint32_t uIDEjercito = 0;
    TInfoMando infoMando;
    TInfoEfectivos infoEfectivos;
};

/// A ship as it stood when the conflict started.
struct TInfoInicialBarcoConflicto
{
    uint32_t uIDFlota = 0;
    uint32_t uIDBarco = 0;
    StrHandle hName;
    int32_t tipo = -1;
    int32_t tipoTripulacion = -1;
    uint32_t uExperiencia = 0;
    float fEstado = 1.0f;
};

struct TInfoInicialBatallonesAcuarteladosConflicto
{
    uint32_t uNumBatallones = 0;
    uint32_t uNumUnidades = 0;
};

/// A conflict between campaign players in one province. Copies are whole copies.
struct TInfoConflicto
{
    /// Values of ubicacion.
    static constexpr int32_t kTierra = 0;
    static constexpr int32_t kMar = 1;
    static constexpr int32_t kSinUbicacion = -1;

    /// The identifiers 0 and no place; sets, start records and retreat flags as new. bEnRed, bHistorica,
    /// the damage maps and the difficulties keep their values.
    void Clear();

    uint32_t uIDProvincia = 0;
    uint32_t uIDJugAtacante = 0;
    uint32_t uIDJugDefensor = 0;
    CIdSet setJugAtacantes;
    CIdSet setJugDefensores;
    CIdSet setAgrupAtacantes; ///< armies on land, fleets at sea
    CIdSet setAgrupDefensoras;
    CIdSet setEfectivosAcuartelados; ///< the province's garrison
    CIdSet setRefuerzosAtacantes;
    CIdSet setRefuerzosDefensores;
    CIdSet setRefuerzosUsados;
    int32_t ubicacion = kSinUbicacion;
    bool bEnRed = false;
    bool bHistorica = false;
    std::map<uint32_t, uint32_t> mapEfecAtacantesDanados; ///< unit to its loss value
    std::map<uint32_t, uint32_t> mapEfecDefensoresDanados;
    CIdSet setEfecAtacantesDestruidos;
    CIdSet setEfecDefensoresDestruidos;
    CIdSet setAgrupAtacantesDestruidas;
    CIdSet setAgrupDefensorasDestruidas;
    std::vector<TEfectivoBatallaState> efecBatallaState;
    uint32_t dificultadJugAtacante = 3;
    uint32_t dificultadJugDefensor = 3;
    bool bRetiradaDefensorPosible = true;
    bool bRetiradaAtacantePosible = true;
    std::vector<TInfoInicialEjercitoConflicto> datosEjercitosAtacante;
    std::vector<TInfoInicialEjercitoConflicto> datosEjercitosDefensor;
    std::vector<TInfoInicialBarcoConflicto> datosBarcosAtacante;
    std::vector<TInfoInicialBarcoConflicto> datosBarcosDefensor;
    TInfoInicialBatallonesAcuarteladosConflicto datosBatallonesAcuartelados;
};

/// The battle scenario: the conflict being fought, its units per side and the outcome.
struct sEscenarioBatalla
{
    /// Values of resultadoBatalla.
    enum EResultado : uint32_t
    {
        RESULTADO_NINGUNO = 0,
        RESULTADO_GANA_ATACANTE = 1,
        RESULTADO_GANA_DEFENSOR = 2,
        RESULTADO_RETIRADA_ATACANTE = 3,
        RESULTADO_RETIRADA_DEFENSOR = 4,
    };

    bool bEscenarioSet = false;
    TInfoConflicto infoEscenarioBatalla;
    CIdSet setEfecAtacantes; ///< battalions on land, warships at sea
    CIdSet setEfecDefensores;
    CIdSet setEfecRefuerzosAtacantes;
    CIdSet setEfecRefuerzosDefensores;
    bool bDefiendenAcuartelados = false;
    uint32_t resultadoBatalla = RESULTADO_NINGUNO;
    bool bPlayerWin = false;
};
