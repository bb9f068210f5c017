// The saved records of the campaign's military and dynastic units: armies, battalions with their combat
// figures, fleets, warships, merchant ships and the heirs of the ruling houses.
#pragma once

#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/MapRecords.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/state/records/SaveRecord.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <list>
#include <vector>

/// A troop descriptor: the combat figures of a battalion, in the 176-byte layout a battalion's stream
/// carries.
struct TDescTropa
{
    uint32_t m_uValTropa = 0;
    uint32_t m_uUnidades = 0;
    int32_t m_VidaTotal = 0;  ///< hundredths of a soldier
    int32_t m_VidaActual = 0; ///< hundredths of a soldier
    uint32_t m_uResDis = 0;
    uint32_t m_uResCar = 0;
    uint32_t m_uResCue = 0;
    uint32_t m_uTieRec = 0; ///< index into the reload-time table
    float m_fRngDet = 0.0f;
    float m_fRngDis[3] = {};
    uint32_t m_uPrecDis[3] = {};
    uint32_t m_uPrecCue = 0;
    uint32_t m_uPrecCar = 0;
    float m_fVelNor = 0.0f;
    float m_fVelForColumna = 0.0f;
    float m_fVelCor = 0.0f;
    float m_fVelCar = 0.0f;
    TVector2 m_SepNormal{};
    TVector2 m_SepExpandida{};
    uint32_t m_uReservado = 0; ///< written as 0, ignored on reading
    uint32_t m_uFlagsAccionesDisponiblesIniciales = 0;
    uint32_t m_uFlagsAccionesDisponibles = 0;
    uint32_t m_uModDanDis = 0;
    uint32_t m_uModDanCar = 0;
    uint32_t m_uModDanCue = 0;
    float m_fVelForLinea = 0.0f;
    float m_fVelForCuadro = 0.0f;
    float m_fGastoResistPorSegundo = 0.0f;
    float m_fGananciaResistPorSegundo = 0.0f;
    float m_fDuracionFatiga = 0.0f;
    float m_fPenalizacionMelee = 0.0f;
    uint32_t m_Placeholder[7] = {};
};
static_assert(sizeof(TDescTropa) == 176, "a battalion's stream carries the descriptor's 176 bytes");

/// The descriptor's bytes in its field order; files before 1.5 lack the four fatigue and melee figures and
/// hold a 44-byte placeholder instead, of which the first 28 bytes are kept.
void WriteDescTropa(CSaveWriter& out, const TDescTropa& desc);
void ReadDescTropa(CSaveReader& in, TDescTropa& desc);

/// An army's saved record.
struct SEjercito final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDEjercito = 0;
    uint32_t uIDJugador = 0;
    StrHandle hName;
    uint32_t uIDMando = 0; ///< the commander battalion, never among setBatallones
    sProvPosInfo actProv;  ///< where it stands
    sProvPosInfo prevProv; ///< where it stood before its last move
    CIdSet setBatallones;
};

/// A battalion's saved record.
struct SBatallon final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDBatallon = 0;
    uint32_t uIdxIDDef = 0;          ///< index of its troop definition
    uint32_t uIdxIDDefPais = 0;      ///< index of its country's definition
    uint32_t uIdxIDDefPaisDonde = 0; ///< index of the country where it was raised
    uint32_t uIDJugador = 0;         ///< the owning player
    uint32_t uIDJugadorCede = 0;
    StrHandle hNombre;
    StrHandle hNombreMsj; ///< the name under which the battalion receives messages
    uint32_t uExperiencia = 0;
    uint32_t rango = 0;      ///< row of the combat model's modifier table
    uint32_t uMaxTropas = 0; ///< a commander: the battalions its army may hold
    uint32_t uBonusMoral = 0;
    uint32_t uIDEjercito = 0; ///< the army it serves in; 0 outside any
    TDescTropa Atributos;
    uint32_t TipoTropa = 0; ///< the troop type bit
    uint32_t uTurnoCreacion = 0;
    TInfoBatallas infoBatallas;
};

/// A fleet's saved record.
struct TFlota final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDFlota = 0;
    StrHandle hNombre;
    uint32_t uIDJugador = 0;
    uint32_t uMaxBarcos = 10;
    CIdSet setBarcos;
    sProvPosInfo actProv;
    sProvPosInfo prevProv;
    std::vector<uint32_t> listEmbarcos; ///< what it has embarked, in embarkation order
};

/// A warship's saved record.
struct TBarco final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDBarco = 0;
    uint32_t uIdxIDDef = 0; ///< its definition index
    uint32_t uIdxIDDefPais = 0;
    uint32_t uIDJugador = 0;
    uint32_t uIDJugadorCede = 0;
    StrHandle hNombre;
    StrHandle hNombreMsj;
    int32_t tipo = -1;
    int32_t tipoTripulacion = -1;
    uint32_t uExperiencia = 0;
    float fCasco = 1.0f;
    float fVelamen = 1.0f;
    float fTripulacion = 1.0f;
    std::vector<uint32_t> setEjercitos; ///< the armies on board, in the order they embarked, each once
    uint32_t uIDFlota = 0;              ///< 0 outside any fleet
    uint32_t uTurnoCreacion = 0;
    TInfoBatallas infoBatallas;
};

/// A merchant ship.
struct TBarcoComercial final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDBarco = 0;
    uint32_t uIdxIDDef = 0; ///< its ship definition
    uint32_t uIdxIDDefPais = 0;
    uint32_t uIDJugador = 0;
    StrHandle hNombre;
    int32_t tipo = 0;
    sProvPosInfo prov; ///< where it is
};

/// An heir of a ruling house.
struct THeredero final : ISaveRecord
{
    struct THerederoState final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        int32_t state = 10;
        uint32_t uTurnos = 0; ///< turns spent in that state
    };

    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDThis = 0;
    uint32_t uIDJugador = 0; ///< the house it belongs to
    StrHandle hNombre;
    int32_t sexo = 2;
    THerederoState state;
    uint32_t uIDPareja = 0; ///< its spouse; 0 none
};
