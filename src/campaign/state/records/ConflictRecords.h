// The conflict a battle is fought over, with the units' states at its start, and the battle scenario around
// it.
#pragma once

#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/SaveRecord.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <map>
#include <vector>

/// One unit's battle state flags.
struct TEfectivoBatallaState final : ISaveRecord
{
    TEfectivoBatallaState() = default;
    TEfectivoBatallaState(uint32_t uEfectivo, uint32_t uFlags) : uIDEfectivo(uEfectivo), uStateFlags(uFlags) {}
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    uint32_t uIDEfectivo = 0;
    uint32_t uStateFlags = 0;
};

/// An army as it stood when the conflict started.
struct TInfoInicialEjercitoConflicto final : ISaveRecord
{
    struct TInfoMando final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        uint32_t uIDMando = 0;
        StrHandle hName;
        uint32_t tipo = 0;
        uint32_t rango = 6;
        uint32_t uExperiencia = 0;
        uint32_t uNumEfectivos = 0; ///< battalions under command
    };
    struct TInfoEfectivos final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        uint32_t uNumUnidades = 0; ///< soldiers in the army
    };
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDEjercito = 0;
    TInfoMando infoMando;
    TInfoEfectivos infoEfectivos;
};

/// A ship as it stood when the conflict started.
struct TInfoInicialBarcoConflicto final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    uint32_t uIDFlota = 0;
    uint32_t uIDBarco = 0;
    StrHandle hName;
    int32_t tipo = -1;
    int32_t tipoTripulacion = -1;
    uint32_t uExperiencia = 0;
    float fEstado = 1.0f;
};

struct TInfoInicialBatallonesAcuarteladosConflicto final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    uint32_t uNumBatallones = 0;
    uint32_t uNumUnidades = 0;
};

/// A conflict between campaign players in one province. Copies are whole copies.
struct TInfoConflicto final : ISaveRecord
{
    /// Values of ubicacion.
    static constexpr int32_t kTierra = 0;
    static constexpr int32_t kMar = 1;
    static constexpr int32_t kSinUbicacion = -1;

    TInfoConflicto() = default;
    /// A conflict at the place between the two leading players; everything else as new.
    TInfoConflicto(int32_t ubicacionConflicto, uint32_t uProvincia, uint32_t uJugAtacante,
                   uint32_t uJugDefensor)
        : uIDProvincia(uProvincia), uIDJugAtacante(uJugAtacante), uIDJugDefensor(uJugDefensor),
          ubicacion(ubicacionConflicto)
    {
    }

    /// The identifiers 0 and no place; sets, start records and retreat flags as new. bEnRed, bHistorica,
    /// the damage maps and the difficulties keep their values.
    void Clear();

    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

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

/// A finished battle: the conflict as the battle left it, and its outcome.
struct TInfoResultadoBatalla final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    /// The conflict cleared as TInfoConflicto::Clear does, no outcome.
    void Clear()
    {
        infoConflicto.Clear();
        resultado = 0;
        bPlayerWin = false;
    }

    TInfoConflicto infoConflicto;
    uint32_t resultado = 0; ///< one of sEscenarioBatalla::EResultado
    bool bPlayerWin = false;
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
